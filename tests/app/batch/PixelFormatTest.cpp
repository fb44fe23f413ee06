// Clips of 10 bits, or in 4:2:2 or 4:4:4, as cameras make them: every
// output of a device's encoder (x264 here) is 8-bit 4:2:0, which the
// devices the profiles name play, unless the profile names a pixel format
// of its own. The profiles are the shipped
// file's and a user's own file as earlier versions wrote them: neither
// names a pixel format.
#include "BatchSupport.h"

#include "framepreview.h"

#include <wx/log.h>

namespace {

class PixelFormatTest : public BatchTest
{
protected:
    // A short clip with picture and sound, its picture H.264 in the pixel
    // format.
    wxString DeepClip(const wxString& pixelFormat)
    {
        const wxString path = in + "/" + pixelFormat + ".mp4";
        const wxString command = "/usr/bin/ffmpeg -v error -y -f lavfi -i testsrc=size=160x120:rate=25:duration=0.4 "
                                 "-f lavfi -i sine=duration=0.4 -pix_fmt " + pixelFormat +
                                 " -c:v libx264 -c:a aac -shortest " + CommandLine::Quote(path);
        wxString out, err;
        EXPECT_EQ(0, SyncExecute(command, &out, &err, true)) << err.utf8_string();
        EXPECT_EQ(pixelFormat + "\n", PixelFormat(path));
        return path;
    }

    static wxString PixelFormat(const wxString& path)
    {
        return ProbeValues(path, "-select_streams v:0 -show_entries stream=pix_fmt");
    }

    // Converts each clip with the chosen profile, a batch of its own; its
    // output, named as the clip with the extension, is 8-bit 4:2:0.
    void ExpectEightBitFourTwoZero(const std::vector<wxString>& clips, const wxString& extension)
    {
        for (const wxString& clip : clips) {
            const wxString output = out + "/" + wxFileName(clip).GetName() + "." + extension;
            SCOPED_TRACE(output.utf8_string());
            ClearRows();
            AddRow(clip);
            ClickConvert();
            ASSERT_TRUE(WaitBatch());
            EXPECT_EQ(wxString("Complete"), Cell(0)) << Status().utf8_string();
            EXPECT_EQ("yuv420p\n", PixelFormat(output));
            // Not H.264's "High 10", "High 4:2:2" or "High 4:4:4".
            const wxString profile = ProbeValues(output, "-select_streams v:0 -show_entries stream=profile");
            EXPECT_FALSE(profile.Contains("10") || profile.Contains("4:")) << profile.utf8_string();
            RemoveIfThere(output);
        }
    }
};

// The iPod profile, whose x264 would keep what the source has, with each
// kind of source, by itself and by the alternative method (the
// alternative build with the iPod preset file). (The other shipped
// profiles' encoders take 8-bit 4:2:0 alone.)
TEST_F(PixelFormatTest, TheIpodProfileMakesEightBitFourTwoZero)
{
    const std::vector<wxString> sources = {DeepClip("yuv420p10le"), DeepClip("yuv422p"), DeepClip("yuv444p")};
    ASSERT_NO_FATAL_FAILURE(OpenShipped("iPod / iPhone - H.264"));
    ASSERT_NO_FATAL_FAILURE(ExpectEightBitFourTwoZero(sources, "mp4"));
    frame->alterMethodIpodCheck->SetValue(true);
    ASSERT_NO_FATAL_FAILURE(ExpectEightBitFourTwoZero({sources[0]}, "mp4"));
}

// A user's own profile file from an earlier version, its two passes of
// x264; and the preview of a deep clip, whose picture file is no device's:
// a JPEG of the clip's own 4:2:2, as ffmpeg makes it, shown in the window.
TEST_F(PixelFormatTest, AUsersOwnProfileMakesEightBitFourTwoZeroAndThePreviewKeepsTheClipsChroma)
{
    const wxString clip = DeepClip("yuv422p");
    Open(X264_TWO_PASS);
    ASSERT_NO_FATAL_FAILURE(ExpectEightBitFourTwoZero({clip}, "mp4"));

    frame->inputFilePath = clip;
    frame->inputDuration = " 00:00:01.00";
    frame->Preview();
    ASSERT_TRUE(Messages().empty()) << Messages()[0].utf8_string();
    EXPECT_EQ("yuvj422p\n", PixelFormat(framePreview::SnapshotPath()));
    ASSERT_NE(frame->previewWindow, nullptr);
    EXPECT_TRUE(frame->previewWindow->HasPicture());
}

}  // namespace
