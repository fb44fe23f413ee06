/*
 * Runs helper programs directly by path, wiring their output to pipes and tying their life to
 * ours. Spawn records the running child in g_child, which the handler installed by ForwardSignals
 * reads to pass signals on, and which Wait clears once that child is reaped. The same handler
 * unlinks files registered with RemoveOnSignal. RunCapture combines Spawn and Wait to collect both
 * outputs, and ExitLike lets the caller end with the child's own status. The remaining functions
 * parse ffprobe's compact output, file extensions and signed decimal numbers.
 */
#include "ToolProcess.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tools {
namespace {

// Shared with the signal handler, hence volatile sig_atomic_t: the pid to forward signals to (0
// when none) and the last signal caught.
volatile sig_atomic_t g_child = 0;
volatile sig_atomic_t g_caught = 0;

const int kForwarded[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// The files a signal removes (set before the handlers are).
char g_removeOnSignal[2][PATH_MAX + 1] = {"", ""};

void OnSignal(int sig)
{
    g_caught = sig;
    // An empty string marks a free slot; the handler calls only unlink and kill, both of which may
    // be used inside a signal handler.
    for (const char* path : g_removeOnSignal) {
        if (path[0])
            unlink(path);
    }
    if (g_child > 0)
        kill(static_cast<pid_t>(g_child), sig);
}

std::string EnvOr(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

}  // namespace

std::string FfmpegPath()
{
    return EnvOr("QF_FFMPEG", "/usr/bin/ffmpeg");
}

std::string FfprobePath()
{
    return EnvOr("QF_FFPROBE", "/usr/bin/ffprobe");
}

void ForwardSignals()
{
    // The flags stay zero, with no SA_RESTART, so blocking calls cut short by these signals fail
    // with EINTR, which the loops below retry.
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : kForwarded)
        sigaction(sig, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

bool RemoveOnSignal(const std::string& path)
{
    // Each slot holds PATH_MAX characters plus the terminator.
    if (path.size() > PATH_MAX)
        return false;
    for (char* slot : g_removeOnSignal) {
        if (!slot[0]) {
            std::memcpy(slot, path.c_str(), path.size() + 1);
            return true;
        }
    }
    return false;
}

int CaughtSignal()
{
    return g_caught;
}

pid_t Spawn(const std::vector<std::string>& argv, int* stdoutFd, int* stderrFd)
{
    if (argv.empty()) {
        errno = EINVAL;
        return -1;
    }
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    // O_CLOEXEC keeps the pipe ends out of the exec'd program; dup2 in the child makes copies
    // without that flag for the standard outputs.
    if ((stdoutFd && pipe2(outPipe, O_CLOEXEC) != 0) || (stderrFd && pipe2(errPipe, O_CLOEXEC) != 0))
        return -1;
    // A pipe to tell the parent that exec failed.
    int execPipe[2];
    // Its write end closes on a successful exec, so the parent's read sees end of file; a failed
    // exec writes errno into it instead.
    if (pipe2(execPipe, O_CLOEXEC) != 0)
        return -1;

    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // No handler may run between fork and exec in the child, and none may
    // see the child's pid half-set in the parent.
    sigset_t all, old;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    const int forkError = errno;
    if (pid == 0) {
        // Handlers are reset before the mask is restored, so a signal before exec ends the child
        // by default rather than running OnSignal in it; SIGPIPE is restored because an ignored
        // disposition survives exec.
        for (int sig : kForwarded)
            signal(sig, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, the child has been reparented and no death
        // signal will come, so it quits.
        if (getppid() != parent)
            _exit(127);
        sigprocmask(SIG_SETMASK, &old, nullptr);
        if (stdoutFd)
            dup2(outPipe[1], STDOUT_FILENO);
        if (stderrFd)
            dup2(errPipe[1], STDERR_FILENO);
        execv(args[0], args.data());
        const int err = errno;
        (void)!write(execPipe[1], &err, sizeof err);
        _exit(127);
    }
    if (pid > 0)
        g_child = pid;
    // A signal caught before g_child was set had no child to go to; it is remembered here and sent
    // once the exec is known to have worked.
    const bool pending = g_caught != 0;
    sigprocmask(SIG_SETMASK, &old, nullptr);

    // The parent's copy of the write end must be closed, or the read below would never see end of
    // file.
    close(execPipe[1]);
    if (stdoutFd)
        close(outPipe[1]);
    if (stderrFd)
        close(errPipe[1]);
    int err = 0;
    ssize_t got;
    do
        got = read(execPipe[0], &err, sizeof err);
    while (got < 0 && errno == EINTR);
    close(execPipe[0]);
    // got > 0 means exec failed and errno was written; the child is reaped so no zombie remains.
    if (pid < 0 || got > 0) {
        const int why = pid < 0 ? forkError : err;
        if (pid > 0)
            waitpid(pid, nullptr, 0);
        g_child = 0;
        if (stdoutFd)
            close(outPipe[0]);
        if (stderrFd)
            close(errPipe[0]);
        errno = why;
        return -1;
    }
    if (pending)
        kill(pid, g_caught);
    if (stdoutFd)
        *stdoutFd = outPipe[0];
    if (stderrFd)
        *stderrFd = errPipe[0];
    return pid;
}

int Wait(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // Any error other than an interrupt is reported as an exit with code 127.
        if (errno != EINTR)
            return W_EXITCODE(127, 0);
    }
    // Cleared so later signals are not sent to a pid that may be reused.
    if (g_child == pid)
        g_child = 0;
    return status;
}

void ExitLike(int waitStatus)
{
    if (WIFSIGNALED(waitStatus)) {
        const int sig = WTERMSIG(waitStatus);
        // The default disposition and an unblocked mask let raise end us with the same signal; the
        // _exit covers a signal whose default action does not terminate.
        signal(sig, SIG_DFL);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, sig);
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
        raise(sig);
        _exit(128 + sig);
    }
    _exit(WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 1);
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // With SIGPIPE ignored, a closed reader shows up here as an EPIPE error instead of
            // killing the process.
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int RunCapture(const std::vector<std::string>& argv, std::string* out, std::string* err)
{
    int outFd = -1, errFd = -1;
    const pid_t pid = Spawn(argv, &outFd, &errFd);
    if (pid < 0)
        return -1;
    // Both pipes are drained together, so a child blocked writing to a full stderr pipe cannot
    // stall us while we wait on stdout.
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {out, err};
    int open = 2;
    char buf[16384];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR also lead to a read, which returns 0 or fails and then closes
            // that end.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                if (sinks[i])
                    sinks[i]->append(buf, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& p : fds)
        if (p.fd >= 0)
            close(p.fd);
    const int status = Wait(pid);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    // 128 also stands for an end that is neither an exit nor a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

std::vector<ProbeRecord> ReadCompact(const std::string& text)
{
    std::vector<ProbeRecord> records;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(from, end - from);
        from = end + 1;
        if (line.empty())
            continue;
        ProbeRecord record;
        size_t at = 0;
        // The '<=' lets the field after the last bar be read; a trailing bar yields an empty
        // field, which has no '=' and is dropped.
        while (at <= line.size()) {
            size_t bar = line.find('|', at);
            if (bar == std::string::npos)
                bar = line.size();
            const std::string field = line.substr(at, bar - at);
            const size_t eq = field.find('=');
            // The split is at the first '=', so values may contain '=', and a repeated key keeps
            // its last value. Example: 'index=0|codec_type=video' gives index '0' and codec_type
            // 'video'.
            if (eq != std::string::npos)
                record[field.substr(0, eq)] = field.substr(eq + 1);
            at = bar + 1;
        }
        records.push_back(std::move(record));
    }
    return records;
}

std::string Extension(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory: 'a.d/file' has no extension, while
    // 'x/B.TAR.GZ' gives 'gz'.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

bool ParseInt(const std::string& text, long* value)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    // Rejects the empty string and a lone sign.
    if (i == text.size())
        return false;
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9')
            return false;
    // errno is cleared so that ERANGE can only come from this strtol call.
    errno = 0;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return false;
    *value = v;
    return true;
}

}  // namespace tools
