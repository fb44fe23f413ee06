#include "ExecProcBase.h"

#include "CommandLine.h"
#include "ProcLauncherBase.h"
#include "Utils.h"

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Between two takes a kept stream holds at most this much of its start and
// this much of its end.
constexpr size_t kKeepLimit = 1024 * 1024;

// ID of the fallback poll timer; it never leaves this object.
constexpr int kPollTimerId = 1;

}  // namespace

// Reads one of the child's pipes whenever it has data, so the child never
// blocks on a full pipe. Kept bytes wait in a buffer until taken.
class ExecProcBase::Drain : public wxEventLoopSourceHandler
{
public:
    Drain(wxInputStream* stream, bool keep) : m_stream(stream), m_keep(keep)
    {
        if (auto* file = dynamic_cast<wxFileInputStream*>(stream))
            m_fd = file->GetFile()->fd();
        if (m_fd >= 0) {
            const int flags = fcntl(m_fd, F_GETFL, 0);
            if (flags != -1)
                fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
            m_source = wxEventLoopBase::AddSourceForFD(m_fd, this, wxEVENT_SOURCE_INPUT | wxEVENT_SOURCE_EXCEPTION);
        }
    }

    ~Drain() override { delete m_source; }

    // True when the pipe is watched by the event loop; otherwise it must be
    // polled.
    bool Watched() const { return m_source != nullptr || m_eof; }

