// cores/ffmpegzr and cores/ffmpegwt with the command lines of the older
// builds: each option is judged by what it does to the picture or file.
#include "CommandLine.h"
#include "HostileNames.h"
#include "ShippedProfiles.h"
#include "TestEnv.h"
#include "TestWait.h"
#include "ToolProcess.h"
#include "ToolTestSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <csignal>
#include <regex>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tooltest;

namespace {

// The colours that pixel checks expect: the pattern clip is red with a blue box, and the pads are
// either green (from -padcolor 00FF00) or black.
const Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kBlack{0, 0, 0};

// The clips are made once for the whole suite and only read afterwards. Every output goes to
// env.Work(), a folder of each test's own, so cases of different tests may reuse a name such as
// "0.mkv".
class TranslatorTest : public TempEnvTest
{
protected:
    // Runs before the suite's first test. Pattern() and AudioVideo() are valid only between this
    // and TearDownTestSuite.
    static void SetUpTestSuite()
    {
        s_clips = new ScratchDir;
        // 320x240 red with a blue box in the top-left corner.
        MakeClip(Pattern(), {"-f", "lavfi", "-i",
                             "color=c=red:s=320x240:r=10:d=0.3,drawbox=x=0:y=0:w=80:h=60:color=blue:t=fill",
                             "-vcodec", "ffv1"});
        // Two seconds of picture and sound, as a converter gets them.
        MakeClip(AudioVideo(), {"-f", "lavfi", "-i", "testsrc=s=320x240:r=25:d=2", "-f", "lavfi",
                                "-i", "sine=d=2", "-vcodec", "mpeg4", "-acodec", "mp2"});
    }
    static void TearDownTestSuite()
    {
        delete s_clips;
        s_clips = nullptr;
    }
    static std::string Pattern() { return *s_clips / "pattern.mkv"; }
    static std::string AudioVideo() { return *s_clips / "av.avi"; }
    std::string Work(const std::string& name) const { return std::string(env.Work().utf8_str()) + "/" + name; }

    // Runs ffmpegzr: -y -i INPUT <options> OUTPUT.
    RunResult Convert(const std::string& input, const std::vector<std::string>& options,
                      const std::string& output, const std::string& tool = "ffmpegzr")
    {
        // Convert always puts the options between the input and the output name. Tests that need
        // an option in front of -i (-deinterlace, -ss, -t) build their arguments themselves and
        // call RunTool.
        std::vector<std::string> args{"-y", "-i", input};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(output);
        return RunTool(Tool(tool), args);
    }

    // Owned by the suite: it is created in SetUpTestSuite and deleted in TearDownTestSuite, which
    // also resets it to null.
    static ScratchDir* s_clips;
};
ScratchDir* TranslatorTest::s_clips = nullptr;

// Splits on whitespace only, without quoting, so no value in a case's option text may hold a
// space. For example, "-s 160x120 -mirror" gives {"-s", "160x120", "-mirror"}.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

// A point of the output's frame and the colour it must be close to, as Near judges it.
struct PixelCheck
{
    int x, y;
    Rgb colour;
};

// The name is the trace label, options are split by Words, width and height are the size the
// output frame must have, and pixels are the sample points to check.
struct PictureCase
{
    const char* name;
    const char* options;
    int width, height;
    std::vector<PixelCheck> pixels;
};

TEST_F(TranslatorTest, PictureOptionsShapeThePicture)
{
    // The expected sizes follow from the options. With "-s 160x120 -padtop 10 -padbottom 20
    // -padleft 30 -padright 40", the width is 160 + 30 + 40 = 230 and the height is 120 + 10 + 20
    // = 150. The 80x60 box, halved to 40x30, then starts at 30,10, so 36,16 is blue. With
    // "-cropbottom 120 -s 160x60 -padtop 30 -padbottom 30", 320x120 is sized to 160x60 and padded
    // to 160x120. In the last case, 160 + 20 + 20 = 200 by 120 turns to 120x200.
    const PictureCase cases[] = {
        {"size", "-s 160x120", 160, 120, {{5, 5, kBlue}, {150, 110, kRed}}},
        {"pads around the sized picture in the pad colour",
         "-s 160x120 -padtop 10 -padbottom 20 -padleft 30 -padright 40 -padcolor 00FF00", 230, 150,
         {{2, 2, kGreen}, {226, 146, kGreen}, {15, 70, kGreen}, {100, 4, kGreen}, {100, 146, kGreen},
          {36, 16, kBlue}, {180, 120, kRed}}},
        {"pads without size are black", "-padtop 16 -padbottom 16", 320, 272,
         {{160, 6, kBlack}, {160, 266, kBlack}, {6, 22, kBlue}, {300, 200, kRed}}},
        {"crop top removes the box", "-croptop 60", 320, 180, {{5, 5, kRed}, {300, 170, kRed}}},
        {"crop left and right", "-cropleft 80 -cropright 40", 200, 240, {{5, 5, kRed}}},
        {"crop into the box", "-croptop 30 -cropleft 40", 280, 210, {{5, 5, kBlue}, {60, 60, kRed}}},
        {"crop, then size, then pad", "-cropbottom 120 -s 160x60 -padtop 30 -padbottom 30", 160, 120,
         {{80, 10, kBlack}, {80, 110, kBlack}, {10, 36, kBlue}, {120, 75, kRed}}},
        {"mirror", "-mirror", 320, 240, {{315, 5, kBlue}, {5, 5, kRed}}},
        {"rotate 90", "-rotate 1", 240, 320, {{235, 5, kBlue}, {5, 5, kRed}, {5, 315, kRed}}},
        {"rotate 180", "-rotate 2", 320, 240, {{315, 235, kBlue}, {5, 5, kRed}}},
        {"rotate 270", "-rotate 3", 240, 320, {{5, 315, kBlue}, {5, 5, kRed}, {235, 5, kRed}}},
        {"mirror then rotate 90", "-mirror -rotate 1", 240, 320, {{235, 315, kBlue}, {235, 5, kRed}}},
        {"rotate 0 changes nothing", "-rotate 0", 320, 240, {{5, 5, kBlue}}},
        {"sized, padded and rotated", "-s 160x120 -padleft 20 -padright 20 -rotate 1", 120, 200,
         {{60, 5, kBlack}, {60, 195, kBlack}, {115, 25, kBlue}}},
    };
    // Cases run concurrently, and each writes its own numbered file. An ASSERT inside the lambda
    // returns only from that case, not from the whole test.
    ParallelFor(std::size(cases), [&](size_t i) {
        const PictureCase& c = cases[i];
        SCOPED_TRACE(c.name);
        std::vector<std::string> options = Words(c.options);
        // FFV1 is lossless, so the checked colours stay exactly what the translated filters made,
        // with no codec blur at the sample points.
        options.insert(options.end(), {"-vcodec", "ffv1"});
        const std::string output = Work(std::to_string(i) + ".mkv");
        const RunResult r = Convert(Pattern(), options, output);
        // A failed conversion stops this case before Frame reads a file that is missing or stale.
        ASSERT_EQ(r.status, 0) << r.err;
        const Frame frame(output);
        ASSERT_TRUE(frame.Valid());
        EXPECT_EQ(frame.Width(), c.width);
        EXPECT_EQ(frame.Height(), c.height);
        for (const PixelCheck& p : c.pixels)
            EXPECT_TRUE(Near(frame.At(p.x, p.y), p.colour))
                << "pixel " << p.x << "," << p.y << " is " << ToString(frame.At(p.x, p.y))
                << ", expected " << ToString(p.colour);
    });
}

// Mean luma of the first frame.
double MeanLuma(const std::string& path)
{
    // Sums only the green channel of every pixel. The clips this is used on are gray, with all
    // three channels equal. If the frame cannot be read, the result is -1 rather than a mean.
    const Frame f(path);
    double sum = 0;
    for (int y = 0; y < f.Height(); ++y)
        for (int x = 0; x < f.Width(); ++x)
            sum += f.At(x, y).g;
    return f.Valid() ? sum / (f.Width() * f.Height()) : -1;
}

TEST_F(TranslatorTest, ContrastAndGammaChangeBrightnessAround128)
{
    const std::string gray = Work("gray.mkv");
    // The source gray is 0x50, about 80, below the middle value 128. So more contrast moves it
    // darker and less contrast moves it brighter, as the directions in the cases expect.
    MakeClip(gray, {"-f", "lavfi", "-i", "color=c=0x505050:s=160x120:r=10:d=0.3", "-vcodec", "ffv1"});
    struct Case
    {
        const char* options;
        int direction;  // -1 darker than the source, 0 the same, +1 brighter
    } cases[] = {
        {"-contrast 128 -gamma 128", 0}, {"-contrast 255", -1}, {"-contrast 0", +1},
        {"-gamma 255", +1},              {"-gamma 0", -1},
    };
    // The source itself is measured, not the constant 80, so the converter's own rounding of the
    // gray cancels out.
    const double source = MeanLuma(gray);
    ParallelFor(std::size(cases), [&](size_t i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.options);
        std::vector<std::string> options = Words(c.options);
        options.insert(options.end(), {"-vcodec", "ffv1"});
        const std::string output = Work(std::to_string(i) + ".mkv");
        const RunResult r = Convert(gray, options, output);
        ASSERT_EQ(r.status, 0) << r.err;
        const double luma = MeanLuma(output);
        // The same-look case allows a drift of 2. A change must move the mean by more than 15, for
        // example below about 65 or above about 95 when the source measures 80.
        if (c.direction == 0)
            EXPECT_NEAR(luma, source, 2);
        else if (c.direction < 0)
            EXPECT_LT(luma, source - 15);
        else
            EXPECT_GT(luma, source + 15);
    });
}

