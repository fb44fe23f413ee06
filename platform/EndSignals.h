// The signals that ask the program to end: SIGTERM (the desktop session
// logs out or the system shuts down), SIGHUP (the terminal went away) and
// SIGINT (Ctrl+C in the terminal). While a window catches them, the first
// one that comes is handed to the window from the event loop, whichever
// loop runs then (also the one inside a synchronous wait or a modal
// dialog), so that the window can end as its close does. The handler itself
// only notes the signal and wakes the loop. Any further signal of the three
// ends the process at once, as that signal does by default. A signal that
// was ignored when the catching began (SIGHUP under nohup) stays ignored.
#pragma once

#include <functional>

namespace EndSignals {

// For as long as it lives, the catcher (of a window) is told by onSignal,
// from the event loop, when the first of the signals has come. There may be
// several catchers; each is told once. With the last catcher gone the
// signals have the effect again that they had before the catching began.
class Catcher
{
public:
    explicit Catcher(std::function<void()> onSignal);
    ~Catcher();
    Catcher(const Catcher&) = delete;
    Catcher& operator=(const Catcher&) = delete;
};

}  // namespace EndSignals
