/*
 * Tests wait by polling, never for a fixed time. WaitUntil checks its condition and, on the main
 * thread, runs one round of events between checks. HandlePendingEvents repeats such rounds while
 * events stay queued. WhenReady is a timer that acts once, after its condition first holds. Every
 * round goes through RunEventsOnce, which does nothing off the main thread or when no application
 * object exists.
 */
#include "TestWait.h"

#include <wx/app.h>
#include <wx/thread.h>

#include <chrono>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// The application of a console test as well as of a window test (wxTheApp
// would convert a console one to a GUI application, which it is not).
wxAppConsole* App()
{
    return wxAppConsole::GetInstance();
}

void RunEventsOnce()
{
    if (!App() || !wxIsMainThread())
        return;
    App()->Yield(true);
    App()->ProcessIdle();
}

}  // namespace

std::string ShellWaitWhile(const std::string& test)
{
    // With kWaitDeadlineMs at 60000 the loop stops after 2 * 60000 / 50 = 2400 rounds of 0.05 s,
    // about 120 seconds.
    return "n=0\nwhile " + test + " && [ $n -lt " + std::to_string(2 * kWaitDeadlineMs / 50) +
           " ]; do sleep 0.05; n=$((n+1)); done\n";
}

bool WaitUntil(const std::function<bool()>& condition, int deadlineMs)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(deadlineMs);
    for (;;) {
        if (condition())
            return true;
        // One last check after the deadline, so a condition that came true during the final sleep
        // still counts as held.
        if (Clock::now() >= end)
            return condition();
        RunEventsOnce();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void HandlePendingEvents()
{
    if (!App() || !wxIsMainThread())
        return;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(kWaitDeadlineMs);
    do
        RunEventsOnce();
    while (App()->HasPendingEvents() && Clock::now() < end);
}

WhenReady::WhenReady(std::function<bool()> ready, std::function<void()> action)
    : ready(std::move(ready)), action(std::move(action))
{
    Start(20);
}

void WhenReady::Notify()
{
    if (done || !ready())
        return;
    // Setting done and stopping the timer before the action runs means a timer tick inside an
    // event loop the action itself runs returns at once.
    done = true;
    Stop();
    action();
}
