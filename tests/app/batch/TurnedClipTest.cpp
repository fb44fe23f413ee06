// Clips stored as a landscape picture with a turn in their stream, as
// phones store portrait clips: ffmpeg turns the picture upright as it
// decodes, and every size the main window works out from the media probe
// (the list's video column, the current input, the aspect fix of a
// conversion and of the preview) is the picture's as it is shown.
#include "PictureShape.h"

namespace {

// The turns a phone stores, in degrees as ffmpeg's "rotate" metadata takes
// them; a quarter turn shows the picture upright.
const struct {
    int degrees;
    bool upright;  // shown 180 wide and 320 high
} kTurns[] = {{0, false}, {90, true}, {180, false}, {270, true}};

class TurnedClipTest : public PictureShapeTest
{
protected:
    // A clip for each turn, stored 320x180, black with a white square of
    // 90 pixels in its middle, with the turn in its stream
    // ("-metadata:s:v:0 rotate=..."), the rows of the list in that order.
    void SetUp() override
    {
        PictureShapeTest::SetUp();
        const wxString stored = in + "/stored.mp4";
        ASSERT_NO_FATAL_FAILURE(Ffmpeg("-f lavfi -i " +
                                       CommandLine::Quote("color=c=black:s=320x180:r=10:d=1,"
                                                          "drawbox=x=115:y=45:w=90:h=90:color=white:t=fill") +
                                       " -pix_fmt yuv420p -c:v libx264 " + CommandLine::Quote(stored)));
        for (const auto& turn : kTurns) {
            const wxString turned = in + wxString::Format("/turned%d.mp4", turn.degrees);
            ASSERT_NO_FATAL_FAILURE(Ffmpeg("-i " + CommandLine::Quote(stored) + " -c copy " +
                                           wxString::Format("-metadata:s:v:0 rotate=%d ", turn.degrees) +
                                           CommandLine::Quote(turned)));
            clips.push_back(turned);
        }
    }

    // The shipped Flash Video profile (320x240) with the aspect fix of the
    // method (0 pad margin, 1 cut margin).
    void OpenFlashWith(int method) { OpenShippedWithFix("Flash Video", method); }

    std::vector<wxString> clips;
};

TEST_F(TurnedClipTest, TheListShowsThePictureAsItIsShown)
{
    ASSERT_NO_FATAL_FAILURE(OpenFlashWith(0));
    ASSERT_NO_FATAL_FAILURE(AddClips(clips));
    for (size_t k = 0; k < clips.size(); ++k) {
        SCOPED_TRACE(kTurns[k].degrees);
        const wxString video = Cell(static_cast<int>(k), 7);
        const wxString size = kTurns[k].upright ? " 180x320 [SAR 1:1 DAR 9:16]" : " 320x180 [SAR 1:1 DAR 16:9]";
        EXPECT_TRUE(video.Contains(size + ",")) << video.utf8_string();
        EXPECT_TRUE(video.StartsWith(" h264 ")) << video.utf8_string();
        ASSERT_NO_FATAL_FAILURE(Choose(static_cast<int>(k), clips[k]));
        EXPECT_EQ(size, frame->inputVideoSize);
    }
}

// The square stays square through the aspect fix, in the converted file
// and in the preview, at every turn and with either method; the pad margin
// keeps the profile's size.
TEST_F(TurnedClipTest, TheAspectFixKeepsTheShapeOfTheShownPicture)
{
    for (const int method : {0, 1}) {
        SCOPED_TRACE("method " + std::to_string(method));
        Destroy();
        ASSERT_NO_FATAL_FAILURE(OpenFlashWith(method));
        for (size_t k = 0; k < clips.size(); ++k) {
            SCOPED_TRACE(kTurns[k].degrees);
            ASSERT_NO_FATAL_FAILURE(AddClips({clips[k]}));
            ClickConvert();
            ASSERT_TRUE(WaitBatch());
            ASSERT_EQ(wxString("Complete"), Cell(0)) << Status().utf8_string();
            const wxString output = out + wxString::Format("/turned%d.flv", kTurns[k].degrees);
            const wxImage converted = FirstFrame(output, env.Root() + "/converted.png");
            ExpectSquare(converted, "converted");
            if (method == 0) {
                EXPECT_EQ(wxSize(320, 240), converted.GetSize());
            }

            ASSERT_NO_FATAL_FAILURE(Choose(0, clips[k]));
            ExpectSquare(PreviewPicture(), "preview");
        }
    }
}

}  // namespace
