// Real runs of small scripts (and of ffmpeg) through both launchers: the
// events and their order, ticks, progress, failures, cancelling, and
// destruction of owner or launcher while a child runs.
#include "ProcessTestSupport.h"
#include "ScriptedPrompts.h"

#include "CommandLine.h"
#include "DVDConverter.h"
#include "FFmpegConverter.h"
#include "FileNames.h"
#include "InvokePlayer.h"
#include "OpticalDrive.h"
#include "OsServices.h"
#include "Utils.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <memory>
#include <regex>
#include <set>

#include <sys/stat.h>

namespace {

constexpr int kStart = ID_FFMPEG_CONVERT_START;
constexpr int kComplete = ID_FFMPEG_CONVERT_COMPLETE;
constexpr int kExit = ID_FFMPEG_CONVERT_EXIT;

class LauncherTest : public TempEnvTest
{
protected:
    Recorder owner;

    void Execute(FFmpegConverter& converter, const wxString& command, int index)
    {
        ConvertParam param;
        param.command = command;
        param.index = index;
        converter.Execute(&param);
    }

    // Runs the event loop until count events of the id (-1: ticks) have come.
    bool WaitFor(int id, int count = 1)
    {
        return RunUntil([&] { return owner.Count(id) >= count; });
    }
};

TEST_F(LauncherTest, SilentRunTicksEverySecondThenCompletesAndExits)
{
    // The tool runs until the test has seen two ticks.
    const wxString tool = WriteScript("quiet", WaitForFileLine("go"));
    FFmpegConverter converter(&owner);
    Execute(converter, CommandLine::Quote(tool), 7);
    EXPECT_TRUE(converter.IsRunning());
    ASSERT_TRUE(WaitFor(-1, 2));
    Touch("go");
    ASSERT_TRUE(WaitFor(kExit));
    const int ticks = owner.Ticks();
    RunOneTickPeriod();
    EXPECT_EQ(ticks, owner.Ticks()) << "a tick of the ended run followed";

    ASSERT_EQ((std::vector<int>{kStart, kComplete, kExit}), owner.CommandIds());
    const Received* start = owner.First(kStart);
    EXPECT_EQ("quiet", start->text);
    EXPECT_EQ(ProcLauncherBase::MESSAGE_DEFAULT, start->value);
    const Received* complete = owner.First(kComplete);
    EXPECT_EQ("Not Used", complete->text);
    EXPECT_EQ(7, complete->value);
    EXPECT_EQ(0, complete->extra);
    const Received* exitEvent = owner.First(kExit);
    EXPECT_EQ("", exitEvent->text);
    EXPECT_EQ(ProcLauncherBase::MESSAGE_DEFAULT, exitEvent->value);
    EXPECT_EQ(0, exitEvent->extra);

    // Ticks come while the tool runs, a second apart: however late a busy
    // machine hands them over, the n-th never comes before n seconds.
    int n = 0;
    for (const Received& r : owner.events) {
        if (!r.tick)
            continue;
        ++n;
        EXPECT_EQ(ID_FFMPEG_CONVERT_TIMER, r.id);
        EXPECT_LT(r.ms, complete->ms);
        EXPECT_GE(r.ms, n * kTickPeriodMs - 100) << "tick " << n;
    }
    EXPECT_FALSE(converter.IsRunning());
    converter.Cancel();  // between runs: nothing happens
    HandlePendingEvents();
    EXPECT_EQ(3u, owner.CommandIds().size());
}

// What a signal that ended the tool is called: its number and its name.
std::string EndedBy(int signal)
{
    return "status was ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

// A tool's own exit status, from 128 up too, is told from a signal that
// ended the tool (the library hands on an exit with 254 as -2, the number
// of SIGINT): each travels with the completion events as what it is, and
// each is worded so.
TEST_F(LauncherTest, ExitStatusTravelsWithTheCompletionEvents)
{
    struct Case {
        std::string body;
        long status;
        std::string reason;  // why the run failed, as the converter has it by its end
    } const table[] = {
        {"echo 'a note' >&2; exit 0", 0, ""},
        {"exit 1", 1, "status ended with exit code 1"},
        {"echo 'out of luck' >&2; exit 42", 42, "out of luck"},
        {"echo 'said on standard output'; exit 3", 3, "said on standard output"},
        {"exit 200", 200, "status ended with exit code 200"},
        {"exit 250", 250, "status ended with exit code 250"},
        {"exit 254", 254, "status ended with exit code 254"},
        {"exit 255", 255, "status ended with exit code 255"},
        {"echo 'Exiting normally, received signal 15.' >&2; exit 255", 255, "Exiting normally, received signal 15."},
        {"echo 'last words' >&2; kill -9 $$", -9, EndedBy(SIGKILL)},
        {"echo 'last words' >&2; " + ScriptDiesOf("INT"), -2, EndedBy(SIGINT)},
        {ScriptDiesOf("ABRT"), -6, EndedBy(SIGABRT)},
        {ScriptDiesOf("HUP"), -1, EndedBy(SIGHUP)},
    };
    FFmpegConverter converter(&owner);
    int n = 0;
    for (const Case& c : table) {
        SCOPED_TRACE(c.body);
        std::string reason = "not read";
        owner.onCommand = [&](const wxCommandEvent& e) {
            if (e.GetId() == kComplete)
                reason = converter.GetEndReason().utf8_string();
        };
        Execute(converter, CommandLine::Quote(WriteScript("status", c.body)), n);
        ASSERT_TRUE(WaitFor(kExit, ++n));
        EXPECT_EQ(c.status, owner.events.back().extra);
        EXPECT_EQ(c.status, owner.events[owner.events.size() - 2].extra);
        EXPECT_EQ(n - 1, owner.events[owner.events.size() - 2].value);
        EXPECT_EQ(c.reason, reason);
    }

    // The DVD window's launcher carries them alike.
    owner.onCommand = nullptr;
    DVDConverter dvd(&owner);
    int ended = 0;
    for (const Case& c : {table[6], table[10], table[11]}) {
        SCOPED_TRACE(c.body);
        DVDConvertParam param;
        param.command = CommandLine::Quote(WriteScript("status", c.body));
        dvd.Execute(&param);
        ASSERT_TRUE(WaitFor(ID_DVD_CONVERT_COMPLETE, ++ended));
        EXPECT_EQ(c.status, owner.events.back().extra);
    }
}

TEST_F(LauncherTest, ProgramThatCannotStartEndsTheRunAtOnce)
{
    WriteFileBytes(env.Work() + "/not-executable", "#!/bin/sh\n");
    ASSERT_EQ(symlink("/nowhere/mencoder", (env.Work() + "/dangling").fn_str()), 0);
    const std::string work = env.Work().utf8_string();
    const wxString own = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    // The user is told which program is missing and where it was looked
    // for.
    const struct {
        wxString command;
        std::string reason;
    } cases[] = {
        {"./does-not-exist -i x", "./does-not-exist is missing: there is no file " + work + "/does-not-exist"},
        {"cores/ffmpegzr -i x", "cores/ffmpegzr is missing: there is no file " + work + "/cores/ffmpegzr"},
        {"./dangling", "./dangling is missing: " + work + "/dangling points to /nowhere/mencoder, which does not exist"},
        {"Glim-missing.exe -i", "Glim-missing.exe was not found: it was looked for in " + own.utf8_string() + ", in " +
                                    work + " and in the folders of PATH"},
        {"./not-executable", "./not-executable cannot be started: " + work + "/not-executable is not an executable file"},
        {"", "the command names no program"},
        {"\"" + env.Work() + "\"", work + " cannot be started: " + work + " is a folder"},
    };
    FFmpegConverter converter(&owner);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Execute(converter, c.command, 3);
        ASSERT_TRUE(WaitFor(kExit, ++n));
        EXPECT_EQ(EXIT_STATUS_LAUNCH_FAILED, owner.events.back().extra);
        EXPECT_EQ(3, owner.events[owner.events.size() - 2].value);
        EXPECT_FALSE(converter.IsRunning());
        EXPECT_EQ(c.reason, converter.GetEndReason().utf8_string());
    }
    RunOneTickPeriod();
    EXPECT_EQ(0, owner.Ticks());
    EXPECT_EQ(3u * n, owner.CommandIds().size());

    // A script whose interpreter is missing: the child is made, and the
    // system refuses to start the program in it.
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/no-interpreter", "#!/nowhere/sh -e\n"));
    ASSERT_EQ(0, chmod((env.Work() + "/no-interpreter").fn_str(), 0755));
    Execute(converter, "./no-interpreter", 4);
    ASSERT_TRUE(WaitFor(kExit, ++n));
    EXPECT_EQ(EXIT_STATUS_LAUNCH_FAILED, owner.events.back().extra);
    EXPECT_EQ("./no-interpreter cannot be started: the system refused to start it, because the program "
              "\"/nowhere/sh\" that is to run it does not exist",
              converter.GetEndReason().utf8_string());

    DVDConverter dvd(&owner);
    DVDConvertParam param;
    param.command = "cores/mencoder-missing dvd://1";
    dvd.Execute(&param);
    ASSERT_TRUE(WaitFor(ID_DVD_CONVERT_COMPLETE));
    EXPECT_EQ(EXIT_STATUS_LAUNCH_FAILED, owner.First(ID_DVD_CONVERT_COMPLETE)->extra);
    EXPECT_EQ("mencoder-missing", owner.First(ID_DVD_CONVERT_START)->text);
}

TEST_F(LauncherTest, ChattyToolNeverStallsOnAFullPipe)
{
    // 5 MB on each stream, far beyond what a pipe holds.
    // The tool says when it has written everything, then runs on until
    // the test lets it end.
    const wxString tool = WriteScript("chatty",
        "printf 'Duration: 00:00:10.00, start\\n' >&2\n"
        "head -c 5000000 /dev/zero | tr '\\0' 'o'\n"
        "head -c 5000000 /dev/zero | tr '\\0' 'e' >&2\n"
        "printf 'time=3 bitrate\\r' >&2\n"
        ": > written\n" +
        WaitForFileLine("go"));
    FFmpegConverter converter(&owner);
    std::vector<wxString> texts;
    int firstAfterWritten = -1;  // the first tick once everything was written
    owner.onTick = [&](const wxTimerEvent&) {
        if (firstAfterWritten < 0 && wxFileName::FileExists("written"))
            firstAfterWritten = static_cast<int>(texts.size());
        double percent;
        int seconds;
        texts.push_back(converter.GetConvertProgress(&percent, &seconds));
    };
    Execute(converter, CommandLine::Quote(tool), 0);
    ASSERT_TRUE(RunUntil([&] { return firstAfterWritten >= 0; })) << "the tool stalled";
    Touch("go");
    ASSERT_TRUE(WaitFor(kExit));
    EXPECT_EQ(0, owner.First(kComplete)->extra);
    // The last status line has been read by that tick at the latest (a busy
    // machine may have split the text over several ticks).
    const auto upTo = texts.begin() + firstAfterWritten + 1;
    EXPECT_NE(std::find(texts.begin(), upTo, "ffmpeg 30.0 % Converted"), upTo);
}

// Progress is read from standard error while the tool runs, and standard
// output is dropped: the line that says why the tool gave up is still at
// hand at its end, after megabytes of either.
TEST_F(LauncherTest, AFailedRunSaysWhatTheToolSaidLastAfterMuchOutput)
{
    struct Case {
        const char* what;
        std::string ending;  // the script's last lines
        const char* reason;
    } const table[] = {
        {"on standard error", "echo 'Invalid data found when processing input' >&2\necho 'Conversion failed!' >&2\n",
         "Invalid data found when processing input"},
        {"on standard output", "echo 'Cannot open file/device.'\n", "Cannot open file/device."},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        // 2 MB of progress records on standard error, 2 MB on standard
        // output and the tool's last words, all read by a tick for the
        // progress before the tool ends.
        wxRemoveFile("written");
        wxRemoveFile("ticked");
        const wxString tool = WriteScript("failing",
            "printf 'Duration: 00:00:10.00, start\\n' >&2\n"
            "i=0; while [ $i -lt 40000 ]; do printf 'frame= %d fps=25 time=3.00 bitrate=1.0\\r' $i; i=$((i+1)); "
            "done >&2\n"
            "head -c 2000000 /dev/zero | tr '\\0' 'o'; echo\n" + c.ending + ": > written\n" + WaitForFileLine("ticked") + "\nexit 1\n");
        FFmpegConverter converter(&owner);
        owner.onTick = [&](const wxTimerEvent&) {
            double percent;
            int seconds;
            const bool written = wxFileName::FileExists("written");
            converter.GetConvertProgress(&percent, &seconds);
            if (written)
                Touch("ticked");
        };
        std::string reason;
        owner.onCommand = [&](const wxCommandEvent& e) {
            if (e.GetId() == kComplete)
                reason = converter.GetEndReason().utf8_string();
        };
        const size_t before = owner.events.size();
        Execute(converter, CommandLine::Quote(tool), 0);
        ASSERT_TRUE(RunUntil([&] { return owner.events.size() > before && owner.events.back().id == kExit; }));
        EXPECT_EQ(1, owner.events.back().extra);
        EXPECT_EQ(c.reason, reason);
        owner.onTick = nullptr;
        owner.onCommand = nullptr;
    }
}

// Ticks of a run whose tool writes in steps that the test sets going: what
// each tick said, and how many came once each step was written.
struct PacedTicks {
    std::vector<wxString> texts;
    std::vector<double> percents;
    std::vector<int> seconds;
    std::vector<int> afterStep;  // per step: ticks since it was written

