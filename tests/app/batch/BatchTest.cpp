// Batches through the main window under Xvfb: real clips, the real tools of
// the working folder, and small scripts where a tool must misbehave.
#include "BatchSupport.h"

#include "FileNames.h"

#include <wx/regex.h>

namespace {

TEST_F(BatchTest, ThreeFilesSinglePass)
{
    Open(SINGLE);
    const wxString a = Clip("a.avi"), b = Clip("b.avi"), c = Clip("c.avi");
    for (const wxString& p : {a, b, c})
        AddRow(p);
    const std::string before = ReadFileBytes(b);

    // The click marks the first row before anything runs; every turn of
    // the loop then notes the cell when it has changed (a loaded machine
    // may skip any state between the click and the end).
    ClickConvert();
    std::vector<wxString> row0States{Cell(0)};
    ASSERT_TRUE(WaitBatch([&] {
        const wxString s = Cell(0);
        if (row0States.back() != s)
            row0States.push_back(s);
    }));

    const wxArrayString expectedSteps = [] {
        wxArrayString s;
        s.Add("ffmpeg", 3);
        return s;
    }();
    EXPECT_EQ(expectedSteps, frame->stepNames);
    for (const char* name : {"a", "b", "c"}) {
        const wxString output = out + "/" + name + ".mp4";
        EXPECT_TRUE(wxFileExists(output)) << name;
        ExpectDuration(output, 1.0);
    }
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(wxString("Complete"), Cell(r)) << r;
    EXPECT_EQ(before, ReadFileBytes(b));
    EXPECT_EQ(wxString("ffmpeg process tarminated."), Status());
    EXPECT_EQ(wxString("frmMain"), frame->GetTitle());
    EXPECT_EQ(3, frame->currentStep);
    EXPECT_TRUE(frame->convertButton->IsEnabled());
    EXPECT_TRUE(Messages().empty());

    // The row's cell went from "convert" through the arrows to "Complete".
    EXPECT_EQ(wxString("convert"), row0States.front());
    EXPECT_EQ(wxString("Complete"), row0States.back());
    for (const wxString& s : row0States)
        EXPECT_TRUE(s == "convert" || s == "Complete" || s.empty() || s.EndsWith(">")) << s.utf8_string();

    // Each value of the command is one argument; the output replaced $ARG[3].
    const wxArrayString args = CommandLine::Split(frame->commandLines[1]);
    EXPECT_EQ("cores/ffmpegzr", args[0]);
    EXPECT_NE(wxNOT_FOUND, args.Index(b));
    EXPECT_EQ(out + "/b.mp4", args.Last());

    // The history file holds the first command, the information file the
    // last row's values.
    EXPECT_EQ((frame->commandLines[0] + "\r\n").utf8_string(), ReadFileBytes(TempDir() + "CommandHistory.txt"));
    // The information file lies in this copy's own folder.
    const std::string info = ReadFileBytes(OwnTempDir() + "_info.Quillfern.utf8.txt");
    ASSERT_FALSE(info.empty());
    EXPECT_NE(0, info.compare(0, 3, "\xEF\xBB\xBF"));
    const std::vector<std::string> lines = SplitLines(info, "\r\n");
    ASSERT_EQ(6u, lines.size());
    EXPECT_EQ("c", lines[0]);
    EXPECT_TRUE(wxRegEx("^[0-9]{4}(_[0-9]{2}){5}$").Matches(lines[1])) << lines[1];
    EXPECT_EQ(c.utf8_string(), lines[2]);
    EXPECT_EQ((out + "/").utf8_string(), lines[3]);
    EXPECT_EQ(TempDir().utf8_string(), lines[4]);
    EXPECT_EQ(frame->configParam->digestPhotoParam->GetPostfix().utf8_string(), lines[5]);
}

TEST_F(BatchTest, TwoPassWithDigestPhotosJoinedOnce)
{
    Open(TWO_PASS);
    const wxString a = Clip("a.avi"), b = Clip("b.avi");
    AddRow(a);
    AddRow(b);
    frame->digestPhotoCheck->SetValue(true);
    DigestPhotoParam* digest = frame->configParam->digestPhotoParam;
    digest->SetInfo("1");
    digest->SetThumbTime("0");
    digest->SetDigestFormat("0");
    digest->SetThumbWidth("160");
    digest->SetThumbHeight("120");
    digest->SetDigestRows("2");
    digest->SetDigestCols("2");
    frame->combinedVideoCheck->SetValue(true);
    prompts.AnswerText("all   ");

    ClickConvert();
    ASSERT_TRUE(WaitBatch());

    wxArrayString steps;
    for (const char* s : {"ffmpeg(pass 1 of 2)", "ffmpeg(pass 2 of 2)", "Glim", "ffmpeg(pass 1 of 2)",
                          "ffmpeg(pass 2 of 2)", "Glim", "mp4box"})
        steps.Add(s);
    EXPECT_EQ(steps, frame->stepNames);
    wxArrayInt rows;
    for (int r : {0, 0, 0, 1, 1, 1})
        rows.Add(r);
    EXPECT_EQ(rows, frame->stepRows);
    EXPECT_EQ(out + "/a.mp4", frame->outputFiles[0]);
    EXPECT_EQ(out + "/a.mp4", frame->outputFiles[1]);
    EXPECT_EQ(wxString(), frame->outputFiles[2]);
    // Both passes share one log in this copy's own place in the temporary
    // folder, named for this process; the row's end removes everything the
    // tool made of it.
    EXPECT_TRUE(OwnTempDir().StartsWith(TempDir() + "copy-")) << OwnTempDir();
    const wxString log = CommandLine::Quote(OwnTempDir() + wxString::Format("2pass.%lu.log", wxGetProcessId()));
    EXPECT_TRUE(frame->commandLines[0].EndsWith(" -pass 1 -passlogfile " + log + " ")) << frame->commandLines[0];
    EXPECT_TRUE(frame->commandLines[1].EndsWith(" -pass 2 -passlogfile " + log + " ")) << frame->commandLines[1];
    EXPECT_EQ(std::vector<wxString>(), PassLogsLeft());
    // The sheet tool reads this copy's information file, and makes its
    // frames, in the copy's own folder.
    EXPECT_TRUE(OwnTempDir().StartsWith(TempDir() + "copy-")) << OwnTempDir();
    EXPECT_EQ(wxString("Glim.exe -i ") + CommandLine::Quote("-tmp=" + RemoveSep(OwnTempDir())) +
                  " -app=\"Quillfern.app\" -vid=\"Quillfern\" -post=\"PostfixDummy\" -f=jpg -w=160 -h=120 -r=2 -c=2 "
                  "-o=\"imgfileDummy\" \"flvfileDummy\"",
              frame->commandLines[2]);

    // The joining command names each converted file once; the joiner's
    // list lies in this copy's own folder.
    const wxArrayString join = CommandLine::Split(frame->commandLines.Last());
    wxArrayString expectedJoin;
    for (const wxString& s : {wxString("cores/mp4box"), wxString("-tmp"), RemoveSep(OwnTempDir()), wxString("-add"),
                              out + "/a.mp4", wxString("-cat"), out + "/b.mp4", wxString("-new"), out + "/all.mp4"})
        expectedJoin.Add(s);
    EXPECT_EQ(expectedJoin, join);

    for (const char* name : {"a", "b"}) {
        EXPECT_TRUE(wxFileExists(out + "/" + name + ".mp4")) << name;
        EXPECT_TRUE(wxFileExists(out + "/" + name + "_digest.jpg")) << name;
    }
    ASSERT_TRUE(wxFileExists(out + "/all.mp4"));
    const double parts = ProbeDuration(out + "/a.mp4") + ProbeDuration(out + "/b.mp4");
    EXPECT_NEAR(parts, ProbeDuration(out + "/all.mp4"), 1.0 / 25 + 0.001);
    EXPECT_EQ(wxString("Complete"), Cell(0));
    EXPECT_EQ(wxString("Complete"), Cell(1));
    EXPECT_EQ(wxString("ffmpeg process tarminated."), Status());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BatchTest, DivXFilesJoinWithMencoder)
{
    Open(DIVX);
    AddRow(Clip("a.avi"));
    AddRow(Clip("b.avi"));
    frame->combinedVideoCheck->SetValue(true);
    prompts.AnswerText("both");
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    ASSERT_EQ(wxString("mencoder"), frame->stepNames.Last());
    const wxArrayString join = CommandLine::Split(frame->commandLines.Last());
    wxArrayString expected;
    for (const wxString& s : {wxString("cores/mencoder"), out + "/a.avi", out + "/b.avi", wxString("-oac"),
                              wxString("copy"), wxString("-ovc"), wxString("copy"), wxString("-o"), out + "/both.avi"})
        expected.Add(s);
    EXPECT_EQ(expected, join);
    ASSERT_TRUE(wxFileExists(out + "/both.avi"));
    EXPECT_NEAR(ProbeDuration(out + "/a.avi") + ProbeDuration(out + "/b.avi"), ProbeDuration(out + "/both.avi"), 0.1);
    EXPECT_TRUE(Messages().empty());
}

// The thumbnail shows the converted file 4 s in; a clip that is not
// longer than that gets the picture of its middle. The video stream is read
// to its last picture only where that can move the moment: never for a
// clip whose picture goes on past 4.5 s.
TEST_F(BatchTest, ShippedPspProfileMakesTheThumbnail)
{
    const struct {
        const char* clip;
        double seconds;
        const char* seek;  // the thumbnail step's moment
        bool searched;     // the video stream is read to its last picture
    } cases[] = {{"long.avi", 5, " -ss 4 ", false}, {"short.avi", 1, " -ss 0.5", true},
                 {"four.avi", 4, " -ss 2", true}};
    // The media probe's tool notes what it is asked to do.
    const wxString probeCalls = env.Root() + "/probe-calls.txt";
    HoldTool("ffmpegwt", probeCalls, env.Root() + "/never-held");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        Destroy();
        ASSERT_NO_FATAL_FAILURE(OpenShipped("PSP"));
        AddRow(Clip(c.clip, c.seconds));
        RemoveIfThere(probeCalls);
        ClickConvert();
        ASSERT_TRUE(WaitBatch());
        const std::string calls = ReadFileBytes(probeCalls);
        EXPECT_EQ(c.searched, calls.find(" -c copy -f null -") != std::string::npos) << calls;

        wxArrayString steps;
        steps.Add("ffmpeg");
        steps.Add("psp");
        EXPECT_EQ(steps, frame->stepNames);
        const wxString base = out + "/" + wxFileName(c.clip).GetName();
        ASSERT_TRUE(wxFileExists(base + ".mp4"));
        ExpectDuration(base + ".mp4", c.seconds, 0.2);
        EXPECT_TRUE(frame->commandLines[1].Contains(c.seek)) << frame->commandLines[1].utf8_string();
        wxImage thumb;
        ASSERT_TRUE(thumb.LoadFile(base + ".jpg", wxBITMAP_TYPE_JPEG));
        EXPECT_EQ(160, thumb.GetWidth());
        EXPECT_EQ(120, thumb.GetHeight());
        EXPECT_EQ(wxString("Complete"), Cell(0));
        EXPECT_EQ(wxString("ffmpeg process tarminated."), Status());
    }
}

