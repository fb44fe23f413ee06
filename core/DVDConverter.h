// The DVD window's launcher: runs one DVD conversion command at a time,
// always asynchronously, and turns mencoder's status line into progress.
#pragma once

#include "ExecProcBase.h"
#include "ProcLauncherBase.h"

#include <wx/string.h>

#include <string>

class DVDConvertParam
{
public:
    wxString command;  // full command line, tool path first
};

class DVDConverter;

class DVDProcess : public ExecProcBase
{
public:
    using Callback = void (DVDConverter::*)();

    DVDProcess(DVDConverter* launcher, const wxString& command, Callback callback);
    void OnTerminate(int pid, int status) override;
    void Stop();
    // The launcher is going away: no callback, no tick from now on.
    void ForgetLauncher();
    DVDConverter* GetLauncher() const { return m_launcher; }

private:
    DVDConverter* m_launcher;
    Callback m_callback;
};

class DVDConverter : public ProcLauncherBase
{
public:
    explicit DVDConverter(wxEvtHandler* owner);
    ~DVDConverter() override;

    void Cancel() override;
    // Posts ID_DVD_CONVERT_START, then starts the command asynchronously.
    virtual void Execute(DVDConvertParam* param);

    // Termination callback: posts ID_DVD_CONVERT_COMPLETE with the exit
    // status as extra long.
    void OnCommandTerminate();

    static wxString GetCommandNameFromPath(const wxString& command);

    // "mencoder %2.1f %% Converted" from the standard output that arrived
    // since the last call; empty between runs.
    wxString GetConvertProgress(int totalSeconds);

    // The same computation on a given text (used by GetConvertProgress).
    static wxString ParseProgress(const wxString& text, int totalSeconds);

    bool IsRunning() const;

    // The end of what the tool of the current or last run wrote, standard
    // error first, then standard output; emptied when a run starts.
    wxString ToolText() const;
    // The command of the current or last run.
    wxString Command() const { return command; }
    // Why the last run failed: why its tool could not be started, or the
    // line of that text that says why the tool failed, standard error
    // looked at first (ExecProcBase::LastErrorLine); empty when none does.
    wxString FailureLine() const;

private:
    friend class DVDProcess;

    // Adds bytes of one stream to what is kept of it.
    static void Keep(std::string* tail, const std::string& bytes);
    // Takes what the run's streams hold into the kept text.
    void TakeToolText(DVDProcess* process);

    wxString progressText;
    // The command of the current or last run, and the system's error number
    // when its tool could not be started.
    wxString command;
    int startError = 0;
    long exitStatus = 0;
    std::string errorTail;
    std::string outputTail;
};
