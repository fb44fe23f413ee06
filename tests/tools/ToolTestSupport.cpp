/*
 * Runs programs through RunTool, which puts the program first in the argument list for
 * tools::RunCapture, and makes clips with ffmpeg. It reads results back through ffprobe (Probe,
 * FrameTimes, StreamSpan) and through single frames that ffmpeg decodes to PPM (Frame). Paths go
 * to ffmpeg and ffprobe with a "file:" prefix, so a colon in a name is not read as a protocol.
 * ScratchDir holds a folder that lives as long as the object, and ParallelFor spreads indices over
 * threads.
 */
#include "ToolTestSupport.h"

#include "TestEnv.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace tooltest {
namespace {

// Options in front of an input: picture files are read as one picture
// each, whatever their names hold.
std::vector<std::string> InputOptions(const std::string& path)
{
    // The extension is taken from the last dot anywhere in the path, and a path with no dot gives
    // none.
    const size_t dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : path.substr(dot);
    if (ext == ".jpg" || ext == ".bmp" || ext == ".png")
        return {"-f", "image2", "-pattern_type", "none"};
    return {};
}

// What ffprobe says of each packet of the first stream of a kind ("v" or
// "a"): the entries, comma-separated, a line each.
std::vector<std::string> PacketLines(const std::string& path, const std::string& kind, const std::string& entries)
{
    // csv=p=0 prints one line per packet with the requested values comma-separated and no section
    // name. An ffprobe that prints nothing gives an empty list.
    const RunResult r = RunTool("/usr/bin/ffprobe", {"-v", "error", "-select_streams", kind + ":0", "-show_entries",
                                                     "packet=" + entries, "-of", "csv=p=0", "file:" + path});
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

}  // namespace

std::string Tool(const std::string& name)
{
    return std::string(RunDir().utf8_str()) + "/cores/" + name;
}

std::string Glim()
{
    return std::string(RunDir().utf8_str()) + "/Glim.exe";
}

RunResult RunTool(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    RunResult r;
    r.status = tools::RunCapture(argv, &r.out, &r.err);
    return r;
}

void MakeClip(const std::string& path, const std::vector<std::string>& args)
{
    // -y lets an existing file be overwritten, and -nostdin keeps ffmpeg off the terminal. -v
    // error leaves r.err holding only errors for the failure message.
    std::vector<std::string> all{"-nostdin", "-v", "error", "-y"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("file:" + path);
    const RunResult r = RunTool("/usr/bin/ffmpeg", all);
    // A gtest ASSERT only returns from this void function; the calling test goes on.
    ASSERT_EQ(r.status, 0) << r.err;
}

MediaInfo Probe(const std::string& path)
{
    MediaInfo info;
    // -count_packets is what fills nb_read_packets. compact=p=0 gives one record per stream and
    // one for the format.
    std::vector<std::string> args{"-v", "error", "-count_packets", "-show_entries",
                                  "format=duration:stream=codec_type,codec_name,width,height,profile,level,"
                                  "codec_tag_string,display_aspect_ratio,r_frame_rate,sample_rate,channels,"
                                  "duration,nb_read_packets,pix_fmt",
                                  "-of", "compact=p=0"};
    const std::vector<std::string> options = InputOptions(path);
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("file:" + path);
    const RunResult r = RunTool("/usr/bin/ffprobe", args);
    bool haveVideo = false, haveAudio = false;
    for (tools::ProbeRecord& f : tools::ReadCompact(r.out)) {
        const bool isStream = f.count("codec_type") > 0;
        // Only the first video stream and the first audio stream are taken. A later stream record
        // falls through to the last branch, which skips it because it has a codec_type.
        if (f["codec_type"] == "video" && !haveVideo) {
            haveVideo = true;
            info.videoCodec = f["codec_name"];
            // A missing field or "N/A" reads as 0 through atoi and atof.
            info.width = std::atoi(f["width"].c_str());
            info.height = std::atoi(f["height"].c_str());
            info.profile = f["profile"];
            info.pixelFormat = f["pix_fmt"];
            info.level = std::atoi(f["level"].c_str());
            info.tag = f["codec_tag_string"];
            info.aspect = f["display_aspect_ratio"];
            info.frameRate = f["r_frame_rate"];
            info.videoDuration = std::atof(f["duration"].c_str());
            // Counts packets read, not decoded frames.
            info.frames = std::atoll(f["nb_read_packets"].c_str());
        } else if (f["codec_type"] == "audio" && !haveAudio) {
            haveAudio = true;
            info.audioCodec = f["codec_name"];
            info.sampleRate = std::atoi(f["sample_rate"].c_str());
            info.channels = std::atoi(f["channels"].c_str());
            info.audioDuration = std::atof(f["duration"].c_str());
        } else if (!isStream && f.count("duration")) {
            info.duration = std::atof(f["duration"].c_str());
        }
    }
    return info;
}

std::vector<double> FrameTimes(const std::string& path)
{
    std::vector<double> times;
    for (const std::string& line : PacketLines(path, "v", "pts_time")) {
        // Packets come in decode order; sorting puts, for example, 0, 0.08, 0.04 into shown order
        // 0, 0.04, 0.08.
        if (!line.empty() && line != "N/A")
            times.push_back(std::atof(line.c_str()));
    }
    std::sort(times.begin(), times.end());
    return times;
}

double StreamSpan(const std::string& path, const std::string& kind)
{
    double first = 0, last = 0;
    bool any = false;
    // Packets "0.000,0.040" and "0.040,0.040" give first 0 and last 0.080, so the span is 0.08.
    // Lines without a comma are skipped, and no packets at all give 0.
    for (const std::string& line : PacketLines(path, kind, "pts_time,duration_time")) {
        const size_t comma = line.find(',');
        if (comma == std::string::npos)
            continue;
        const double start = std::atof(line.substr(0, comma).c_str());
        const double end = start + std::atof(line.substr(comma + 1).c_str());
        // Uses min and max rather than the first and last lines, since packets need not come in
        // time order.
        first = any ? std::min(first, start) : start;
        last = any ? std::max(last, end) : end;
        any = true;
    }
    return last - first;
}

Frame::Frame(const std::string& path, double at)
{
    // One process: a PPM picture carries its own size.
    std::vector<std::string> args{"-nostdin", "-v", "error"};
    // Placed before -i, so the input itself is seeked; a time of 0 or less adds no seek.
    if (at > 0)
        args.insert(args.end(), {"-ss", std::to_string(at)});
    const std::vector<std::string> options = InputOptions(path);
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"-i", "file:" + path, "-frames:v", "1", "-f", "image2pipe", "-c:v", "ppm", "-"});
    const RunResult r = RunTool("/usr/bin/ffmpeg", args);
    std::istringstream in(r.out);
    std::string magic;
    int maxval = 0;
    // Anything but an 8-bit P6 header leaves a frame of size 0, which Valid() rejects.
    if (!(in >> magic >> m_width >> m_height >> maxval) || magic != "P6" || maxval != 255) {
        m_width = m_height = 0;
        return;
    }
    // Skips the single whitespace byte after maxval, so tellg is where the pixels start. Valid()
    // then checks there are exactly width * height * 3 of them.
    in.get();
    m_pixels = r.out.substr(static_cast<size_t>(in.tellg()));
}

