// The signals that ask the program to end, caught for a window: the first
// one is handed on from the event loop, with what its catchers leave for
// the loop's idle time handled at once; a signal ignored when the catching
// began stays ignored; a child that has not yet started its program dies
// of the signal as usual; and without catchers the signals do again what
// they did before.
#include "DefaultEndSignals.h"
#include "TestWait.h"

#include "EndSignals.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs an event loop of its own until stopped, or until the bound that
// only a failure reaches. The loop does only what its sources ask: no idle
// time is forced on it.
class OwnLoop : public wxTimer
{
public:
    void Run()
    {
        StartOnce(kWaitDeadlineMs);
        loop.Run();
        Stop();
    }
    void Notify() override
    {
        boundReached = true;
        loop.ScheduleExit();
    }
    wxGUIEventLoop loop;
    bool boundReached = false;
};

// Stops the loop when the library deletes it at idle time.
class IdleWork : public wxObject
{
public:
    IdleWork(OwnLoop* loop, bool* done) : loop(loop), done(done) {}
    ~IdleWork() override
    {
        *done = true;
        loop->loop.ScheduleExit();
    }

private:
    OwnLoop* loop;
    bool* done;
};

class EndSignalsTest : public ::testing::Test
{
protected:
    void SetUp() override { HandlePendingEvents(); }

    DefaultEndSignals defaults;
};

TEST_F(EndSignalsTest, TheFirstSignalIsHandedToEveryCatcherWithTheIdleWorkItLeaves)
{
    for (int signo : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signo));
        OwnLoop loop;
        bool deleted = false;
        int first = 0;
        int second = 0;
        // The first catcher leaves work for the idle time, as a window that
        // closes does.
        EndSignals::Catcher one([&] {
            ++first;
            wxTheApp->ScheduleForDestruction(new IdleWork(&loop, &deleted));
        });
        EndSignals::Catcher two([&] { ++second; });
        // Nothing is handed on in the handler itself.
        raise(signo);
        EXPECT_EQ(0, first);
        loop.Run();
        EXPECT_FALSE(loop.boundReached);
        EXPECT_TRUE(deleted);
        EXPECT_EQ(1, first);
        EXPECT_EQ(1, second);
    }
}

TEST_F(EndSignalsTest, ASignalIgnoredWhenTheCatchingBeganStaysIgnored)
{
    // As under nohup.
    signal(SIGHUP, SIG_IGN);
    int told = 0;
    EndSignals::Catcher catcher([&] { ++told; });
    raise(SIGHUP);
    HandlePendingEvents();
    EXPECT_EQ(0, told);
    // SIGTERM is the first signal then (were the hang-up counted, SIGTERM
    // would be a second one and end this program).
    raise(SIGTERM);
    ASSERT_TRUE(WaitUntil([&] { return told > 0; }));
    EXPECT_EQ(1, told);
}

TEST_F(EndSignalsTest, AChildBeforeItsProgramDiesOfTheSignal)
{
    int told = 0;
    EndSignals::Catcher catcher([&] { ++told; });
    const pid_t child = fork();
    if (child == 0) {
        raise(SIGTERM);
        _exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    HandlePendingEvents();
    EXPECT_EQ(0, told);
}

TEST_F(EndSignalsTest, WithoutCatchersTheSignalsDoWhatTheyDidBefore)
{
    signal(SIGHUP, SIG_IGN);
    {
        EndSignals::Catcher one([] {});
        EndSignals::Catcher two([] {});
    }
    struct sigaction now = {};
    for (int signo : {SIGTERM, SIGINT}) {
        ASSERT_EQ(0, sigaction(signo, nullptr, &now));
        EXPECT_EQ(SIG_DFL, now.sa_handler) << strsignal(signo);
    }
    ASSERT_EQ(0, sigaction(SIGHUP, nullptr, &now));
    EXPECT_EQ(SIG_IGN, now.sa_handler);
}

}  // namespace
