// The aspect fix: output size and pads from the target and source sizes,
// computed in x87 extended precision. Each row also computes the same
// formula in double precision, to show that the precision decides the
// result for the rows where the two differ.
#include "ProfileItem.h"

#include <wx/string.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace {

struct AspectRow {
    const char* method;  // fixAspectMethod
    const char* target;  // s
    const char* source;  // sourceVideoSize
    const char* appended;
    const char* withDouble;  // the same formula in double precision
};

// The formula of the builder, in double precision, for comparison only.
std::string AspectInDouble(int method, double W, double H, double w, double h)
{
    char buf[128];
    if (method == 0) {
        const double r = w / h;
        if (W / H > r) {
            double q = W - r * H;
            q = q * 0.25;
            const long n = static_cast<long>(q);
            std::snprintf(buf, sizeof buf, " -s %ldx%ld -padleft %ld -padright %ld", static_cast<long>(W) - 4 * n,
                          static_cast<long>(H), 2 * n, 2 * n);
        } else {
            double q = H - W / r;
            q = q * 0.25;
            const long n = static_cast<long>(q);
            std::snprintf(buf, sizeof buf, " -s %ldx%ld -padtop %ld -padbottom %ld", static_cast<long>(W),
                          static_cast<long>(H) - 4 * n, 2 * n, 2 * n);
        }
    } else {
        long width, height;
        if (H / W < h / w) {
            const long k = static_cast<long>(w * (H / h));
            width = ((k + 8) / 16) * 16;
            height = static_cast<long>(H);
        } else {
            const long k = static_cast<long>(h * (W / w));
            width = static_cast<long>(W);
            height = ((k + 8) / 16) * 16;
        }
        std::snprintf(buf, sizeof buf, " -s %ldx%ld", width, height);
    }
    return buf;
}

const AspectRow kRows[] = {
    {"0", "640x360", "352x288", " -s 440x360 -padleft 100 -padright 100", " -s 444x360 -padleft 98 -padright 98"},
    {"0", "176x144", "352x240", " -s 176x120 -padtop 12 -padbottom 12", " -s 176x124 -padtop 10 -padbottom 10"},
    {"0", "240x180", "288x240", " -s 220x180 -padleft 10 -padright 10", " -s 216x180 -padleft 12 -padright 12"},
    {"0", "720x480", "720x480", " -s 720x480 -padtop 0 -padbottom 0", " -s 720x480 -padtop 0 -padbottom 0"},
    {"1", "640x480", "720x480", " -s 640x432", " -s 640x432"},
    {"1", "640x360", "640x480", " -s 480x360", " -s 480x360"},
    {"1", "240x180", "336x168", " -s 240x112", " -s 240x128"},
};

// A profile with the aspect fix of the method, to the target size, for a
// source of that size text.
ProfileItem FixingProfile(const char* method, const char* target, const std::string& source)
{
    ProfileItem p;
    p.exec = "tool";
    p.i = "in";
    p.fixAspect = true;
    p.fixAspectMethod = method;
    p.s = target;
    p.sourceVideoSize = source;
    return p;
}

}  // namespace

TEST(AspectFix, WorkedTableInExtendedPrecision)
{
    // The builder's arithmetic needs the x87 80-bit format.
    ASSERT_EQ(LDBL_MANT_DIG, 64);

    for (const AspectRow& row : kRows) {
        ProfileItem p = FixingProfile(row.method, row.target, row.source);
        // Options that the aspect fix must leave out.
        p.aspect = "4:3";
        p.croptop = "2";
        p.padleft = "6";
        const std::string expected = std::string("tool -i \"in\"") + row.appended;
        EXPECT_EQ(std::string(p.GetTranscodeCommand(false, false, false).utf8_str()), expected)
            << row.target << " from " << row.source;

        unsigned long W = 0, H = 0, w = 0, h = 0;
        ASSERT_EQ(std::sscanf(row.target, "%lux%lu", &W, &H), 2);
        ASSERT_EQ(std::sscanf(row.source, "%lux%lu", &w, &h), 2);
        const std::string inDouble = AspectInDouble(row.method[0] - '0', static_cast<double>(W),
                                                    static_cast<double>(H), static_cast<double>(w),
                                                    static_cast<double>(h));
        EXPECT_EQ(inDouble, row.withDouble) << row.target << " from " << row.source;
    }
}

// The source sizes as the media probe's video description gives them:
// after a blank, with the shape of the pixels and of the picture.
TEST(AspectFix, SquarePixelsGiveTheCommandOfTheBareSize)
{
    for (const AspectRow& row : kRows) {
        for (const char* shape : {"", " [SAR 1:1 DAR 4:3]", " [SAR 1:1 DAR 16:9]"}) {
            ProfileItem p = FixingProfile(row.method, row.target, std::string(" ") + row.source + shape);
            EXPECT_EQ(std::string(p.GetTranscodeCommand(false, false, false).utf8_str()),
                      std::string("tool -i \"in\"") + row.appended)
                << row.target << " from " << p.sourceVideoSize.utf8_string();
            // A turn of the settings adds itself alone.
            p.rotate = "1";
            EXPECT_EQ(std::string(p.GetTranscodeCommand(false, false, false).utf8_str()),
                      std::string("tool -i \"in\"") + row.appended + " -rotate 1")
                << row.target << " from " << p.sourceVideoSize.utf8_string();
        }
    }
}

