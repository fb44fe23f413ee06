/*
 * Helpers for running the external tools and reading what they print, plus small path, temp-file,
 * text and number utilities. SyncExecute turns a command into arguments, starts the program, and
 * with capture waits for it, takes its exit status through ChildStatus, reads both output streams
 * and decodes them with DecodeToolOutput and NormaliseLines. While SyncExecute waits, a
 * SynchronousWait records the child in lists shared by all waits. EndAll can then end every
 * watched child and sets a flag that stops further captured runs until ClearEnding. Actions given
 * to WhenNoneRunning are held until the last wait is destroyed.
 */
#include "Utils.h"

#include "ChildStatus.h"
#include "CommandLine.h"
#include "FileNames.h"
#include "TempFiles.h"
#include "ToolChildren.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/platinfo.h>
#include <wx/process.h>
#include <wx/stream.h>
#include <wx/textfile.h>
#include <wx/utils.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <cstring>
#include <locale.h>
#include <string>
#include <utility>
#include <vector>

// The base folder of TempDir, which adds a separator only when this text lacks one.
wxString MyDocument;
// Each TempFile takes the current count and raises it, so names made by one process differ.
int TempFile::m_count = 0;

AppVersion::AppVersion(int major_, int minor_, int build_)
    : major(major_), minor(minor_), build(build_)
{
}

wxString AppVersion::GetRegString() const
{
    // The build is always shown here: (2, 1, 0) gives "2_1_0".
    return wxString::Format("%d_%d_%d", major, minor, build);
}

wxString AppVersion::GetString() const
{
    // (2, 1, 0) gives "2.1" and (2, 1, 5) gives "2.1.5".
    if (build == 0)
        return wxString::Format("%d.%d", major, minor);
    return wxString::Format("%d.%d.%d", major, minor, build);
}

void OS_INFO::GetVersion(long* major, long* minor, long* build)
{
    const wxPlatformInfo& info = wxPlatformInfo::Get();
    *major = info.GetOSMajorVersion();
    *minor = info.GetOSMinorVersion();
    *build = -1;
}

wxString OS_INFO::GetDescription()
{
    return wxGetOsDescription();
}

