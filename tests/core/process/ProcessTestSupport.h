// Shared pieces of the launcher tests: an owner that records what it
// receives, an event loop run with a deadline, scripts written by the test.
#pragma once

#include "TestEnv.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <functional>
#include <string>
#include <vector>

struct Received {
    bool tick;       // a timer event
    int id;
    wxString text;
    int value;
    long extra;
    long long ms;    // since the recorder was made
};

class Recorder : public wxEvtHandler
{
public:
    Recorder();

    std::vector<Received> events;
    // Called on every tick, before it is recorded (e.g. to ask for progress).
    std::function<void(const wxTimerEvent&)> onTick;
    // Called for every command event after it is recorded.
    std::function<void(const wxCommandEvent&)> onCommand;

    int Count(int id) const;
    int Ticks() const { return Count(-1); }
    const Received* First(int id) const;
    std::vector<int> CommandIds() const;  // command events only, in order
    long long Now() const;

private:
    void OnCommand(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    long long m_start;
};

// Runs the event loop until done() holds or the time is up; returns done().
bool RunUntil(const std::function<bool()>& done, int timeoutMs);
// Runs the event loop for a while.
void RunFor(int ms);

// Writes an executable shell script into the working folder; returns its
// absolute path.
wxString WriteScript(const wxString& name, const std::string& body);

// True when no process of that id is alive (gone, or a zombie).
bool ProcessGone(long pid);
// Reads a number written by a script, waiting for it to appear.
long ReadPidFile(const wxString& path, int timeoutMs = 3000);
