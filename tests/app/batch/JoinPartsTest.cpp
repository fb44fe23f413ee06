// What the joined file is made of: the outputs of the batch that are
// there, each row's in the order of the rows, a row that the skip rule
// found converted already with the file it found, and a row whose
// conversion failed with nothing. When nothing is left to join, the
// joiner is not asked to.
#include "BatchSupport.h"

namespace {

class JoinPartsTest : public BatchTest
{
protected:
    // The arguments of the joining command, as the joiner gets them.
    wxArrayString JoinArguments() const
    {
        EXPECT_TRUE(IsJoinStepName(frame->stepNames.Last()));
        return CommandLine::Split(frame->commandLines.Last());
    }
    static bool IsJoinStepName(const wxString& name) { return name == "mp4box" || name == "mencoder"; }

    // The MP4 joiner's arguments for the parts, joined into out/all.mp4.
    wxArrayString Mp4Join(const std::vector<wxString>& parts) const
    {
        wxArrayString args;
        args.Add("cores/mp4box");
        args.Add("-tmp");
        args.Add(RemoveSep(OwnTempDir()));
        for (size_t k = 0; k < parts.size(); ++k) {
            args.Add(k == 0 ? "-add" : "-cat");
            args.Add(parts[k]);
        }
        args.Add("-new");
        args.Add(out + "/all.mp4");
        return args;
    }

