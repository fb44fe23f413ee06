// Preloaded into the program (LD_PRELOAD), this stands in for fsync(): the
// settings store calls it for the new copy of the settings file before
// the copy takes the file's name. For such a copy it makes the file that
// QF_STALL_SAVE_MARK names and then waits for ever, so that a test can end
// the program in the middle of its save. Every other call is the system's.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" int fsync(int fd)
{
    const char* mark = std::getenv("QF_STALL_SAVE_MARK");
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (mark && n > 0) {
        target[n] = '\0';
        if (std::strstr(target, "/Quillfern.conf.")) {
            close(open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
            for (;;)
                pause();
        }
    }
    return static_cast<int>(syscall(SYS_fsync, fd));
}
