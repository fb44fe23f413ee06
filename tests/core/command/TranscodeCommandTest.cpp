// The command builder: option order, the rules for each option, the preview
// form, quoting of the input and output texts, and numbers under a locale
// that writes decimals with a comma.
#include "CommandLine.h"
#include "ProfileItem.h"
#include "Utils.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// kDataFolder is set as MyDocument for each test. kSnapshot is the quoted snapshot path under it,
// which the preview form is expected to end with.
const char* const kDataFolder = "/home/u/.Quillfern.dir";
const char* const kSnapshot = "\"/home/u/.Quillfern.dir/temp/_snapshot_.jpg\"";

class CommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // MyDocument is a global that the builder reads for the snapshot path. Saving it here and
        // restoring it in TearDown keeps a value set inside one test, like the odd path in the
        // snapshot test, from reaching later tests.
        m_oldDocument = MyDocument;
        MyDocument = kDataFolder;
    }
    void TearDown() override { MyDocument = m_oldDocument; }

private:
    wxString m_oldDocument;
};

// The smallest useful profile.
ProfileItem Minimal()
{
    // Besides tool, input, output and extension, only y and vcodec are set, so the batch form is
    // exactly kMinimal.
    ProfileItem p;
    p.exec = "cores/ffmpegzr";
    p.i = "$ARG[1]";
    p.output = "$ARG[3]";
    p.ext = "mp4";
    p.y = true;
    p.vcodec = "libx264";
    return p;
}

// Every option the builder reads set to a value that shows where it lands.
ProfileItem Full()
{
    // fixAspect, fixAspectMethod and sourceVideoSize stay unset, so the aspect path stays off
    // here; the tests that need it set these fields themselves.
    ProfileItem p = Minimal();
    p.t = "12";
    p.ss = "3";
    p.deinterlace = true;
    p.f = "mp4";
    p.target = "ntsc-dvd";
    p.vtag = "DIVX";
    p.r = "30";
    p.s = "320x240";
    p.aspect = "4:3";
    p.croptop = "1"; p.cropbottom = "2"; p.cropleft = "3"; p.cropright = "4";
    p.padtop = "5"; p.padbottom = "6"; p.padleft = "7"; p.padright = "8";
    p.padcolor = "000000";
    p.rotate = "2";
    p.mirror = true;
    p.sharp = "30"; p.contrast = "100"; p.gamma = "90";
    p.an = true;
    p.acodec = "aac"; p.ab = "128k"; p.ar = "44100"; p.ac = "2";
    p.async = true;
    p.b = "512k";
    p.vn = true;
    p.sameq = true;
    // Fields the builder must not read.
    p.title = "Title";
    p.psp = true;
    p.pass2 = true;
    p.vol = "256";
    p.disable_change_audio = true;
    p.fs = "100";
    return p;
}

// Holds the three arguments of GetTranscodeCommand in the same order, so {false, true, false}
// means sharp image only.
struct Flags {
    bool preview = false;
    bool sharpImage = false;
    bool alterMethod = false;
};

// One row of the rules table: a name for the failure message, an edit applied to Minimal(), the
// flags, and the exact expected text, which is empty when no command may be built.
struct BuildCase {
    const char* name;
    std::function<void(ProfileItem&)> change;
    Flags flags;
    std::string expected;
};

// Takes the profile by value, so a temporary such as Full() can be passed and the caller's profile
// is left as it was.
std::string Build(ProfileItem p, Flags flags)
{
    return std::string(p.GetTranscodeCommand(flags.preview, flags.sharpImage, flags.alterMethod).utf8_str());
}

// Expected batch command of Minimal(). -level 13 follows -vcodec only for the exact text
// "libx264", as the cases in OptionRules show.
const std::string kMinimal = R"(cores/ffmpegzr -y -i "$ARG[1]" -vcodec libx264 -level 13 "$ARG[3].mp4")";

}  // namespace

