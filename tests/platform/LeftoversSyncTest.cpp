// What the record of unfinished files says is on the disk before anything
// can depend on it: a power cut may come at any moment. A file that the
// program calls finished, and its name, are on the disk before the record's
// line that lets it go, and that line is before Finished returns; the line
// that names a file as unfinished is before Unfinished returns (and so
// before any tool writes into the file).
#include "HeldNames.h"
#include "Leftovers.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// What was put on the disk, in order: the path of each file, and for a
// record what it held then.
struct Synced
{
    std::string path;
    std::string held;
};
std::vector<Synced> g_synced;

void Note(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return;
    Synced synced{std::string(target, static_cast<size_t>(n)), std::string()};
    if (synced.path.find("/unfinished-") != std::string::npos) {
        char buf[65536];
        const ssize_t got = pread(fd, buf, sizeof buf, 0);
        if (got > 0)
            synced.held.assign(buf, static_cast<size_t>(got));
    }
    g_synced.push_back(synced);
}

}  // namespace

// Every call of this program that puts a file on the disk comes here
// first.
extern "C" int fsync(int fd)
{
    Note(fd);
    return static_cast<int>(syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd)
{
    Note(fd);
    return static_cast<int>(syscall(SYS_fdatasync, fd));
}

namespace {

class LeftoversSyncTest : public TempEnvTest
{
};

TEST_F(LeftoversSyncTest, AFinishedFileIsOnTheDiskBeforeTheLineThatLetsItGo)
{
    const std::string folder = std::string(env.Home().fn_str()) + "/.Quillfern.dir";
    const std::string out = std::string(env.Root().fn_str()) + "/out";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
    Leftovers::UseFolder(folder);
    const std::string clip = out + "/a.mp4", other = out + "/b.mp4";
    // Whether the record held a line of the change for the path when one
    // of those was put on the disk.
    const auto lineOnDisk = [](const std::vector<Synced>& synced, char change, const std::string& path) {
        for (const Synced& s : synced) {
            if (s.path.find("/unfinished-") == std::string::npos)
                continue;
            for (size_t at = 0; at < s.held.size();) {
                const size_t end = s.held.find('\n', at);
                if (end == std::string::npos)
                    break;
                const std::string line = s.held.substr(at, end - at);
                const std::string name = " " + RecordHex(path);
                if (line[0] == change && line.size() > name.size() &&
                    line.compare(line.size() - name.size(), std::string::npos, name) == 0)
                    return true;
                at = end + 1;
            }
        }
        return false;
    };

    for (const std::string& path : {clip, other}) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        ASSERT_GE(fd, 0);
        g_synced.clear();
        Leftovers::Unfinished(path, fd);
        EXPECT_TRUE(lineOnDisk(g_synced, '+', path)) << path;
        ASSERT_EQ(write(fd, "converted", 9), 9);
        close(fd);
    }

    for (const std::string& path : {clip, other}) {
        SCOPED_TRACE(path);
        g_synced.clear();
        Leftovers::Finished(path);
        // The file, then its folder (its name), then the record with the
        // line that lets it go.
        ASSERT_GE(g_synced.size(), 3u);
        EXPECT_EQ(g_synced[0].path, path);
        EXPECT_EQ(g_synced[1].path, out);
        EXPECT_FALSE(lineOnDisk({g_synced[0], g_synced[1]}, '-', path));
        EXPECT_TRUE(lineOnDisk(g_synced, '-', path));
    }

    // A file written anew beside its name (put on the disk by its writer)
    // is finished once it has been renamed over that name: the folder,
    // which holds the name now, is on the disk before the line.
    const std::string beside = out + "/c.mp4.new", name = out + "/c.mp4";
    const int fd = open(beside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    Leftovers::Unfinished(beside, fd);
    close(fd);
    ASSERT_EQ(rename(beside.c_str(), name.c_str()), 0);
    g_synced.clear();
    Leftovers::Finished(beside);
    ASSERT_GE(g_synced.size(), 2u);
    EXPECT_EQ(g_synced[0].path, out);
    EXPECT_FALSE(lineOnDisk({g_synced[0]}, '-', beside));
    EXPECT_TRUE(lineOnDisk(g_synced, '-', beside));

    // A held name whose empty file a tool replaced with its own, written
    // beside the name and renamed over it (as the MP4 joiner does), is let
    // go once that file and the folder that holds its name are on the disk.
    const std::string joined = out + "/joined all.mp4", partial = out + "/.mp4box-1-a1b2c3.mp4";
    HeldNames held;
    ASSERT_EQ(HeldNames::Hold::HELD, held.Take(wxString(joined)));
    ASSERT_TRUE(WriteFileBytes(partial, "joined"));
    ASSERT_EQ(rename(partial.c_str(), joined.c_str()), 0);
    g_synced.clear();
    held.Forget(wxString(joined));
    ASSERT_GE(g_synced.size(), 3u);
    EXPECT_EQ(g_synced[0].path, joined);
    EXPECT_EQ(g_synced[1].path, out);
    EXPECT_FALSE(lineOnDisk({g_synced[0], g_synced[1]}, '-', joined));
    EXPECT_TRUE(lineOnDisk(g_synced, '-', joined));
}

}  // namespace
