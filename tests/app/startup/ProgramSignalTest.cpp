// The program itself ended by SIGTERM (the session's end), SIGHUP (its
// terminal gone) and SIGINT (Ctrl+C): it ends as its close does, by itself
// and with success, the settings of the run saved and the temporary folder
// emptied. A second signal while that close still runs ends it at once.
#include "AppHarness.h"
#include "DefaultEndSignals.h"
#include "TestWait.h"

#include "SettingsStore.h"

#include <gtest/gtest.h>

#include <wx/string.h>

#include <csignal>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ProgramProcess.h"

namespace {

class ProgramSignalTest : public AppHarness
{
protected:
    void SetUp() override
    {
        AppHarness::SetUp();
        // A stored version of this program: no browser is opened. Nothing
        // else is stored yet.
        Store("Version", "1_5_1");
        ASSERT_TRUE(wxMkdir(DataDir(), 0700));
        ASSERT_TRUE(wxMkdir(TempFolder(), 0700));
    }

    wxString DataDir() const { return env.Home() + "/.Quillfern.dir"; }
    wxString TempFolder() const { return DataDir() + "/temp"; }
    wxString Said() const { return env.Root() + "/said.txt"; }

    // The settings file holds what the program's end saves.
    static bool RunSaved()
    {
        return ReadFileBytes(SettingsStore::DefaultLocalPath()).find("txtOutputDirectory=") != std::string::npos;
    }

    // Leaves files in the temporary folder, as a crash does.
    void LeaveFiles(int count)
    {
        for (int k = 0; k < count; ++k) {
            const std::string name = (TempFolder() + wxString::Format("/left-%05d.tmp", k)).utf8_string();
            const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0) << name;
            close(fd);
        }
    }

    DefaultEndSignals defaults;
};

TEST_F(ProgramSignalTest, EachSignalEndsTheProgramAsItsCloseDoes)
{
    for (int signo : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signo));
        ASSERT_TRUE(WriteFileBytes(SettingsStore::DefaultLocalPath(), "Version=1_5_1\n"));
        ASSERT_NO_FATAL_FAILURE(LeaveFiles(1));

        ProgramProcess run(RunDir() + "/quillfern", wxArrayString(), Said());
        ASSERT_TRUE(run.Started());
        ASSERT_NE(run.WaitForWindow(), None) << ReadFileBytes(Said());
        ASSERT_TRUE(run.Signal(signo));
        ASSERT_TRUE(run.WaitForEnd());
        EXPECT_TRUE(run.EndedWithSuccess()) << run.WaitStatus() << ReadFileBytes(Said());
        EXPECT_TRUE(RunSaved()) << ReadFileBytes(SettingsStore::DefaultLocalPath());
        EXPECT_TRUE(FilesBelow(TempFolder()).empty());
        EXPECT_EQ(ReadFileBytes(Said()).find("ssert"), std::string::npos) << ReadFileBytes(Said());
    }
}

// The close empties a temporary folder that a crash filled; it is stopped
// while it does that, and a second signal comes.
TEST_F(ProgramSignalTest, ASecondSignalWhileTheCloseRunsEndsTheProgramAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(LeaveFiles(20000));
    ProgramProcess run(RunDir() + "/quillfern", wxArrayString(), Said());
    ASSERT_TRUE(run.Started());
    ASSERT_NE(run.WaitForWindow(), None) << ReadFileBytes(Said());

    // The close has saved the settings: it empties the folder next.
    ASSERT_TRUE(run.Signal(SIGTERM));
    ASSERT_TRUE(WaitUntil([&] { return RunSaved() || run.Ended(); }));
    ASSERT_TRUE(run.Signal(SIGSTOP)) << "the program ended before its close could be caught";
    const size_t left = FilesBelow(TempFolder()).size();
    ASSERT_GT(left, 0u) << "the close was over before it could be caught";

    // The second signal comes as soon as the program goes on.
    ASSERT_TRUE(run.Signal(SIGTERM));
    ASSERT_TRUE(run.Signal(SIGCONT));
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_TRUE(WIFSIGNALED(run.WaitStatus()) && WTERMSIG(run.WaitStatus()) == SIGTERM) << run.WaitStatus();
    EXPECT_GT(FilesBelow(TempFolder()).size(), 0u);
    EXPECT_LE(FilesBelow(TempFolder()).size(), left);
}

}  // namespace
