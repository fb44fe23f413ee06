// What a copy of the program left unfinished when it ended abruptly: a copy
// that looks later removes it, each file only while it stands at its name
// as the ended copy left it (as the ended copy's guardian noted it), and
// never anything of a copy that still runs (its own included), nor what a
// record that is not the user's own names.
#include "Guardian.h"
#include "Leftovers.h"
#include "TestEnv.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

unsigned long long Nanoseconds(const struct statx_timestamp& t)
{
    return static_cast<unsigned long long>(t.tv_sec) * 1000000000ULL + t.tv_nsec;
}

long long RealTimeNow()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The time of the last change of the file at path (nanoseconds), as its
// file system keeps it.
long long ChangedAt(const std::string& path)
{
    struct statx st;
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_CTIME, &st) != 0)
        return -1;
    return static_cast<long long>(Nanoseconds(st.stx_ctime));
}

// The date of the file at path (nanoseconds): a record's is the one its
// copy gave it last.
long long DatedAt(const std::string& path)
{
    struct statx st;
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MTIME, &st) != 0)
        return -1;
    return static_cast<long long>(Nanoseconds(st.stx_mtime));
}

// Waits until a file changed in the folder now gets a later time of its last
// change than moment: file systems take their times from a coarser clock
// (some count whole seconds), and what is done to a file within the same
// tick as the change before it cannot be told from that one.
bool WaitUntilFilesChangeAfter(const std::string& folder, long long moment)
{
    const std::string probe = folder + "/.clock";
    const bool past = WaitUntil([&] { return WriteFileBytes(probe, "") && ChangedAt(probe) > moment; });
    unlink(probe.c_str());
    return past;
}

