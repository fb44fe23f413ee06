// The DVD window's helpers: times, default macros, stream ids, the history
// file, the language table and the one-pass template filler.
#include "DVDUtils.h"

#include "CommandLine.h"
#include "TestEnv.h"
#include "Utils.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

namespace {

TEST(SecToTime, FormatsWholeSecondsAsHoursMinutesSeconds)
{
    // SecToTime splits the count into hours, minutes and seconds by truncating division. For 250:
    // 250 / 60 = 4 minutes, 250 % 60 = 10 seconds, giving "00:04:10". Hours are not limited to two
    // digits: 360000 gives "100:00:00". For negative input each field keeps its own sign: -65 / 60
    // = -1 and -65 % 60 = -5, so "00:-1:-5".
    const struct {
        int seconds;
        const char* text;
    } cases[] = {
        {0, "00:00:00"}, {59, "00:00:59"}, {250, "00:04:10"}, {3723, "01:02:03"},
        {360000, "100:00:00"}, {-65, "00:-1:-5"}, {-3600, "-1:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SecToTime(c.seconds), c.text) << c.seconds;
}

TEST(TimeToSec, ReadsHoursMinutesSecondsAsTypedAndRefusesTheRest)
{
    // With three fields, minutes and seconds must each be at most 59, so "00:75:00" is refused.
    // With two fields the first field is minutes and may be larger, so "90:00" gives 5400. A
    // fraction is dropped, so "00:09:30.9" gives 570. A total that does not fit an int is refused:
    // 600000 hours is 2160000000 seconds, which is above 2147483647.
    const struct {
        const char* text;
        int seconds;  // -1: refused
    } cases[] = {
        // H:MM:SS
        {"01:02:03", 3723}, {"1:02:03", 3723}, {"1:30:00", 5400}, {"100:00:00", 360000}, {"0:0:5", 5},
        // M:SS
        {"1:00", 60}, {"00:04:10", 250}, {"4:10", 250}, {"90:00", 5400},
        // seconds
        {"12", 12}, {"0", 0}, {"5400", 5400},
        // fractions as the player prints chapter starts, blanks around
        {"00:00:03.000", 3}, {"00:09:30.9", 570}, {"2.5", 2}, {" 1:00:00 ", 3600}, {"\t90\n", 90},
        // anything else
        {"", -1}, {"   ", -1}, {"ab:cd:ef", -1}, {"00:75:00", -1}, {"1:60", -1}, {"1:2:3:4", -1}, {"00-01-02", -1},
        {"-1:00:00", -1}, {"+5", -1}, {"1:", -1}, {":30", -1}, {"1::30", -1}, {"1:300", -1}, {"5.", -1}, {".5", -1},
        {"1 30", -1}, {"1,5", -1}, {"1h", -1}, {"99999999999", -1}, {"600000:00:00", -1},
    };
    for (const auto& c : cases) {
        // -7 matches no expected value, so the check below notices if a refused text still writes
        // its out parameter.
        int seconds = -7;
        EXPECT_EQ(ParseTime(c.text, &seconds), c.seconds >= 0) << c.text;
        EXPECT_EQ(seconds, c.seconds >= 0 ? c.seconds : -7) << c.text;
        // TimeToSec turns a refusal into 0, so "" and "0" both give 0 here; only ParseTime's
        // result tells them apart.
        EXPECT_EQ(TimeToSec(c.text), c.seconds >= 0 ? c.seconds : 0) << c.text;
    }
    // Round trip for the lengths a DVD has.
    for (int s : {0, 1, 61, 3599, 3600, 86399})
        EXPECT_EQ(TimeToSec(SecToTime(s)), s);
}

// A title's length as the player prints it, kept to the millisecond, and
// shown as a time that reads back exactly.
TEST(LengthMs, KeepsThePlayersMillisecondsAndShowsThemAsATime)
{
    // LengthMs keeps milliseconds, and MsToTime drops trailing zeros of the fraction: 900500
    // becomes "00:15:00.5" and 480 becomes "00:00:00.48". Zero, negative and unreadable lengths
    // all become 0. 0.0004 s is 0.4 ms and also gives 0. 1e12 is clamped to 2147483647 s. That is
    // 596523 hours with 847 s left over, so the time reads "596523:14:07".
    const struct {
        const char* printed;
        long long ms;
        const char* time;
    } cases[] = {
        {"900.500", 900500, "00:15:00.5"}, {"900.000", 900000, "00:15:00"}, {"5423.120", 5423120, "01:30:23.12"},
        {"0.480", 480, "00:00:00.48"},     {"0.040", 40, "00:00:00.04"},   {"12", 12000, "00:00:12"},
        // No length above 0.
        {"0.000", 0, "00:00:00"},          {"0.0004", 0, "00:00:00"},      {"-3.5", 0, "00:00:00"},
        {"", 0, "00:00:00"},               {"abc", 0, "00:00:00"},         {"nan", 0, "00:00:00"},
        // Beyond what a time holds: the longest one.
        {"1e12", 2147483647000LL, "596523:14:07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        EXPECT_EQ(LengthMs(c.printed), c.ms);
        EXPECT_EQ(MsToTime(c.ms), c.time);
        long long back = -1;
        // Reading back the shown time must give the same millisecond count, so the text never
        // loses precision.
        EXPECT_TRUE(ParseTimeMs(MsToTime(c.ms), &back));
        EXPECT_EQ(back, c.ms);
    }
}

TEST(ReadReachedTime, TakesTheLastProgressRecord)
{
    // Records are split at either CR or LF, and the last "time=" wins: "time=01:00:00.00
    // x\ntime=7" gives 7, not 3600. A clock value is converted, so 00:01:02.50 gives 62.5.
    // "time=N/A" and a "Duration:" line count as no record.
    const struct {
        const char* text;
        bool found;
        double seconds;
    } cases[] = {
        {"frame= 0 time=0.02 bitrate=N/A\rframe= 71 Lsize=N/A time=3.38 bitrate=N/A\n", true, 3.38},
        {"size=N/A time=00:01:02.50 bitrate=N/A\n", true, 62.5},
        {"time=01:00:00.00 x\ntime=7", true, 7},
        {"Input #0, avi\n  Duration: 00:00:09.05, start: 0.000000\n", false, 0},
        {"time=N/A bitrate=N/A", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        double seconds = -1;
        EXPECT_EQ(ReadReachedTime(c.text, &seconds), c.found) << c.text;
        // When nothing is found the out value is not checked.
        if (c.found) {
            EXPECT_DOUBLE_EQ(seconds, c.seconds) << c.text;
        }
    }
}

TEST(ReplaceBetween, FillsTheFirstDefaultMacro)
{
    // Only the first macro between the marks is filled. An empty value takes the text inside as
    // the default, so "<%b=1%> <%b=2%>" with "" gives "1 <%b=2%>". A macro with no closing mark is
    // left untouched.
    const struct {
        const char* text;
        const char* value;
        const char* result;
    } cases[] = {
        {"vbitrate=<%b=800%>:vhq", "", "vbitrate=800:vhq"},
        {"vbitrate=<%b=800%>:vhq", "1200", "vbitrate=1200:vhq"},
        {"x<%b=%>y", "", "xy"},
        {"no macro here", "1200", "no macro here"},
        {"<%b=1%> <%b=2%>", "", "1 <%b=2%>"},
        {"<%b=1%> <%b=2%>", "9", "9 <%b=2%>"},
        {"open <%b=800 never closed", "9", "open <%b=800 never closed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceBetween(c.text, "<%b=", "%>", c.value), c.result) << c.text << " / " << c.value;
}

TEST(GetID, TakesTheTextOfTheLastAngleBrackets)
{
    // Only the last bracket pair counts: "a<1>b<2>" gives "2". Empty brackets and text without
    // brackets both give "".
    const struct {
        const char* entry;
        const char* id;
    } cases[] = {
        {"English<128>", "128"}, {"<0>", "0"}, {"no subtitle", ""}, {"a<1>b<2>", "2"}, {"", ""}, {"<>", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetID(c.entry), c.id) << c.entry;
}

TEST(OutputExtension, IsTheTextAfterTheOutputMacroUpToTheNextQuote)
{
    // The extension is cut at the first quote after the first output macro, or at the end of the
    // text when there is no quote, as "<%output%>.mkv" shows. A template without the macro gives
    // "".
    const struct {
        const char* tmpl;
        const char* extension;
    } cases[] = {
        {"enc -o \"<%output%>.avi\"", ".avi"},
        {"enc -o \"<%output%>.mp4\" -x \"<%output%>.log\"", ".mp4"},
        {"enc -o <%output%>.mkv", ".mkv"},
        {"enc -o x.avi", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutputExtension(c.tmpl), c.extension) << c.tmpl;
}

class DVDTemplateTest : public ::testing::Test
{
protected:
    // Fills a template and splits the result as a launch would.
    wxArrayString Args(const DVDTemplate& filler, const wxString& text)
    {
        // Splitting the filled text the way a launch does lets each test check argument
        // boundaries, not just the text.
        return CommandLine::Split(filler.Fill(text));
    }
};

// Every name contains text that looks like a macro, a quote, a blank or an option. The names must
// still come out as single arguments with no macro inside them replaced, which shows each value is
// inserted once and never scanned again.
TEST_F(DVDTemplateTest, ValuesGoInOnceAndAreNeverScannedAgain)
{
    // Names that look like macros, quotes, blanks and options.
    const char* const names[] = {
        "/out/film <%b=9%>", "/out/<%input%> and <%CoresPath%>", "/out/say \"hi\" \\ $HOME", "-rf /",
        "/out/Ärger's <%volume=3%>",
    };
    for (const char* name : names) {
        DVDTemplate filler;
        filler.Plain("<%CoresPath%>", "cores", DVDTemplate::RAW);
        filler.Plain("<%output%>", name, DVDTemplate::QUOTED);
        filler.Plain("<%input%>", "dvd://1 -aid 128", DVDTemplate::RAW);
        filler.Default("<%b=", "", DVDTemplate::QUOTED);
        filler.Default("<%volume=", "", DVDTemplate::RAW);
        const wxArrayString args = Args(filler, "<%CoresPath%>/enc <%input%> -b <%b=800%> -v <%volume=0%> "
                                                "-o \"<%output%>.avi\" -log <%output%>");
        ASSERT_EQ(args.size(), 12u) << name;
        EXPECT_EQ(args[0], "cores/enc");
        EXPECT_EQ(args[1], "dvd://1");
        EXPECT_EQ(args[3], "128");
        EXPECT_EQ(args[5], "800");
        EXPECT_EQ(args[7], "0");
        EXPECT_EQ(args[9], wxString(name) + ".avi");
        EXPECT_EQ(args[11], name);
    }
}

TEST_F(DVDTemplateTest, DefaultMacrosTakeTheValueOrTheirDefaultOnlyOnce)
{
    // A QUOTED value standing alone gets its own quotes ("br=\"192\""). Inside text that is
    // already quoted it goes in bare ("\"br=192\""). An empty value falls back to the default,
    // which is inserted unquoted, and only into the first macro.
    const struct {
        const char* value;
        DVDTemplate::Mode mode;
        const char* tmpl;
        const char* filled;
    } cases[] = {
        {"", DVDTemplate::QUOTED, "br=<%ab=128%> again <%ab=64%>", "br=128 again <%ab=64%>"},
        {"192", DVDTemplate::QUOTED, "br=<%ab=128%>", "br=\"192\""},
        {"192", DVDTemplate::QUOTED, "\"br=<%ab=128%>\"", "\"br=192\""},
        {"9", DVDTemplate::RAW, "v=<%ab=0%>", "v=9"},
        {"", DVDTemplate::RAW, "x<%ab=%>y", "xy"},
        {"5", DVDTemplate::RAW, "open <%ab=1 never closed", "open <%ab=1 never closed"},
        // A default holding quotes is template text, quotes and all.
        {"", DVDTemplate::RAW, "-x <%ab=\"a b\"%> -y", "-x \"a b\" -y"},
    };
    for (const auto& c : cases) {
        DVDTemplate filler;
        filler.Default("<%ab=", c.value, c.mode);
        EXPECT_EQ(filler.Fill(c.tmpl), c.filled) << c.tmpl << " / " << c.value;
    }
}

TEST_F(DVDTemplateTest, TypedBitrateStaysInsideItsArgument)
{
    DVDTemplate filler;
    // The typed text contains a blank and an option, yet it must stay inside the single -lavcopts
    // argument. So there are five arguments, and the only -o is the template's own one before
    // out.avi.
    filler.Default("<%b=", "768 -o /etc/passwd", DVDTemplate::QUOTED);
    const wxArrayString args = Args(filler, "enc -lavcopts vcodec=mpeg4:vbitrate=<%b=1200%>:vhq -o out.avi");
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(args[2], "vcodec=mpeg4:vbitrate=768 -o /etc/passwd:vhq");
    EXPECT_EQ(args[4], "out.avi");
}

class HistoryTest : public TempEnvTest
{
protected:
    // The global MyDocument is saved and pointed into the temporary home; TearDown puts it back so
    // later tests see the original.
    void SetUp() override
    {
        saved = MyDocument;
        MyDocument = env.Home() + "/.Quillfern.dir";
        // The folder TempDir names is created together with its parents, so the history file can
        // be written there.
        ASSERT_TRUE(wxFileName::Mkdir(TempDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    }
    void TearDown() override { MyDocument = saved; }
    wxString saved;
};

TEST_F(HistoryTest, HoldsExactlyTheLastCommandWithCrLfInUtf8)
{
    // WriteHistory replaces the whole file. Nothing of the longer earlier text remains, not even
    // its tail. "Ä" is written as the UTF-8 bytes C3 84 and the line ends with CR LF.
    ASSERT_TRUE(WriteFileBytes(TempDir() + "CommandHistory.txt", "a much longer earlier command\r\nand more\r\n"));
    WriteHistory(wxString::FromUTF8("cores/mplayer dvd://1 -dvd-device \"/media/Ärger\""));
    EXPECT_EQ(ReadFileBytes(TempDir() + "CommandHistory.txt"),
              "cores/mplayer dvd://1 -dvd-device \"/media/\xC3\x84rger\"\r\n");
    WriteHistory("x");
    EXPECT_EQ(ReadFileBytes(TempDir() + "CommandHistory.txt"), "x\r\n");
}

class LangTest : public TempEnvTest
{
};

TEST_F(LangTest, CodeBeforeTheFirstBlankNameAfterIt)
{
    // The file starts with a UTF-8 byte order mark and mixes CR LF, LF and lone CR line ends. "xx"
    // has no blank, so its name is empty, and a blank line lies between entries. A second "en"
    // line must not replace the first. The last line has no line end and still counts.
    ASSERT_TRUE(WriteFileBytes("lang.txt", "\xEF\xBB\xBF" "en English\r\nfr French\nde Deutsch (Sie)\rxx\n\nen Other\n"
                                           "ja \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"));
    DVDLang lang;
    // Codes and names are parallel arrays, one name per code.
    EXPECT_EQ(lang.codes.size(), lang.names.size());
    const struct {
        const char* code;
        const char* name;
    } cases[] = {
        {"en", "English"},  // the first line of a code names it
        {"fr", "French"},
        {"de", "Deutsch (Sie)"},
        {"xx", ""},
        {"EN", ""},
        {"e", ""},
        {"unknown", ""},
        {"ja", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lang.FindName(c.code), wxString::FromUTF8(c.name)) << c.code;
}

TEST_F(LangTest, MissingFileGivesAnEmptyTable)
{
    // wxLogNull suppresses any log message while the table is built from a file that is not there.
    wxLogNull quiet;
    DVDLang lang;
    EXPECT_TRUE(lang.codes.empty());
    EXPECT_EQ(lang.FindName("en"), "");
}

TEST_F(LangTest, ShippedTableNamesTheCommonLanguages)
{
    // The shipped table is read from the program's run folder rather than the test's working
    // folder.
    DVDLang lang(RunDir() + "/lang.txt");
    EXPECT_GT(lang.codes.size(), 100u);
    EXPECT_EQ(lang.FindName("en"), "English");
    EXPECT_FALSE(lang.FindName("fr").empty());
    EXPECT_FALSE(lang.FindName("ja").empty());
}

class TitlePictureTest : public TempEnvTest
{
protected:
    // A video manager's information file whose title table gives each
    // title (counted from 1) the title set of its entry.
    static std::string Manager(const std::vector<int>& titleSets)
    {
        // The sector is 2048 bytes and starts with the manager's identifier. Byte 0xC7 places the
        // title table in sector 1, directly after this one.
        std::string ifo(2048, '\0');
        ifo.replace(0, 12, "DVDVIDEO-VMG");
        ifo[0xC7] = 1;  // the title table in sector 1
        std::string table(8 + 12 * titleSets.size(), '\0');
        // Only the low byte of the title count is written, so a list must hold fewer than 256
        // title sets.
        table[1] = static_cast<char>(titleSets.size());
        for (size_t k = 0; k < titleSets.size(); ++k)
            table[8 + 12 * k + 6] = static_cast<char>(titleSets[k]);
        return ifo + table + std::string(2048 - table.size(), '\0');
    }
    wxString Folder(const wxString& name)
    {
        const wxString folder = env.Work() + "/" + name;
        // EXPECT rather than ASSERT: a failed creation is reported, and the test goes on.
        EXPECT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        return folder;
    }
};

TEST_F(TitlePictureTest, TheTitleTableNamesThePictureFileWhoseStateIsTold)
{
    // Titles 2 and 3 share title set 2, so both name VTS_02_1.VOB; that file is empty, so both are
    // EMPTY. Set 3 has no file: title 4 is MISSING, yet its name is still given. Titles 0 and 5
    // are outside the table and give UNKNOWN with no name.
    const wxString disc = Folder("disc/VIDEO_TS");
    ASSERT_TRUE(WriteFileBytes(disc + "/VIDEO_TS.IFO", Manager({1, 2, 2, 3})));
    ASSERT_TRUE(WriteFileBytes(disc + "/VTS_01_1.VOB", "picture"));
    ASSERT_TRUE(WriteFileBytes(disc + "/VTS_02_1.VOB", ""));
    const struct {
        int title;
        TitlePicture::State state;
        const char* name;
    } cases[] = {
        {1, TitlePicture::PRESENT, "VTS_01_1.VOB"},
        {2, TitlePicture::EMPTY, "VTS_02_1.VOB"},
        {3, TitlePicture::EMPTY, "VTS_02_1.VOB"},
        {4, TitlePicture::MISSING, "VTS_03_1.VOB"},
        // Titles the table does not hold.
        {5, TitlePicture::UNKNOWN, ""},
        {0, TitlePicture::UNKNOWN, ""},
    };
    // The VIDEO_TS folder itself, or the folder that holds it.
    for (const wxString& device : {disc, disc + "/", env.Work() + "/disc", env.Work() + "/disc/"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(device + " title " + std::to_string(c.title));
            const TitlePicture picture = FindTitlePicture(device, c.title);
            EXPECT_EQ(picture.state, c.state);
            EXPECT_EQ(picture.name, c.name);
        }
    }
    // A link that leads nowhere is no picture file.
    ASSERT_EQ(symlink("nowhere.vob", (disc + "/VTS_03_1.VOB").utf8_str()), 0);
    EXPECT_EQ(FindTitlePicture(disc, 4).state, TitlePicture::MISSING);
}

TEST_F(TitlePictureTest, NamesAreMatchedWithoutRegardToLetterCaseAndTheBackupStandsIn)
{
    const wxString lower = Folder("lower/video_ts");
    ASSERT_TRUE(WriteFileBytes(lower + "/video_ts.ifo", Manager({1})));
    ASSERT_TRUE(WriteFileBytes(lower + "/vts_01_1.vob", "picture"));
    EXPECT_EQ(FindTitlePicture(env.Work() + "/lower", 1).state, TitlePicture::PRESENT);
    EXPECT_EQ(FindTitlePicture(lower, 1).state, TitlePicture::PRESENT);

    // A damaged information file: its backup says.
    const wxString damaged = Folder("damaged/VIDEO_TS");
    // The information file is cut to 100 bytes, so the title table has to come from the backup.
    // The backup's table names VTS_01_1.VOB, which is absent, hence MISSING. A backup without a
    // table gives UNKNOWN.
    ASSERT_TRUE(WriteFileBytes(damaged + "/VIDEO_TS.IFO", Manager({1}).substr(0, 100)));
    ASSERT_TRUE(WriteFileBytes(damaged + "/VIDEO_TS.BUP", Manager({1})));
    EXPECT_EQ(FindTitlePicture(damaged, 1).state, TitlePicture::MISSING);
    ASSERT_TRUE(WriteFileBytes(damaged + "/VIDEO_TS.BUP", "no table"));
    EXPECT_EQ(FindTitlePicture(damaged, 1).state, TitlePicture::UNKNOWN);
}

TEST_F(TitlePictureTest, WhatIsNoDvdFolderIsNotLookedInto)
{
    const wxString image = env.Work() + "/disc.iso";
    ASSERT_TRUE(WriteFileBytes(image, Manager({1})));
    // An empty path, a device path, an image file holding a valid manager sector, a path that does
    // not exist and an empty folder all give UNKNOWN.
    for (const wxString& device : {wxString(), wxString("/dev/sr0"), image, env.Work() + "/nowhere",
                                   Folder("empty")}) {
        SCOPED_TRACE(device);
        EXPECT_EQ(FindTitlePicture(device, 1).state, TitlePicture::UNKNOWN);
    }
}

}  // namespace