// Output naming: the rules, their edge cases and the clashes of one batch.
TEST_F(BatchTest, OutputNaming)
{
    Open(SINGLE);
    FileNameParam* names = frame->configParam->fileNameParam;
    const wxString clip = Clip("clip.avi");
    wxMkdir(in + "/second");
    const wxString clip2 = in + "/second/clip.avi";
    ASSERT_TRUE(wxCopyFile(clip, clip2));

    struct Case {
        const char* name;
        int namingRule;
        const char* templ;
        int overlapRule;
        std::vector<wxString> rows;
        std::vector<const char*> existing;  // files in out before the click
        std::vector<wxString> outputs;      // planned outputs, in step order
        const char* base;                   // the first row's base name
    };
    const Case cases[] = {
        {"counter past existing files", 0, "", 1, {clip}, {"clip.mp4", "clip[0].mp4"}, {out + "/clip[1].mp4"}, "clip"},
        {"counter within the batch", 0, "", 1, {clip, clip2}, {}, {out + "/clip.mp4", out + "/clip[0].mp4"}, "clip"},
        {"overwrite keeps two rows apart", 0, "", 2, {clip, clip2}, {}, {out + "/clip.mp4", out + "/clip[0].mp4"}, "clip"},
        {"overwrite an older file", 0, "", 2, {clip}, {"clip.mp4"}, {out + "/clip.mp4"}, "clip"},
        {"overwrite: a clash within the batch counts past older files", 0, "", 2, {clip, clip2},
         {"clip.mp4", "clip[0].mp4"}, {out + "/clip.mp4", out + "/clip[1].mp4"}, "clip"},
        {"template", 1, "<%IN_FILENAME%>_<%PROFILE_NAME%>", 2, {clip}, {}, {out + "/clip_Single.mp4"}, "clip_Single"},
        {"no macro", 1, "fixed", 1, {clip, clip2}, {}, {out + "/fixed.mp4", out + "/fixed[0].mp4"}, "fixed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRows();
        for (const wxString& row : c.rows)
            AddRow(row);
        wxArrayString old;
        wxDir::GetAllFiles(out, &old);
        for (const wxString& f : old)
            wxRemoveFile(f);
        for (const char* f : c.existing)
            ASSERT_TRUE(WriteFileBytes(out + "/" + f, "older"));
        names->SetFileNameSettingRule(c.namingRule);
        names->SetFileNameString(c.templ);
        names->SetOverlapRule(c.overlapRule);
        PlanOnly();
        std::vector<wxString> planned(frame->outputFiles.begin(), frame->outputFiles.end());
        EXPECT_EQ(c.outputs, planned);
        ASSERT_FALSE(frame->outputBaseNames.empty());
        EXPECT_EQ(wxString(c.base), frame->outputBaseNames[0]);
        if (!frame->commandLines.empty()) {
            const wxString stem = c.outputs[0].BeforeLast('.');
            EXPECT_EQ(stem + ".mp4", CommandLine::Split(frame->commandLines[0]).Last());
        }
        // Files from before the click that the plan does not replace stay.
        for (const char* f : c.existing) {
            if (std::find(c.outputs.begin(), c.outputs.end(), out + "/" + f) == c.outputs.end()) {
                EXPECT_EQ("older", ReadFileBytes(out + "/" + f)) << f;
            }
        }
        EXPECT_TRUE(Messages().empty());
    }

    // The date and time macro.
    names->SetFileNameSettingRule(1);
    names->SetFileNameString("<%DATE_TIME%>");
    ClearRows();
    AddRow(clip);
    PlanOnly();
    ASSERT_EQ(1u, frame->outputFiles.size());
    EXPECT_TRUE(wxRegEx("/[0-9]{8}_[0-9]{6}\\.mp4$").Matches(frame->outputFiles[0])) << frame->outputFiles[0];
}

TEST_F(BatchTest, SkippedRows)
{
    Open(SINGLE);
    FileNameParam* names = frame->configParam->fileNameParam;
    const wxString clip = Clip("clip.avi");
    wxMkdir(in + "/second");
    const wxString clip2 = in + "/second/clip.avi";
    ASSERT_TRUE(wxCopyFile(clip, clip2));

    // Rule 0 skips a name that the batch already uses.
    names->SetOverlapRule(0);
    AddRow(clip);
    AddRow(clip2);
    EXPECT_EQ(wxString("clip.avi is Already Converted."), PlanOnly());
    EXPECT_EQ(1u, frame->outputFiles.size());

    // Overwriting beside the inputs: a.avi would write clip.mp4, another
    // input of the batch, so it counts up; clip.mp4 itself would be its own
    // output and is skipped. No input is touched.
    const wxString mp4 = Clip("clip.mp4");
    const std::string mp4Bytes = ReadFileBytes(mp4);
    names->SetOverlapRule(2);
    frame->saveInputDirectoryRadio->SetValue(true);
    ClearRows();
    AddRow(clip);
    AddRow(mp4);
    EXPECT_EQ(wxString("clip.mp4 is identical to input fila path."), PlanOnly());
    ASSERT_EQ(1u, frame->outputFiles.size());
    EXPECT_EQ(in + "/clip[0].mp4", frame->outputFiles[0]);
    EXPECT_EQ(mp4Bytes, ReadFileBytes(mp4));

    // A second path to the input (a linked folder) is the input too.
    ASSERT_EQ(0, symlink(in.fn_str(), (env.Root() + "/link").fn_str()));
    frame->saveThisDirectoryRadio->SetValue(true);
    frame->outputDirectoryText->SetValue(env.Root() + "/link");
    ClearRows();
    AddRow(mp4);
    ClickConvert();
    EXPECT_TRUE(frame->commandLines.empty());
    EXPECT_FALSE(frame->batchRunning);
    EXPECT_EQ(wxString("clip.mp4 is identical to input fila path."), Status());
    EXPECT_EQ(mp4Bytes, ReadFileBytes(mp4));
}

TEST_F(BatchTest, JoinedFileNameAndPlan)
{
    Open(SINGLE);
    // The name dialog.
    struct NameCase {
        const char* name;
        bool ok;
        wxString typed;
        wxString result;
        bool message;
    };
    const NameCase nameCases[] = {
        {"trailing blanks go", true, "my clip  \t", "my clip", false},
        {"leading blanks stay", true, "  x", "  x", false},
        {"colon", true, "a:b", "", true},
        {"slash", true, "a/b", "", true},
        {"blanks only", true, "   ", "", false},
        {"cancel", false, "ignored", "", false},
    };
    for (const NameCase& c : nameCases) {
        SCOPED_TRACE(c.name);
        prompts.Clear();
        if (c.ok)
            prompts.AnswerText(c.typed);
        else
            prompts.AnswerCancel();
        EXPECT_EQ(c.result, frame->GetCombinedFileName(wxString()));
        EXPECT_EQ(c.message, !Messages().empty());
        if (c.message) {
            EXPECT_EQ(wxString("Cannot use *?\\/:\"<>| in file name."), Messages()[0]);
        }
    }
    prompts.Clear();
    frame->GetCombinedFileName(" b\n ac\n");
    ASSERT_FALSE(prompts.Calls().empty());
    EXPECT_EQ(wxString("[ CAUTION ]\n\n b\n ac\n\nPlease Enter FileName"), prompts.Calls()[0].message);
    EXPECT_EQ(wxString("Default Value"), prompts.Calls()[0].defaultFile);

    // The joined file is never one of its parts nor an input.
    prompts.Clear();
    const wxString a = Clip("a.avi"), b = Clip("b.avi");
    AddRow(a);
    AddRow(b);
    frame->combinedVideoCheck->SetValue(true);
    prompts.AnswerText("a");
    PlanOnly();
    ASSERT_EQ(wxString("mp4box"), frame->stepNames.Last());
    EXPECT_EQ(out + "/a[0].mp4", frame->outputFiles.Last());

    frame->saveInputDirectoryRadio->SetValue(true);
    frame->combinedVideoCheck->SetValue(true);
    wxRenameFile(b, in + "/b.mp4");
    ClearRows();
    AddRow(a);
    AddRow(in + "/b.mp4");
    prompts.AnswerText("b");  // b.mp4 is an input, b[0].mp4 a part
    frame->configParam->fileNameParam->SetOverlapRule(1);
    PlanOnly();
    ASSERT_EQ(wxString("mp4box"), frame->stepNames.Last());
    EXPECT_EQ(in + "/b[0].mp4", frame->outputFiles[1]);
    EXPECT_EQ(in + "/b[1].mp4", frame->outputFiles.Last());

    // No name: nothing starts.
    frame->combinedVideoCheck->SetValue(true);
    prompts.AnswerCancel();
    ClickConvert();
    EXPECT_FALSE(frame->batchRunning);
    EXPECT_FALSE(frame->converter->IsRunning());
}

TEST_F(BatchTest, ProfileWithoutCommand)
{
    Open(NO_EXEC);
    AddRow(Clip("a.avi"));
    ClickConvert();
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ(wxString("Profile Error!"), Messages()[0]);
    EXPECT_EQ(wxString("ERROR"), prompts.Calls()[0].caption);
    EXPECT_FALSE(frame->batchRunning);
    EXPECT_FALSE(frame->converter->IsRunning());
}

TEST_F(BatchTest, SizeString)
{
    Open(SINGLE);
    const std::pair<wxString, wxString> cases[] = {
        {" h264, yuv420p, 640x480, 25 tbr", " 640x480"},
        {" mpeg4, yuv420p, 160x120 [SAR 1:1 DAR 4:3], 25 tbr", " 160x120 [SAR 1:1 DAR 4:3]"},
        {"mpeg4, yuv420p", ""},
        {"", ""},
        {"a, 0x480", ""},
        {"640X480", ""},
    };
    for (const auto& [description, size] : cases)
        EXPECT_EQ(size, frame->GetSizeString(description)) << description.utf8_string();
}

TEST_F(BatchTest, StopInTheMiddle)
{
    Open(SCRIPT);
    const wxString pidFile = env.Root() + "/child.pid";
    ASSERT_TRUE(WriteScript(env.Work() + "/tool.sh",
                            "case \"$*\" in\n"
                            "  *slow*) printf partial > \"$last\"; sleep 300 & echo $! > '" + pidFile.utf8_string() +
                                "'; wait ;;\n"
                            "  *) exec cores/ffmpegzr \"$@\" ;;\n"
                            "esac\n"));
    const wxString a = Clip("a.avi"), slow = Clip("slow.avi"), c = Clip("c.avi");
    for (const wxString& p : {a, slow, c})
        AddRow(p);
    const std::string slowBytes = ReadFileBytes(slow);

    ClickConvert();
    // The running step shows its file and elapsed seconds in the title (the
    // tool reports no length).
    ASSERT_TRUE(PumpUntil([&] { return LineWritten(pidFile) && frame->GetTitle() == "slow.avi 0s"; }));
    EXPECT_TRUE(wxFileExists(out + "/slow.mp4"));
    EXPECT_EQ(wxString("ffmpeg 0s Processing..."), Status());
    long pid = 0;
    ASSERT_TRUE(wxString(ReadFileBytes(pidFile)).Trim().ToLong(&pid));
    EXPECT_EQ(1, frame->currentStep);

    ClickStop();
    // A second batch cannot start while the stopped step is ending.
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    // The stop ends the tool's whole group, the helper it started too.
    EXPECT_TRUE(PumpUntil([&] { return ProcessGone(pid); }));
    EXPECT_FALSE(frame->converter->IsRunning());
    EXPECT_FALSE(wxFileExists(out + "/slow.mp4"));
    EXPECT_FALSE(wxFileExists(out + "/c.mp4"));
    EXPECT_TRUE(wxFileExists(out + "/a.mp4"));
    ExpectDuration(out + "/a.mp4", 1.0);
    EXPECT_EQ(slowBytes, ReadFileBytes(slow));
    EXPECT_EQ(wxString("Complete"), Cell(0));
    EXPECT_EQ(wxString(), Cell(1));
    EXPECT_EQ(wxString(), Cell(2));
    EXPECT_EQ(1, frame->currentStep);
    EXPECT_TRUE(frame->convertButton->IsEnabled());

    // A new batch runs after the stopped one has ended.
    frame->inputFileGrid->DeleteRows(0, 3);
    AddRow(c);
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    EXPECT_TRUE(wxFileExists(out + "/c.mp4"));
    EXPECT_EQ(wxString("Complete"), Cell(0));
}

// A stop that arrives when the step's tool has already ended (its end not
// yet handled) keeps what the step made.
TEST_F(BatchTest, LateStopKeepsACompletedOutput)
{
    Open(SINGLE);
    AddRow(Clip("a.avi"));
    AddRow(Clip("b.avi"));
    ASSERT_TRUE(WriteFileBytes(out + "/a.mp4", "made"));
    frame->stepNames.Clear();
    frame->commandLines.Clear();
    frame->outputFiles.Clear();
    frame->stepProducts.Clear();
    frame->stepRows.Clear();
    for (const char* name : {"a", "b"}) {
        frame->stepNames.Add("ffmpeg");
        frame->commandLines.Add("cores/ffmpegzr");
        frame->outputFiles.Add(out + "/" + name + ".mp4");
        frame->stepProducts.Add(out + "/" + name + ".mp4");
    }
    frame->stepRows.Add(0);
    frame->stepRows.Add(1);
    frame->currentStep = 0;
    frame->batchRunning = true;
    frame->stopRequested = false;

    ClickStop();  // no tool is running
    wxCommandEvent done(wxEVT_MENU, ID_FFMPEG_CONVERT_COMPLETE);
    done.SetInt(0);
    done.SetExtraLong(0);
    frame->GetEventHandler()->ProcessEvent(done);

    EXPECT_EQ("made", ReadFileBytes(out + "/a.mp4"));
    EXPECT_FALSE(frame->batchRunning);
    EXPECT_EQ(0, frame->currentStep);
    EXPECT_EQ(wxString("Complete"), Cell(0));
    EXPECT_FALSE(frame->converter->IsRunning());

    // An event of no running step changes nothing.
    frame->GetEventHandler()->ProcessEvent(done);
    EXPECT_EQ(0, frame->currentStep);
    EXPECT_FALSE(frame->converter->IsRunning());
}

// Ticks of steps without progress of their own: the running time in the
// status bar and the arrows in the row's cell.
TEST_F(BatchTest, TicksOfOtherSteps)
{
    Open(SINGLE);
    AddRow(Clip("a.avi"));
    frame->stepNames.Clear();
    frame->stepRows.Clear();
    frame->stepNames.Add("ffmpeg(pass 1 of 2)");
    frame->stepRows.Add(0);
    frame->currentStep = 0;
    frame->batchRunning = true;
    frame->SetTitle("before");

    wxCommandEvent start(wxEVT_MENU, ID_FFMPEG_CONVERT_START);
    frame->GetEventHandler()->ProcessEvent(start);
    EXPECT_EQ(wxString("ffmpeg(pass 1 of 2) process stared."), Status());

    const char* const arrows[] = {"->", "-->", "--->", "---->", "----->", "------>", "------->", "", "->"};
    for (int k = 0; k < 9; ++k) {
        wxTimer timer;
        wxTimerEvent tick(timer);
        tick.SetId(ID_FFMPEG_CONVERT_TIMER);
        frame->GetEventHandler()->ProcessEvent(tick);
        EXPECT_EQ(wxString::Format("Running ffmpeg(pass 1 of 2) %d seconds passed ...", k), Status());
        EXPECT_EQ(wxString(arrows[k]), Cell(0)) << k;
    }
    EXPECT_EQ(wxString("before"), frame->GetTitle());

    // A day later the count starts again.
    frame->stepNames[0] = "Glim";
    frame->stepSeconds = 86400;
    wxTimer timer;
    wxTimerEvent tick(timer);
    tick.SetId(ID_FFMPEG_CONVERT_TIMER);
    frame->GetEventHandler()->ProcessEvent(tick);
    EXPECT_EQ(wxString("Running Glim 86400 seconds passed ..."), Status());
    frame->GetEventHandler()->ProcessEvent(tick);
    EXPECT_EQ(wxString("Running Glim 0 seconds passed ..."), Status());

    // A plain conversion step names no tool.
    frame->stepNames[0] = "ffmpeg";
    frame->GetEventHandler()->ProcessEvent(start);
    EXPECT_EQ(wxString(" process stared."), Status());
    frame->batchRunning = false;
}

TEST_F(BatchTest, FailedStepsAreReportedAndTheBatchGoesOn)
{
    Open(SCRIPT);
    ASSERT_TRUE(WriteScript(env.Work() + "/tool.sh",
                            "case \"$*\" in\n"
                            "  *bad-exit*) printf junk > \"$last\"; exit 1 ;;\n"
                            "  *bad-nofile*) exit 0 ;;\n"
                            "  *) exec cores/ffmpegzr \"$@\" ;;\n"
                            "esac\n"));
    AddRow(Clip("bad-exit.avi"));
    AddRow(Clip("good.avi"));
    AddRow(Clip("bad-nofile.avi"));
    frame->digestPhotoCheck->SetValue(true);
    ClickConvert();
    ASSERT_TRUE(WaitBatch());

    EXPECT_EQ(wxString("Failed"), Cell(0));
    EXPECT_EQ(wxString("Complete"), Cell(1));
    EXPECT_EQ(wxString("Failed"), Cell(2));
    EXPECT_EQ("Failed: ffmpeg (bad-exit.avi): tool ended with exit code 1; "
              "ffmpeg (bad-nofile.avi): the tool wrote no file",
              Status().utf8_string());
    // The failed rows' digest photos were not attempted; the good row's was.
    EXPECT_TRUE(wxFileExists(out + "/good.mp4"));
    EXPECT_TRUE(wxFileExists(out + "/good_digest.jpg"));
    EXPECT_FALSE(wxFileExists(out + "/bad-exit_digest.jpg"));
    EXPECT_EQ(6, frame->currentStep);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BatchTest, EmptyOutputOfTheExtendedBuild)
{
    Open(FAKE_ZR);
    wxMkdir(env.Work() + "/fake");
    ASSERT_TRUE(WriteScript(env.Work() + "/fake/ffmpegzr", ": > \"$last\"\n"));
    AddRow(Clip("a.avi"));
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    EXPECT_FALSE(wxFileExists(out + "/a.mp4"));
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ(wxString("Try alter mode"), Messages()[0]);
    EXPECT_EQ(wxString("Failed"), Cell(0));
    EXPECT_EQ("Failed: ffmpeg (a.avi): the tool wrote an empty file", Status().utf8_string());
}

TEST_F(BatchTest, ToolThatCannotStart)
{
    Open(SCRIPT);  // no tool.sh in the working folder
    AddRow(Clip("a.avi"));
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    EXPECT_EQ(wxString("Failed"), Cell(0));
    EXPECT_EQ("Failed: ffmpeg (a.avi): ./tool.sh is missing: there is no file " + env.Work().utf8_string() + "/tool.sh",
              Status().utf8_string());
}

TEST_F(BatchTest, HostileNamesConvertEndToEnd)
{
    Open(SINGLE);
    FileNameParam* names = frame->configParam->fileNameParam;
    names->SetFileNameSettingRule(1);
    names->SetFileNameString("<%IN_FILENAME%>_<%PROFILE_NAME%>");
    const wxString hostile[] = {
        "two  blanks q\"uote it's.avi", "d$ollar $HOME $ARG[3].avi", "$ARG[1]x <%PROFILE_NAME%>.avi",
        "<%IN_FILENAME%>.avi", "-lead.avi", wxString::FromUTF8("ünï çødé back\\slash.avi"),
    };
    std::vector<std::string> bytes;
    for (const wxString& name : hostile) {
        AddRow(Clip(name));
        bytes.push_back(ReadFileBytes(in + "/" + name));
    }
    frame->outputDirectoryText->SetValue(out + "/-dir $ARG[3] \"q\"");
    wxMkdir(out + "/-dir $ARG[3] \"q\"");
    ClickConvert();
    ASSERT_TRUE(WaitBatch());

    for (size_t k = 0; k < WXSIZEOF(hostile); ++k) {
        const wxString name = hostile[k];
        SCOPED_TRACE(name.utf8_string());
        const wxString output = out + "/-dir $ARG[3] \"q\"/" + name.BeforeLast('.') + "_Single.mp4";
        EXPECT_EQ(output, frame->outputFiles[k]);
        EXPECT_TRUE(wxFileExists(output));
        ExpectDuration(output, 1.0);
        EXPECT_EQ(bytes[k], ReadFileBytes(in + "/" + name));
        EXPECT_EQ(wxString("Complete"), Cell(static_cast<int>(k)));
    }
    EXPECT_EQ(wxString("ffmpeg process tarminated."), Status());
}

// A name read from the disk is given to every tool as its bytes: a clip
// whose name holds a Latin-1 byte, converted into a folder whose name holds
// one too, with its thumbnail sheet; the information and history files carry
// the same bytes (what is UTF-8 stays UTF-8).
TEST_F(BatchTest, NamesThatAreNoUtf8ConvertAndGetTheirSheetUnderTheirOwnBytes)
{
    Open(SINGLE);
    const std::string folder = std::string(out.fn_str()) + "/\xe9t\xe9 \xc3\xa9t\xc3\xa9";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const wxString clip = Clip(FileNames::FromBytes("caf\xe9.avi"));
    const std::string clipBytes = std::string(in.fn_str()) + "/caf\xe9.avi";
    struct stat st;
    ASSERT_EQ(stat(clipBytes.c_str(), &st), 0);
    AddRow(clip);
    frame->outputDirectoryText->SetValue(FileNames::FromBytes(folder));
    frame->digestPhotoCheck->SetValue(true);
    DigestPhotoParam* digest = frame->configParam->digestPhotoParam;
    digest->SetInfo("1");
    digest->SetThumbTime("1");
    digest->SetDigestFormat("0");
    digest->SetDigestRows("1");
    digest->SetDigestCols("2");
    digest->SetPostfix(wxString::FromUTF8("f\xc3\xbcr caf\xc3\xa9"));

    ClickConvert();
    ASSERT_TRUE(WaitBatch());

    const std::string output = folder + "/caf\xe9.mp4";
    ExpectDuration(FileNames::FromBytes(output), 1.0);
    EXPECT_EQ(stat((folder + "/caf\xe9_digest.jpg").c_str(), &st), 0);
    EXPECT_GT(st.st_size, 0);
    EXPECT_EQ(wxString("Complete"), Cell(0));
    EXPECT_EQ(wxString("ffmpeg process tarminated."), Status());
    EXPECT_TRUE(Messages().empty());

    const std::vector<std::string> lines = SplitLines(ReadFileBytes(OwnTempDir() + "_info.Quillfern.utf8.txt"), "\r\n");
    ASSERT_EQ(6u, lines.size());
    EXPECT_EQ("caf\xe9", lines[0]);
    EXPECT_EQ(clipBytes, lines[2]);
    EXPECT_EQ(folder + "/", lines[3]);
    EXPECT_EQ("f\xc3\xbcr caf\xc3\xa9", lines[5]);
    const std::string history = ReadFileBytes(TempDir() + "CommandHistory.txt");
    EXPECT_NE(history.find("\"" + clipBytes + "\""), std::string::npos) << history;
    EXPECT_NE(history.find("\"" + output + "\""), std::string::npos) << history;
}

// The information file gives the sheet tool one value to a line: a name
// that holds a line break cannot be carried by it, and the row's sheet is
// refused with the reason, while its conversion is made and other rows get
// their sheets.
TEST_F(BatchTest, ANameWithALineBreakIsConvertedWithoutASheetAndTheReasonIsTold)
{
    const char kReason[] = ": a line break in a name cannot be passed to the sheet tool)";
    const struct {
        const char* what;
        std::string name;    // of the first clip, bytes
        std::string folder;  // the output folder below out, bytes
        bool otherSheet;     // the second row, fine.avi, gets its sheet
        std::string status;  // UTF-8
    } cases[] = {
        {"in the file name", "two\nlines.avi", "", true,
         "Failed: Glim (two\xef\xbf\xbdlines.avi" + std::string(kReason)},
        {"in the output folder", "plain.avi", "/two\r\nlines", false,
         "Failed: Glim (plain.avi" + std::string(kReason) + "; Glim (fine.avi" + kReason},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(SINGLE);
        const std::string folder = std::string(out.fn_str()) + c.folder;
        if (!c.folder.empty()) {
            ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        }
        AddRow(Clip(FileNames::FromBytes(c.name)));
        AddRow(Clip("fine.avi"));
        frame->outputDirectoryText->SetValue(FileNames::FromBytes(folder));
        frame->digestPhotoCheck->SetValue(true);
        DigestPhotoParam* digest = frame->configParam->digestPhotoParam;
        digest->SetDigestRows("1");
        digest->SetDigestCols("1");

        ClickConvert();
        ASSERT_TRUE(WaitBatch());

        const std::string stem = folder + "/" + c.name.substr(0, c.name.rfind('.'));
        ExpectDuration(FileNames::FromBytes(stem + ".mp4"), 1.0);
        ExpectDuration(FileNames::FromBytes(folder + "/fine.mp4"), 1.0);
        struct stat st;
        EXPECT_NE(stat((stem + "_digest.jpg").c_str(), &st), 0);
        EXPECT_EQ(c.otherSheet, stat((folder + "/fine_digest.jpg").c_str(), &st) == 0);
        EXPECT_EQ(wxString("Failed"), Cell(0));
        EXPECT_EQ(wxString(c.otherSheet ? "Complete" : "Failed"), Cell(1));
        EXPECT_EQ(wxString::FromUTF8(c.status), Status());
        EXPECT_TRUE(Messages().empty());
        Destroy();
    }
}

}  // namespace
