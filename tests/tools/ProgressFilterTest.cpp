// The rewriting of ffmpeg's console output, fed in every possible split.
#include "ProgressFilter.h"

#include <gtest/gtest.h>

namespace {

// Feeds the text in pieces of `chunk` bytes, with a shorter last piece (10 bytes in chunks of 4 go
// as 4, 4, 2). It then adds what Finish releases, so any split must give the same output as one
// whole feed.
std::string Filter(const std::string& text, size_t chunk)
{
    tools::ProgressFilter f;
    std::string out;
    for (size_t i = 0; i < text.size(); i += chunk)
        out += f.Feed(text.data() + i, std::min(chunk, text.size() - i));
    return out + f.Finish();
}

// Clock times become seconds: 01:02:03.50 is 3600 + 120 + 3.50 = 3723.50, and 123 hours give
// 442800. In "Stream #0:0 -> #0:0", only the colon right after "Stream #" turns into a dot.
TEST(ProgressFilter, RewritesInAnySplit)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"frame=  50 fps=0.0 q=2.0 size=  20kB time=00:00:10.03 bitrate= 1.2kbits/s\r",
         "frame=  50 fps=0.0 q=2.0 size=  20kB time=10.03 bitrate= 1.2kbits/s\r"},
        {"time=01:02:03.50 x", "time=3723.50 x"},
        {"time=123:00:00.00\r", "time=442800.00\r"},
        {"time=-00:00:00.04 ", "time=-0.04 "},
        {"time=N/A bitrate=N/A\r", "time=N/A bitrate=N/A\r"},
        {"time=00:00:07 end", "time=7 end"},
        {"at the end time=00:00:02.00", "at the end time=2.00"},
        {"time=00:0", "time=00:0"},
        {"times=00:00:01.00", "times=00:00:01.00"},
        {"  Stream #0:0: Video: mpeg4, yuv420p, 320x240\n  Stream #0:1(eng): Audio: aac\n",
         "  Stream #0.0: Video: mpeg4, yuv420p, 320x240\n  Stream #0.1(eng): Audio: aac\n"},
        {"Stream #12:3[0x1e0]: Video", "Stream #12.3[0x1e0]: Video"},
        {"Stream mapping:\n  Stream #0:0 -> #0:0 (mpeg4 (native) -> h264 (libx264))\n",
         "Stream mapping:\n  Stream #0.0 -> #0:0 (mpeg4 (native) -> h264 (libx264))\n"},
        {"Stream #x", "Stream #x"},
        {"  Duration: 00:00:02.00, start: 0.000000, bitrate: 777 kb/s\n",
         "  Duration: 00:00:02.00, start: 0.000000, bitrate: 777 kb/s\n"},
        {"tim", "tim"},
        {"Stream ", "Stream "},
        {"", ""},
    };
    for (const auto& c : cases) {
        const std::string in = c.in;
        // Chunk sizes run from 1 up to one past the input's length, so both a single whole piece
        // and an oversized piece are tried. The empty input gets only chunk 1, where nothing is
        // fed and only Finish counts.
        for (size_t chunk = 1; chunk <= in.size() + 1; ++chunk)
            EXPECT_EQ(Filter(in, chunk), c.out) << "input '" << in << "' in chunks of " << chunk;
    }
}

// "ti" could begin "time=", so it is held back while the time is unfinished. The space before
// "bitrate" closes the field, which comes out converted.
TEST(ProgressFilter, HoldsBackOnlyAnUnfinishedField)
{
    tools::ProgressFilter f;
    EXPECT_EQ(f.Feed("frame= 1 ", 9), "frame= 1 ");
    EXPECT_EQ(f.Feed("size=1kB ti", 11), "size=1kB ");
    EXPECT_EQ(f.Feed("me=00:00:0", 10), "");
    EXPECT_EQ(f.Feed("1.00", 4), "");
    EXPECT_EQ(f.Feed(" bitrate", 8), "time=1.00 bitrate");
    EXPECT_EQ(f.Finish(), "");
}

}  // namespace