// A source of pixels that are not square is fitted at the aspect it is
// shown at (its width times the pixels' shape, over its height), and its
// output frame gets square pixels: -aspect of the frame's size, as the
// frame comes out of the settings' turn (a quarter turn swaps its sides).
TEST(AspectFix, PixelsThatAreNotSquareCountAsShown)
{
    const struct {
        const char* method;
        const char* target;
        const char* source;  // as the probe describes it
        const char* appended;
        const char* rotate = "";  // the settings' turn
    } cases[] = {
        // 64:27, which as square pixels (16:9) would be 480x272.
        {"0", "480x320", " 640x360 [SAR 4:3 DAR 64:27]", " -s 480x204 -padtop 58 -padbottom 58 -aspect 480:320"},
        {"1", "480x320", " 640x360 [SAR 4:3 DAR 64:27]", " -s 480x208 -aspect 480:208"},
        // The same clip turned by a quarter: the probe gives it as shown.
        {"0", "480x320", " 360x640 [SAR 3:4 DAR 27:64]", " -s 136x320 -padleft 172 -padright 172 -aspect 480:320"},
        {"1", "480x320", " 360x640 [SAR 3:4 DAR 27:64]", " -s 128x320 -aspect 128:320"},
        // DVD and DV: 4:3 and 16:9 pictures of 720x480 and 720x576.
        {"0", "320x240", " 720x480 [SAR 8:9 DAR 4:3]", " -s 320x240 -padtop 0 -padbottom 0 -aspect 320:240"},
        {"0", "320x240", " 720x480 [SAR 32:27 DAR 16:9]", " -s 320x180 -padtop 30 -padbottom 30 -aspect 320:240"},
        {"0", "320x240", " 720x576 [SAR 64:45 DAR 16:9]", " -s 320x180 -padtop 30 -padbottom 30 -aspect 320:240"},
        {"1", "640x480", " 720x576 [SAR 16:15 DAR 4:3]", " -s 640x480 -aspect 640:480"},
        // HDV: 1440x1080 shown 16:9.
        {"0", "640x480", " 1440x1080 [SAR 4:3 DAR 16:9]", " -s 640x360 -padtop 60 -padbottom 60 -aspect 640:480"},
        {"1", "640x480", " 1440x1080 [SAR 4:3 DAR 16:9]", " -s 640x368 -aspect 640:368"},
        // Turned by the settings after the fix: by a quarter (90 and 270
        // degrees) the frame comes out 320 wide and 480 high; by a half its
        // shape stays.
        {"0", "480x320", " 640x360 [SAR 4:3 DAR 64:27]",
         " -s 480x204 -padtop 58 -padbottom 58 -aspect 320:480 -rotate 1", "1"},
        {"0", "480x320", " 640x360 [SAR 4:3 DAR 64:27]",
         " -s 480x204 -padtop 58 -padbottom 58 -aspect 320:480 -rotate 3", "3"},
        {"1", "480x320", " 640x360 [SAR 4:3 DAR 64:27]", " -s 480x208 -aspect 208:480 -rotate 1", "1"},
        {"1", "480x320", " 640x360 [SAR 4:3 DAR 64:27]", " -s 480x208 -aspect 208:480 -rotate 3", "3"},
        {"0", "480x320", " 640x360 [SAR 4:3 DAR 64:27]",
         " -s 480x204 -padtop 58 -padbottom 58 -aspect 480:320 -rotate 2", "2"},
    };
    for (const auto& c : cases) {
        ProfileItem p = FixingProfile(c.method, c.target, c.source);
        p.rotate = c.rotate;
        EXPECT_EQ(std::string(p.GetTranscodeCommand(false, false, false).utf8_str()),
                  std::string("tool -i \"in\"") + c.appended)
            << "method " << c.method << ": " << c.target << " from" << c.source << ", rotate " << c.rotate;
        // The preview is fitted alike.
        EXPECT_NE(p.GetTranscodeCommand(true, false, false).Find(wxString(c.appended) + " $ARG[preview2]"),
                  wxNOT_FOUND)
            << c.source << ", rotate " << c.rotate;
        // The alternative method has no turn: its frame is as the fix
        // makes it.
        ProfileItem unturned = FixingProfile(c.method, c.target, c.source);
        EXPECT_EQ(p.GetTranscodeCommand(false, false, true), unturned.GetTranscodeCommand(false, false, true))
            << c.source << ", rotate " << c.rotate;
    }
}
