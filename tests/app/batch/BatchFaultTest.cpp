// Steps that fail, are killed or leave nothing: every kind of step is
// judged by what it leaves, and a failed one takes back what it wrote, but
// never a file that was there before the batch.
#include "BatchSupport.h"

namespace {

class BatchFaultTest : public BatchTest
{
protected:
    // Replaces the working folder's Glim.exe by a script that sees the
    // row's base name as $base and the sheet the real tool would write
    // as $sheet.
    void WriteGlim(const std::string& branches)
    {
        const wxString glim = env.Work() + "/Glim.exe";
        unlink(glim.fn_str());
        const std::string info = (TempDir() + "_info.Quillfern.utf8.txt").utf8_string();
        ASSERT_TRUE(WriteScript(glim, "base=$(sed -n 1p '" + info + "' | tr -d '\\r')\n"
                                      "dir=$(sed -n 4p '" + info + "' | tr -d '\\r')\n"
                                      "sheet=\"$dir${base}_digest.jpg\"\n"
                                      "[ -e \"$sheet\" ] && sheet=\"$dir${base}_digest[0].jpg\"\n"
                                      "case \"$base\" in\n" + branches + "esac\n"));
    }

    // An input file and its row for each name; the files' paths.
    template <size_t N>
    std::vector<wxString> AddInputs(const char* const (&names)[N])
    {
        std::vector<wxString> inputs;
        for (const char* name : names) {
            inputs.push_back(Input(name));
            AddRow(inputs.back());
        }
        return inputs;
    }
};

TEST_F(BatchFaultTest, AFailedConversionTakesBackWhatItWrote)
{
    Open(SCRIPT);
    WriteTool("  *killed*) printf partial > \"$out\"; kill -KILL $$ ;;\n"
              "  *full*) printf partial > \"$out\"; echo 'No space left on device' >&2; exit 1 ;;\n"
              "  *empty*) : > \"$out\" ;;\n"
              "  *missing*) ;;\n"
              "  *older*) exit 1 ;;\n"
              "  *) printf video > \"$out\" ;;\n");
    struct Case {
        const char* input;
        const char* cell;
        const char* left;  // what stays under the output's name, nullptr for nothing
    };
    const Case cases[] = {
        {"killed.avi", "Failed", nullptr},   {"full.avi", "Failed", nullptr},
        {"empty.avi", "Failed", nullptr},    {"missing.avi", "Failed", nullptr},
        {"older.avi", "Failed", "older"},    {"good.avi", "Complete", "video"},
    };
    std::vector<wxString> inputs;
    for (const Case& c : cases) {
        inputs.push_back(Input(c.input));
        AddRow(inputs.back());
    }
    // Overwriting is on: a file from before the batch is never removed,
    // whatever the step did.
    ASSERT_TRUE(WriteFileBytes(out + "/older.mp4", "older"));

    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    for (size_t k = 0; k < WXSIZEOF(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.input);
        ExpectRow(static_cast<int>(k), c.input, c.cell, c.left);
    }
    ExpectInputsUntouched(inputs);
    // Each failure says why: what the tool said last, or what the program
    // saw of it.
    EXPECT_EQ("Failed: ffmpeg (killed.avi): tool was ended by signal 9 (Killed); "
              "ffmpeg (full.avi): No space left on device; ffmpeg (empty.avi): the tool wrote an empty file; "
              "ffmpeg (missing.avi): the tool wrote no file; ffmpeg (older.avi): tool ended with exit code 1",
              Status().utf8_string());
}

TEST_F(BatchFaultTest, BothPassesAreJudgedAndLeaveNoLog)
{
    Open(SCRIPT_TWO_PASS);
    // Each pass writes the output; the first also the log, named as ffmpeg
    // and x264 name theirs.
    WriteTool("  *p1fail*) printf partial > \"$out\"; : > \"$log-0.log\"; exit 1 ;;\n"
              "  *p1empty*) : > \"$out\"; : > \"$log-0.log\" ;;\n"
              "  *p2fail*) if [ \"$pass\" = 1 ]; then printf pass1 > \"$out\"; : > \"$log-0.log\";\n"
              "            else printf partial > \"$out\"; exit 1; fi ;;\n"
              "  *p2missing*) if [ \"$pass\" = 1 ]; then printf pass1 > \"$out\"; : > \"$log-0.log\";\n"
              "            else rm -f \"$out\"; fi ;;\n"
              "  *) if [ \"$pass\" = 1 ]; then printf pass1 > \"$out\"; : > \"$log-0.log\"; : > \"$log-0.log.mbtree\";\n"
              "     else [ -e \"$log-0.log\" ] && printf video > \"$out\"; fi ;;\n");
    // Another running copy's log is not this one's to remove.
    const wxString otherCopy = TempDir() + "2pass.1.log-0.log";
    ASSERT_TRUE(WriteFileBytes(otherCopy, "theirs"));

    const char* const names[] = {"p1fail.avi", "p1empty.avi", "p2fail.avi", "p2missing.avi", "good.avi"};
    const std::vector<wxString> inputs = AddInputs(names);
    ClickConvert();
    ASSERT_TRUE(WaitBatch());

    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(names[r]);
        EXPECT_EQ(wxString("Failed"), Cell(r));
        EXPECT_FALSE(Exists(out + "/" + wxFileName(names[r]).GetName() + ".mp4"));
    }
    EXPECT_EQ(wxString("Complete"), Cell(4));
    EXPECT_EQ("video", ReadFileBytes(out + "/good.mp4"));
    // A failed first pass ends its row: its second pass never ran.
    EXPECT_EQ("Failed: ffmpeg(pass 1 of 2) (p1fail.avi): tool ended with exit code 1; "
              "ffmpeg(pass 1 of 2) (p1empty.avi): the tool wrote an empty file; "
              "ffmpeg(pass 2 of 2) (p2fail.avi): tool ended with exit code 1; "
              "ffmpeg(pass 2 of 2) (p2missing.avi): the tool wrote no file",
              Status().utf8_string());
    EXPECT_EQ(std::vector<wxString>{otherCopy}, PassLogsLeft());
    EXPECT_EQ("theirs", ReadFileBytes(otherCopy));
    ExpectInputsUntouched(inputs);
}

