// A step whose output did not fit is never complete: a tool that hides its
// failed writes in its exit status (ffmpeg writing an MP3 file, mencoder
// joining DivX files) leaves its file cut short in a small file system
// that fills up, sized from a whole run so that all but a few per cent of
// the file fit. The step fails because the disk is full, its partial file
// goes, and what earlier steps made stays.
#include "BatchSupport.h"
#include "FileStamp.h"
#include "SmallFileSystem.h"

namespace {

class FullDiskTest : public BatchTest
{
protected:
    // The folder of the small file system, and the batch's outputs go
    // there from now on.
    wxString FullFolder()
    {
        const wxString full = env.Root() + "/full";
        EXPECT_TRUE(wxMkdir(full));
        frame->outputDirectoryText->SetValue(full);
        return full;
    }

    static unsigned long long Size(const wxString& path) { return static_cast<unsigned long long>(FileStamp::Of(path).size); }
};

TEST_F(FullDiskTest, AnMp3FileThatDidNotFitIsNoConversion)
{
    ASSERT_NO_FATAL_FAILURE(OpenShipped("MP3 audio"));
    AddRow(Clip("clip.avi", 4));
    // ffmpeg ends with 0 however much of an MP3 file it could not write.
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    ASSERT_EQ(wxString("Complete"), Cell(0)) << Status().utf8_string();
    const unsigned long long whole = Size(out + "/clip.mp3");
    ASSERT_GT(whole, 0u);

    const wxString full = FullFolder();
    const SmallFileSystem disk(full, SmallFileSystem::RoomFor(whole, 0.97));
    if (!disk.Mounted())
        GTEST_SKIP() << disk.WhyNot();
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    EXPECT_EQ(wxString("Failed"), Cell(0));
    EXPECT_EQ("Failed: ffmpeg (clip.avi): the disk is full", Status().utf8_string());
    EXPECT_FALSE(Exists(full + "/clip.mp3"));
}

TEST_F(FullDiskTest, AJoinedFileThatDidNotFitIsNoJoin)
{
    Open(DIVX);
    AddRow(Clip("a.avi", 2));
    AddRow(Clip("b.avi", 2));
    frame->combinedVideoCheck->SetValue(true);
    prompts.AnswerText("joined all");
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    ASSERT_EQ(wxString("ffmpeg process tarminated."), Status());
    const unsigned long long a = Size(out + "/a.avi"), b = Size(out + "/b.avi"), joined = Size(out + "/joined all.avi");
    ASSERT_GT(joined, a);

    // Room for the parts, and for 92 % of the joined file.
    const wxString full = FullFolder();
    const SmallFileSystem disk(full, SmallFileSystem::RoomOf(a) + SmallFileSystem::RoomOf(b) +
                                         SmallFileSystem::RoomFor(joined, 0.92));
    if (!disk.Mounted())
        GTEST_SKIP() << disk.WhyNot();
    prompts.AnswerText("joined all");
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    EXPECT_EQ(wxString("Complete"), Cell(0));
    EXPECT_EQ(wxString("Complete"), Cell(1));
    EXPECT_EQ("Failed: mencoder (joined all.avi): the disk is full", Status().utf8_string());
    EXPECT_FALSE(Exists(full + "/joined all.avi"));
    EXPECT_EQ(a, Size(full + "/a.avi"));
    EXPECT_EQ(b, Size(full + "/b.avi"));
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
