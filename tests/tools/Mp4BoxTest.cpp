// cores/mp4box: joining converted files one after the other.
#include "FileStamp.h"
#include "SmallFileSystem.h"
#include "TestEnv.h"
#include "TestWait.h"
#include "ToolProcess.h"
#include "ToolTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <regex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tooltest;

namespace {

class Mp4BoxTest : public TempEnvTest
{
protected:
    static void SetUpTestSuite()
    {
        s_clips = new ScratchDir;
        for (const char* seconds : {"1", "2"})
            MakeClip(*s_clips / (std::string("part") + seconds + ".mp4"),
                     {"-f", "lavfi", "-i", std::string("testsrc=s=160x120:r=25:d=") + seconds, "-f", "lavfi",
                      "-i", std::string("sine=d=") + seconds, "-vcodec", "libx264", "-acodec", "aac"});
        MakeClip(*s_clips / "silent.mp4", {"-f", "lavfi", "-i", "testsrc=s=160x120:r=25:d=1", "-vcodec", "libx264"});
    }
    static void TearDownTestSuite()
    {
        delete s_clips;
        s_clips = nullptr;
    }
    static std::string Part(int seconds) { return *s_clips / ("part" + std::to_string(seconds) + ".mp4"); }
    std::string Home() const { return std::string(env.Home().utf8_str()); }
    std::string Work(const std::string& name) const { return std::string(env.Work().utf8_str()) + "/" + name; }

    // A folder of a normal user's own, "user" in the test's folder, with the
    // first part in it as a.mp4; its path.
    std::string UsersFolder() const
    {
        const std::string user = std::string(env.Root().utf8_str()) + "/user";
        EXPECT_EQ(chmod(env.Root().fn_str(), 0711), 0);
        EXPECT_EQ(mkdir(user.c_str(), 0700), 0);
        EXPECT_TRUE(CopyFile(Part(1), user + "/a.mp4"));
        return user;
    }

    // Runs the joiner with its arguments as a normal user: as the test's
    // own user, or as nobody when the test runs as root (who writes any
    // file in any folder), the files of owned then given to nobody.
    static RunResult RunJoinerAsNormalUser(std::vector<std::string> args, const std::vector<std::string>& owned)
    {
        if (geteuid() != 0)
            return RunTool(Tool("mp4box"), args);
        for (const std::string& path : owned)
            EXPECT_EQ(chown(path.c_str(), 65534, 65534), 0);
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", Tool("mp4box")});
        return RunTool("/usr/bin/setpriv", args);
    }

