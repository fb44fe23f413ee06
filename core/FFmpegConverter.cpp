#include "FFmpegConverter.h"

#include "CommandLine.h"
#include "Prompts.h"
#include "Utils.h"

#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/regex.h>
#include <wx/utils.h>

#include <csignal>
#include <cstdint>
#include <cstring>

namespace {

// The run process of the current run; null between runs.
FFmpegProcess* g_ffmpegProcess = nullptr;

}  // namespace

FFmpegProcess::FFmpegProcess(FFmpegConverter* launcher, const wxString& command, Callback callback, bool ticks)
    : ExecProcBase(ticks ? launcher->GetOwner() : nullptr, command, ID_FFMPEG_CONVERT_TIMER, STREAM_DROP,
                   ticks ? STREAM_KEEP : STREAM_DROP),
      m_launcher(launcher), m_callback(callback)
{
}

void FFmpegProcess::OnOutputArrived()
{
    if (m_launcher)
        m_launcher->OutputArrived();
}

void FFmpegProcess::OnTerminate(int pid, int status)
{
    ExecProcBase::OnTerminate(pid, status);
    if (g_ffmpegProcess == this)
        g_ffmpegProcess = nullptr;
    if (m_launcher) {
        m_launcher->exitStatus = GetExitStatus();
        m_launcher->endReason.clear();
        const std::string output = RecentChildOutput();
        m_launcher->endOutput = output;
        const std::string error = RecentChildError();
        m_launcher->endText =
            DecodeToolOutput(error.data(), error.size()) + "\n" + DecodeToolOutput(output.data(), output.size());
        if (GetExitStatus() != 0) {
            m_launcher->endReason =
                FFmpegConverter::EndReason(GetExitStatus(), m_launcher->command, DecodeToolOutput(error.data(), error.size()),
                                           DecodeToolOutput(output.data(), output.size()), GetStartError());
        }
        (m_launcher->*m_callback)();
    }
    wxMilliSleep(100);
    delete this;
}

void FFmpegProcess::Stop()
{
    ExecProcBase::Stop();
}

void FFmpegProcess::ForgetLauncher()
{
    m_launcher = nullptr;
    StopTimer();
}

FFmpegConverter::FFmpegConverter(wxEvtHandler* owner_) : ProcLauncherBase(owner_)
{
}

FFmpegConverter::~FFmpegConverter()
{
    Cancel();
    // The killed child's end comes later, from the event loop: by then it
    // must find no launcher to call and no owner to tick.
    if (g_ffmpegProcess && g_ffmpegProcess->GetLauncher() == this) {
        g_ffmpegProcess->ForgetLauncher();
        g_ffmpegProcess = nullptr;
    }
}

void FFmpegConverter::Cancel()
{
    if (g_ffmpegProcess) {
        g_ffmpegProcess->Stop();
    } else if (syncRun) {
        // The tool of the synchronous run ends; its wait then returns.
        syncCancelled = true;
        syncRun->EndWatched();
    }
}

bool FFmpegConverter::IsRunning() const
{
    return g_ffmpegProcess != nullptr || syncRun != nullptr;
}

wxString FFmpegConverter::GetCommandNameFromPath(const wxString& command)
{
    // The tool path is the text before the first blank; a quoted tool path
    // is taken whole, without its quotes.
    wxString path = command.BeforeFirst(' ');
    if (command.StartsWith("\"")) {
        const wxArrayString args = CommandLine::Split(command);
        path = args.empty() ? wxString() : args[0];
    }
    wxString name;
    wxFileName::SplitPath(path, nullptr, &name, nullptr);
    return name;
}

void FFmpegConverter::Execute(ConvertParam* param)
{
    const wxString tool = GetCommandNameFromPath(param->command);
    postEvent(ID_FFMPEG_CONVERT_START, tool, MESSAGE_DEFAULT);
    index = param->index;
    watchOutput = param->watchOutput;
    outputPosted = false;
    durationSeconds = 0;
    command = param->command;
    endReason.clear();
    endOutput.clear();
    endText.clear();

    if (tool != "mencoder" && tool != "mp4box") {
        g_ffmpegProcess = new FFmpegProcess(this, param->command, &FFmpegConverter::OnCommandTerminate);
        return;
    }

    // Joining steps run to their end here. The event loop runs meanwhile
    // (the wait, the message box); the wait lasts until the end events are
    // queued, so whatever was held back for it comes after them. The tool
    // runs as a run in the background does, without ticks, and is waited
    // for in an event loop of its own: what it writes is read as it comes.
    // Cancel ends the tool through the wait, which watches it.
    SynchronousWait wait;
    syncCancelled = false;
    exitStatus = EXIT_STATUS_LAUNCH_FAILED;
    // Once the program closes no tool starts.
    if (!SynchronousWait::Ending()) {
        syncRun = &wait;
        syncProcess = new FFmpegProcess(this, param->command, &FFmpegConverter::OnSyncTerminate, false);
        wait.Watch(syncProcess);
        // Its end comes from the event loop, which ends with it.
        wxGUIEventLoop loop;
        if (syncProcess) {
            syncLoop = &loop;
            loop.Run();
            syncLoop = nullptr;
        }
        syncRun = nullptr;
    } else {
        endReason = EndReason(exitStatus, param->command, wxString(), wxString());
    }
    // A joiner that was stopped, or ended because the program closes,
    // failed, but says nothing: it was asked to end.
    if (exitStatus != 0 && !SynchronousWait::Ending() && !syncCancelled) {
        Prompts::Message(_("The uniting file making error occurred.") + "\n" + endReason, _("Error"),
                         wxOK | wxICON_EXCLAMATION);
    }
    OnCommandTerminate();
}