// Real passes of x264, which writes a ".mbtree" beside its log, with a
// temporary folder whose path needs quoting: the second pass finds what the
// first wrote, and the row's end leaves nothing of it.
TEST_F(BatchFaultTest, RealPassesKeepTheirLogInTheTemporaryFolder)
{
    const wxString home = env.Root() + "/home \"with\" blanks";
    ASSERT_TRUE(wxMkdir(home));
    env.SetEnv("HOME", home);
    Open(X264_TWO_PASS);
    ASSERT_TRUE(TempDir().StartsWith(home + "/")) << TempDir();
    AddRow(Clip("a.avi"));
    AddRow(Clip("b.avi"));
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(wxString("Complete"), Cell(r)) << r;
    ExpectDuration(out + "/a.mp4", 1.0);
    ExpectDuration(out + "/b.mp4", 1.0);
    EXPECT_EQ(wxString("ffmpeg process tarminated."), Status());
    EXPECT_EQ(std::vector<wxString>(), PassLogsLeft());
}

TEST_F(BatchFaultTest, StopDuringAPassTakesBackTheOutputAndTheLog)
{
    Open(SCRIPT_TWO_PASS);
    const wxString pidFile = env.Root() + "/child.pid";
    WriteTool("  *) printf partial > \"$out\"; : > \"$log-0.log\"; sleep 300 & echo $! > '" + pidFile.utf8_string() +
              "'; wait ;;\n");
    const wxString input = Input("slow.avi");
    AddRow(input);
    ClickConvert();
    ASSERT_TRUE(PumpUntil([&] { return LineWritten(pidFile); }));
    ClickStop();
    ASSERT_TRUE(WaitBatch());
    EXPECT_FALSE(Exists(out + "/slow.mp4"));
    EXPECT_EQ(std::vector<wxString>(), PassLogsLeft());
    EXPECT_EQ(wxString(), Cell(0));
    ExpectInputsUntouched({input});
}

TEST_F(BatchFaultTest, DigestSheetsAreJudgedAndTakenBack)
{
    Open(SCRIPT);
    WriteTool("  *) printf video > \"$out\" ;;\n");
    WriteGlim("  gfail) printf partial > \"$sheet\"; exit 1 ;;\n"
              "  gempty) : > \"$sheet\" ;;\n"
              "  gnone) ;;\n"
              "  gold) printf partial > \"$sheet\"; exit 1 ;;\n"
              "  *) printf sheet > \"$sheet\" ;;\n");
    frame->digestPhotoCheck->SetValue(true);
    frame->configParam->digestPhotoParam->SetDigestFormat("0");
    const char* const names[] = {"gfail.avi", "gempty.avi", "gnone.avi", "gold.avi", "good.avi"};
    const std::vector<wxString> inputs = AddInputs(names);
    // A sheet from before: the tool writes beside it under the next name.
    ASSERT_TRUE(WriteFileBytes(out + "/gold_digest.jpg", "older"));

    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    for (int r = 0; r < 4; ++r) {
        const wxString base = wxFileName(names[r]).GetName();
        SCOPED_TRACE(names[r]);
        EXPECT_EQ(wxString("Failed"), Cell(r));
        // The conversion itself succeeded and stays.
        EXPECT_EQ("video", ReadFileBytes(out + "/" + base + ".mp4"));
        EXPECT_FALSE(Exists(out + "/" + base + (r == 3 ? "_digest[0].jpg" : "_digest.jpg")));
    }
    EXPECT_EQ("older", ReadFileBytes(out + "/gold_digest.jpg"));
    EXPECT_EQ(wxString("Complete"), Cell(4));
    EXPECT_EQ("sheet", ReadFileBytes(out + "/good_digest.jpg"));
    ExpectInputsUntouched(inputs);
}