    // What a folder holds, hidden entries included.
    static std::vector<std::string> Listing(const std::string& dir)
    {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (const dirent* e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                    names.push_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    static ScratchDir* s_clips;
};
ScratchDir* Mp4BoxTest::s_clips = nullptr;

TEST_F(Mp4BoxTest, JoinsClipsIntoTheSumOfTheirLengths)
{
    const std::string a = Work("a.mp4"), b = Work("b.mp4"), out = Work("joined.mp4");
    ASSERT_TRUE(CopyFile(Part(1), a));
    ASSERT_TRUE(CopyFile(Part(2), b));
    const std::string before = ReadAll(a) + ReadAll(b);
    const RunResult r = RunTool(Tool("mp4box"), {"-tmp", Home(), "-add", a, "-cat", b, "-cat", a, "-new", out});
    ASSERT_EQ(r.status, 0) << r.err;
    // It said the private name it wrote the joined file under, beside it.
    const std::string beside = Work(".mp4box-");
    ASSERT_EQ(r.out.substr(0, beside.size()), beside);
    EXPECT_TRUE(std::regex_match(r.out.substr(beside.size()), std::regex("[0-9]+-[^/\n]{6}\\.mp4\n"))) << r.out;
    const MediaInfo m = Probe(out);
    EXPECT_NEAR(m.videoDuration, 4.0, 0.04 + 1e-6);
    EXPECT_EQ(m.frames, 100);
    EXPECT_EQ(m.audioCodec, "aac");
    EXPECT_EQ(ReadAll(a) + ReadAll(b), before);
    // Nothing left behind: no list in the temporary folder, no partial file.
    EXPECT_EQ(Listing(Home()), std::vector<std::string>{".config"});
    EXPECT_EQ(Listing(std::string(env.Work().utf8_str())),
              (std::vector<std::string>{"a.mp4", "b.mp4", "joined.mp4"}));
}

// Parts made at other frame rates: the joined picture and sound each last
// as long as the parts together, and every part's frames keep their own
// spacing.
TEST_F(Mp4BoxTest, PartsAtOtherFrameRatesKeepTheirOwnTiming)
{
    const struct
    {
        const char* what;
        std::vector<std::string> rates;  // of the parts, as ffmpeg takes them
        std::string ext;
        std::vector<std::string> codecs;
    } cases[] = {
        {"MPEG-4 in MP4", {"25", "30"}, "mp4", {"-vcodec", "mpeg4", "-acodec", "aac"}},
        {"three parts, one of them NTSC", {"30", "25", "30000/1001"}, "mp4", {"-vcodec", "mpeg4", "-acodec", "aac"}},
        {"H.264 with reordered frames", {"25", "30"}, "mp4", {"-vcodec", "libx264", "-acodec", "aac"}},
        {"Flash video", {"25", "30"}, "flv", {"-vcodec", "flv", "-acodec", "libmp3lame", "-ar", "44100"}},
    };
    const double seconds = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args{"-tmp", Home()};
        std::vector<double> rates;
        for (size_t k = 0; k < c.rates.size(); ++k) {
            const std::string part = Work("part" + std::to_string(k) + "." + c.ext);
            std::vector<std::string> make{"-f", "lavfi", "-i", "testsrc=s=160x120:r=" + c.rates[k] + ":d=2",
                                          "-f", "lavfi", "-i", "sine=d=2"};
            make.insert(make.end(), c.codecs.begin(), c.codecs.end());
            MakeClip(part, make);
            args.insert(args.end(), {k == 0 ? "-add" : "-cat", part});
            const size_t slash = c.rates[k].find('/');
            rates.push_back(slash == std::string::npos
                                ? std::atof(c.rates[k].c_str())
                                : std::atof(c.rates[k].substr(0, slash).c_str()) /
                                      std::atof(c.rates[k].substr(slash + 1).c_str()));
        }
        const std::string out = Work("joined." + c.ext);
        args.insert(args.end(), {"-new", out});
        const RunResult r = RunTool(Tool("mp4box"), args);
        ASSERT_EQ(r.status, 0) << r.err;

        // As the file says, or, where it says nothing, as its packets last.
        const MediaInfo m = Probe(out);
        const double total = seconds * static_cast<double>(rates.size());
        EXPECT_NEAR(m.videoDuration > 0 ? m.videoDuration : StreamSpan(out, "v"), total, 0.1);
        EXPECT_NEAR(m.audioDuration > 0 ? m.audioDuration : StreamSpan(out, "a"), total, 0.1);
        const std::vector<double> times = FrameTimes(out);
        size_t from = 0;
        for (size_t k = 0; k < rates.size(); ++k) {
            SCOPED_TRACE("part " + std::to_string(k));
            const size_t frames = static_cast<size_t>(std::lround(seconds * rates[k]));
            ASSERT_LE(from + frames, times.size());
            for (size_t f = from + 1; f < from + frames; ++f)
                ASSERT_NEAR(times[f] - times[f - 1], 1 / rates[k], 0.0015) << "frame " << f;
            from += frames;
        }
        EXPECT_EQ(from, times.size());
        // The copies made for the join leave nothing behind.
        EXPECT_EQ(Listing(Home()), std::vector<std::string>{".config"});
        std::vector<std::string> left;
        for (const std::string& name : Listing(std::string(env.Work().utf8_str())))
            if (name.rfind(".mp4box", 0) == 0)
                left.push_back(name);
        EXPECT_EQ(left, std::vector<std::string>{});
        for (const std::string& name : Listing(std::string(env.Work().utf8_str())))
            unlink(Work(name).c_str());
    }
}

// AVI holds one frame rate for its picture: parts at other rates cannot be
// joined by copying their streams, and the joiner says why first, then
// names the parts (by their names: the folder they share says nothing);
// parts at one rate join.
TEST_F(Mp4BoxTest, AJoinThatCannotKeepEachPartsTimingIsRefused)
{
    for (const char* rate : {"25", "30", "24"})
        MakeClip(Work(std::string("r") + rate + ".avi"),
                 {"-f", "lavfi", "-i", std::string("testsrc=s=160x120:d=1:r=") + rate, "-f", "lavfi", "-i", "sine=d=1",
                  "-vcodec", "mpeg4", "-acodec", "libmp3lame", "-ar", "44100"});
    const std::string out = Work("joined.avi");
    const RunResult r = RunTool(Tool("mp4box"), {"-tmp", Home(), "-add", Work("r25.avi"), "-cat", Work("r30.avi"),
                                                 "-cat", Work("r24.avi"), "-new", out});
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err, "mp4box: the parts cannot be joined without converting them again: the output's format holds "
                     "one rate for its picture, and theirs run at other rates or in other time units ('r25.avi' 25 "
                     "fps, 'r30.avi' 30 fps, 'r24.avi' 24 fps)\n");
    EXPECT_FALSE(Exists(out));
    EXPECT_EQ(Listing(std::string(env.Work().utf8_str())),
              (std::vector<std::string>{"r24.avi", "r25.avi", "r30.avi"}));
    EXPECT_EQ(Listing(Home()), std::vector<std::string>{".config"});

