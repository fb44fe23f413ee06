// Start-up time and idle memory of the program against a bare wxWidgets
// frame holding one media control (startup_bare_frame), started in turns in
// one run on the same display.
//
// Time: from just before the program is started until the X server maps its
// first top-level window (a window of the root whose _NET_WM_PID is the
// program's); beside it the processor time that the program's threads have
// had by then, which a loaded machine disturbs less. Memory: the resident
// set (VmRSS) once the program is idle, that is once its processor time has
// not grown for half a second after the map.
// Prints the ratios and, beside them, the medians of both programs, twice:
// on a display where GTK has run before (as on a desktop) and as the first
// GTK program on the display, which also loads the OpenGL driver.
//
//   startup_bench RUN-FOLDER BARE-FRAME [rounds]
// Run it on a display without a window manager (bench/startup.sh starts a
// virtual one). Both programs share one throw-away home folder, so caches
// (fonts, the GStreamer registry) are built once, in a warm-up round that is
// not counted. The program's settings there already hold its version, so it
// opens no web page; in the warm-up round it is closed as a user closes it,
// so that it writes its settings itself (its own version among them) and
// every counted start is a second start. Should its version differ from the
// one the bench writes, only that uncounted start opens the page, and the
// bench says so.
#include "DisplayConnection.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double seconds = 0;
    double processorSeconds = 0;
    double megabytes = 0;
};

// Waits for the map of a top-level window of pid and gives that window;
// None after the deadline.
Window WaitForMap(DisplayConnection& x, pid_t pid, Clock::time_point deadline)
{
    Display* display = x.display;
    const int fd = ConnectionNumber(display);
    while (Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect &&
                x.PidOf(event.xmap.window) == pid)
                return event.xmap.window;
        }
        fd_set read;
        FD_ZERO(&read);
        FD_SET(fd, &read);
        timeval wait{0, 20000};
        select(fd + 1, &read, nullptr, nullptr, &wait);
    }
    return None;
}

// utime + stime of the process in clock ticks; -1 when it is gone.
long long CpuTicks(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    // Fields after the name: state is the first; utime and stime are the
    // 12th and 13th.
    for (int k = 1; k <= 13 && fields >> field; ++k) {
        if (k == 12)
            utime = std::atoll(field.c_str());
        if (k == 13)
            stime = std::atoll(field.c_str());
    }
    return utime + stime;
}

double ResidentMegabytes(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    }
    return -1;
}

// The processor time that the threads of pid have had so far, in seconds
// (the scheduler's own count, finer than clock ticks); -1 when it is gone.
double ProcessorSeconds(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return -1;
    double total = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
        unsigned long long nanoseconds = 0;
        if (in >> nanoseconds)
            total += nanoseconds / 1e9;
    }
    closedir(dir);
    return total;
}

// Waits until the processor time has not grown for half a second.
void WaitForIdle(pid_t pid, Clock::time_point deadline)
{
    long long last = CpuTicks(pid);
    int quiet = 0;
    while (quiet < 5 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const long long now = CpuTicks(pid);
        quiet = now == last ? quiet + 1 : 0;
        last = now;
    }
}

