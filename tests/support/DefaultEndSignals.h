// SIGTERM, SIGHUP and SIGINT have their default effect for as long as this
// lives, as in a program started from a terminal: a test run in the
// background has SIGINT ignored (and SIGHUP under nohup), and a program the
// test starts inherits what is ignored.
#pragma once

#include <csignal>

class DefaultEndSignals
{
public:
    DefaultEndSignals()
    {
        struct sigaction standard = {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        for (int k = 0; k < kCount; ++k)
            sigaction(kSignals[k], &standard, &before[k]);
    }
    ~DefaultEndSignals()
    {
        for (int k = 0; k < kCount; ++k)
            sigaction(kSignals[k], &before[k], nullptr);
    }
    DefaultEndSignals(const DefaultEndSignals&) = delete;
    DefaultEndSignals& operator=(const DefaultEndSignals&) = delete;

private:
    static constexpr int kCount = 3;
    static constexpr int kSignals[kCount] = {SIGTERM, SIGHUP, SIGINT};
    struct sigaction before[kCount];
};
