// Waiting in tests: for a condition, never for a fixed time. A test holds on
// a loaded machine and with or without a window manager on the display.
#pragma once

#include <wx/timer.h>

#include <functional>
#include <string>

class wxWindow;

// The longest a test waits for a condition. It only bounds a failure: a
// passing test goes on as soon as the condition holds, and a loaded machine
// may take many seconds for what an idle one does at once.
constexpr int kWaitDeadlineMs = 60000;

// Checks the condition every few milliseconds until it holds or the deadline
// has passed, and returns whether it holds. Called from the main thread it
// runs the event loop in between (native events, posted events, timers, idle
// handlers, ends of child processes); from any other thread it only waits.
bool WaitUntil(const std::function<bool()>& condition, int deadlineMs = kWaitDeadlineMs);

// Shell lines for a stand-in tool that waits while the shell test holds
// (for instance "[ ! -e 'go' ]"), checking every 50 ms, twice the longest a
// test waits at most: a test that fails does not leave the tool running.
std::string ShellWaitWhile(const std::string& test);

// Handles everything the program has queued so far (posted events, calls
// after the current one, idle work), and what those queue in turn, until the
// queue is empty: a test then sees what those events did.
void HandlePendingEvents();

// Looks every 20 ms whether its condition holds, then acts once. It looks
// whenever the event loop runs, also inside a synchronous wait of the code
// under test, so the action comes while that wait is still going on.
class WhenReady : public wxTimer
{
public:
    WhenReady(std::function<bool()> ready, std::function<void()> action);
    void Notify() override;
    bool done = false;

private:
    std::function<bool()> ready;
    std::function<void()> action;
};

// Window test programs only.
//
// Whether a window manager runs on the display. A manager decides where
// windows stand, maps them in its own time and iconifies them; without one a
// window is never iconified at all.
bool WindowManagerRuns();
// Whether the X server shows the window now (it and every window around it
// mapped). The toolkit asks for a window to be shown at once; a window
// manager maps it later.
bool ViewableOnTheDisplay(const wxWindow* window);
// Whether the X server stacks the top-level window upper above the top-level
// window lower (each with the frame a window manager put around it).
bool StackedAbove(const wxWindow* upper, const wxWindow* lower);
// Whether the window asks for the user's attention (_NET_WM_STATE holds
// _NET_WM_STATE_DEMANDS_ATTENTION): what a window manager shows of a window
// that asked to come to the front when it keeps it from doing so.
bool DemandsAttention(const wxWindow* window);