    const RunResult same = RunTool(Tool("mp4box"), {"-tmp", Home(), "-add", Work("r25.avi"), "-cat", Work("r25.avi"),
                                                    "-new", out});
    ASSERT_EQ(same.status, 0) << same.err;
    EXPECT_NEAR(Probe(out).videoDuration, 2.0, 0.1);
}

// A normal user's join into a folder that user cannot write: the joiner
// names the folder, not a file of its own there.
TEST_F(Mp4BoxTest, AFolderThatCannotBeWrittenIsNamed)
{
    const std::string user = UsersFolder();
    const std::string locked = user + "/locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
    const RunResult r = RunJoinerAsNormalUser(
        {"-tmp", user, "-add", user + "/a.mp4", "-cat", user + "/a.mp4", "-new", locked + "/joined.mp4"},
        {user, user + "/a.mp4", locked});
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err, "mp4box: cannot write into the folder '" + locked + "': " + std::strerror(EACCES) + "\n");
    EXPECT_EQ(Listing(locked), std::vector<std::string>{});
    EXPECT_EQ(Listing(user), (std::vector<std::string>{"a.mp4", "locked"}));
}

// A normal user's join under a umask that leaves even the user no right to
// write what is made (0277): the joiner's own files are written all the
// same (its partial file, and the copies that give parts at other rates
// one time unit), and the joined file has the mode the umask gives.
TEST_F(Mp4BoxTest, AJoinUnderAUmaskThatLeavesNoRightToWriteIsMade)
{
    const std::string user = UsersFolder();
    MakeClip(user + "/r30.mp4", {"-f", "lavfi", "-i", "testsrc=s=160x120:r=30:d=1", "-f", "lavfi", "-i", "sine=d=1",
                                 "-vcodec", "libx264", "-acodec", "aac"});
    const struct
    {
        const char* what;
        const char* second;
    } cases[] = {{"parts of one rate", "a.mp4"}, {"parts at other rates", "r30.mp4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = user + "/joined.mp4";
        unlink(out.c_str());
        const mode_t before = umask(0277);
        const RunResult r =
            RunJoinerAsNormalUser({"-tmp", user, "-add", user + "/a.mp4", "-cat", user + "/" + c.second, "-new", out},
                                  {user, user + "/a.mp4", user + "/r30.mp4"});
        umask(before);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NEAR(Probe(out).videoDuration, 2.0, 0.1);
        EXPECT_EQ(ModeOf(wxString::FromUTF8(out)), 0400);
        EXPECT_EQ(Listing(user), (std::vector<std::string>{"a.mp4", "joined.mp4", "r30.mp4"}));
    }
}

TEST_F(Mp4BoxTest, FailsCleanlyAndTouchesNothing)
{
    const std::string a = Work("a.mp4"), out = Work("joined.mp4");
    ASSERT_TRUE(CopyFile(Part(1), a));
    const std::string original = ReadAll(a);
    const struct
    {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"missing input", {"-tmp", Home(), "-add", a, "-cat", Work("missing.mp4"), "-new", out}},
        {"output is an input", {"-tmp", Home(), "-add", a, "-cat", a, "-new", a}},
        {"output is an input by another name", {"-tmp", Home(), "-add", a, "-new", Work("./a.mp4")}},
        {"not a media file", {"-tmp", Home(), "-add", a, "-cat", Work("junk.mp4"), "-new", out}},
        {"no inputs", {"-tmp", Home(), "-new", out}},
        {"no output", {"-tmp", Home(), "-add", a, "-cat", a}},
        {"unknown option", {"-tmp", Home(), "-add", a, "-fps", "25", "-new", out}},
        {"temporary folder missing", {"-tmp", Work("nowhere"), "-add", a, "-new", out}},
        {"a folder as input", {"-tmp", Home(), "-add", a, "-cat", Home(), "-new", out}},
        {"other streams", {"-tmp", Home(), "-add", a, "-cat", *s_clips / "silent.mp4", "-new", out}},
    };
    WriteFileBytes(env.Work() + "/junk.mp4", "no media here");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = RunTool(Tool("mp4box"), c.args);
        EXPECT_NE(r.status, 0);
        EXPECT_FALSE(r.err.empty());
        EXPECT_FALSE(Exists(out));
        EXPECT_EQ(ReadAll(a), original);
        EXPECT_EQ(Listing(std::string(env.Work().utf8_str())), (std::vector<std::string>{"a.mp4", "junk.mp4"}));
        EXPECT_EQ(Listing(Home()), std::vector<std::string>{".config"});
    }
}

