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

}  // namespace

TEST(AspectFix, WorkedTableInExtendedPrecision)
{
    // The builder's arithmetic needs the x87 80-bit format.
    ASSERT_EQ(LDBL_MANT_DIG, 64);

    for (const AspectRow& row : kRows) {
        ProfileItem p;
        p.exec = "tool";
        p.i = "in";
        p.fixAspect = true;
        p.fixAspectMethod = row.method;
        p.s = row.target;
        p.sourceVideoSize = row.source;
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