TEST_F(TranslatorTest, SharpSteepensAnEdge)
{
    const std::string edge = Work("edge.mkv");
    // A dark left half (0x40) meets a light right half (0xC0) at x = 80. Pixels 78 and 81 sit on
    // either side of that edge.
    MakeClip(edge, {"-f", "lavfi", "-i",
                    "color=c=0x404040:s=160x120:r=10:d=0.3,drawbox=x=80:y=0:w=80:h=120:color=0xC0C0C0:t=fill",
                    "-vcodec", "ffv1"});
    // Returns the green values left and right of the edge. Each call overwrites out.mkv, which is
    // fine because the three calls run one after another.
    auto nearEdge = [&](const std::vector<std::string>& extra) {
        std::vector<std::string> options = extra;
        options.insert(options.end(), {"-vcodec", "ffv1"});
        const RunResult r = Convert(edge, options, Work("out.mkv"));
        EXPECT_EQ(r.status, 0) << r.err;
        const Frame f(Work("out.mkv"));
        return std::make_pair(f.At(78, 60).g, f.At(81, 60).g);
    };
    const auto plain = nearEdge({});
    const auto sharp = nearEdge({"-sharp", "255"});
    const auto none = nearEdge({"-sharp", "0"});
    // Sharpening must push the dark side darker and the light side lighter, each by more than 10.
    // Because FFV1 is lossless, "-sharp 0" must give exactly the pixels of no option at all.
    EXPECT_LT(sharp.first, plain.first - 10);
    EXPECT_GT(sharp.second, plain.second + 10);
    EXPECT_EQ(none, plain);
}

// How much each line differs from the mean of its neighbours: the combs of
// an interlaced picture.
double Combing(const std::string& path)
{
    const Frame f(path);
    double sum = 0;
    // Each line, except the first and last (which lack a neighbour), is compared with the mean of
    // the lines above and below it. That is why the divisor holds Height() - 2.
    for (int y = 1; y + 1 < f.Height(); ++y)
        for (int x = 0; x < f.Width(); ++x)
            sum += std::abs(f.At(x, y).g - (f.At(x, y - 1).g + f.At(x, y + 1).g) / 2.0);
    return sum / (f.Width() * (f.Height() - 2));
}

