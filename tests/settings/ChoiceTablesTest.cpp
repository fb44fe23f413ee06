// The five choice tables: sizes, every entry in its place, and that a
// name's position is looked up in its own list only.
#include "ChoiceTables.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One table to check: its name for the trace, the list and its count, and the entries it must hold
// in order.
struct TableCase {
    const char* name;
    const wxString* list;
    std::size_t count;
    std::vector<const char*> entries;
};

// Kept in the same order as the sizes in the first test, which reads both by the same index t.
const TableCase TABLES[] = {
    {"formatstr", formatstr, FORMATSTR_COUNT,
     {"",       "ac3",      "adts",  "aiff",       "amr",    "asf",       "avi",       "crc",     "dv",
      "ffm",    "flac",     "flv",   "framecrc",   "gif",    "fxf",       "h261",      "h263",    "h264",
      "image2", "mjpeg",    "mmf",   "mov",        "mp2",    "mp3",       "mp4",       "mpeg1video",
      "mpegts", "mpegtsraw", "mpegvideo", "mpjpeg", "nut",   "ogg",       "psp",       "rawvideo",
      "rm",     "swf",      "voc",   "wav"}},
    {"aspectstr", aspectstr, ASPECTSTR_COUNT, {"", "4:3", "16:9"}},
    {"acodecstr", acodecstr, ACODECSTR_COUNT,
     {"", "ac3", "flac", "libamr_nb", "libamr_wb", "libfaac", "libmp3lame", "mp2", "pcm_alaw", "pcm_mulaw",
      "pcm_s16le", "pcm_s24le", "pcm_s32le", "sonic", "sonicls", "vorbis", "wmav1", "wmav2"}},
    {"arstr", arstr, ARSTR_COUNT, {"", "8000", "11025", "16000", "22050", "32000", "44100", "48000"}},
    {"vcodecstr", vcodecstr, VCODECSTR_COUNT,
     {"",        "dvvideo",  "ffv1",      "ffvhuff",   "flashsv", "flv",     "gif",      "h263p",  "huffyuv",
      "jpegls",  "libx264",  "libxvid",   "ljpeg",     "mjpeg",   "mpeg1video", "mpeg4", "msmpeg4", "msmpeg4v1",
      "msmpeg4v2", "pam",    "pbm",       "pgm",       "ppm",     "qtrle",   "rawvideo", "roqvideo", "rv10",
      "rv20",    "sgi",      "svq1",      "targa",     "wmv1",    "wmv2",    "zmbv"}},
};

TEST(ChoiceTables, HoldEveryEntryInItsPlace)
{
    // One count per table, in table order; for example, aspectstr holds 3 entries: "", "4:3" and
    // "16:9".
    const std::size_t sizes[] = {38, 3, 18, 8, 34};
    for (std::size_t t = 0; t < 5; ++t) {
        const TableCase& table = TABLES[t];
        SCOPED_TRACE(table.name);
        EXPECT_EQ(table.count, sizes[t]);
        // Fatal, so that the loop below never reads past the end of entries when the count is
        // wrong.
        ASSERT_EQ(table.entries.size(), table.count);
        for (std::size_t i = 0; i < table.count; ++i)
            EXPECT_EQ(table.list[i], table.entries[i]) << i;
        for (std::size_t i = 0; i < table.count; ++i) {
            // An entry equals its lower-cased copy only when it holds no capital letter.
            EXPECT_EQ(table.list[i], table.list[i].Lower()) << "entries are lower case: " << i;
            EXPECT_TRUE(table.list[i].IsAscii()) << i;
        }
    }
}

TEST(ChoiceTables, TheLastEntriesAndTheOrdersThatBind)
{
    // The last index of each table is its count minus one; formatstr has 38 entries, so index 37
    // is "wav".
    EXPECT_EQ(formatstr[37], "wav");
    EXPECT_EQ(aspectstr[2], "16:9");
    EXPECT_EQ(acodecstr[17], "wmav2");
    EXPECT_EQ(arstr[7], "48000");
    EXPECT_EQ(vcodecstr[33], "zmbv");
    // The entry "gif" at 13 comes before "fxf" at 14, so the list is not sorted there.
    EXPECT_EQ(formatstr[13], "gif");
    EXPECT_EQ(formatstr[14], "fxf");
    // "mp2" sits at 22 in formatstr but at 7 in acodecstr, so one index cannot serve both lists.
    EXPECT_EQ(formatstr[22], "mp2");
    EXPECT_EQ(acodecstr[7], "mp2");
}

}  // namespace
