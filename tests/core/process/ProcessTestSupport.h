// Shared pieces of the launcher tests: an owner that records what it
// receives, an event loop run with a deadline, scripts written by the test.
#pragma once

#include "TestEnv.h"
#include "TestWait.h"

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
bool RunUntil(const std::function<bool()>& done, int timeoutMs = kWaitDeadlineMs);

// The launchers' tick period.
constexpr int kTickPeriodMs = 1000;
// Runs the event loop until a timer of the launchers' tick period, started
// now, has fired. A tick that a launcher's timer still owes comes before or
// with it (one loop serves both), so a test sees by then a tick that ought
// not to come.
void RunOneTickPeriod();

// Writes an executable shell script into the working folder; returns its
// absolute path.
wxString WriteScript(const wxString& name, const std::string& body);
// A script line that waits until the file (in the working folder) exists:
// the script runs on until the test lets it end.
std::string WaitForFileLine(const std::string& name);
// Creates an empty file in the working folder.
void Touch(const wxString& name);

// True when no process of that id is alive (gone, or a zombie).
bool ProcessGone(long pid);
// True when this process has collected its child of that id (and with it
// called whatever its end calls).
bool Reaped(long pid);
// Reads a number written by a script, waiting for it to appear.
long ReadPidFile(const wxString& path, int timeoutMs = kWaitDeadlineMs);
