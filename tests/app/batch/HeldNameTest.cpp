// A name that a batch chooses (a row's output, a PSP thumbnail, the joined
// file) is held from the click on: an empty file stands there, so that no
// other program chooses it meanwhile. It goes again when its step does not
// run. A name that another program takes all the same before its step
// starts (it puts its own file there, writes into the held one, or takes
// it away) is dealt with by the overlap rule at that moment.
#include "BatchSupport.h"

#include <wx/weakref.h>

#include <map>

namespace {

class HeldNameTest : public CloseTest
{
protected:
    // Another program's file at the name: made beside it and renamed over
    // whatever stands there.
    static void PutTheirs(const wxString& path)
    {
        ASSERT_TRUE(WriteFileBytes(path + ".theirs", "theirs"));
        ASSERT_TRUE(wxRenameFile(path + ".theirs", path, true));
    }

    // The empty file that holds a name.
    static bool Held(const wxString& path)
    {
        const FileStamp stamp = FileStamp::Of(path);
        return stamp.regular && stamp.size == 0;
    }

    // Runs the batch. Once the first row's tool has started (it waits for
    // the release, see WaitForRelease), meanwhile() does what another
    // program does; then the tool goes on.
    void RunWith(const std::function<void()>& meanwhile)
    {
        RemoveIfThere(started);
        RemoveIfThere(release);
        WhenReady act([&] { return wxFileExists(started); }, [&] {
            meanwhile();
            ASSERT_TRUE(WriteFileBytes(release, ""));
        });
        ClickConvert();
        ASSERT_TRUE(WaitBatch());
        EXPECT_TRUE(act.done) << "the first tool never started";
    }

    // The output folder holds exactly these files with these bytes.
    void ExpectOut(const std::map<wxString, std::string>& files)
    {
        std::map<wxString, std::string> found;
        for (const wxString& path : FilesBelow(out))
            found[wxFileName(path).GetFullName()] = ReadFileBytes(path);
        EXPECT_EQ(files, found);
    }

    void Clean()
    {
        for (const wxString& path : FilesBelow(out))
            wxRemoveFile(path);
    }