    void OnReadWaiting() override { Pump(); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override { Pump(); }

    void Pump()
    {
        if (m_eof)
            return;
        char buf[65536];
        if (m_fd < 0) {
            while (m_stream->CanRead()) {
                m_stream->Read(buf, sizeof buf);
                const size_t got = m_stream->LastRead();
                if (got == 0)
                    break;
                Append(buf, got);
            }
            return;
        }
        for (;;) {
            const ssize_t got = ::read(m_fd, buf, sizeof buf);
            if (got > 0) {
                Append(buf, static_cast<size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            // End of the stream or a broken pipe: stop watching it.
            m_eof = true;
            delete m_source;
            m_source = nullptr;
            return;
        }
    }

    bool HasData() const { return !m_head.empty() || !m_tail.empty(); }

    std::string Take()
    {
        Pump();
        std::string all;
        all.swap(m_head);
        if (m_tail.size() > kKeepLimit)
            m_tail.erase(0, m_tail.size() - kKeepLimit);
        all += m_tail;
        m_tail.clear();
        return all;
    }

private:
    void Append(const char* data, size_t size)
    {
        if (!m_keep)
            return;
        if (m_head.size() < kKeepLimit) {
            const size_t room = kKeepLimit - m_head.size();
            const size_t part = size < room ? size : room;
            m_head.append(data, part);
            data += part;
            size -= part;
        }
        if (size == 0)
            return;
        m_tail.append(data, size);
        if (m_tail.size() > 2 * kKeepLimit)
            m_tail.erase(0, m_tail.size() - kKeepLimit);
    }

    wxInputStream* m_stream;
    bool m_keep;
    int m_fd = -1;
    bool m_eof = false;
    wxEventLoopSource* m_source = nullptr;
    std::string m_head;
    std::string m_tail;
};

bool ExecProcBase::CanStart(const wxArrayString& args)
{
    return !args.empty() && wxFileName::FileExists(args[0]) && wxFileName::IsFileExecutable(args[0]) &&
           !wxFileName::DirExists(args[0]);
}

ExecProcBase::ExecProcBase(wxEvtHandler* owner, const wxString& command, int timerId, StreamUse outputUse,
                           StreamUse errorUse)
    : wxProcess(nullptr, -1), m_owner(owner)
{
    const wxArrayString args = CommandLine::PrepareArgs(command);

    // The progress timer runs from just before the launch; its ticks are
    // handed on to the owner as long as the owner exists.
    timer = new wxTimer(this, timerId);
    Bind(wxEVT_TIMER, &ExecProcBase::OnTimer, this, timerId);
    timer->Start(1000);

    Redirect();
    if (CanStart(args)) {
        const CommandLine::ArgumentBytes argv(args);
        // A child that ends before wxExecute has finished its setup is
        // reported from inside the call, while this object is still being
        // built (so only this class's OnTerminate is reached): its end is
        // kept and delivered from the event loop instead.
        m_launching = true;
        pid = wxExecute(argv.Get(), wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER, this);
        m_launching = false;
    }

    if (pid == 0) {
        // No child: end the run from the event loop like any other run.
        StopTimer();
        CallAfter(&ExecProcBase::EndFailedLaunch);
        return;
    }

    m_out = GetInputStream();
    m_err = GetErrorStream();
    if (m_out)
        m_outDrain.reset(new Drain(m_out, outputUse == STREAM_KEEP));
    if (m_err)
        m_errDrain.reset(new Drain(m_err, errorUse == STREAM_KEEP));
    const bool polled = (m_outDrain && !m_outDrain->Watched()) || (m_errDrain && !m_errDrain->Watched());
    if (polled) {
        // Pipes the event loop cannot watch are read every 20 ms.
        wxTimer* poll = new wxTimer(this, kPollTimerId);
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { DrainAll(); }, kPollTimerId);
        poll->Start(20);
        m_pollTimer = poll;
    }
    if (m_endedEarly)
        CallAfter(&ExecProcBase::EndEarly);
}

ExecProcBase::~ExecProcBase()
{
    StopTimer();
    delete m_pollTimer;
    m_pollTimer = nullptr;
    // The pipe watches go before the base class closes the streams.
    m_outDrain.reset();
    m_errDrain.reset();
}

void ExecProcBase::StopTimer()
{
    if (timer) {
        timer->Stop();
        delete timer;
        timer = nullptr;
    }
}

void ExecProcBase::OnTimer(wxTimerEvent&)
{
    // The library learns of a child's end from SIGCHLD; a signal lost to
    // a race would leave the run ticking for ever. Once a second look
    // (without reaping) whether the child has ended, and if so let the
    // library's own handler collect it.
    if (pid > 0) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            kill(getpid(), SIGCHLD);
    }
    DrainAll();
    wxEvtHandler* owner = m_owner.get();
    if (!owner || !timer)
        return;
    wxTimerEvent tick(*timer);
    // The owner's handler may end this run (and delete this object): touch
    // nothing of it afterwards.
    owner->ProcessEvent(tick);
}

void ExecProcBase::DrainAll()
{
    if (m_outDrain)
        m_outDrain->Pump();
    if (m_errDrain)
        m_errDrain->Pump();
}

void ExecProcBase::EndFailedLaunch()
{
    OnTerminate(0, static_cast<int>(EXIT_STATUS_LAUNCH_FAILED));
}

void ExecProcBase::EndEarly()
{
    OnTerminate(static_cast<int>(pid), m_earlyStatus);
}

void ExecProcBase::OnTerminate(int, int status)
{
    if (m_launching) {
        // The child has already been reaped; the run ends once launched.
        m_endedEarly = true;
        m_earlyStatus = status;
        return;
    }
    StopTimer();
    if (m_pollTimer)
        m_pollTimer->Stop();
    DrainAll();
    pid = -1;
    exitStatus = status;
}

void ExecProcBase::Stop()
{
    // A reaped child's number may already belong to another process.
    if (pid <= 0 || m_endedEarly)
        return;
    EndProcessGroup(pid);
}

wxInputStream* ExecProcBase::getChildOutputStream() const
{
    return m_out;
}

wxInputStream* ExecProcBase::getChildErrorStream() const
{
    return m_err;
}

bool ExecProcBase::isChildOutputReady()
{
    if (!m_outDrain)
        return false;
    m_outDrain->Pump();
    return m_outDrain->HasData();
}

bool ExecProcBase::isChildErrorReady()
{
    if (!m_errDrain)
        return false;
    m_errDrain->Pump();
    return m_errDrain->HasData();
}

std::string ExecProcBase::TakeChildOutput()
{
    return m_outDrain ? m_outDrain->Take() : std::string();
}

std::string ExecProcBase::TakeChildError()
{
    return m_errDrain ? m_errDrain->Take() : std::string();
}
