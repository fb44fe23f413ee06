// A tool that prints 50 MB of console output, run once directly (its
// output read as fast as a pipe allows) and once through FFmpegConverter;
// prints both times and their ratio.
//
//   xvfb-run -a launcher_output_bench [MB]
#include "CommandLine.h"
#include "FFmpegConverter.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Wall time from the given steady-clock point to now, in seconds as a fraction.
double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The tool: ffmpeg-like progress records on standard error, a little on
// standard output.
std::string MakeTool(long megabytes)
{
    // mkdtemp overwrites the trailing XXXXXX of this writable array in place with a unique name
    // and creates the folder.
    char dir[] = "/tmp/qfbench.XXXXXX";
    if (!mkdtemp(dir))
        return std::string();
    const std::string path = std::string(dir) + "/chatty";
    FILE* f = std::fopen(path.c_str(), "w");
    // yes repeats the record line and head -c cuts the stream to the byte count, so 50 MB gives
    // 52428800 bytes on standard error; only "done" goes to standard output.
    std::fprintf(f,
                 "#!/bin/sh\n"
                 "printf 'Duration: 00:10:00.00, start\\n' >&2\n"
                 "yes 'frame=  100 fps= 25 q=2.0 size=    1024kB time=12 bitrate= 700.0kbits/s' "
                 "| head -c %ld >&2\n"
                 "echo done\n",
                 megabytes * 1024 * 1024);
    std::fclose(f);
    // Mode 0755 lets execl run the script.
    chmod(path.c_str(), 0755);
    return path;
}

// Both outputs share one pipe that is drained without being kept, so the time covers fork, the
// tool's run, reading to end-of-file and the wait.
double RunDirect(const std::string& tool)
{
    const auto start = std::chrono::steady_clock::now();
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        execl(tool.c_str(), tool.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit skips the stdio buffers copied from the parent.
        _exit(127);
    }
    // The parent's write end must be closed, or read never sees end-of-file after the child exits.
    close(fds[1]);
    char buf[65536];
    while (read(fds[0], buf, sizeof buf) > 0) {
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return Seconds(start);
}

// Event sink for the converter: records the moment of the completion event and, on each timer
// event, polls the progress.
class Owner : public wxEvtHandler
{
public:
    bool done = false;
    double endedAt = 0;
    int ticks = 0;
    FFmpegConverter* converter = nullptr;
    std::chrono::steady_clock::time_point start;

    Owner()
    {
        Bind(wxEVT_COMMAND_MENU_SELECTED, [this](wxCommandEvent& e) {
            if (e.GetId() == ID_FFMPEG_CONVERT_COMPLETE) {
                done = true;
                endedAt = Seconds(start);
            }
        });
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            double percent;
            int seconds;
            converter->GetConvertProgress(&percent, &seconds);
            ++ticks;
        });
    }
};

// Runs the converter inside its own activated event loop until the completion event has arrived.
double RunLauncher(const std::string& tool, double* withoutEndPause)
{
    Owner owner;
    FFmpegConverter converter(&owner);
    owner.converter = &converter;
    wxGUIEventLoop loop;
    wxEventLoopActivator activate(&loop);
    wxTimer check;
    check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (owner.done)
            loop.Exit();
    });
    // A 1 ms period keeps the gap between completion and leaving the loop small.
    check.Start(1);
    ConvertParam param;
    param.command = CommandLine::Quote(wxString::FromUTF8(tool.c_str()));
    // Taken just before Execute, so launching the process counts too.
    owner.start = std::chrono::steady_clock::now();
    converter.Execute(&param);
    loop.Run();
    // The run process pauses 100 ms after the child's end before its
    // completion events are handled.
    *withoutEndPause = owner.endedAt - 0.1;
    return owner.endedAt;
}

}  // namespace

int main(int argc, char** argv)
{
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 50;
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "no display (run it under xvfb-run -a)\n");
        return 1;
    }
    const std::string tool = MakeTool(megabytes);
    if (tool.empty())
        return 1;
    // The first run only fills caches; its time is discarded.
    RunDirect(tool);  // warm the caches
    const double direct = RunDirect(tool);
    double noPause = 0;
    const double launcher = RunLauncher(tool, &noPause);
    std::printf("output %ld MB: direct %.3f s, launcher %.3f s (%.3f s without the 100 ms end pause)\n",
                megabytes, direct, launcher, noPause);
    // Above 1 means the launcher is slower: direct 0.500 s and launcher 0.600 s give 1.200.
    std::printf("ratio %.3f (without end pause %.3f)\n", launcher / direct, noPause / direct);
    unlink(tool.c_str());
    // The folder made by MakeTool is empty once the tool is unlinked, so rmdir can remove it.
    rmdir(wxFileName(wxString::FromUTF8(tool.c_str())).GetPath().utf8_str());
    wxEntryCleanup();
    return 0;
}
