// Whether a tool that ended well wrote its file whole: what ffmpeg says
// when it could not finish a file, and what a file that mencoder left
// holds against what its headers and its last lines say it muxed.
#include "TestEnv.h"
#include "WrittenWhole.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::string Le32(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int k = 0; k < 4; ++k)
        bytes[k] = static_cast<char>(value >> (8 * k) & 0xFF);
    return bytes;
}

std::string Chunk(const std::string& id, const std::string& body)
{
    return id + Le32(static_cast<uint32_t>(body.size())) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

// An AVI file as mencoder lays it out: its header list, its frames and its
// index in one RIFF list.
std::string Avi(size_t frames)
{
    const std::string body = "AVI " + Chunk("LIST", "hdrl" + std::string(50, 'h')) +
                             Chunk("LIST", "movi" + std::string(frames, 'f')) + Chunk("idx1", std::string(64, 'i'));
    return "RIFF" + Le32(static_cast<uint32_t>(body.size())) + body;
}

// mencoder's last lines after muxing that many bytes of each stream.
std::string Said(long long video, long long audio)
{
    return "Pos:   8.9s    223f (99%)\r\nWriting index...\n\nVideo stream:  820.015 kbit/s  (27501 B/s)  size: " +
           std::to_string(video) + " bytes  29.840 secs  751 frames\n\nAudio stream:  128.000 kbit/s  (16000 B/s)  size: " +
           std::to_string(audio) + " bytes  30.048 secs\n";
}

using WrittenWholeTest = TempEnvTest;

TEST_F(WrittenWholeTest, AFileMencoderLeftIsCutShortWhenItHoldsLessThanItSaysItMuxed)
{
    const std::string avi = Avi(1000);
    const struct {
        const char* name;
        const char* options;  // of mencoder's command, its muxer
        std::string file;
        std::string said;
        bool cut;
    } cases[] = {
        {"a whole AVI file", "", avi, Said(900, 50), false},
        {"an AVI file whose index is cut", "-of avi", avi.substr(0, avi.size() - 20), Said(900, 50), true},
        {"an AVI file whose frames are cut", "", avi.substr(0, 400), Said(900, 50), true},
        // The headers claim less than the file holds: what failed to be
        // written moved nothing on, and the rest of the file is no list.
        {"an AVI file followed by what no list holds", "", avi + std::string(300, 'x'), "", true},
        {"a padded odd chunk, whole", "", Avi(999), "", false},
        {"no RIFF file", "", std::string(500, 'x'), "", false},
        {"a whole raw sound", "-of rawaudio", std::string(1000, 'a'), Said(30, 1000), false},
        {"a raw sound that is cut", "-of rawaudio", std::string(970, 'a'), Said(30, 1000), true},
        {"a raw sound whose sizes are not said", "-of rawaudio", std::string(970, 'a'), "", false},
        {"a whole MP4 file", "-of lavf -lavfopts format=mp4", std::string(1100, 'm'), Said(900, 100), false},
        {"an MP4 file that is cut", "-of lavf -lavfopts format=mp4", std::string(999, 'm'), Said(900, 100), true},
    };
    const wxString file = env.Root() + "/out";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileBytes(file, c.file));
        const wxString command = wxString("cores/mencoder dvd://1 ") + c.options + " -o " + file;
        EXPECT_EQ(c.cut, WrittenWhole::MencoderCutShort(command, file, wxString::FromUTF8(c.said)));
    }
    EXPECT_FALSE(WrittenWhole::MencoderCutShort("cores/mencoder -o x", env.Root() + "/missing", Said(900, 50)));
}

TEST_F(WrittenWholeTest, FfmpegSaysInALineThatItCouldNotFinishAFile)
{
    const struct {
        const char* said;
        const char* line;
    } cases[] = {
        {"size=     235kB time=00:00:30.00 bitrate= 64.2kbits/s\r"
         "Error writing trailer of file:out.mp3: No space left on device\n"
         "video:0kB audio:235kB subtitle:0kB\nError closing file file:out.mp3: No space left on device\n",
         "Error writing trailer of file:out.mp3: No space left on device"},
        {"Error closing file out.avi: Input/output error\n", "Error closing file out.avi: Input/output error"},
        {"video:47kB audio:0kB subtitle:0kB other streams:0kB muxing overhead: 13.1%\n", ""},
        {"  Stream #0:0: Audio: mp3, 44100 Hz\nA line about an Error writing trailer of nothing\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        EXPECT_EQ(wxString(c.line), WrittenWhole::FfmpegWriteFailure(c.said));
    }
}

}  // namespace
