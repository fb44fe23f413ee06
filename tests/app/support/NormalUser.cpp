#include "NormalUser.h"

#include "TestEnv.h"
#include "TestWait.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char kSetpriv[] = "/usr/bin/setpriv";
// nobody and nogroup.
const uid_t kNobody = 65534;
const gid_t kNoGroup = 65534;

struct Outcome
{
    bool ended = false;
    int status = 0;
    std::string said;  // standard output and error
};

std::string ThisProgram()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// The display's key, where the display asks for one, in a file nobody may
// read: the one of the test's user is that user's alone.
std::string KeyForNobody()
{
    const char* key = std::getenv("XAUTHORITY");
    if (!key || !*key)
        return std::string();
    const std::string bytes = ReadFileBytes(key);
    char name[] = "/tmp/qfxauth.XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return std::string();
    const bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                    fchown(fd, kNobody, kNoGroup) == 0;
    close(fd);
    if (!ok) {
        unlink(name);
        return std::string();
    }
    return name;
}

// This test program as nobody with the arguments, its output in a file;
// ended after the longest a test waits.
Outcome RunAsNobody(const std::vector<std::string>& arguments, const std::string& key)
{
    Outcome outcome;
    char said[] = "/tmp/qfsaid.XXXXXX";
    const int out = mkstemp(said);
    if (out < 0)
        return outcome;
    std::vector<std::string> words{kSetpriv, "--reuid=65534", "--regid=65534", "--clear-groups", ThisProgram()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!key.empty())
            setenv("XAUTHORITY", key.c_str(), 1);
        // The test's own folders are root's alone.
        if (chdir("/") != 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0)
            _exit(126);
        execv(kSetpriv, argv.data());
        _exit(127);
    }
    close(out);
    if (pid > 0) {
        outcome.ended = WaitUntil([&] { return waitpid(pid, &outcome.status, WNOHANG) == pid; }, 5 * kWaitDeadlineMs);
        if (!outcome.ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &outcome.status, 0);
        }
    }
    outcome.said = ReadFileBytes(said);
    unlink(said);
    return outcome;
}

bool Succeeded(const Outcome& outcome)
{
    return outcome.ended && WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0;
}

}  // namespace

namespace {

// Runs the case named by filter as nobody and checks that it passed;
// what stands in the way of such a run goes into run->skip.
void RunFilterAsNobody(const std::string& filter, const std::string& name, bool disabled, NormalUserRun* run)
{
    if (access(kSetpriv, X_OK) != 0) {
        run->skip = "the test runs as root, and without setpriv it cannot run as a normal user";
        return;
    }
    const std::string key = KeyForNobody();
    std::vector<std::string> arguments{filter};
    if (disabled)
        arguments.push_back("--gtest_also_run_disabled_tests");
    // Whether nobody can run this program on the display at all.
    std::vector<std::string> listing = arguments;
    listing.push_back("--gtest_list_tests");
    const Outcome probe = RunAsNobody(listing, key);
    if (!Succeeded(probe) || probe.said.find(name) == std::string::npos) {
        run->skip = "the test runs as root, and this test program cannot run as nobody here: " + probe.said;
    } else {
        const Outcome outcome = RunAsNobody(arguments, key);
        EXPECT_TRUE(Succeeded(outcome)) << "the case " << name << ", run as nobody, "
                                        << (outcome.ended ? "failed" : "did not end") << ":\n"
                                        << outcome.said;
    }
    if (!key.empty())
        unlink(key.c_str());
}

}  // namespace

NormalUserRun RunAsNormalUser()
{
    NormalUserRun run;
    if (geteuid() != 0) {
        run.here = true;
        return run;
    }
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    RunFilterAsNobody(std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name(), info->name(),
                      false, &run);
    return run;
}

NormalUserRun RunCaseAsNobody(const std::string& testCase)
{
    NormalUserRun run;
    if (geteuid() != 0) {
        run.skip = "a second user's doings can be had only when the tests run as root";
        return run;
    }
    const size_t dot = testCase.find('.');
    RunFilterAsNobody("--gtest_filter=" + testCase, dot == std::string::npos ? testCase : testCase.substr(dot + 1),
                      true, &run);
    return run;
}
