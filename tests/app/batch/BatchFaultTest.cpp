// Steps that fail, are killed or leave nothing: every kind of step is
// judged by what it leaves, and a failed one takes back what it wrote, but
// never a file that was there before the batch.
#include "BatchSupport.h"
#include "NormalUser.h"

#include "FileNames.h"

#include <wx/stdpaths.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

class BatchFaultTest : public BatchTest
{
protected:
    // Replaces the working folder's Glim.exe by a script that sees the
    // row's base name as $base and the sheet the real tool would write
    // as $sheet, and says that name as the real tool does. It reads the
    // information file in the folder its command names.
    void WriteGlim(const std::string& branches)
    {
        const wxString glim = env.Work() + "/Glim.exe";
        unlink(glim.fn_str());
        ASSERT_TRUE(WriteScript(glim, "for a; do case $a in -tmp=*) info=\"${a#-tmp=}/_info.Quillfern.utf8.txt\" ;; "
                                      "esac; done\n"
                                      "base=$(sed -n 1p \"$info\" | tr -d '\\r')\n"
                                      "dir=$(sed -n 4p \"$info\" | tr -d '\\r')\n"
                                      "sheet=\"$dir${base}_digest.jpg\"\n"
                                      "[ -e \"$sheet\" ] && sheet=\"$dir${base}_digest[0].jpg\"\n"
                                      "printf '%s\\n' \"$sheet\"\n"
                                      "case \"$base\" in\n" + branches + "esac\n"));
    }