    // One letter per tick: the given letter for each text (in order of the
    // table), '?' for any other.
    std::string Letters(const std::vector<std::pair<wxString, char>>& table) const
    {
        std::string letters;
        for (const wxString& text : texts) {
            char letter = '?';
            for (const auto& [known, l] : table)
                if (text == known)
                    letter = l;
            letters += letter;
        }
        return letters;
    }
};

TEST_F(LauncherTest, ProgressTextsOfARealRunFollowTheToolOutput)
{
    // Each step is written at once (one cat), then the tool waits until the
    // test lets it go on: a tick takes a step whole or not at all.
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/step1", "  Duration: 00:00:10.00, start: 0.0\nframe= 1 time=4 bitrate\r"));
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/step2", "frame= 2 time=7 bitrate\r"));
    const wxString tool = WriteScript("paced",
        "cat step1 >&2\n"
        "echo 'Pos: 9.0s 10f (90%) 1.00fps'\n"
        ": > step1.written\n" +
        WaitForFileLine("go1") + "\n"
        "cat step2 >&2\n"
        ": > step2.written\n" +
        WaitForFileLine("go2"));
    FFmpegConverter converter(&owner);
    PacedTicks ticks;
    ticks.afterStep = {0, 0};
    owner.onTick = [&](const wxTimerEvent&) {
        for (int step = 0; step < 2; ++step)
            if (wxFileName::FileExists(wxString::Format("step%d.written", step + 1)))
                ++ticks.afterStep[step];
        double percent;
        int seconds;
        ticks.texts.push_back(converter.GetConvertProgress(&percent, &seconds));
        ticks.percents.push_back(percent);
        ticks.seconds.push_back(seconds);
    };
    Execute(converter, CommandLine::Quote(tool), 0);
    // Two ticks after a step: the step has been read, and then nothing new.
    ASSERT_TRUE(RunUntil([&] { return ticks.afterStep[0] >= 2; }));
    Touch("go1");
    ASSERT_TRUE(RunUntil([&] { return ticks.afterStep[1] >= 2; }));
    Touch("go2");
    ASSERT_TRUE(WaitFor(kExit));

    // Before the length has come a tick counts seconds; then each tick
    // gives the percentage of the time that came since the last one.
    const std::string letters = ticks.Letters({{"ffmpeg 0s Processing...", 's'},
                                               {"ffmpeg 40.0 % Converted", '4'},
                                               {"ffmpeg 70.0 % Converted", '7'},
                                               {"ffmpeg 0.0 % Converted", '0'}});
    EXPECT_TRUE(std::regex_match(letters, std::regex("s*40+70+"))) << letters;
    for (size_t i = 0; i < letters.size(); ++i) {
        SCOPED_TRACE(i);
        if (letters[i] == 's') {
            EXPECT_EQ(0, ticks.seconds[i]);
            continue;
        }
        EXPECT_EQ(-1, ticks.seconds[i]);
        EXPECT_DOUBLE_EQ(letters[i] == '4' ? 40 : letters[i] == '7' ? 70 : 0, ticks.percents[i]);
    }
}

TEST_F(LauncherTest, DVDRunReadsStatusLinesFromStandardOutputOnly)
{
    // Standard output is written at once (one cat); the tool says when it
    // has written everything and runs on until the test lets it end.
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/status",
                               "Pos:   2.0s     50f (20%) 25.00fps Trem: 0min\rPos:   3.0s"));
    const wxString tool = WriteScript("mencoder",
        "printf 'Pos:   9.0s    225f (90%%) 25.00fps Trem: 0min\\r' >&2\n"
        "cat status\n"
        "head -c 3000000 /dev/zero >&2\n"
        ": > written\n" +
        WaitForFileLine("go") + "\n"
        "exit 3");
    DVDConverter converter(&owner);
    std::vector<wxString> texts;
    bool tickAfterWritten = false;
    owner.onTick = [&](const wxTimerEvent& tick) {
        EXPECT_EQ(ID_DVD_CONVERT_TIMER, tick.GetId());
        tickAfterWritten = tickAfterWritten || wxFileName::FileExists("written");
        texts.push_back(converter.GetConvertProgress(10));
    };
    DVDConvertParam param;
    param.command = CommandLine::Quote(tool) + " dvd://1";
    converter.Execute(&param);
    ASSERT_TRUE(RunUntil([&] { return tickAfterWritten; })) << "the tool stalled";
    Touch("go");
    ASSERT_TRUE(WaitFor(ID_DVD_CONVERT_COMPLETE));
    HandlePendingEvents();
    ASSERT_EQ((std::vector<int>{ID_DVD_CONVERT_START, ID_DVD_CONVERT_COMPLETE}), owner.CommandIds());
    EXPECT_EQ("mencoder", owner.First(ID_DVD_CONVERT_START)->text);
    EXPECT_EQ(0, owner.First(ID_DVD_CONVERT_START)->value);
    EXPECT_EQ("", owner.First(ID_DVD_CONVERT_COMPLETE)->text);
    EXPECT_EQ(0, owner.First(ID_DVD_CONVERT_COMPLETE)->value);
    EXPECT_EQ(3, owner.First(ID_DVD_CONVERT_COMPLETE)->extra);
    // The one tick that read standard output shows its last complete status
    // line; every other tick read nothing there. Standard error never counts.
    std::string letters;
    for (const wxString& text : texts)
        letters += text == "mencoder 20.0 % Converted" ? '2' : text == "mencoder 0.0 % Converted" ? '0' : '?';
    EXPECT_TRUE(std::regex_match(letters, std::regex("0*20*"))) << letters;
    EXPECT_EQ("", converter.GetConvertProgress(10));
}

