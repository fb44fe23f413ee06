// File names that begin with "-": an output folder typed as "-rel" and
// inputs listed from "-in", both relative to the working folder. Every tool
// the batch runs takes them as names, never as options: the converter with
// one pass and two, both joiners, the sheet tool, the PSP thumbnail and the
// media probe. Real runs on clips the test makes.
#include "BatchSupport.h"

namespace {

class DashPathTest : public BatchTest
{
protected:
    void SetUp() override
    {
        BatchTest::SetUp();
        ASSERT_EQ(env.Work(), wxGetCwd());
        ASSERT_TRUE(wxMkdir(env.Work() + "/-in"));
        ASSERT_TRUE(wxMkdir(env.Work() + "/-rel"));
    }

    // A clip in "-in", listed by its relative name.
    wxString RelativeClip(const wxString& name, double seconds)
    {
        EXPECT_TRUE(MakeClip(env.Work() + "/-in/" + name, seconds)) << name.utf8_string();
        return "-in/" + name;
    }

    void ConvertIntoRel()
    {
        for (const wxString& path : FilesBelow(env.Work() + "/-rel"))
            wxRemoveFile(path);
        frame->outputDirectoryText->SetValue("-rel");
        ClickConvert();
        ASSERT_TRUE(WaitBatch());
        EXPECT_TRUE(Messages().empty()) << Messages()[0].utf8_string();
        EXPECT_EQ(wxString("ffmpeg process tarminated."), Status());
    }
};

TEST_F(DashPathTest, RelativeNamesThatBeginWithADashReachEveryToolAsNames)
{
    Open(SINGLE);
    const wxString a = RelativeClip("a.avi", 1), b = RelativeClip("b.avi", 1);

    wxString duration, video, audio;
    frame->GetFFMpegInfo(a, &duration, &video, &audio);
    EXPECT_TRUE(duration.StartsWith(" 00:00:01.")) << duration.utf8_string();
    EXPECT_TRUE(video.Contains("160x120")) << video.utf8_string();

    const struct {
        const char* name;
        int profile;
        bool join;
        bool sheet;
        const char* made;  // what else it makes in -rel: the joined file or a picture
    } cases[] = {
        {"one pass", SINGLE, false, false, nullptr},
        {"two passes", TWO_PASS, false, false, nullptr},
        {"mencoder join", DIVX, true, false, "both.avi"},
        {"mp4box join", SINGLE, true, false, "both.mp4"},
        {"sheet", SINGLE, false, true, "a_digest.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.Clear();
        SelectProfile(c.profile);
        ClearRows();
        AddRow(a);
        AddRow(b);
        frame->combinedVideoCheck->SetValue(c.join);
        frame->digestPhotoCheck->SetValue(c.sheet);
        if (c.join)
            prompts.AnswerText("both");
        ConvertIntoRel();
        const wxString ext = c.profile == DIVX ? ".avi" : ".mp4";
        EXPECT_EQ(wxString("Complete"), Cell(0));
        EXPECT_EQ(wxString("Complete"), Cell(1));
        const wxString partA = env.Work() + "/-rel/a" + ext, partB = env.Work() + "/-rel/b" + ext;
        ExpectDuration(partA, 1.0);
        ExpectDuration(partB, 1.0);
        const wxString made = c.made ? env.Work() + "/-rel/" + c.made : wxString();
        if (c.join) {
            EXPECT_NEAR(ProbeDuration(partA) + ProbeDuration(partB), ProbeDuration(made), 0.1) << made.utf8_string();
        } else if (c.sheet) {
            EXPECT_TRUE(wxImage(made).IsOk()) << made.utf8_string();
        }
    }

    // The PSP thumbnail, taken from the converted file, with the shipped
    // PSP profile.
    Destroy();
    prompts.Clear();
    const wxString profiles = "/Transcoding_default.xml";
    ASSERT_TRUE(WriteFileBytes(env.Work() + profiles, ReadFileBytes(RunDir() + profiles)));
    ASSERT_NO_FATAL_FAILURE(OpenShippedPspWithAClip());
    ClearRows();
    AddRow(RelativeClip("long.avi", 5));
    ConvertIntoRel();
    EXPECT_EQ(wxString("Complete"), Cell(0));
    ExpectDuration(env.Work() + "/-rel/long.mp4", 5.0, 0.2);
    wxImage thumb;
    EXPECT_TRUE(thumb.LoadFile(env.Work() + "/-rel/long.jpg", wxBITMAP_TYPE_JPEG));
    EXPECT_EQ(160, thumb.GetWidth());
}

}  // namespace
