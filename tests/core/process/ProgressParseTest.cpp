// Progress texts of both launchers computed from tool output, and the tool
// name of a command line.
#include "CommandLine.h"
#include "DVDConverter.h"
#include "FFmpegConverter.h"
#include "TestEnv.h"
#include "Utils.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One row: output the converter saw in a single query, plus the text, percent and seconds
// ParseProgress must give. Percent -1 marks rows where only elapsed seconds are known; seconds -1
// marks rows that give a percent.
struct FFmpegCase {
    const char* output;   // what the tool wrote during one query
    const char* text;     // the progress text
    double percent;
    int seconds;
};

// Each table runs in order on one converter: the length, once reported,
// holds for the rest of the table.
void RunFFmpegTable(const std::vector<FFmpegCase>& table)
{
    // One converter for the whole table, so a length read in one row governs the percent of later
    // rows.
    FFmpegConverter converter(nullptr);
    for (const FFmpegCase& c : table) {
        SCOPED_TRACE(c.output);
        // Seeded with 99 so a row passes only if ParseProgress writes both outputs.
        double percent = 99;
        int seconds = 99;
        EXPECT_EQ(wxString(c.text), converter.ParseProgress(wxString::FromUTF8(c.output), &percent, &seconds));
        EXPECT_DOUBLE_EQ(c.percent, percent);
        EXPECT_EQ(c.seconds, seconds);
    }
}

TEST(FFmpegProgress, ElapsedSecondsBeforeTheLengthIsKnown)
{
    // Before any length line, seconds come from the first time= field: the third row reads 5, not
    // the later 9, and 12.87 becomes 12.
    RunFFmpegTable({
        {"", "ffmpeg 0s Processing...", -1, 0},
        {"frame=  10 fps=0.0 q=2.0 size= 1kB time=12.87 bitrate=", "ffmpeg 12s Processing...", -1, 12},
        {"time=5 bitrate=1\rtime=9 bitrate=1\r", "ffmpeg 5s Processing...", -1, 5},
        // The form of Debian's own ffmpeg: only the hours are read.
        {"size= 1kB time=00:00:10.03 bitrate=", "ffmpeg 0s Processing...", -1, 0},
        {"Duration: N/A, start: 0.000000, bitrate: N/A\ntime=3", "ffmpeg 3s Processing...", -1, 3},
        // A length line split across two queries is not recognised.
        {"Durat", "ffmpeg 0s Processing...", -1, 0},
        {"ion: 00:00:10.00, start", "ffmpeg 0s Processing...", -1, 0},
    });
}

TEST(FFmpegProgress, PercentOnceTheLengthIsKnown)
{
    // 01:40.45 gives a length of 100 s, its fraction dropped: time=45 gives 45.0 and time=99.9
    // gives 99, cut down. time=100 or more gives 0.0, as does an empty query, so the percent is
    // not carried from the row before but the length is.
    RunFFmpegTable({
        {"  Duration: 00:01:40.45, start: 0.000000\n", "ffmpeg 0.0 % Converted", 0, -1},
        {"time=45 bitrate=", "ffmpeg 45.0 % Converted", 45, -1},
        {"", "ffmpeg 0.0 % Converted", 0, -1},
        {"time=99.9", "ffmpeg 99.0 % Converted", 99, -1},
        {"time=100", "ffmpeg 0.0 % Converted", 0, -1},
        {"time=250", "ffmpeg 0.0 % Converted", 0, -1},
        // A later length line replaces the earlier one.
        {"Duration: 00:00:08.00\ntime=2", "ffmpeg 25.0 % Converted", 25, -1},
        {"time=1", "ffmpeg 12.5 % Converted", 12.5, -1},
    });
}

TEST(FFmpegProgress, LengthFieldsAreReadAsTheyStand)
{
    // 00:01:23.45 gives 83 s, so time=83 reaches the length and gives 0.0, while time=40 gives
    // 4000/83 = 48.19, shown as 48.2. In the last row length and time come in one query: 1800 of
    // 3600 s gives 50.0.
    RunFFmpegTable({
        {"Duration: 00:01:23.45", "ffmpeg 0.0 % Converted", 0, -1},
        {"time=83", "ffmpeg 0.0 % Converted", 0, -1},      // 83 of 83 s
        {"time=40", "ffmpeg 48.2 % Converted", 4000.0 / 83, -1},
        {"Duration: 01:00:00.00 time=1800", "ffmpeg 50.0 % Converted", 50, -1},
    });
}

TEST(FFmpegProgress, NoRunGivesNothing)
{
    FFmpegConverter converter(nullptr);
    // Seeded with 5 so the -1 expectations show that both outputs are written even with nothing to
    // report.
    double percent = 5;
    int seconds = 5;
    EXPECT_EQ("", converter.GetConvertProgress(&percent, &seconds));
    EXPECT_EQ(-1, percent);
    EXPECT_EQ(-1, seconds);
}