pid_t Start(const std::string& program, const std::string& folder)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Waits up to the given time for pid to end; false when it still runs.
bool WaitForExit(pid_t pid, std::chrono::seconds patience)
{
    const Clock::time_point deadline = Clock::now() + patience;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void End(pid_t pid)
{
    kill(pid, SIGTERM);
    if (!WaitForExit(pid, std::chrono::seconds(5))) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// Asks the window to close, as the close box does; true once the program
// has ended by itself.
bool Close(DisplayConnection& x, Window window, pid_t pid)
{
    x.RequestClose(window);
    return WaitForExit(pid, std::chrono::seconds(20));
}

// GTK keeps the visuals it chose in a property of the root window, so that
// only the first GTK program on a display probes OpenGL (which loads the
// OpenGL driver, tens of megabytes). cold removes it before the start.
// closeNormally ends the program through its window instead of a signal.
bool Measure(DisplayConnection& x, const std::string& program, const std::string& folder, bool cold,
             bool closeNormally, Sample* sample)
{
    Display* display = x.display;
    if (cold)
        XDeleteProperty(display, DefaultRootWindow(display), XInternAtom(display, "GDK_VISUALS", False));
    XSync(display, False);
    const Clock::time_point start = Clock::now();
    const pid_t pid = Start(program, folder);
    if (pid < 0)
        return false;
    const Window window = WaitForMap(x, pid, start + std::chrono::seconds(60));
    const bool mapped = window != None;
    sample->seconds = std::chrono::duration<double>(Clock::now() - start).count();
    sample->processorSeconds = ProcessorSeconds(pid);
    if (mapped) {
        WaitForIdle(pid, Clock::now() + std::chrono::seconds(30));
        sample->megabytes = ResidentMegabytes(pid);
    }
    if (!mapped || !closeNormally || !Close(x, window, pid)) {
        if (mapped && closeNormally)
            std::fprintf(stderr, "%s did not end when its window was closed\n", program.c_str());
        End(pid);
    }
    if (!mapped)
        std::fprintf(stderr, "%s mapped no window\n", program.c_str());
    return mapped && sample->megabytes > 0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int RemoveEntry(const char* path, const struct stat*, int, FTW*)
{
    return remove(path);
}

bool WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out);
}

// The value of a "key=value" line of a settings file; empty when none.
std::string ReadSetting(const std::string& path, const std::string& key)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, key.size() + 1, key + "=") == 0)
            return line.substr(key.size() + 1);
    }
    return std::string();
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The program's version as its settings store keeps it.
const char* const kVersion = "1_5_1";

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RUN-FOLDER BARE-FRAME [rounds]\n", argv[0]);
        return 2;
    }
    const std::string runDir = argv[1];
    const std::string program = runDir + "/quillfern";
    const std::string bare = argv[2];
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 9;
    for (const std::string& p : {program, bare}) {
        if (access(p.c_str(), X_OK) != 0) {
            std::fprintf(stderr, "no %s: build first\n", p.c_str());
            return 1;
        }
    }

    // A window may be gone by the time its properties are asked for: the
    // connection ignores that error, which would end the bench.
    DisplayConnection x;
    if (!x.display) {
        std::fprintf(stderr, "no display (run bench/startup.sh)\n");
        return 1;
    }
    XSelectInput(x.display, DefaultRootWindow(x.display), SubstructureNotifyMask);

    std::string home = "/tmp/qf-startup-bench-XXXXXX";
    if (!mkdtemp(&home[0]))
        return 1;
    mkdir((home + "/.config").c_str(), 0700);
    mkdir((home + "/.config/Corvanta").c_str(), 0700);
    const std::string settings = home + "/.config/Corvanta/Quillfern.conf";
    WriteFile(settings, std::string("Version=") + kVersion + "\n");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);

    struct Condition {
        const char* title;
        bool cold;
        std::vector<double> ourTimes, bareTimes, ourProcessor, bareProcessor, ourMemory, bareMemory;
    };
    Condition conditions[] = {
        {"on a display where a GTK program has run before (as on a desktop)", false, {}, {}, {}, {}, {}, {}},
        {"as the first GTK program on the display (GTK probes OpenGL)", true, {}, {}, {}, {}, {}, {}},
    };
    const std::string loadBefore = LoadAverage();
    bool ok = true;
    for (Condition& c : conditions) {
        for (int round = 0; round <= rounds && ok; ++round) {
            Sample ours, theirs;
            const bool warmUp = round == 0;
            // Turns alternate which program starts first.
            if (round % 2) {
                ok = Measure(x, bare, runDir, c.cold, false, &theirs) &&
                     Measure(x, program, runDir, c.cold, warmUp, &ours);
            } else {
                ok = Measure(x, program, runDir, c.cold, warmUp, &ours) &&
                     Measure(x, bare, runDir, c.cold, false, &theirs);
            }
            if (warmUp) {
                const std::string stored = ReadSetting(settings, "Version");
                if (stored != kVersion)
                    std::fprintf(stderr,
                                 "note: the program keeps its version as \"%s\", the bench wrote \"%s\": its "
                                 "uncounted warm-up start opened the update page\n",
                                 stored.c_str(), kVersion);
                continue;
            }
            c.ourTimes.push_back(ours.seconds);
            c.bareTimes.push_back(theirs.seconds);
            c.ourProcessor.push_back(ours.processorSeconds);
            c.bareProcessor.push_back(theirs.processorSeconds);
            c.ourMemory.push_back(ours.megabytes);
            c.bareMemory.push_back(theirs.megabytes);
        }
    }
    nftw(home.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    if (!ok)
        return 1;

    std::printf("quillfern against a bare wxWidgets frame holding one media control, median of %d rounds\n",
                rounds);
    std::printf("load average before %s, after %s (%ld processors)\n", loadBefore.c_str(), LoadAverage().c_str(),
                sysconf(_SC_NPROCESSORS_ONLN));
    for (const Condition& c : conditions) {
        const double t = Median(c.ourTimes), tb = Median(c.bareTimes);
        const double p = Median(c.ourProcessor), pb = Median(c.bareProcessor);
        const double m = Median(c.ourMemory), mb = Median(c.bareMemory);
        const double fastest = *std::min_element(c.ourTimes.begin(), c.ourTimes.end());
        const double bareFastest = *std::min_element(c.bareTimes.begin(), c.bareTimes.end());
        std::printf("%s:\n", c.title);
        std::printf("  start-up until the main window is mapped  ratio %.3f  (%.3f s against %.3f s;"
                    " fastest %.3f s against %.3f s)\n",
                    t / tb, t, tb, fastest, bareFastest);
        std::printf("  processor time until then                 ratio %.3f  (%.3f s against %.3f s)\n", p / pb, p,
                    pb);
        std::printf("  resident memory once idle                 ratio %.3f  (%.1f MB against %.1f MB)\n", m / mb,
                    m, mb);
    }
    return 0;
}
