#include "LegacyArgs.h"

#include "ToolProcess.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace tools {
namespace {

// Options that take a value, by their name without stream specifier.
const std::set<std::string> kValued = {
    "i", "f", "t", "ss", "to", "sseof", "itsoffset", "target", "vtag", "atag", "tag", "r", "s",
    "aspect", "croptop", "cropbottom", "cropleft", "cropright", "padtop", "padbottom", "padleft",
    "padright", "padcolor", "rotate", "sharp", "contrast", "gamma", "acodec", "vcodec", "scodec",
    "c", "codec", "ab", "b", "ar", "ac", "level", "pass", "passlogfile", "vpre", "fpre", "apre",
    "spre", "vframes", "aframes", "frames", "q", "qscale", "vf", "af", "filter", "filter_complex",
    "lavfi", "map", "map_metadata", "metadata", "threads", "loglevel", "v", "pix_fmt", "g", "bf",
    "maxrate", "minrate", "bufsize", "crf", "preset", "profile", "vprofile", "tune", "async", "vsync",
    "movflags", "strict", "x264opts", "x264-params", "fs", "qmin", "qmax", "bsf", "disposition",
    "framerate", "video_size", "pixel_format", "sample_rate", "channels", "coder", "refs",
    "me_method", "subq", "trellis", "flags", "flags2", "acodec_tag", "vol", "timestamp"};

const std::set<std::string> kFlags = {
    "y", "n", "an", "vn", "sn", "dn", "mirror", "deinterlace", "sameq", "re", "nostdin",
    "hide_banner", "stats", "nostats", "shortest", "copyts", "intra"};

// Output options that ffmpeg refuses in front of an input.
const std::set<std::string> kOutputOnly = {"vframes", "target", "vtag", "aspect", "sameq"};

// Codec names of the older builds that today's ffmpeg knows by another:
// each is mapped to an encoder of the same codec, or to the codec's own
// name, for which ffmpeg takes the encoder it has (and says that it has
// none where that is so: see NoEncoderReason). A codec is never swapped
// for another.
const std::map<std::string, std::string> kCodecs = {
    {"libfaac", "aac"},           {"libamr_nb", "amr_nb"},  {"libamr_wb", "amr_wb"},
    {"libopencore_amrnb", "amr_nb"}, {"vorbis", "libvorbis"}, {"xvid", "libxvid"},
};

const std::map<std::string, std::string> kFormats = {
    {"mpegtsraw", "mpegts"},
    {"mpegvideo", "mpeg1video"},
};

std::string BaseName(const std::string& option)
{
    std::string name = option.substr(1);
    const size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(0, colon);
}

bool IsOptionToken(const std::string& token)
{
    return token.size() > 1 && token[0] == '-';
}

bool IsKnownOption(const std::string& token)
{
    if (!IsOptionToken(token))
        return false;
    const std::string base = BaseName(token);
    return kValued.count(base) || kFlags.count(base);
}

bool TakesValue(const std::vector<std::string>& args, size_t i)
{
    const std::string base = BaseName(args[i]);
    if (kValued.count(base))
        return true;
    if (kFlags.count(base))
        return false;
    // Unknown option: it takes the next token unless that is an option.
    return i + 1 < args.size() && !IsOptionToken(args[i + 1]);
}

bool ExistsAsPath(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string Fixed(double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", value);
    return buf;
}

// A pad colour as the old builds took it (RRGGBB in hex), or a colour name.
bool ColourValue(const std::string& text, std::string* colour)
{
    if (text.empty())
        return false;
    bool hex = text.size() == 6;
    for (char c : text) {
        const bool isHex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        const bool isName = isHex || (c >= 'g' && c <= 'z') || (c >= 'G' && c <= 'Z') || c == '#' ||
                            c == '@' || c == '.';
        if (!isName)
            return false;
        hex = hex && isHex;
    }
    *colour = hex ? "0x" + text : text;
    return true;
}

bool SizeValue(const std::string& text, long* w, long* h)
{
    const size_t x = text.find('x');
    return x != std::string::npos && ParseInt(text.substr(0, x), w) &&
           ParseInt(text.substr(x + 1), h) && *w > 0 && *h > 0;
}

// Settings of the picture that end up in the filter chain.
struct Picture
{
    bool deinterlace = false;
    long crop[4] = {0, 0, 0, 0};  // top, bottom, left, right
    long pad[4] = {0, 0, 0, 0};
    std::string padColour = "black";
    bool haveSize = false;
    long width = 0, height = 0;
    std::string rawSize;  // a -s value that is not WxH: passed on as it is
    bool mirror = false;
    long rotate = 0;
    long sharp = 0;
    long contrast = 128;
    long gamma = 128;
    std::string userFilters;
};

// Reads a preset file (key=value per line, '#' comments) into options that
// apply to the streams of one kind only.
bool ExpandPreset(const std::string& path, const std::string& specifier,
                  std::vector<std::string>* out, std::map<std::string, std::string>* givenCodecs,
                  std::string* error)
{
    std::ifstream in(path);
    if (!in) {
        *error = "File for preset '" + path + "' not found";
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == line.size()) {
            *error = path + ": Invalid syntax: '" + line + "'";
            return false;
        }
        const std::string key = line.substr(0, eq);
        std::string value = line.substr(eq + 1);
        if (key == "vcodec" || key == "acodec" || key == "scodec") {
            const auto mapped = kCodecs.find(value);
            if (mapped != kCodecs.end()) {
                (*givenCodecs)[mapped->second] = value;
                value = mapped->second;
            }
            out->push_back(std::string("-c:") + key[0]);
        } else {
            out->push_back("-" + key + ":" + specifier);
        }
        out->push_back(value);
    }
    return true;
}

// What today's ffmpeg prints for "-h TOPIC" (such as "encoder=libx264").
std::string FfmpegHelp(const std::string& topic)
{
    std::string out;
    RunCapture({FfmpegPath(), "-nostdin", "-hide_banner", "-h", topic}, &out, nullptr);
    return out;
}

// The rest of the first line of the text that begins with the label
// (after the line's leading blanks), without the blanks that follow the
// label; empty when no line does.
std::string LineAfter(const std::string& text, const std::string& label)
{
    for (size_t from = 0; from < text.size();) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        const size_t start = text.find_first_not_of(" \t", from);
        if (start < end && text.compare(start, label.size(), label) == 0) {
            const size_t value = std::min(end, text.find_first_not_of(" \t", start + label.size()));
            return text.substr(value, end - value);
        }
        from = end + 1;
    }
    return std::string();
}

