// cores/ffmpegzr and cores/ffmpegwt: take the command line of the older
// ffmpeg builds, run today's ffmpeg with its equivalent, and pass ffmpeg's
// console output through with progress in the older form. The exit status
// is ffmpeg's; ending this program ends ffmpeg, and the other way round.
// An output name at which a link stands is refused. Where ffmpeg's own
// words leave the reason of a failure unsaid, a last line says it.
#include "LegacyArgs.h"
#include "ProgressFilter.h"
#include "ToolProcess.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef QF_EXTENDED_FILTERS
#error "QF_EXTENDED_FILTERS must be 0 or 1"
#endif

int main(int argc, char** argv)
{
    const std::vector<std::string> legacy(argv + 1, argv + argc);
    const tools::Translation t = tools::TranslateLegacyArgs(legacy, QF_EXTENDED_FILTERS != 0);
    if (!t.ok) {
        std::fprintf(stderr, "%s\n", t.error.c_str());
        return 1;
    }

    // A link standing at the output's name takes that name: nothing is
    // written through it, wherever it points. Whoever means to replace the
    // link removes it first.
    struct stat st;
    if (!t.output.empty() && lstat(t.output.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::fprintf(stderr, "%s: '%s' is a link: the output is not written through it\n", argv[0],
                     t.output.c_str());
        return 1;
    }

    std::vector<std::string> command{tools::FfmpegPath()};
    command.insert(command.end(), t.args.begin(), t.args.end());

    tools::ForwardSignals();
    int errFd = -1;
    const pid_t pid = tools::Spawn(command, nullptr, &errFd);
    if (pid < 0) {
        std::fprintf(stderr, "%s: cannot run %s\n", argv[0], command[0].c_str());
        return 127;
    }

    tools::ProgressFilter filter;
    bool writable = true;
    // What ffmpeg said last, for the reason of its end.
    std::string last;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(errFd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        last.append(buf, static_cast<size_t>(n));
        if (last.size() > 16384)
            last.erase(0, last.size() - 8192);
        const std::string text = filter.Feed(buf, static_cast<size_t>(n));
        // Once nobody reads us, keep draining so that ffmpeg never blocks.
        if (writable && !text.empty())
            writable = tools::WriteAll(STDERR_FILENO, text.data(), text.size());
    }
    const std::string rest = filter.Finish();
    if (writable && !rest.empty())
        tools::WriteAll(STDERR_FILENO, rest.data(), rest.size());
    close(errFd);
    const int status = tools::Wait(pid);
    // What ffmpeg leaves unsaid: a codec it knows and cannot encode, and a
    // first pass whose log could not be written whole, which ends well for
    // ffmpeg (or with x264's words alone) but leaves the second pass
    // nothing to go by.
    const bool ended = WIFEXITED(status);
    std::string why = ended && WEXITSTATUS(status) != 0 ? tools::NoEncoderReason(last, t) : std::string();
    if (why.empty() && ended)
        why = tools::PassLogFault(t, last, WEXITSTATUS(status) == 0);
    if (!why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        if (WEXITSTATUS(status) == 0)
            return 1;
    }
    tools::ExitLike(status);
}