Rgb Frame::At(int x, int y) const
{
    // Real channels are 0 to 255, so -1 marks a point with no pixel.
    if (!Valid() || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return {-1, -1, -1};
    // Rows are stored top to bottom, 3 bytes per pixel: at width 320, (2,1) starts at (320 + 2) *
    // 3 = 966.
    const size_t at = (size_t(y) * m_width + x) * 3;
    return {static_cast<unsigned char>(m_pixels[at]), static_cast<unsigned char>(m_pixels[at + 1]),
            static_cast<unsigned char>(m_pixels[at + 2])};
}

bool Near(const Rgb& a, const Rgb& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string ToString(const Rgb& c)
{
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

bool CopyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    return in && out;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    // A file that cannot be opened comes back as an empty string, the same as an empty file.
    return s.str();
}

bool Exists(const std::string& path)
{
    struct stat st;
    // stat follows links, so a link pointing nowhere counts as absent.
    return stat(path.c_str(), &st) == 0;
}

ScratchDir::ScratchDir()
{
    char pattern[] = "/tmp/qftools.XXXXXX";
    // mkdtemp fills in the X's in place. On failure m_path stays empty, and operator/ then yields
    // "/name".
    if (mkdtemp(pattern))
        m_path = pattern;
}

ScratchDir::~ScratchDir()
{
    // Setting QF_KEEP_TEST_DIRS leaves the folder and its clips for inspection.
    if (!m_path.empty() && !std::getenv("QF_KEEP_TEST_DIRS"))
        RunTool("/bin/rm", {"-rf", "--", m_path});
}

}  // namespace tooltest

namespace tooltest {

void ParallelFor(size_t count, const std::function<void(size_t)>& body)
{
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    // Uses at least 2 threads even when hardware_concurrency reports 0, and never more than count.
    // A count of 0 starts no thread.
    const size_t threads = std::min<size_t>(count, std::max(2u, std::thread::hardware_concurrency()));
    for (size_t t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            // The atomic counter hands each index to exactly one worker. body calls run
            // concurrently, and an exception leaving one ends the program through std::terminate.
            for (size_t i; (i = next++) < count;)
                body(i);
        });
    // Joining before return keeps `next` and `body`, which the workers hold by reference, alive
    // while they run.
    for (std::thread& w : workers)
        w.join();
}

}  // namespace tooltest
