// The command builder: one profile turned into the command line of an
// ffmpeg-style tool, options in a fixed order, each only when it is set.
#include "ProfileItem.h"

#include "AspectFixResizeParam.h"
#include "CommandLine.h"
#include "Utils.h"

#include <climits>
#include <cmath>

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

// Output size keeping the source aspect. The arithmetic is done in x87
// extended precision (64-bit significand), one rounded operation at a time,
// in exactly this order: double precision gives other sizes for common
// inputs (640x360 from 352x288 would become 444x360).
void AppendAspectFix(wxString& cmd, long method, unsigned long tw, unsigned long th, unsigned long sw,
                     unsigned long sh, const wxString& targetText)
{
    const long double W = static_cast<long double>(tw);
    const long double H = static_cast<long double>(th);
    const long double w = static_cast<long double>(sw);
    const long double h = static_cast<long double>(sh);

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
        AppendAspectFix(cmd, ParseLong(fixAspectMethod), tw, th, sw, sh, s);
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