// The lossy encoders of the players and devices that play 8-bit 4:2:0
// pictures alone, by their encoder or codec name (as -vcodec names them, or
// as a file format names its default): H.264, MPEG-4 part 2, H.263,
// MPEG-1 and MPEG-2, the Windows Media and Flash encoders, and VP8. Each
// takes yuv420p.
const std::set<std::string> kDeviceEncoders = {
    "libx264",    "h264",       "mpeg4", "libxvid", "msmpeg4", "msmpeg4v2", "msmpeg4v3", "h263", "h263p",
    "mpeg1video", "mpeg2video", "wmv1",  "wmv2",    "flv",     "flv1",      "libvpx",    "vp8"};

// x264's profiles that take 8-bit 4:2:0 pictures; the others (high10,
// high422, high444) are named for more.
const std::set<std::string> kEightBitFourTwoZeroProfiles = {"baseline", "main", "high"};

// Which streams a per-stream option applies to, by its name and stream
// specifier: 'v', 'a', 's', 'd' or 't' for the streams of one kind ("-c:v:0"
// the first video stream), '*' for every stream (no specifier), '?' for
// streams that its text does not tell (an index, a program). The older
// spellings that name the kind in the option's name (-vcodec, -vprofile)
// apply to the streams of that kind.
char StreamKind(const std::string& option)
{
    const std::string base = BaseName(option);
    if (base == "vcodec" || base == "vf" || base == "vprofile")
        return 'v';
    if (base == "acodec" || base == "af")
        return 'a';
    if (base == "scodec")
        return 's';
    const size_t colon = option.find(':');
    if (colon == std::string::npos || colon + 1 == option.size())
        return '*';
    const char kind = option[colon + 1];
    if (kind == 'V')
        return 'v';
    return std::string("vasdt").find(kind) != std::string::npos ? kind : '?';
}

// A number that is zero ("0", "0.0").
bool IsZero(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && value == 0;
}

