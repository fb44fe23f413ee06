#include "EndSignals.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace EndSignals {

namespace {

const int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
const size_t kCount = std::size(kSignals);

// The handler writes a byte into it, the event loop reads it. Made once,
// kept for the life of the process.
int g_wake[2] = {-1, -1};
// The process that catches. A child of it that has not yet started its
// program runs the handler too: the child has nothing to hand on.
pid_t g_catchingProcess = 0;
// A signal has come since the catching began.
volatile sig_atomic_t g_came = 0;

struct Caught {
    const Catcher* catcher;
    std::function<void()> onSignal;
    bool told;
};
std::vector<Caught> g_catchers;

// What each signal did before, for those that the catching took over.
struct sigaction g_before[kCount];
bool g_taken[kCount] = {};

wxEventLoopSource* g_source = nullptr;

// Only what may be done in a signal handler.
extern "C" void OnEndSignal(int signo)
{
    const int savedErrno = errno;
    if (g_came || getpid() != g_catchingProcess) {
        // The signal's own effect, at once: it is blocked while this
        // handler runs and comes as soon as the handler returns.
        struct sigaction standard = {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        sigaction(signo, &standard, nullptr);
        raise(signo);
    } else {
        g_came = 1;
        const char byte = static_cast<char>(signo);
        while (write(g_wake[1], &byte, 1) < 0 && errno == EINTR) {
        }
    }
    errno = savedErrno;
}

void Drain()
{
    char bytes[64];
    while (read(g_wake[0], bytes, sizeof bytes) > 0) {
    }
}

class Wakened : public wxEventLoopSourceHandler
{
public:
    void OnReadWaiting() override
    {
        Drain();
        if (!g_came)
            return;
        // A catcher may release itself or another one meanwhile: each is
        // looked up anew, and told once.
        for (;;) {
            auto next = std::find_if(g_catchers.begin(), g_catchers.end(), [](const Caught& c) { return !c.told; });
            if (next == g_catchers.end())
                break;
            next->told = true;
            const std::function<void()> onSignal = next->onSignal;
            onSignal();
        }
        // What they left for the loop's idle time (a window that goes)
        // comes now, not at the next event from outside.
        wxWakeUpIdle();
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}
};

Wakened g_wakened;

void StartCatching()
{
    if (g_wake[0] < 0 && pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    Drain();
    g_came = 0;
    g_catchingProcess = getpid();
    g_source = wxEventLoopBase::AddSourceForFD(g_wake[0], &g_wakened, wxEVENT_SOURCE_INPUT);
    // Without a loop that hears of them, the signals keep their own effect.
    if (!g_source)
        return;
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    // While the handler runs, the other two wait; the calls that a signal
    // cuts short go on.
    sigemptyset(&action.sa_mask);
    for (int signo : kSignals)
        sigaddset(&action.sa_mask, signo);
    action.sa_flags = SA_RESTART;
    for (size_t k = 0; k < kCount; ++k) {
        g_taken[k] = false;
        if (sigaction(kSignals[k], nullptr, &g_before[k]) != 0 || g_before[k].sa_handler == SIG_IGN)
            continue;
        g_taken[k] = sigaction(kSignals[k], &action, nullptr) == 0;
    }
}

void StopCatching()
{
    for (size_t k = 0; k < kCount; ++k) {
        if (g_taken[k])
            sigaction(kSignals[k], &g_before[k], nullptr);
        g_taken[k] = false;
    }
    delete g_source;
    g_source = nullptr;
}

}  // namespace

Catcher::Catcher(std::function<void()> onSignal)
{
    if (g_catchers.empty())
        StartCatching();
    g_catchers.push_back({this, std::move(onSignal), false});
}

Catcher::~Catcher()
{
    g_catchers.erase(std::remove_if(g_catchers.begin(), g_catchers.end(),
                                    [this](const Caught& c) { return c.catcher == this; }),
                     g_catchers.end());
    if (g_catchers.empty())
        StopCatching();
}

}  // namespace EndSignals