void FFmpegConverter::OnSyncTerminate()
{
    // The process goes once this returns: the wait no longer watches it.
    if (syncRun && syncProcess)
        syncRun->Unwatch(syncProcess);
    syncProcess = nullptr;
    // The end may come while a loop within the join's runs (a modal
    // prompt, a preview's grab): the join's loop ends once that one is over.
    if (syncLoop)
        syncLoop->ScheduleExit();
}

void FFmpegConverter::OutputArrived()
{
    if (!watchOutput || outputPosted)
        return;
    outputPosted = true;
    postEvent(ID_FFMPEG_CONVERT_MESSAGE, wxString(), index);
}

std::string FFmpegConverter::GetRunOutput()
{
    outputPosted = false;
    FFmpegProcess* run = g_ffmpegProcess && g_ffmpegProcess->GetLauncher() == this ? g_ffmpegProcess : syncProcess;
    return run ? run->RecentChildOutput() : std::string();
}

wxString FFmpegConverter::EndReason(long status, const wxString& command, const wxString& error,
                                    const wxString& output, int startError)
{
    if (status == 0)
        return wxString();
    if (status == EXIT_STATUS_LAUNCH_FAILED)
        return ExecProcBase::WhyCannotStart(command, startError);
    const wxString tool = GetCommandNameFromPath(command);
    if (status < 0) {
        const int signal = static_cast<int>(-status);
        return wxString::Format(_("%s was ended by signal %d (%s)"), tool, signal, wxString(strsignal(signal)));
    }
    const wxString said = ExecProcBase::LastErrorLine(error, output);
    if (!said.empty())
        return said;
    return wxString::Format(_("%s ended with exit code %ld"), tool, status);
}

void FFmpegConverter::OnCommandTerminate()
{
    postEvent(ID_FFMPEG_CONVERT_COMPLETE, "Not Used", index, exitStatus);
    postEvent(ID_FFMPEG_CONVERT_EXIT, MESSAGE_DEFAULT, exitStatus);
}

wxString FFmpegConverter::GetConvertProgress(double* percent, int* seconds)
{
    *seconds = -1;
    *percent = -1.0;
    progressText.clear();
    if (!g_ffmpegProcess || !g_ffmpegProcess->getChildErrorStream())
        return wxString();
    const std::string bytes = g_ffmpegProcess->TakeChildError();
    // Bytes are taken as Latin-1: one character per byte.
    progressText = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return ParseProgress(progressText, percent, seconds);
}

wxString FFmpegConverter::ParseProgress(const wxString& text, double* percent, int* seconds)
{
    *seconds = -1;
    *percent = -1.0;
    static wxRegEx durationRe("Duration: (..):(..):(..)", wxRE_EXTENDED);
    static wxRegEx timeRe("time=([0-9]+)", wxRE_EXTENDED);

    if (durationRe.Matches(text)) {
        durationSeconds = ParseLong(durationRe.GetMatch(text, 1)) * 3600 +
                          ParseLong(durationRe.GetMatch(text, 2)) * 60 + ParseLong(durationRe.GetMatch(text, 3));
    }
    long elapsed = 0;
    if (timeRe.Matches(text))
        elapsed = ParseLong(timeRe.GetMatch(text, 1));

    if (durationSeconds != 0) {
        // elapsed x 100 as a 32-bit signed product, as the tool's counters are.
        const int32_t scaled = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(elapsed) * 100u));
        double value = static_cast<double>(scaled) / static_cast<double>(durationSeconds);
        if (value < 0 || value >= 100)
            value = 0;
        *percent = value;
        return wxString::Format(_("ffmpeg %2.1f %% Converted"), value);
    }
    *seconds = static_cast<int>(elapsed);
    return wxString::Format(_("ffmpeg %lds Processing..."), elapsed);
}
