// What a copy of the program left unfinished when it ended abruptly: a copy
// that looks later removes it, each file only while the file its record
// names stands at the name, and never anything of a copy that still runs
// (its own included).
#include "Leftovers.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Another copy: a process of its own that takes its steps, each a path:
// "+" makes the file, writes into it and notes it as unfinished, "-" notes
// it as finished again; then it runs until it is killed.
class OtherCopy
{
public:
    OtherCopy(const std::string& folder, const std::vector<std::pair<char, std::string>>& steps)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        fflush(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            Leftovers::UseFolder(folder);
            for (const auto& [step, path] : steps) {
                if (step == '-') {
                    Leftovers::Finished(path);
                    continue;
                }
                const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (fd < 0)
                    _exit(2);
                Leftovers::Unfinished(path, fd);
                if (write(fd, "partial", 7) != 7)
                    _exit(2);
                close(fd);
            }
            if (write(ready[1], "r", 1) != 1)
                _exit(2);
            for (;;)
                pause();
        }
        close(ready[1]);
        char said = 0;
        m_ready = m_pid > 0 && read(ready[0], &said, 1) == 1 && said == 'r';
        close(ready[0]);
    }
    ~OtherCopy() { Kill(); }

    bool Ready() const { return m_ready; }

    void Kill()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    bool m_ready = false;
};

class LeftoversTest : public TempEnvTest
{
protected:
    void SetUp() override
    {
        folder = std::string(env.Home().fn_str()) + "/.Quillfern.dir";
        out = std::string(env.Root().fn_str()) + "/out/";
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
        Leftovers::UseFolder(folder);
    }

    // The records in the data folder.
    std::vector<std::string> Records() const
    {
        std::vector<std::string> names;
        if (DIR* d = opendir(folder.c_str())) {
            while (const dirent* e = readdir(d)) {
                if (e->d_name[0] != '.')
                    names.push_back(folder + "/" + e->d_name);
            }
            closedir(d);
        }
        return names;
    }

    static bool Exists(const std::string& path)
    {
        struct stat st;
        return lstat(path.c_str(), &st) == 0;
    }

    std::string folder;
    std::string out;
};

TEST_F(LeftoversTest, WhatAKilledCopyLeftUnfinishedGoesOnceTheCopyNoLongerRuns)
{
    const std::string a = out + "a.mp4", b = out + "b.mp4", c = out + "c.mp4", d = out + "d.mp4", e = out + "e.mp4",
                      f = out + "f.mp4";
    // Noted last: the line an abrupt end may cut short.
    const std::string cut = out + "cut.mp4";
    OtherCopy copy(folder, {{'+', a}, {'+', b}, {'+', c}, {'+', d}, {'+', e}, {'-', e}, {'+', cut}});
    ASSERT_TRUE(copy.Ready());
    ASSERT_EQ(Records().size(), 1u);
    // While the copy runs, everything of it stays.
    EXPECT_EQ(Leftovers::RemoveLeftByEndedCopies(), 0);
    for (const std::string& path : {a, b, c, d, e, cut})
        EXPECT_TRUE(Exists(path)) << path;

    copy.Kill();
    // Another program put its own file at b (a new file, renamed over
    // it), and one moved d away and left a link to it at its name.
    ASSERT_TRUE(WriteFileBytes(b + ".theirs", "theirs"));
    ASSERT_EQ(rename((b + ".theirs").c_str(), b.c_str()), 0);
    ASSERT_EQ(rename(d.c_str(), f.c_str()), 0);
    ASSERT_EQ(symlink(f.c_str(), d.c_str()), 0);
    // The copy ended while it wrote its last line.
    const std::string record = Records().at(0);
    struct stat st;
    ASSERT_EQ(stat(record.c_str(), &st), 0);
    ASSERT_EQ(truncate(record.c_str(), st.st_size - 1), 0);

    EXPECT_EQ(Leftovers::RemoveLeftByEndedCopies(), 2);
    EXPECT_FALSE(Exists(a));
    EXPECT_FALSE(Exists(c));
    EXPECT_EQ(ReadFileBytes(b), "theirs");
    EXPECT_TRUE(IsLink(d));
    EXPECT_EQ(ReadFileBytes(f), "partial");
    // Finished before the end.
    EXPECT_EQ(ReadFileBytes(e), "partial");
    EXPECT_EQ(ReadFileBytes(cut), "partial");
    EXPECT_TRUE(Records().empty());
    EXPECT_EQ(Leftovers::RemoveLeftByEndedCopies(), 0);
}

// The number of a removed file's inode may be given to a file made later
// at the same name: that file was born after the one the record names, and
// stays.
TEST_F(LeftoversTest, AFileMadeLaterWithTheSameInodeNumberStays)
{
    const std::string later = out + "later.mp4", same = out + "same.mp4";
    for (const std::string& path : {later, same})
        ASSERT_TRUE(WriteFileBytes(path, "theirs"));
    struct statx st;
    ASSERT_EQ(statx(AT_FDCWD, later.c_str(), 0, STATX_INO | STATX_BTIME, &st), 0);
    if (!(st.stx_mask & STATX_BTIME))
        GTEST_SKIP() << "the file system keeps no birth times";
    // The record of an ended copy, as a copy writes it, naming the files
    // with their device and inode: "later" as born a moment before it was.
    const auto line = [](const std::string& path, const struct statx& of, long long shift) {
        std::string hex;
        for (unsigned char c : path) {
            static const char digits[] = "0123456789abcdef";
            hex += digits[c >> 4];
            hex += digits[c & 15];
        }
        const unsigned long long birth =
            static_cast<unsigned long long>(of.stx_btime.tv_sec) * 1000000000ULL + of.stx_btime.tv_nsec + shift;
        return "+ " + std::to_string(makedev(of.stx_dev_major, of.stx_dev_minor)) + " " + std::to_string(of.stx_ino) +
               " " + std::to_string(birth) + " " + hex + "\n";
    };
    struct statx sameSt;
    ASSERT_EQ(statx(AT_FDCWD, same.c_str(), 0, STATX_INO | STATX_BTIME, &sameSt), 0);
    ASSERT_TRUE(WriteFileBytes(folder + "/unfinished-ended", line(later, st, -1) + line(same, sameSt, 0)));

    EXPECT_EQ(Leftovers::RemoveLeftByEndedCopies(), 1);
    EXPECT_EQ(ReadFileBytes(later), "theirs");
    EXPECT_FALSE(Exists(same));
    EXPECT_TRUE(Records().empty());
}

TEST_F(LeftoversTest, ThisCopysOwnRecordIsNeverActedOnAndGoesWhenNothingIsUnfinished)
{
    const std::string a = out + "a.mp4";
    const int fd = open(a.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    Leftovers::Unfinished(a, fd);
    close(fd);
    EXPECT_EQ(Records().size(), 1u);
    EXPECT_EQ(Leftovers::RemoveLeftByEndedCopies(), 0);
    EXPECT_TRUE(Exists(a));
    Leftovers::Finished(a);
    EXPECT_TRUE(Records().empty());
    EXPECT_TRUE(Exists(a));
}

}  // namespace
