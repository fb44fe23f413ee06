/*
 * Helpers for the launcher tests: a Recorder that stamps each command and timer event it handles
 * with milliseconds since it was made, an event loop bounded by a deadline, and /proc checks on
 * child processes. RunUntil runs a nested wxGUIEventLoop and checks its condition every 10 ms.
 * RunOneTickPeriod and ReadPidFile wait through it, so they only move forward while that loop
 * runs. Count, First and CommandIds scan the events vector in arrival order. Scripts and marker
 * files go into the working folder, so WaitForFileLine and Touch pair up by file name.
 */
#include "ProcessTestSupport.h"

#include <wx/evtloop.h>
#include <wx/filename.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// steady_clock keeps recorded times free of wall-clock changes.
long long MonotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Recorder::Recorder() : m_start(MonotonicMs())
{
    Bind(wxEVT_COMMAND_MENU_SELECTED, &Recorder::OnCommand, this);
    Bind(wxEVT_TIMER, &Recorder::OnTimer, this);
}

long long Recorder::Now() const
{
    return MonotonicMs() - m_start;
}

void Recorder::OnCommand(wxCommandEvent& event)
{
    // Recorded before the callback runs, so onCommand already finds its own event in events.
    events.push_back({false, event.GetId(), event.GetString(), event.GetInt(), event.GetExtraLong(), Now()});
    if (onCommand)
        onCommand(event);
}

void Recorder::OnTimer(wxTimerEvent& event)
{
    // onTick runs first, so any command it causes is recorded before this tick.
    if (onTick)
        onTick(event);
    events.push_back({true, event.GetId(), wxString(), 0, 0, Now()});
}

int Recorder::Count(int id) const
{
    int n = 0;
    for (const Received& r : events)
        if ((id == -1 && r.tick) || (!r.tick && r.id == id))
            ++n;
    return n;
}

const Received* Recorder::First(int id) const
{
    // Ticks are skipped; the pointer is into events and is invalidated once the vector grows.
    for (const Received& r : events)
        if (!r.tick && r.id == id)
            return &r;
    return nullptr;
}

std::vector<int> Recorder::CommandIds() const
{
    std::vector<int> ids;
    for (const Received& r : events)
        if (!r.tick)
            ids.push_back(r.id);
    return ids;
}

bool RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    const long long end = MonotonicMs() + timeoutMs;
    // An already true condition returns without running a loop.
    if (done())
        return true;
    wxGUIEventLoop loop;
    wxTimer check;
    check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (done() || MonotonicMs() >= end)
            loop.Exit();
    });
    // Polling every 10 ms, so done() is noticed at most about 10 ms late and the deadline is
    // overrun by about as much.
    check.Start(10);
    loop.Run();
    check.Stop();
    // Re-checked after the loop, so a condition that became true just as time ran out still
    // reports true.
    return done();
}

void RunOneTickPeriod()
{
    bool fired = false;
    wxTimer period;
    period.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { fired = true; });
    period.StartOnce(kTickPeriodMs);
    RunUntil([&] { return fired; });
}

wxString WriteScript(const wxString& name, const std::string& body)
{
    const wxString path = wxFileName::GetCwd() + "/" + name;
    EXPECT_TRUE(WriteFileBytes(path, "#!/bin/sh\n" + body + "\n"));
    chmod(path.fn_str(), 0755);
    return path;
}

namespace {

// State and parent of a process from /proc; false when there is none.
bool ReadStat(long pid, char* state, long* parent)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    FILE* f = std::fopen(path, "r");
    if (!f)
        return false;
    char buf[512];
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    // The last ')' closes the command name, which may itself hold spaces or ')'; after it come
    // state and parent pid, so "12 (a b) S 1" gives 'S' and 1.
    const char* close = std::strrchr(buf, ')');
    return close && std::sscanf(close + 1, " %c %ld", state, parent) == 2;
}

}  // namespace

bool ProcessGone(long pid)
{
    // Signal 0 only probes; ESRCH means no such pid, while other failures fall through to /proc.
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return true;
    char state = 0;
    long parent = 0;
    return !ReadStat(pid, &state, &parent) || state == 'Z' || state == 'X';
}

bool Reaped(long pid)
{
    // A number given again belongs to a process that is not our child.
    char state = 0;
    long parent = 0;
    // A zombie child still names this process as parent, so it is not yet reaped; a pid that is
    // gone, or whose parent differs because the number was reused, counts as reaped.
    return !ReadStat(pid, &state, &parent) || parent != static_cast<long>(getpid());
}

std::string WaitForFileLine(const std::string& name)
{
    return "while [ ! -e '" + name + "' ]; do sleep 0.02; done";
}

void Touch(const wxString& name)
{
    EXPECT_TRUE(WriteFileBytes(wxFileName::GetCwd() + "/" + name, ""));
}

long ReadPidFile(const wxString& path, int timeoutMs)
{
    long pid = 0;
    RunUntil([&] {
        if (!wxFileName::FileExists(path))
            return false;
        const std::string text = ReadFileBytes(path);
        // A trailing newline is required so a number read mid-write, such as "12" of "1234\n", is
        // not taken.
        if (text.empty() || text.back() != '\n')
            return false;
        pid = std::strtol(text.c_str(), nullptr, 10);
        return pid > 0;
    }, timeoutMs);
    // Stays 0 if the deadline passes first.
    return pid;
}
