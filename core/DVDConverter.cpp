/*
 * Runs one DVD conversion command at a time through a DVDProcess. The process starts the command
 * in its base class and keeps both output streams. When the child ends, it hands the remaining
 * bytes, the exit status and the start error back to its launcher, calls the launcher's
 * termination callback and deletes itself. A file-wide pointer names the current process, and
 * IsRunning, Cancel and GetConvertProgress all act through it. Progress is read from mencoder's
 * "Pos:" status lines on standard output, while the last 64 KiB of each stream is kept for
 * ToolText and FailureLine.
 */
#include "DVDConverter.h"

#include "FFmpegConverter.h"
#include "Utils.h"

#include <wx/intl.h>
#include <wx/regex.h>
#include <wx/utils.h>

namespace {

// The run process of the current run; null between runs.
DVDProcess* g_DVDProcess = nullptr;

// How much of the end of each stream of a run is kept for ToolText: enough
// for the messages a tool prints when it gives up.
constexpr size_t kToolTextLimit = 64 * 1024;

}  // namespace

DVDProcess::DVDProcess(DVDConverter* launcher, const wxString& command, Callback callback)
    : ExecProcBase(launcher->GetOwner(), command, ID_DVD_CONVERT_TIMER, STREAM_KEEP, STREAM_KEEP),
      m_launcher(launcher), m_callback(callback)
{
}

void DVDProcess::OnTerminate(int pid, int status)
{
    ExecProcBase::OnTerminate(pid, status);
    // Cleared only while this is still the current process, so that the end of an older process
    // does not make IsRunning false for a newer run.
    if (g_DVDProcess == this)
        g_DVDProcess = nullptr;
    // Null once the launcher's destructor has called ForgetLauncher; then no text, status or
    // callback is delivered.
    if (m_launcher) {
        // The streams are taken before the callback, so ToolText and FailureLine already hold the
        // final bytes when the complete event is handled.
        m_launcher->TakeToolText(this);
        m_launcher->exitStatus = GetExitStatus();
        m_launcher->startError = GetStartError();
        (m_launcher->*m_callback)();
    }
    wxMilliSleep(100);
    // The process deletes itself, so nothing may touch it after OnTerminate returns.
    delete this;
}

void DVDProcess::Stop()
{
    ExecProcBase::Stop();
}

void DVDProcess::ForgetLauncher()
{
    m_launcher = nullptr;
    // Stopping the timer also stops the progress ticks that would be handed to the owner.
    StopTimer();
}

DVDConverter::DVDConverter(wxEvtHandler* owner_) : ProcLauncherBase(owner_)
{
}

DVDConverter::~DVDConverter()
{
    // Cancel only stops the child, so the process object can outlive this launcher. It is
    // therefore told to forget the launcher rather than call back into a destroyed object.
    Cancel();
    if (g_DVDProcess && g_DVDProcess->GetLauncher() == this) {
        g_DVDProcess->ForgetLauncher();
        g_DVDProcess = nullptr;
    }
}

void DVDConverter::Cancel()
{
    if (g_DVDProcess)
        g_DVDProcess->Stop();
}

bool DVDConverter::IsRunning() const
{
    return g_DVDProcess != nullptr;
}

wxString DVDConverter::GetCommandNameFromPath(const wxString& command)
{
    return FFmpegConverter::GetCommandNameFromPath(command);
}

void DVDConverter::Execute(DVDConvertParam* param)
{
    errorTail.clear();
    outputTail.clear();
    command = param->command;
    startError = 0;
    // The start event carries only the tool's name, not the whole command line.
    postEvent(ID_DVD_CONVERT_START, GetCommandNameFromPath(param->command), MESSAGE_DEFAULT);
    g_DVDProcess = new DVDProcess(this, param->command, &DVDConverter::OnCommandTerminate);
}

void DVDConverter::OnCommandTerminate()
{
    postEvent(ID_DVD_CONVERT_COMPLETE, wxString(), MESSAGE_DEFAULT, exitStatus);
}

wxString DVDConverter::GetConvertProgress(int totalSeconds)
{
    progressText.clear();
    if (!g_DVDProcess || !g_DVDProcess->getChildErrorStream())
        return wxString();
    // Standard error plays no part in the progress; only its end is kept.
    Keep(&errorTail, g_DVDProcess->TakeChildError());
    if (!g_DVDProcess->getChildOutputStream())
        return wxString();
    // Taking empties the drain, so each call parses only the output that arrived since the
    // previous call.
    const std::string bytes = g_DVDProcess->TakeChildOutput();
    Keep(&outputTail, bytes);
    // ISO 8859-1 maps every byte to a character, so no byte sequence makes this conversion fail.
    progressText = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return ParseProgress(progressText, totalSeconds);
}

void DVDConverter::Keep(std::string* tail, const std::string& bytes)
{
    // A batch at least as large as the limit replaces the kept text with its own last 64 KiB; for
    // example, 100 KiB arriving keeps the bytes from 36 KiB on.
    if (bytes.size() >= kToolTextLimit) {
        tail->assign(bytes, bytes.size() - kToolTextLimit, kToolTextLimit);
        return;
    }
    tail->append(bytes);
    // Otherwise the front is trimmed back to the limit; for example, 60 KiB kept plus 10 KiB new
    // drops the oldest 6 KiB.
    if (tail->size() > kToolTextLimit)
        tail->erase(0, tail->size() - kToolTextLimit);
}

void DVDConverter::TakeToolText(DVDProcess* process)
{
    Keep(&errorTail, process->TakeChildError());
    Keep(&outputTail, process->TakeChildOutput());
}

wxString DVDConverter::ToolText() const
{
    return DecodeToolOutput(errorTail.data(), errorTail.size()) + "\n" +
           DecodeToolOutput(outputTail.data(), outputTail.size());
}

wxString DVDConverter::FailureLine() const
{
    // A tool that never started is explained from its command and error number; otherwise the
    // reason is searched for in the kept text.
    if (exitStatus == EXIT_STATUS_LAUNCH_FAILED)
        return ExecProcBase::WhyCannotStart(command, startError);
    return ExecProcBase::LastErrorLine(DecodeToolOutput(errorTail.data(), errorTail.size()),
                                       DecodeToolOutput(outputTail.data(), outputTail.size()));
}

wxString DVDConverter::ParseProgress(const wxString& text, int totalSeconds)
{
    // The last complete status line: between the last two carriage returns.
    const wxString status = text.BeforeLast('\r').AfterLast('\r');
    // Built once; group 1 is what lies between "Pos:" and the "s" before the frame rate, trimmed
    // on both sides.
    static wxRegEx posRe("Pos:(.*)s .*fps", wxRE_EXTENDED);
    wxString position;
    if (posRe.Matches(status)) {
        position = posRe.GetMatch(status, 1);
        position.Trim(true);
        position.Trim(false);
    }
    const long pos = ParseLong(position);
    double percent = 0;
    // For example, position 90 with 600 total seconds gives 90 * 100 / 600 = 15.0, shown as
    // "mencoder 15.0 % Converted". With no total or a position below 1, the result is 0.
    if (totalSeconds >= 1 && pos >= 1)
        percent = static_cast<double>(pos) * 100.0 / static_cast<double>(totalSeconds);
    return wxString::Format(_("mencoder %2.1f %% Converted"), percent);
}
