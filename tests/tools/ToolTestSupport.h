// Running the tools of cores/ and looking at what they made: sizes,
// durations and pixels, read back with Debian's ffmpeg and ffprobe.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tooltest {

// Paths in the assembled working folder.
std::string Tool(const std::string& name);  // RunDir()/cores/<name>
std::string Glim();                          // RunDir()/Glim.exe

struct RunResult
{
    int status = -1;  // exit code, 128 + the signal when killed, -1 when not started
    std::string out, err;
};
RunResult RunTool(const std::string& program, const std::vector<std::string>& args);

// Makes a clip with ffmpeg: lavfi inputs, then output options, then the
// file. Fails the test when ffmpeg fails.
void MakeClip(const std::string& path, const std::vector<std::string>& args);

struct MediaInfo
{
    int width = 0, height = 0;
    double duration = 0;        // of the file
    double videoDuration = 0;   // of the first video stream
    double audioDuration = 0;   // of the first audio stream
    std::string videoCodec, audioCodec, profile, tag, aspect, frameRate, pixelFormat;
    int level = 0, sampleRate = 0, channels = 0;
    long long frames = 0;
};
MediaInfo Probe(const std::string& path);

// The times of the frames of the first video stream, in seconds, in the
// order they are shown.
std::vector<double> FrameTimes(const std::string& path);

// How long the first stream of a kind ("v" or "a") plays, by its packets:
// from the first one's start to the last one's end.
double StreamSpan(const std::string& path, const std::string& kind);

struct Rgb
{
    int r = 0, g = 0, b = 0;
};
// A frame of a file (the first one at or after `at` seconds) as RGB pixels.
class Frame
{
public:
    explicit Frame(const std::string& path, double at = 0);
    bool Valid() const { return m_width > 0 && m_pixels.size() == size_t(m_width) * m_height * 3; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Rgb At(int x, int y) const;

private:
    int m_width = 0, m_height = 0;
    std::string m_pixels;
};

// Within `tolerance` on every channel.
bool Near(const Rgb& a, const Rgb& b, int tolerance = 40);
std::string ToString(const Rgb& c);

// Copies a file byte for byte.
bool CopyFile(const std::string& from, const std::string& to);
std::string ReadAll(const std::string& path);
bool Exists(const std::string& path);

// A folder of its own for the clips of one test program.
class ScratchDir
{
public:
    ScratchDir();
    ~ScratchDir();
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

}  // namespace tooltest

namespace tooltest {

// Runs body(0) ... body(count - 1) on a few threads at once; each call must
// use files of its own.
void ParallelFor(size_t count, const std::function<void(size_t)>& body);

}  // namespace tooltest