// Without the probe program the joiner cannot read the parts: it says so,
// and names the program, instead of taking the parts for no media.
TEST_F(Mp4BoxTest, AProbeProgramThatCannotRunIsNamed)
{
    const std::string a = Work("a.mp4"), out = Work("joined.mp4");
    ASSERT_TRUE(CopyFile(Part(1), a));
    env.SetEnv("QF_FFPROBE", "/nowhere/ffprobe");
    const RunResult r = RunTool(Tool("mp4box"), {"-tmp", Home(), "-add", a, "-cat", a, "-new", out});
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err, "mp4box: cannot run the probe program '/nowhere/ffprobe' to read the parts: " +
                         std::string(std::strerror(ENOENT)) + "\n");
    EXPECT_EQ(Listing(std::string(env.Work().utf8_str())), std::vector<std::string>{"a.mp4"});
}

// A joiner killed outright leaves its file in the output's folder; a later
// joiner that gets the same process number does not take that file for a
// folder it cannot write into, and leaves it alone.
TEST_F(Mp4BoxTest, AFileLeftByAnEarlierJoinerWithTheSameNumberIsPassedOver)
{
    const std::string a = Work("a.mp4"), out = Work("joined.mp4");
    ASSERT_TRUE(CopyFile(Part(1), a));
    const std::string errors = Work("errors.txt");
    const std::vector<std::string> argv{Tool("mp4box"), "-tmp", Home(), "-add", a, "-cat", a, "-new", out};
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // The joiner's number is the child's: known before it runs. The child
    // waits until the file of the earlier joiner is in place.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(go[1]);
        char byte;
        if (read(go[0], &byte, 1) != 1)
            _exit(126);
        const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDERR_FILENO);
        execv(args[0], args.data());
        _exit(127);
    }
    close(go[0]);
    const std::string stale = ".mp4box-" + std::to_string(child) + ".mp4";
    const bool written = WriteFileBytes(env.Work() + "/" + stale, "left by a killed joiner");
    EXPECT_EQ(write(go[1], "x", 1), 1);
    close(go[1]);
    const int status = tools::Wait(child);
    ASSERT_TRUE(written);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadAll(errors);
    EXPECT_NEAR(Probe(out).videoDuration, 2.0, 0.04 + 1e-6);
    EXPECT_EQ(ReadAll(Work(stale)), "left by a killed joiner");
    EXPECT_EQ(Listing(std::string(env.Work().utf8_str())),
              (std::vector<std::string>{stale, "a.mp4", "errors.txt", "joined.mp4"}));
}