struct HangCase {
    const char* name;
    const char* body;  // writes its own pid to pid.txt and a helper's to child.txt
};

class CancelTest : public LauncherTest, public ::testing::WithParamInterface<HangCase>
{
};

TEST_P(CancelTest, CancelEndsTheWholeProcessGroup)
{
    const wxString tool = WriteScript("hang", GetParam().body);
    FFmpegConverter converter(&owner);
    Execute(converter, CommandLine::Quote(tool), 5);
    const long pid = ReadPidFile(env.Work() + "/pid.txt");
    const long child = ReadPidFile(env.Work() + "/child.txt");
    ASSERT_GT(pid, 0);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitFor(-1));  // one tick
    ASSERT_FALSE(ProcessGone(pid));
    converter.Cancel();
    EXPECT_TRUE(RunUntil([&] { return ProcessGone(child); }));
    ASSERT_TRUE(WaitFor(kExit));
    EXPECT_TRUE(ProcessGone(pid));
    ASSERT_EQ((std::vector<int>{kStart, kComplete, kExit}), owner.CommandIds());
    EXPECT_EQ(5, owner.First(kComplete)->value);
    EXPECT_LT(owner.First(kComplete)->extra, 0);  // ended by a signal
    const int ticks = owner.Ticks();
    RunOneTickPeriod();
    EXPECT_EQ(ticks, owner.Ticks());
    converter.Cancel();  // the run has ended: nothing happens
}

