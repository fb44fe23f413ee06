#include "ExecProcBase.h"

#include "ChildStatus.h"
#include "CommandLine.h"
#include "FileNames.h"
#include "Leftovers.h"
#include "ProcLauncherBase.h"
#include "ToolChildren.h"
#include "Utils.h"

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/regex.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Between two takes a kept stream holds at most this much of its start and
// this much of its end.
constexpr size_t kKeepLimit = 1024 * 1024;

// ID of the fallback poll timer; it never leaves this object.
constexpr int kPollTimerId = 1;

// How much of the end of each stream stays at hand for the reason of a
// failure, whether the bytes are kept for taking or dropped.
constexpr size_t kRecentLimit = 16 * 1024;

std::string LastBytes(const std::string& bytes)
{
    return bytes.size() > kRecentLimit ? bytes.substr(bytes.size() - kRecentLimit) : bytes;
}

// A line that only counts progress: ffmpeg's records ("frame=... time=...",
// "size=... time=...") and mencoder's ("Pos: ...").
bool IsProgressRecord(const wxString& line)
{
    return line.StartsWith("frame=") || line.StartsWith("size=") || line.StartsWith("Pos:") ||
           (line.Contains("time=") && line.Contains("bitrate="));
}

// ffmpeg's and mplayer's last words, which say nothing of why.
bool SaysNothing(const wxString& line)
{
    return line == "Conversion failed!" || line == "Exiting...";
}

size_t TagLength(const wxString& line);

// ffmpeg's lines that follow the line that says why, repeating that
// something could not be done: for the output, for an encoder's threads
// ("[dvvideo @ 0x...] ff_frame_thread_encoder_init failed"), for an encoder
// that refused a frame, for the filters.
bool IsFollowUp(const wxString& line)
{
    static const char* const starts[] = {"Error initializing output stream",
                                         "Could not write header for output file",
                                         "ff_frame_thread_encoder_init failed",
                                         "Error submitting video frame to the encoder",
                                         "Error submitting audio frame to the encoder",
                                         "Error reinitializing filters",
                                         "Error initializing filter '",
                                         "Failed to configure input pad on ",
                                         "Failed to configure output pad on ",
                                         "Failed to inject frame into filter network",
                                         "Error while filtering",
                                         "Error while processing the decoded data"};
    const wxString body = line.Mid(TagLength(line));
    for (const char* start : starts)
        if (body.StartsWith(start))
            return true;
    return false;
}

// "[aac @ 0x55d0c4a0] " at the start of a line names the part of ffmpeg
// that speaks; the length of that tag, 0 when there is none.
size_t TagLength(const wxString& line)
{
    static wxRegEx tag("^(\\[[^]]* @ 0x[0-9a-fA-F]+\\] *)+", wxRE_EXTENDED);
    size_t start = 0, length = 0;
    return tag.Matches(line) && tag.GetMatch(&start, &length) ? length : 0;
}

// Words with which tools say that something went wrong.
bool ReadsAsError(const wxString& line)
{
    static const char* const words[] = {"error",   "fail",       "cannot",     "can't",         "could not",
                                        "unable",  "invalid",    "denied",     "no such",       "not found",
                                        "unknown", "unsupported", "not supported", "no space", "too many",
                                        "too large", "need",     "must",       "incorrect",     "impossible"};
    const wxString lower = line.Lower();
    for (const char* word : words)
        if (lower.Contains(word))
            return true;
    return false;
}

// What ffmpeg prints as it closes, after the line that says why it failed:
// the note that a message was repeated, the summary of what was muxed, and
// the encoders' statistics ("[aac @ 0x...] Qavg: 116.563", x264's
// "frame I:1 Avg QP:19.18 size: 3700" ... "kb/s:35.70"), each a short label,
// a colon and figures.
bool IsClosingNote(const wxString& line)
{
    if (line.StartsWith("Last message repeated "))
        return true;
    if (line.StartsWith("video:") && line.Contains("muxing overhead"))
        return true;
    const size_t tag = TagLength(line);
    if (tag == 0)
        return false;
    const wxString body = line.Mid(tag);
    // An audio encoder that is closed before it has had all its frames,
    // whatever ended the run ("[aac @ 0x...] 2 frames left in the queue on
    // closing").
    if (body.EndsWith(" frames left in the queue on closing"))
        return true;
    const int colon = body.Find(':');
    if (colon <= 0 || colon > 24 || ReadsAsError(body))
        return false;
    for (size_t i = static_cast<size_t>(colon) + 1; i < body.length(); ++i)
        if (wxIsdigit(body[i]))
            return true;
    return body.Mid(colon + 1).Trim(false).Lower().StartsWith("nan");
}