// What the command asks of x264 that needs more than 8-bit 4:2:0 pictures:
// a profile for more (-profile:v high10, or -vprofile high10 as the older
// builds spelt it), or lossless coding (-qp 0, -crf 0), as options or in
// x264's own option text.
struct X264Wishes
{
    bool needsMore = false;

    void Note(const std::string& option, const std::string& value)
    {
        const std::string base = BaseName(option);
        if (StreamKind(option) != 'v' && StreamKind(option) != '*' && StreamKind(option) != '?')
            return;
        if (base == "profile" || base == "vprofile") {
            std::string lower = value;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            needsMore = needsMore || !kEightBitFourTwoZeroProfiles.count(lower);
        } else if (base == "qp" || base == "crf") {
            needsMore = needsMore || IsZero(value);
        } else if (base == "x264-params" || base == "x264opts") {
            std::istringstream pairs(value);
            std::string pair;
            while (std::getline(pairs, pair, ':')) {
                const size_t eq = pair.find('=');
                if (eq != std::string::npos)
                    Note("-" + pair.substr(0, eq), pair.substr(eq + 1));
            }
        }
    }
};

// The video encoder that ffmpeg chooses for a file format of its own.
std::string DefaultVideoCodec(const std::string& muxer)
{
    std::string codec = LineAfter(FfmpegHelp("muxer=" + muxer), "Default video codec:");
    while (!codec.empty() && (codec.back() == '.' || codec.back() == ' ' || codec.back() == '\r'))
        codec.pop_back();
    return codec;
}

// The video encoder that ffmpeg chooses for an output file whose name has
// that extension, when the command names neither an encoder nor a file
// format; empty when it knows no file format of that extension. ffmpeg
// names it in its stream mapping ("Stream #0:0 -> #0:0 (rawvideo (native)
// -> h264 (libx264))", "(native)" for the encoder named as its codec), here
// for a picture that it would write to a pipe under a name of that
// extension: nothing is written.
std::string GuessedVideoEncoder(const std::string& extension)
{
    std::string err;
    RunCapture({FfmpegPath(), "-nostdin", "-hide_banner", "-f", "lavfi", "-i", "nullsrc=s=16x16:r=1:d=1", "-frames:v",
                "0", "pipe:1." + extension},
               nullptr, &err);
    static const std::regex mapping("Stream #0:0 -> #0:0 \\(.*-> ([^ ()]+) \\(([^ ()]+)\\)\\)");
    std::smatch found;
    if (!std::regex_search(err, found, mapping))
        return std::string();
    return found[2] == "native" ? found[1].str() : found[2].str();
}

// Whether a filter chain holds the format filter, which names the pixel
// formats of the pictures it passes on.
bool HasFormatFilter(const std::string& chain)
{
    static const std::regex format("(^|[,;\\]])[[:space:]]*format([=,;[]|$)");
    return std::regex_search(chain, format);
}

std::string FilterChain(const Picture& p)
{
    std::vector<std::string> f;
    if (p.deinterlace)
        f.push_back("yadif");
    const long* c = p.crop;
    if (c[0] || c[1] || c[2] || c[3])
        f.push_back("crop=w=iw-" + std::to_string(c[2] + c[3]) + ":h=ih-" + std::to_string(c[0] + c[1]) +
                    ":x=" + std::to_string(c[2]) + ":y=" + std::to_string(c[0]));
    // A size alone needs no chain: the encoder's size (-s) scales.
    if (p.haveSize && (p.deinterlace || !f.empty() || p.pad[0] || p.pad[1] || p.pad[2] || p.pad[3] ||
                       p.mirror || p.rotate || p.sharp > 0 || p.contrast != 128 || p.gamma != 128 ||
                       !p.userFilters.empty()))
        f.push_back("scale=" + std::to_string(p.width) + ":" + std::to_string(p.height));
    const long* d = p.pad;
    if (d[0] || d[1] || d[2] || d[3])
        f.push_back("pad=w=iw+" + std::to_string(d[2] + d[3]) + ":h=ih+" + std::to_string(d[0] + d[1]) +
                    ":x=" + std::to_string(d[2]) + ":y=" + std::to_string(d[0]) + ":color=" + p.padColour);
    if (p.mirror)
        f.push_back("hflip");
    if (p.rotate == 1)
        f.push_back("transpose=clock");
    else if (p.rotate == 2)
        f.push_back("hflip,vflip");
    else if (p.rotate == 3)
        f.push_back("transpose=cclock");
    if (p.sharp > 0)
        f.push_back("unsharp=5:5:" + Fixed(std::min(p.sharp, 255L) / 128.0));
    if (p.contrast != 128 || p.gamma != 128) {
        const double contrast = std::max(0L, std::min(p.contrast, 255L)) / 128.0;
        const double gamma = std::pow(2.0, (std::max(0L, std::min(p.gamma, 255L)) - 128) / 64.0);
        f.push_back("eq=contrast=" + Fixed(contrast) + ":gamma=" + Fixed(gamma));
    }
    if (!p.userFilters.empty())
        f.push_back(p.userFilters);
    std::string chain;
    for (const std::string& part : f)
        chain += (chain.empty() ? "" : ",") + part;
    return chain;
}

}  // namespace