INSTANTIATE_TEST_SUITE_P(Hangs, CancelTest, ::testing::Values(
    HangCase{"ForegroundChild", "echo $$ > pid.txt\nsh -c 'echo $$ > child.txt; exec sleep 1000'"},
    HangCase{"Grandchild", "echo $$ > pid.txt\nsleep 1000 &\necho $! > child.txt\nwait"},
    HangCase{"IgnoresTerm", "trap '' TERM\necho $$ > pid.txt\nsleep 1000 &\necho $! > child.txt\n"
                            "while :; do sleep 0.1; done"}),
    [](const ::testing::TestParamInfo<HangCase>& info) { return std::string(info.param.name); });

TEST_F(LauncherTest, EachRunStartsFromTheCompletionOfTheLast)
{
    const wxString tool = WriteScript("step", "sleep 0.2");
    FFmpegConverter converter(&owner);
    owner.onCommand = [&](const wxCommandEvent& event) {
        if (event.GetId() == kComplete && event.GetInt() < 2)
            Execute(converter, CommandLine::Quote(tool), event.GetInt() + 1);
    };
    Execute(converter, CommandLine::Quote(tool), 0);
    ASSERT_TRUE(WaitFor(kExit, 3));
    HandlePendingEvents();
    EXPECT_EQ((std::vector<int>{kStart, kComplete, kExit, kStart, kComplete, kExit, kStart, kComplete, kExit}),
              owner.CommandIds());
    int index = 0;
    for (const Received& r : owner.events)
        if (!r.tick && r.id == kComplete) {
            EXPECT_EQ(index++, r.value);
        }
}

