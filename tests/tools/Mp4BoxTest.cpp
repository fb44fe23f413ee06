// cores/mp4box: joining converted files one after the other.
#include "FileStamp.h"
#include "TestEnv.h"
#include "TestWait.h"
#include "ToolProcess.h"
#include "ToolTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <iterator>
#include <sys/stat.h>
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
// stop ends the whole group with SIGKILL shortly after SIGTERM).
TEST_F(Mp4BoxTest, AStoppedJoinLeavesNoPartialFileEvenWhenKilled)
{
    const std::string a = Work("a.mp4"), out = Work("joined.mp4");
    ASSERT_TRUE(CopyFile(Part(1), a));
    // An ffmpeg that writes a partial file and is slow to end on SIGTERM.
    const std::string hold = Work("hold");
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/hold", ""));
    const std::string ffmpeg = Work("slow-ffmpeg");
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/slow-ffmpeg",
                               "#!/bin/sh\ntrap '' TERM\nfor last; do :; done\necho partial > \"${last#file:}\"\n" +
                                   ShellWaitWhile("[ -e '" + hold + "' ]")));
    ASSERT_EQ(chmod(ffmpeg.c_str(), 0755), 0);
    // Probing the inputs still takes the real ffprobe.
    env.SetEnv("QF_FFMPEG", ffmpeg);
    const std::string folder = std::string(env.Work().utf8_str());
    auto partials = [&] {
        int n = 0;
        for (const std::string& name : Listing(folder))
            n += name.rfind(".mp4box-", 0) == 0;
        return n;
    };
    const pid_t joiner = tools::Spawn({Tool("mp4box"), "-tmp", Home(), "-add", a, "-cat", a, "-new", out}, nullptr,
                                      nullptr);
    ASSERT_GT(joiner, 0);
    ASSERT_TRUE(WaitUntil([&] { return partials() == 1; })) << "no partial file was written";
    kill(joiner, SIGTERM);
    EXPECT_TRUE(WaitUntil([&] { return partials() == 0; })) << "the partial file stays while ffmpeg runs";
    kill(joiner, SIGKILL);
    tools::Wait(joiner);
    unlink(hold.c_str());
    EXPECT_EQ(partials(), 0);
    EXPECT_FALSE(Exists(out));
    EXPECT_EQ(Listing(Home()), std::vector<std::string>{".config"});
}