// Another copy: a process of its own that takes its steps, each a path:
// "+" makes the file, notes it as unfinished and writes into it, keeping
// its record current as a copy does while its tool writes, "*" makes the
// file, notes it and writes into it a moment later (a tool that writes
// before the next dating of the record), "0" makes
// it empty and notes it (a held name), "-" notes it as finished again;
// then it runs until it is killed. A guarded copy has its guardian, as the
// program has; one without stands for a copy whose guardian ended with it
// (the power went).
class OtherCopy
{
public:
    OtherCopy(const std::string& folder, const std::vector<std::pair<char, std::string>>& steps, bool guarded = true)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        fflush(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            if (guarded && !Guardian::Start(Leftovers::NoteHowLeft))
                _exit(2);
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
                // The tool writes on after the record was dated, as a
                // moment passes.
                if (step == '+' || step == '*') {
                    const long long dated = RealTimeNow();
                    if (step == '+')
                        Leftovers::KeepCurrent();
                    const size_t slash = path.rfind('/');
                    if (!WaitUntilFilesChangeAfter(path.substr(0, slash), dated))
                        _exit(2);
                }
                if ((step == '+' || step == '*') && write(fd, "partial", 7) != 7)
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

    void TearDown() override { Leftovers::SetBootTimeForTesting(0); }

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

    // The copy is killed, and its guardian has done its work: its record
    // is locked no more.
    void KillAndWait(OtherCopy& copy)
    {
        copy.Kill();
        ASSERT_TRUE(WaitUntil([&] { return LockedEntries(folder, "unfinished-") == 0; }));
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
                      f = out + "f.mp4", cut = out + "cut.mp4";
    OtherCopy copy(folder, {{'+', a}, {'+', b}, {'+', c}, {'+', d}, {'+', e}, {'-', e}});
    ASSERT_TRUE(copy.Ready());
    ASSERT_EQ(Records().size(), 1u);
    // The copy ends while it writes its last line, which names cut.
    ASSERT_TRUE(WriteFileBytes(cut, "partial"));
    const std::string cutLine = LeftoverRecordLines(cut);
    {
        const int fd = open(Records().at(0).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const std::string part = cutLine.substr(0, cutLine.find('\n') - 3);
        ASSERT_EQ(write(fd, part.data(), part.size()), static_cast<ssize_t>(part.size()));
        close(fd);
    }
    // While the copy runs, everything of it stays.
    EXPECT_EQ(Leftovers::RemoveLeftByEndedCopies(), 0);
    for (const std::string& path : {a, b, c, d, e, cut})
        EXPECT_TRUE(Exists(path)) << path;

    ASSERT_NO_FATAL_FAILURE(KillAndWait(copy));
    // Another program put its own file at b (a new file, renamed over
    // it), and one moved d away and left a link to it at its name.
    ASSERT_TRUE(WriteFileBytes(b + ".theirs", "theirs"));
    ASSERT_EQ(rename((b + ".theirs").c_str(), b.c_str()), 0);
    ASSERT_EQ(rename(d.c_str(), f.c_str()), 0);
    ASSERT_EQ(symlink(f.c_str(), d.c_str()), 0);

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

// Whatever writes into a file that a killed copy left, or changes it
// otherwise, makes it the user's: only a file that stands as the copy left
// it goes.
TEST_F(LeftoversTest, AFileChangedAfterItsCopyEndedStays)
{
    const auto writeInto = [](const std::string& path, const std::string& bytes, int flags) {
        const int fd = open(path.c_str(), O_WRONLY | flags | O_CLOEXEC);
        const bool ok = fd >= 0 && write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        if (fd >= 0)
            close(fd);
        return ok;
    };
    const struct {
        const char* what;
        char made;  // as OtherCopy's steps: '+' with bytes, '0' empty
        std::function<bool(const std::string&)> change;
        bool goes;
    } cases[] = {
        {"left as it was", '+', [](const std::string&) { return true; }, true},
        {"an empty held file left as it was", '0', [](const std::string&) { return true; }, true},
        // cp into an existing name writes into the same file.
        {"a clip copied into it", '+', [&](const std::string& p) { return writeInto(p, "a good clip", O_TRUNC); },
         false},
        {"the same bytes copied into it again", '+', [&](const std::string& p) { return writeInto(p, "partial", O_TRUNC); },
         false},
        {"a held file that a shell's > emptied", '0', [&](const std::string& p) { return writeInto(p, "", O_TRUNC); },
         false},
        {"a held file that a text was copied into", '0',
         [&](const std::string& p) { return writeInto(p, "twelve bytes", O_TRUNC); }, false},
        {"appended to", '+', [&](const std::string& p) { return writeInto(p, "more", O_APPEND); }, false},
        {"its times set back", '+',
         [](const std::string& p) {
             struct stat st;
             if (stat(p.c_str(), &st) != 0)
                 return false;
             const timespec times[2] = {st.st_atim, st.st_mtim};
             return utimensat(AT_FDCWD, p.c_str(), times, 0) == 0;
         },
         false},
        {"its mode changed", '+', [](const std::string& p) { return chmod(p.c_str(), 0600) == 0; }, false},
        {"given a second name", '+', [](const std::string& p) { return link(p.c_str(), (p + ".kept").c_str()) == 0; },
         false},
    };
    std::vector<std::pair<char, std::string>> steps;
    for (size_t k = 0; k < std::size(cases); ++k)
        steps.emplace_back(cases[k].made, out + std::to_string(k) + ".mp4");
    OtherCopy copy(folder, steps);
    ASSERT_TRUE(copy.Ready());
    ASSERT_NO_FATAL_FAILURE(KillAndWait(copy));
    for (const auto& step : steps)
        ASSERT_TRUE(WaitUntilFilesChangeAfter(out, ChangedAt(step.second)));
    int going = 0;
    for (size_t k = 0; k < std::size(cases); ++k) {
        ASSERT_TRUE(cases[k].change(steps[k].second)) << cases[k].what;
        going += cases[k].goes ? 1 : 0;
    }

    EXPECT_EQ(Leftovers::RemoveLeftByEndedCopies(), going);
    for (size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(Exists(steps[k].second), !cases[k].goes) << cases[k].what;
    EXPECT_TRUE(Records().empty());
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
    // The record of an ended copy, as a copy and its guardian write it:
    // "later" as born a moment before it was.
    ASSERT_TRUE(WriteFileBytes(folder + "/unfinished-ended", LeftoverRecordLines(later, -1) + LeftoverRecordLines(same)));

    EXPECT_EQ(Leftovers::RemoveLeftByEndedCopies(), 1);
    EXPECT_EQ(ReadFileBytes(later), "theirs");
    EXPECT_FALSE(Exists(same));
    EXPECT_TRUE(Records().empty());
}

// Network file systems (NFS, sshfs, other FUSE ones) keep no birth time: a
// file removed and made anew at the same name may get the same inode
// number. It was changed after its copy ended, and stays. The file system
// here is a small one of the ext4 kind without room for birth times.
TEST_F(LeftoversTest, OnAFileSystemWithoutBirthTimesAFileMadeAnewUnderTheSameInodeNumberStays)
{
    const std::string image = std::string(env.Root().fn_str()) + "/small.img";
    const std::string mounted = std::string(env.Root().fn_str()) + "/small";
    ASSERT_EQ(mkdir(mounted.c_str(), 0755), 0);
    const std::string make = "truncate -s 4M '" + image + "' && mkfs.ext4 -q -F -I 128 '" + image +
                             "' >/dev/null 2>&1 && mount -o loop '" + image + "' '" + mounted + "' 2>/dev/null";
    if (geteuid() != 0 || std::system(make.c_str()) != 0)
        GTEST_SKIP() << "no small file system can be mounted here (that takes root and loop devices)";
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{mounted};
    const std::string clip = mounted + "/B.mp4";
    OtherCopy copy(folder, {{'+', clip}});
    ASSERT_TRUE(copy.Ready());
    struct statx st;
    ASSERT_EQ(statx(AT_FDCWD, clip.c_str(), 0, STATX_INO | STATX_BTIME, &st), 0);
    ASSERT_FALSE(st.stx_mask & STATX_BTIME) << "the small file system keeps birth times";
    const unsigned long long inode = st.stx_ino;
    ASSERT_NO_FATAL_FAILURE(KillAndWait(copy));
    // Its times count whole seconds.
    ASSERT_TRUE(WaitUntilFilesChangeAfter(mounted, ChangedAt(clip)));

    ASSERT_EQ(unlink(clip.c_str()), 0);
    ASSERT_TRUE(WriteFileBytes(clip, "partial"));
    ASSERT_EQ(statx(AT_FDCWD, clip.c_str(), 0, STATX_INO, &st), 0);
    if (st.stx_ino != inode)
        GTEST_SKIP() << "the file system gave the new file another inode number";

    EXPECT_EQ(Leftovers::RemoveLeftByEndedCopies(), 0);
    EXPECT_EQ(ReadFileBytes(clip), "partial");
    EXPECT_TRUE(Records().empty());
}

// A copy whose guardian ended with it (the power went, or the whole group
// was killed) left no note of how it left its files: such a file goes only
// when nothing can have changed it since, for the system started after the
// file and the record last changed, and the file last changed no later than
// the record, which the copy kept current while it ran.
TEST_F(LeftoversTest, WhatNoGuardianNotedGoesOnlyWhenNothingCanHaveChangedItSince)
{
    const std::string kept = out + "kept.mp4";
    {
        OtherCopy copy(folder, {{'+', kept}}, false);
        ASSERT_TRUE(copy.Ready());
        ASSERT_NO_FATAL_FAILURE(KillAndWait(copy));
    }
    // The system has run since: anything may have written into it.
    EXPECT_EQ(Leftovers::RemoveLeftByEndedCopies(), 0);
    EXPECT_EQ(ReadFileBytes(kept), "partial");
    EXPECT_TRUE(Records().empty());

    const std::string a = out + "a.mp4", b = out + "b.mp4", c = out + "c.mp4", d = out + "d.mp4";
    OtherCopy copy(folder, {{'+', c}, {'0', b}, {'0', d}, {'+', a}}, false);
    ASSERT_TRUE(copy.Ready());
    ASSERT_NO_FATAL_FAILURE(KillAndWait(copy));
    // Before the system started again, after the copy had ended (later
    // than the date of its record, which its copy gave it a little
    // ahead), the user copied a clip into c and emptied the empty d with a
    // shell's >: each is the same file still. a was written after its copy
    // dated the record, as a tool writes on: it is the copy's.
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_GT(DatedAt(Records()[0]), ChangedAt(a));
    ASSERT_TRUE(WaitUntilFilesChangeAfter(out, std::max(DatedAt(Records()[0]), ChangedAt(Records()[0]))));
    for (const auto& [path, bytes] : {std::pair(c, std::string("a good clip")), std::pair(d, std::string())}) {
        const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
    }
    // The system started after that, and b was written into since.
    ASSERT_TRUE(WaitUntilFilesChangeAfter(out, std::max(ChangedAt(c), ChangedAt(d))));
    const long long boot = RealTimeNow();
    Leftovers::SetBootTimeForTesting(boot);
    ASSERT_TRUE(WaitUntilFilesChangeAfter(out, boot));
    ASSERT_TRUE(WriteFileBytes(b, "theirs"));

    EXPECT_EQ(Leftovers::RemoveLeftByEndedCopies(), 1);
    EXPECT_FALSE(Exists(a));
    EXPECT_EQ(ReadFileBytes(b), "theirs");
    EXPECT_EQ(ReadFileBytes(c), "a good clip");
    EXPECT_TRUE(Exists(d));
    EXPECT_TRUE(Records().empty());
}

// A file noted while its tool writes (the tool writes on before the copy's
// next dating of its record) is the copy's from the moment it is noted:
// without a guardian's note, it goes after a restart all the same.
TEST_F(LeftoversTest, AFileNotedWhileItsToolWritesIsTheCopysFromItsNote)
{
    const std::string e = out + "e.mp4";
    OtherCopy copy(folder, {{'*', e}}, false);
    ASSERT_TRUE(copy.Ready());
    ASSERT_NO_FATAL_FAILURE(KillAndWait(copy));
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_GT(DatedAt(Records()[0]), ChangedAt(e));
    ASSERT_TRUE(WaitUntilFilesChangeAfter(out, std::max(ChangedAt(e), ChangedAt(Records()[0]))));
    Leftovers::SetBootTimeForTesting(RealTimeNow());

    EXPECT_EQ(Leftovers::RemoveLeftByEndedCopies(), 1);
    EXPECT_FALSE(Exists(e));
    EXPECT_TRUE(Records().empty());
}

// A record is obeyed only when it is the user's own: one that others may
// write, or that has another name, may have been planted. It and what it
// names stay.
TEST_F(LeftoversTest, ARecordThatIsNotTheUsersOwnIsNotObeyed)
{
    const struct {
        const char* what;
        std::function<bool(const std::string& record)> make;
    } cases[] = {
        {"others may write it", [](const std::string& r) { return chmod(r.c_str(), 0666) == 0; }},
        {"its group may write it", [](const std::string& r) { return chmod(r.c_str(), 0620) == 0; }},
        {"it has a second name", [&](const std::string& r) { return link(r.c_str(), (r + ".kept").c_str()) == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = out + "important.txt";
        ASSERT_TRUE(WriteFileBytes(file, "precious"));
        const std::string record = folder + "/unfinished-planted";
        ASSERT_TRUE(WriteFileBytes(record, LeftoverRecordLines(file)));
        ASSERT_EQ(chmod(record.c_str(), 0600), 0);
        ASSERT_TRUE(c.make(record));

        EXPECT_EQ(Leftovers::RemoveLeftByEndedCopies(), 0);
        EXPECT_EQ(ReadFileBytes(file), "precious");
        EXPECT_TRUE(Exists(record));
        unlink((record + ".kept").c_str());
        unlink(record.c_str());
    }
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