namespace {

std::string ReadAll(wxInputStream* stream)
{
    std::string bytes;
    if (!stream)
        return bytes;
    // A null stream gives empty bytes. Reading stops at end of stream or at a read that returns
    // nothing, so a stream that never reports its end still ends the loop.
    char buf[65536];
    while (!stream->Eof()) {
        stream->Read(buf, sizeof buf);
        const size_t got = stream->LastRead();
        if (got == 0)
            break;
        bytes.append(buf, got);
    }
    return bytes;
}

// Lines end at LF, CR or CR LF; a last line without an end counts only when
// it is not empty. Each line goes to the result followed by "\n".
wxString NormaliseLines(const wxString& text)
{
    wxString out;
    wxString line;
    // "a\r\nb\rc" gives "a\nb\nc\n". "a\n\n" gives "a\n\n": an empty line between ends is kept, an
    // empty last line is not. Empty text stays empty.
    const size_t n = text.length();
    for (size_t i = 0; i < n; ++i) {
        const wxUniChar c = text[i];
        if (c == '\r' || c == '\n') {
            // CR LF is one line end: the LF is skipped.
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
                ++i;
            out += line;
            out += '\n';
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) {
        out += line;
        out += '\n';
    }
    return out;
}

bool IsRunnable(const wxString& program)
{
    return wxFileName::FileExists(program) && wxFileName::IsFileExecutable(program);
}

}  // namespace

// Strict UTF-8 decoding. A byte that does not start a valid sequence becomes U+FFFD, and decoding
// resumes at the next byte. "\xC3\xA9" gives U+00E9. The overlong "\xC0\xAF" gives two U+FFFD: C0
// yields 0x2F, below its minimum 0x80, and the lone AF then starts nothing.
wxString DecodeToolOutput(const char* data, size_t size)
{
    std::wstring out;
    out.reserve(size);
    size_t i = 0;
    while (i < size) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c < 0x80) {
            out += static_cast<wchar_t>(c);
            ++i;
            continue;
        }
        size_t extra = 0;
        unsigned long cp = 0;
        unsigned long min = 0;
        // Continuation bytes and F8 to FF match no lead pattern, so extra stays 0 and they are
        // replaced.
        if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; min = 0x80; }
        else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; min = 0x800; }
        else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; min = 0x10000; }
        bool ok = extra > 0;
        for (size_t k = 1; ok && k <= extra; ++k) {
            // A sequence cut short by the end of the data replaces only its lead byte; the bytes
            // after it are tried again.
            if (i + k >= size) { ok = false; break; }
            const unsigned char cc = static_cast<unsigned char>(data[i + k]);
            if ((cc & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, values above U+10FFFF and surrogate halves are refused.
        if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (ok) {
            out += static_cast<wchar_t>(cp);
            i += extra + 1;
        } else {
            out += L'\xFFFD';
            ++i;
        }
    }
    return wxString(out);
}

namespace {

// Waits up to timeoutMs for the group to be gone; true when it is.
bool WaitGroupGone(long pgid, int timeoutMs)
{
    // The check comes before the deadline test, so a timeout of 0 still checks once. Polls every 5
    // ms.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (!ToolChildren::GroupAlive(pgid))
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        wxMilliSleep(5);
    }
}

// The waits under way, innermost last.
std::vector<SynchronousWait*> g_synchronousWaits;
// Actions held until the last SynchronousWait is destroyed, in the order they were given.
std::vector<std::function<void()>> g_whenNoWait;
// The children that the waits watch.
std::vector<std::pair<const SynchronousWait*, const wxProcess*>> g_watchedChildren;
// Set by EndAll and cleared only by ClearEnding. While it is set, SyncExecute with capture starts
// nothing and returns -1.
bool g_endingWaits = false;

}  // namespace

// Sends SIGTERM to the group and to the process and waits up to 100 ms for the group to go. If it
// is still there, sends SIGKILL to both and waits up to 100 ms more. Numbers of 0 or below name no
// single child and are ignored.
void EndProcessGroup(long pid)
{
    if (pid <= 0)
        return;
    // A child stopped right after its launch may not have made itself the
    // leader of its group yet: the group does not exist then, so the child
    // is signalled itself as well.
    wxKillError rc;
    wxKill(pid, wxSIGTERM, &rc, wxKILL_CHILDREN);
    wxKill(pid, wxSIGTERM, &rc, wxKILL_NOCHILDREN);
    if (!WaitGroupGone(pid, 100)) {
        wxKill(pid, wxSIGKILL, &rc, wxKILL_CHILDREN);
        wxKill(pid, wxSIGKILL, &rc, wxKILL_NOCHILDREN);
        WaitGroupGone(pid, 100);
    }
}