TEST(DVDProgress, StatusLineTable)
{
    // Each row: mencoder output, the length passed as total, and the text. Every expected percent
    // equals the whole seconds of the last CR-ended record over total: 4 of 10 gives 40.0, 12 of
    // 50 gives 24.0, 52 of 50 gives 104.0 with no cap, and 0 of 50 gives 0.0. A record without its
    // CR counts as absent, and a total of 0 or output with no status record gives 0.0.
    struct Case {
        const char* output;
        int total;
        const char* text;
    } const table[] = {
        // mencoder's records, each ended by CR: the last complete one counts.
        {"Pos:   2.1s     50f (35%)  0.00fps Trem:   0min   0mb  A-V:0.000 [0:0]\r"
         "Pos:   4.5s    100f (45%) 20.00fps Trem:   0min   0mb  A-V:0.000 [0:0]\r"
         "Pos:   9.0s    225f (9",
         10, "mencoder 40.0 % Converted"},
        {"Pos:  12.9s   300f (10%) 25.00fps Trem: 1min\r", 50, "mencoder 24.0 % Converted"},
        {"Pos:  12.9s   300f (10%) 25.00fps Trem: 1min", 50, "mencoder 0.0 % Converted"},
        {"", 50, "mencoder 0.0 % Converted"},
        {"Pos:  52.0s  1300f (99%) 25.00fps Trem: 0min\r", 50, "mencoder 104.0 % Converted"},
        {"Pos:  20.0s   500f (40%) 25.00fps Trem: 0min\r", 0, "mencoder 0.0 % Converted"},
        {"Pos:   0.5s    12f ( 1%) 25.00fps Trem: 0min\r", 50, "mencoder 0.0 % Converted"},
        {"Skipping frame!\rPos:  25.0s   625f (50%) 25.00fps Trem: 0min\r", 100, "mencoder 25.0 % Converted"},
        {"no status here\r", 100, "mencoder 0.0 % Converted"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.output);
        // Called without a converter, so only the text and total decide the result.
        EXPECT_EQ(wxString(c.text), DVDConverter::ParseProgress(wxString::FromUTF8(c.output), c.total));
    }
}

TEST(DVDProgress, NoRunGivesNothing)
{
    DVDConverter converter(nullptr);
    // With nothing started the text is empty, unlike ParseProgress, which gives 0.0 % for empty
    // output.
    EXPECT_EQ("", converter.GetConvertProgress(100));
}

TEST(CommandName, ToolNameOfACommandLine)
{
    // Expected names are the file part of the first word with .exe removed. An unquoted space ends
    // that word, so "/opt/my tools/ffmpeg" gives my, while the quoted form keeps the whole path
    // and gives mp4box.
    struct Case {
        const char* command;
        const char* name;
    } const table[] = {
        {"cores/ffmpegzr -i \"in file.avi\" out.mp4", "ffmpegzr"},
        {"cores/mp4box -add a.mp4", "mp4box"},
        {"cores/mencoder", "mencoder"},
        {"Glim.exe -sheet", "Glim"},
        {"cores/MP4Box.exe -cat x", "MP4Box"},
        {"/opt/my tools/ffmpeg -i x", "my"},
        {"/usr/bin/ffmpeg", "ffmpeg"},
        {"\"/opt/my tools/mp4box\" -add x", "mp4box"},
        {"\"cores/ffmpegzr\" -i x", "ffmpegzr"},
        {"", ""},
    };
    for (const Case& c : table) {
        // Both launchers must give the same name for every row.
        EXPECT_EQ(wxString(c.name), FFmpegConverter::GetCommandNameFromPath(c.command)) << c.command;
        EXPECT_EQ(wxString(c.name), DVDConverter::GetCommandNameFromPath(c.command)) << c.command;
    }
}

}  // namespace

