// A held name is the holder's as long as the file it made stands there.
// Another program may put its own file at the name at any moment, even
// the moment the holder has made its file: what the holder notes of the
// file is of the file it made, never of what stands there a moment later.
#include "HeldNames.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <atomic>
#include <functional>

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// What runs once right after the next close() of the thread that asked
// for it.
std::atomic<bool> g_armed{false};
pthread_t g_armedThread;
std::function<void()> g_afterClose;

void AfterNextClose(std::function<void()> action)
{
    g_afterClose = std::move(action);
    g_armedThread = pthread_self();
    g_armed = true;
}

}  // namespace

// Every close() of this program comes here first.
extern "C" int close(int fd)
{
    using Close = int (*)(int);
    static const Close real = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "close"));
    const int result = real(fd);
    if (g_armed && pthread_equal(g_armedThread, pthread_self())) {
        g_armed = false;
        std::function<void()> action = std::move(g_afterClose);
        g_afterClose = nullptr;
        action();
    }
    return result;
}

namespace {

class HeldNamesTest : public TempEnvTest
{
};

TEST_F(HeldNamesTest, AFileThatReplacesTheHeldOneAtOnceIsNeverTakenForIt)
{
    const wxString path = env.Root() + "/a.mp4";
    // Another program renames its own file over the held one as soon as
    // the holder has closed it.
    AfterNextClose([&] {
        ASSERT_TRUE(WriteFileBytes(path + ".theirs", "theirs"));
        ASSERT_TRUE(wxRenameFile(path + ".theirs", path, true));
    });
    HeldNames held;
    ASSERT_EQ(HeldNames::Hold::HELD, held.Take(path));
    ASSERT_FALSE(g_armed) << "the holder closed no file";
    EXPECT_TRUE(held.Holds(path));
    EXPECT_FALSE(held.StillOurs(path));
    held.Release(path);
    EXPECT_EQ("theirs", ReadFileBytes(path));
}

}  // namespace