Translation TranslateLegacyArgs(const std::vector<std::string>& legacy, bool extendedFilters)
{
    Translation result;
    std::vector<std::string> args = legacy;

    // -pass and -passlogfile after the output file belong in front of it.
    std::vector<std::string> trailing;
    while (args.size() >= 3) {
        const std::string& opt = args[args.size() - 2];
        if (opt != "-pass" && opt != "-passlogfile")
            break;
        trailing.insert(trailing.begin(), args.end() - 2, args.end());
        args.resize(args.size() - 2);
    }

    // The output is the last argument, unless that is an option or the
    // value of one (a media probe "-i FILE" has no output).
    std::string output;
    bool haveOutput = false;
    if (!args.empty()) {
        const std::string& last = args.back();
        const bool valueOfOption = args.size() >= 2 && IsOptionToken(args[args.size() - 2]) &&
                                   kValued.count(BaseName(args[args.size() - 2]));
        if (!valueOfOption && !IsKnownOption(last)) {
            output = last;
            haveOutput = true;
            args.pop_back();
        }
    }

    Picture picture;
    std::vector<std::string> front;   // global options and inputs, in order
    std::vector<std::string> opts;    // output options, in order
    std::vector<std::string> moved;   // output options found in front of the inputs
    bool seenInput = false;
    bool sameq = false;
    bool target = false;
    std::string targetType;        // "dvd" of -target pal-dvd
    bool noVideo = false;          // -vn
    bool ownPixelFormat = false;   // the command names the picture's pixel format
    std::string videoCodec;
    bool videoCodecUnclear = false;  // a codec option whose streams the text does not tell
    X264Wishes x264Wishes;
    std::string format;

    auto fail = [&](const std::string& message) {
        result.ok = false;
        result.error = message;
        return result;
    };
    auto number = [&](const std::string& opt, const std::string& value, long lo, long hi, long* out) {
        return ParseInt(value, out) && *out >= lo && *out <= hi;
    };

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& tok = args[i];
        std::vector<std::string>& dest = seenInput ? opts : front;
        if (!IsOptionToken(tok)) {
            dest.push_back(tok);
            continue;
        }
        const std::string base = BaseName(tok);
        const bool valued = TakesValue(args, i);
        if (valued && i + 1 >= args.size())
            return fail("Missing argument for option '" + tok.substr(1) + "'.");
        const std::string value = valued ? args[i + 1] : std::string();
        if (valued)
            ++i;

        const bool extended = base == "sharp" || base == "contrast" || base == "gamma" ||
                              base == "mirror" || base == "rotate";
        if (extended && !extendedFilters)
            return fail("Unrecognized option '" + tok.substr(1) + "'.\n"
                        "Error splitting the argument list: Option not found");

        if (base == "vn")
            noVideo = true;
        if (seenInput && base == "pix_fmt")
            ownPixelFormat = true;
        // A format filter of the picture's own, in a chain of its streams or
        // in the graph of the whole command.
        const char kind = StreamKind(tok);
        if (((base == "vf" || base == "filter") && kind != 'a' && kind != 's' && kind != 'd' && kind != 't') ||
            base == "filter_complex" || base == "lavfi")
            ownPixelFormat = ownPixelFormat || HasFormatFilter(value);
        if (seenInput)
            x264Wishes.Note(tok, value);
        if (base == "pass")
            ParseInt(value, &result.pass);
        if (base == "passlogfile")
            result.passLogPrefix = value;
        if (base == "target") {
            const size_t dash = value.find('-');
            targetType = dash == std::string::npos ? value : value.substr(dash + 1);
        }

        if (tok == "-i") {
            front.insert(front.end(), opts.begin(), opts.end());
            opts.clear();
            front.push_back("-i");
            front.push_back(ExistsAsPath(value) ? "file:" + value : value);
            seenInput = true;
            continue;
        }

        static const char* const kCrops[] = {"croptop", "cropbottom", "cropleft", "cropright"};
        static const char* const kPads[] = {"padtop", "padbottom", "padleft", "padright"};
        bool handled = false;
        for (int k = 0; k < 4; ++k) {
            if (base == kCrops[k] || base == kPads[k]) {
                long v;
                if (!number(tok, value, 0, 100000, &v))
                    return fail("Invalid value '" + value + "' for option '" + tok.substr(1) + "'.");
                (base == kCrops[k] ? picture.crop : picture.pad)[k] = v;
                handled = true;
            }
        }
        if (handled)
            continue;

        if (base == "padcolor") {
            if (!ColourValue(value, &picture.padColour))
                return fail("Invalid value '" + value + "' for option 'padcolor'.");
        } else if (base == "deinterlace") {
            picture.deinterlace = true;
        } else if (base == "sameq") {
            sameq = true;
        } else if (base == "mirror") {
            picture.mirror = true;
        } else if (base == "rotate") {
            if (!number(tok, value, 0, 3, &picture.rotate))
                return fail("Invalid value '" + value + "' for option 'rotate'.");
        } else if (base == "sharp" || base == "contrast" || base == "gamma") {
            long v;
            if (!number(tok, value, -100000, 100000, &v))
                return fail("Invalid value '" + value + "' for option '" + base + "'.");
            (base == "sharp" ? picture.sharp : base == "contrast" ? picture.contrast : picture.gamma) = v;
        } else if (!seenInput && kOutputOnly.count(base)) {
            moved.push_back(tok);
            if (valued)
                moved.push_back(value);
            if (base == "target")
                target = true;
        } else if (seenInput && tok == "-s") {
            long w, h;
            if (SizeValue(value, &w, &h)) {
                picture.haveSize = true;
                picture.width = w;
                picture.height = h;
                picture.rawSize.clear();
            } else {
                picture.haveSize = false;
                picture.rawSize = value;
            }
        } else if (seenInput && (tok == "-vf" || tok == "-filter:v")) {
            picture.userFilters += (picture.userFilters.empty() ? "" : ",") + value;
        } else if (seenInput && (base == "vpre" || base == "apre") && ExistsAsPath(value)) {
            std::vector<std::string> expanded;
            std::string error;
            if (!ExpandPreset(value, base == "vpre" ? "v" : "a", &expanded, &result.givenCodecs, &error))
                return fail(error);
            for (size_t k = 0; k + 1 < expanded.size(); k += 2) {
                ownPixelFormat = ownPixelFormat || BaseName(expanded[k]) == "pix_fmt";
                x264Wishes.Note(expanded[k], expanded[k + 1]);
                if (expanded[k] == "-c:v")
                    videoCodec = expanded[k + 1];
            }
            opts.insert(opts.end(), expanded.begin(), expanded.end());
        } else if (seenInput && (base == "acodec" || base == "vcodec" || base == "c" || base == "codec")) {
            const auto mapped = kCodecs.find(value);
            const std::string codec = mapped == kCodecs.end() ? value : mapped->second;
            if (codec != value)
                result.givenCodecs[codec] = value;
            // The last option that names the video streams' encoder is the
            // one ffmpeg uses.
            if (kind == 'v' || kind == '*')
                videoCodec = codec;
            else if (kind == '?')
                videoCodecUnclear = true;
            opts.push_back(tok);
            opts.push_back(codec);
        } else if (seenInput && tok == "-f") {
            const auto mapped = kFormats.find(value);
            format = mapped == kFormats.end() ? value : mapped->second;
            opts.push_back(tok);
            opts.push_back(format);
        } else {
            if (base == "target")
                target = true;
            dest.push_back(tok);
            if (valued)
                dest.push_back(value);
        }
    }

    for (size_t k = 0; k + 1 < trailing.size(); k += 2) {
        if (trailing[k] == "-pass")
            ParseInt(trailing[k + 1], &result.pass);
        else
            result.passLogPrefix = trailing[k + 1];
    }
    if (result.pass != 0 && result.passLogPrefix.empty())
        result.passLogPrefix = "ffmpeg2pass";

    std::vector<std::string>& out = result.args;
    out.push_back("-nostdin");
    out.insert(out.end(), front.begin(), front.end());
    out.insert(out.end(), moved.begin(), moved.end());
    out.insert(out.end(), opts.begin(), opts.end());

    const std::string chain = FilterChain(picture);
    if (!chain.empty()) {
        out.push_back("-vf");
        out.push_back(chain);
    }
    if (!picture.rawSize.empty()) {
        out.push_back("-s");
        out.push_back(picture.rawSize);
    } else if (picture.haveSize && picture.userFilters.empty()) {
        // The encoder's size, so that a -target cannot scale the picture
        // back to its own size; the filter chain already made it.
        long w = picture.width + picture.pad[2] + picture.pad[3];
        long h = picture.height + picture.pad[0] + picture.pad[1];
        if (picture.rotate == 1 || picture.rotate == 3)
            std::swap(w, h);
        out.push_back("-s");
        out.push_back(std::to_string(w) + "x" + std::to_string(h));
    }
    if (sameq) {
        // As good as the source allows: the finest quantiser, and for x264,
        // which ignores the quantiser scale, a high constant quality.
        out.push_back("-q:v");
        out.push_back("2");
        if (videoCodec == "libx264" || videoCodec == "h264" || videoCodec == "libx264rgb") {
            out.push_back("-crf");
            out.push_back("18");
        }
    }
    if (haveOutput) {
        const std::string ext = Extension(output);
        const bool imageFile = ext == "jpg" || ext == "jpeg" || ext == "bmp" || ext == "png";
        const bool picture = format == "image2" || (format.empty() && imageFile);
        const std::string pictureCodec = ext == "bmp" ? "bmp" : ext == "png" ? "png" : "mjpeg";
        if (picture) {
            // One picture file, whatever its name holds ('%' included).
            out.push_back("-update");
            out.push_back("1");
            if (target) {
                out.push_back("-c:v");
                out.push_back(pictureCodec);
            }
        }
        // The older builds made 8-bit 4:2:0 pictures alone, and the devices
        // that the profiles name play nothing else; today's ffmpeg keeps a
        // source's 10 bits or its 4:2:2 and 4:4:4 where the encoder can. So
        // a picture for such a device (a lossy encoder of kDeviceEncoders,
        // x264 without a profile or lossless coding that asks for more) is
        // made 8-bit 4:2:0, unless the command names a pixel format of its
        // own (a DV target names its own too). Any other encoder (lossless
        // ones, DV, picture files, VP9, HEVC ...) gets what ffmpeg itself
        // gives for the command. The encoder is the one named, or the one
        // the target, the picture file, the file format or the output
        // name's extension makes ffmpeg choose.
        const bool ownFormats = targetType == "dv" || targetType == "dv50";
        if (!noVideo && !ownPixelFormat && !ownFormats && !videoCodecUnclear) {
            std::string encoder = videoCodec;
            if (encoder.empty() && target)
                encoder = targetType == "vcd"                           ? "mpeg1video"
                          : targetType == "svcd" || targetType == "dvd" ? "mpeg2video"
                                                                        : "";
            if (encoder.empty() && picture)
                encoder = pictureCodec;
            if (encoder.empty() && !format.empty() && !target)
                encoder = DefaultVideoCodec(format);
            if (encoder.empty() && format.empty() && !target && !ext.empty() && output != "-")
                encoder = GuessedVideoEncoder(ext);
            const bool x264 = encoder == "libx264" || encoder == "h264";
            if (kDeviceEncoders.count(encoder) && !(x264 && x264Wishes.needsMore)) {
                out.push_back("-pix_fmt");
                out.push_back("yuv420p");
            }
        }
    }
    out.insert(out.end(), trailing.begin(), trailing.end());
    if (haveOutput) {
        out.push_back(output == "-" ? output : "file:" + output);
        if (output != "-")
            result.output = output;
    }
    result.ok = true;
    return result;
}

