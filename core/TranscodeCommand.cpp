// The command builder: one profile turned into the command line of an
// ffmpeg-style tool, options in a fixed order, each only when it is set.
#include "ProfileItem.h"

#include "AspectFixResizeParam.h"
#include "CommandLine.h"
#include "Utils.h"

#include <climits>
#include <cmath>
#include <utility>

namespace {

// Text option: " -name value" when the value is set.
void AddText(wxString& cmd, const char* option, const wxString& value)
{
    if (!value.empty())
        cmd << " " << option << " " << value;
}

// The same, but a value of exactly "0" counts as not set.
void AddNonZero(wxString& cmd, const char* option, const wxString& value)
{
    if (!value.empty() && value != "0")
        cmd << " " << option << " " << value;
}

// Duration and offset texts are read with "." as the decimal mark, so that
// a translation of the program never drops "-t 0.5".
bool IsPositive(const wxString& value)
{
    return !value.empty() && ParseDoubleC(value) > 0.0;
}

// A size whose numbers fit the arithmetic of the aspect fix.
bool SizeFits(unsigned long width, unsigned long height)
{
    return width <= static_cast<unsigned long>(INT_MAX) && height <= static_cast<unsigned long>(INT_MAX);
}

wxString Int(long long value)
{
    return wxString::Format("%lld", value);
}

// A number of decimal digits alone, within the range of the aspect fix.
bool ShapeNumber(const wxString& text, unsigned long* value)
{
    if (text.empty() || text.length() > 10)
        return false;
    for (const wxUniChar c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    *value = ParseULong(text);
    return *value > 0 && *value <= static_cast<unsigned long>(INT_MAX);
}

// The shape of one of the source's pixels, width over height, as the media
// probe gives it after the picture's size ("640x360 [SAR 4:3 DAR 64:27]"):
// false for square pixels, and for pixels of a shape that it does not know
// ("SAR 0:1", or none given), which are shown square.
bool PixelShape(const wxString& sourceSize, unsigned long* num, unsigned long* den)
{
    const int at = sourceSize.Find("[SAR ");
    if (at == wxNOT_FOUND)
        return false;
    const wxString ratio = sourceSize.Mid(at + 5).BeforeFirst(' ').BeforeFirst(']');
    if (!ShapeNumber(ratio.BeforeFirst(':'), num) || !ShapeNumber(ratio.AfterFirst(':'), den))
        return false;
    return *num != *den;
}

// " -aspect" of an output frame of that size, as the frame comes out: a
// quarter turn after the fix (the translator's "-rotate 1" or "-rotate 3",
// which turns the picture once it has its size and pads) swaps its sides.
void AppendFrameAspect(wxString& cmd, long long width, long long height, bool turned)
{
    if (turned)
        std::swap(width, height);
    cmd << " -aspect " << Int(width) << ":" << Int(height);
}

// Output size keeping the source aspect. The arithmetic is done in x87
// extended precision (64-bit significand), one rounded operation at a time,
// in exactly this order: double precision gives other sizes for common
// inputs (640x360 from 352x288 would become 444x360).
//
// The source's aspect is that of its picture as it is shown. A source whose
// pixels are not square (sarNum:sarDen, such as a DVD's 720x480 at 8:9)
// counts as sw * sarNum wide and sh * sarDen high, products that the 64-bit
// significand holds exactly; its output frame is then given square pixels
// (" -aspect" of the frame's own size, its sides swapped when the frame is
// turned by a quarter after the fix), so that the picture keeps its shape
// in every player, also in one that ignores the pixels' shape. A source of
// square pixels gets the command it always got.
void AppendAspectFix(wxString& cmd, long method, unsigned long tw, unsigned long th, unsigned long sw,
                     unsigned long sh, unsigned long sarNum, unsigned long sarDen, bool turned,
                     const wxString& targetText)
{
    const long double W = static_cast<long double>(tw);
    const long double H = static_cast<long double>(th);
    const long double w = static_cast<long double>(sw) * static_cast<long double>(sarNum);
    const long double h = static_cast<long double>(sh) * static_cast<long double>(sarDen);
    const bool squarePixels = sarNum == sarDen;

    if (method == 0) {
        // Pad margin: fit the source aspect, pad two opposite sides equally.
        const long double r = w / h;
        if (W / H > r) {
            long double q = W - r * H;
            q = q * 0.25L;
            const long long n = static_cast<long long>(q);
            cmd << " -s " << Int(static_cast<long long>(tw) - 4 * n) << "x" << Int(static_cast<long long>(th));
            cmd << " -padleft " << Int(2 * n) << " -padright " << Int(2 * n);
        } else {
            long double q = H - W / r;
            q = q * 0.25L;
            const long long n = static_cast<long long>(q);
            cmd << " -s " << Int(static_cast<long long>(tw)) << "x" << Int(static_cast<long long>(th) - 4 * n);
            cmd << " -padtop " << Int(2 * n) << " -padbottom " << Int(2 * n);
        }
        // The pads make the frame the target size.
        if (!squarePixels)
            AppendFrameAspect(cmd, static_cast<long long>(tw), static_cast<long long>(th), turned);
    } else if (method == 1) {
        // Cut margin: shrink to the source aspect, a multiple of 16.
        long long width;
        long long height;
        if (H / W < h / w) {
            const long long k = static_cast<long long>(w * (H / h));
            width = ((k + 8) / 16) * 16;
            height = static_cast<long long>(th);
        } else {
            const long long k = static_cast<long long>(h * (W / w));
            width = static_cast<long long>(tw);
            height = ((k + 8) / 16) * 16;
        }
        cmd << " -s " << Int(width) << "x" << Int(height);
        if (!squarePixels && width > 0 && height > 0)
            AppendFrameAspect(cmd, width, height, turned);
    } else {
        cmd << " -s " << targetText;
    }
}

}  // namespace

wxString ProfileItem::GetTranscodeCommand(bool preview, bool sharpImage, bool alterMethod)
{
    if (exec.empty())
        return wxString();
    wxString cmd = exec;

    if (IsPositive(t))
        cmd << " -t " << t;
    if (IsPositive(ss))
        cmd << " -ss " << ss;
    if (preview)
        cmd << " $ARG[preview1]";
    if (deinterlace)
        cmd << " -deinterlace";
    if (y)
        cmd << " -y";

    if (i.empty())
        return wxString();
    cmd << " -i \"" << CommandLine::EscapeInQuotes(i) << "\"";

    AddText(cmd, "-f", f);
    AddText(cmd, "-target", target);
    AddText(cmd, "-vtag", vtag);
    AddText(cmd, "-r", r);

    // Size block.
    unsigned long tw = 0, th = 0, sw = 0, sh = 0;
    const bool targetOk = AspectFixResizeParam::SizeString2Ints(s, &tw, &th);
    const bool sourceOk = AspectFixResizeParam::SizeString2Ints(sourceVideoSize, &sw, &sh);
    if (fixAspect && targetOk && sourceOk && SizeFits(tw, th) && SizeFits(sw, sh)) {
        unsigned long sarNum = 1, sarDen = 1;
        if (!PixelShape(sourceVideoSize, &sarNum, &sarDen))
            sarNum = sarDen = 1;
        // The turn of the settings comes after the size block, and only
        // without the alternative method (whose tool has no turn).
        const bool turned = !alterMethod && (rotate == "1" || rotate == "3");
        AppendAspectFix(cmd, ParseLong(fixAspectMethod), tw, th, sw, sh, sarNum, sarDen, turned, s);
    } else {
        if (targetOk)
            cmd << " -s " << s;
        AddText(cmd, "-aspect", aspect);
        AddNonZero(cmd, "-croptop", croptop);
        AddNonZero(cmd, "-cropbottom", cropbottom);
        AddNonZero(cmd, "-cropleft", cropleft);
        AddNonZero(cmd, "-cropright", cropright);
        AddNonZero(cmd, "-padtop", padtop);
        AddNonZero(cmd, "-padbottom", padbottom);
        AddNonZero(cmd, "-padleft", padleft);
        AddNonZero(cmd, "-padright", padright);
    }

    AddNonZero(cmd, "-padcolor", padcolor);

    if (!alterMethod) {
        AddNonZero(cmd, "-rotate", rotate);
        if (mirror)
            cmd << " -mirror ";
        if (sharpImage) {
            const wxString sharpValue = sharp.empty() ? wxString("128") : sharp;
            if (sharpValue != "0")
                cmd << " -sharp " << sharpValue;
            const wxString contrastValue = contrast.empty() ? wxString("128") : contrast;
            if (contrastValue != "128")
                cmd << " -contrast " << contrastValue;
            const wxString gammaValue = gamma.empty() ? wxString("128") : gamma;
            if (gammaValue != "128")
                cmd << " -gamma " << gammaValue;
        }
    }

    if (preview) {
        cmd << " $ARG[preview2] " << CommandLine::Quote(OwnTempDir() + "_snapshot_.jpg");
        return cmd;
    }

    if (an)
        cmd << " -an";
    AddText(cmd, "-acodec", acodec);
    AddText(cmd, "-ab", ab);
    AddText(cmd, "-ar", ar);
    AddNonZero(cmd, "-ac", ac);
    if (async)
        cmd << " -async 1";
    AddText(cmd, "-b", b);
    if (vn)
        cmd << " -vn";
    if (!vcodec.empty()) {
        cmd << " -vcodec " << vcodec;
        if (vcodec == "libx264")
            cmd << " -level 13";
    }
    if (sameq)
        cmd << " -sameq ";
    if (!output.empty()) {
        wxString outPath = output;
        if (!ext.empty())
            outPath << "." << ext;
        cmd << " \"" << CommandLine::EscapeInQuotes(outPath) << "\"";
    }
    return cmd;
}