// Sharp image on and the alternative method off let the extended filters appear. The double blanks
// after -mirror and -sameq belong to the expected text. vn, an and target all appear together with
// the video and audio codecs. title, psp, pass2, vol, disable_change_audio and fs are absent.
TEST_F(CommandTest, FullProfileGivesEveryOptionInOrder)
{
    EXPECT_EQ(Build(Full(), {false, true, false}),
              R"(cores/ffmpegzr -t 12 -ss 3 -deinterlace -y -i "$ARG[1]" -f mp4 -target ntsc-dvd -vtag DIVX -r 30)"
              R"( -s 320x240 -aspect 4:3 -croptop 1 -cropbottom 2 -cropleft 3 -cropright 4)"
              R"( -padtop 5 -padbottom 6 -padleft 7 -padright 8 -padcolor 000000)"
              R"( -rotate 2 -mirror  -sharp 30 -contrast 100 -gamma 90)"
              R"( -an -acodec aac -ab 128k -ar 44100 -ac 2 -async 1 -b 512k -vn -vcodec libx264 -level 13)"
              R"( -sameq  "$ARG[3].mp4")");
}

// In preview, $ARG[preview1] follows -t and -ss, and $ARG[preview2] takes the place of everything
// from the audio options on. The output is the quoted snapshot file under MyDocument instead of
// $ARG[3].
TEST_F(CommandTest, FullProfilePreviewStopsAtTheSnapshot)
{
    EXPECT_EQ(Build(Full(), {true, true, false}),
              R"(cores/ffmpegzr -t 12 -ss 3 $ARG[preview1] -deinterlace -y -i "$ARG[1]" -f mp4 -target ntsc-dvd)"
              R"( -vtag DIVX -r 30 -s 320x240 -aspect 4:3 -croptop 1 -cropbottom 2 -cropleft 3 -cropright 4)"
              R"( -padtop 5 -padbottom 6 -padleft 7 -padright 8 -padcolor 000000)"
              R"( -rotate 2 -mirror  -sharp 30 -contrast 100 -gamma 90 $ARG[preview2] )" +
                  std::string(kSnapshot));
}

