// A held name is the holder's as long as the file it made stands there.
// Another program may put its own file at the name at any moment, even
// the moment the holder has made its file: what the holder notes of the
// file is of the file it made, never of what stands there a moment later.
#include "HeldNames.h"
#include "Leftovers.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <atomic>
#include <functional>

#include <dlfcn.h>
#include <pthread.h>
#include <sys/stat.h>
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

// A file from before, which the holder's tool writes into, is the
// holder's only once the tool has begun to write it: held and noted as
// unfinished from then on, with the mode it had. Another file that stands
// at the name meanwhile is never taken for it.
TEST_F(HeldNamesTest, AFileFromBeforeIsHeldOnceItsToolHasBegunToWriteIt)
{
    const wxString folder = env.Home() + "/.Quillfern.dir";
    ASSERT_EQ(mkdir(folder.fn_str(), 0700), 0);
    Leftovers::UseFolder(std::string(folder.fn_str()));
    const wxString path = env.Root() + "/old.mp4";
    // Read-only for all: a mode that a file the holder made would never
    // keep while held.
    ASSERT_TRUE(WriteFileBytes(path, "older"));
    ASSERT_EQ(chmod(path.fn_str(), 0444), 0);
    const FileStamp before = FileStamp::Of(path);
    HeldNames held;

    // Still as it stood.
    EXPECT_FALSE(held.Adopt(path, before));
    EXPECT_FALSE(held.Holds(path));
    EXPECT_FALSE(NotedUnfinished(folder, path));

    // The tool writes into it (made writable for a moment, as a user who
    // is not root needs it to be).
    ASSERT_EQ(chmod(path.fn_str(), 0644), 0);
    ASSERT_TRUE(WriteFileBytes(path, "partial"));
    ASSERT_EQ(chmod(path.fn_str(), 0444), 0);
    EXPECT_TRUE(held.Adopt(path, before));
    EXPECT_TRUE(held.Holds(path));
    EXPECT_TRUE(NotedUnfinished(folder, path));
    EXPECT_EQ(ModeOf(path), 0444);
    // Once only.
    EXPECT_TRUE(held.Adopt(path, before));
    held.Forget(path);
    EXPECT_FALSE(held.Holds(path));
    EXPECT_FALSE(NotedUnfinished(folder, path));
    EXPECT_EQ(ModeOf(path), 0444);
    EXPECT_EQ("partial", ReadFileBytes(path));

    // Another program has put its own file at the name.
    ASSERT_EQ(chmod(path.fn_str(), 0644), 0);
    const FileStamp written = FileStamp::Of(path);
    ASSERT_TRUE(WriteFileBytes(path + ".theirs", "theirs"));
    ASSERT_TRUE(wxRenameFile(path + ".theirs", path, true));
    EXPECT_FALSE(held.Adopt(path, written));
    EXPECT_FALSE(held.Holds(path));
    EXPECT_FALSE(NotedUnfinished(folder, path));
    held.ReleaseAll();
    EXPECT_EQ("theirs", ReadFileBytes(path));
    Leftovers::UseFolder(std::string());
}

}  // namespace
