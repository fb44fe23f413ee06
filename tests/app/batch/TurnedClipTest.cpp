// Clips stored as a landscape picture with a turn in their stream, as
// phones store portrait clips: ffmpeg turns the picture upright as it
// decodes, and every size the main window works out from the media probe
// (the list's video column, the current input, the aspect fix of a
// conversion and of the preview) is the picture's as it is shown.
#include "BatchSupport.h"

#include "framepreview.h"

#include "AspectFixResizeParam.h"

#include <wx/log.h>

namespace {

// The turns a phone stores, in degrees as ffmpeg's "rotate" metadata takes
// them; a quarter turn shows the picture upright.
const struct {
    int degrees;
    bool upright;  // shown 180 wide and 320 high
} kTurns[] = {{0, false}, {90, true}, {180, false}, {270, true}};

// The extent of the white in a picture: the box around its bright pixels.
wxSize WhiteExtent(const wxImage& image)
{
    int left = image.GetWidth(), right = -1, top = image.GetHeight(), bottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (image.GetGreen(x, y) < 128)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? wxSize() : wxSize(right - left + 1, bottom - top + 1);
}

// The first frame of a clip, as a picture.
wxImage FirstFrame(const wxString& clip, const wxString& picture)
{
    wxString out, err;
    const wxString command = "/usr/bin/ffmpeg -v error -y -i " + CommandLine::Quote(clip) +
                             " -frames:v 1 -update 1 " + CommandLine::Quote(picture);
    wxImage image;
    wxLogNull quiet;
    if (SyncExecute(command, &out, &err, true) == 0)
        image.LoadFile(picture);
    return image;
}

// Whether a white square came out square: its width over its height is 1
// within what the sizes' rounding leaves.
void ExpectSquare(const wxImage& image, const char* what)
{
    ASSERT_TRUE(image.IsOk()) << what;
    const wxSize white = WhiteExtent(image);
    ASSERT_GT(white.y, 0) << what;
    EXPECT_NEAR(1.0, double(white.x) / white.y, 0.08) << what << ": the square is " << white.x << "x" << white.y;
}

class TurnedClipTest : public BatchTest
{
protected:
    // A clip for each turn, stored 320x180, black with a white square of
    // 90 pixels in its middle, with the turn in its stream
    // ("-metadata:s:v:0 rotate=..."), the rows of the list in that order.
    void SetUp() override
    {
        BatchTest::SetUp();
        const wxString stored = in + "/stored.mp4";
        wxString out, err;
        const wxString make = "/usr/bin/ffmpeg -v error -y -f lavfi -i " +
                              CommandLine::Quote("color=c=black:s=320x180:r=10:d=1,"
                                                 "drawbox=x=115:y=45:w=90:h=90:color=white:t=fill") +
                              " -pix_fmt yuv420p -c:v libx264 " + CommandLine::Quote(stored);
        ASSERT_EQ(0, SyncExecute(make, &out, &err, true)) << err.utf8_string();
        for (const auto& turn : kTurns) {
            const wxString turned = in + wxString::Format("/turned%d.mp4", turn.degrees);
            const wxString command = "/usr/bin/ffmpeg -v error -y -i " + CommandLine::Quote(stored) + " -c copy " +
                                     wxString::Format("-metadata:s:v:0 rotate=%d ", turn.degrees) +
                                     CommandLine::Quote(turned);
            ASSERT_EQ(0, SyncExecute(command, &out, &err, true)) << err.utf8_string();
            clips.push_back(turned);
        }
    }

    // The shipped Flash Video profile (320x240) with the aspect fix of the
    // method (0 pad margin, 1 cut margin).
    void OpenFlashWith(int method)
    {
        ASSERT_NO_FATAL_FAILURE(OpenShipped("Flash Video"));
        AspectFixResizeParam* fix = frame->configParam->aspectFixResizeParam;
        fix->SetFixAspect(true);
        fix->SetFixAspectMethod(method);
    }

    // The clips as the rows of the list, added as a user adds them: probed
    // by the real alternative build.
    void AddClips(const std::vector<wxString>& paths)
    {
        ClearRows();
        for (const wxString& path : paths)
            frame->AddFileEntry(path);
        ASSERT_EQ(static_cast<int>(paths.size()), frame->inputFileGrid->GetNumberRows());
    }

    // The row becomes the current input.
    void Choose(int row, const wxString& clip)
    {
        frame->inputFileGrid->SelectRow(row);
        frame->SetInputFilePath();
        ASSERT_EQ(clip, frame->inputFilePath);
    }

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
            frame->Preview();
            ASSERT_TRUE(Messages().empty()) << Messages()[0].utf8_string();
            wxImage preview;
            {
                wxLogNull quiet;
                preview.LoadFile(framePreview::SnapshotPath());
            }
            ExpectSquare(preview, "preview");
        }
    }
}

}  // namespace