TEST_F(LauncherTest, OwnerDestroyedWhileAChildRunsGetsNothingMore)
{
    const wxString tool = WriteScript("slow", WaitForFileLine("go"));
    auto* frame = new wxFrame(nullptr, wxID_ANY, "owner");
    std::set<int> ticking;
    frame->Bind(wxEVT_TIMER, [&](wxTimerEvent& tick) { ticking.insert(tick.GetId()); });
    FFmpegConverter converter(frame);
    DVDConverter dvd(frame);
    Execute(converter, CommandLine::Quote(tool), 0);
    DVDConvertParam param;
    param.command = CommandLine::Quote(tool);
    dvd.Execute(&param);
    // Both runs tick into the window.
    ASSERT_TRUE(RunUntil([&] { return ticking.size() == 2; }));
    delete frame;
    EXPECT_EQ(nullptr, converter.GetOwner());
    EXPECT_EQ(nullptr, dvd.GetOwner());
    Touch("go");
    EXPECT_TRUE(RunUntil([&] { return !converter.IsRunning() && !dvd.IsRunning(); }));
    // Whatever the ended runs still had would reach the window by now.
    RunOneTickPeriod();
}

TEST_F(LauncherTest, LauncherDestroyedWhileAChildRunsLeavesNothingBehind)
{
    const wxString tool = WriteScript("hang", "echo $$ > pid.txt\nsleep 1000 &\necho $! > child.txt\nwait");
    auto converter = std::make_unique<FFmpegConverter>(&owner);
    Execute(*converter, CommandLine::Quote(tool), 0);
    const long pid = ReadPidFile(env.Work() + "/pid.txt");
    const long child = ReadPidFile(env.Work() + "/child.txt");
    ASSERT_TRUE(WaitFor(-1));
    const int ticks = owner.Ticks();
    converter.reset();
    EXPECT_TRUE(RunUntil([&] { return ProcessGone(child); }));
    // Once the child is collected its end has been handled: it posts nothing.
    EXPECT_TRUE(RunUntil([&] { return Reaped(pid); }));
    HandlePendingEvents();
    RunOneTickPeriod();
    EXPECT_EQ((std::vector<int>{kStart}), owner.CommandIds());
    EXPECT_EQ(ticks, owner.Ticks());

    // The next launcher starts cleanly.
    FFmpegConverter next(&owner);
    Execute(next, CommandLine::Quote(WriteScript("quick", "exit 0")), 1);
    ASSERT_TRUE(WaitFor(kExit));
    EXPECT_EQ(1, owner.First(kComplete)->value);
}

TEST_F(LauncherTest, JoiningRunIsSynchronousAndReportsFailure)
{
    wxMkdir(env.Work() + "/cores");
    const std::string work = env.Work().utf8_string();
    const std::string hangUp = ScriptDiesOf("HUP");
    const std::string interrupt = ScriptDiesOf("INT");
    struct Case {
        const char* tool;
        const char* body;  // null: no such program
        long status;
        std::string message;  // empty: none
    } const table[] = {
        {"mp4box", "echo joined; echo note >&2", 0, ""},
        {"mp4box", "exit 1", 1, "The uniting file making error occurred.\nmp4box ended with exit code 1"},
        {"mp4box", "printf 'frame=  1 time=0.04\\r' >&2; echo 'mp4box: joining failed: No space left on device' >&2; exit 1",
         1, "The uniting file making error occurred.\nmp4box: joining failed: No space left on device"},
        {"mencoder", "echo 'Pos: 1.0s\\r'; echo 'Cannot open file/device.' >&2; echo Exiting...; exit 2", 2,
         "The uniting file making error occurred.\nCannot open file/device."},
        {"mencoder", nullptr, EXIT_STATUS_LAUNCH_FAILED,
         "The uniting file making error occurred.\ncores/mencoder is missing: there is no file " + work +
             "/cores/mencoder"},
        // An exit status of its own from 128 up, and a signal, each as what
        // it is: neither is taken for a program that cannot be started.
        {"mp4box", "exit 254", 254, "The uniting file making error occurred.\nmp4box ended with exit code 254"},
        {"mp4box", "exit 255", 255, "The uniting file making error occurred.\nmp4box ended with exit code 255"},
        {"mp4box", "echo 'mp4box: no room' >&2; exit 255", 255, "The uniting file making error occurred.\nmp4box: no room"},
        {"mp4box", hangUp.c_str(), -1,
         "The uniting file making error occurred.\nmp4box was ended by signal 1 (" + std::string(strsignal(SIGHUP)) + ")"},
        {"mp4box", interrupt.c_str(), -2,
         "The uniting file making error occurred.\nmp4box was ended by signal 2 (" + std::string(strsignal(SIGINT)) + ")"},
        // A script whose interpreter is missing: the system refuses to start it.
        {"mp4box", "#!/nowhere/sh", EXIT_STATUS_LAUNCH_FAILED,
         "The uniting file making error occurred.\ncores/mp4box cannot be started: the system refused to start it, "
         "because the program \"/nowhere/sh\" that is to run it does not exist"},
    };
    int n = 0;
    for (const Case& c : table) {
        SCOPED_TRACE(c.body ? c.body : "missing");
        SCOPED_TRACE(c.tool);
        if (wxFileName::FileExists(env.Work() + "/cores/" + c.tool))
            wxRemoveFile(env.Work() + "/cores/" + c.tool);
        // A tool that succeeds runs until the start event has been handled,
        // which shows that event being handled while
        // the tool runs.
        const bool holds = c.status == 0;
        wxRemoveFile("started");
        if (c.body && c.body[0] == '#') {
            const wxString path = env.Work() + "/cores/" + c.tool;
            ASSERT_TRUE(WriteFileBytes(path, std::string(c.body) + "\n"));
            ASSERT_EQ(0, chmod(path.fn_str(), 0755));
        } else if (c.body) {
            WriteScript(wxString("cores/") + c.tool,
                        std::string(c.body) +
                            (holds ? "\n" + ShellWaitWhile("[ ! -e started ]") + "exit 0" : std::string()));
        }
        ScriptedPrompts prompts;
        FFmpegConverter converter(&owner);
        bool inside = true;
        bool startSeenInside = false;
        owner.onCommand = [&](const wxCommandEvent& e) {
            if (e.GetId() == kStart) {
                startSeenInside = inside;
                if (holds)
                    Touch("started");
            }
        };
        Execute(converter, wxString("cores/") + c.tool + " -add \"a b.mp4\"", 9);
        inside = false;
        EXPECT_FALSE(converter.IsRunning());
        if (holds) {
            EXPECT_TRUE(startSeenInside);
        }
        ASSERT_TRUE(WaitFor(kExit, ++n));
        EXPECT_EQ(c.status, owner.events.back().extra);
        const Received& complete = owner.events[owner.events.size() - 2];
        EXPECT_EQ(kComplete, complete.id);
        EXPECT_EQ(9, complete.value);
        EXPECT_EQ("Not Used", complete.text);
        EXPECT_EQ(c.status, complete.extra);
        if (!c.message.empty()) {
            ASSERT_EQ(1u, prompts.Calls().size());
            EXPECT_EQ(ScriptedPrompts::MESSAGE, prompts.Calls()[0].kind);
            EXPECT_EQ(c.message, prompts.Calls()[0].message.utf8_string());
            EXPECT_EQ("Error", prompts.Calls()[0].caption);
            EXPECT_EQ(wxOK | wxICON_EXCLAMATION, prompts.Calls()[0].style);
        } else {
            EXPECT_TRUE(prompts.Calls().empty());
        }
    }
    EXPECT_EQ(0, owner.Ticks());
}