// The longest reason shown; a longer line is cut at a blank.
constexpr size_t kReasonLimit = 300;

wxString CleanReason(wxString line)
{
    line.Remove(0, TagLength(line));
    // The translator hands every file to ffmpeg as "file:<name>".
    if (line.StartsWith("file:"))
        line.Remove(0, 5);
    line.Replace(" file:/", " /");
    line.Trim(true).Trim(false);
    // A last sentence that opens a list of what would do ("Found no DV
    // profile for 320x240 yuv420p video. Valid DV profiles are:") leaves
    // with the list, which the reason does not show.
    const size_t stop = line.rfind(". ");
    if (line.EndsWith(":") && stop != wxString::npos && stop > 0)
        line.Truncate(stop);
    if (line.length() > kReasonLimit) {
        // Cut between words (a cut word reads as another one), but not so
        // early that most of the line goes.
        size_t cut = line.rfind(' ', kReasonLimit);
        if (cut == wxString::npos || cut < kReasonLimit / 2)
            cut = kReasonLimit;
        line = line.Left(cut);
        line.Trim(true);
        line += wxString::FromUTF8("\xe2\x80\xa6");
    }
    return line;
}

}  // namespace

// Reads one of the child's pipes whenever it has data, so the child never
// blocks on a full pipe. Kept bytes wait in a buffer until taken.
class ExecProcBase::Drain : public wxEventLoopSourceHandler
{
public:
    // arrived, when given, is called whenever bytes have arrived.
    Drain(wxInputStream* stream, bool keep, std::function<void()> arrived = nullptr)
        : m_stream(stream), m_keep(keep), m_arrived(std::move(arrived))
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
        const size_t before = m_arrivals;
        Read();
        if (m_arrivals != before && m_arrived)
            m_arrived();
    }

    bool HasData() const { return !m_head.empty() || !m_tail.empty(); }

    const std::string& Recent() const { return m_recent; }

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
    void Read()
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

    void Append(const char* data, size_t size)
    {
        ++m_arrivals;
        if (size >= kRecentLimit) {
            m_recent.assign(data + size - kRecentLimit, kRecentLimit);
        } else {
            m_recent.append(data, size);
            if (m_recent.size() > 2 * kRecentLimit)
                m_recent.erase(0, m_recent.size() - kRecentLimit);
        }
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
    std::function<void()> m_arrived;
    size_t m_arrivals = 0;
    int m_fd = -1;
    bool m_eof = false;
    wxEventLoopSource* m_source = nullptr;
    std::string m_head;
    std::string m_tail;
    // The last bytes that arrived (between kRecentLimit and twice that).
    std::string m_recent;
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
    m_args = CommandLine::PrepareArgs(command);
    const wxArrayString& args = m_args;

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
        {
            const ToolChildren::Launch tool;
            pid = wxExecute(argv.Get(), wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER, this);
        }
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
        m_outDrain.reset(new Drain(m_out, outputUse == STREAM_KEEP, [this] { OnOutputArrived(); }));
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
    // The tool may be writing into a file that this copy's record names as
    // unfinished: the record is dated now, so that what is written there
    // after the copy has ended is told apart from what the tool wrote.
    if (pid > 0)
        Leftovers::KeepCurrent();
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

void ExecProcBase::OnTerminate(int endedPid, int status)
{
    // What the library hands on reads an exit status from 128 up as a
    // signal: the status comes from the wait itself.
    int ended = 0;
    if (!m_endedEarly && ChildStatus::Take(endedPid, &ended))
        status = static_cast<int>(ChildStatus::Value(ended));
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
    // The library's child reports a program that the system refused to
    // start (a script whose interpreter is missing) and ends with 255: the
    // program was never started.
    if (status == 255 && m_errDrain) {
        const CommandLine::ArgumentBytes argv(m_args);
        startError = StartRefusal(argv.Get(), m_errDrain->Recent());
        if (startError != 0)
            exitStatus = static_cast<int>(EXIT_STATUS_LAUNCH_FAILED);
    }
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

std::string ExecProcBase::RecentChildOutput()
{
    if (!m_outDrain)
        return std::string();
    m_outDrain->Pump();
    return LastBytes(m_outDrain->Recent());
}

std::string ExecProcBase::RecentChildError()
{
    if (!m_errDrain)
        return std::string();
    m_errDrain->Pump();
    return LastBytes(m_errDrain->Recent());
}

wxString ExecProcBase::LastErrorLine(const wxString& error, const wxString& output)
{
    const wxString said = LastErrorLine(error);
    return said.empty() ? LastErrorLine(output) : said;
}

wxString ExecProcBase::LastErrorLine(const wxString& text)
{
    // Lines end with LF (or CR LF); a piece that ends with a lone CR is a
    // progress record that the next one overwrites on a console.
    std::vector<wxString> lines;
    wxString piece;
    const size_t n = text.length();
    for (size_t i = 0; i < n; ++i) {
        const wxUniChar c = text[i];
        if (c == '\r' && !(i + 1 < n && text[i + 1] == '\n')) {
            piece.clear();
        } else if (c == '\n') {
            lines.push_back(piece);
            piece.clear();
        } else if (c != '\r') {
            piece += c;
        }
    }
    lines.push_back(piece);

    // From the end, past the lines that say nothing of why, to the line
    // that does. A line that a part of ffmpeg tags with its name and that
    // does not read as an error may be one more closing note: the search
    // goes on past such lines for an untagged line that reads as an error,
    // and falls back to the first of them.
    wxString followUp;
    wxString tagged;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        wxString line = *it;
        const bool indented = !line.empty() && (line[0] == ' ' || line[0] == '\t');
        line.Trim(true).Trim(false);
        if (line.empty() || IsProgressRecord(line) || SaysNothing(line) || IsClosingNote(line))
            continue;
        if (IsFollowUp(line)) {
            followUp = line;
            continue;
        }
        // ffmpeg indents what it tells of the streams; no reason is among it.
        if (indented && (!followUp.empty() || !tagged.empty()))
            break;
        if (TagLength(line) > 0) {
            if (ReadsAsError(line))
                return CleanReason(line);
            if (tagged.empty())
                tagged = line;
            continue;
        }
        if (tagged.empty() || ReadsAsError(line))
            return CleanReason(line);
        break;
    }
    return CleanReason(tagged.empty() ? followUp : tagged);
}

wxString ExecProcBase::WhyCannotStart(const wxString& command, int error)
{
    const wxArrayString words = CommandLine::Split(command);
    if (words.empty() || words[0].empty())
        return _("the command names no program");
    const wxString name = words[0];
    const wxString shown = FileNames::Readable(name);
    wxString path = name;
    if (name.Find('/') == wxNOT_FOUND) {
        path = CommandLine::ResolveProgram(name);
        if (path == name) {
            const wxString own = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
            return wxString::Format(_("%s was not found: it was looked for in %s, in %s and in the folders of PATH"),
                                    shown, FileNames::Readable(own), FileNames::Readable(wxGetCwd()));
        }
    }
    wxFileName fn(path);
    fn.MakeAbsolute();
    const wxString full = fn.GetFullPath();
    const std::string bytes = FileNames::ToBytes(full);
    struct stat st;
    if (stat(bytes.c_str(), &st) != 0) {
        char target[PATH_MAX];
        const ssize_t len = readlink(bytes.c_str(), target, sizeof target - 1);
        if (len > 0) {
            return wxString::Format(_("%s is missing: %s points to %s, which does not exist"), shown,
                                    FileNames::Readable(full),
                                    FileNames::Readable(FileNames::FromBytes(std::string(target, len))));
        }
        return wxString::Format(_("%s is missing: there is no file %s"), shown, FileNames::Readable(full));
    }
    if (S_ISDIR(st.st_mode))
        return wxString::Format(_("%s cannot be started: %s is a folder"), shown, FileNames::Readable(full));
    if (access(bytes.c_str(), X_OK) != 0)
        return wxString::Format(_("%s cannot be started: %s is not an executable file"), shown,
                                FileNames::Readable(full));
    if (error != 0)
        return wxString::Format(_("%s cannot be started: %s"), shown, StartRefusalText(full, error));
    return wxString::Format(_("%s cannot be started"), shown);
}
