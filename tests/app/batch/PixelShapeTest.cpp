// Clips whose pixels are not square, as camcorders and DVDs store them:
// the aspect fix fits the picture at the shape it is shown at, and its
// output has square pixels, so that a circle stays a circle in every
// player, also in one that ignores the pixels' shape. The preview shows
// what the converted file shows.
#include "PictureShape.h"

#include "FFmpegZrParam.h"

namespace {

// Each clip: grey, with a white box that is square as it is shown, in the
// middle; shown at the aspect given (its width times the pixels' shape,
// over its height).
const struct {
    const char* name;
    const char* size;  // as stored
    const char* pixels;  // the pixels' shape, as setsar takes it
    int boxWidth, boxHeight;  // as stored
    double shown;
} kClips[] = {
    {"phone.mp4", "640x360", "4/3", 90, 120, 64.0 / 27},
    {"dvd.mp4", "720x480", "8/9", 135, 120, 4.0 / 3},
    {"dvd-wide.mp4", "720x480", "32/27", 108, 128, 16.0 / 9},
    {"hdv.mp4", "1440x1080", "4/3", 300, 400, 16.0 / 9},
};

// The grey of the picture, and what counts as it against the black pads.
const char kGrey[] = "0x505050";
const int kGreyLevel = 40;

class PixelShapeTest : public PictureShapeTest
{
protected:
    // The clips, and after them the first one turned by a quarter in its
    // stream (shown 27:64), as a phone stores an upright clip.
    void SetUp() override
    {
        PictureShapeTest::SetUp();
        for (const auto& c : kClips) {
            unsigned long width = 0, height = 0;
            ASSERT_TRUE(AspectFixResizeParam::SizeString2Ints(c.size, &width, &height));
            const wxString picture = wxString::Format(
                "color=c=%s:s=%s:r=10:d=0.2,drawbox=x=%lu:y=%lu:w=%d:h=%d:color=white:t=fill,setsar=%s", kGrey, c.size,
                (width - c.boxWidth) / 2, (height - c.boxHeight) / 2, c.boxWidth, c.boxHeight, c.pixels);
            clips.push_back(in + "/" + c.name);
            shown.push_back(c.shown);
            ASSERT_NO_FATAL_FAILURE(Ffmpeg("-f lavfi -i " + CommandLine::Quote(picture) +
                                           " -pix_fmt yuv420p -c:v libx264 " + CommandLine::Quote(clips.back())));
        }
        clips.push_back(in + "/phone-turned.mp4");
        shown.push_back(27.0 / 64);
        ASSERT_NO_FATAL_FAILURE(Ffmpeg("-i " + CommandLine::Quote(clips[0]) + " -c copy -metadata:s:v:0 rotate=90 " +
                                       CommandLine::Quote(clips.back())));
    }

    std::vector<wxString> clips;
    std::vector<double> shown;
};

// Where the picture and its square lie in a frame of the output, and the
// preview's frame is the same.
struct Measured {
    wxSize size;
    wxRect picture;  // the grey
    wxRect square;   // the white
};

Measured Measure(const wxImage& image)
{
    return {image.GetSize(), BrightExtent(image, kGreyLevel), BrightExtent(image)};
}

// The first picture of a converted file (written as picture), measured;
// its pixels must be square.
Measured SquarePixelsOf(const wxString& output, const wxString& picture)
{
    EXPECT_EQ("1:1", ProbeValues(output, "-select_streams v:0 -show_entries stream=sample_aspect_ratio")
                         .Trim()
                         .utf8_string());
    return Measure(FirstFrame(output, picture));
}

void ExpectNear(const wxRect& expected, const wxRect& actual, int slack, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, slack) << what;
    EXPECT_NEAR(expected.y, actual.y, slack) << what;
    EXPECT_NEAR(expected.width, actual.width, slack) << what;
    EXPECT_NEAR(expected.height, actual.height, slack) << what;
}

// Through the iPhone profile (480x320): with the pad margin the frame is
// the profile's size, the picture at its shown aspect in its middle; with
// the cut margin the frame is the picture, at its shown aspect. Either
// way the pixels are square and the square stays square; the preview of
// each clip shows what its converted file shows.
TEST_F(PixelShapeTest, TheAspectFixGivesThePictureAsItIsShownInSquarePixels)
{
    for (const int method : {0, 1}) {
        SCOPED_TRACE("method " + std::to_string(method));
        Destroy();
        ASSERT_NO_FATAL_FAILURE(OpenShippedWithFix("iPhone / iPod touch - MPEG-4 MP4 (480x320)", method));
        ASSERT_NO_FATAL_FAILURE(AddClips(clips));
        ClickConvert();
        ASSERT_TRUE(WaitBatch());
        for (size_t k = 0; k < clips.size(); ++k) {
            const wxString name = wxFileName(clips[k]).GetName();
            SCOPED_TRACE(name.utf8_string());
            ASSERT_EQ(wxString("Complete"), Cell(static_cast<int>(k))) << Status().utf8_string();
            const wxString output = out + "/" + name + ".mp4";
            const Measured converted = SquarePixelsOf(output, env.Root() + "/converted.png");
            ASSERT_GT(converted.picture.width, 0);
            // The picture fitted inside the profile's size.
            const wxSize fitted = shown[k] > 1.5 ? wxSize(480, int(480 / shown[k] + 0.5))
                                                 : wxSize(int(320 * shown[k] + 0.5), 320);
            if (method == 0) {
                // In the middle of the frame (the pads are multiples of 2).
                EXPECT_EQ(wxSize(480, 320), converted.size);
                ExpectNear(wxRect(wxPoint((480 - fitted.x) / 2, (320 - fitted.y) / 2), fitted), converted.picture, 4,
                           "the picture");
            } else {
                // The whole frame (its cut side a multiple of 16).
                ExpectNear(wxRect(converted.size), converted.picture, 2, "the picture");
                ExpectNear(wxRect(fitted), wxRect(converted.size), 8, "the frame");
            }
            EXPECT_NEAR(1.0, double(converted.square.width) / converted.square.height, 0.08)
                << "the square is " << converted.square.width << "x" << converted.square.height;

            ASSERT_NO_FATAL_FAILURE(Choose(static_cast<int>(k), clips[k]));
            const Measured preview = Measure(PreviewPicture());
            EXPECT_EQ(converted.size, preview.size);
            ExpectNear(converted.picture, preview.picture, 2, "the preview's picture");
            ExpectNear(converted.square, preview.square, 2, "the preview's square");
        }
    }
}

