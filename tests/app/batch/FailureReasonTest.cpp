// Steps that fail for a reason ffmpeg states, or one that lies in the
// program's own files: the status bar gives the line that says why the tool
// could not go on, in ffmpeg's own words where it has them, never a note
// that ffmpeg or an encoder prints as it closes ("2 frames left in the
// queue on closing", "ff_frame_thread_encoder_init failed").
#include "BatchSupport.h"
#include "NormalUser.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>

namespace {

class FailureReasonTest : public BatchTest
{
protected:
    // A row of the clip (a.avi: a second of picture and sound, 160x120)
    // converted with the chosen profile; the status bar after the batch.
    wxString ConvertTheClip(int profile, const wxString& clip = "a.avi")
    {
        SelectProfile(profile);
        ClearRows();
        AddRow(in + "/" + clip);
        ClickConvert();
        EXPECT_TRUE(WaitBatch());
        EXPECT_EQ(wxString("Failed"), Cell(0));
        return Status();
    }
};

// The options of a profile's command between the input and the output, as
// the profile grid sets them, and what ffmpeg (or the translator, for a
// codec ffmpeg knows and cannot encode) says of them.
TEST_F(FailureReasonTest, EachFailureGivesTheLineThatSaysWhy)
{
    const struct {
        const char* what;
        const char* options;  // elements of <command>
        const char* ext;
        const char* reason;
    } cases[] = {
        {"a tag the codec cannot have", "<f>avi</f><vtag>DIVX</vtag><vcodec>mjpeg</vcodec><acodec>libmp3lame</acodec>",
         "avi", "Tag DIVX incompatible with output codec id '7' (MJPG)"},
        {"MP3 at a rate FLV does not take",
         "<f>flv</f><vcodec>flv</vcodec><acodec>libmp3lame</acodec><ar>8000</ar>", "flv",
         "Audio codec mp3 not compatible with flv"},
        {"an uneven size for x264", "<f>mp4</f><s>321x241</s><vcodec>libx264</vcodec><acodec>aac</acodec>", "mp4",
         "width not divisible by 2 (321x241)"},
        {"a size DV has no profile of", "<f>avi</f><s>320x240</s><vcodec>dvvideo</vcodec><acodec>pcm_s16le</acodec>",
         "avi", "Found no DV profile for 320x240 yuv420p video"},
        {"a crop larger than the picture", "<f>mp4</f><croptop>200</croptop><vcodec>mpeg4</vcodec><acodec>aac</acodec>",
         "mp4", "Invalid too big or non positive size for width '160' or height '-80'"},
        // The grid's codecs that this ffmpeg has no encoder of: the step
        // fails, its file is not made in another codec.
        {"MS MPEG-4 version 1", "<f>avi</f><vcodec>msmpeg4v1</vcodec><acodec>mp2</acodec>", "avi",
         "this ffmpeg cannot encode msmpeg4v1 (MPEG-4 part 2 Microsoft variant version 1): it has no encoder for "
         "that codec"},
        {"AMR-NB", "<f>3gp</f><s>176x144</s><vcodec>h263</vcodec><acodec>libamr_nb</acodec><ar>8000</ar><ac>1</ac>",
         "3gp",
         "this ffmpeg cannot encode libamr_nb (AMR-NB (Adaptive Multi-Rate NarrowBand)): it has no encoder for that "
         "codec"},
        {"AMR-WB", "<f>3gp</f><s>176x144</s><vcodec>h263</vcodec><acodec>libamr_wb</acodec><ar>16000</ar><ac>1</ac>",
         "3gp",
         "this ffmpeg cannot encode libamr_wb (AMR-WB (Adaptive Multi-Rate WideBand)): it has no encoder for that "
         "codec"},
    };
    // The first profile of a file only names the digest photos' tool.
    std::string profiles = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuillfernProfile>\n"
                           "  <item type=\"system\"><title>First</title><command><exec>cores/ffmpegzr</exec>"
                           "<i>$ARG[1]</i><output>$ARG[3]</output><ext>mp4</ext></command></item>\n";
    for (const auto& c : cases) {
        profiles += std::string("  <item type=\"system\"><title>") + c.what +
                    "</title><command><exec>cores/ffmpegzr</exec><y/><i>$ARG[1]</i>" + c.options +
                    "<output>$ARG[3]</output><ext>" + c.ext + "</ext></command></item>\n";
    }
    profiles += "</QuillfernProfile>\n";
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/Transcoding_default.xml", profiles));
    Open(1, true);
    Clip("a.avi");
    for (size_t k = 0; k < WXSIZEOF(cases); ++k) {
        SCOPED_TRACE(cases[k].what);
        EXPECT_EQ("Failed: ffmpeg (a.avi): " + std::string(cases[k].reason),
                  ConvertTheClip(static_cast<int>(k) + 1).utf8_string());
        EXPECT_FALSE(Exists(out + "/a." + cases[k].ext));
    }
}

// A normal user's home folder that cannot be written: the program cannot
// make its data folder, so the sheet tool finds no information file; it
// names the folder that could not be made, and why, not only that it has
// no video. The conversion itself is made.
TEST_F(FailureReasonTest, AHomeFolderThatCannotBeWrittenIsNamedByTheSheet)
{
    RUN_AS_NORMAL_USER();
    ASSERT_EQ(chmod(env.Home().fn_str(), 0555), 0);
    Open(SINGLE);
    frame->digestPhotoCheck->SetValue(true);
    AddRow(Clip("a.avi"));
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    chmod(env.Home().fn_str(), 0755);
    EXPECT_EQ("Failed: Glim (a.avi): Glim: the folder " + env.Home().utf8_string() +
                  "/.Quillfern.dir could not be created: " + std::strerror(EACCES) +
                  " (information file: _info.Quillfern.utf8.txt)",
              Status().utf8_string());
    ExpectDuration(out + "/a.mp4", 1.0);
}

// A home folder on a file system that is full once the program has made
// its folders there (a small one the test mounts), or that has room for the
// start of a pass log alone (of a clip of ten seconds, whose log takes tens
// of kilobytes): the first pass of each encoder cannot write its log whole,
// which ffmpeg ends well without (x264 too, without a word, when there is
// no room at all), and the row fails there with that reason, before a
// second pass that would have nothing, or too little, to go by.
TEST_F(FailureReasonTest, APassLogThatCannotBeWrittenIsSaid)
{
    const wxString home = env.Root() + "/full";
    ASSERT_TRUE(wxMkdir(home));
    if (mount("tmpfs", home.fn_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0700") != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here for the home folder: " << std::strerror(errno);
    struct Unmount
    {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{std::string(home.fn_str())};
    env.SetEnv("HOME", home);
    Open(TWO_PASS);
    ASSERT_TRUE(TempDir().StartsWith(home + "/")) << TempDir();
    Clip("a.avi");
    Clip("long.avi", 10);
    // Whatever room is left goes.
    const int fd = open((home + "/filler").fn_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    off_t filled = 0;
    for (ssize_t n; (n = write(fd, block.data(), block.size())) > 0;)
        filled += n;

    const wxString log = OwnTempDir() + wxString::Format("2pass.%lu.log-0.log", wxGetProcessId());
    const struct {
        off_t room;  // given back to the file system
        const char* clip;
    } cases[] = {{0, "a.avi"}, {16384, "long.avi"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        ASSERT_EQ(0, ftruncate(fd, filled - c.room));
        for (int profile : {TWO_PASS, X264_TWO_PASS}) {
            SCOPED_TRACE(profile);
            EXPECT_EQ("Failed: ffmpeg(pass 1 of 2) (" + std::string(c.clip) + "): the pass log " + log.utf8_string() +
                          " could not be written: " + std::strerror(ENOSPC),
                      ConvertTheClip(profile, c.clip).utf8_string());
            EXPECT_FALSE(Exists(out + "/" + wxFileName(c.clip).GetName() + ".mp4"));
            EXPECT_EQ(std::vector<wxString>(), PassLogsLeft());
        }
    }
    close(fd);
}

// The profile grid's encoders that keep no two-pass statistics (GIF here)
// leave the first pass's log empty, as they do with ffmpeg itself: on a
// disk with room that is no fault, and the row makes both passes.
TEST_F(FailureReasonTest, AnEmptyPassLogOfAnEncoderWithoutStatisticsIsNoFault)
{
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/Transcoding_default.xml",
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuillfernProfile>\n"
                               "  <item type=\"system\"><title>First</title><command><exec>cores/ffmpegzr</exec>"
                               "<i>$ARG[1]</i><output>$ARG[3]</output><ext>mp4</ext></command></item>\n"
                               "  <item type=\"system\"><title>GIF</title><command><exec>cores/ffmpegzr</exec><y/>"
                               "<i>$ARG[1]</i><f>gif</f><s>160x120</s><vcodec>gif</vcodec><pass2/><an/>"
                               "<output>$ARG[3]</output><ext>gif</ext></command></item>\n"
                               "</QuillfernProfile>\n"));
    Open(1, true);
    AddRow(Clip("a.avi"));
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    EXPECT_EQ(wxString("Complete"), Cell(0)) << Status().utf8_string();
    wxArrayString steps;
    for (const char* s : {"ffmpeg(pass 1 of 2)", "ffmpeg(pass 2 of 2)"})
        steps.Add(s);
    EXPECT_EQ(steps, frame->stepNames);
    EXPECT_EQ("gif\n", ProbeValues(out + "/a.gif", "-select_streams v:0 -show_entries stream=codec_name"));
    EXPECT_EQ(std::vector<wxString>(), PassLogsLeft());
}

}  // namespace
