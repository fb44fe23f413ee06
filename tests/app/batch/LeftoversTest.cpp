// A copy of the program that is killed (SIGKILL) in the middle of a batch
// leaves its running step's partial file and the empty files that held the
// names of the rest; one killed while it saves its settings leaves the new
// copy of the settings file. None of it is ever taken for a finished file:
// the next start, or the next Convert of a copy that runs, removes it and
// says how many files went. A file that another program put at such a
// name, or wrote into since, stays, and a copy that still runs keeps all
// of its files. However a copy ends, no tool of it runs on; what it kept in
// its own place in the temporary folder goes at the next start.
//
// The killed copy is a second process of this test program that runs the
// case DISABLED_CopyKilledMidBatch (or, for the DVD window's conversion,
// DISABLED_CopyKilledMidDvdConversion) in the same home and working folder,
// with the same tools; the one killed while it saves is the program itself.
#include "BatchSupport.h"

#include "frmdvd.h"

#include <wx/combobox.h>

#include <wx/stdpaths.h>

#include <wx/dir.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>
#include <memory>

#include <sys/wait.h>

#include "ProgramProcess.h"
// X11's type name, not the fixture's Status().
#undef Status

namespace {

// The first copy's test folder and the inputs of its batch, for the copy
// that is killed.
const char kCopyOf[] = "QF_LEFTOVERS_COPY_OF";
const char kCopyInputs[] = "QF_LEFTOVERS_COPY_INPUTS";
// Its profile, whether it makes a sheet of each row, and its overlap rule.
const char kCopyProfile[] = "QF_LEFTOVERS_COPY_PROFILE";
const char kCopySheet[] = "QF_LEFTOVERS_COPY_SHEET";
const char kCopyRule[] = "QF_LEFTOVERS_COPY_RULE";
// The disc whose title the copy's DVD window converts.
const char kCopyDisc[] = "QF_LEFTOVERS_COPY_DISC";

// What must come before any other preloaded library: in a build with
// AddressSanitizer its runtime, which this test program has loaded too
// (followed by ":"); else nothing.
wxString PreloadedFirst()
{
    const std::string maps = ReadFileBytes("/proc/self/maps");
    const size_t name = maps.find("/libasan.so");
    if (name == std::string::npos)
        return wxString();
    const size_t begin = maps.rfind(' ', name) + 1;
    const size_t end = maps.find('\n', name);
    return wxString::FromUTF8(maps.substr(begin, end - begin)) + ":";
}

long long SizeOf(const wxString& path)
{
    struct stat st;
    return stat(path.fn_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// The time of the last modification of the file at path, in nanoseconds of
// the real time clock; -1 when nothing stands there.
long long ModifiedAt(const wxString& path)
{
    struct stat st;
    if (stat(path.fn_str(), &st) != 0)
        return -1;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

long long RealTimeNow()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The processes alive (not zombies) whose arguments name the file: the
// tools that write it.
std::vector<std::string> ProcessesNaming(const wxString& path)
{
    std::vector<std::string> found;
    const std::string name = path.utf8_string();
    wxDir proc("/proc");
    wxString pid;
    for (bool more = proc.GetFirst(&pid, wxEmptyString, wxDIR_DIRS); more; more = proc.GetNext(&pid)) {
        long number = 0;
        if (!pid.ToLong(&number) || number == getpid() || ProcessGone(number))
            continue;
        std::string arguments = ReadProcFile("/proc/" + pid.utf8_string() + "/cmdline");
        std::replace(arguments.begin(), arguments.end(), '\0', ' ');
        if (arguments.find(name) != std::string::npos)
            found.push_back(pid.utf8_string() + ": " + arguments);
    }
    return found;
}

// Runs a command to its end; its exit code.
long RunToItsEnd(const wxString& command)
{
    wxString output, error;
    return SyncExecute(command, &output, &error, true);
}

class LeftoversTest : public BatchTest
{
protected:
    void SetUp() override
    {
        BatchTest::SetUp();
        toolPid = env.Root() + "/tool.pid";
        slow = env.Root() + "/slow";
        copyRoot = env.Root() + "/copy-root";
        // The converter of every copy: for a.avi, while the test wants it
        // slow, it writes into its output bit by bit and does not end
        // (until it is killed); for everything else it is the build's.
        UseTool("ffmpegzr", "for a; do last=$a; done\n" + std::string(kArgs) + "case \"$*\" in *\"/a.avi \"*)\n  if [ -e '" + slow.utf8_string() +
                                "' ]; then\n    echo $$ > '" + toolPid.utf8_string() +
                                "'\n    n=0\n    while [ $n -lt 2400 ]; do printf partial >> \"$out\"; sleep 0.05; "
                                "n=$((n + 1)); done\n    exit 1\n  fi ;;\nesac\nexec '" +
                                (RunDir() + "/cores/ffmpegzr").utf8_string() + "' \"$@\"\n");
    }

    void TearDown() override
    {
        BatchTest::TearDown();
        RemoveCopyRoot();
    }

    // The killed copy's own test folder.
    void RemoveCopyRoot()
    {
        const wxString root = wxString(ReadFileBytes(copyRoot)).Trim();
        if (root.StartsWith("/tmp/qftest."))
            wxFileName::Rmdir(root, wxPATH_RMDIR_RECURSIVE);
    }

    wxString Out(const char* name) const { return out + "/" + name; }

    // Starts another copy that converts the inputs (names in "in") under the
    // overlap rule (the skip rule unless told) with the profile, joined into
    // "all" when there are several, with a sheet of each row when asked.
    // What it says goes into said.
    std::unique_ptr<ProgramProcess> StartACopy(const std::vector<const char*>& inputs, int profile = SINGLE,
                                               bool sheet = false, int rule = 0)
    {
        wxString names;
        for (const char* input : inputs)
            names << (names.empty() ? "" : " ") << input;
        env.SetEnv(kCopyOf, env.Root());
        env.SetEnv(kCopyInputs, names);
        env.SetEnv(kCopyProfile, wxString::Format("%d", profile));
        env.SetEnv(kCopySheet, sheet ? "1" : "0");
        env.SetEnv(kCopyRule, wxString::Format("%d", rule));
        RemoveIfThere(env.Root() + "/copy-place");
        return std::make_unique<ProgramProcess>(wxStandardPaths::Get().GetExecutablePath(),
                                                SecondCopyArguments("LeftoversTest.DISABLED_CopyKilledMidBatch"), said);
    }

    // Another copy converts the inputs as StartACopy has it. Once its tool
    // is writing a.mp4, which grows, and the names of the rest are held,
    // the copy is killed with SIGKILL, and so is its tool.
    void KillACopyMidBatch(const std::vector<const char*>& inputs, const std::vector<const char*>& held)
    {
        ASSERT_TRUE(WriteFileBytes(slow, ""));
        RemoveIfThere(toolPid);
        const std::unique_ptr<ProgramProcess> started = StartACopy(inputs);
        ProgramProcess& copy = *started;
        ASSERT_TRUE(copy.Started());
        long long size = -1;
        const auto writing = [&] {
            const long long now = SizeOf(Out("a.mp4"));
            const bool grew = size > 0 && now > size;
            size = now;
            return grew && wxFileExists(toolPid) && NumberIn(toolPid) > 0 &&
                   std::all_of(held.begin(), held.end(), [&](const char* name) { return SizeOf(Out(name)) == 0; });
        };
        ASSERT_TRUE(PumpUntil([&] { return writing() || copy.Ended(); })) << ReadFileBytes(said);
        ASSERT_FALSE(copy.Ended()) << ReadFileBytes(said);

        // A copy that runs keeps what it holds and writes: this one's
        // Convert of another clip removes nothing of it.
        ClearRows();
        AddRow(Clip("z.avi"));
        ClickConvert();
        ASSERT_TRUE(WaitBatch());
        EXPECT_EQ(wxString("Complete"), Cell(0));
        EXPECT_EQ(wxString("ffmpeg process tarminated."), Status());
        EXPECT_TRUE(PumpUntil(writing));
        ASSERT_TRUE(wxRemoveFile(Out("z.mp4")));

        KillWithItsTool(copy);
        ASSERT_TRUE(wxRemoveFile(slow));
        EXPECT_GT(SizeOf(Out("a.mp4")), 0);
        for (const char* name : held)
            EXPECT_EQ(SizeOf(Out(name)), 0) << name;
    }

    // Kills the copy and its tool (whose process id is in toolPid) with
    // SIGKILL, and waits until the copy's guardian has noted how they left
    // its files.
    void KillWithItsTool(ProgramProcess& copy)
    {
        const size_t locked = LockedRecords();
        copy.Kill();
        const long tool = NumberIn(toolPid);
        kill(-tool, SIGKILL);
        EXPECT_TRUE(PumpUntil([&] { return ProcessGone(tool); }));
        EXPECT_TRUE(PumpUntil([&] { return LockedRecords() < locked; }));
    }

    // A DVD-Video folder of one title of a minute, a clip of 3 s made with
    // ffmpeg and authored twenty times over with dvdauthor; empty when
    // either is missing.
    wxString MinuteDisc()
    {
        const wxString clip = env.Root() + "/disc.mpg", disc = env.Root() + "/disc";
        wxString title;
        for (int k = 0; k < 20; ++k)
            title << " " << CommandLine::QuotePath(clip);
        env.SetEnv("VIDEO_FORMAT", "PAL");
        const bool made = RunToItsEnd("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=720x576:rate=25:duration=3 "
                                      "-f lavfi -i sine=frequency=440:duration=3 -target pal-dvd " +
                                      CommandLine::QuotePath(clip)) == 0 &&
                          RunToItsEnd("dvdauthor -o " + CommandLine::QuotePath(disc) + " -t" + title) == 0 &&
                          RunToItsEnd("dvdauthor -o " + CommandLine::QuotePath(disc) + " -T") == 0;
        return made && wxFileExists(disc + "/VIDEO_TS/VTS_01_1.VOB") ? disc : wxString();
    }

    wxString DataFolder() const { return env.Home() + "/.Quillfern.dir"; }
    size_t LockedRecords() const { return LockedEntries(DataFolder(), "unfinished-"); }

    // The records of running copies in the data folder.
    std::vector<wxString> Records() const
    {
        std::vector<wxString> found;
        for (const wxString& file : FilesBelow(DataFolder())) {
            if (wxFileName(file).GetFullName().StartsWith("unfinished-"))
                found.push_back(file);
        }
        return found;
    }

    static wxString Removed(int count)
    {
        return wxString::Format("Removed the unfinished files that a run which ended abruptly had left behind: %d.",
                                count);
    }

    // Ends the copy with SIGKILL, and waits until its guardian has noted
    // how it left its files (the guardian holds the copy's place until
    // then).
    void KillAndWaitForItsGuardian(ProgramProcess& copy)
    {
        const size_t places = LockedEntries(TempDir(), "copy-");
        copy.Kill();
        ASSERT_TRUE(copy.Ended());
        ASSERT_TRUE(PumpUntil([&] { return LockedEntries(TempDir(), "copy-") < places; }));
    }

    // The files that the joiner writes before they are joined: its private
    // names beside the joined file.
    std::vector<std::string> JoinersFiles() const
    {
        std::vector<std::string> found;
        for (const wxString& file : FilesBelow(out)) {
            if (wxFileName(file).GetFullName().StartsWith(".mp4box-"))
                found.push_back(file.utf8_string());
        }
        return found;
    }

    wxString toolPid;
    wxString slow;
    wxString copyRoot;
    wxString said = env.Root() + "/killed-copy.txt";
};

TEST_F(LeftoversTest, WhatAKilledCopyLeftGoesAtTheNextConvertAndTheBatchIsMade)
{
    Open(SINGLE);
    const wxString a = Clip("a.avi"), b = Clip("b.avi"), c = Clip("c.avi");
    ASSERT_NO_FATAL_FAILURE(KillACopyMidBatch({"a.avi", "b.avi", "c.avi"}, {"b.mp4", "c.mp4", "all.mp4"}));
    // Another program puts a file of its own at one of the names.
    ASSERT_TRUE(WriteFileBytes(Out("c.mp4.theirs"), "theirs"));
    ASSERT_TRUE(wxRenameFile(Out("c.mp4.theirs"), Out("c.mp4")));

    // Under the skip rule, as the killed copy had it.
    frame->configParam->fileNameParam->SetOverlapRule(0);
    ClearRows();
    for (const wxString& input : {a, b, c})
        AddRow(input);
    frame->combinedVideoCheck->SetValue(true);
    prompts.AnswerText("all");
    ClickConvert();
    ASSERT_TRUE(WaitBatch());

    // The partial file and the held names went; the other program's file
    // stayed, and its row was passed over.
    EXPECT_EQ(wxString("Complete"), Cell(0));
    EXPECT_EQ(wxString("Complete"), Cell(1));
    EXPECT_EQ(wxString(), Cell(2));
    EXPECT_EQ(Removed(3).utf8_string(), Status().utf8_string());
    ExpectDuration(Out("a.mp4"), 1.0);
    ExpectDuration(Out("b.mp4"), 1.0);
    ExpectDuration(Out("all.mp4"), 2.0, 0.2);
    EXPECT_EQ("theirs", ReadFileBytes(Out("c.mp4")));
    EXPECT_EQ(4u, FilesBelow(out).size());
    EXPECT_TRUE(Records().empty());
}

TEST_F(LeftoversTest, WhatKilledCopiesLeftGoesAtTheNextStartAndThatIsSaidOnce)
{
    Store("Version", "1_5_1");
    const wxString settings = SettingsStore::DefaultLocalPath();
    const wxString folder = wxFileName(settings).GetPath();
    const std::vector<wxString> before = FilesBelow(folder);

    // The program itself, stopped in the middle of saving its settings at
    // its end. It runs still while the other copy runs and is killed.
    const wxString mark = env.Root() + "/saving";
    const wxString said = env.Root() + "/program.txt";
    env.SetEnv("QF_STALL_SAVE_MARK", mark);
    env.SetEnv("LD_PRELOAD", PreloadedFirst() + QF_STALL_SETTINGS_SAVE);
    ProgramProcess program(RunDir() + "/quillfern", wxArrayString(), said);
    env.UnsetEnv("LD_PRELOAD");
    const Window window = program.WaitForWindow();
    ASSERT_NE(window, None) << ReadFileBytes(said);
    program.RequestClose(window);
    ASSERT_TRUE(PumpUntil([&] { return wxFileExists(mark) || program.Ended(); }));
    ASSERT_FALSE(program.Ended()) << ReadFileBytes(said);

    Open(SINGLE);
    Clip("a.avi");
    Clip("b.avi");
    ASSERT_NO_FATAL_FAILURE(KillACopyMidBatch({"a.avi", "b.avi"}, {"b.mp4", "all.mp4"}));
    program.Kill();
    ASSERT_TRUE(PumpUntil([&] { return LockedRecords() == 0; }));
    const std::vector<wxString> after = FilesBelow(folder);
    ASSERT_EQ(before.size() + 1, after.size());
    wxString copy;
    for (const wxString& file : after) {
        if (std::find(before.begin(), before.end(), file) == before.end())
            copy = file;
    }
    EXPECT_TRUE(copy.StartsWith(settings + ".")) << copy.utf8_string();
    EXPECT_EQ(2u, Records().size());

    Destroy();
    const std::string settingsBefore = ReadFileBytes(settings);
    Open(SINGLE);
    EXPECT_EQ(Removed(4).utf8_string(), Status().utf8_string());
    EXPECT_FALSE(FileStamp::Of(copy).present);
    EXPECT_EQ(settingsBefore, ReadFileBytes(settings));
    EXPECT_TRUE(FilesBelow(out).empty());
    EXPECT_TRUE(Records().empty());
    // Said once: a copy that starts afterwards finds nothing left.
    Open(SINGLE);
    EXPECT_EQ("", Status().utf8_string());
}

// After a kill in the middle of a batch the user writes into names the
// killed copy held: a finished clip copied into one (cp writes into the
// file that stands there), a text of twelve bytes into the joined file's,
// ffmpeg into a third, a shell's ">" into a fourth. Each is the user's now,
// and stays; only the partial file that the copy's tool left goes.
TEST_F(LeftoversTest, WhatTheUserWroteIntoAHeldNameAfterTheKillStays)
{
    Open(SINGLE);
    for (const char* name : {"a.avi", "b.avi", "c.avi", "d.avi"})
        Clip(name);
    const wxString good = in + "/good.mp4", note = in + "/note.txt";
    ASSERT_TRUE(MakeClip(good, 1));
    ASSERT_TRUE(WriteFileBytes(note, "twelve bytes"));
    ASSERT_NO_FATAL_FAILURE(
        KillACopyMidBatch({"a.avi", "b.avi", "c.avi", "d.avi"}, {"b.mp4", "c.mp4", "d.mp4", "all.mp4"}));

    ASSERT_EQ(0, RunToItsEnd("cp " + CommandLine::QuotePath(good) + " " + CommandLine::QuotePath(Out("b.mp4"))));
    ASSERT_EQ(0, RunToItsEnd("cp " + CommandLine::QuotePath(note) + " " + CommandLine::QuotePath(Out("all.mp4"))));
    ASSERT_EQ(0, RunToItsEnd("ffmpeg -nostdin -v error -f lavfi -i testsrc=duration=1:size=160x120:rate=25 -y " +
                     CommandLine::QuotePath(Out("c.mp4"))));
    ASSERT_EQ(0, RunToItsEnd("sh -c " + CommandLine::Quote(": > \"$0\"") + " " + CommandLine::QuotePath(Out("d.mp4"))));

    Destroy();
    Open(SINGLE);
    EXPECT_EQ(Removed(1).utf8_string(), Status().utf8_string());
    EXPECT_FALSE(Exists(Out("a.mp4")));
    EXPECT_EQ(ReadFileBytes(good), ReadFileBytes(Out("b.mp4")));
    EXPECT_EQ("twelve bytes", ReadFileBytes(Out("all.mp4")));
    ExpectDuration(Out("c.mp4"), 1.0);
    EXPECT_TRUE(Exists(Out("d.mp4")));
    EXPECT_TRUE(Records().empty());
}

// While a tool of the copy writes into a file that its record names as
// unfinished, a row's converter as well as the joiner (which the batch
// waits for), the copy dates its record anew once a second: what is written
// there after the copy and its guardian have gone is later than the record,
// and stays however the copy ended (the platform's tests show that).
TEST_F(LeftoversTest, WhileAToolWritesTheRecordIsDatedAnew)
{
    Open(SCRIPT);
    const wxString converting = env.Root() + "/converting", converted = env.Root() + "/converted";
    const wxString joining = env.Root() + "/joining", joined = env.Root() + "/joined";
    // Each tool writes a part of its file, says so, and waits to be let go.
    const auto writesAndWaits = [](const std::string& out, const wxString& says, const wxString& until) {
        return "printf part > \"" + out + "\"\n: > '" + says.utf8_string() + "'\n" +
               ShellWaitWhile("[ ! -e '" + until.utf8_string() + "' ]") + "printf video >> \"" + out + "\"\n";
    };
    WriteTool("  *\"/a.avi \"*) " + writesAndWaits("$out", converting, converted) + " ;;\n"
              "  *) printf video > \"$out\" ;;\n");
    UseTool("mp4box", "for a; do last=$a; done\n" + writesAndWaits("$last", joining, joined));
    AddRow(Input("a.avi"));
    AddRow(Input("b.avi"));
    frame->combinedVideoCheck->SetValue(true);
    prompts.AnswerText("all");

    // Once the tool has said it writes, the copy's one record is dated
    // later than that moment before the tool is let go.
    const auto datedAfterItsStart = [this](const wxString& says, long long* since) {
        if (*since == 0 && wxFileExists(says))
            *since = RealTimeNow();
        const std::vector<wxString> records = Records();
        return *since != 0 && records.size() == 1 && ModifiedAt(records[0]) > *since;
    };
    long long converterSince = 0, joinerSince = 0;
    WhenReady convert([&] { return datedAfterItsStart(converting, &converterSince); },
                      [&] { ASSERT_TRUE(WriteFileBytes(converted, "")); });
    WhenReady join([&] { return datedAfterItsStart(joining, &joinerSince); },
                   [&] { ASSERT_TRUE(WriteFileBytes(joined, "")); });
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    EXPECT_TRUE(convert.done);
    EXPECT_TRUE(join.done);
    EXPECT_EQ(wxString("Complete"), Cell(0));
    EXPECT_EQ("partvideo", ReadFileBytes(Out("a.mp4")));
    EXPECT_EQ("partvideo", ReadFileBytes(Out("all.mp4")));
    EXPECT_TRUE(Records().empty());
}

// However the program ends, killed (SIGKILL) or by a signal that it does
// not catch (SIGUSR1), while the first of two passes writes into the
// output: no tool of it runs on, so nothing grows at the output's name, and
// the next start removes what the pass had written. The pass's log lies in
// the copy's own place, and goes with it at the next start.
TEST_F(LeftoversTest, NoToolOutlivesTheProgram)
{
    Open(TWO_PASS);
    Clip("long.avi", 10);
    // The passes read the clip at its own pace.
    UseTool("ffmpegzr", "exec '" + (RunDir() + "/cores/ffmpegzr").utf8_string() + "' -re \"$@\"\n");
    for (int signo : {SIGKILL, SIGUSR1}) {
        SCOPED_TRACE(strsignal(signo));
        const wxString output = Out("long.mp4");
        RemoveIfThere(output);
        const std::unique_ptr<ProgramProcess> copy = StartACopy({"long.avi"}, TWO_PASS);
        ASSERT_TRUE(copy->Started());
        long long size = -1;
        ASSERT_TRUE(PumpUntil([&] {
            const long long now = SizeOf(output);
            const bool grew = size > 0 && now > size;
            size = now;
            return grew || copy->Ended();
        })) << ReadFileBytes(said);
        ASSERT_FALSE(copy->Ended()) << ReadFileBytes(said);
        ASSERT_FALSE(ProcessesNaming(output).empty());
        const wxString place = wxString(ReadFileBytes(env.Root() + "/copy-place")).Trim();
        ASSERT_TRUE(place.StartsWith(TempDir() + "copy-")) << place;
        // Every file named like a pass log below the temporary folder is the
        // killed copy's: this one runs no pass.
        const auto passLogs = [&] {
            std::vector<wxString> found;
            for (const wxString& file : FilesBelow(TempDir())) {
                if (wxFileName(file).GetFullName().StartsWith("2pass."))
                    found.push_back(file);
            }
            return found;
        };
        const std::vector<wxString> logs = passLogs();
        ASSERT_FALSE(logs.empty());
        for (const wxString& log : logs)
            EXPECT_TRUE(log.StartsWith(place)) << log;

        const size_t locked = LockedRecords();
        ASSERT_TRUE(copy->Signal(signo));
        ASSERT_TRUE(copy->WaitForEnd());
        EXPECT_TRUE(WIFSIGNALED(copy->WaitStatus()) && WTERMSIG(copy->WaitStatus()) == signo) << copy->WaitStatus();
        // The copy's guardian is done once nothing of the copy's can write
        // any more.
        ASSERT_TRUE(PumpUntil([&] { return LockedRecords() < locked; }));
        EXPECT_EQ(std::vector<std::string>(), ProcessesNaming(output));

        Open(TWO_PASS);
        EXPECT_EQ(Removed(1).utf8_string(), Status().utf8_string());
        EXPECT_FALSE(Exists(output));
        EXPECT_TRUE(Records().empty());
        EXPECT_FALSE(wxDirExists(place));
        EXPECT_EQ(std::vector<wxString>(), passLogs());
    }
}

// A copy killed while its step writes over a file from before under the
// overwrite rule (a file of one name, which the tool writes into) leaves
// what the tool had written there: the file was the copy's own from the
// moment its tool began to write it, noted as unfinished, and the next
// start removes it.
TEST_F(LeftoversTest, WhatAKilledCopyWroteOverAFileFromBeforeGoesAtTheNextStart)
{
    Open(SINGLE);
    Clip("a.avi");
    const wxString output = Out("a.mp4");
    ASSERT_TRUE(WriteFileBytes(output, "older"));
    ASSERT_TRUE(WriteFileBytes(slow, ""));
    RemoveIfThere(toolPid);
    const std::unique_ptr<ProgramProcess> copy = StartACopy({"a.avi"}, SINGLE, false, 2);
    ASSERT_TRUE(copy->Started());
    ASSERT_TRUE(PumpUntil([&] {
        return (wxFileExists(toolPid) && NumberIn(toolPid) > 0 && ReadFileBytes(output) != "older" &&
                NotedUnfinished(DataFolder(), output)) ||
               copy->Ended();
    })) << ReadFileBytes(said);
    ASSERT_FALSE(copy->Ended()) << ReadFileBytes(said);

    KillWithItsTool(*copy);
    ASSERT_TRUE(wxRemoveFile(slow));
    EXPECT_GT(SizeOf(output), static_cast<long long>(strlen("older")));

    Destroy();
    Open(SINGLE);
    EXPECT_EQ(Removed(1).utf8_string(), Status().utf8_string());
    EXPECT_FALSE(Exists(output));
    EXPECT_TRUE(Records().empty());
}

// The same for the join of DivX parts, which mencoder writes into the
// joined file from before under the overwrite rule: the join runs without
// ticks, and what mencoder says of its progress tells that it writes.
TEST_F(LeftoversTest, WhatAKilledCopysJoinWroteOverAFileFromBeforeGoesAtTheNextStart)
{
    Open(DIVX);
    Clip("b.avi");
    Clip("c.avi");
    const wxString output = Out("all.avi");
    ASSERT_TRUE(WriteFileBytes(output, "older"));
    const wxString hold = env.Root() + "/join-hold";
    ASSERT_TRUE(WriteFileBytes(hold, ""));
    RemoveIfThere(toolPid);
    // mencoder writes the first bytes of the joined file, says how far it
    // has come, and waits.
    UseTool("mencoder", "while [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=$2; shift; done\n"
                        "echo $$ > '" + toolPid.utf8_string() + "'\n"
                        "printf 'RIFF partial' > \"$out\"\n"
                        "printf 'Pos:   1.0s     25f (50%%)  0.00fps Trem:   0min   0mb\\r'\n" +
                        ShellWaitWhile("[ -e '" + hold.utf8_string() + "' ]") + "exit 1\n");
    const std::unique_ptr<ProgramProcess> copy = StartACopy({"b.avi", "c.avi"}, DIVX, false, 2);
    ASSERT_TRUE(copy->Started());
    ASSERT_TRUE(PumpUntil([&] {
        return (wxFileExists(toolPid) && LineWritten(toolPid) && ReadFileBytes(output) != "older" &&
                NotedUnfinished(DataFolder(), output)) ||
               copy->Ended();
    })) << ReadFileBytes(said);
    ASSERT_FALSE(copy->Ended()) << ReadFileBytes(said);

    KillWithItsTool(*copy);
    ASSERT_TRUE(wxRemoveFile(hold));
    EXPECT_EQ("RIFF partial", ReadFileBytes(output));

    Destroy();
    Open(DIVX);
    EXPECT_EQ(Removed(1).utf8_string(), Status().utf8_string());
    EXPECT_FALSE(Exists(output));
    EXPECT_GT(SizeOf(Out("b.avi")), 0);
    EXPECT_GT(SizeOf(Out("c.avi")), 0);
    EXPECT_TRUE(Records().empty());
}

// A copy killed while its sheet tool takes the frames of a row leaves them
// in its own place in the temporary folder, never in the system's
// temporary folder: the place goes, with the frames, at the next start.
TEST_F(LeftoversTest, AKilledCopysPlaceGoesWithTheSheetToolsFramesAtTheNextStart)
{
    Open(SINGLE);
    Clip("sheet.avi");
    const wxString systemTemp = env.Root() + "/tmp";
    ASSERT_TRUE(wxMkdir(systemTemp));
    env.SetEnv("TMPDIR", systemTemp);
    // The sheet tool's ffmpeg, once it has made the first frames, waits
    // while the hold stands.
    const wxString made = env.Root() + "/frames-made", hold = env.Root() + "/hold";
    ASSERT_TRUE(WriteFileBytes(hold, ""));
    const wxString ffmpeg = env.Root() + "/ffmpeg";
    ASSERT_TRUE(WriteScript(ffmpeg, "case \"$*\" in *\"/glim-\"*)\n  /usr/bin/ffmpeg \"$@\"\n  : > '" +
                                        made.utf8_string() + "'\n  " + ShellWaitWhile("[ -e '" + hold.utf8_string() + "' ]") +
                                        "\n  exit 1 ;;\nesac\nexec /usr/bin/ffmpeg \"$@\"\n"));
    env.SetEnv("QF_FFMPEG", ffmpeg);
    const std::unique_ptr<ProgramProcess> copy = StartACopy({"sheet.avi"}, SINGLE, true);
    ASSERT_TRUE(copy->Started());
    ASSERT_TRUE(PumpUntil([&] { return wxFileExists(made) || copy->Ended(); })) << ReadFileBytes(said);
    ASSERT_FALSE(copy->Ended()) << ReadFileBytes(said);
    const wxString place = wxString(ReadFileBytes(env.Root() + "/copy-place")).Trim();
    ASSERT_TRUE(place.StartsWith(TempDir() + "copy-")) << place;
    bool frames = false;
    for (const wxString& file : FilesBelow(place))
        frames = frames || (file.Contains("/glim-") && file.EndsWith(".bmp"));
    EXPECT_TRUE(frames);

    const size_t places = LockedEntries(TempDir(), "copy-");
    copy->Kill();
    ASSERT_TRUE(PumpUntil([&] { return LockedEntries(TempDir(), "copy-") < places; }));
    ASSERT_TRUE(wxRemoveFile(hold));
    EXPECT_TRUE(wxDirExists(place));
    Destroy();
    Open(SINGLE);
    EXPECT_FALSE(wxDirExists(place));
    EXPECT_TRUE(FilesBelow(systemTemp).empty());
}

// The sheet tool and the joiner write their files under names that they
// choose themselves as they run: the sheet at the first free name beside
// the converted file, the joined file under a private name beside the
// joined one, renamed over it when it is whole. Each tool says the name on
// its standard output as it makes the file, and the copy names the file in
// its record until it is finished or gone. A copy killed while its sheet
// tool copies the sheet into place leaves a cut sheet, one killed while
// its joiner writes leaves the joiner's private file: both go at the next
// start. What the tools finished in a batch that ran to its end stays.
TEST_F(LeftoversTest, WhatTheSheetToolAndTheJoinerLeftGoesAtTheNextStartAndWhatTheyFinishedStays)
{
    Open(SINGLE);
    Clip("a.avi");
    Clip("b.avi");
    // While its hold stands, the sheet tool's ffmpeg hands the tool its
    // sheet through a pipe, the first 1000 bytes of it, and waits; the
    // joiner's ffmpeg writes the joined file whole, and waits.
    const wxString sheetHold = env.Root() + "/sheet-hold", joinHold = env.Root() + "/join-hold";
    const wxString waiting = env.Root() + "/waiting";
    const wxString ffmpeg = env.Root() + "/ffmpeg";
    const std::string wait = ShellWaitWhile("[ -e '" + sheetHold.utf8_string() + "' ] || [ -e '" +
                                            joinHold.utf8_string() + "' ]");
    ASSERT_TRUE(WriteScript(
        ffmpeg, "case \"$*\" in\n"
                "*tile=*)\n"
                "  if [ -e '" + sheetHold.utf8_string() + "' ]; then\n"
                "    made=${last#file:}\n"
                "    /usr/bin/ffmpeg \"$@\" || exit 1\n"
                "    mv \"$made\" \"$made.whole\" && mkfifo \"$made\" || exit 1\n"
                "    (exec > \"$made\"; head -c 1000 \"$made.whole\"; : > '" + waiting.utf8_string() + "'\n" + wait +
                ") > /dev/null 2>&1 < /dev/null &\n"
                "    exit 0\n"
                "  fi ;;\n"
                "*\"-f concat\"*)\n"
                "  if [ -e '" + joinHold.utf8_string() + "' ]; then\n"
                "    /usr/bin/ffmpeg \"$@\" || exit 1\n"
                "    : > '" + waiting.utf8_string() + "'\n" + wait +
                "    exit 1\n"
                "  fi ;;\n"
                "esac\n"
                "exec /usr/bin/ffmpeg \"$@\"\n"));
    env.SetEnv("QF_FFMPEG", ffmpeg);
    const auto clearOut = [&] {
        for (const wxString& file : FilesBelow(out))
            wxRemoveFile(file);
        RemoveIfThere(waiting);
    };

    {
        SCOPED_TRACE("killed while the sheet is copied into place");
        ASSERT_TRUE(WriteFileBytes(sheetHold, ""));
        const std::unique_ptr<ProgramProcess> copy = StartACopy({"a.avi"}, SINGLE, true);
        ASSERT_TRUE(copy->Started());
        const wxString sheet = Out("a_digest.jpg");
        ASSERT_TRUE(PumpUntil([&] { return (wxFileExists(waiting) && SizeOf(sheet) == 1000) || copy->Ended(); }))
            << ReadFileBytes(said);
        ASSERT_FALSE(copy->Ended()) << ReadFileBytes(said);
        EXPECT_TRUE(PumpUntil([&] { return NotedUnfinished(DataFolder(), sheet); }));
        ASSERT_NO_FATAL_FAILURE(KillAndWaitForItsGuardian(*copy));
        ASSERT_TRUE(wxRemoveFile(sheetHold));
        EXPECT_EQ(1000, SizeOf(sheet));

        Destroy();
        Open(SINGLE);
        EXPECT_EQ(Removed(1).utf8_string(), Status().utf8_string());
        EXPECT_FALSE(Exists(sheet));
        ExpectDuration(Out("a.mp4"), 1.0);
        EXPECT_TRUE(Records().empty());
        clearOut();
    }
    {
        SCOPED_TRACE("killed while the joiner writes");
        ASSERT_TRUE(WriteFileBytes(joinHold, ""));
        const std::unique_ptr<ProgramProcess> copy = StartACopy({"a.avi", "b.avi"});
        ASSERT_TRUE(copy->Started());
        ASSERT_TRUE(PumpUntil([&] { return (wxFileExists(waiting) && JoinersFiles().size() == 1) || copy->Ended(); }))
            << ReadFileBytes(said);
        ASSERT_FALSE(copy->Ended()) << ReadFileBytes(said);
        const wxString partial = wxString::FromUTF8(JoinersFiles().at(0));
        EXPECT_GT(SizeOf(partial), 0);
        EXPECT_TRUE(PumpUntil([&] { return NotedUnfinished(DataFolder(), partial); }));
        ASSERT_NO_FATAL_FAILURE(KillAndWaitForItsGuardian(*copy));
        ASSERT_TRUE(wxRemoveFile(joinHold));
        EXPECT_GT(SizeOf(partial), 0);

        Destroy();
        Open(SINGLE);
        // The joiner's file and the empty file that held the joined name.
        EXPECT_EQ(Removed(2).utf8_string(), Status().utf8_string());
        EXPECT_EQ(std::vector<std::string>(), JoinersFiles());
        EXPECT_FALSE(Exists(Out("all.mp4")));
        ExpectDuration(Out("a.mp4"), 1.0);
        ExpectDuration(Out("b.mp4"), 1.0);
        EXPECT_TRUE(Records().empty());
        clearOut();
    }
    {
        SCOPED_TRACE("killed once its batch is over");
        const std::unique_ptr<ProgramProcess> copy = StartACopy({"a.avi", "b.avi"}, SINGLE, true);
        ASSERT_TRUE(copy->Started());
        // Once the joined file has its name, nothing of the batch is
        // unfinished any more: the copy's record goes.
        ASSERT_TRUE(PumpUntil([&] { return (SizeOf(Out("all.mp4")) > 0 && Records().empty()) || copy->Ended(); }))
            << ReadFileBytes(said);
        ASSERT_FALSE(copy->Ended()) << ReadFileBytes(said);
        ASSERT_NO_FATAL_FAILURE(KillAndWaitForItsGuardian(*copy));

        Destroy();
        Open(SINGLE);
        EXPECT_EQ("", Status().utf8_string());
        ExpectDuration(Out("all.mp4"), 2.0, 0.2);
        EXPECT_GT(SizeOf(Out("a_digest.jpg")), 0);
        EXPECT_GT(SizeOf(Out("b_digest.jpg")), 0);
        EXPECT_EQ(5u, FilesBelow(out).size());
    }
}

// A copy killed while its DVD window converts a title with the real
// mencoder leaves what mencoder had written at the name the user chose, a
// free one or one whose file the user agreed to replace (the copy's own
// once mencoder has begun to write it, and noted as unfinished): the next
// start removes it. What the user wrote there after the kill stays.
TEST_F(LeftoversTest, WhatAKilledCopysDvdConversionLeftGoesAtTheNextStart)
{
    const wxString disc = MinuteDisc();
    if (disc.empty())
        GTEST_SKIP() << "dvdauthor or ffmpeg is missing";
    // The real mencoder, whose progress nobody reads: once the pipe is
    // full it waits, in the middle of the title, until it is killed. It is
    // the tool itself, and ends with the copy as a tool does.
    const std::string progress = (env.Root() + "/progress").utf8_string();
    UseTool("mencoder", "echo $$ > '" + toolPid.utf8_string() + "'\nrm -f '" + progress + "'\nmkfifo '" + progress +
                            "'\nsleep 600 < '" + progress + "' &\nexec '" +
                            (RunDir() + "/cores/mencoder").utf8_string() + "' \"$@\" > '" + progress + "'\n");
    const wxString output = Out("dvd.avi");
    const struct {
        const char* name;
        bool fileBefore;  // a file of the name, which the user agrees to replace
        bool userWrites;  // the user writes there after the kill
    } cases[] = {
        {"a free name", false, false},
        {"a file replaced", true, false},
        {"the user wrote there after the kill", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveIfThere(output);
        RemoveIfThere(toolPid);
        if (c.fileBefore) {
            ASSERT_TRUE(WriteFileBytes(output, "old\n"));
        }
        env.SetEnv(kCopyOf, env.Root());
        env.SetEnv(kCopyDisc, disc);
        ProgramProcess copy(wxStandardPaths::Get().GetExecutablePath(),
                            SecondCopyArguments("LeftoversTest.DISABLED_CopyKilledMidDvdConversion"), said);
        ASSERT_TRUE(copy.Started());
        ASSERT_TRUE(PumpUntil([&] {
            return (wxFileExists(toolPid) && NumberIn(toolPid) > 0 && SizeOf(output) > 0 &&
                    ReadFileBytes(output) != "old\n" && NotedUnfinished(DataFolder(), output)) ||
                   copy.Ended();
        })) << ReadFileBytes(said);
        ASSERT_FALSE(copy.Ended()) << ReadFileBytes(said);

        KillWithItsTool(copy);
        RemoveCopyRoot();
        EXPECT_GT(SizeOf(output), 0);
        if (c.userWrites) {
            ASSERT_EQ(0, RunToItsEnd("sh -c " + CommandLine::Quote("echo mine > \"$0\"") + " " +
                                     CommandLine::QuotePath(output)));
        }

        Open(SINGLE);
        if (c.userWrites) {
            EXPECT_EQ("", Status().utf8_string());
            EXPECT_EQ("mine\n", ReadFileBytes(output));
        } else {
            EXPECT_EQ(Removed(1).utf8_string(), Status().utf8_string());
            EXPECT_FALSE(Exists(output));
        }
        EXPECT_TRUE(Records().empty());
        Destroy();
    }
}

// The copy that is killed: run only by the cases above, as a process of its
// own.
TEST_F(LeftoversTest, DISABLED_CopyKilledMidBatch)
{
    wxString first, inputs, profile, sheet, rule;
    ASSERT_TRUE(wxGetEnv(kCopyOf, &first));
    ASSERT_TRUE(wxGetEnv(kCopyInputs, &inputs));
    ASSERT_TRUE(wxGetEnv(kCopyProfile, &profile));
    ASSERT_TRUE(wxGetEnv(kCopySheet, &sheet));
    ASSERT_TRUE(wxGetEnv(kCopyRule, &rule));
    // Its own test folder, for the first copy to remove: this one never
    // ends by itself.
    ASSERT_TRUE(WriteFileBytes(first + "/copy-root", env.Root().utf8_string()));
    ASSERT_NO_FATAL_FAILURE(ShareTheFoldersOf(first));
    long profileIndex = SINGLE;
    profile.ToLong(&profileIndex);
    Open(static_cast<int>(profileIndex));
    ASSERT_TRUE(WriteFileBytes(first + "/copy-place", OwnTempDir().utf8_string()));
    long ruleIndex = 0;
    rule.ToLong(&ruleIndex);
    frame->configParam->fileNameParam->SetOverlapRule(static_cast<int>(ruleIndex));
    const wxArrayString names = wxSplit(inputs, ' ');
    for (const wxString& name : names)
        AddRow(in + "/" + name);
    frame->combinedVideoCheck->SetValue(names.size() > 1);
    frame->digestPhotoCheck->SetValue(sheet == "1");
    prompts.AnswerText("all");
    ClickConvert();
    // Until it is killed.
    Pump(5 * kWaitBoundMs);
}

// The copy killed in the middle of a DVD conversion: its DVD window opens
// the disc and converts its title with the first of the shipped formats.
TEST_F(LeftoversTest, DISABLED_CopyKilledMidDvdConversion)
{
    wxString first, disc;
    ASSERT_TRUE(wxGetEnv(kCopyOf, &first));
    ASSERT_TRUE(wxGetEnv(kCopyDisc, &disc));
    ASSERT_TRUE(WriteFileBytes(first + "/copy-root", env.Root().utf8_string()));
    ASSERT_NO_FATAL_FAILURE(ShareTheFoldersOf(first));
    Open(SINGLE);
    frmDVD* dvd = frame->dvdWindow;
    dvd->BuildControls();
    dvd->Show();
    dvd->textDvdFolder->SetValue(disc);
    wxCommandEvent openFolder(wxEVT_BUTTON, frmDVD::ID_BUTTON_OPEN_FOLDER);
    openFolder.SetEventObject(dvd);
    dvd->GetEventHandler()->ProcessEvent(openFolder);
    ASSERT_TRUE(PumpUntilHandled(dvd));
    ASSERT_EQ(1, dvd->gridTitle->GetNumberRows());
    dvd->comboboxFormat->SetSelection(0);
    prompts.AnswerPath(out + "/dvd.avi");
    if (wxFileExists(out + "/dvd.avi"))
        prompts.AnswerButton(wxYES);
    wxCommandEvent convert(wxEVT_BUTTON, frmDVD::ID_BITMAPBUTTON_CONVERT);
    convert.SetEventObject(dvd);
    dvd->GetEventHandler()->ProcessEvent(convert);
    // Until it is killed.
    Pump(5 * kWaitBoundMs);
}

}  // namespace