TEST_F(LauncherTest, ToolNamedOtherwiseThanExactlyMp4boxRunsAsynchronously)
{
    const wxString tool = WriteScript("MP4Box", WaitForFileLine("go"));
    FFmpegConverter converter(&owner);
    Execute(converter, CommandLine::Quote(tool), 0);
    EXPECT_TRUE(converter.IsRunning());
    EXPECT_EQ(0u, owner.events.size());
    // It ticks while it runs, as a run in the background does.
    ASSERT_TRUE(WaitFor(-1));
    Touch("go");
    ASSERT_TRUE(WaitFor(kExit));
}

TEST_F(LauncherTest, RealFFmpegConversionOfALavfiClip)
{
    const wxString ffmpeg = CommandLine::ResolveProgram("ffmpeg");
    if (!wxFileName::FileExists(ffmpeg))
        GTEST_SKIP() << "ffmpeg not installed";
    wxString out, err;
    const wxString make = CommandLine::Quote(ffmpeg) +
        " -nostdin -v error -f lavfi -i testsrc=duration=2:size=64x48:rate=10 -y clip.mp4";
    ASSERT_EQ(0, SyncExecute(make, &out, &err, true)) << err;
    // The run is ffmpeg's, through a stand-in of the same name that ends
    // only when the test lets it: a tick then surely comes after everything
    // ffmpeg said.
    const wxString tool = WriteScript("ffmpeg", std::string(CommandLine::Quote(ffmpeg).utf8_str()) +
                                                    " \"$@\"\nstatus=$?\n: > converted\n" +
                                                    WaitForFileLine("go") + "\nexit $status");
    FFmpegConverter converter(&owner);
    std::vector<wxString> texts;
    bool tickAfterConverted = false;
    owner.onTick = [&](const wxTimerEvent&) {
        tickAfterConverted = tickAfterConverted || wxFileName::FileExists("converted");
        double percent;
        int seconds;
        texts.push_back(converter.GetConvertProgress(&percent, &seconds));
    };
    // The output is named with a byte that is no UTF-8: it is written
    // under that byte.
    const std::string bytes = "out put caf\xe9.avi";
    const wxString name = FileNames::FromBytes(bytes);
    Execute(converter, CommandLine::Quote(tool) + " -re -i clip.mp4 -y " + CommandLine::Quote(name), 0);
    ASSERT_TRUE(RunUntil([&] { return tickAfterConverted; }));
    Touch("go");
    ASSERT_TRUE(WaitFor(kExit));
    EXPECT_EQ("ffmpeg", owner.First(kStart)->text);
    EXPECT_EQ(0, owner.First(kComplete)->extra);
    struct stat st;
    EXPECT_EQ(0, stat(bytes.c_str(), &st));
    // Ticks before ffmpeg has given the length count seconds; from the
    // length line on, Debian's time= form reads as 0 hours.
    std::string letters;
    for (const wxString& text : texts)
        letters += text == "ffmpeg 0s Processing..." ? 's' : text == "ffmpeg 0.0 % Converted" ? '0' : '?';
    EXPECT_TRUE(std::regex_match(letters, std::regex("s*0+"))) << letters;
}