TEST_F(BatchFaultTest, PspThumbnailsAreJudgedAndTakenBack)
{
    Open(SCRIPT_PSP);
    WriteTool("  *) printf video > \"$out\" ;;\n");
    // The thumbnail step runs the extended build.
    UseTool("ffmpegzr", "for a; do last=$a; done\n"
                        "case \"$last\" in\n"
                        "  *pfail*) printf partial > \"$last\"; exit 1 ;;\n"
                        "  *pnone*) ;;\n"
                        "  *) printf thumb > \"$last\" ;;\n"
                        "esac\n");
    const char* const names[] = {"pfail.avi", "pnone.avi", "good.avi"};
    const std::vector<wxString> inputs = AddInputs(names);
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    wxArrayString steps;
    for (int k = 0; k < 3; ++k) {
        steps.Add("ffmpeg");
        steps.Add("psp");
    }
    EXPECT_EQ(steps, frame->stepNames);
    for (int r = 0; r < 2; ++r) {
        const wxString base = wxFileName(names[r]).GetName();
        SCOPED_TRACE(names[r]);
        EXPECT_EQ(wxString("Failed"), Cell(r));
        EXPECT_EQ("video", ReadFileBytes(out + "/" + base + ".mp4"));
        EXPECT_FALSE(Exists(out + "/" + base + ".jpg"));
    }
    EXPECT_EQ(wxString("Complete"), Cell(2));
    EXPECT_EQ("thumb", ReadFileBytes(out + "/good.jpg"));
    ExpectInputsUntouched(inputs);
}

// mencoder cannot join a clip without sound to one with sound: it says so
// with its exit code, after it has written part of the file.
TEST_F(BatchFaultTest, AFailedJoinTakesBackTheJoinedFile)
{
    Open(DIVX);
    AddRow(Clip("sound.avi"));
    const wxString silent = in + "/silent.avi";
    ASSERT_TRUE(MakeClip(silent, 1, "160x120", false));
    AddRow(silent);
    frame->combinedVideoCheck->SetValue(true);
    prompts.AnswerText("both");
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    ASSERT_EQ(wxString("mencoder"), frame->stepNames.Last());
    EXPECT_FALSE(Exists(out + "/both.avi"));
    EXPECT_TRUE(wxFileExists(out + "/sound.avi"));
    EXPECT_TRUE(wxFileExists(out + "/silent.avi"));
    const std::vector<wxString> messages = Messages();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("The uniting file making error occurred.\nCannot mix video-only files with audio and video files. "
              "Try -nosound.",
              messages[0].utf8_string());
    EXPECT_EQ("Failed: mencoder (both.avi): Cannot mix video-only files with audio and video files. Try -nosound.",
              Status().utf8_string());
}

// Under the counter rule the joined file, like the rows' outputs, never
// replaces a file.
TEST_F(BatchFaultTest, TheJoinedFileCountsPastAnExistingFile)
{
    Open(SCRIPT);
    WriteTool("  *) printf video > \"$out\" ;;\n");
    UseTool("mp4box", "for a; do last=$a; done\nprintf joined > \"$last\"\n");
    frame->configParam->fileNameParam->SetOverlapRule(1);
    AddRow(Input("a.avi"));
    AddRow(Input("b.avi"));
    ASSERT_TRUE(WriteFileBytes(out + "/all.mp4", "older"));
    ASSERT_TRUE(WriteFileBytes(out + "/all[0].mp4", "older"));
    frame->combinedVideoCheck->SetValue(true);
    prompts.AnswerText("all");
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    EXPECT_EQ(out + "/all[1].mp4", frame->outputFiles.Last());
    EXPECT_EQ("joined", ReadFileBytes(out + "/all[1].mp4"));
    EXPECT_EQ("older", ReadFileBytes(out + "/all.mp4"));
    EXPECT_EQ("older", ReadFileBytes(out + "/all[0].mp4"));
    EXPECT_EQ(wxString("ffmpeg process tarminated."), Status());
}

}  // namespace