TEST_F(CommandTest, OptionRules)
{
    // Rules these rows pin down: an empty exec or input gives an empty command. t and ss are
    // dropped when they read as zero, negative or not a number, but are otherwise copied as
    // written (" 2s" stays). ac and the crop, pad, rotate and padcolor values are dropped only for
    // the exact text "0", so "00" and " 0" stay, while ab "0" is kept. A size needs a lower-case x
    // and no zero part.
    const BuildCase cases[] = {
        {"minimal profile", [](ProfileItem&) {}, {}, kMinimal},
        {"preview of the minimal profile", [](ProfileItem&) {}, {true, false, false},
         R"(cores/ffmpegzr $ARG[preview1] -y -i "$ARG[1]" $ARG[preview2] )" + std::string(kSnapshot)},
        {"no tool", [](ProfileItem& p) { p.exec.clear(); }, {}, ""},
        {"no input", [](ProfileItem& p) { p.i.clear(); p.t = "5"; }, {}, ""},
        {"no input in preview", [](ProfileItem& p) { p.i.clear(); }, {true, false, false}, ""},
        {"exec copied as it is", [](ProfileItem& p) { p.exec = "my tool"; p.y = false; p.vcodec.clear(); }, {},
         R"(my tool -i "$ARG[1]" "$ARG[3].mp4")"},

        {"t after a profile choice", [](ProfileItem& p) { p.t = "0.000000"; }, {}, kMinimal},
        {"t with decimals", [](ProfileItem& p) { p.t = "12.5"; }, {},
         R"(cores/ffmpegzr -t 12.5 -y -i "$ARG[1]" -vcodec libx264 -level 13 "$ARG[3].mp4")"},
        {"t small fraction", [](ProfileItem& p) { p.t = "0.25"; }, {},
         R"(cores/ffmpegzr -t 0.25 -y -i "$ARG[1]" -vcodec libx264 -level 13 "$ARG[3].mp4")"},
        {"t negative", [](ProfileItem& p) { p.t = "-3"; }, {}, kMinimal},
        {"t not a number", [](ProfileItem& p) { p.t = "abc"; }, {}, kMinimal},
        {"t text kept unchanged", [](ProfileItem& p) { p.t = " 2s"; }, {},
         R"(cores/ffmpegzr -t  2s -y -i "$ARG[1]" -vcodec libx264 -level 13 "$ARG[3].mp4")"},
        {"ss positive", [](ProfileItem& p) { p.ss = "1.5"; }, {},
         R"(cores/ffmpegzr -ss 1.5 -y -i "$ARG[1]" -vcodec libx264 -level 13 "$ARG[3].mp4")"},
        {"ss zero", [](ProfileItem& p) { p.ss = "0"; }, {}, kMinimal},

        {"libx264 with a trailing blank gets no level", [](ProfileItem& p) { p.vcodec = "libx264 "; }, {},
         R"(cores/ffmpegzr -y -i "$ARG[1]" -vcodec libx264  "$ARG[3].mp4")"},
        {"libx264 in capitals gets no level", [](ProfileItem& p) { p.vcodec = "LIBX264"; }, {},
         R"(cores/ffmpegzr -y -i "$ARG[1]" -vcodec LIBX264 "$ARG[3].mp4")"},
        {"other codec", [](ProfileItem& p) { p.vcodec = "mpeg4"; }, {},
         R"(cores/ffmpegzr -y -i "$ARG[1]" -vcodec mpeg4 "$ARG[3].mp4")"},

        {"ac 0 dropped, ab 0 kept", [](ProfileItem& p) { p.ac = "0"; p.ab = "0"; }, {},
         R"(cores/ffmpegzr -y -i "$ARG[1]" -ab 0 -vcodec libx264 -level 13 "$ARG[3].mp4")"},
        {"ac 00 is not 0", [](ProfileItem& p) { p.ac = "00"; }, {},
         R"(cores/ffmpegzr -y -i "$ARG[1]" -ac 00 -vcodec libx264 -level 13 "$ARG[3].mp4")"},

        {"sharp image: empty sharpness means 128", [](ProfileItem& p) {}, {false, true, false},
         R"(cores/ffmpegzr -y -i "$ARG[1]" -sharp 128 -vcodec libx264 -level 13 "$ARG[3].mp4")"},
        {"sharp image: sharpness 0 and neutral contrast and gamma add nothing",
         [](ProfileItem& p) { p.sharp = "0"; p.contrast = "128"; p.gamma = "128"; }, {false, true, false}, kMinimal},
        {"sharp image: contrast and gamma", [](ProfileItem& p) { p.sharp = "0"; p.contrast = "140"; p.gamma = "100"; },
         {false, true, false},
         R"(cores/ffmpegzr -y -i "$ARG[1]" -contrast 140 -gamma 100 -vcodec libx264 -level 13 "$ARG[3].mp4")"},
        {"filters without sharp image", [](ProfileItem& p) { p.sharp = "30"; p.contrast = "140"; }, {}, kMinimal},
        {"mirror keeps its trailing blank", [](ProfileItem& p) { p.mirror = true; p.sharp = "30"; },
         {false, true, false},
         R"(cores/ffmpegzr -y -i "$ARG[1]" -mirror  -sharp 30 -vcodec libx264 -level 13 "$ARG[3].mp4")"},
        {"rotate 0 dropped", [](ProfileItem& p) { p.rotate = "0"; }, {}, kMinimal},
        {"alternative method drops the extended filters, keeps padcolor",
         [](ProfileItem& p) {
             // With alterMethod set, rotate, mirror, sharp, contrast and gamma all vanish even
             // though sharp image is on; padcolor still appears.
             p.rotate = "1"; p.mirror = true; p.sharp = "30"; p.contrast = "1"; p.gamma = "2"; p.padcolor = "FF0000";
         },
         {false, true, true},
         R"(cores/ffmpegzr -y -i "$ARG[1]" -padcolor FF0000 -vcodec libx264 -level 13 "$ARG[3].mp4")"},
        {"padcolor 0 dropped", [](ProfileItem& p) { p.padcolor = "0"; }, {}, kMinimal},

        {"crop and pad 0 dropped, 00 and blank-0 kept",
         [](ProfileItem& p) { p.croptop = "0"; p.cropbottom = "00"; p.padleft = " 0"; p.padright = "0"; }, {},
         R"(cores/ffmpegzr -y -i "$ARG[1]" -cropbottom 00 -padleft  0 -vcodec libx264 -level 13 "$ARG[3].mp4")"},
        {"upper-case X rejects the size", [](ProfileItem& p) { p.s = "640X480"; }, {}, kMinimal},
        {"size with a zero rejected", [](ProfileItem& p) { p.s = "640x0"; }, {}, kMinimal},
        {"size text copied unchanged", [](ProfileItem& p) { p.s = "640x480 "; }, {},
         R"(cores/ffmpegzr -y -i "$ARG[1]" -s 640x480  -vcodec libx264 -level 13 "$ARG[3].mp4")"},
        {"aspect fix without source size uses the profile's own options",
         [](ProfileItem& p) { p.fixAspect = true; p.fixAspectMethod = "0"; p.s = "640x480"; p.aspect = "4:3"; p.croptop = "8"; },
         {},
         R"(cores/ffmpegzr -y -i "$ARG[1]" -s 640x480 -aspect 4:3 -croptop 8 -vcodec libx264 -level 13 "$ARG[3].mp4")"},
        {"aspect fix with bad target size: plain path without size",
         [](ProfileItem& p) { p.fixAspect = true; p.s = "big"; p.sourceVideoSize = "720x480"; p.aspect = "16:9"; }, {},
         R"(cores/ffmpegzr -y -i "$ARG[1]" -aspect 16:9 -vcodec libx264 -level 13 "$ARG[3].mp4")"},
        {"aspect fix replaces the profile's aspect, crop and pad",
         [](ProfileItem& p) {
             // Source 720x480 and target 640x480 with method "1": the profile's aspect 4:3,
             // croptop 8 and padleft 4 are left out, the size comes out as 640x432, and padcolor
             // 000000 stays.
             p.fixAspect = true; p.fixAspectMethod = "1"; p.s = "640x480"; p.sourceVideoSize = "720x480";
             p.aspect = "4:3"; p.croptop = "8"; p.padleft = "4"; p.padcolor = "000000";
         },
         {},
         R"(cores/ffmpegzr -y -i "$ARG[1]" -s 640x432 -padcolor 000000 -vcodec libx264 -level 13 "$ARG[3].mp4")"},
        {"aspect fix with another method keeps the target size",
         [](ProfileItem& p) { p.fixAspect = true; p.fixAspectMethod = "2"; p.s = "640x480"; p.sourceVideoSize = "720x480"; p.aspect = "4:3"; },
         {},
         R"(cores/ffmpegzr -y -i "$ARG[1]" -s 640x480 -vcodec libx264 -level 13 "$ARG[3].mp4")"},
        {"aspect fix method without digits is the pad method",
         [](ProfileItem& p) { p.fixAspect = true; p.fixAspectMethod = "pad"; p.s = "720x480"; p.sourceVideoSize = "720x480"; },
         {},
         R"(cores/ffmpegzr -y -i "$ARG[1]" -s 720x480 -padtop 0 -padbottom 0 -vcodec libx264 -level 13 "$ARG[3].mp4")"},
        {"aspect fix flag off ignores the source size",
         [](ProfileItem& p) { p.s = "640x480"; p.sourceVideoSize = "720x480"; }, {},
         R"(cores/ffmpegzr -y -i "$ARG[1]" -s 640x480 -vcodec libx264 -level 13 "$ARG[3].mp4")"},
        {"sizes too large for the aspect arithmetic take the plain path",
         [](ProfileItem& p) { p.fixAspect = true; p.s = "99999999999x480"; p.sourceVideoSize = "720x480"; p.aspect = "4:3"; },
         {},
         R"(cores/ffmpegzr -y -i "$ARG[1]" -s 99999999999x480 -aspect 4:3 -vcodec libx264 -level 13 "$ARG[3].mp4")"},
        {"negative source size takes the plain path",
         [](ProfileItem& p) { p.fixAspect = true; p.s = "640x480"; p.sourceVideoSize = "-720x480"; }, {},
         R"(cores/ffmpegzr -y -i "$ARG[1]" -s 640x480 -vcodec libx264 -level 13 "$ARG[3].mp4")"},

        {"no output: no output file whatever ext holds", [](ProfileItem& p) { p.output.clear(); }, {},
         R"(cores/ffmpegzr -y -i "$ARG[1]" -vcodec libx264 -level 13)"},
        {"no ext: output without a dot", [](ProfileItem& p) { p.ext.clear(); }, {},
         R"(cores/ffmpegzr -y -i "$ARG[1]" -vcodec libx264 -level 13 "$ARG[3]")"},
        {"sameq keeps its trailing blank", [](ProfileItem& p) { p.sameq = true; p.vcodec.clear(); }, {},
         R"(cores/ffmpegzr -y -i "$ARG[1]" -sameq  "$ARG[3].mp4")"},
        {"placeholders anywhere are copied", [](ProfileItem& p) { p.vcodec.clear(); p.b = "$ARG[2]"; }, {},
         R"(cores/ffmpegzr -y -i "$ARG[1]" -b $ARG[2] "$ARG[3].mp4")"},
    };
    // A fresh Minimal() for each row keeps one row's edit from reaching the next.
    for (const BuildCase& c : cases) {
        ProfileItem p = Minimal();
        c.change(p);
        EXPECT_EQ(Build(p, c.flags), c.expected) << c.name;
    }
}

