// A copy of the program that is killed (SIGKILL) in the middle of a batch
// leaves its running step's partial file and the empty files that held the
// names of the rest; one killed while it saves its settings leaves the new
// copy of the settings file. None of it is ever taken for a finished file:
// the next start, or the next Convert of a copy that runs, removes it and
// says how many files went. A file that another program put at such a
// name stays, and a copy that still runs keeps all of its files.
//
// The killed copy is a second process of this test program that runs the
// case DISABLED_CopyKilledMidBatch in the same home and working folder,
// with the same tools; the one killed while it saves is the program itself.
#include "BatchSupport.h"

#include <wx/stdpaths.h>

#include <algorithm>
#include <csignal>

#include "ProgramProcess.h"
// X11's type name, not the fixture's Status().
#undef Status

namespace {

// The first copy's test folder and the inputs of its batch, for the copy
// that is killed.
const char kCopyOf[] = "QF_LEFTOVERS_COPY_OF";
const char kCopyInputs[] = "QF_LEFTOVERS_COPY_INPUTS";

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
        // The killed copy's own test folder.
        const wxString root = wxString(ReadFileBytes(copyRoot)).Trim();
        if (root.StartsWith("/tmp/qftest."))
            wxFileName::Rmdir(root, wxPATH_RMDIR_RECURSIVE);
    }

    wxString Out(const char* name) const { return out + "/" + name; }

    // Another copy converts the inputs (names in "in") under the skip rule,
    // joined into "all". Once its tool is writing a.mp4, which grows, and
    // the names of the rest are held, the copy is killed with SIGKILL, and
    // so is its tool.
    void KillACopyMidBatch(const std::vector<const char*>& inputs, const std::vector<const char*>& held)
    {
        ASSERT_TRUE(WriteFileBytes(slow, ""));
        RemoveIfThere(toolPid);
        wxString names;
        for (const char* input : inputs)
            names << (names.empty() ? "" : " ") << input;
        env.SetEnv(kCopyOf, env.Root());
        env.SetEnv(kCopyInputs, names);
        const wxString said = env.Root() + "/killed-copy.txt";
        ProgramProcess copy(wxStandardPaths::Get().GetExecutablePath(),
                            SecondCopyArguments("LeftoversTest.DISABLED_CopyKilledMidBatch"), said);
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

        const size_t locked = LockedRecords();
        copy.Kill();
        const long tool = NumberIn(toolPid);
        kill(-tool, SIGKILL);
        EXPECT_TRUE(PumpUntil([&] { return ProcessGone(tool); }));
        // The copy's guardian has noted how the copy left its files.
        EXPECT_TRUE(PumpUntil([&] { return LockedRecords() < locked; }));
        ASSERT_TRUE(wxRemoveFile(slow));
        EXPECT_GT(SizeOf(Out("a.mp4")), 0);
        for (const char* name : held)
            EXPECT_EQ(SizeOf(Out(name)), 0) << name;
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

    wxString toolPid;
    wxString slow;
    wxString copyRoot;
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

// The copy that is killed: run only by the cases above, as a process of its
// own.
TEST_F(LeftoversTest, DISABLED_CopyKilledMidBatch)
{
    wxString first, inputs;
    ASSERT_TRUE(wxGetEnv(kCopyOf, &first));
    ASSERT_TRUE(wxGetEnv(kCopyInputs, &inputs));
    // Its own test folder, for the first copy to remove: this one never
    // ends by itself.
    ASSERT_TRUE(WriteFileBytes(first + "/copy-root", env.Root().utf8_string()));
    ASSERT_NO_FATAL_FAILURE(ShareTheFoldersOf(first));
    Open(SINGLE);
    frame->configParam->fileNameParam->SetOverlapRule(0);
    for (const wxString& name : wxSplit(inputs, ' '))
        AddRow(in + "/" + name);
    frame->combinedVideoCheck->SetValue(true);
    prompts.AnswerText("all");
    ClickConvert();
    // Until it is killed.
    Pump(5 * kWaitBoundMs);
}

}  // namespace
