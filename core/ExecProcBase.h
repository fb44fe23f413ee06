// One command line run as an asynchronous child process: its own process
// group, redirected standard streams drained continuously, and a repeating
// one-second progress timer whose ticks go to the owner.
#pragma once

#include <wx/arrstr.h>
#include <wx/process.h>
#include <wx/string.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <memory>
#include <string>

class wxEventLoopSource;

class ExecProcBase : public wxProcess
{
public:
    // What happens to the bytes a stream delivers: kept until taken, or
    // read and dropped.
    enum StreamUse {
        STREAM_KEEP,
        STREAM_DROP
    };

    // Starts the run: creates and starts the timer (owner, timerId, 1000 ms),
    // then launches the command. A command whose program cannot be started
    // gives pid 0; the run then ends by itself from the event loop (its
    // OnTerminate comes with EXIT_STATUS_LAUNCH_FAILED).
    ExecProcBase(wxEvtHandler* owner, const wxString& command, int timerId,
                 StreamUse outputUse = STREAM_KEEP, StreamUse errorUse = STREAM_KEEP);
    ~ExecProcBase() override;

    // The child has ended: stops the timer, sets pid to -1, records status.
    void OnTerminate(int pid, int status) override;

    // Ends the child's whole process group: SIGTERM, then SIGKILL when
    // anything of it is still alive after a short grace. Nothing when the
    // child has ended or never started. The end then arrives as usual.
    void Stop();

    wxInputStream* getChildOutputStream() const;
    wxInputStream* getChildErrorStream() const;

    // True when bytes of standard output (or error) have arrived and not
    // yet been taken.
    bool isChildOutputReady();
    bool isChildErrorReady();

    // Everything that has arrived on the stream since the last call (read
    // from the pipe first, so nothing that is waiting there is missed).
    // Bytes come as the child wrote them. When more than a few MB arrive
    // between two calls, the start and the end of that text are kept.
    std::string TakeChildOutput();
    std::string TakeChildError();

    // The last bytes (some kB) that arrived on the stream, whether they
    // were taken, dropped or not yet taken; what a tool said last before it
    // gave up.
    std::string RecentChildOutput();
    std::string RecentChildError();

    // The line of a tool's output that says why it failed: the last line
    // that is neither a progress record (ended by a lone CR, or ffmpeg's
    // and mencoder's counters) nor one of ffmpeg's closing lines that only
    // repeat that it failed. Empty when there is none.
    static wxString LastErrorLine(const wxString& text);
    // The same of a tool's two streams: standard error is looked at first,
    // then standard output.
    static wxString LastErrorLine(const wxString& error, const wxString& output);

    // In words for the user, why the program of the command cannot be
    // started: which program, and where it was looked for; error, when not
    // 0, is the number of the error with which the system refused to start
    // it.
    static wxString WhyCannotStart(const wxString& command, int error = 0);

    // Whether the program of a prepared argument list can be started (an
    // existing executable file).
    static bool CanStart(const wxArrayString& args);

    long GetPid() const { return pid; }
    bool IsRunning() const { return pid > 0; }
    // The status of the ended child (see ProcLauncherBase.h); 0 before.
    // A program that the system refused to start ends the run with
    // EXIT_STATUS_LAUNCH_FAILED, and GetStartError() gives the system's
    // error number; 0 otherwise.
    int GetExitStatus() const { return exitStatus; }
    int GetStartError() const { return startError; }

protected:
    // Stops the ticks for good (the owner is going away or no longer
    // wants them).
    void StopTimer();

    // Bytes of standard output have arrived (read from the pipe as the
    // event loop found them waiting, or as they were asked for).
    virtual void OnOutputArrived() {}

    long pid = 0;
    wxTimer* timer = nullptr;

private:
    class Drain;

    void OnTimer(wxTimerEvent& event);
    void EndFailedLaunch();
    void EndEarly();
    void DrainAll();

    wxWeakRef<wxEvtHandler> m_owner;
    wxTimer* m_pollTimer = nullptr;
    wxInputStream* m_out = nullptr;
    wxInputStream* m_err = nullptr;
    std::unique_ptr<Drain> m_outDrain;
    std::unique_ptr<Drain> m_errDrain;
    int exitStatus = 0;
    int startError = 0;
    wxArrayString m_args;
    // Set while wxExecute runs; a child that ended meanwhile is noted here.
    bool m_launching = false;
    bool m_endedEarly = false;
    int m_earlyStatus = 0;
};
