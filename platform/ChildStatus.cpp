#include "ChildStatus.h"

#include <atomic>
#include <cstddef>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The children collected last, each with its status; a slot is written
// again after kNotes more children. A note is made wherever a wait runs
// (a library's thread, a signal handler), so it takes no lock.
constexpr size_t kNotes = 64;

struct Note
{
    std::atomic<long> pid{0};
    std::atomic<int> status{0};
};

Note g_notes[kNotes];
std::atomic<size_t> g_made{0};

void NoteEnd(pid_t pid, int status)
{
    Note& note = g_notes[g_made.fetch_add(1) % kNotes];
    note.pid.store(0);
    note.status.store(status);
    note.pid.store(pid);
}

}  // namespace

// Every call of waitpid in the program, the GUI library's included, comes
// here (a program's own definition goes before the C library's): the wait
// itself is the system's, and what it collects is noted.
extern "C" pid_t waitpid(pid_t pid, int* status, int options)
{
    int got = 0;
    const pid_t collected = static_cast<pid_t>(syscall(SYS_wait4, pid, &got, options, nullptr));
    if (collected > 0 && (WIFEXITED(got) || WIFSIGNALED(got)))
        NoteEnd(collected, got);
    if (collected > 0 && status)
        *status = got;
    return collected;
}

namespace ChildStatus {

bool Take(long pid, int* status)
{
    if (pid <= 0)
        return false;
    const size_t made = g_made.load();
    for (size_t k = 0; k < kNotes && k < made; ++k) {
        Note& note = g_notes[(made - 1 - k) % kNotes];
        long noted = pid;
        const int value = note.status.load();
        if (note.pid.compare_exchange_strong(noted, 0)) {
            *status = value;
            return true;
        }
    }
    return false;
}

long Value(int status)
{
    if (WIFSIGNALED(status))
        return -static_cast<long>(WTERMSIG(status));
    return WEXITSTATUS(status);
}

}  // namespace ChildStatus