TEST_F(CommandTest, BuildingLeavesTheProfileUnchanged)
{
    ProfileItem p = Full();
    p.fixAspect = true;
    p.sourceVideoSize = "720x480";
    // before is copied ahead of two builds, one of them with fixAspect, preview and the
    // alternative method. Matching the later batch text and the fields the aspect path works on
    // shows that neither build wrote anything back into p.
    const ProfileItem before = p;
    p.GetTranscodeCommand(false, true, false);
    p.GetTranscodeCommand(true, true, true);
    EXPECT_EQ(Build(p, {}), Build(before, {}));
    EXPECT_EQ(p.s, before.s);
    EXPECT_EQ(p.aspect, before.aspect);
    EXPECT_EQ(p.sourceVideoSize, before.sourceVideoSize);
}

// Input and output texts stand between double quotes: whatever they hold,
// the tool gets each as one argument, and the placeholders in them are
// filled as single arguments too.
TEST_F(CommandTest, InputAndOutputStayOneArgument)
{
    // Blanks, quotes, a trailing backslash, a leading dash, text that looks like a placeholder and
    // non-ASCII text must all come back whole after Split.
    const wxString hostile[] = {
        "plain", "with blank", "quote\"inside", "ends with backslash\\", "back\\\"slash", "-leading dash",
        "$ARG[3]x", wxString::FromUTF8("caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac"),
    };
    for (const wxString& value : hostile) {
        ProfileItem p = Minimal();
        p.i = value;
        p.output = value;
        p.ext.clear();
        const wxArrayString args = CommandLine::Split(p.GetTranscodeCommand(false, false, false));
        // Nine arguments: tool, -y, -i, input, -vcodec, libx264, -level, 13, output. So index 3 is
        // the input and index 8 the output, which has no suffix because ext was cleared.
        ASSERT_EQ(args.size(), 9u) << value;
        EXPECT_EQ(args[3], value);
        EXPECT_EQ(args[8], value);
    }

    // Here the quote and the $ arrive through Fill after the command is built, and Split must
    // still return each value as one argument. The output gains the .mp4 from Minimal's ext.
    const wxString input = "/media/my \"clips\"/a $b.avi";
    const wxString stem = "/out/dir with blank/a $b";
    const wxString filled = CommandLine::Fill(Minimal().GetTranscodeCommand(false, false, false),
                                              {{"$ARG[1]", input}, {"$ARG[3]", stem}});
    const wxArrayString args = CommandLine::Split(filled);
    ASSERT_EQ(args.size(), 9u);
    EXPECT_EQ(args[3], input);
    EXPECT_EQ(args[8], stem + ".mp4");
}

