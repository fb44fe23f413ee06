#include "ToolChildren.h"

#include "Guardian.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace ToolChildren {

namespace {

// What the next child of this thread is, set by a Launch; a child of
// another thread finds nothing set.
enum class Next { NOTHING, TOOL, PROGRAM };
thread_local Next t_next = Next::NOTHING;
// The process that makes the tool, as the tool's child side finds it.
pid_t g_parent = 0;

// The default action for every signal, and none blocked.
void DefaultSignals()
{
    struct sigaction standard;
    std::memset(&standard, 0, sizeof standard);
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    // The C library keeps a few signals for itself and refuses them.
    for (int signo = 1; signo < NSIG; ++signo) {
        if (signo != SIGKILL && signo != SIGSTOP)
            sigaction(signo, &standard, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// In the child, right after the library's fork and before its exec: only
// what may be done there (nothing that takes a lock or memory).
void InChild()
{
    const Next next = t_next;
    t_next = Next::NOTHING;
    if (next == Next::NOTHING)
        return;
    DefaultSignals();
    if (next != Next::TOOL)
        return;
    // The signal comes when the thread that forked ends: the GUI thread,
    // which ends only with the program. Had the program gone before this
    // was set, the child now belongs to another process.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != g_parent)
        _exit(127);
    Guardian::ToolStarted(g_parent);
}

// In the parent, right after the fork: the Launch was for that child only.
void InParent()
{
    t_next = Next::NOTHING;
}

void Register()
{
    static const bool registered = pthread_atfork(nullptr, InParent, InChild) == 0;
    (void)registered;
}

}  // namespace

Launch::Launch(Kind kind)
{
    Register();
    g_parent = getpid();
    t_next = kind == Kind::TOOL ? Next::TOOL : Next::PROGRAM;
}

Launch::~Launch()
{
    // The library made no child (it could not): nothing later is one.
    t_next = Next::NOTHING;
}

bool GroupAlive(long pgid)
{
    DIR* dir = opendir("/proc");
    if (!dir)
        return false;
    bool alive = false;
    while (!alive) {
        const dirent* entry = readdir(dir);
        if (!entry)
            break;
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        char path[300];
        std::snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
        FILE* f = std::fopen(path, "r");
        if (!f)
            continue;
        char buf[512];
        const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        buf[n] = '\0';
        const char* close = std::strrchr(buf, ')');
        if (!close)
            continue;
        char state = 0;
        long ppid = 0, pgrp = 0;
        if (std::sscanf(close + 1, " %c %ld %ld", &state, &ppid, &pgrp) == 3 && pgrp == pgid && state != 'Z' &&
            state != 'X')
            alive = true;
    }
    closedir(dir);
    return alive;
}

}  // namespace ToolChildren