// The copies of parts at other frame rates are reached through /dev/fd,
// which needs /proc: without it the joiner says so and leaves nothing.
TEST_F(Mp4BoxTest, WithoutProcTheCopiesOfThePartsAreNotReachedAndThatIsSaid)
{
    const std::string a = Work("a.mp4"), b = Work("b.mp4"), out = Work("joined.mp4");
    ASSERT_TRUE(CopyFile(Part(1), a));
    MakeClip(b, {"-f", "lavfi", "-i", "testsrc=s=160x120:r=30:d=1", "-f", "lavfi", "-i", "sine=d=1", "-vcodec",
                 "libx264", "-acodec", "aac"});
    // A mount namespace of its own, with an empty /proc.
    if (RunTool("/usr/bin/unshare", {"--mount", "--fork", "/bin/sh", "-c", "mount -t tmpfs none /proc"}).status != 0)
        GTEST_SKIP() << "no mount namespace here";
    const RunResult r =
        RunTool("/usr/bin/unshare", {"--mount", "--fork", "/bin/sh", "-c", "mount -t tmpfs none /proc && exec \"$@\"",
                                     "sh", Tool("mp4box"), "-tmp", Home(), "-add", a, "-cat", b, "-new", out});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("mp4box: cannot reach the copies of the parts through /dev/fd/"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("(is /proc mounted?)"), std::string::npos) << r.err;
    EXPECT_EQ(Listing(std::string(env.Work().utf8_str())), (std::vector<std::string>{"a.mp4", "b.mp4"}));
    EXPECT_EQ(Listing(Home()), std::vector<std::string>{".config"});
}

TEST_F(Mp4BoxTest, KeepsAnExistingOutputWhenTheJoinFails)
{
    const std::string a = Work("a.mp4"), out = Work("joined.mp4");
    ASSERT_TRUE(CopyFile(Part(1), a));
    WriteFileBytes(env.Work() + "/joined.mp4", "earlier result");
    WriteFileBytes(env.Work() + "/junk.mp4", "no media here");
    EXPECT_NE(RunTool(Tool("mp4box"), {"-tmp", Home(), "-add", a, "-cat", Work("junk.mp4"), "-new", out}).status, 0);
    EXPECT_EQ(ReadAll(out), "earlier result");
    EXPECT_EQ(RunTool(Tool("mp4box"), {"-tmp", Home(), "-add", a, "-cat", a, "-new", out}).status, 0);
    EXPECT_NEAR(Probe(out).videoDuration, 2.0, 0.04 + 1e-6);
}