// Every child starts with the default action for every signal and none
// blocked, whatever the program ignores or blocks (it ignores SIGPIPE): a
// tool run in the background by the launcher and one run while the program
// waits, the user's player, the system's opener (xdg-open) started for the
// file manager in the background and while the program waits and for the
// browser, and the system's unmount alike.
TEST_F(LauncherTest, EveryChildStartsWithTheDefaultActionForEverySignal)
{
    // Read by the shell itself: a command it started would see it as it
    // starts that command, with every signal blocked for the moment. The
    // report goes where the first argument says; udisksctl is told it as
    // the device, the browser as a file's URL.
    const std::string report = "f=$1\n"
                               "case $1 in unmount) f=$3 ;; file://*) f=${1#file://} ;; esac\n"
                               "while read -r line; do\n"
                               "  case $line in SigBlk:*|SigIgn:*) printf '%s\\n' \"$line\" ;; esac\n"
                               "done < /proc/self/status > \"$f.tmp\"\n"
                               "mv \"$f.tmp\" \"$f\"\n";
    const wxString tool = WriteScript("signals", report);
    // The system's programs, as they are found first on PATH.
    ASSERT_TRUE(wxMkdir(env.Work() + "/bin"));
    WriteScript("bin/xdg-open", report);
    WriteScript("bin/udisksctl", report);
    wxString path;
    wxGetEnv("PATH", &path);
    env.SetEnv("PATH", env.Work() + "/bin:" + path);
    struct sigaction ignore, oldPipe, oldHangUp;
    std::memset(&ignore, 0, sizeof ignore);
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(0, sigaction(SIGPIPE, &ignore, &oldPipe));
    ASSERT_EQ(0, sigaction(SIGHUP, &ignore, &oldHangUp));
    sigset_t blocked, oldMask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    ASSERT_EQ(0, pthread_sigmask(SIG_BLOCK, &blocked, &oldMask));

    const wxString background = env.Work() + "/background.txt", waited = env.Work() + "/waited.txt";
    const wxString player = env.Work() + "/player.txt", opened = env.Work() + "/opened.txt";
    const wxString openedWaiting = env.Work() + "/opened-waiting.txt", watched = env.Work() + "/watched.txt";
    const wxString browser = env.Work() + "/browser.txt", unmount = env.Work() + "/unmount.txt";
    FFmpegConverter converter(&owner);
    Execute(converter, CommandLine::Quote(tool) + " " + CommandLine::QuotePath(background), 0);
    const bool ended = WaitFor(kExit);
    wxString out, err;
    const long status = SyncExecute(CommandLine::Quote(tool) + " " + CommandLine::QuotePath(waited), &out, &err, true);
    const InvokePlayer play(tool, player, false);
    const bool openedInTheBackground = OsServices::Get().OpenWithFileManager(opened, false);
    const bool openedWhileWaiting = OsServices::Get().OpenWithFileManager(openedWaiting, true);
    const bool openedWatched = OsServices::Get().OpenWatched(watched, nullptr);
    const bool browsed = OsServices::Get().OpenUrl("file://" + browser);
    OpticalDrive drives;
    const bool unmounted = drives.Unmount({unmount, env.Work() + "/nowhere"});
    const std::vector<wxString> reports{background, waited, player, opened, openedWaiting, watched, browser, unmount};
    const bool reported = RunUntil([&] {
        return std::all_of(reports.begin(), reports.end(), [](const wxString& file) { return wxFileExists(file); });
    });

    pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    sigaction(SIGHUP, &oldHangUp, nullptr);
    sigaction(SIGPIPE, &oldPipe, nullptr);
    ASSERT_TRUE(ended);
    ASSERT_EQ(0, status) << err;
    EXPECT_GT(play.pid, 0);
    EXPECT_TRUE(openedInTheBackground);
    EXPECT_TRUE(openedWhileWaiting);
    EXPECT_TRUE(openedWatched);
    EXPECT_TRUE(browsed);
    EXPECT_TRUE(unmounted);
    EXPECT_TRUE(reported);
    for (const wxString& report : reports) {
        SCOPED_TRACE(report.utf8_string());
        EXPECT_EQ("SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n", ReadFileBytes(report));
    }
}

TEST_F(LauncherTest, PlayerGetsTheFileAsOneArgumentUnlessVerbatim)
{
    const wxString player = WriteScript("my player", "for a in \"$@\"; do echo \"[$a]\"; done > args.tmp\n"
                                                   "mv args.tmp args.txt");
    struct Case {
        const char* file;  // the name's bytes
        bool verbatim;
        const char* args;
    } const table[] = {
        {"a clip \"quoted\" $HOME.avi", false, "[a clip \"quoted\" $HOME.avi]\n"},
        {"-fs \"my clip.avi\"", true, "[-fs]\n[my clip.avi]\n"},
        {"caf\xe9 \xc3\xa9t\xc3\xa9.avi", false, "[caf\xe9 \xc3\xa9t\xc3\xa9.avi]\n"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.file);
        if (wxFileName::FileExists(env.Work() + "/args.txt"))
            wxRemoveFile(env.Work() + "/args.txt");
        std::unique_ptr<InvokePlayer> launch(new InvokePlayer(player, FileNames::FromBytes(c.file), c.verbatim));
        EXPECT_GT(launch->pid, 0);
        ASSERT_TRUE(RunUntil([&] { return wxFileName::FileExists(env.Work() + "/args.txt"); }));
        EXPECT_EQ(c.args, ReadFileBytes(env.Work() + "/args.txt"));
    }
    InvokePlayer missing("./no-such-player", "x.avi", false);
    EXPECT_EQ(0, missing.pid);
}

}  // namespace
