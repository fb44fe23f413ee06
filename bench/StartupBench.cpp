// Start-up time and idle memory of the program against a bare wxWidgets
// frame holding one media control (startup_bare_frame), started in turns in
// one run on the same display.
//
// Time: from just before the program is started until the X server maps its
// first top-level window (a window of the root whose _NET_WM_PID is the
// program's). Memory: the resident set (VmRSS) once the program is idle, that
// is once its processor time has not grown for half a second after the map.
// Prints the ratios and, beside them, the medians of both programs, twice:
// on a display where GTK has run before (as on a desktop) and as the first
// GTK program on the display, which also loads the OpenGL driver.
//
//   startup_bench RUN-FOLDER BARE-FRAME [rounds]
// Run it on a display without a window manager (bench/startup.sh starts a
// virtual one). Both programs share one throw-away home folder, so caches
// (fonts, the GStreamer registry) are built once, in a warm-up round that is
// not counted; the program's settings there say it has already run, so it
// opens no web page.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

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
    double megabytes = 0;
};

long WindowPid(Display* display, Window window)
{
    static const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

// Waits for the map of a top-level window of pid; false after the deadline.
bool WaitForMap(Display* display, pid_t pid, Clock::time_point deadline)
{
    const int fd = ConnectionNumber(display);
    while (Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect &&
                WindowPid(display, event.xmap.window) == pid)
                return true;
        }
        fd_set read;
        FD_ZERO(&read);
        FD_SET(fd, &read);
        timeval wait{0, 20000};
        select(fd + 1, &read, nullptr, nullptr, &wait);
    }
    return false;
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

void End(pid_t pid)
{
    kill(pid, SIGTERM);
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// GTK keeps the visuals it chose in a property of the root window, so that
// only the first GTK program on a display probes OpenGL (which loads the
// OpenGL driver, tens of megabytes). cold removes it before the start.
bool Measure(Display* display, const std::string& program, const std::string& folder, bool cold, Sample* sample)
{
    if (cold)
        XDeleteProperty(display, DefaultRootWindow(display), XInternAtom(display, "GDK_VISUALS", False));
    XSync(display, False);
    const Clock::time_point start = Clock::now();
    const pid_t pid = Start(program, folder);
    if (pid < 0)
        return false;
    const bool mapped = WaitForMap(display, pid, start + std::chrono::seconds(60));
    sample->seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (mapped) {
        WaitForIdle(pid, Clock::now() + std::chrono::seconds(30));
        sample->megabytes = ResidentMegabytes(pid);
    }
    End(pid);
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
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    for (const std::string& p : {program, bare}) {
        if (access(p.c_str(), X_OK) != 0) {
            std::fprintf(stderr, "no %s: build first\n", p.c_str());
            return 1;
        }
    }

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no display (run bench/startup.sh)\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

    std::string home = "/tmp/qf-startup-bench-XXXXXX";
    if (!mkdtemp(&home[0]))
        return 1;
    mkdir((home + "/.config").c_str(), 0700);
    mkdir((home + "/.config/Corvanta").c_str(), 0700);
    WriteFile(home + "/.config/Corvanta/Quillfern.conf", "Version=1_5_1\n");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);

    struct Condition {
        const char* title;
        bool cold;
        std::vector<double> ourTimes, bareTimes, ourMemory, bareMemory;
    };
    Condition conditions[] = {
        {"on a display where a GTK program has run before (as on a desktop)", false, {}, {}, {}, {}},
        {"as the first GTK program on the display (GTK probes OpenGL)", true, {}, {}, {}, {}},
    };
    bool ok = true;
    for (Condition& c : conditions) {
        for (int round = 0; round <= rounds && ok; ++round) {
            Sample ours, theirs;
            // Turns alternate which program starts first.
            if (round % 2) {
                ok = Measure(display, bare, runDir, c.cold, &theirs) &&
                     Measure(display, program, runDir, c.cold, &ours);
            } else {
                ok = Measure(display, program, runDir, c.cold, &ours) &&
                     Measure(display, bare, runDir, c.cold, &theirs);
            }
            if (round == 0)
                continue;  // warm-up
            c.ourTimes.push_back(ours.seconds);
            c.bareTimes.push_back(theirs.seconds);
            c.ourMemory.push_back(ours.megabytes);
            c.bareMemory.push_back(theirs.megabytes);
        }
    }
    XCloseDisplay(display);
    nftw(home.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    if (!ok)
        return 1;

    std::printf("quillfern against a bare wxWidgets frame holding one media control, median of %d rounds\n",
                rounds);
    for (const Condition& c : conditions) {
        const double t = Median(c.ourTimes), tb = Median(c.bareTimes);
        const double m = Median(c.ourMemory), mb = Median(c.bareMemory);
        std::printf("%s:\n", c.title);
        std::printf("  start-up until the main window is mapped  ratio %.3f  (%.3f s against %.3f s)\n", t / tb, t,
                    tb);
        std::printf("  resident memory once idle                 ratio %.3f  (%.1f MB against %.1f MB)\n", m / mb,
                    m, mb);
    }
    return 0;
}
