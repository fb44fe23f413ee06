// Stop while the joiner runs (a synchronous run, with the event loop
// going on inside it): the joiner ends with its whole process group, what
// it had begun to write goes, nothing is said in a box, and the controls
// stay in the running state until the stopped joiner's end has been
// handled. A new batch then runs as usual.
#include "BatchSupport.h"

#include <wx/evtloop.h>
#include <wx/timer.h>

#include <chrono>

namespace {

class JoinStopTest : public BatchTest
{
};

TEST_F(JoinStopTest, StopEndsTheJoinerAndTakesBackTheJoinedFile)
{
    Open(SINGLE);
    const wxString toolPid = env.Root() + "/tool.pid";
    const wxString helperPid = env.Root() + "/helper.pid";
    const wxString started = env.Root() + "/started";
    // The joiner writes part of the joined file, starts a helper and waits
    // for it.
    UseTool("mp4box", "echo $$ > '" + toolPid.utf8_string() + "'\n"
                      "for a; do last=$a; done\n"
                      "printf partial > \"$last\"\n"
                      "(\n" + ShellWaitWhile("true") + ") &\n"
                      "echo $! > '" + helperPid.utf8_string() + "'\n"
                      ": > '" + started.utf8_string() + "'\n"
                      "wait\n");
    AddRow(Clip("a.avi"));
    AddRow(Clip("b.avi"));
    frame->combinedVideoCheck->SetValue(true);
    prompts.AnswerText("all");

    bool runningWhenStopped = false;
    bool heldRunning = false;
    std::chrono::steady_clock::time_point stoppedAt;
    WhenReady stop([&] { return wxFileExists(started) && LineWritten(helperPid); }, [&] {
        runningWhenStopped = frame->converter->IsRunning() && frame->stepNames[frame->currentStep] == "mp4box";
        stoppedAt = std::chrono::steady_clock::now();
        ClickStop();
        // The joiner has been ended, but its end is not handled yet.
        heldRunning = frame->stopButton->IsEnabled() && !frame->convertButton->IsEnabled();
    });
    // The joiner and its helper are gone soon after Stop, long before the
    // stand-in would end by itself (twice the test's longest wait). Should
    // they still run at the bound, the test ends them, so that it fails
    // then and does not wait for them.
    const auto joinerGone = [&] { return ProcessGone(NumberIn(toolPid)) && ProcessGone(NumberIn(helperPid)); };
    const auto sinceStop = [&] { return std::chrono::steady_clock::now() - stoppedAt; };
    const auto bound = std::chrono::milliseconds(kWaitDeadlineMs / 3);
    bool goneAfterStop = false;
    WhenReady judge([&] { return stop.done && (joinerGone() || sinceStop() > bound); }, [&] {
        goneAfterStop = joinerGone();
        if (!goneAfterStop) {
            kill(static_cast<pid_t>(NumberIn(helperPid)), SIGKILL);
            kill(static_cast<pid_t>(NumberIn(toolPid)), SIGKILL);
        }
    });
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    ASSERT_TRUE(stop.done) << "the joiner never started";
    EXPECT_TRUE(runningWhenStopped);
    EXPECT_TRUE(heldRunning);
    ASSERT_TRUE(PumpUntil([&] { return judge.done; }));
    EXPECT_TRUE(goneAfterStop) << "the joiner still ran "
                               << std::chrono::duration_cast<std::chrono::seconds>(bound).count()
                               << " s after Stop";
    EXPECT_FALSE(Exists(out + "/all.mp4"));
    EXPECT_TRUE(Messages().empty()) << Messages()[0].utf8_string();
    // The converted files stay.
    ExpectDuration(out + "/a.mp4", 1.0);
    ExpectDuration(out + "/b.mp4", 1.0);
    EXPECT_EQ(wxString("Complete"), Cell(0));
    EXPECT_EQ(wxString("Complete"), Cell(1));
    EXPECT_EQ(wxString("ffmpeg process tarminated."), Status());
    EXPECT_TRUE(frame->convertButton->IsEnabled());
    EXPECT_FALSE(frame->stopButton->IsEnabled());

    // Convert now starts a new batch, which joins with the real joiner.
    HoldTool("mp4box", env.Root() + "/joins.log", env.Root() + "/no-hold");
    frame->combinedVideoCheck->SetValue(true);
    prompts.AnswerText("all");
    ClickConvert();
    EXPECT_TRUE(frame->batchRunning);
    ASSERT_TRUE(WaitBatch());
    EXPECT_TRUE(Messages().empty());
    EXPECT_NEAR(ProbeDuration(out + "/a.mp4") + ProbeDuration(out + "/b.mp4"), ProbeDuration(out + "/all.mp4"),
                1.0 / 25 + 0.001);
}

// The joiner ends while a loop of events runs within the join's wait (a
// modal prompt, a preview's grab run from the open preview window): its end
// is handled there, and the join's wait ends once that loop is over.
TEST_F(JoinStopTest, AJoinerThatEndsWhileALoopWithinTheWaitRunsEndsTheJoin)
{
    Open(SINGLE);
    const wxString started = env.Root() + "/started";
    const wxString go = env.Root() + "/go";
    UseTool("mp4box", "echo joining\n"
                      ": > '" + started.utf8_string() + "'\n" +
                      ShellWaitWhile("[ ! -e '" + go.utf8_string() + "' ]") +
                      "exit 1\n");
    AddRow(Clip("a.avi"));
    AddRow(Clip("b.avi"));
    frame->combinedVideoCheck->SetValue(true);
    prompts.AnswerText("all");

    bool endSeenWithin = false;
    WhenReady within([&] { return wxFileExists(started) && !frame->converter->GetRunOutput().empty(); }, [&] {
        wxGUIEventLoop inner;
        // The joiner's run is over once its output is no longer the run's.
        WhenReady over([&] { return frame->converter->GetRunOutput().empty(); }, [&] {
            endSeenWithin = true;
            inner.Exit();
        });
        ASSERT_TRUE(WriteFileBytes(go, ""));
        inner.Run();
    });
    // A wait that does not end with its joiner is said by an assertion as
    // the joiner ends: the test has failed then, and the loops it would go
    // on waiting in are ended, so that it ends too.
    wxTimer unstick;
    unstick.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxEventLoopBase* active = wxEventLoopBase::GetActive();
        if (HasFailure() && frame->converter->IsRunning() && active && active->IsRunning())
            active->Exit();
    });
    unstick.Start(20);
    ClickConvert();
    ASSERT_TRUE(WaitBatch()) << "the join's wait did not end";
    ASSERT_TRUE(within.done) << "the joiner never started";
    EXPECT_TRUE(endSeenWithin);
    EXPECT_FALSE(frame->converter->IsRunning());
    EXPECT_TRUE(frame->convertButton->IsEnabled());
    EXPECT_FALSE(Exists(out + "/all.mp4"));
}

}  // namespace
