#include "Guardian.h"

#include "ToolChildren.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Guardian {

namespace {

// What the copy tells its guardian: one message each, some with an open
// file handed over with it.
enum Kind : int32_t {
    kTool = 1,    // a tool started: its process id, with a descriptor of the process (pidfd)
    kRecord = 2,  // the record to hold from now on, or none
    kPlace = 3,   // the place to hold from now on, or none
};

struct Message
{
    int32_t kind;
    int32_t pid;
};

// The copy's end of the connection (close-on-exec: no tool gets it), and
// the process whose guardian listens at the other end.
int g_socket = -1;
pid_t g_owner = 0;

// The most tools that the guardian follows at once; a tool beyond them still
// dies with the program, only without being waited for.
constexpr size_t kMostTools = 256;
// How long the guardian waits for the tools of a copy that has gone before
// it notes what they left: a tool that cannot end (it waits on a file system
// that does not answer) may still change a file later, which then no longer
// is as noted and stays.
constexpr int kWaitForToolsMs = 30000;

bool OneThread()
{
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return false;
    int count = 0;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] != '.')
            ++count;
    }
    closedir(tasks);
    return count == 1;
}

// Sends a message, with the open file of fd when it is not -1. Only system
// calls: it also runs between fork and exec.
void Send(Kind kind, int32_t pid, int fd, int flags)
{
    Message message{kind, pid};
    iovec part{&message, sizeof message};
    msghdr header;
    std::memset(&header, 0, sizeof header);
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    if (fd >= 0) {
        std::memset(control, 0, sizeof control);
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        cmsghdr* held = CMSG_FIRSTHDR(&header);
        held->cmsg_level = SOL_SOCKET;
        held->cmsg_type = SCM_RIGHTS;
        held->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(held), &fd, sizeof fd);
    }
    while (sendmsg(g_socket, &header, flags | MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

void Hold(Kind kind, int fd)
{
    if (!Running())
        return;
    const int saved = errno;
    Send(kind, 0, fd, 0);
    errno = saved;
}

// What the guardian follows of one tool.
struct Tool
{
    pid_t pid;  // the tool's process id, and its group's
    int fd;     // the process (pidfd); -1 once it has ended
};

// The process descriptors, through the system calls themselves (the C
// library's header for them cannot be included from C++ in every version).
int OpenProcess(pid_t pid)
{
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

void KillProcess(int pidfd)
{
    syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
}

bool Ended(int pidfd)
{
    pollfd waiting{pidfd, POLLIN, 0};
    return poll(&waiting, 1, 0) > 0;
}

void Sleep(long milliseconds)
{
    timespec time{0, milliseconds * 1000000L};
    while (nanosleep(&time, &time) != 0 && errno == EINTR) {
    }
}

long NowMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// Ends the tools of the copy that has gone, with their groups, and waits
// until nothing of them can write any more.
void EndTools(std::vector<Tool>& tools)
{
    const long deadline = NowMs() + kWaitForToolsMs;
    for (;;) {
        bool waiting = false;
        for (Tool& tool : tools) {
            if (tool.fd >= 0 && Ended(tool.fd)) {
                close(tool.fd);
                tool.fd = -1;
            }
            if (tool.fd >= 0) {
                // It runs still: it leads its group, whose number is its own.
                kill(-tool.pid, SIGKILL);
                KillProcess(tool.fd);
                waiting = true;
            } else if (ToolChildren::GroupAlive(tool.pid)) {
                // Its group lives on without it: while it has a process, its
                // number is no other group's.
                kill(-tool.pid, SIGKILL);
                waiting = true;
            }
        }
        if (!waiting || NowMs() > deadline)
            return;
        Sleep(5);
    }
}

// One message from the copy; false when the copy has gone (or the
// connection broke). *fd is the open file that came with it, or -1.
bool Receive(int socket, Message* message, int* fd)
{
    *fd = -1;
    iovec part{message, sizeof *message};
    msghdr header;
    std::memset(&header, 0, sizeof header);
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    ssize_t got;
    while ((got = recvmsg(socket, &header, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (got <= 0)
        return false;
    for (cmsghdr* held = CMSG_FIRSTHDR(&header); held; held = CMSG_NXTHDR(&header, held)) {
        if (held->cmsg_level == SOL_SOCKET && held->cmsg_type == SCM_RIGHTS &&
            held->cmsg_len >= CMSG_LEN(sizeof(int))) {
            std::memcpy(fd, CMSG_DATA(held), sizeof *fd);
        }
    }
    if (got != static_cast<ssize_t>(sizeof *message))
        message->kind = 0;
    return true;
}

void Replace(int* held, int fd)
{
    if (*held >= 0)
        close(*held);
    *held = fd;
}

// The guardian itself, in a process of its own; it never returns.
[[noreturn]] void Watch(int connection, void (*noteHowLeft)(int recordFd))
{
    // Its end is the copy's end: what ends a session or a terminal's jobs
    // does not end it before that.
    struct sigaction ignore;
    std::memset(&ignore, 0, sizeof ignore);
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int signo : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE})
        sigaction(signo, &ignore, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // A name of its own that does not hold the program's: "pkill -9
    // quillfern" ends the copy, and this is left to do its work then.
    prctl(PR_SET_NAME, "qf-guardian");
    // Nothing of the copy's stays open here but the connection: a pipe
    // the copy's starter reads would otherwise not end with the copy.
    const int socket = fcntl(connection, F_DUPFD_CLOEXEC, 10);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (socket < 0 || null < 0)
        _exit(1);
    for (int standard = 0; standard < 3; ++standard)
        dup2(null, standard);
    close_range(3, static_cast<unsigned>(socket) - 1, 0);
    close_range(static_cast<unsigned>(socket) + 1, ~0U, 0);
    if (chdir("/") != 0)
        _exit(1);

    std::vector<Tool> tools;
    int record = -1, place = -1;
    for (;;) {
        std::vector<pollfd> watched{{socket, POLLIN, 0}};
        for (const Tool& tool : tools)
            watched.push_back({tool.fd, POLLIN, 0});
        if (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // The copy's last messages, and its end, come before the tools
        // that ended with it are let go: those are waited for.
        if (watched[0].revents != 0) {
            Message message;
            int fd;
            if (!Receive(socket, &message, &fd))
                break;
            if (message.kind == kTool && fd >= 0 && tools.size() < kMostTools) {
                tools.push_back({message.pid, fd});
                fd = -1;
            } else if (message.kind == kRecord) {
                Replace(&record, fd);
                fd = -1;
            } else if (message.kind == kPlace) {
                Replace(&place, fd);
                fd = -1;
            }
            if (fd >= 0)
                close(fd);
            continue;
        }
        for (size_t k = tools.size(); k-- > 0;) {
            if (watched[k + 1].revents != 0) {
                close(tools[k].fd);
                tools.erase(tools.begin() + static_cast<long>(k));
            }
        }
    }
    EndTools(tools);
    if (record >= 0 && noteHowLeft)
        noteHowLeft(record);
    _exit(0);
}

}  // namespace

bool Start(void (*noteHowLeft)(int recordFd))
{
    if (Running())
        return true;
    // The end inherited from the process that forked this one is that
    // one's.
    if (g_socket >= 0) {
        close(g_socket);
        g_socket = -1;
    }
    if (!OneThread())
        return false;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    // What is buffered for the standard streams is written once, here.
    std::fflush(nullptr);
    const pid_t between = fork();
    if (between == 0) {
        // The guardian is made by a process that goes at once: it is no
        // child of the copy's, which it outlives.
        setsid();
        const pid_t guardian = fork();
        if (guardian == 0) {
            close(ends[0]);
            Watch(ends[1], noteHowLeft);
        }
        _exit(guardian > 0 ? 0 : 1);
    }
    close(ends[1]);
    int status = 0;
    if (between > 0) {
        while (waitpid(between, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (between < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        close(ends[0]);
        return false;
    }
    g_socket = ends[0];
    g_owner = getpid();
    return true;
}

bool Running()
{
    return g_socket >= 0 && g_owner == getpid();
}

void HoldRecord(int fd)
{
    Hold(kRecord, fd);
}

void HoldPlace(int fd)
{
    Hold(kPlace, fd);
}

void ToolStarted(pid_t parent)
{
    if (g_socket < 0 || g_owner != parent)
        return;
    const int saved = errno;
    const pid_t self = getpid();
    const int process = OpenProcess(self);
    if (process >= 0) {
        // Never waits: a guardian that does not read is no reason to hold
        // the tool back.
        Send(kTool, self, process, MSG_DONTWAIT);
        close(process);
    }
    errno = saved;
}

}  // namespace Guardian
