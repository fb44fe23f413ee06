// The main window's launcher: runs one batch step at a time, reports start,
// completion and exit, and turns the tool's standard error into progress.
#pragma once

#include "ExecProcBase.h"
#include "ProcLauncherBase.h"

#include <wx/string.h>

#include <string>

class ConvertParam
{
public:
    wxString command;  // full command line, tool path first
    int index = 0;     // position of the step in the step list
    // ID_FFMPEG_CONVERT_MESSAGE is posted as the tool's standard output
    // arrives (see GetRunOutput): for a tool that says there which file it
    // makes.
    bool watchOutput = false;
};

class FFmpegConverter;
class SynchronousWait;
class wxEventLoopBase;

class FFmpegProcess : public ExecProcBase
{
public:
    using Callback = void (FFmpegConverter::*)();

    // ticks: the run's ticks reach the launcher's owner.
    FFmpegProcess(FFmpegConverter* launcher, const wxString& command, Callback callback, bool ticks = true);
    void OnTerminate(int pid, int status) override;
    void Stop();
    // The launcher is going away: no callback, no tick from now on.
    void ForgetLauncher();
    FFmpegConverter* GetLauncher() const { return m_launcher; }

protected:
    void OnOutputArrived() override;

private:
    FFmpegConverter* m_launcher;
    Callback m_callback;
};

class FFmpegConverter : public ProcLauncherBase
{
public:
    explicit FFmpegConverter(wxEvtHandler* owner);
    ~FFmpegConverter() override;

    void Cancel() override;
    // Posts ID_FFMPEG_CONVERT_START, then runs the command: asynchronously,
    // or synchronously (returning after the tool's end) when the tool is
    // named exactly "mencoder" or "mp4box". A synchronous run does not
    // tick.
    virtual void Execute(ConvertParam* param);

    // Termination callback of the run process: posts
    // ID_FFMPEG_CONVERT_COMPLETE (int: step index) and ID_FFMPEG_CONVERT_EXIT,
    // both with the exit status as extra long.
    void OnCommandTerminate();

    static wxString GetCommandNameFromPath(const wxString& command);

    // Progress of the current run from the standard error that arrived
    // since the last call. percent and seconds are -1 when not set.
    wxString GetConvertProgress(double* percent, int* seconds);

    // The same computation on a given text (used by GetConvertProgress).
    wxString ParseProgress(const wxString& text, double* percent, int* seconds);

    // True while a run is under way: an asynchronous one, or a
    // synchronous one whose tool has not ended yet.
    bool IsRunning() const;

    // Why the last run that ended failed, in a line for the user: the
    // tool's own last line of error output, or what the program knows (the
    // tool could not be started, a signal ended it, its exit code). Empty
    // after a run that ended with status 0; set before its end events are
    // posted.
    wxString GetEndReason() const { return endReason; }

    // The last bytes (some kB) that the tool of the last run that ended
    // wrote to its standard output, as it wrote them (what a tool says it
    // made, say). Empty while a run is under way and after a run whose tool
    // could not be started.
    std::string GetEndOutput() const { return endOutput; }

    // The same of the run under way, as far as it has arrived; empty when
    // none is. A run that watches its output (ConvertParam::watchOutput)
    // posts ID_FFMPEG_CONVERT_MESSAGE when bytes arrive that were not
    // there at the last call.
    std::string GetRunOutput();

    // The last lines (some kB of each stream) that the tool of the last run
    // that ended wrote, its standard error first, then its standard output,
    // for reading; whatever its exit status. Empty while a run is under way
    // and after a run whose tool could not be started.
    wxString GetEndText() const { return endText; }

    // The reason of an end with the status (see ProcLauncherBase.h), from
    // the tool's standard error and output; startError: the system's error
    // number when it refused to start the program, else 0.
    static wxString EndReason(long status, const wxString& command, const wxString& error, const wxString& output,
                              int startError = 0);

private:
    friend class FFmpegProcess;

    // The run under way has written to its standard output.
    void OutputArrived();
    // The end of the synchronous run's tool.
    void OnSyncTerminate();

    int index = 0;
    bool watchOutput = false;
    // ID_FFMPEG_CONVERT_MESSAGE was posted, and GetRunOutput has not been
    // called since.
    bool outputPosted = false;
    wxString progressText;
    long durationSeconds = 0;
    long exitStatus = 0;
    wxString command;
    wxString endReason;
    std::string endOutput;
    wxString endText;
    // The wait of the synchronous run under way, which watches its tool;
    // null when there is none.
    SynchronousWait* syncRun = nullptr;
    // That run's process and the event loop in which it is waited for;
    // null once its tool has ended.
    FFmpegProcess* syncProcess = nullptr;
    wxEventLoopBase* syncLoop = nullptr;
    // Cancel ended the synchronous run's tool.
    bool syncCancelled = false;
};