// The settings' turn by a quarter (90 or 270 degrees) comes after the
// aspect fix: the frame that the fix makes comes out turned, its sides
// swapped, still of square pixels, the picture upright in it at its shown
// aspect and the square still square; the preview shows the same.
TEST_F(PixelShapeTest, AQuarterTurnOfTheSettingsKeepsThePixelsSquare)
{
    const wxString name = wxFileName(clips[0]).GetName();
    // The picture fitted inside the profile's size, before the turn.
    const wxSize fitted(480, int(480 / shown[0] + 0.5));
    for (const int method : {0, 1}) {
        for (const int rotate : {1, 3}) {
            SCOPED_TRACE("method " + std::to_string(method) + ", rotate " + std::to_string(rotate));
            Destroy();
            ASSERT_NO_FATAL_FAILURE(OpenShippedWithFix("iPhone / iPod touch - MPEG-4 MP4 (480x320)", method));
            frame->configParam->ffmpegZrParam->SetRotate(rotate);
            ASSERT_NO_FATAL_FAILURE(AddClips({clips[0]}));
            ClickConvert();
            ASSERT_TRUE(WaitBatch());
            ASSERT_EQ(wxString("Complete"), Cell(0)) << Status().utf8_string();
            const wxString output = out + "/" + name + ".mp4";
            const Measured converted = SquarePixelsOf(output, env.Root() + "/converted.png");
            ASSERT_GT(converted.picture.width, 0);
            if (method == 0) {
                // The profile's frame turned, the picture in its middle.
                EXPECT_EQ(wxSize(320, 480), converted.size);
                ExpectNear(wxRect(wxPoint((320 - fitted.y) / 2, (480 - fitted.x) / 2), wxSize(fitted.y, fitted.x)),
                           converted.picture, 4, "the picture");
            } else {
                // The picture's frame turned.
                ExpectNear(wxRect(converted.size), converted.picture, 2, "the picture");
                ExpectNear(wxRect(wxSize(fitted.y, fitted.x)), wxRect(converted.size), 8, "the frame");
            }
            EXPECT_NEAR(1.0, double(converted.square.width) / converted.square.height, 0.08)
                << "the square is " << converted.square.width << "x" << converted.square.height;

            // The preview as it draws its picture: at the shape the snapshot's
            // pixels give it.
            ASSERT_NO_FATAL_FAILURE(Choose(0, clips[0]));
            PreviewPicture();
            ASSERT_TRUE(frame->previewWindow->m_bitmap.IsOk());
            const Measured preview = Measure(frame->previewWindow->m_bitmap.ConvertToImage());
            EXPECT_EQ(converted.size, preview.size);
            ExpectNear(converted.picture, preview.picture, 2, "the preview's picture");
            ExpectNear(converted.square, preview.square, 2, "the preview's square");
        }
    }
}

// Without the aspect fix the converted file keeps the shape the picture is
// shown at in the pixels' shape it stores (the profile's size, pixels that
// are not square): the preview draws its picture at that shape too, as a
// player shows the file.
TEST_F(PixelShapeTest, ThePreviewShowsThePictureAtTheShapeTheConvertedFileIsShownAt)
{
    ASSERT_NO_FATAL_FAILURE(OpenShipped("iPhone / iPod touch - MPEG-4 MP4 (480x320)"));
    frame->configParam->aspectFixResizeParam->SetFixAspect(false);
    const std::vector<wxString> some{clips[0], clips[1], clips.back()};
    ASSERT_NO_FATAL_FAILURE(AddClips(some));
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    for (size_t k = 0; k < some.size(); ++k) {
        const wxString name = wxFileName(some[k]).GetName();
        SCOPED_TRACE(name.utf8_string());
        ASSERT_EQ(wxString("Complete"), Cell(static_cast<int>(k))) << Status().utf8_string();
        const double shownAt = ProbeDisplayAspect(out + "/" + name + ".mp4");
        ASSERT_GT(shownAt, 0);

        ASSERT_NO_FATAL_FAILURE(Choose(static_cast<int>(k), some[k]));
        PreviewPicture();
        ASSERT_TRUE(frame->previewWindow->m_bitmap.IsOk());
        const Measured preview = Measure(frame->previewWindow->m_bitmap.ConvertToImage());
        EXPECT_NEAR(shownAt, double(preview.size.x) / preview.size.y, 0.02 * shownAt);
        EXPECT_EQ(wxSize(frame->previewWindow->m_imageWidth, frame->previewWindow->m_imageHeight), preview.size);
        ExpectNear(wxRect(preview.size), preview.picture, 2, "the picture");
        EXPECT_NEAR(1.0, double(preview.square.width) / preview.square.height, 0.08)
            << "the square is " << preview.square.width << "x" << preview.square.height;
    }
}

}  // namespace