TEST_F(CommandTest, SnapshotPathWithOddCharactersStaysOneArgument)
{
    // A blank and quotes in the data folder reach the snapshot path. TearDown restores MyDocument
    // afterwards.
    MyDocument = "/home/a \"b\"/.Quillfern.dir";
    ProfileItem p = Minimal();
    const wxArrayString args = CommandLine::Split(p.GetTranscodeCommand(true, false, false));
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(args.Last(), "/home/a \"b\"/.Quillfern.dir/temp/_snapshot_.jpg");
}

namespace {

// Switches LC_NUMERIC to a locale with a decimal comma for one test; makes
// one with localedef in a temporary folder when none is installed.
class CommaLocale
{
public:
    CommaLocale()
    {
        // Querying with nullptr returns the current name without changing it. The name is copied
        // into a std::string because later setlocale calls may overwrite the returned text.
        m_old = std::setlocale(LC_NUMERIC, nullptr);
        // Installed locales are tried in this order, and the first one with a comma wins; a locale
        // is generated only when none of them works.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
            if (Try(name))
                return;
        }
        Generate();
    }
    ~CommaLocale()
    {
        // Restores the LC_NUMERIC saved at construction and removes any generated folder along
        // with its contents.
        std::setlocale(LC_NUMERIC, m_old.c_str());
        if (!m_dir.empty())
            wxFileName::Rmdir(m_dir, wxPATH_RMDIR_RECURSIVE);
    }
    bool Active() const { return m_active; }

private:
    // A locale counts only when setlocale succeeds and the decimal point begins with a comma.
    // Otherwise the saved locale is put back, so a locale with a dot never stays in force. Once
    // m_active is true, it stays true.
    bool Try(const char* name)
    {
        if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point[0] == ',')
            m_active = true;
        else
            std::setlocale(LC_NUMERIC, m_old.c_str());
        return m_active;
    }

    void Generate()
    {
        // Without the de_DE locale source there is nothing for localedef to build from, so
        // m_active stays false and the test skips.
        if (!wxFileName::DirExists("/usr/share/i18n/locales") ||
            !wxFileName::FileExists("/usr/share/i18n/locales/de_DE"))
            return;
        // CreateTempFileName makes a unique file; removing it and making a directory of the same
        // name gives a private folder for localedef's output.
        m_dir = wxFileName::CreateTempFileName("qf_locale");
        wxRemoveFile(m_dir);
        wxFileName::Mkdir(m_dir, 0700, wxPATH_MKDIR_FULL);
        const wxString out = m_dir + "/de_DE.UTF-8";
        // argv[5] receives the output path, and argv[6] stays nullptr to end the list. outArg
        // keeps the UTF-8 buffer alive while wxExecute runs.
        const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", nullptr, nullptr};
        const wxScopedCharBuffer outArg = out.utf8_str();
        argv[5] = outArg.data();
        // Runs synchronously. The exit code is not checked; the existence of the output folder is
        // checked instead.
        wxExecute(const_cast<char**>(argv), wxEXEC_SYNC | wxEXEC_NODISABLE);
        if (!wxFileName::DirExists(out))
            return;
        // LOCPATH is set only for the setlocale call inside Try, so the C library finds the
        // generated locale there.
        wxSetEnv("LOCPATH", m_dir);
        Try("de_DE.UTF-8");
        wxUnsetEnv("LOCPATH");
    }

    // Name of the LC_NUMERIC locale before construction.
    std::string m_old;
    // Generated locale folder, or empty when none was made.
    wxString m_dir;
    // True once some comma locale is in force.
    bool m_active = false;
};

}  // namespace