// What the user is told of a tool that failed: the line of its output that
// says why, as ffmpeg, mencoder and the stand-in tools write their output.
TEST(ToolOutput, TheReasonIsTheLastLineThatSaysWhy)
{
    // Each row: what the output shows, the output, and the reason expected. The rows ask that
    // closing lines be passed over: Conversion failed!, Exiting..., repeat notices, encoder
    // statistics, the muxing summary and CR-ended progress records. A leading [name @ address] tag
    // and a file: before a path are dropped, and nothing left gives an empty reason. The first two
    // rows skip the same Could not write header line after a tagged muxer message, yet choose it
    // when no such message comes before.
    struct Case {
        const char* what;
        const char* output;
        const char* reason;
    } const table[] = {
        {"ffmpeg's muxer, then its closing lines",
         "Stream mapping:\n  Stream #0.0 -> #0:0 (mpeg4 (native) -> mpeg4 (native))\n"
         "[psp @ 0x56192c832680] PSP mode need one video and one audio stream\n"
         "Could not write header for output file #0 (incorrect codec parameters ?): Invalid argument\n"
         "Error initializing output stream 0:0 -- \nConversion failed!\n",
         "PSP mode need one video and one audio stream"},
        {"a closing line after what ffmpeg tells of the streams",
         "Output #0, mp4, to 'file:x.mp4':\n  Stream #0:0: Video: mpeg4\n"
         "Could not write header for output file #0 (incorrect codec parameters ?): Invalid argument\n"
         "Conversion failed!\n",
         "Could not write header for output file #0 (incorrect codec parameters ?): Invalid argument"},
        {"a file the translator names", "  Duration: 00:00:01.00\nfile:/out/x.mp4: Permission denied\n",
         "/out/x.mp4: Permission denied"},
        {"progress records, then the error",
         "frame=   10 fps=0.0 time=0.40 bitrate=1\rframe=   20 fps=0.0 time=0.80 bitrate=1\r"
         "av_interleaved_write_frame(): No space left on device\n"
         "frame=   25 fps=0.0 q=-1.0 Lsize= 1kB time=1.00 bitrate= 2.0kbits/s speed=1x    \n"
         "Conversion failed!\n",
         "av_interleaved_write_frame(): No space left on device"},
        {"an unfinished progress record at the end", "Unknown encoder 'foo'\nframe=    1 fps=0.0 time=0.04\r",
         "Unknown encoder 'foo'"},
        {"mencoder's status records and its end", "Pos:   0.0s      1f\rPos:   0.1s      2f\r\nExiting...\n", ""},
        {"mencoder", "File not found: 'b.avi'\nFailed to open b.avi.\nCannot open file/device.\n\n",
         "Cannot open file/device."},
        {"a stand-in tool", "Glim: cannot read '/in/a.avi'\r\n", "Glim: cannot read '/in/a.avi'"},
        {"no line end at all", "mp4box: no output file (-new)", "mp4box: no output file (-new)"},
        {"nothing", "", ""},
        {"only blank lines", "\n  \n\r\n", ""},
        {"only closing lines", "Conversion failed!\nExiting...\n", ""},
        {"a repeated message", "av_interleaved_write_frame(): No space left on device\n    Last message repeated 2 times\n",
         "av_interleaved_write_frame(): No space left on device"},
        {"the muxing summary and the statistics of aac as ffmpeg closes",
         "av_interleaved_write_frame(): No space left on device\n    Last message repeated 1 times\n"
         "Error writing trailer of file:/dev/full: No space left on device\n"
         "frame=  127 fps=0.0 q=2.3 Lsize=       4kB time=00:00:05.10 bitrate=   7.0kbits/s speed=26.6x    \n"
         "video:201kB audio:43kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: unknown\n"
         "Error closing file file:/dev/full: No space left on device\n[aac @ 0x563db7ef0380] Qavg: 116.563\n"
         "Conversion failed!\n",
         "Error closing file /dev/full: No space left on device"},
        {"the statistics of x264",
         "Error closing file file:/out/a.avi: No space left on device\n"
         "[libx264 @ 0x56382b5089c0] frame I:1     Avg QP:19.18  size:  3700\n"
         "[libx264 @ 0x56382b5089c0] mb P  I16..4:  1.9%  1.3%  0.8%  P16..4:  7.1%  4.0%  2.6%  0.0%  0.0%    "
         "skip:82.3%\n"
         "[libx264 @ 0x56382b5089c0] 8x8 transform intra:36.2% inter:36.8%\n"
         "[libx264 @ 0x56382b5089c0] Weighted P-Frames: Y:0.0% UV:0.0%\n"
         "[libx264 @ 0x56382b5089c0] ref B L1: 97.5%  2.5%\n[libx264 @ 0x56382b5089c0] kb/s:35.70\n"
         "[aac @ 0x56382b509dc0] Qavg: nan\nConversion failed!\n",
         "Error closing file /out/a.avi: No space left on device"},
        {"closing lines of an encoder that are not known",
         "[mp4 @ 0x1] muxer note\nav_interleaved_write_frame(): Input/output error\n"
         "[newenc @ 0x2] encoded 25 frames\n[newenc @ 0x2] average quantizer 3.5\n",
         "av_interleaved_write_frame(): Input/output error"},
        {"a tagged error after such lines", "Input #0, avi\n[newenc @ 0x2] encoded 25 frames\n"
                                            "[avi @ 0x3] Could not find codec parameters\n[newenc @ 0x2] done\n",
         "Could not find codec parameters"},
        {"a tagged line that says why in other words", "Stream mapping:\n[avi @ 0x3] the muxer gave up\n",
         "the muxer gave up"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        // Compared as UTF-8 so the expected char strings match byte for byte.
        EXPECT_EQ(c.reason, ExecProcBase::LastErrorLine(wxString::FromUTF8(c.output)).utf8_string());
    }
    // A very long line is cut.
    const wxString said = ExecProcBase::LastErrorLine(wxString('x', 5000) + "\n");
    EXPECT_LT(said.length(), 400u);
    EXPECT_TRUE(said.StartsWith("xxxx"));
    // A line of words is cut between two of them.
    wxString words;
    // word0 to word99 with spaces come to 690 characters, so the line must be cut.
    for (int k = 0; k < 100; ++k)
        words << "word" << k << " ";
    const wxString cut = ExecProcBase::LastErrorLine(words);
    EXPECT_LT(cut.length(), 400u);
    EXPECT_TRUE(cut.StartsWith("word0 word1 "));
    // After the last space comes the final word kept, with the closing mark appended.
    const wxString lastWord = cut.AfterLast(' ');
    EXPECT_EQ(wxString::FromUTF8("\xe2\x80\xa6"), lastWord.Right(1));
    // Without its mark, that word must appear whole between spaces in the input, so the cut did
    // not leave a fragment such as wor.
    EXPECT_TRUE(words.Contains(" " + lastWord.Left(lastWord.length() - 1) + " ")) << cut;
}

// What Debian's ffmpeg itself writes as it fails: the reason is the line
// that says why, not what ffmpeg and its encoders print as they close, nor
// its line after an encoder that refused a frame. Writes to /dev/full fail
// for want of space; a second pass of a clip longer than its first pass's
// has a log too short.
TEST(ToolOutput, RealFfmpegFailuresGiveTheLineThatSaysWhy)
{
    // Its Root() holds the two-pass log, so the first and second pass share one file.
    TempEnv env;
    // Both inputs are generated by lavfi, 10 s of 320x240 video at 25 fps and 10 s of sine audio,
    // so no input files are needed.
    const char* const clip = "-f lavfi -i testsrc=size=320x240:rate=25:duration=10 -f lavfi -i sine=duration=10";
    const wxString log = " -passlogfile " + CommandLine::QuotePath(env.Root() + "/2pass");
    const struct {
        const char* what;
        wxString args;
        const char* says;  // in the reason
        // Empty by default; only the two-pass case sets it.
        wxString before = wxString();  // ffmpeg's arguments of a run that comes first
    } cases[] = {
        {"mpeg4 and aac", wxString(clip) + " -c:v mpeg4 -c:a aac -f avi file:/dev/full", "No space left on device"},
        {"x264 and aac", wxString(clip) + " -c:v libx264 -c:a aac -f avi file:/dev/full", "No space left on device"},
        {"a missing input", "-i /nonexistent/in.avi -f avi file:/dev/full", "No such file or directory"},
        {"a second pass longer than its log",
         wxString(clip) + " -c:v mpeg4 -c:a aac -pass 2" + log + " -f avi file:/dev/null",
         "Input is longer than 2-pass log file",
         "-f lavfi -i testsrc=size=320x240:rate=25:duration=1 -c:v mpeg4 -pass 1" + log + " -f avi file:/dev/null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wxString out, err;
        // The first pass writes a log for a 1 s clip; the second pass then reads the 10 s clip,
        // which is longer than that log.
        if (!c.before.empty()) {
            // The first pass must succeed, or the second pass's reason would say nothing about the
            // log.
            ASSERT_EQ(0, SyncExecute("/usr/bin/ffmpeg -nostdin -hide_banner -y " + c.before, &out, &err, true)) << err;
        }
        // Any exit status of 0 or more passes here, since these runs are meant to fail; -nostdin
        // keeps ffmpeg from reading the terminal and -y overwrites the log.
        ASSERT_GE(SyncExecute("/usr/bin/ffmpeg -nostdin -hide_banner -y " + c.args, &out, &err, true), 0);
        const wxString reason = ExecProcBase::LastErrorLine(err);
        // On failure the last 3000 characters of stderr are shown to tell which line was picked.
        EXPECT_TRUE(reason.Contains(c.says)) << reason << "\nof:\n" << err.Right(3000);
        // The reason must not be one of the statistics or summary lines that ffmpeg prints as it
        // closes.
        EXPECT_FALSE(reason.Contains("Qavg") || reason.Contains("kb/s") || reason.Contains("muxing")) << reason;
    }
}