TEST_F(TranslatorTest, DeinterlaceInFrontOfTheInputRemovesCombs)
{
    const std::string interlaced = Work("interlaced.mkv");
    // A 40-pixel white bar moves 400 pixels a second at 50 frames a second, 8 pixels a frame.
    // tinterlace then weaves lines from two moments into one frame, so the bar's edges show combs.
    MakeClip(interlaced, {"-f", "lavfi", "-i",
                          "color=black:s=160x120:r=50:d=0.5[bg];color=white:s=40x120:r=50:d=0.5[fg];"
                          "[bg][fg]overlay=x=t*400,tinterlace=mode=interleave_top",
                          "-vcodec", "ffv1"});
    RunResult r = RunTool(Tool("ffmpegzr"), {"-y", "-i", interlaced, "-vcodec", "ffv1", Work("plain.mkv")});
    ASSERT_EQ(r.status, 0) << r.err;
    // -deinterlace stands in front of -i here, where the older command lines put it; Convert would
    // place it after the input.
    r = RunTool(Tool("ffmpegzr"), {"-deinterlace", "-y", "-i", interlaced, "-vcodec", "ffv1", Work("clean.mkv")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The plain copy must comb clearly, above 10; the deinterlaced one must be nearly smooth,
    // below 2.
    EXPECT_GT(Combing(Work("plain.mkv")), 10);
    EXPECT_LT(Combing(Work("clean.mkv")), 2);
}

// Mean difference of two files' frames one second in.
double Difference(const std::string& a, const std::string& b)
{
    // Frames one second in are compared. An unreadable file or a size mismatch gives 1e9, which
    // fails every later comparison. Otherwise the result is the mean absolute difference per
    // channel, between 0 and 255.
    const Frame fa(a, 1.0), fb(b, 1.0);
    if (!fa.Valid() || !fb.Valid() || fa.Width() != fb.Width() || fa.Height() != fb.Height())
        return 1e9;
    double sum = 0;
    for (int y = 0; y < fa.Height(); ++y)
        for (int x = 0; x < fa.Width(); ++x) {
            const Rgb p = fa.At(x, y), q = fb.At(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return sum / (3.0 * fa.Width() * fa.Height());
}

TEST_F(TranslatorTest, SameqKeepsThePictureCloseToTheSource)
{
    const std::string source = Work("detail.mkv");
    // The clip runs 1.5 seconds, so the frame one second in exists in the source and in both
    // encodes.
    MakeClip(source, {"-f", "lavfi", "-i", "testsrc=s=320x240:r=25:d=1.5", "-pix_fmt", "yuv420p", "-vcodec", "ffv1"});
    const char* const codecs[] = {"mpeg4", "libx264"};
    ParallelFor(std::size(codecs), [&](size_t i) {
        SCOPED_TRACE(codecs[i]);
        // At 30k the plain encode is starved of bits. Adding -sameq must at least halve its error
        // and keep it below 3 per channel.
        const std::vector<std::string> plain{"-an", "-b", "30k", "-vcodec", codecs[i]};
        std::vector<std::string> best = plain;
        best.push_back("-sameq");
        const std::string plainOut = Work(std::to_string(i) + "plain.mkv");
        const std::string bestOut = Work(std::to_string(i) + "best.mkv");
        ASSERT_EQ(Convert(source, plain, plainOut).status, 0);
        ASSERT_EQ(Convert(source, best, bestOut).status, 0);
        const double plainError = Difference(source, plainOut);
        const double bestError = Difference(source, bestOut);
        EXPECT_LT(bestError, plainError / 2) << plainError;
        EXPECT_LT(bestError, 3.0);
    });
}

struct FileCase
{
    const char* name;
    const char* options;
    const char* output;
    std::function<void(const MediaInfo&)> check;
};

TEST_F(TranslatorTest, StreamAndContainerOptionsReachTheFile)
{
    // In the second case, -s comes after -target, so it overrides the 352x240 or 352x288 size that
    // a VCD target brings.
    const FileCase cases[] = {
        {"target", "-target ntsc-vcd", "vcd.mpg",
         [](const MediaInfo& m) {
             EXPECT_EQ(m.videoCodec, "mpeg1video");
             EXPECT_EQ(m.width, 352);
             EXPECT_EQ(m.height, 240);
         }},
        {"target, then the profile's size", "-f vcd -target pal-vcd -s 176x144", "vcd2.mpg",
         [](const MediaInfo& m) {
             EXPECT_EQ(m.width, 176);
             EXPECT_EQ(m.height, 144);
         }},
        {"vtag", "-vtag DIVX -vcodec mpeg4", "tag.avi", [](const MediaInfo& m) { EXPECT_EQ(m.tag, "DIVX"); }},
        {"rate", "-r 10 -vcodec mpeg4", "rate.avi", [](const MediaInfo& m) { EXPECT_EQ(m.frameRate, "10/1"); }},
        {"aspect", "-s 320x240 -aspect 16:9 -vcodec mpeg4", "aspect.mp4",
         [](const MediaInfo& m) { EXPECT_EQ(m.aspect, "16:9"); }},
        {"x264 level 13", "-acodec libfaac -ab 64k -vcodec libx264 -level 13", "level.mp4",
         [](const MediaInfo& m) {
             EXPECT_EQ(m.videoCodec, "h264");
             EXPECT_EQ(m.level, 13);
             EXPECT_EQ(m.audioCodec, "aac");
         }},
        {"audio options with async", "-acodec libmp3lame -ab 32k -ar 22050 -ac 1 -async 1 -b 200k -vcodec mpeg4",
         "audio.avi",
         [](const MediaInfo& m) {
             EXPECT_EQ(m.audioCodec, "mp3");
             EXPECT_EQ(m.sampleRate, 22050);
             EXPECT_EQ(m.channels, 1);
         }},
        {"no audio", "-an -vcodec mpeg4", "silent.avi", [](const MediaInfo& m) { EXPECT_EQ(m.audioCodec, ""); }},
        {"no video", "-vn -acodec libfaac", "sound.m4a",
         [](const MediaInfo& m) {
             EXPECT_EQ(m.videoCodec, "");
             EXPECT_EQ(m.audioCodec, "aac");
         }},
        {"psp container with the iPod-era codec names", "-f psp -acodec libfaac -vcodec libx264 -s 320x240",
         "psp.mp4", [](const MediaInfo& m) { EXPECT_EQ(m.audioCodec, "aac"); }},
    };
    ParallelFor(std::size(cases), [&](size_t i) {
        const FileCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // Each case writes its own output name, so the parallel runs never share a file.
        const RunResult r = Convert(AudioVideo(), Words(c.options), Work(c.output));
        ASSERT_EQ(r.status, 0) << r.err;
        c.check(Probe(Work(c.output)));
    });
}

TEST_F(TranslatorTest, DurationAndSeekBeforeTheInput)
{
    // -t in front of the input reads only 1 of the clip's 2 seconds. -ss 1.5 in front of it skips
    // 1.5 seconds, so 0.5 remain.
    RunResult r = RunTool(Tool("ffmpegzr"), {"-t", "1", "-y", "-i", AudioVideo(), "-vcodec", "mpeg4", Work("t.avi")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(Probe(Work("t.avi")).duration, 1.0, 0.1);
    r = RunTool(Tool("ffmpegzr"), {"-ss", "1.5", "-y", "-i", AudioVideo(), "-vcodec", "mpeg4", Work("ss.avi")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(Probe(Work("ss.avi")).duration, 0.5, 0.1);
}

TEST_F(TranslatorTest, PreviewAndThumbnailGrabsWriteOnePicture)
{
    const std::string snapshot = Work("_snapshot_.jpg");
    // In each command, the later -f image2 must win over an earlier -f mp4 or -f dvd, so every
    // command has to give a 160x120 JPEG.
    const std::vector<std::vector<std::string>> commands = {
        // Seek and frame count in front of the input (the first try).
        {"-ss", "1.20", "-vframes", "1", "-y", "-i", AudioVideo(), "-f", "mp4", "-s", "160x120",
         "-f", "image2", "-an", snapshot},
        // Both behind the input (the second try).
        {"-y", "-i", AudioVideo(), "-s", "160x120", "-ss", "1.20", "-vframes", "1", "-f", "image2",
         "-an", snapshot},
        // A DVD profile: its target must not decide the picture's codec.
        {"-ss", "0.50", "-vframes", "1", "-y", "-i", AudioVideo(), "-f", "dvd", "-target", "pal-dvd",
         "-s", "160x120", "-f", "image2", "-an", snapshot},
        // The small picture beside a PSP file.
        {"-y", "-ss", "1", "-i", AudioVideo(), "-s", "160x120", "-f", "image2", "-vframes", "1", snapshot},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[args.size() - 4] + " " + args[2]);
        // The snapshot name is shared by all four commands. Removing it first keeps a picture from
        // the previous command from passing these checks.
        unlink(snapshot.c_str());
        const RunResult r = RunTool(Tool("ffmpegzr"), args);
        ASSERT_EQ(r.status, 0) << r.err;
        const MediaInfo m = Probe(snapshot);
        EXPECT_EQ(m.videoCodec, "mjpeg");
        EXPECT_EQ(m.width, 160);
        EXPECT_EQ(m.height, 120);
    }
    // A name that an image sequence would take for a pattern.
    const std::string percent = Work("100%d.jpg");
    // The literal name holds %d, which an image sequence would read as a frame-number pattern. The
    // check demands a file of exactly that name.
    const RunResult r = RunTool(Tool("ffmpegzr"), {"-y", "-i", AudioVideo(), "-vframes", "1", "-f", "image2", percent});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Exists(percent));
}

// Both passes end as they do with ffmpeg itself, for an encoder that keeps
// two-pass statistics and for the profile grid's encoders that keep none
// (GIF, raw video, Ut Video), whose log ffmpeg leaves empty.
TEST_F(TranslatorTest, TwoPassOptionsAfterTheOutputAreUsed)
{
    // statistics says whether the first pass leaves a log with content; here only mpeg4 does.
    const struct {
        const char* codec;
        const char* output;
        const char* log;
        bool statistics;
    } cases[] = {
        {"mpeg4", "two.avi", "2pass.log", true},
        {"gif", "two.gif", "gif.log", false},
        {"rawvideo", "two.nut", "rawvideo.log", false},
        {"utvideo", "two.mkv", "utvideo.log", false},
    };
    ParallelFor(std::size(cases), [&](size_t i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.codec);
        const std::vector<std::string> options{"-an", "-b", "100k", "-vcodec", c.codec};
        // Within each pass, a plain conversion to the same output runs first. Then the tool runs
        // with -pass and -passlogfile after the output name, as the older command lines place
        // them. The tool must not add anything about a "pass log".
        for (const char* pass : {"1", "2"}) {
            SCOPED_TRACE(pass);
            const RunResult r = Convert(AudioVideo(), options, Work(c.output));
            ASSERT_EQ(r.status, 0);
            std::vector<std::string> args{"-y", "-i", AudioVideo()};
            args.insert(args.end(), options.begin(), options.end());
            args.insert(args.end(), {Work(c.output), "-pass", pass, "-passlogfile", c.log});
            const RunResult p = RunTool(Tool("ffmpegzr"), args);
            ASSERT_EQ(p.status, 0) << p.err;
            EXPECT_EQ(p.err.find("pass log"), std::string::npos) << p.err;
            // The first pass writes its statistics, or an empty log for an
            // encoder that keeps none; the second reads them.
            struct stat st;
            // The log names are relative, so they land in the test's working folder, where stat
            // looks. ffmpeg adds "-0.log" for the first stream, so "2pass.log" becomes
            // "2pass.log-0.log".
            ASSERT_EQ(0, stat(Work(std::string(c.log) + "-0.log").c_str(), &st));
            EXPECT_EQ(c.statistics, st.st_size > 0) << st.st_size;

            std::vector<std::string> plain{"-nostdin", "-y", "-i", AudioVideo()};
            plain.insert(plain.end(), options.begin(), options.end());
            // The same pass goes straight to ffmpeg, with its own log and output. The "file:"
            // prefix makes it take each path as a plain file name.
            plain.insert(plain.end(), {"-pass", pass, "-passlogfile", Work(std::string("plain-") + c.log),
                                       "file:" + Work(std::string("plain-") + c.output)});
            EXPECT_EQ(0, RunTool("/usr/bin/ffmpeg", plain).status);
        }
    });
    // The second pass with no first pass fails: the options did arrive.
    unlink(Work("2pass.log-0.log").c_str());
    const RunResult p = RunTool(Tool("ffmpegzr"), {"-y", "-i", AudioVideo(), "-an", "-vcodec", "mpeg4",
                                               Work("two.avi"), "-pass", "2", "-passlogfile", "2pass.log"});
    EXPECT_NE(p.status, 0);
}

// A first pass that fails for a reason of its own (a tag the codec cannot
// have) leaves the log that ffmpeg made as it read the command empty: the
// reason stays ffmpeg's, the log is not said to be at fault.
TEST_F(TranslatorTest, AFirstPassThatFailsForAnotherReasonKeepsItsReason)
{
    // A DIVX tag on MJPEG in AVI makes ffmpeg refuse the output. The log it opened must stay
    // empty, and its own message must come through unchanged.
    const RunResult p = RunTool(Tool("ffmpegzr"), {"-y", "-i", AudioVideo(), "-f", "avi", "-vtag", "DIVX", "-vcodec",
                                                   "mjpeg", "-an", Work("tag.avi"), "-pass", "1", "-passlogfile",
                                                   Work("tag")});
    EXPECT_NE(p.status, 0);
    struct stat st;
    ASSERT_EQ(0, stat(Work("tag-0.log").c_str(), &st));
    EXPECT_EQ(0, st.st_size);
    EXPECT_NE(p.err.find("Tag DIVX incompatible with output codec id '7' (MJPG)"), std::string::npos) << p.err;
    EXPECT_EQ(p.err.find("pass log"), std::string::npos) << p.err;
}

TEST_F(TranslatorTest, AlternativeBuildTakesThePresetFileAndNoExtendedFilters)
{
    // The iPod preset shipped in the run folder's cores, passed by full path to -vpre of the
    // alternative build.
    const std::string preset = std::string(RunDir().utf8_str()) + "/cores/libx264-ipod.ffpreset";
    ASSERT_TRUE(Exists(preset));
    const RunResult r = Convert(AudioVideo(),
                                {"-acodec", "libfaac", "-ab", "96k", "-s", "320x240", "-vcodec", "libx264",
                                 "-vpre", preset, "-level", "13"},
                                Work("ipod.mp4"), "ffmpegwt");
    ASSERT_EQ(r.status, 0) << r.err;
    const MediaInfo m = Probe(Work("ipod.mp4"));
    EXPECT_EQ(m.profile, "Constrained Baseline");
    EXPECT_EQ(m.level, 13);
    EXPECT_EQ(m.audioCodec, "aac");

    // The same preset file straight to ffmpeg, as a preset file of its own.
    const RunResult raw = RunTool("/usr/bin/ffmpeg", {"-nostdin", "-y", "-i", AudioVideo(), "-vcodec", "libx264",
                                                  "-fpre", preset, "-acodec", "aac", Work("raw.mp4")});
    ASSERT_EQ(raw.status, 0) << raw.err;
    EXPECT_EQ(Probe(Work("raw.mp4")).profile, "Constrained Baseline");

    // Pads, crops and their colour are the older ffmpeg's own: accepted.
    const RunResult pads = Convert(Pattern(), {"-croptop", "60", "-padtop", "10", "-padcolor", "00FF00",
                                               "-vcodec", "ffv1"},
                                   Work("pads.mkv"), "ffmpegwt");
    ASSERT_EQ(pads.status, 0) << pads.err;
    EXPECT_EQ(Frame(Work("pads.mkv")).Height(), 190);

    // These filter options belong to ffmpegzr alone. ffmpegwt must refuse each one as unrecognised
    // and write no file. The output is removed before each run so that a leftover cannot hide a
    // written one.
    for (const char* option : {"-sharp 30", "-contrast 140", "-gamma 100", "-mirror", "-rotate 1"}) {
        SCOPED_TRACE(option);
        std::vector<std::string> options = Words(option);
        options.insert(options.end(), {"-vcodec", "ffv1"});
        unlink(Work("x.mkv").c_str());
        const RunResult x = Convert(Pattern(), options, Work("x.mkv"), "ffmpegwt");
        EXPECT_NE(x.status, 0);
        EXPECT_NE(x.err.find("Unrecognized option"), std::string::npos) << x.err;
        EXPECT_FALSE(Exists(Work("x.mkv")));
    }
}

// The older builds made 8-bit 4:2:0 pictures alone, and the devices that
// the profiles name play nothing else: the tool makes them so for the lossy
// encoders of those devices (x264 without a profile or lossless coding that
// asks for more, MPEG-4 part 2, MPEG-2, FLV, WMV, VP8), whether the command
// names the encoder or the file format (named, or implied by the output's
// name) brings it, the shipped profiles and a user's older one included.
// Every other command gives exactly what Debian's ffmpeg itself gives: the
// lossless encoders, DV, picture files, a profile of more than 8 bits,
// a pixel format or format filter of the command's own. Sources of 10 bits,
// 4:2:2, 4:4:4, DV's 4:1:1 and with transparency.
TEST_F(TranslatorTest, DeviceEncodersGetEightBitFourTwoZeroAndEveryOtherCommandWhatFfmpegGives)
{
    // deep is 10-bit 4:4:4 with sound. deep420 is 10-bit 4:2:0, s422 is 8-bit 4:2:2, dv is 4:1:1
    // at NTSC DV size, and alpha is RGBA at half opacity.
    const std::string deep = Work("deep.mkv"), deep420 = Work("deep420.mkv"), s422 = Work("s422.mkv"),
                      dv = Work("dv411.mkv"), alpha = Work("alpha.mkv");
    const std::vector<std::pair<std::string, std::vector<std::string>>> sources = {
        {deep, {"-f", "lavfi", "-i", "testsrc=s=160x120:r=10:d=0.5", "-f", "lavfi", "-i", "sine=d=0.5", "-pix_fmt",
                "yuv444p10le", "-vcodec", "ffv1", "-acodec", "pcm_s16le"}},
        {deep420, {"-f", "lavfi", "-i", "testsrc=s=160x120:r=10:d=0.5", "-pix_fmt", "yuv420p10le", "-vcodec", "ffv1"}},
        {s422, {"-f", "lavfi", "-i", "testsrc=s=160x120:r=10:d=0.5", "-pix_fmt", "yuv422p", "-vcodec", "ffv1"}},
        // NTSC DV as a camcorder records it.
        {dv, {"-f", "lavfi", "-i", "testsrc=s=720x480:r=30000/1001:d=0.2", "-pix_fmt", "yuv411p", "-vcodec", "ffv1"}},
        {alpha, {"-f", "lavfi", "-i", "testsrc=s=160x120:r=10:d=0.5,format=rgba,colorchannelmixer=aa=0.5",
                 "-vcodec", "ffv1"}},
    };
    // Each source goes to its own file, so they can be made at the same time.
    ParallelFor(sources.size(), [&](size_t i) { MakeClip(sources[i].first, sources[i].second); });
    const std::string preset = Work("own.ffpreset");
    // A preset file of the test's own that sets a pixel format, which the command must keep.
    ASSERT_TRUE(WriteFileBytes(wxString::FromUTF8(preset), "pix_fmt=yuv422p\n"));
    const std::string ipod = std::string(RunDir().utf8_str()) + "/cores/libx264-ipod.ffpreset";

    // A device case must come out 8-bit 4:2:0 without a 10-bit or 4:x:x profile. Any other case
    // must match ffmpeg run with plain (or, when plain is empty, with options). When passes is not
    // empty, it is run instead of options, and output is already a full path.
    struct Case
    {
        std::string name;
        std::string source;
        std::vector<std::string> options;  // after "-y -i SOURCE"
        std::string output;
        bool device;                       // must be 8-bit 4:2:0
        std::vector<std::string> plain{};  // ffmpeg's own options where they differ
        std::string tool = "ffmpegwt";
        std::vector<std::vector<std::string>> passes{};  // a shipped profile's commands, without the tool
    };
    std::vector<Case> cases = {
        // For a device.
        {"x264 of a user's older profile", deep,
         {"-f", "mp4", "-r", "25", "-s", "160x120", "-vcodec", "libx264", "-level", "13", "-b", "200k", "-acodec",
          "aac", "-ab", "64k", "-ar", "44100", "-ac", "2"},
         "older.mp4", true},
        {"x264 of the alternative method", deep, {"-vcodec", "libx264", "-vpre", ipod}, "ipod.mp4", true},
        {"x264 with an 8-bit profile", deep, {"-vcodec", "libx264", "-profile:v", "high"}, "high.mp4", true},
        {"the file format's own encoder", deep, {"-f", "mp4"}, "default.mp4", true},
        // A profile without a file format: the output name's extension
        // chooses both.
        {"the output name's file format", deep, {}, "guessed.mkv", true},
        {"MPEG-2 of 4:2:2", s422, {"-vcodec", "mpeg2video"}, "mpeg2.mpg", true},
        {"MPEG-4", deep, {"-vcodec", "mpeg4"}, "mpeg4.avi", true},
        {"FLV", deep, {"-vcodec", "flv"}, "flash.flv", true},
        {"WMV", deep, {"-vcodec", "wmv2"}, "wmv.wmv", true},
        {"VP8", deep, {"-vcodec", "libvpx"}, "vp8.webm", true},
        // Not for a device: what ffmpeg gives.
        {"FFV1", deep, {"-vcodec", "ffv1"}, "ffv1.mkv", false},
        {"FFVHuff", deep, {"-vcodec", "ffvhuff"}, "ffvhuff.mkv", false},
        {"Ut Video of 4:2:2", s422, {"-vcodec", "utvideo"}, "utvideo.mkv", false},
        {"lossless x264 by its quantiser", deep, {"-vcodec", "libx264", "-qp", "0"}, "qp0.mkv", false},
        {"lossless x264 by its quality", deep, {"-vcodec", "libx264", "-crf", "0"}, "crf0.mp4", false},
        {"lossless x264 by its own options", deep, {"-vcodec", "libx264", "-x264-params", "qp=0"}, "x264qp0.mkv",
         false},
        {"lossless VP9", deep, {"-vcodec", "libvpx-vp9", "-lossless", "1"}, "vp9.webm", false},
        {"the output name's file format, VP9", deep, {}, "guessed.webm", false},
        {"x264's High 10 profile", deep420, {"-vcodec", "libx264", "-profile:v", "high10"}, "high10.mp4", false},
        {"x264's High 10 profile by the older option", deep420, {"-vcodec", "libx264", "-vprofile", "high10"},
         "vprofile.mp4", false},
        {"DV of 4:1:1", dv, {"-vcodec", "dvvideo"}, "dv.dv", false},
        {"a TIFF picture", alpha, {"-vframes", "1"}, "picture.tif", false},
        {"a JPEG 2000 picture", deep, {"-vframes", "1"}, "picture.jp2", false},
        {"a WebP picture", alpha, {"-vframes", "1"}, "picture.webp", false},
        {"a JPEG picture", deep, {"-vframes", "1", "-f", "image2"}, "picture.jpg", false},
        {"a PNG picture, without 4:2:0", deep, {"-vcodec", "png", "-vframes", "1"}, "picture.png", false},
        {"PNG named for the first video stream", deep, {"-c:v:0", "png"}, "png.mkv", false},
        {"a format filter of the command's graph", deep,
         {"-filter_complex", "[0:v]format=yuv444p", "-vcodec", "libx264"}, "graph.mkv", false},
        {"a pixel format of the command's own", deep, {"-vcodec", "libx264", "-pix_fmt", "yuv444p"}, "own.mp4",
         false},
        {"a format filter of the command's own", deep, {"-vcodec", "libx264", "-vf", "format=yuv422p"}, "filter.mp4",
         false},
        {"a pixel format of the preset file", deep, {"-vcodec", "libx264", "-vpre", preset}, "preset.mp4", false,
         {"-vcodec", "libx264", "-pix_fmt", "yuv422p"}},
        {"a copied picture", deep, {"-vcodec", "copy"}, "copy.mkv", false},
    };
    // rfind with position 0 tests whether the help text begins with "Encoder libx265". The HEVC
    // case is added only when ffmpeg has that encoder.
    if (RunTool("/usr/bin/ffmpeg", {"-hide_banner", "-h", "encoder=libx265"}).out.rfind("Encoder libx265", 0) == 0)
        cases.push_back({"HEVC's Main 10 profile", deep420, {"-vcodec", "libx265", "-profile:v", "main10"}, "main10.mkv",
                         false});
    // Every shipped profile that makes a picture, as the batch builds its
    // command (its two passes included).
    TranscodingProfile shipped;
    // Every shipped profile is turned into a device case. Profiles with vn set are left out. index
    // still counts them, so each stem stays unique by position.
    ASSERT_TRUE(shipped.LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM, ShippedProfilePath()));
    int index = 0;
    for (auto node = shipped.GetFirst(); node; node = node->GetNext(), ++index) {
        ProfileItem working = WorkingCopy(node->GetData(), "160x120");
        if (working.vn)
            continue;
        const std::string stem = Work("shipped" + std::to_string(index));
        // The output is built from the stem with Work(), so it is already a full path. That is why
        // the run below probes c.output as it stands.
        Case c{std::string(working.title.utf8_str()), deep, {}, stem + "." + std::string(working.ext.utf8_str()), true};
        for (const wxString& command : ConversionCommands(working, wxString::FromUTF8(deep), wxString::FromUTF8(stem))) {
            const wxArrayString args = CommandLine::Split(command);
            // Every command of a shipped profile must start with cores/ffmpegzr. That word is
            // dropped, and the rest is run against this build's tool.
            ASSERT_EQ(wxString("cores/ffmpegzr"), args[0]) << command;
            std::vector<std::string> pass;
            for (size_t k = 1; k < args.size(); ++k)
                pass.push_back(std::string(args[k].utf8_str()));
            c.passes.push_back(pass);
        }
        cases.push_back(c);
    }

    ParallelFor(cases.size(), [&](size_t i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        MediaInfo made;
        // A shipped profile's passes run in order, and any failing pass stops the case. Other
        // cases go through Convert with c.tool, which is ffmpegwt unless a case says otherwise.
        if (!c.passes.empty()) {
            for (const std::vector<std::string>& pass : c.passes) {
                const RunResult r = RunTool(Tool("ffmpegzr"), pass);
                ASSERT_EQ(r.status, 0) << r.err;
            }
            made = Probe(c.output);
        } else {
            const RunResult r = Convert(c.source, c.options, Work(c.output), c.tool);
            ASSERT_EQ(r.status, 0) << r.err;
            // Nothing of it reads as a fault.
            EXPECT_EQ(r.err.find("Incompatible pixel format"), std::string::npos) << r.err;
            made = Probe(Work(c.output));
        }
        if (c.device) {
            EXPECT_EQ("yuv420p", made.pixelFormat);
            // Not H.264's "High 10", "High 4:2:2" or "High 4:4:4".
            EXPECT_TRUE(made.profile.find("10") == std::string::npos && made.profile.find("4:") == std::string::npos)
                << made.profile;
            return;
        }
        // The comparison run reads the same source with ffmpeg itself. It writes "plain-" plus the
        // output name, and both pixel format and profile must match the tool's file.
        std::vector<std::string> args{"-nostdin", "-y", "-i", "file:" + c.source};
        const std::vector<std::string>& options = c.plain.empty() ? c.options : c.plain;
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("file:" + Work("plain-" + c.output));
        const RunResult plain = RunTool("/usr/bin/ffmpeg", args);
        ASSERT_EQ(plain.status, 0) << plain.err;
        const MediaInfo own = Probe(Work("plain-" + c.output));
        EXPECT_EQ(own.pixelFormat, made.pixelFormat);
        EXPECT_EQ(own.profile, made.profile);
    });
}

TEST_F(TranslatorTest, ProgressIsInSeconds)
{
    const RunResult r = Convert(AudioVideo(), {"-vcodec", "mpeg4", "-acodec", "mp2"}, Work("p.avi"));
    ASSERT_EQ(r.status, 0) << r.err;
    // The converter's own pattern, and the seconds of the last record.
    const std::regex legacy("time=([0-9]+)\\.([0-9]+)");
    std::smatch m;
    std::string rest = r.err, lastSeconds;
    while (std::regex_search(rest, m, legacy)) {
        lastSeconds = m[1].str() + "." + m[2].str();
        rest = m.suffix();
    }
    ASSERT_FALSE(lastSeconds.empty()) << r.err;
    EXPECT_NEAR(std::stod(lastSeconds), 2.0, 0.1);
    EXPECT_EQ(r.err.find("time=00:"), std::string::npos);
    EXPECT_NE(r.err.find('\r'), std::string::npos);  // one record per CR, as ffmpeg writes them
    EXPECT_NE(r.err.find("Duration: 00:00:02"), std::string::npos);
}

// The media probe as the main window reads it: the Duration text up to its
// comma, and the stream descriptions after the second colon.
struct ProbeLines
{
    // "(none)" is kept for a line that never appears, so a missing line shows in a failure message
    // and still compares equal when both tools lack it.
    std::string duration = "(none)", video = "(none)", audio = "(none)";
};

ProbeLines ReadProbe(const std::string& err)
{
    ProbeLines p;
    std::string line;
    // Splits at both CR and LF. The appended newline makes the last line count even without one of
    // its own.
    for (char c : err + "\n") {
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        const size_t first = line.find(':');
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        // For "  Duration: 00:00:02.00, start: 0.000000", the text between the first colon and the
        // next comma is " 00:00:02.00". For "Stream #0.0: Video: mpeg4, 320x240", the text after
        // the second colon is " mpeg4, 320x240". Without a comma, the duration runs to the end of
        // the line.
        if (line.find("Duration:") != std::string::npos)
            p.duration = line.substr(first + 1, line.find(',', first) - first - 1);
        else if (line.find("Video:") != std::string::npos && second != std::string::npos)
            p.video = line.substr(second + 1);
        else if (line.find("Audio:") != std::string::npos && second != std::string::npos)
            p.audio = line.substr(second + 1);
        line.clear();
    }
    return p;
}

TEST_F(TranslatorTest, MediaProbeKeepsDurationAndStreamLines)
{
    const RunResult raw = RunTool("/usr/bin/ffmpeg", {"-i", AudioVideo()});
    const ProbeLines expected = ReadProbe(raw.err);
    // ffmpeg's own duration has to parse first, so the tools are compared against a real value and
    // not against "(none)".
    ASSERT_EQ(expected.duration.find(" 00:00:02."), 0u) << raw.err;
    for (const char* tool : {"ffmpegzr", "ffmpegwt"}) {
        SCOPED_TRACE(tool);
        const RunResult r = RunTool(Tool(tool), {"-i", AudioVideo()});
        const ProbeLines p = ReadProbe(r.err);
        EXPECT_EQ(p.duration, expected.duration);
        // The description after the stream number, as the older builds had it.
        EXPECT_EQ(p.video.find(" mpeg4"), 0u) << p.video;
        EXPECT_NE(p.video.find(", 320x240"), std::string::npos) << p.video;
        EXPECT_EQ(p.audio.find(" mp2"), 0u) << p.audio;
        EXPECT_NE(p.audio.find("44100 Hz"), std::string::npos) << p.audio;
        // Given only an input, each tool must end with the same status as ffmpeg given the same.
        EXPECT_EQ(r.status, raw.status);
    }
}

TEST_F(TranslatorTest, ExitStatusIsFfmpegs)
{
    const std::string missing = Work("missing.avi");
    // A missing input must fail, and with exactly ffmpeg's exit status.
    const RunResult tool = Convert(missing, {"-vcodec", "mpeg4"}, Work("o.avi"));
    const RunResult raw = RunTool("/usr/bin/ffmpeg", {"-nostdin", "-y", "-i", missing, "-vcodec", "mpeg4", Work("o.avi")});
    EXPECT_NE(tool.status, 0);
    EXPECT_EQ(tool.status, raw.status);

    WriteFileBytes(env.Work() + "/garbage.avi", "this is no video at all");
    EXPECT_NE(Convert(Work("garbage.avi"), {}, Work("o.avi")).status, 0);
    EXPECT_NE(Convert(AudioVideo(), {"-vcodec", "no-such-codec"}, Work("o.avi")).status, 0);
    EXPECT_EQ(Convert(AudioVideo(), {"-vcodec", "mpeg4"}, Work("o.avi")).status, 0);

    // Values that would slip into the filter chain are refused.
    for (const char* bad : {"-croptop 10,drawbox", "-padleft x", "-padcolor red:1", "-rotate 4", "-sharp 1e3"}) {
        SCOPED_TRACE(bad);
        const RunResult r = Convert(Pattern(), Words(bad), Work("o.mkv"));
        EXPECT_NE(r.status, 0);
    }
    // With QF_FFMPEG the tool runs another ffmpeg, and says so when it is missing.
    env.SetEnv("QF_FFMPEG", env.Work() + "/no-ffmpeg");
    EXPECT_EQ(Convert(AudioVideo(), {}, Work("o.avi")).status, 127);
}

std::vector<pid_t> Children(pid_t pid)
{
    // The kernel lists the main thread's children, separated by spaces. When the process is gone,
    // the read is empty, and so is the list.
    std::istringstream in(ReadProcFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children"));
    std::vector<pid_t> kids;
    pid_t k;
    while (in >> k)
        kids.push_back(k);
    return kids;
}

// Gone, or a zombie that nobody has reaped yet: no longer running.
bool Ended(pid_t pid)
{
    const std::string stat = ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
    if (stat.empty())
        return true;
    // The command name in parentheses may itself hold spaces or ")", so the search runs from the
    // last ")". The state letter stands two characters after it: "123 (ffmpeg) Z ..." gives 'Z'.
    const size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z';
}

// The tool's one child once it runs ffmpeg itself (not the tool's copy that
// has yet to start it); 0 before.
pid_t FfmpegChild(pid_t tool)
{
    const std::vector<pid_t> kids = Children(tool);
    // Only exactly one child counts. With none or several, the result is 0, and WaitUntil keeps
    // looking.
    if (kids.size() != 1)
        return 0;
    char exe[4096];
    // readlink does not end the text with a null, so one byte is kept free for it. A path ending
    // "/ffmpeg" (7 characters) tells the started ffmpeg from a forked copy of the tool, whose
    // executable is still the tool.
    const ssize_t n = readlink(("/proc/" + std::to_string(kids[0]) + "/exe").c_str(), exe, sizeof exe - 1);
    if (n <= 0)
        return 0;
    exe[n] = '\0';
    const std::string path(exe);
    return path.size() >= 7 && path.compare(path.size() - 7, 7, "/ffmpeg") == 0 ? kids[0] : 0;
}

TEST_F(TranslatorTest, EndingTheToolEndsFfmpeg)
{
    const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGKILL};
    ParallelFor(std::size(signals), [&](size_t i) {
        const int sig = signals[i];
        SCOPED_TRACE(strsignal(sig));
        // -re reads the 60-second source at its own pace, so ffmpeg is still running when the
        // signal arrives.
        const pid_t tool = tools::Spawn({Tool("ffmpegzr"), "-y", "-re", "-f", "lavfi", "-i",
                                         "testsrc=s=160x120:r=25:d=60", "-vcodec", "mpeg4",
                                         Work(std::to_string(i) + ".avi")},
                                        nullptr, nullptr);
        ASSERT_GT(tool, 0);
        pid_t ffmpeg = 0;
        // The pid that FfmpegChild found stays in ffmpeg for the checks and the cleanup below.
        const bool started = WaitUntil([&] { return (ffmpeg = FfmpegChild(tool)) != 0; });
        EXPECT_TRUE(started) << "the tool started no ffmpeg";
        // When no ffmpeg ever appeared, the tool is killed and reaped, so the case leaves no
        // process behind.
        if (!started) {
            kill(tool, SIGKILL);
            tools::Wait(tool);
            return;
        }
        kill(tool, sig);
        const int status = tools::Wait(tool);
        // The tool must not end as a success; a death by the signal or a non-zero exit both pass.
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const bool ended = WaitUntil([&] { return Ended(ffmpeg); });
        EXPECT_TRUE(ended) << "ffmpeg " << ffmpeg << " still runs";
        // A surviving ffmpeg is killed, so a failing case does not leave one running.
        if (!ended)
            kill(ffmpeg, SIGKILL);
    });
}

// A link at the output's name takes the name, wherever it points: the tool
// refuses the output, and the link and what it points at stay as they
// were.
TEST_F(TranslatorTest, NeverWritesThroughALink)
{
    const std::string victim = Work("victim");
    const std::string nowhere = Work("created-through-the-link");
    // victim holds "precious", which must survive every case. nowhere must never come to exist.
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/victim", "precious"));
    const struct {
        const char* what;
        std::string target;
        std::vector<std::string> options;
        std::string name;
    } cases[] = {
        {"a video over a link to a file", victim, {"-vcodec", "mpeg4"}, "out.avi"},
        {"a video over a link that points nowhere", nowhere, {"-vcodec", "mpeg4"}, "out.avi"},
        {"a picture over a link to a file", victim, {"-s", "160x120", "-f", "image2", "-vframes", "1"}, "out.jpg"},
        {"a picture over a link that points nowhere", nowhere, {"-f", "image2", "-vframes", "1"}, "out.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string link = Work(c.name);
        // Two cases share a link name, so the previous link is removed first. symlink would fail
        // if the name were taken.
        unlink(link.c_str());
        ASSERT_EQ(symlink(c.target.c_str(), link.c_str()), 0);
        const RunResult r = Convert(AudioVideo(), c.options, link);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find("is a link"), std::string::npos) << r.err;
        char target[4096];
        // Reads the link back to show it still points where it did. Its length comes from n,
        // because readlink adds no terminating null.
        const ssize_t n = readlink(link.c_str(), target, sizeof target);
        ASSERT_GT(n, 0);
        EXPECT_EQ(c.target, std::string(target, static_cast<size_t>(n)));
        EXPECT_EQ(ReadAll(victim), "precious");
        EXPECT_FALSE(Exists(nowhere));
    }
    // A link on the way to the output (its folder) is the user's choice.
    const std::string folderLink = Work("folder-link");
    // Here a link is only a folder on the path, not the output name itself. The conversion must
    // succeed, and the file must land in the real folder.
    ASSERT_EQ(mkdir(Work("real-folder").c_str(), 0755), 0);
    ASSERT_EQ(symlink(Work("real-folder").c_str(), folderLink.c_str()), 0);
    const RunResult r = Convert(AudioVideo(), {"-vcodec", "mpeg4"}, folderLink + "/out.avi");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(Probe(Work("real-folder/out.avi")).duration, 2.0, 0.1);
}

TEST_F(TranslatorTest, HostileFileNamesConvert)
{
    std::vector<std::string> names;
    // Empty names are left out; each remaining name is used as the stem of an input and an output.
    for (const wxString& hostile : HostileNames())
        if (!hostile.empty())
            names.push_back(std::string(hostile.utf8_str()));
    ParallelFor(names.size(), [&](size_t i) {
        const std::string& name = names[i];
        SCOPED_TRACE(name);
        const std::string input = Work(name + ".avi");
        const std::string output = Work(name + ".out.mkv");
        ASSERT_TRUE(CopyFile(AudioVideo(), input));
        // The probe goes through ffmpegwt and the conversion through ffmpegzr, so both builds
        // handle the name.
        const RunResult probe = RunTool(Tool("ffmpegwt"), {"-i", input});
        EXPECT_EQ(ReadProbe(probe.err).duration.find(" 00:00:02."), 0u) << probe.err;
        const RunResult r = Convert(input, {"-s", "160x120", "-padtop", "8", "-padbottom", "8", "-vcodec", "mpeg4"}, output);
        ASSERT_EQ(r.status, 0) << r.err;
        const MediaInfo m = Probe(output);
        EXPECT_EQ(m.width, 160);
        // 160x120 plus 8 lines of padding above and 8 below gives a height of 136.
        EXPECT_EQ(m.height, 136);
        EXPECT_TRUE(Exists(input));
        unlink(input.c_str());
        unlink(output.c_str());
    });
}

}  // namespace
