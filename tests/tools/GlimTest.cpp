// Glim.exe: thumbnail sheets of the converted file that the information
// file names.
#include "TestEnv.h"
#include "ToolTestSupport.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

using namespace tooltest;

namespace {

class GlimTest : public TempEnvTest
{
protected:
    static void SetUpTestSuite()
    {
        s_clips = new ScratchDir;
        // Red for a second, then blue for a second.
        MakeClip(*s_clips / "clip.mp4", {"-f", "lavfi", "-i",
                                         "color=c=red:s=320x240:r=10:d=1[a];color=c=blue:s=320x240:r=10:d=1[b];"
                                         "[a][b]concat",
                                         "-f", "lavfi", "-i", "sine=d=2", "-vcodec", "mpeg4", "-acodec", "aac"});
    }
    static void TearDownTestSuite()
    {
        delete s_clips;
        s_clips = nullptr;
    }
    void SetUp() override
    {
        out = std::string(env.Work().utf8_str()) + "/out/";
        in = std::string(env.Work().utf8_str()) + "/in/";
        temp = std::string(env.Home().utf8_str()) + "/.Quillfern.dir/temp/";
        for (const std::string& d : {out, in, temp})
            wxFileName::Mkdir(wxString::FromUTF8(d), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    static std::string Clip() { return *s_clips / "clip.mp4"; }

    // The six lines the main window writes before a sheet step.
    void WriteInfo(const std::string& base, const std::string& input, const std::string& outFolder,
                   const std::string& comment = "")
    {
        const std::string text = base + "\r\n2026_01_02_03_04_05\r\n" + input + "\r\n" + outFolder + "\r\n" +
                                 temp + "\r\n" + comment + "\r\n";
        ASSERT_TRUE(WriteFileBytes(wxString::FromUTF8(temp + "_info.Quillfern.utf8.txt"), text));
    }

    // The command as the batch planner composes it, split into arguments;
    // folder: the running copy's own (-tmp=), if any.
    RunResult Sheet(bool info, bool times, const std::string& format, int w, int h, int rows, int cols,
                    const std::string& folder = std::string())
    {
        std::vector<std::string> args;
        if (info)
            args.push_back("-i");
        if (times)
            args.push_back("-t");
        if (!folder.empty())
            args.push_back("-tmp=" + folder);
        args.insert(args.end(), {"-app=Quillfern.app", "-vid=Quillfern", "-post=PostfixDummy", "-f=" + format,
                                 "-w=" + std::to_string(w), "-h=" + std::to_string(h),
                                 "-r=" + std::to_string(rows), "-c=" + std::to_string(cols),
                                 "-o=imgfileDummy", "flvfileDummy"});
        return RunTool(Glim(), args);
    }

    std::string out, in, temp;
    static ScratchDir* s_clips;
};
ScratchDir* GlimTest::s_clips = nullptr;

TEST_F(GlimTest, SheetHasRowsTimesColumnsOfFrames)
{
    CopyFile(Clip(), in + "clip.avi");
    CopyFile(Clip(), out + "clip.mp4");
    WriteInfo("clip", in + "clip.avi", out);
    const struct
    {
        bool info, times;
        const char* format;
        int w, h, rows, cols;
        const char* codec;
        int headLines;  // lines of text above the frames
    } cases[] = {
        {false, false, "jpg", 80, 60, 2, 3, "mjpeg", 0},
        {false, true, "bmp", 64, 48, 3, 2, "bmp", 0},
        {true, true, "jpg", 160, 120, 5, 5, "mjpeg", 3},
        {true, false, "bmp", 100, 50, 1, 4, "bmp", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols) + " " + c.format);
        const std::string sheet = out + "clip_digest." + c.format;
        unlink(sheet.c_str());
        const RunResult r = Sheet(c.info, c.times, c.format, c.w, c.h, c.rows, c.cols);
        ASSERT_EQ(r.status, 0) << r.err;
        const MediaInfo m = Probe(sheet);
        EXPECT_EQ(m.videoCodec, c.codec);
        EXPECT_EQ(m.width, c.w * c.cols);
        EXPECT_EQ(m.height, c.h * c.rows + (c.headLines ? 8 + 18 * c.headLines : 0));
    }
    // The frames come from the whole clip: red first, blue last.
    const Frame f(out + "clip_digest.jpg");
    ASSERT_TRUE(f.Valid());
    const int head = 8 + 18 * 3;
    EXPECT_TRUE(Near(f.At(40, head + 40), {255, 0, 0})) << ToString(f.At(40, head + 40));
    EXPECT_TRUE(Near(f.At(800 - 120, head + 600 - 100), {0, 0, 255})) << ToString(f.At(680, head + 500));
}

TEST_F(GlimTest, CommentAddsALineAndNothingIsOverwritten)
{
    CopyFile(Clip(), out + "clip.mp4");
    WriteInfo("clip", in + "clip.avi", out, wxString::FromUTF8("Holiday — 'best' of \"2026\" $HOME %{pts}").utf8_str().data());
    // Each run says on its standard output which name its sheet took.
    RunResult r = Sheet(false, false, "jpg", 80, 60, 2, 2);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(out + "clip_digest.jpg\n", r.out);
    EXPECT_EQ(Probe(out + "clip_digest.jpg").height, 120 + 8 + 18);
    const std::string first = ReadAll(out + "clip_digest.jpg");
    r = Sheet(false, false, "jpg", 80, 60, 2, 2);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(out + "clip_digest[0].jpg\n", r.out);
    EXPECT_EQ(ReadAll(out + "clip_digest.jpg"), first);
    EXPECT_TRUE(Exists(out + "clip_digest[0].jpg"));
    r = Sheet(false, false, "jpg", 80, 60, 2, 2);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(out + "clip_digest[1].jpg\n", r.out);
    EXPECT_TRUE(Exists(out + "clip_digest[1].jpg"));
}

TEST_F(GlimTest, FindsTheConvertedFile)
{
    // Saved beside the input: the output folder line names another folder.
    CopyFile(Clip(), in + "clip.avi");
    CopyFile(Clip(), in + "clip[0].mp4");
    WriteInfo("clip", in + "clip.avi", out);
    ASSERT_EQ(Sheet(false, false, "jpg", 80, 60, 1, 1).status, 0);
    EXPECT_TRUE(Exists(in + "clip[0]_digest.jpg"));

    // No converted file at all: the input itself.
    unlink((in + "clip[0].mp4").c_str());
    ASSERT_EQ(Sheet(false, false, "jpg", 80, 60, 1, 1).status, 0);
    EXPECT_TRUE(Exists(in + "clip_digest.jpg"));

    // Nothing to take pictures from, or no information file: a failure.
    WriteInfo("gone", in + "gone.avi", out);
    EXPECT_NE(Sheet(false, false, "jpg", 80, 60, 1, 1).status, 0);
    unlink((temp + "_info.Quillfern.utf8.txt").c_str());
    EXPECT_NE(Sheet(false, false, "jpg", 80, 60, 1, 1).status, 0);
}

// Given the running copy's own folder, the tool reads that copy's
// information file there, not the one in the temporary folder that every
// copy shares, and makes its frames there too, leaving nothing behind;
// also when the folder's name (the home folder's) holds what a picture
// pattern or a filter's option reads as its own, with the times and the
// head drawn from text files beside the frames.
TEST_F(GlimTest, InTheCopysOwnFolderItReadsItsInformationAndMakesItsFrames)
{
    CopyFile(Clip(), out + "clip.mp4");
    CopyFile(Clip(), out + "other.mp4");
    WriteInfo("other", in + "other.avi", out);
    // ffmpeg, through a stand-in that notes where it writes the frames.
    const std::string calls = std::string(env.Root().utf8_str()) + "/calls.txt";
    const std::string stand = std::string(env.Root().utf8_str()) + "/ffmpeg";
    ASSERT_TRUE(WriteFileBytes(wxString::FromUTF8(stand), "#!/bin/sh\nfor a; do printf '%s\\n' \"$a\"; done >> '" +
                                                             calls + "'\nexec /usr/bin/ffmpeg \"$@\"\n"));
    ASSERT_EQ(chmod(stand.c_str(), 0755), 0);
    env.SetEnv("QF_FFMPEG", wxString::FromUTF8(stand));
    const struct {
        const char* name;
        bool drawn;  // with the times and the head
    } cases[] = {
        {"copy-Ab12Cd", false},
        {"100% o'brien, [a]; b:c\\d copy-Ef34Gh", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string own = temp + c.name;
        ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
        const std::string text =
            "clip\r\n2026_01_02_03_04_05\r\n" + in + "clip.avi\r\n" + out + "\r\n" + temp + "\r\n\r\n";
        ASSERT_TRUE(WriteFileBytes(wxString::FromUTF8(own + "/_info.Quillfern.utf8.txt"), text));
        unlink((out + "clip_digest.jpg").c_str());
        unlink(calls.c_str());

        const RunResult r = Sheet(c.drawn, c.drawn, "jpg", 80, 60, 2, 2, own);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(out + "clip_digest.jpg\n", r.out);
        const MediaInfo m = Probe(out + "clip_digest.jpg");
        EXPECT_EQ(m.width, 80 * 2);
        EXPECT_EQ(m.height, 60 * 2 + (c.drawn ? 8 + 18 * 3 : 0));
        EXPECT_FALSE(Exists(out + "other_digest.jpg"));
        const std::string called = ReadAll(calls);
        EXPECT_NE(called.find("\n" + own + "/glim-"), std::string::npos) << called;
        EXPECT_EQ(called.find("\n/tmp/glim-"), std::string::npos) << called;
        EXPECT_EQ(std::vector<wxString>{wxString::FromUTF8(own + "/_info.Quillfern.utf8.txt")},
                  FilesBelow(wxString::FromUTF8(own)));
    }
}

TEST_F(GlimTest, RefusesBadOptions)
{
    CopyFile(Clip(), out + "clip.mp4");
    WriteInfo("clip", in + "clip.avi", out);
    EXPECT_NE(Sheet(false, false, "gif", 80, 60, 1, 1).status, 0);
    EXPECT_NE(Sheet(false, false, "jpg", 0, 60, 1, 1).status, 0);
    EXPECT_NE(Sheet(false, false, "jpg", 80, 60, 0, 1).status, 0);
    EXPECT_NE(Sheet(false, false, "jpg", 80, 60, 1, 1000).status, 0);
    EXPECT_FALSE(Exists(out + "clip_digest.jpg"));
}

TEST_F(GlimTest, HostileNames)
{
    // Names are bytes: a Latin-1 byte and a byte no UTF-8 sequence starts
    // with are found and written under those bytes.
    const char* const names[] = {"it's a \"clip\" $HOME `x`", "-dash \xC3\xB1" "and\xC3\xBA", " [0] 100%d ; , : ",
                                 "caf\xE9 \x81"};
    for (const std::string base : names) {
        SCOPED_TRACE(base);
        CopyFile(Clip(), out + base + ".mp4");
        WriteInfo(base, in + base + ".avi", out, base);
        const RunResult r = Sheet(true, true, "jpg", 64, 48, 1, 2);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Probe(out + base + "_digest.jpg").width, 128);
    }
}

// A link at the sheet's name takes the name, wherever it points: the sheet
// goes to the next free name and nothing is written through the link.
TEST_F(GlimTest, NeverWritesThroughALink)
{
    CopyFile(Clip(), out + "clip.mp4");
    WriteInfo("clip", in + "clip.avi", out);
    const std::string elsewhere = std::string(env.Root().utf8_str()) + "/elsewhere/";
    wxFileName::Mkdir(wxString::FromUTF8(elsewhere), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const std::string victim = elsewhere + "victim.jpg";
    ASSERT_TRUE(WriteFileBytes(wxString::FromUTF8(victim), "precious"));
    const struct {
        const char* what;
        std::string target;
    } cases[] = {
        {"a link that points nowhere", elsewhere + "created-through-the-link.jpg"},
        {"a link to another file", victim},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string link = out + "clip_digest.jpg";
        unlink(link.c_str());
        unlink((out + "clip_digest[0].jpg").c_str());
        ASSERT_EQ(symlink(c.target.c_str(), link.c_str()), 0);
        const RunResult r = Sheet(false, false, "jpg", 80, 60, 1, 1);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, out + "clip_digest[0].jpg\n");
        EXPECT_EQ(Probe(out + "clip_digest[0].jpg").width, 80);
        struct stat st;
        ASSERT_EQ(lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
    }
    EXPECT_FALSE(Exists(elsewhere + "created-through-the-link.jpg"));
    EXPECT_EQ(ReadAll(victim), "precious");
}

// A clip stored with a quarter turn in its stream is shown upright by
// ffmpeg, and its sheet's head gives the size it is shown at: the head is
// the one of the same picture stored upright (a file of the same name,
// length and size).
TEST_F(GlimTest, TheHeadGivesTheSizeOfATurnedPictureAsItIsShown)
{
    const std::string stored = in + "stored.mp4", turned = in + "turned/clip.mp4", upright = in + "upright/clip.mp4";
    for (const std::string& d : {in + "turned", in + "upright"})
        wxFileName::Mkdir(wxString::FromUTF8(d), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    MakeClip(stored, {"-f", "lavfi", "-i", "testsrc=s=320x180:r=10:d=1", "-pix_fmt", "yuv420p", "-vcodec", "libx264"});
    MakeClip(turned, {"-i", stored, "-c", "copy", "-metadata:s:v:0", "rotate=90"});
    MakeClip(upright, {"-i", turned, "-vcodec", "libx264"});
    ASSERT_EQ(Probe(upright).width, 180);
    // The same size, for the head's "Size" line: the smaller file ends in
    // a box of free space, which the readers of MP4 pass over.
    struct stat a, b;
    ASSERT_EQ(stat(turned.c_str(), &a), 0);
    ASSERT_EQ(stat(upright.c_str(), &b), 0);
    const bool turnedSmaller = a.st_size < b.st_size;
    const long pad = static_cast<long>(turnedSmaller ? b.st_size - a.st_size : a.st_size - b.st_size);
    if (pad > 0) {
        ASSERT_GE(pad, 8);
        std::string box{char(pad >> 24), char(pad >> 16), char(pad >> 8), char(pad), 'f', 'r', 'e', 'e'};
        box.resize(static_cast<size_t>(pad), '\0');
        std::ofstream smaller(turnedSmaller ? turned : upright, std::ios::binary | std::ios::app);
        ASSERT_TRUE(smaller.write(box.data(), static_cast<std::streamsize>(box.size())).flush());
    }

    std::vector<std::string> sheets;
    for (const std::string& video : {turned, upright}) {
        sheets.push_back(video + "_digest.bmp");
        const RunResult r = RunTool(Glim(), {"-i", "-post=", "-f=bmp", "-w=160", "-h=90", "-r=1", "-c=2",
                                             "-o=" + sheets.back(), video});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const Frame first(sheets[0]), second(sheets[1]);
    ASSERT_TRUE(first.Valid() && second.Valid());
    ASSERT_EQ(first.Width(), second.Width());
    const int head = 8 + 18 * 3;
    int differing = 0;
    for (int y = 0; y < head; ++y)
        for (int x = 0; x < first.Width(); ++x)
            differing += !Near(first.At(x, y), second.At(x, y), 0);
    EXPECT_EQ(differing, 0);
}


// The box around the pixels of a frame whose green is at least the
// threshold, as x, y, width and height; all 0 when there are none.
struct Extent
{
    int x = 0, y = 0, width = 0, height = 0;
};
Extent BrightExtent(const Frame& f, int threshold)
{
    int left = f.Width(), right = -1, top = f.Height(), bottom = -1;
    for (int y = 0; y < f.Height(); ++y) {
        for (int x = 0; x < f.Width(); ++x) {
            if (f.At(x, y).g < threshold)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? Extent() : Extent{left, top, right - left + 1, bottom - top + 1};
}

// Each thumbnail shows the whole picture at the shape it is shown at, as
// large as its 160x120 cell holds it, in the middle of the cell: a
// portrait clip, a clip of pixels that are not square and one stored with
// a quarter turn keep their squares square.
TEST_F(GlimTest, EachThumbnailShowsTheWholePictureAtItsShownShape)
{
    const struct {
        const char* name;
        const char* size;    // as stored
        const char* pixels;  // the pixels' shape, as setsar takes it
        int boxWidth, boxHeight;  // a square as it is shown
        const char* turn;    // the rotation in the stream, or nullptr
        int width, height;   // of the picture in the cell
    } cases[] = {
        {"portrait", "128x240", "1", 60, 60, nullptr, 64, 120},
        {"landscape", "320x240", "1", 80, 80, nullptr, 160, 120},
        {"wide", "640x360", "4/3", 180, 240, nullptr, 160, 68},
        {"dvd", "720x480", "8/9", 135, 120, nullptr, 160, 120},
        {"turned", "240x128", "1", 60, 60, "90", 64, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int width = 0, height = 0;
        ASSERT_EQ(std::sscanf(c.size, "%dx%d", &width, &height), 2);
        const std::string video = in + c.name + ".mp4";
        const std::string picture = "color=c=0x505050:s=" + std::string(c.size) + ":r=10:d=1,drawbox=x=" +
                                    std::to_string((width - c.boxWidth) / 2) + ":y=" +
                                    std::to_string((height - c.boxHeight) / 2) + ":w=" + std::to_string(c.boxWidth) +
                                    ":h=" + std::to_string(c.boxHeight) + ":color=white:t=fill,setsar=" + c.pixels;
        const std::string stored = c.turn ? in + c.name + "-stored.mp4" : video;
        MakeClip(stored, {"-f", "lavfi", "-i", picture, "-pix_fmt", "yuv420p", "-vcodec", "libx264"});
        if (c.turn)
            MakeClip(video, {"-i", stored, "-c", "copy", "-metadata:s:v:0", std::string("rotate=") + c.turn});
        const std::string sheet = out + c.name + "_digest.bmp";
        const RunResult r = RunTool(Glim(), {"-post=", "-f=bmp", "-w=160", "-h=120", "-r=1", "-c=1",
                                             "-o=" + sheet, video});
        ASSERT_EQ(r.status, 0) << r.err;
        const Frame f(sheet);
        ASSERT_TRUE(f.Valid());
        ASSERT_EQ(f.Width(), 160);
        ASSERT_EQ(f.Height(), 120);
        const Extent shown = BrightExtent(f, 40);
        EXPECT_NEAR(shown.width, c.width, 1);
        EXPECT_NEAR(shown.height, c.height, 1);
        EXPECT_NEAR(shown.x, (160 - c.width) / 2, 1);
        EXPECT_NEAR(shown.y, (120 - c.height) / 2, 1);
        const Extent square = BrightExtent(f, 128);
        ASSERT_GT(square.height, 0);
        EXPECT_NEAR(1.0, double(square.width) / square.height, 0.08)
            << "the square is " << square.width << "x" << square.height;
    }
}

// A file name that is no UTF-8 reads in the head as the program shows it:
// each byte that is no part of UTF-8 as its Latin-1 letter, or as the
// replacement character, and so does a control character; the rest of
// the name stays. The head is the one of the same clip under the name
// written in UTF-8.
TEST_F(GlimTest, ANameThatIsNotUtf8ReadsInTheHead)
{
    const struct {
        const char* name;
        const char* reads;
    } cases[] = {
        {"caf\xE9.flv", "caf\xC3\xA9.flv"},
        {"caf\xE9\x81 \xC3\xB1.flv", "caf\xC3\xA9\xEF\xBF\xBD \xC3\xB1.flv"},
        {"tab\there\xED\xA0\x80.flv", "tab\xEF\xBF\xBDhere\xC3\xAD\xC2\xA0\xEF\xBF\xBD.flv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reads);
        std::vector<std::string> sheets;
        for (const std::string folder : {"bytes/", "utf8/"}) {
            wxFileName::Mkdir(wxString::FromUTF8(in + folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
            const std::string video = in + folder + (folder == "bytes/" ? c.name : c.reads);
            ASSERT_TRUE(CopyFile(Clip(), video));
            sheets.push_back(out + folder.substr(0, folder.size() - 1) + ".bmp");
            unlink(sheets.back().c_str());
            const RunResult r =
                RunTool(Glim(), {"-i", "-post=", "-f=bmp", "-w=80", "-h=60", "-r=1", "-c=4", "-o=" + sheets.back(), video});
            ASSERT_EQ(r.status, 0) << r.err;
        }
        const Frame bytes(sheets[0]), utf8(sheets[1]);
        ASSERT_TRUE(bytes.Valid() && utf8.Valid());
        ASSERT_EQ(bytes.Width(), utf8.Width());
        int differing = 0;
        for (int y = 0; y < 8 + 18 * 3; ++y)
            for (int x = 0; x < bytes.Width(); ++x)
                differing += !Near(bytes.At(x, y), utf8.At(x, y), 0);
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace
