// Cases that must run as a normal user: root opens any file and writes into
// any folder whatever their modes, so what a normal user meets there never
// shows for root.
//
// At the top of such a case: RUN_AS_NORMAL_USER();
// Run by a normal user, the case goes on as it is. Run by root, it runs
// again, alone, in this test program started as nobody (setpriv, on the
// same display), and its outcome there is the case's outcome here; where
// that cannot be, the case is skipped and says why.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct NormalUserRun
{
    bool here = false;  // this process is a normal user's: the case goes on
    std::string skip;   // why the case cannot run as a normal user
};

// As root, runs the current case as nobody and checks its outcome.
NormalUserRun RunAsNormalUser();

// A second user, for a case whose user meets what another account did:
// runs the named case of this test program (a disabled one, such as
// "Suite.DISABLED_Plant") alone as nobody, with this process's environment,
// and checks its outcome. Only root can: run by a normal user, or where
// nobody cannot run this program, the run's skip says why. here is never
// set.
NormalUserRun RunCaseAsNobody(const std::string& testCase);

#define RUN_AS_NORMAL_USER()                          \
    do {                                              \
        const NormalUserRun run_ = RunAsNormalUser(); \
        if (!run_.skip.empty())                       \
            GTEST_SKIP() << run_.skip;                \
        if (!run_.here)                               \
            return;                                   \
    } while (0)