    // Converts the rows (and joins them into "all" when join is set).
    void Convert(const std::vector<wxString>& inputs, bool join)
    {
        ClearRows();
        for (const wxString& input : inputs)
            AddRow(input);
        frame->combinedVideoCheck->SetValue(join);
        prompts.Clear();
        if (join)
            prompts.AnswerText("all");
        ClickConvert();
        ASSERT_TRUE(WaitBatch());
    }
};

// Under the skip rule a row whose output is there already is not converted
// again, and its output is its part of the joined file: with the rows
// converted now in the order of the rows, and alone when every row is
// skipped (as a second Convert of the same inputs, after a join that was
// stopped, finds them).
TEST_F(JoinPartsTest, TheSkipRuleJoinsTheOutputsThatAreThere)
{
    Open(SINGLE);
    frame->configParam->fileNameParam->SetOverlapRule(0);
    const wxString a = Clip("a.avi", 1), b = Clip("b.avi", 2), c = Clip("c.avi", 1);
    ASSERT_NO_FATAL_FAILURE(Convert({a, c}, false));
    const std::string madeBefore = ReadFileBytes(out + "/a.mp4");
    ASSERT_FALSE(madeBefore.empty());

    ASSERT_NO_FATAL_FAILURE(Convert({a, b, c}, true));
    wxArrayString steps;
    steps.Add("ffmpeg");
    steps.Add("mp4box");
    EXPECT_EQ(steps, frame->stepNames);
    EXPECT_EQ(Mp4Join({out + "/a.mp4", out + "/b.mp4", out + "/c.mp4"}), JoinArguments());
    EXPECT_NEAR(4.0, ProbeDuration(out + "/all.mp4"), 0.2);
    EXPECT_EQ(madeBefore, ReadFileBytes(out + "/a.mp4"));
    EXPECT_EQ(wxString(), Cell(0));
    EXPECT_EQ(wxString("Complete"), Cell(1));
    EXPECT_EQ(wxString(), Cell(2));
    EXPECT_EQ(wxString("ffmpeg process tarminated."), Status());
    EXPECT_TRUE(Messages().empty()) << Messages()[0].utf8_string();

    ASSERT_TRUE(wxRemoveFile(out + "/all.mp4"));
    ASSERT_NO_FATAL_FAILURE(Convert({b, c}, true));
    EXPECT_EQ(wxArrayString(1, &steps[1]), frame->stepNames);
    EXPECT_EQ(Mp4Join({out + "/b.mp4", out + "/c.mp4"}), JoinArguments());
    EXPECT_NEAR(3.0, ProbeDuration(out + "/all.mp4"), 0.2);
    EXPECT_EQ(wxString("ffmpeg process tarminated."), Status());
    EXPECT_TRUE(Messages().empty()) << Messages()[0].utf8_string();
}

// A row whose conversion failed has no part in the joined file, also when
// a file from before stays at its output's name; when every row failed
// the joiner does not run, and the user is told that there is nothing to
// join.
TEST_F(JoinPartsTest, RowsThatFailedAreLeftOutAndNothingLeftIsNotJoined)
{
    Open(SCRIPT);
    WriteTool("  *full*) printf partial > \"$out\"; echo 'No space left on device' >&2; exit 1 ;;\n"
              "  *older*) exit 1 ;;\n"
              "  *) printf video > \"$out\" ;;\n");
    const wxString joinerLog = env.Root() + "/joiner.log";
    UseTool("mp4box", "printf '%s\\n' \"$@\" > '" + joinerLog.utf8_string() + "'\n"
                      "for a; do last=$a; done\nprintf joined > \"$last\"\n");
    const wxString full = Input("full.avi"), older = Input("older.avi"), good = Input("good.avi");
    ASSERT_TRUE(WriteFileBytes(out + "/older.mp4", "older"));

    ASSERT_NO_FATAL_FAILURE(Convert({full, older, good}, true));
    EXPECT_EQ(Mp4Join({out + "/good.mp4"}), JoinArguments());
    wxArrayString logged;
    for (const std::string& line : SplitLines(ReadFileBytes(joinerLog), "\n"))
        logged.Add(wxString::FromUTF8(line));
    logged.Insert("cores/mp4box", 0);
    EXPECT_EQ(Mp4Join({out + "/good.mp4"}), logged);
    EXPECT_EQ("joined", ReadFileBytes(out + "/all.mp4"));
    EXPECT_EQ("older", ReadFileBytes(out + "/older.mp4"));

    ASSERT_TRUE(wxRemoveFile(joinerLog));
    ASSERT_TRUE(wxRemoveFile(out + "/all.mp4"));
    ASSERT_NO_FATAL_FAILURE(Convert({full, older}, true));
    EXPECT_FALSE(Exists(joinerLog)) << "the joiner ran";
    EXPECT_FALSE(Exists(out + "/all.mp4"));
    const std::string why = "there is nothing to join: none of the files to join was made";
    EXPECT_EQ(std::vector<wxString>{wxString::FromUTF8("The uniting file making error occurred.\n" + why)},
              Messages());
    EXPECT_EQ("Failed: ffmpeg (full.avi): No space left on device; ffmpeg (older.avi): tool ended with exit code 1; "
              "mp4box (all.mp4): " + why,
              Status().utf8_string());
    EXPECT_EQ("older", ReadFileBytes(out + "/older.mp4"));
}

// Rows that the skip rule passes over without a converted file of theirs
// (a link stands at the output's name; the output would be an input of the
// batch) give nothing to join: that is said at once, no name is asked for
// the joined file and nothing runs.
TEST_F(JoinPartsTest, NothingToJoinIsSaidBeforeANameIsAsked)
{
    const wxString elsewhere = env.Root() + "/elsewhere.mp4";
    ASSERT_TRUE(WriteFileBytes(elsewhere, "video"));
    const struct {
        const char* what;
        bool besideTheInputs;
        std::vector<const char*> inputs;
        std::vector<const char*> links;  // in out, to elsewhere
    } cases[] = {
        {"links at the outputs' names", false, {"a.avi", "b.avi"}, {"a.mp4", "b.mp4"}},
        {"outputs that are inputs", true, {"c.avi", "c.mp4"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Destroy();
        Open(SCRIPT);
        WriteTool("  *) printf video > \"$out\" ;;\n");
        frame->configParam->fileNameParam->SetOverlapRule(0);
        frame->saveInputDirectoryRadio->SetValue(c.besideTheInputs);
        std::vector<wxString> inputs;
        for (const char* name : c.inputs)
            inputs.push_back(Input(name));
        for (const char* name : c.links) {
            ASSERT_EQ(0, symlink(elsewhere.fn_str(), (out + "/" + name).fn_str()));
        }
        ClearRows();
        for (const wxString& input : inputs)
            AddRow(input);
        frame->combinedVideoCheck->SetValue(true);
        prompts.Clear();
        ClickConvert();
        EXPECT_FALSE(frame->batchRunning);
        EXPECT_TRUE(frame->commandLines.empty());
        ASSERT_EQ(1u, prompts.Calls().size());
        EXPECT_EQ(ScriptedPrompts::MESSAGE, prompts.Calls()[0].kind);
        EXPECT_EQ(wxString("There is nothing to join: no file of the list is converted, and none was converted "
                           "before."),
                  prompts.Calls()[0].message);
        ExpectInputsUntouched(inputs);
        EXPECT_EQ("video", ReadFileBytes(elsewhere));
        for (const char* name : c.links)
            unlink((out + "/" + name).fn_str());
    }
}

}  // namespace