    // The clips as the rows of the DivX AVI profile, joined into "all" by
    // mencoder, while the working folder's own cores/ holds no media probe:
    // nothing at its name (*probe), or a program of these bytes.
    void JoinAvisWithoutTheProbe(const wxString& a, const wxString& b, const char* instead, wxString* probe)
    {
        ASSERT_NO_FATAL_FAILURE(OpenShipped("DivX AVI"));
        AddRow(a);
        AddRow(b);
        UseTool("ffmpegwt", "");
        *probe = env.Work() + "/cores/ffmpegwt";
        ASSERT_EQ(0, unlink(probe->fn_str()));
        if (instead) {
            ASSERT_TRUE(WriteFileBytes(*probe, instead));
            ASSERT_EQ(0, chmod(probe->fn_str(), 0755));
        }
        frame->combinedVideoCheck->SetValue(true);
        prompts.AnswerText("all");
        ClickConvert();
        ASSERT_TRUE(WaitBatch());
        ASSERT_EQ(wxString("mencoder"), frame->stepNames.Last());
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
    EXPECT_EQ("Failed: ffmpeg (killed.avi): tool was ended by signal 9 (" + std::string(strsignal(SIGKILL)) + "); "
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
    // Another running copy's log is not this one's to remove (a copy that
    // has no place of its own keeps it in the temporary folder itself).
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

// A clip without sound, for profiles that need sound: the status bar says
// why after the step, in ffmpeg's words where they say it, and in the
// program's where ffmpeg can only say that its file would hold nothing.
TEST_F(BatchFaultTest, AProfileThatNeedsSoundSaysWhyItFailed)
{
    const struct {
        const char* profile;  // the shipped profile's title begins so
        const char* reason;
    } cases[] = {
        {"PSP", "PSP mode need one video and one audio stream"},
        {"MP3", "the clip has no sound, and the profile makes a file of its sound alone"},
        {"AAC audio M4A", "the clip has no sound, and the profile makes a file of its sound alone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        Destroy();
        ASSERT_NO_FATAL_FAILURE(OpenShipped(c.profile));
        const wxString silent = in + "/silent.avi";
        ASSERT_TRUE(MakeClip(silent, 1, "160x120", false));
        // Probed as a user adds it: the list says that it has no sound.
        frame->AddFileEntry(silent);
        ASSERT_EQ(wxString(frmMain::kProbeNone), Cell(0, 8));
        ClickConvert();
        ASSERT_TRUE(WaitBatch());
        EXPECT_EQ(wxString("Failed"), Cell(0));
        EXPECT_EQ(std::string("Failed: ffmpeg (silent.avi): ") + c.reason, Status().utf8_string());
        wxArrayString written;
        EXPECT_EQ(0u, wxDir::GetAllFiles(out, &written));
    }
}

// The PSP profile on a clip whose picture (2 s) ends before the
// thumbnail's usual moment while its sound goes on (5 s, so its length is
// past that moment): the thumbnail is taken within the picture, and the
// row is complete.
TEST_F(BatchFaultTest, APspClipWhosePictureEndsBeforeItsSoundGetsItsThumbnailFromThePicture)
{
    ASSERT_NO_FATAL_FAILURE(OpenShipped("PSP"));
    const wxString clip = in + "/uneven.avi";
    wxString made, err;
    ASSERT_EQ(0, SyncExecute("/usr/bin/ffmpeg -v error -y -f lavfi -i testsrc=size=160x120:rate=25:duration=2 "
                             "-f lavfi -i sine=duration=5 -c:v mpeg4 -c:a aac " + CommandLine::Quote(clip),
                             &made, &err, true))
        << err.utf8_string();
    frame->AddFileEntry(clip);
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    EXPECT_EQ(wxString("Complete"), Cell(0)) << Status().utf8_string();
    EXPECT_EQ(wxString("ffmpeg process tarminated."), Status());
    EXPECT_TRUE(wxFileExists(out + "/uneven.mp4"));
    ASSERT_EQ(2u, frame->stepNames.size());
    ASSERT_EQ(wxString("psp"), frame->stepNames[1]);
    const wxArrayString args = CommandLine::Split(frame->commandLines[1]);
    const int seek = args.Index("-ss");
    ASSERT_NE(wxNOT_FOUND, seek);
    ASSERT_LT(static_cast<size_t>(seek + 1), args.size());
    const double moment = ParseDoubleC(args[seek + 1]);
    EXPECT_GE(moment, 0.0);
    EXPECT_LT(moment, 2.0);
    wxImage thumb;
    ASSERT_TRUE(thumb.LoadFile(out + "/uneven.jpg", wxBITMAP_TYPE_JPEG));
    EXPECT_EQ(wxSize(160, 120), thumb.GetSize());
}

// A tool that is not there: the failure names it and where it was looked
// for. A joining tool says so in its message as well.
TEST_F(BatchFaultTest, AMissingToolIsNamedWithWhereItWasLookedFor)
{
    const std::string work = env.Work().utf8_string();
    const std::string own = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath().utf8_string();
    const std::string uniting = "The uniting file making error occurred.\n";
    const struct {
        const char* tool;     // taken away from the working folder
        Profile profile;
        bool sheet, join;
        const char* link;     // what cores/<tool> becomes instead: a link to this; nullptr: nothing
        std::string status;
        std::string message;  // empty: none
    } cases[] = {
        {"cores/ffmpegzr", SINGLE, false, false, nullptr,
         "Failed: ffmpeg (a.avi): cores/ffmpegzr is missing: there is no file " + work + "/cores/ffmpegzr", ""},
        {"Glim.exe", SCRIPT, true, false, nullptr,
         "Failed: Glim (a.avi): Glim.exe was not found: it was looked for in " + own + ", in " + work +
             " and in the folders of PATH",
         ""},
        {"cores/mp4box", SCRIPT, false, true, nullptr,
         "Failed: mp4box (all.mp4): cores/mp4box is missing: there is no file " + work + "/cores/mp4box",
         uniting + "cores/mp4box is missing: there is no file " + work + "/cores/mp4box"},
        {"cores/mencoder", DIVX, false, true, "/nowhere/mencoder",
         "Failed: mencoder (all.avi): cores/mencoder is missing: " + work +
             "/cores/mencoder points to /nowhere/mencoder, which does not exist",
         uniting + "cores/mencoder is missing: " + work + "/cores/mencoder points to /nowhere/mencoder, which does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        Destroy();
        prompts.Clear();
        Open(c.profile);
        WriteTool("  *) printf video > \"$out\" ;;\n");
        const wxString tool = wxString::FromUTF8(c.tool);
        if (tool.StartsWith("cores/"))
            UseTool(tool.AfterFirst('/'), "");
        const wxString path = env.Work() + "/" + tool;
        ASSERT_EQ(0, unlink(path.fn_str()));
        if (c.link) {
            ASSERT_EQ(0, symlink(c.link, path.fn_str()));
        }
        AddRow(Clip("a.avi"));
        if (c.join)
            AddRow(Clip("b.avi"));
        frame->digestPhotoCheck->SetValue(c.sheet);
        frame->combinedVideoCheck->SetValue(c.join);
        prompts.AnswerText("all");
        ClickConvert();
        ASSERT_TRUE(WaitBatch());
        EXPECT_EQ(c.status, Status().utf8_string());
        const std::vector<wxString> messages = Messages();
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(1u, messages.size());
            EXPECT_EQ(c.message, messages[0].utf8_string());
        }
        // The build's tool is back for the next case.
        unlink(path.fn_str());
        ASSERT_EQ(0, symlink((RunDir() + "/" + tool).fn_str(), path.fn_str()));
    }
}

// A normal user's output folder that the user cannot write into: the
// output's name cannot even be held there, ffmpeg says why, and so does
// the status bar.
TEST_F(BatchFaultTest, AFolderThatCannotBeWrittenIsSaid)
{
    RUN_AS_NORMAL_USER();
    Open(SINGLE);
    ASSERT_EQ(chmod(out.fn_str(), 0555), 0);
    AddRow(Clip("a.avi"));
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    chmod(out.fn_str(), 0755);
    EXPECT_EQ(wxString("Failed"), Cell(0));
    EXPECT_EQ("Failed: ffmpeg (a.avi): " + out.utf8_string() + "/a.mp4: " + std::strerror(EACCES),
              Status().utf8_string());
    EXPECT_FALSE(Exists(out + "/a.mp4"));
}

// A name that the naming template makes longer than the folder can take:
// the step is not run, and says by how much the name is too long; the
// batch goes on.
TEST_F(BatchFaultTest, ANameTooLongForItsFolderIsSaidWithByHowMuch)
{
    Open(SINGLE);
    FileNameParam* names = frame->configParam->fileNameParam;
    names->SetFileNameSettingRule(1);
    names->SetFileNameString("<%IN_FILENAME%>_<%PROFILE_NAME%>");
    // "_Single" makes the first output 257 bytes; the second's output
    // fits, its sheet ("_digest.jpg") does not.
    const wxString tooLong = wxString('x', 246) + ".avi";
    const wxString sheetTooLong = wxString('y', 239) + ".avi";
    AddRow(Clip(tooLong));
    AddRow(Clip(sheetTooLong));
    AddRow(Clip("fine.avi"));
    frame->digestPhotoCheck->SetValue(true);
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    const std::string why = ": the name of the file it writes is 257 bytes long, 2 more than the 255 its folder can take";
    EXPECT_EQ("Failed: ffmpeg (" + tooLong.utf8_string() + ")" + why + "; Glim (" + sheetTooLong.utf8_string() + ")" +
                  why,
              Status().utf8_string());
    EXPECT_EQ(wxString("Failed"), Cell(0));
    EXPECT_EQ(wxString("Failed"), Cell(1));
    EXPECT_EQ(wxString("Complete"), Cell(2));
    EXPECT_TRUE(wxFileExists(out + "/" + wxString('y', 239) + "_Single.mp4"));
    EXPECT_TRUE(wxFileExists(out + "/fine_Single.mp4"));
    EXPECT_TRUE(wxFileExists(out + "/fine_Single_digest.jpg"));
}

// Parts at 25 and 30 frames a second, from a profile that sets no rate:
// the MP4 joiner keeps each part's timing, so picture and sound each last
// as long as the parts together; mencoder, which copies the parts into one
// AVI of one frame rate, is not asked to, and the user is told why.
TEST_F(BatchFaultTest, AJoinOfPartsAtOtherFrameRatesIsRightOrRefused)
{
    const wxString a = in + "/a25.avi", b = in + "/b30.avi";
    ASSERT_TRUE(MakeClip(a, 2, "160x120", true, 25));
    ASSERT_TRUE(MakeClip(b, 2, "160x120", true, 30));
    // Both clips converted with the profile and joined into "all".
    const auto joinBoth = [&](const wxString& profile) {
        Destroy();
        prompts.Clear();
        ASSERT_NO_FATAL_FAILURE(OpenShipped(profile));
        AddRow(a);
        AddRow(b);
        frame->combinedVideoCheck->SetValue(true);
        prompts.AnswerText("all");
        ClickConvert();
        ASSERT_TRUE(WaitBatch());
    };
    ASSERT_NO_FATAL_FAILURE(joinBoth("MPEG-4 MP4 - high quality, 2-pass"));
    EXPECT_EQ(wxString("ffmpeg process tarminated."), Status());
    for (const char* kind : {"v", "a"}) {
        SCOPED_TRACE(kind);
        const double first = ProbeStreamDuration(out + "/a25.mp4", kind);
        const double second = ProbeStreamDuration(out + "/b30.mp4", kind);
        EXPECT_NEAR(2.0, first, 0.1);
        EXPECT_NEAR(2.0, second, 0.1);
        EXPECT_NEAR(first + second, ProbeStreamDuration(out + "/all.mp4", kind), 0.1);
    }
    EXPECT_TRUE(Messages().empty());

    ASSERT_NO_FATAL_FAILURE(joinBoth("DivX AVI"));
    const std::string why = "a25.avi runs at 25 fps and b30.avi at 30 fps, and an AVI file holds one frame rate: they "
                            "cannot be joined without converting them again";
    EXPECT_EQ("Failed: mencoder (all.avi): " + why, Status().utf8_string());
    const std::vector<wxString> messages = Messages();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("The uniting file making error occurred.\n" + why, messages[0].utf8_string());
    EXPECT_FALSE(Exists(out + "/all.avi"));
    EXPECT_TRUE(wxFileExists(out + "/a25.avi"));
    EXPECT_TRUE(wxFileExists(out + "/b30.avi"));
    EXPECT_EQ(wxString("Complete"), Cell(0));
    EXPECT_EQ(wxString("Complete"), Cell(1));
}

// Without the media probe the parts' frame rates cannot be read: the AVI
// join is not made on trust, and the user is told why. Those probes are no
// add of files: the next add does not say that the probe failed for it.
TEST_F(BatchFaultTest, AnAviJoinOfPartsWhoseRateCannotBeReadIsRefused)
{
    const wxString a = in + "/a25.avi", b = in + "/b30.avi";
    ASSERT_TRUE(MakeClip(a, 1, "160x120", true, 25));
    ASSERT_TRUE(MakeClip(b, 1, "160x120", true, 30));
    wxString probe;
    ASSERT_NO_FATAL_FAILURE(JoinAvisWithoutTheProbe(a, b, nullptr, &probe));
    const std::string why = "the frame rate of a25.avi cannot be read (cores/ffmpegwt is missing: there is no file " +
                            probe.utf8_string() +
                            "), and an AVI file holds one frame rate: the parts are not joined without knowing that "
                            "they share one";
    EXPECT_EQ("Failed: mencoder (all.avi): " + why, Status().utf8_string());
    EXPECT_EQ(std::vector<wxString>{wxString::FromUTF8("The uniting file making error occurred.\n" + why)}, Messages());
    EXPECT_FALSE(Exists(out + "/all.avi"));
    EXPECT_TRUE(wxFileExists(out + "/a25.avi"));
    EXPECT_TRUE(wxFileExists(out + "/b30.avi"));

    ASSERT_EQ(0, symlink((RunDir() + "/cores/ffmpegwt").fn_str(), probe.fn_str()));
    prompts.Clear();
    frame->AddFileEntry(Clip("c.avi"));
    const std::vector<wxString> later = Messages();
    EXPECT_TRUE(later.empty()) << later.front();
}

// A media probe that the system refuses to start (its interpreter is not
// there): the refusal of the AVI join says why, in the system's words.
TEST_F(BatchFaultTest, AnAviJoinWhoseProbeTheSystemRefusesSaysWhy)
{
    const wxString a = in + "/a.avi", b = in + "/b.avi";
    ASSERT_TRUE(MakeClip(a, 1));
    ASSERT_TRUE(MakeClip(b, 1));
    wxString probe;
    ASSERT_NO_FATAL_FAILURE(JoinAvisWithoutTheProbe(a, b, "#!/nowhere/sh\n", &probe));
    EXPECT_EQ("Failed: mencoder (all.avi): the frame rate of a.avi cannot be read (cores/ffmpegwt cannot be started: "
              "the system refused to start it, because the program \"/nowhere/sh\" that is to run it does not "
              "exist), and an AVI file holds one frame rate: the parts are not joined without knowing that they "
              "share one",
              Status().utf8_string());
    EXPECT_FALSE(Exists(out + "/all.avi"));
}

// A part with sound and no picture: the AVI join is refused, saying that
// the probe finds no picture in it.
TEST_F(BatchFaultTest, AnAviJoinOfAPartWithoutAPictureSaysSo)
{
    const wxString a = in + "/a.avi", b = in + "/b.avi";
    ASSERT_TRUE(MakeClip(a, 1));
    wxString made, err;
    ASSERT_EQ(0, SyncExecute("/usr/bin/ffmpeg -v error -y -f lavfi -i sine=duration=1 -c:a aac " + CommandLine::Quote(b),
                             &made, &err, true))
        << err;
    ASSERT_NO_FATAL_FAILURE(OpenShipped("DivX AVI"));
    AddRow(a);
    AddRow(b);
    frame->combinedVideoCheck->SetValue(true);
    prompts.AnswerText("all");
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    ASSERT_EQ(wxString("mencoder"), frame->stepNames.Last());
    EXPECT_EQ("Failed: mencoder (all.avi): the frame rate of b.avi cannot be read (the media probe finds no picture "
              "in it), and an AVI file holds one frame rate: the parts are not joined without knowing that they "
              "share one",
              Status().utf8_string());
    EXPECT_FALSE(Exists(out + "/all.avi"));
}

// Parts in a long folder, with long names, at three frame rates, joined
// into an AVI file by the MP4 joiner, which refuses: the message says why
// before it names the parts, and a cut leaves whole words.
TEST_F(BatchFaultTest, TheJoinersRefusalSaysWhyBeforeItNamesTheParts)
{
    const wxString folder = in + "/" + wxString('f', 120) + "/holidays by the lake in the summer of that year";
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString into = out + "/" + wxString('o', 120);
    ASSERT_TRUE(wxMkdir(into));
    Open(AVI_OWN_RATE);
    frame->outputDirectoryText->SetValue(into);
    std::vector<wxString> names;
    for (int rate : {25, 30, 24}) {
        names.push_back(wxString::Format("the walk along the shore in the morning, part at %d frames a second.avi",
                                         rate));
        ASSERT_TRUE(MakeClip(folder + "/" + names.back(), 1, "160x120", true, rate));
        AddRow(folder + "/" + names.back());
    }
    frame->combinedVideoCheck->SetValue(true);
    prompts.AnswerText("all");
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    ASSERT_EQ(wxString("mp4box"), frame->stepNames.Last());
    EXPECT_FALSE(Exists(into + "/all.avi"));
    wxString said = "mp4box: the parts cannot be joined without converting them again: the output's format holds one "
                    "rate for its picture, and theirs run at other rates or in other time units (";
    const wxString sense = said;
    for (size_t k = 0; k < names.size(); ++k)
        said << (k == 0 ? "'" : ", '") << names[k] << "' " << (k == 0 ? 25 : k == 1 ? 30 : 24) << " fps";
    said << ")";
    const std::vector<wxString> messages = Messages();
    ASSERT_EQ(1u, messages.size());
    const wxString uniting = "The uniting file making error occurred.\n";
    ASSERT_TRUE(messages[0].StartsWith(uniting + sense)) << messages[0];
    // Cut between words, or whole.
    wxString shown = messages[0].Mid(uniting.length());
    const wxString ellipsis = wxString::FromUTF8("\xe2\x80\xa6");
    if (shown != said) {
        ASSERT_TRUE(shown.EndsWith(ellipsis)) << shown;
        shown.RemoveLast();
        EXPECT_TRUE(said.StartsWith(shown)) << shown;
        EXPECT_EQ(' ', said[shown.length()]) << shown;
    }
    EXPECT_TRUE(Status().StartsWith("Failed: mp4box (all.avi): " + sense)) << Status();
}

// The MP4 joiner hands the parts to ffmpeg in a list, one name to a line: a
// part whose name holds a line break (in its folder or in its own name)
// cannot reach it. The rows are made; the join is refused before the joiner
// starts, with the reason, and leaves nothing at its name.
TEST_F(BatchFaultTest, AJoinOfAPartWhoseNameHoldsALineBreakIsRefusedBeforeItStarts)
{
    const struct {
        const char* what;
        std::string folder;  // below out, bytes
        std::string name;    // of the first input, bytes
    } cases[] = {
        {"in the output folder", "/nl\n", "a.avi"},
        {"in a part's own name", "", "two\nlines.avi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(SCRIPT);
        WriteTool("  *) printf video > \"$out\" ;;\n");
        const wxString started = env.Root() + "/joiner started";
        UseTool("mp4box", "printf started > '" + started.utf8_string() + "'\nfor a; do last=$a; done\n"
                          "printf joined > \"$last\"\n");
        const wxString folder = FileNames::FromBytes(std::string(out.fn_str()) + c.folder);
        if (!c.folder.empty()) {
            ASSERT_TRUE(wxMkdir(folder));
        }
        frame->outputDirectoryText->SetValue(folder);
        AddRow(Input(FileNames::FromBytes(c.name)));
        AddRow(Input("b.avi"));
        frame->combinedVideoCheck->SetValue(true);
        prompts.AnswerText("all");
        ClickConvert();
        ASSERT_TRUE(WaitBatch());

        ASSERT_EQ(wxString("mp4box"), frame->stepNames.Last());
        const wxString first = folder + "/" + FileNames::FromBytes(c.name.substr(0, c.name.rfind('.'))) + ".mp4";
        const wxString why = "a line break in the name " + FileNames::Readable(first) + " cannot be passed to the joiner";
        EXPECT_EQ("Failed: mp4box (all.mp4): " + why, Status());
        EXPECT_EQ(std::vector<wxString>{"The uniting file making error occurred.\n" + why}, Messages());
        EXPECT_EQ("video", ReadFileBytes(first));
        EXPECT_EQ("video", ReadFileBytes(folder + "/b.mp4"));
        EXPECT_EQ(wxString("Complete"), Cell(0));
        EXPECT_EQ(wxString("Complete"), Cell(1));
        EXPECT_FALSE(Exists(folder + "/all.mp4"));
        EXPECT_FALSE(Exists(started));
        Destroy();
        prompts.Clear();
    }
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