    void SetRule(int rule) { frame->configParam->fileNameParam->SetOverlapRule(rule); }
};

TEST_F(HeldNameTest, NamesAreHeldFromTheClickAndGoWhenTheirStepsDoNotRun)
{
    const std::string tool = "  *first*) " + WaitForRelease() + "printf video > \"$out\" ;;\n"
                             "  *cut*) exit 1 ;;\n"
                             "  *) printf video > \"$out\" ;;\n";
    const auto open = [&](int profile) {
        Open(profile);
        WriteTool(tool);
        UseTool("ffmpegzr", "for a; do last=$a; done\nprintf thumb > \"$last\"\n");
        AddRow(Input("first.avi"));
        AddRow(Input("second.avi"));
    };
    const wxArrayString names = [] {
        wxArrayString n;
        for (const char* name : {"first.mp4", "first.jpg", "second.mp4", "second.jpg"})
            n.Add(name);
        return n;
    }();

    {
        SCOPED_TRACE("Stop");
        open(SCRIPT_PSP);
        bool heldAtTheStart = false;
        WhenReady stop([&] { return wxFileExists(started); }, [&] {
            heldAtTheStart = true;
            for (const wxString& name : names)
                heldAtTheStart = heldAtTheStart && Held(out + "/" + name);
            ClickStop();
        });
        ClickConvert();
        ASSERT_TRUE(WaitBatch());
        EXPECT_TRUE(stop.done);
        EXPECT_TRUE(heldAtTheStart) << "every name is held while the first step runs";
        ExpectOut({});
    }
    {
        SCOPED_TRACE("the window closes");
        RemoveIfThere(started);
        open(SCRIPT_PSP);
        ClickConvert();
        ASSERT_TRUE(PumpUntil([&] { return wxFileExists(started); }));
        for (const wxString& name : names)
            EXPECT_TRUE(Held(out + "/" + name)) << name;
        wxWeakRef<wxWindow> alive(frame);
        PressCloseBox(frame);
        ASSERT_TRUE(PumpUntil([&] { return !alive; }));
        frame = nullptr;
        ExpectOut({});
    }
    {
        SCOPED_TRACE("a failed conversion");
        open(SCRIPT_PSP);
        ClearRows();
        AddRow(Input("cut.avi"));
        AddRow(Input("good.avi"));
        ClickConvert();
        ASSERT_TRUE(WaitBatch());
        EXPECT_EQ(wxString("Failed"), Cell(0));
        EXPECT_EQ(wxString("Complete"), Cell(1));
        ExpectOut({{"good.mp4", "video"}, {"good.jpg", "thumb"}});
    }
    {
        SCOPED_TRACE("no name for the joined file");
        Clean();
        open(SCRIPT);
        frame->combinedVideoCheck->SetValue(true);
        prompts.AnswerCancel();
        ClickConvert();
        EXPECT_FALSE(frame->batchRunning);
        ExpectOut({});
    }
}

// A profile that does not tell the tool to overwrite its output: the tool
// writes over the empty file that holds the name all the same (it has
// nobody to ask).
TEST_F(HeldNameTest, AProfileThatDoesNotSayOverwriteWritesItsHeldName)
{
    Open(NO_OVERWRITE);
    ASSERT_FALSE(frame->workingProfile->y);
    AddRow(Clip("a.avi"));
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    EXPECT_EQ(wxString("Complete"), Cell(0)) << Status().utf8_string();
    ExpectDuration(out + "/a.mp4", 1.0);
    EXPECT_FALSE(frame->workingProfile->y);
}

// The rows' outputs, one pass and two (the first pass makes the file the
// second one writes again). The other program comes while the first row
// converts.
TEST_F(HeldNameTest, ARowsNameTakenMeanwhileIsTreatedByTheOverlapRule)
{
    for (int profile : {SCRIPT, SCRIPT_TWO_PASS}) {
        const bool passes = profile == SCRIPT_TWO_PASS;
        const std::string video = passes ? "video2" : "video";
        for (int rule : {0, 1, 2}) {
            SCOPED_TRACE(wxString::Format("%s, rule %d", passes ? "two passes" : "one pass", rule));
            Open(profile);
            WriteTool("  *first*) " + WaitForRelease() + "printf \"video$pass\" > \"$out\" ;;\n"
                      "  *) printf \"video$pass\" > \"$out\" ;;\n");
            SetRule(rule);
            Clean();
            const std::vector<const char*> rows = {"first", "replaced", "written", "removed"};
            for (const char* row : rows)
                AddRow(Input(wxString(row) + ".avi"));
            RunWith([&] {
                PutTheirs(out + "/replaced.mp4");
                // Into the held file itself.
                EXPECT_TRUE(WriteFileBytes(out + "/written.mp4", "theirs"));
                EXPECT_TRUE(wxRemoveFile(out + "/removed.mp4"));
            });

            std::map<wxString, std::string> expected = {{"first.mp4", video}, {"removed.mp4", video}};
            for (size_t r = 1; r < rows.size(); ++r) {
                const wxString row = rows[r];
                if (row == "removed") {
                    // Taken away only: the name is held again and written.
                    EXPECT_EQ(wxString("Complete"), Cell(static_cast<int>(r)));
                    continue;
                }
                EXPECT_EQ(rule == 0 ? wxString() : wxString("Complete"), Cell(static_cast<int>(r))) << row;
                if (rule == 0) {
                    expected[row + ".mp4"] = "theirs";
                } else if (rule == 1) {
                    expected[row + ".mp4"] = "theirs";
                    expected[row + "[0].mp4"] = video;
                } else {
                    expected[row + ".mp4"] = video;
                }
            }
            ExpectOut(expected);
            if (rule == 0) {
                EXPECT_EQ(wxString("replaced.avi is Already Converted. written.avi is Already Converted."), Status());
            } else {
                EXPECT_EQ(wxString("ffmpeg process tarminated."), Status());
            }
            EXPECT_EQ(std::vector<wxString>(), PassLogsLeft());
            EXPECT_TRUE(Messages().empty()) << Messages()[0];
        }
    }
}

// A PSP thumbnail's name and the joined file's name, taken while the first
// row converts.
TEST_F(HeldNameTest, AThumbnailsAndTheJoinedFilesNameTakenMeanwhile)
{
    const struct {
        const char* what;
        int profile;
        bool join;
        const char* taken;  // the name another program takes
        const char* made;   // what our step writes there
        const char* again;  // the next free name
        std::map<wxString, std::string> rows;  // what the rows' steps make
    } cases[] = {
        {"thumbnail", SCRIPT_PSP, false, "second.jpg", "thumb", "second[0].jpg",
         {{"first.mp4", "video"}, {"first.jpg", "thumb"}, {"second.mp4", "video"}}},
        {"joined file", SCRIPT, true, "all.mp4", "joined", "all[0].mp4",
         {{"first.mp4", "video"}, {"second.mp4", "video"}}},
    };
    for (const auto& c : cases) {
        for (int rule : {0, 1, 2}) {
            SCOPED_TRACE(wxString::Format("%s, rule %d", c.what, rule));
            Open(c.profile);
            WriteTool("  *first*) " + WaitForRelease() + "printf video > \"$out\" ;;\n"
                      "  *) printf video > \"$out\" ;;\n");
            UseTool("ffmpegzr", "for a; do last=$a; done\nprintf thumb > \"$last\"\n");
            UseTool("mp4box", "for a; do last=$a; done\nprintf joined > \"$last\"\n");
            SetRule(rule);
            Clean();
            AddRow(Input("first.avi"));
            AddRow(Input("second.avi"));
            frame->combinedVideoCheck->SetValue(c.join);
            if (c.join)
                prompts.AnswerText("all");
            RunWith([&] { PutTheirs(out + "/" + c.taken); });
            EXPECT_EQ(wxString("Complete"), Cell(1));
            std::map<wxString, std::string> expected = c.rows;
            expected[c.taken] = rule == 2 ? c.made : "theirs";
            if (rule == 1)
                expected[c.again] = c.made;
            ExpectOut(expected);
            EXPECT_EQ(rule == 0 ? wxString(c.taken) + " is not made: the name is taken."
                                : wxString("ffmpeg process tarminated."),
                      Status());
            if (rule == 1) {
                EXPECT_EQ(out + "/" + c.again, CommandLine::Split(frame->commandLines.Last()).Last());
            }
        }
    }
}

// Two rows whose outputs share a base name: the second one counts up
// (clip[0].mp4, clip[0].jpg). While the first converts, another program
// takes the first row's thumbnail name and takes away the second row's
// held thumbnail. The first row's thumbnail then takes the next name that
// no file has and no other step of the batch has chosen: each thumbnail
// stays beside its own video.
TEST_F(HeldNameTest, ANameChosenAnewNeverTakesOneAnotherRowChose)
{
    Open(SCRIPT_PSP);
    SetRule(1);
    const wxString in2 = env.Root() + "/in2";
    ASSERT_TRUE(wxMkdir(in2));
    const wxString first = Input("clip.avi");
    const wxString second = in2 + "/clip.avi";
    ASSERT_TRUE(WriteFileBytes(second, "input clip.avi"));
    WriteTool("  */in/clip.avi*) " + WaitForRelease() + "printf video > \"$out\" ;;\n"
              "  *) printf video > \"$out\" ;;\n");
    // The thumbnail says which video it was taken from.
    UseTool("ffmpegzr", "prev=\nfor a; do [ \"$prev\" = -i ] && from=$a; prev=$a; last=$a; done\n"
                        "printf 'thumb of %s' \"${from##*/}\" > \"$last\"\n");
    AddRow(first);
    AddRow(second);
    RunWith([&] {
        PutTheirs(out + "/clip.jpg");
        EXPECT_TRUE(wxRemoveFile(out + "/clip[0].jpg"));
    });
    EXPECT_EQ(wxString("Complete"), Cell(0)) << Status().utf8_string();
    EXPECT_EQ(wxString("Complete"), Cell(1));
    ExpectOut({{"clip.mp4", "video"},
               {"clip.jpg", "theirs"},
               {"clip[1].jpg", "thumb of clip.mp4"},
               {"clip[0].mp4", "video"},
               {"clip[0].jpg", "thumb of clip[0].mp4"}});
}

// Another program puts its own file at a held name while the step that
// writes there runs (it renames its file over the held one). The step then
// fails or is stopped: what it takes back is only the file it was writing,
// never the other program's.
TEST_F(HeldNameTest, AFileAnotherProgramPutAtTheNameWhileItsStepRanStays)
{
    enum Tool { ROW, THUMBNAIL, JOINER };
    const struct {
        const char* what;
        int profile;
        Tool tool;           // the step during which the other program comes
        const char* taken;
        bool stop;           // the step is stopped, else its tool fails
        const char* cell;    // how the row ends
    } cases[] = {
        {"a row's output, stopped", SCRIPT, ROW, "first.mp4", true, ""},
        {"a row's output, failed", SCRIPT, ROW, "first.mp4", false, "Failed"},
        {"a second pass, failed", SCRIPT_TWO_PASS, ROW, "first.mp4", false, "Failed"},
        {"a thumbnail, failed", SCRIPT_PSP, THUMBNAIL, "first.jpg", false, "Failed"},
        {"the joined file, stopped", SCRIPT, JOINER, "all.mp4", true, "Complete"},
        {"the joined file, failed", SCRIPT, JOINER, "all.mp4", false, "Complete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // What a tool does: its work, or (in the step of the case) the
        // other program's file put at the name in the variable, and then
        // the end of the step.
        const auto tool = [&](Tool which, const std::string& var, const std::string& work) {
            if (which != c.tool)
                return work + "\n";
            return "printf theirs > \"$" + var + ".t\"; mv -f \"$" + var + ".t\" \"$" + var + "\"\n" +
                   (c.stop ? WaitForRelease() : std::string("exit 1\n"));
        };
        Open(c.profile);
        SetRule(1);
        Clean();
        RemoveIfThere(started);
        // The first row's tool; a first pass of two writes as usual.
        const std::string video = "printf video > \"$out\"";
        WriteTool(std::string("  *first*) ") +
                  (c.profile == SCRIPT_TWO_PASS ? "[ \"$pass\" = 1 ] && " + video + " && exit 0\n" : "") +
                  tool(ROW, "out", video) + " ;;\n"
                  "  *) " + video + " ;;\n");
        UseTool("ffmpegzr", "for a; do last=$a; done\n" + tool(THUMBNAIL, "last", "printf thumb > \"$last\""));
        UseTool("mp4box", "for a; do last=$a; done\n" + tool(JOINER, "last", "printf joined > \"$last\""));
        AddRow(Input("first.avi"));
        AddRow(Input("second.avi"));
        frame->combinedVideoCheck->SetValue(c.tool == JOINER);
        if (c.tool == JOINER)
            prompts.AnswerText("all");
        WhenReady stop([&] { return c.stop && wxFileExists(started); }, [&] { ClickStop(); });
        ClickConvert();
        ASSERT_TRUE(WaitBatch());
        EXPECT_EQ(c.stop, stop.done);
        EXPECT_EQ("theirs", ReadFileBytes(out + "/" + c.taken));
        EXPECT_EQ(wxString(c.cell), Cell(0)) << Status().utf8_string();
    }
}

}  // namespace