namespace {

void EndProcessGroupOf(const wxProcess* child)
{
    // Only a child of this process that has not been collected yet: the
    // number of one that has may already be another process's.
    const long pid = child->GetPid();
    siginfo_t info{};
    // With WNOHANG and WNOWAIT, waitid succeeds only for a child of this process that still exists
    // or has ended uncollected. It does not collect the child, so the status stays for the library
    // and ChildStatus to take.
    if (pid > 0 && waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
        EndProcessGroup(pid);
}

}  // namespace

SynchronousWait::SynchronousWait()
{
    // Waits nest: each one is pushed on construction and removed by its destructor.
    g_synchronousWaits.push_back(this);
}

SynchronousWait::~SynchronousWait()
{
    // A wait leaves the list together with every watch entry of its own. The held actions run only
    // when no wait remains.
    g_synchronousWaits.erase(std::remove(g_synchronousWaits.begin(), g_synchronousWaits.end(), this),
                             g_synchronousWaits.end());
    g_watchedChildren.erase(std::remove_if(g_watchedChildren.begin(), g_watchedChildren.end(),
                                           [this](const auto& entry) { return entry.first == this; }),
                            g_watchedChildren.end());
    if (!g_synchronousWaits.empty())
        return;
    // An action may start a new wait (or ask again): it is then counted
    // and told anew, never run from inside this list.
    std::vector<std::function<void()>> actions;
    // The swap empties the shared list before any action runs.
    actions.swap(g_whenNoWait);
    for (std::function<void()>& action : actions)
        action();
}

void SynchronousWait::Watch(const wxProcess* child)
{
    g_watchedChildren.emplace_back(this, child);
}

void SynchronousWait::Unwatch(const wxProcess* child)
{
    g_watchedChildren.erase(std::remove_if(g_watchedChildren.begin(), g_watchedChildren.end(),
                                           [this, child](const auto& entry) {
                                               return entry.first == this && entry.second == child;
                                           }),
                            g_watchedChildren.end());
}

void SynchronousWait::EndWatched()
{
    // No event is handled while the children are ended, so the list stays
    // as it is.
    for (const auto& entry : g_watchedChildren) {
        // Only the children watched by this wait; the watches of other waits are left alone.
        if (entry.first == this)
            EndProcessGroupOf(entry.second);
    }
}

int SynchronousWait::Count()
{
    return static_cast<int>(g_synchronousWaits.size());
}

void SynchronousWait::WhenNoneRunning(std::function<void()> action)
{
    // With no wait running, the action runs at once; otherwise it runs from the destructor of the
    // last wait.
    if (g_synchronousWaits.empty())
        action();
    else
        g_whenNoWait.push_back(std::move(action));
}

void SynchronousWait::EndAll()
{
    // Ends the children of every wait, not just the innermost one.
    g_endingWaits = true;
    // Ending one child lets no wait return before this loop is over (no
    // event is handled here), so the list stays as it is.
    for (const auto& entry : g_watchedChildren)
        EndProcessGroupOf(entry.second);
}

bool SynchronousWait::Ending()
{
    return g_endingWaits;
}

void SynchronousWait::ClearEnding()
{
    g_endingWaits = false;
}

// The library's child, when the system refuses to start the program, writes
// "execvp(" and the arguments, each after the first following ", ", then
// ") failed with error <number>!" and a line end to standard error, and
// nothing else, and exits with 255.
int StartRefusal(const char* const* argv, const std::string& errBytes)
{
    // For argv {"cores/x", "-i", "a"}, this expects "execvp(cores/x, -i, a) failed with error
    // 2!\n" and returns 2.
    std::string said = "execvp(";
    for (const char* const* arg = argv; *arg; ++arg) {
        if (arg != argv)
            said += ", ";
        said += *arg;
    }
    said += ") failed with error ";
    if (errBytes.compare(0, said.size(), said) != 0)
        return 0;
    size_t pos = said.size();
    int error = 0;
    // Digits are read only while the value is below 100000. A longer number leaves digits in place
    // of "!\n", so the result is 0.
    while (pos < errBytes.size() && errBytes[pos] >= '0' && errBytes[pos] <= '9' && error < 100000)
        error = error * 10 + (errBytes[pos++] - '0');
    // No digits, or anything other than exactly "!\n" after them, gives 0.
    return pos > said.size() && errBytes.compare(pos, std::string::npos, "!\n") == 0 ? error : 0;
}

wxString StartRefusalText(const wxString& path, int error)
{
    // A script names the program that runs it on its first line: a script
    // that is there but "not found" lacks that program.
    if (error == ENOENT || error == EACCES) {
        char head[512];
        size_t got = 0;
        // A file that cannot be opened reads 0 bytes, which leads to the general message.
        if (FILE* file = std::fopen(FileNames::ToBytes(path).c_str(), "rb")) {
            got = std::fread(head, 1, sizeof head, file);
            std::fclose(file);
        }
        // The first line, or all 512 bytes when they hold no line end.
        const std::string line(head, std::find(head, head + got, '\n'));
        if (line.compare(0, 2, "#!") == 0) {
            const size_t begin = line.find_first_not_of(" \t", 2);
            // The interpreter ends at a space, tab or CR: "#!/bin/sh -e" gives "/bin/sh".
            const std::string interpreter =
                begin == std::string::npos ? std::string() : line.substr(begin, line.find_first_of(" \t\r", begin) - begin);
            if (!interpreter.empty()) {
                const wxString shown = FileNames::Readable(FileNames::FromBytes(interpreter));
                return wxString::Format(error == ENOENT ? _("the system refused to start it, because the program "
                                                            "\"%s\" that is to run it does not exist")
                                                        : _("the system refused to start it, because the program "
                                                            "\"%s\" that is to run it cannot be run"),
                                        shown);
            }
        }
    }
    return wxString::Format(_("the system refused to start it (%s)"), wxSysErrorMsgStr(error));
}

// Without capture, returns what the asynchronous wxExecute gives, and 0 when there is nothing
// runnable. With capture, returns the exit status, or -1 when the program was not started or waits
// are ending. *startError holds the system error of a refused start.
long SyncExecute(wxString command, wxString* out, wxString* err, bool capture, SynchronousWait* watcher,
                 int* startError)
{
    out->clear();
    err->clear();
    if (startError)
        *startError = 0;
    const wxArrayString args = CommandLine::PrepareArgs(command);
    if (args.empty() || !IsRunnable(args[0])) {
        if (capture && startError)
            *startError = args.empty() || !wxFileName::FileExists(args[0]) ? ENOENT : EACCES;
        return capture ? -1 : 0;
    }

    const CommandLine::ArgumentBytes argv(args);
    if (!capture)
        return wxExecute(argv.Get(), wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER);

    if (SynchronousWait::Ending())
        return -1;
    wxProcess process;
    process.Redirect();
    // Lives for the whole call. When it is the last wait, its destructor runs the held actions on
    // return.
    SynchronousWait wait;
    wait.Watch(&process);
    if (watcher)
        watcher->Watch(&process);
    long code;
    {
        const ToolChildren::Launch tool;
        code = wxExecute(argv.Get(), wxEXEC_SYNC | wxEXEC_NODISABLE | wxEXEC_MAKE_GROUP_LEADER, &process);
    }
    if (watcher)
        watcher->Unwatch(&process);
    // No child at all: the system refused to make one.
    if (code == -1 && process.GetPid() <= 0) {
        if (startError)
            *startError = errno != 0 ? errno : EAGAIN;
        return -1;
    }
    // The library gives an exit status from 128 up as a negative number,
    // as it does a signal: the status comes from the wait itself.
    int ended = 0;
    // A status from ChildStatus comes first. Failing that, -1 counts as 255, and any other code is
    // used as it is.
    const long status = ChildStatus::Take(process.GetPid(), &ended) ? ChildStatus::Value(ended)
                        : code == -1                                ? 255
                                                                    : code;
    const std::string outBytes = ReadAll(process.GetInputStream());
    const std::string errBytes = ReadAll(process.GetErrorStream());
    // Only a child that the system refused to start was not started; any
    // other one ran.
    if (status == 255) {
        const int refused = StartRefusal(argv.Get(), errBytes);
        if (refused) {
            if (startError)
                *startError = refused;
            return -1;
        }
    }
    *out = NormaliseLines(DecodeToolOutput(outBytes.data(), outBytes.size()));
    *err = NormaliseLines(DecodeToolOutput(errBytes.data(), errBytes.size()));
    return status;
}

bool SyncToolRan(long code, int startError)
{
    // -1 counts as a run only with no start error and while waits are not ending.
    return code != -1 || (startError == 0 && !SynchronousWait::Ending());
}

wxString AddSep(wxString path)
{
    // Uses the platform's first separator. "a" gives "a/", "a/" stays as it is, and empty text
    // gives "/".
    const wxUniChar sep = wxFileName::GetPathSeparators()[0];
    if (!path.empty() && path.Last() == sep)
        return path;
    return path + sep;
}

wxString RemoveSep(wxString path)
{
    const wxUniChar sep = wxFileName::GetPathSeparators()[0];
    // Removes only one separator: "a//" gives "a/".
    if (!path.empty() && path.Last() == sep)
        path.RemoveLast();
    return path;
}

wxString TempDir()
{
    return AddSep(MyDocument) + "temp/";
}

wxString OwnTempDir()
{
    // Falls back to TempDir when TempFiles gives no place of its own.
    const wxString place = TempFiles::OwnPlace();
    return place.empty() ? TempDir() : place;
}

wxString MP4Box() { return "cores/mp4box"; }
wxString MEncoder() { return "cores/mencoder"; }
wxString FFMpegZr() { return "cores/ffmpegzr"; }
wxString iConvCommon() { return "cores/iconv "; }

wxString get_time_string()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // If the local time cannot be had, a stamp of zeros in the same shape is returned.
    if (!localtime_r(&now, &local))
        return "0000_00_00_00_00_00";
    return wxString::Format("%04d_%02d_%02d_%02d_%02d_%02d", local.tm_year + 1900, local.tm_mon + 1,
                            local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

void dp(wxString text, bool separatorFirst)
{
    // Nothing is written when this folder under the home directory does not exist.
    const wxString folder = AddSep(wxGetHomeDir()) + wxString::FromUTF8("デスクトップ");
    if (!wxFileName::DirExists(folder))
        return;
    const wxString path = AddSep(folder) + "qf_debug.txt";
    wxString content;
    if (wxFileName::FileExists(path)) {
        wxFFile in(path, "rb");
        if (in.IsOpened()) {
            std::string bytes;
            char buf[4096];
            size_t got;
            while ((got = in.Read(buf, sizeof buf)) > 0)
                bytes.append(buf, got);
            // A UTF-8 byte order mark at the start is dropped. The whole file is written back in
            // UTF-8 without one, each entry ending in CR LF.
            if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
                bytes.erase(0, 3);
            content = DecodeToolOutput(bytes.data(), bytes.size());
        }
    }
    if (separatorFirst)
        content += "-----\r\n";
    content += text + "\r\n";
    wxFFile outFile(path, "wb");
    if (outFile.IsOpened()) {
        const wxScopedCharBuffer utf8 = content.utf8_str();
        outFile.Write(utf8.data(), utf8.length());
    }
}

wxString URLEncode(wxString text)
{
    // Letters, digits and these marks are kept and a space becomes "+". Any other character is
    // written as percent-encoded UTF-8 bytes: "a b/é" gives "a+b%2F%C3%A9".
    static const char* const kKeep = "-_.!~*'()";
    wxString out;
    for (wxUniChar c : text) {
        const unsigned long v = c.GetValue();
        // strchr would find the terminator for 0, so U+0000 is excluded here and comes out as
        // "%00".
        if ((v >= 'A' && v <= 'Z') || (v >= 'a' && v <= 'z') || (v >= '0' && v <= '9') ||
            (v != 0 && v < 128 && std::strchr(kKeep, static_cast<int>(v)))) {
            out += c;
            continue;
        }
        if (v == ' ') {
            out += '+';
            continue;
        }
        unsigned char bytes[4];
        int n;
        if (v < 0x80) { bytes[0] = v; n = 1; }
        else if (v < 0x800) { bytes[0] = 0xC0 | (v >> 6); bytes[1] = 0x80 | (v & 0x3F); n = 2; }
        else if (v < 0x10000) { bytes[0] = 0xE0 | (v >> 12); bytes[1] = 0x80 | ((v >> 6) & 0x3F); bytes[2] = 0x80 | (v & 0x3F); n = 3; }
        else { bytes[0] = 0xF0 | (v >> 18); bytes[1] = 0x80 | ((v >> 12) & 0x3F); bytes[2] = 0x80 | ((v >> 6) & 0x3F); bytes[3] = 0x80 | (v & 0x3F); n = 4; }
        for (int k = 0; k < n; ++k)
            out += wxString::Format("%%%02X", static_cast<unsigned int>(bytes[k]));
    }
    return out;
}

wxString TimeString2UnixTime(wxString date)
{
    // Two-digit fields at positions 0, 3 and 6 are year, month and day. Adding 100 counts the year
    // from 2000, so "07" is 2007. The time is local midnight, and a tm_isdst of -1 lets mktime
    // decide daylight time.
    const auto part = [&date](size_t pos) { return static_cast<int>(ParseLong(date.Mid(pos, 2))); };
    std::tm t{};
    t.tm_year = part(0) + 100;
    t.tm_mon = part(3) - 1;
    t.tm_mday = part(6);
    t.tm_isdst = -1;
    const std::time_t result = std::mktime(&t);
    return wxString::Format("%d", static_cast<int>(result));
}

bool GetFile(wxString path, wxString* out)
{
    out->clear();
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return false;
    char buf[4096];
    size_t got;
    // Each byte is written as a signed decimal with no separator: 0x41 0xFF gives "65-1". False
    // only when the file cannot be opened.
    while ((got = file.Read(buf, sizeof buf)) > 0) {
        for (size_t k = 0; k < got; ++k)
            *out += wxString::Format("%d", static_cast<int>(static_cast<signed char>(buf[k])));
    }
    return true;
}

TempFile::TempFile(wxString ext)
{
    // With process 4321, count 0 and ext "mp4", the name is TempDir() + "_tmp.4321_0.mp4". The
    // file itself is not made here.
    m_name = TempDir() + wxString::Format("_tmp.%lu_%d.%s", static_cast<unsigned long>(wxGetProcessId()), m_count, ext);
    ++m_count;
}

TempFile::~TempFile()
{
    if (wxFileName::FileExists(m_name))
        wxRemoveFile(m_name);
}

long ParseLong(const wxString& text)
{
    // errno is reset so a caller can tell an ERANGE result. Text without leading digits gives 0.
    errno = 0;
    return std::wcstol(text.wc_str(), nullptr, 10);
}

int ParseInt(const wxString& text)
{
    const long value = ParseLong(text);
    // Clamps to the int range: "99999999999" gives INT_MAX.
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

unsigned long ParseULong(const wxString& text)
{
    errno = 0;
    return std::wcstoul(text.wc_str(), nullptr, 10);
}

wxString FormatDoubleC(double value, int precision)
{
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    // The C numeric locale is set for this thread only, so the point is always ".". The previous
    // locale is restored before return.
    const locale_t previous = uselocale(cLocale);
    // "%f" of a large number has as many digits as the number: the text is
    // measured first, so it is never cut.
    std::string text;
    // A negative precision uses "%.15g": 0.1 gives "0.1", while precision 2 turns 2.5 into "2.50".
    const int length = precision < 0 ? std::snprintf(nullptr, 0, "%.15g", value)
                                     : std::snprintf(nullptr, 0, "%.*f", precision, value);
    if (length > 0) {
        // One more byte for the terminator that snprintf writes; it is cut off again afterwards.
        text.resize(static_cast<size_t>(length) + 1);
        if (precision < 0)
            std::snprintf(&text[0], text.size(), "%.15g", value);
        else
            std::snprintf(&text[0], text.size(), "%.*f", precision, value);
        text.resize(static_cast<size_t>(length));
    }
    uselocale(previous);
    return wxString::FromAscii(text.c_str());
}

double ParseDoubleC(const wxString& text)
{
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    const wxScopedCharBuffer utf8 = text.utf8_str();
    // Reads with "." as the point whatever the user's locale; text with no number gives 0.
    return strtod_l(utf8.data(), nullptr, cLocale);
}