// A joined file that did not fit: ffmpeg, which the joiner runs, ends with
// 0 when it could not write the end of an MP3 file, and says so in a line.
// The join fails with that line, and leaves nothing, in a small file
// system that holds all of the joined file but a few per cent.
TEST_F(Mp4BoxTest, AJoinThatDidNotFitFailsAndLeavesNothing)
{
    const std::string a = Work("a.mp3"), whole = Work("whole.mp3");
    MakeClip(a, {"-f", "lavfi", "-i", "sine=d=3", "-acodec", "libmp3lame", "-b:a", "192k"});
    const RunResult first = RunTool(Tool("mp4box"), {"-tmp", Home(), "-add", a, "-cat", a, "-new", whole});
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string full = Work("full");
    ASSERT_EQ(mkdir(full.c_str(), 0755), 0);
    const SmallFileSystem disk(wxString::FromUTF8(full), SmallFileSystem::RoomFor(FileStamp::Of(whole).size, 0.97));
    if (!disk.Mounted())
        GTEST_SKIP() << disk.WhyNot();
    const RunResult r = RunTool(Tool("mp4box"), {"-tmp", Home(), "-add", a, "-cat", a, "-new", full + "/joined.mp3"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("mp4box: joining failed: Error writing trailer of "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_TRUE(Listing(full).empty());
}

// A link at the joined file's name gives way to the joined file; what it
// points at stays as it was.
TEST_F(Mp4BoxTest, ReplacesALinkAtTheOutputNotWhatItPointsAt)
{
    const std::string a = Work("a.mp4"), out = Work("joined.mp4");
    ASSERT_TRUE(CopyFile(Part(1), a));
    const std::string victim = Work("victim"), nowhere = Work("created-through-the-link");
    WriteFileBytes(env.Work() + "/victim", "precious");
    for (const std::string& target : {victim, nowhere}) {
        SCOPED_TRACE(target);
        unlink(out.c_str());
        ASSERT_EQ(symlink(target.c_str(), out.c_str()), 0);
        const RunResult r = RunTool(Tool("mp4box"), {"-tmp", Home(), "-add", a, "-cat", a, "-new", out});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_TRUE(FileStamp::Of(out).present);
        EXPECT_TRUE(FileStamp::Of(out).regular);
        EXPECT_NEAR(Probe(out).videoDuration, 2.0, 0.04 + 1e-6);
        EXPECT_EQ(ReadAll(victim), "precious");
        EXPECT_FALSE(Exists(nowhere));
    }
}

TEST_F(Mp4BoxTest, HostileNamesJoin)
{
    // The characters that the list file quotes or escapes, and names that
    // look like options.
    const std::string names[] = {"single'quote", "back\\slash \\'", "with  blanks\t", "-leading-dash",
                                 "--help", std::string(wxString::FromUTF8("ñandú $HOME \"x\"").utf8_str())};
    std::vector<std::string> args{"-tmp", Home()};
    for (const std::string& name : names) {
        const std::string path = Work(name + ".mp4");
        ASSERT_TRUE(CopyFile(Part(1), path));
        args.push_back(args.size() == 2 ? "-add" : "-cat");
        args.push_back(path);
    }
    const std::string out = Work(std::string(wxString::FromUTF8("it's \"joined\" $HOME ñ").utf8_str()) + ".mp4");
    args.insert(args.end(), {"-new", out});
    const RunResult r = RunTool(Tool("mp4box"), args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(Probe(out).videoDuration, std::size(names) * 1.0, 0.04 + 1e-6);
}

}  // namespace

// Stopped while its ffmpeg writes, the joiner leaves no partial file in the
// output's folder, even when it is killed before that ffmpeg has ended (a
// stop ends the whole group with SIGKILL shortly after SIGTERM); nor does it
// leave the copies it makes of parts at other frame rates.
TEST_F(Mp4BoxTest, AStoppedJoinLeavesNoPartialFileEvenWhenKilled)
{
    const std::string a = Work("a.mp4"), b = Work("b.mp4"), out = Work("joined.mp4");
    ASSERT_TRUE(CopyFile(Part(1), a));
    MakeClip(b, {"-f", "lavfi", "-i", "testsrc=s=160x120:r=30:d=1", "-f", "lavfi", "-i", "sine=d=1", "-vcodec",
                 "libx264", "-acodec", "aac"});
    // An ffmpeg that writes a partial file, says that it runs, and is slow
    // to end on SIGTERM.
    const std::string hold = Work("hold"), running = Work("running");
    const std::string ffmpeg = Work("slow-ffmpeg");
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/slow-ffmpeg",
                               "#!/bin/sh\ntrap '' TERM\nfor last; do :; done\necho partial > \"${last#file:}\"\n"
                               ": > '" + running + "'\n" +
                                   ShellWaitWhile("[ -e '" + hold + "' ]")));
    ASSERT_EQ(chmod(ffmpeg.c_str(), 0755), 0);
    // Probing the inputs still takes the real ffprobe.
    env.SetEnv("QF_FFMPEG", ffmpeg);
    const std::string folder = std::string(env.Work().utf8_str());
    auto partials = [&] {
        int n = 0;
        for (const std::string& name : Listing(folder))
            n += name.rfind(".mp4box", 0) == 0;
        return n;
    };
    for (const std::string& second : {a, b}) {
        SCOPED_TRACE(second == a ? "one frame rate" : "two frame rates");
        ASSERT_TRUE(WriteFileBytes(env.Work() + "/hold", ""));
        unlink(running.c_str());
        const pid_t joiner = tools::Spawn({Tool("mp4box"), "-tmp", Home(), "-add", a, "-cat", second, "-new", out},
                                          nullptr, nullptr);
        ASSERT_GT(joiner, 0);
        ASSERT_TRUE(WaitUntil([&] { return Exists(running); })) << "ffmpeg did not run";
        EXPECT_EQ(partials(), 1) << "no partial file was written";
        kill(joiner, SIGTERM);
        EXPECT_TRUE(WaitUntil([&] { return partials() == 0; })) << "the partial file stays while ffmpeg runs";
        kill(joiner, SIGKILL);
        tools::Wait(joiner);
        unlink(hold.c_str());
        EXPECT_EQ(partials(), 0);
        EXPECT_FALSE(Exists(out));
        EXPECT_EQ(Listing(Home()), std::vector<std::string>{".config"});
    }
}