TEST_F(CommandTest, NumbersIgnoreTheLocaleDecimalComma)
{
    CommaLocale locale;
    // The test is skipped rather than failed when neither an installed nor a generated comma
    // locale is available.
    if (!locale.Active())
        GTEST_SKIP() << "no locale with a decimal comma available";
    // The runtime's own reading would take "0.5" as 0 here.
    ASSERT_EQ(std::strtod("0.5", nullptr), 0.0);

    // Each value must be kept and written as given; a comma-locale reading would see 0 and drop
    // it.
    ProfileItem p = Minimal();
    p.t = "0.5";
    p.ss = "0.25";
    EXPECT_EQ(Build(p, {}),
              R"(cores/ffmpegzr -t 0.5 -ss 0.25 -y -i "$ARG[1]" -vcodec libx264 -level 13 "$ARG[3].mp4")");

    // The expected numbers follow from the source ratio 352/288: 360 × 352 / 288 = 440 wide, and
    // the 200 pixels left of 640 split into 100 on each side. A fractional ratio read or written
    // with a comma would change these values.
    p = Minimal();
    p.fixAspect = true;
    p.fixAspectMethod = "0";
    p.s = "640x360";
    p.sourceVideoSize = "352x288";
    EXPECT_EQ(Build(p, {}), R"(cores/ffmpegzr -y -i "$ARG[1]" -s 440x360 -padleft 100 -padright 100)"
                            R"( -vcodec libx264 -level 13 "$ARG[3].mp4")");
}