std::string NoEncoderReason(const std::string& messages, const Translation& translation)
{
    static const std::regex unknown("Unknown encoder '([^'\n]+)'[\r\n]*$");
    std::smatch found;
    if (!std::regex_search(messages, found, unknown))
        return std::string();
    const std::string codec = found[1];
    if (FfmpegHelp("encoder=" + codec).find("is known to FFmpeg, but no encoders") == std::string::npos)
        return std::string();
    const auto given = translation.givenCodecs.find(codec);
    const std::string name = given == translation.givenCodecs.end() ? codec : given->second;
    // The codec's own name, as its decoder tells it: "Decoder amrnb [AMR-NB
    // (Adaptive Multi-Rate NarrowBand)]:".
    const std::string decoder = FfmpegHelp("decoder=" + codec);
    const size_t open = decoder.rfind("Decoder ", 0) == 0 ? decoder.find(" [") : std::string::npos;
    const size_t close = decoder.find("]:");
    std::string described;
    if (open != std::string::npos && close != std::string::npos && close > open)
        described = " (" + decoder.substr(open + 2, close - open - 2) + ")";
    return "this ffmpeg cannot encode " + name + described + ": it has no encoder for that codec";
}

std::string PassLogFault(const Translation& translation, const std::string& messages, bool endedWell)
{
    if (translation.pass != 1 || translation.passLogPrefix.empty())
        return std::string();
    const std::string& prefix = translation.passLogPrefix;
    const size_t slash = prefix.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : prefix.substr(0, slash);
    const std::string stem = (slash == std::string::npos ? prefix : prefix.substr(slash + 1)) + "-";
    // What was said of the writes that failed: ffmpeg's line as it closes
    // its log ("Error closing logfile, loss of information possible: No
    // space left on device"), x264's of its own log (as it then ends with a
    // failure).
    static const std::string kClosing = "Error closing logfile, loss of information possible: ";
    const size_t closing = messages.rfind(kClosing);
    const bool cutShort = closing != std::string::npos ||
                          messages.find("stats file could not be written to") != std::string::npos;
    // ffmpeg makes its log as it reads the command: a run that failed for
    // another reason leaves it empty, which is no fault of the log.
    if (!endedWell && !cutShort)
        return std::string();
    // Writes that fail for want of room leave nothing behind to say so: the
    // file system that holds the log tells.
    struct statvfs fs;
    const bool full = statvfs(folder.c_str(), &fs) == 0 && (geteuid() == 0 ? fs.f_bfree : fs.f_bavail) == 0;
    // An encoder that keeps no two-pass statistics (GIF, raw video, Ut
    // Video, DV ...) leaves its log empty in a run that ends well, as it
    // does with ffmpeg itself: only a full file system makes that a fault.
    if (!cutShort && !full)
        return std::string();
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return std::string();
    // ffmpeg names a pass log PREFIX-N.log, N the number of the stream: the
    // first that is empty, else (when it was cut short) the first.
    std::string empty, first;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name.compare(0, stem.size(), stem) != 0 || name.size() <= stem.size() + 4 ||
            name.compare(name.size() - 4, 4, ".log") != 0 ||
            name.find_first_not_of("0123456789", stem.size()) != name.size() - 4)
            continue;
        const std::string path = (slash == std::string::npos ? "" : folder + (folder == "/" ? "" : "/")) + name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (first.empty() || path < first)
            first = path;
        if (st.st_size == 0 && (empty.empty() || path < empty))
            empty = path;
    }
    closedir(dir);
    const std::string log = !empty.empty() ? empty : cutShort ? first : std::string();
    if (log.empty())
        return std::string();
    if (full)
        return "the pass log " + log + " could not be written: " + std::strerror(ENOSPC);
    if (closing != std::string::npos) {
        const size_t from = closing + kClosing.size();
        std::string why = messages.substr(from, messages.find_first_of("\r\n", from) - from);
        if (!why.empty())
            return "the pass log " + log + " could not be written: " + why;
    }
    return "the pass log " + log + " could not be written: " +
           (empty.empty() ? "it was cut short" : "it was left empty");
}

}  // namespace tools
