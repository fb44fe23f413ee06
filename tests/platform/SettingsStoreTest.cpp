#include "FileNames.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bytes of a literal, NUL bytes included.
template <size_t N>
std::string Bytes(const char (&text)[N])
{
    return std::string(text, N - 1);
}

class SettingsStoreTest : public TempEnvTest
{
protected:
    wxString Local() const { return env.UserConfigHome() + "/Corvanta/Quillfern.conf"; }
    wxString Global() const { return env.SystemConfigDir() + "/Corvanta/Quillfern.conf"; }

    void WriteGlobal(const std::string& text)
    {
        wxFileName::Mkdir(env.SystemConfigDir() + "/Corvanta", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        ASSERT_TRUE(WriteFileBytes(Global(), text));
    }
    void WriteLocal(const std::string& text)
    {
        wxFileName::Mkdir(env.UserConfigHome() + "/Corvanta", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        ASSERT_TRUE(WriteFileBytes(Local(), text));
    }
    // Removes the folder and what it holds, if it is there.
    static void RemoveFolder(const wxString& folder)
    {
        wxLogNull quiet;
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    }
    wxString ReadString(SettingsStore& store, const wxString& key)
    {
        wxString value = "<missing>";
        store.Read(key, &value);
        return value;
    }
};

}  // namespace

TEST_F(SettingsStoreTest, UsesXdgFilesAndWritesOnlyThePerUserOne)
{
    WriteGlobal("Fallback=machine\nShared=machine\n[ExtSetting]\nPlayerPath3=/usr/bin/vlc\n");
    {
        SettingsStore store;
        EXPECT_EQ(store.GetLocalPath(), Local());
        EXPECT_EQ(ReadString(store, "Fallback"), "machine");
        EXPECT_EQ(ReadString(store, "ExtSetting/PlayerPath3"), "/usr/bin/vlc");
        store.Write("Shared", "user");
        store.Write("DigestPhotoParam/DigestThumbRows", "7");
    }
    EXPECT_EQ(ReadFileBytes(Global()), "Fallback=machine\nShared=machine\n[ExtSetting]\nPlayerPath3=/usr/bin/vlc\n");
    SettingsStore again;
    EXPECT_EQ(ReadString(again, "Shared"), "user");
    EXPECT_EQ(ReadString(again, "Fallback"), "machine");
    EXPECT_EQ(ReadString(again, "DigestPhotoParam/DigestThumbRows"), "7");
}

TEST_F(SettingsStoreTest, WritingTheMachineWideValueStoresItForTheUser)
{
    WriteGlobal("Shared=machine\nNumber=5\n");
    {
        SettingsStore store;
        store.Write("Shared", "machine");
        store.Write("Number", 5L);
    }
    const std::string local = ReadFileBytes(Local());
    EXPECT_NE(local.find("Shared=machine"), std::string::npos) << local;
    EXPECT_NE(local.find("Number=5"), std::string::npos) << local;
}

TEST_F(SettingsStoreTest, ValueNamesIgnoreLetterCase)
{
    {
        SettingsStore store;
        store.Write("ExtSetting/ThruExtFilter", true);
    }
    SettingsStore store;
    EXPECT_TRUE(store.ReadBool("ExtSetting/thruExtFilter", false));
    EXPECT_TRUE(store.ReadBool("ExtSetting/THRUEXTFILTER", false));
}

TEST_F(SettingsStoreTest, MissingOrEmptyFilesGiveDefaults)
{
    {
        SettingsStore store;
        EXPECT_EQ(ReadString(store, "anything"), "<missing>");
        EXPECT_EQ(store.ReadLong("profile_type", 0), 0);
    }
    WriteLocal("");
    SettingsStore store;
    EXPECT_EQ(ReadString(store, "anything"), "<missing>");
}

TEST_F(SettingsStoreTest, NumbersAndFlagsReadLikeRegistryValues)
{
    WriteLocal("big=99999999999\nsmall=-99999999999\nhuge=99999999999999999999999\nedge=2147483647\n"
               "plain= 42 \nword=abc\nmixed=3x\n"
               "flag2=2\nflagNegative=-1\nflag0=0\nflag1=1\nflagHuge=99999999999999999999\nflagWord=yes\n");
    RecordingLog log;
    SettingsStore store;
    const struct {
        const char* key;
        long expected;
    } numbers[] = {
        {"big", INT_MAX}, {"small", INT_MIN}, {"huge", INT_MAX}, {"edge", INT_MAX},
        {"plain", 42}, {"word", -5}, {"mixed", -5}, {"absent", -5},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(store.ReadLong(n.key, -5), n.expected) << n.key;
    const struct {
        const char* key;
        bool expected;  // read with the opposite default where a default is taken
        bool isDefault;
    } flags[] = {
        {"flag2", true, false}, {"flagNegative", true, false}, {"flag0", false, false}, {"flag1", true, false},
        {"flagHuge", true, false}, {"flagWord", false, true}, {"absent", false, true},
    };
    for (const auto& f : flags) {
        EXPECT_EQ(store.ReadBool(f.key, false), f.expected) << f.key;
        EXPECT_EQ(store.ReadBool(f.key, true), f.isDefault ? true : f.expected) << f.key;
        bool value = false;
        store.Read(f.key, &value, false);
        EXPECT_EQ(value, f.expected) << f.key;
    }
    // Nothing reaches the library's log, which a window would show as a box.
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];
}

TEST_F(SettingsStoreTest, DamagedLinesAreLeftOutAndEveryOtherSettingKept)
{
    const std::string good = "txtOutputDirectory=/home/u/Videos\nInputDirectory=/home/u/In\n[FFmpegZrParam]\nSharp=42\n";
    const std::map<wxString, wxString> allGood = {
        {"txtOutputDirectory", "/home/u/Videos"}, {"InputDirectory", "/home/u/In"}, {"FFmpegZrParam/Sharp", "42"}};
    const struct {
        const char* what;
        std::string bytes;
        std::map<wxString, wxString> kept;
        std::vector<wxString> gone;
        bool lost;  // the user is told that settings were lost
    } cases[] = {
        {"cut in a group line", good + "[DigestPhotoPa", allGood, {}, true},
        {"a group line without its ]: its keys are left out too",
         "txtOutputDirectory=/home/u/Videos\n[DigestPhotoParam\nDigestThumbRows=7\n; a comment\n\n[FFmpegZrParam]\nSharp=42\n",
         {{"txtOutputDirectory", "/home/u/Videos"}, {"FFmpegZrParam/Sharp", "42"}},
         {"DigestThumbRows", "DigestPhotoParam/DigestThumbRows"}, true},
        {"one NUL byte", Bytes("txtOutputDirectory=/home/u/Videos\nInputDirectory=/home/u/I\0n\n[FFmpegZrParam]\nSharp=42\n"),
         {{"txtOutputDirectory", "/home/u/Videos"}, {"FFmpegZrParam/Sharp", "42"}}, {"InputDirectory"}, true},
        {"a Latin-1 byte in a path", "txtOutputDirectory=/home/u/Vid\xe9os\nInputDirectory=/home/u/Caf\xc3\xa9\n",
         {{"txtOutputDirectory", wxString::FromUTF8("/home/u/Vid\xc3\xa9os")}, {"InputDirectory", wxString::FromUTF8("/home/u/Caf\xc3\xa9")}},
         {}, false},
        {"a 1 MB line without =", good + std::string(1 << 20, 'x') + "\nchkCreateDigestPhoto=1\n",
         {{"txtOutputDirectory", "/home/u/Videos"}, {"FFmpegZrParam/Sharp", "42"}, {"FFmpegZrParam/chkCreateDigestPhoto", "1"}},
         {}, true},
        {"a line without =", "profile_Title=ok\nthis line is nonsense\n", {{"profile_Title", "ok"}}, {}, true},
        {"a line without key", "=orphan\nprofile_Title=ok\n", {{"profile_Title", "ok"}}, {}, true},
        {"text after a group's ]", "[FFmpegZrParam] junk\nSharp=42\n", {{"FFmpegZrParam/Sharp", "42"}}, {}, false},
        {"binary", Bytes("\x00\x01\x02garbage\xff\xfe"), {}, {"profile_Title"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteLocal(c.bytes);
        {
            SettingsStore store;
            for (const auto& [key, value] : c.kept)
                EXPECT_EQ(ReadString(store, key), value) << key;
            for (const wxString& key : c.gone)
                EXPECT_EQ(ReadString(store, key), "<missing>") << key;
            EXPECT_EQ(store.LostSomeSettings(), c.lost);
            // The original is kept byte for byte.
            EXPECT_EQ(store.DamagedCopy(), Local() + ".damaged");
            EXPECT_EQ(ReadFileBytes(Local() + ".damaged"), c.bytes);
        }
        // What was kept is a sound file now: read again, nothing is lost
        // and nothing new is set aside.
        SettingsStore again;
        EXPECT_FALSE(again.LostSomeSettings());
        EXPECT_TRUE(again.DamagedCopy().empty());
        for (const auto& [key, value] : c.kept)
            EXPECT_EQ(ReadString(again, key), value) << key;
        EXPECT_FALSE(wxFileName::Exists(Local() + ".damaged.1"));
        wxRemoveFile(Local() + ".damaged");
    }
}

TEST_F(SettingsStoreTest, SoundFilesAreReadAsTheyStand)
{
    const struct {
        const char* what;
        std::string bytes;
        std::map<wxString, wxString> values;
    } cases[] = {
        {"byte-order mark, CR LF, comments, no last line end",
         "\xEF\xBB\xBF; mine\r\n# also mine\r\n\r\nInputDirectory=/in\r\n  [ExtSetting]  ; players\r\nPlayerPath3 = /usr/bin/vlc",
         {{"InputDirectory", "/in"}, {"ExtSetting/PlayerPath3", "/usr/bin/vlc"}}},
        {"a key given twice: the later one counts", "Sharp=1\nSharp=2\n", {{"Sharp", "2"}}},
        {"backslashes in values", "a=C:\\\\in\nb=/out\\\n", {{"a", "C:\\in"}, {"b", "/out"}}},
        {"escaped ] in a group", "[a\\]b]\nk=v\n", {{"a]b/k", "v"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteLocal(c.bytes);
        SettingsStore store;
        for (const auto& [key, value] : c.values)
            EXPECT_EQ(ReadString(store, key), value) << key;
        EXPECT_FALSE(store.LostSomeSettings());
        EXPECT_FALSE(wxFileName::Exists(Local() + ".damaged"));
        EXPECT_EQ(ReadFileBytes(Local()), c.bytes);
    }
}

TEST_F(SettingsStoreTest, UnreadableFileIsSetAsideAndSaidToBeLost)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    WriteLocal("InputDirectory=/in\n");
    ASSERT_EQ(chmod(Local().fn_str(), 0), 0);
    SettingsStore store;
    EXPECT_TRUE(store.LostSomeSettings());
    EXPECT_EQ(store.DamagedCopy(), Local() + ".damaged");
    EXPECT_EQ(ReadString(store, "InputDirectory"), "<missing>");
}

TEST_F(SettingsStoreTest, SecondDamagedFileGetsAFreeName)
{
    WriteLocal("junk\n");
    { SettingsStore store; }
    WriteLocal("more junk\n");
    { SettingsStore store; }
    EXPECT_EQ(ReadFileBytes(Local() + ".damaged"), "junk\n");
    EXPECT_EQ(ReadFileBytes(Local() + ".damaged.1"), "more junk\n");
}

TEST_F(SettingsStoreTest, DamagedMachineFileIsIgnored)
{
    WriteGlobal("\x01\x02\x03");
    SettingsStore store;
    EXPECT_EQ(ReadString(store, "x"), "<missing>");
    EXPECT_TRUE(wxFileName::FileExists(Global()));
}

TEST_F(SettingsStoreTest, DeleteAllEmptiesThePerUserFileOnly)
{
    WriteGlobal("Fallback=machine\n");
    {
        SettingsStore store;
        store.Write("Mine", "x");
        store.Flush();
        store.DeleteAll();
    }
    EXPECT_TRUE(wxFileName::FileExists(Global()));
    SettingsStore store;
    EXPECT_EQ(ReadString(store, "Mine"), "<missing>");
    EXPECT_EQ(ReadString(store, "Fallback"), "machine");
}

// What the store writes comes back exactly at the next start, whatever
// references to the environment it seems to hold; a reference written into
// the file by hand, or by an earlier version, still expands.
TEST_F(SettingsStoreTest, StoredTextsReadBackAsTheyWereAndHandWrittenReferencesExpand)
{
    env.SetEnv("QF_DIR", "/data/videos");
    env.SetEnv("ARG", "oops");
    env.SetEnv("IN_FILENAME", "oops");
    env.SetEnv("USER", "someone");
    env.SetEnv("PWD", "/somewhere");
    const wxString home = env.Home();
    const wxString texts[] = {
        "/data/out$HOME",
        "o%HOME%x",
        "o${USER}x",
        "o$(USER)x",
        "o\\$x",
        "o\\%HOME%x",
        "o\\\\$HOME",
        "<%IN_FILENAME%>_$PWD",
        "<%IN_FILENAME%>_<%PROFILE_NAME%>",
        "-i \"$ARG[1]\" \"$ARG[3].mp4\"",
        "%QF_DIR%/x",
        "100% and 50%",
        "$ and % and \\",
        "trailing\\",
        "C:\\in\\%QF_DIR%",
    };
    {
        SettingsStore store;
        for (size_t k = 0; k < std::size(texts); ++k)
            store.Write(wxString::Format("Text%zu", k), texts[k]);
        store.Write("FileNameSetting/FileNameString", "<%IN_FILENAME%>_$PWD");
    }
    {
        SettingsStore store;
        for (size_t k = 0; k < std::size(texts); ++k)
            EXPECT_EQ(ReadString(store, wxString::Format("Text%zu", k)), texts[k]) << k;
        EXPECT_EQ(ReadString(store, "FileNameSetting/FileNameString"), "<%IN_FILENAME%>_$PWD");
        // Written again unchanged, it stays as it is.
        for (size_t k = 0; k < std::size(texts); ++k)
            store.Write(wxString::Format("Text%zu", k), ReadString(store, wxString::Format("Text%zu", k)));
    }
    SettingsStore again;
    for (size_t k = 0; k < std::size(texts); ++k)
        EXPECT_EQ(ReadString(again, wxString::Format("Text%zu", k)), texts[k]) << k;
    // Texts without anything to keep from expanding are written as they
    // are, so the file stays as readable as it was.
    const std::string file = ReadFileBytes(Local());
    EXPECT_NE(file.find("<%IN_FILENAME%>_<%PROFILE_NAME%>"), std::string::npos) << file;
    EXPECT_NE(file.find("$ARG[1]"), std::string::npos) << file;
    EXPECT_NE(file.find("100% and 50%"), std::string::npos) << file;

    // References written by hand (and the texts of earlier versions, which
    // wrote every text as it was) expand as they always did.
    WriteLocal("a=%QF_DIR%/x\nb=/out$HOME\nc=o${USER}x\nd=\\\\$HOME\ne=$QF_MISSING\n");
    env.UnsetEnv("QF_MISSING");
    SettingsStore byHand;
    EXPECT_EQ(ReadString(byHand, "a"), "/data/videos/x");
    EXPECT_EQ(ReadString(byHand, "b"), "/out" + home);
    EXPECT_EQ(ReadString(byHand, "c"), "osomeonex");
    EXPECT_EQ(ReadString(byHand, "d"), "$HOME");
    EXPECT_EQ(ReadString(byHand, "e"), "$QF_MISSING");
}

// A folder kept in the settings (the output folder, the last input folder)
// names the same bytes when it is read back, also when they are no UTF-8.
TEST_F(SettingsStoreTest, AFolderNameThatIsNoUtf8ComesBackAsItsBytes)
{
    const std::string folder = "/data/caf\xe9 \xc3\xa9t\xc3\xa9";
    {
        SettingsStore store;
        store.Write("txtOutputDirectory", FileNames::FromBytes(folder));
    }
    SettingsStore store;
    EXPECT_EQ(FileNames::ToBytes(ReadString(store, "txtOutputDirectory")), folder);
}

TEST(ExpandEnvReferences, Table)
{
    TempEnv env;
    env.SetEnv("QF_A", "alpha");
    env.UnsetEnv("QF_MISSING");
    env.SetEnv("ARG", "oops");
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},
        {"%QF_A%", "alpha"},
        {"x%QF_A%y", "xalphay"},
        {"$QF_A/b", "alpha/b"},
        {"${QF_A}b", "alphab"},
        {"$(QF_A)b", "alphab"},
        {"%QF_MISSING%", "%QF_MISSING%"},
        {"$QF_MISSING", "$QF_MISSING"},
        {"${QF_MISSING}", "${QF_MISSING}"},
        {"${QF_A", "${QF_A"},
        {"100%", "100%"},
        {"50% and %QF_A%", "50% and alpha"},
        {"\\%QF_A%", "%QF_A%"},
        {"\\$QF_A", "$QF_A"},
        {"a\\b", "a\\b"},
        {"$", "$"},
        {"$ARG[1] $ARG[3]", "$ARG[1] $ARG[3]"},
        {"$ARG", "oops"},
        {"<%QF_A%>", "<%QF_A%>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandEnvReferences(c.in), c.out) << c.in;
}

// Whatever the text and whichever variables exist when it is read back,
// the expansion gives back the text that was kept from expanding.
TEST(ExpandEnvReferences, UndoesWhatKeepsATextFromExpanding)
{
    TempEnv env;
    for (const char* name : {"A", "AR", "ARG", "B_1", "HOME", "x"})
        env.SetEnv(name, "<value>");
    const struct {
        const char* in;
        const char* stored;
    } table[] = {
        {"plain", "plain"},
        {"o$HOME", "o\\$HOME"},
        {"o%HOME%x", "o\\%HOME%x"},
        {"o${HOME}x", "o\\${HOME}x"},
        {"o$(HOME)x", "o\\$(HOME)x"},
        {"o\\$x", "o\\\\$x"},
        {"$ARG[1]", "$ARG[1]"},
        {"<%IN_FILENAME%>_$PWD", "<%IN_FILENAME%>_\\$PWD"},
        {"100%", "100%"},
        {"$", "$"},
        {"a\\b", "a\\b"},
    };
    for (const auto& c : table) {
        EXPECT_EQ(KeepFromExpanding(c.in), c.stored) << c.in;
        EXPECT_EQ(ExpandEnvReferences(KeepFromExpanding(c.in)), c.in) << c.in;
    }
    // Every text of these characters up to a length, and many longer ones.
    const std::string letters = "$%\\{}()<>[]ARGBx_1 ";
    std::minstd_rand random(25);
    for (int k = 0; k < 20000; ++k) {
        std::string text;
        for (size_t length = random() % 12; length > 0; --length)
            text += letters[random() % letters.size()];
        const wxString original = wxString::FromUTF8(text);
        ASSERT_EQ(ExpandEnvReferences(KeepFromExpanding(original)), original) << text;
    }
}

// Text after a group's "]" is no setting: the group and its keys are kept,
// and nothing counts as lost.
TEST(SettingsRepair, TextAfterAGroupsBracketLosesNothing)
{
    const struct {
        const char* what;
        std::string bytes;
        std::string text;
        bool changed;
        size_t dropped;
    } cases[] = {
        {"text after the ]", "[FFmpegZrParam] junk\nSharp=42\n", "[FFmpegZrParam]\nSharp=42\n", true, 0},
        {"a comment after the ]", "[FFmpegZrParam] ; note\nSharp=42\n", "[FFmpegZrParam] ; note\nSharp=42\n", false, 0},
        {"text after the ] and a line without =", "[a] x\nk=v\nnonsense\n", "[a]\nk=v\n", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SettingsStore::Repair repair = SettingsStore::RepairText(c.bytes);
        EXPECT_EQ(repair.text, c.text);
        EXPECT_EQ(repair.changed, c.changed);
        EXPECT_EQ(repair.dropped, c.dropped);
    }
}

// A group that the file gives again is merged into where it came first,
// a key it gives again in place of the earlier one; the library's own paths
// and letter case say which groups are the same. Two keys of one group, or
// groups that only share the start of their path, are left as they stand.
TEST(SettingsRepair, AGroupGivenAgainIsMergedIntoItsFirst)
{
    const struct {
        const char* what;
        std::string bytes;
        std::string text;
        std::vector<wxString> merged;
    } cases[] = {
        {"a group appended again",
         "Version=1_5_1\n[DigestPhotoParam]\nDigestThumbRows=5\n[FFmpegZrParam]\nSharp=1\n[DigestPhotoParam]\n"
         "DigestThumbRows=7\nDigestThumbCols=3\n",
         "Version=1_5_1\n[DigestPhotoParam]\nDigestThumbRows=7\nDigestThumbCols=3\n[FFmpegZrParam]\nSharp=1\n",
         {"[DigestPhotoParam]"}},
        {"the same group in other letters and paths, comments kept",
         "[a] ; mine\nk=1\n[A/]\n; moved along\nK = 2\n[/a/b/..]\nj=3\n[b]\nx=1\n[B]\nx=2\n",
         "[a] ; mine\nK = 2\n; moved along\nj=3\n[b]\nx=2\n", {"[a]", "[b]"}},
        {"a group given again with text after its ]", "[a]\nk=1\n[a] junk\nk=2\n", "[a]\nk=2\n", {"[a]"}},
        {"a group and its subgroup", "[a/b]\nk=1\n[a]\nk=2\n", "[a/b]\nk=1\n[a]\nk=2\n", {}},
        {"a key given twice in one group", "[a]\nk=1\nk=2\n", "[a]\nk=1\nk=2\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SettingsStore::Repair repair = SettingsStore::RepairText(c.bytes);
        EXPECT_EQ(repair.text, c.text);
        EXPECT_EQ(repair.merged, c.merged);
        EXPECT_EQ(repair.changed, !c.merged.empty());
        EXPECT_EQ(repair.dropped, 0u);
    }
}

// The settings file with a group appended again (the library stops at such
// a group): its settings are read as one group, the later key counting,
// which nothing counts as lost; the original is kept, the file is written
// again merged, and that is said once. The machine-wide file is read
// merged and never written; so is a read-only file of the user's.
TEST_F(SettingsStoreTest, AGroupGivenAgainIsReadAsOneAndSaidOnce)
{
    const std::string twice = "Version=1_5_1\n[DigestPhotoParam]\nDigestThumbRows=5\nDigestThumbCols=4\n"
                              "[FFmpegZrParam]\nSharp=1\n[DigestPhotoParam]\nDigestThumbRows=7\n";
    const auto expectMerged = [](SettingsStore& store) {
        for (const auto& [key, value] : std::map<wxString, wxString>{{"DigestPhotoParam/DigestThumbRows", "7"},
                                                                      {"DigestPhotoParam/DigestThumbCols", "4"},
                                                                      {"FFmpegZrParam/Sharp", "1"}}) {
            wxString read = "<missing>";
            store.Read(key, &read);
            EXPECT_EQ(read, value) << key;
        }
    };
    WriteLocal(twice);
    testing::internal::CaptureStderr();
    {
        SettingsStore store;
        expectMerged(store);
        EXPECT_FALSE(store.LostSomeSettings());
        EXPECT_EQ(store.DamagedCopy(), Local() + ".damaged");
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("gave [DigestPhotoParam] more than once"), std::string::npos) << said;
    EXPECT_EQ(ReadFileBytes(Local() + ".damaged"), twice);
    const std::string merged = ReadFileBytes(Local());
    EXPECT_EQ(merged, "Version=1_5_1\n[DigestPhotoParam]\nDigestThumbRows=7\nDigestThumbCols=4\n"
                      "[FFmpegZrParam]\nSharp=1\n");
    testing::internal::CaptureStderr();
    {
        SettingsStore again;
        expectMerged(again);
        EXPECT_TRUE(again.DamagedCopy().empty());
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ReadFileBytes(Local()), merged);

    ASSERT_EQ(chmod(Local().fn_str(), 0644), 0);
    ASSERT_TRUE(wxRemoveFile(Local()));
    ASSERT_TRUE(wxRemoveFile(Local() + ".damaged"));
    for (bool machineWide : {true, false}) {
        SCOPED_TRACE(machineWide ? "machine-wide" : "read-only");
        const wxString file = machineWide ? Global() : Local();
        if (machineWide) {
            WriteGlobal(twice);
        } else {
            WriteLocal(twice);
            ASSERT_EQ(chmod(file.fn_str(), 0444), 0);
        }
        testing::internal::CaptureStderr();
        {
            SettingsStore store;
            expectMerged(store);
            EXPECT_FALSE(store.LostSomeSettings());
            EXPECT_TRUE(store.DamagedCopy().empty());
        }
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find("gives [DigestPhotoParam] more than once"), std::string::npos) << told;
        EXPECT_EQ(ReadFileBytes(file), twice);
        EXPECT_FALSE(wxFileName::Exists(file + ".damaged"));
        ASSERT_EQ(chmod(file.fn_str(), 0644), 0);
        ASSERT_TRUE(wxRemoveFile(file));
    }
}

// One bad line of the machine-wide file costs that line only; the file
// itself is never written, and nothing of it lands in the user's file.
TEST_F(SettingsStoreTest, DamagedMachineFileKeepsItsReadableLines)
{
    const std::string machine = Bytes("Fallback=machine\nthis line is nonsense\nBroken=a\0b\n[ExtSetting] junk\n"
                                      "PlayerPath3=/usr/bin/vlc\n[Lost\nGone=1\n");
    WriteGlobal(machine);
    RecordingLog log;
    {
        SettingsStore store;
        EXPECT_EQ(ReadString(store, "Fallback"), "machine");
        EXPECT_EQ(ReadString(store, "ExtSetting/PlayerPath3"), "/usr/bin/vlc");
        EXPECT_EQ(ReadString(store, "Broken"), "<missing>");
        EXPECT_EQ(ReadString(store, "Gone"), "<missing>");
        EXPECT_EQ(ReadString(store, "Lost/Gone"), "<missing>");
        // The user's own settings are whole.
        EXPECT_FALSE(store.LostSomeSettings());
        EXPECT_TRUE(store.DamagedCopy().empty());
        store.Write("Mine", "user");
    }
    EXPECT_EQ(ReadFileBytes(Global()), machine);
    EXPECT_FALSE(wxFileName::Exists(Global() + ".damaged"));
    const std::string user = ReadFileBytes(Local());
    EXPECT_NE(user.find("Mine=user"), std::string::npos) << user;
    EXPECT_EQ(user.find("machine"), std::string::npos) << user;
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];
}

// A save that cannot be done is known at start when it is bound to fail,
// fails without a trace beside the settings file, and is tried no more
// until something changes. A save that can be done replaces the file and
// leaves its mode as it was.
TEST_F(SettingsStoreTest, AFailedSaveLeavesNothingBehind)
{
    const wxString vendor = env.UserConfigHome() + "/Corvanta";
    enum Plant { FOLDER_AT_FILE, FILE_AT_FOLDER, PLAIN_FILE };
    const struct {
        const char* what;
        Plant plant;
        bool kept;
    } cases[] = {
        {"a folder at the settings file", FOLDER_AT_FILE, false},
        {"a file where the settings folder belongs", FILE_AT_FOLDER, false},
        {"a plain settings file", PLAIN_FILE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            wxLogNull quiet;
            wxFileName::Rmdir(vendor, wxPATH_RMDIR_RECURSIVE);
            wxRemoveFile(vendor);
        }
        const wxString listed = c.plant == FILE_AT_FOLDER ? env.UserConfigHome() : vendor;
        switch (c.plant) {
        case FOLDER_AT_FILE: ASSERT_TRUE(wxFileName::Mkdir(Local(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)); break;
        case FILE_AT_FOLDER: ASSERT_TRUE(WriteFileBytes(vendor, "not a folder")); break;
        case PLAIN_FILE:
            WriteLocal("Version=1_5_0\n");
            ASSERT_EQ(chmod(Local().fn_str(), 0640), 0);
            break;
        }
        const std::vector<wxString> before = FilesBelow(listed);
        {
            SettingsStore store;
            EXPECT_EQ(store.CannotKeepSettings(), !c.kept);
            store.Write("Version", "1_5_1");
            EXPECT_EQ(store.Flush(), c.kept);
            EXPECT_EQ(store.Flush(), c.kept);
            store.Write("Other", "x");
            EXPECT_EQ(store.Flush(), c.kept);
        }
        EXPECT_EQ(FilesBelow(listed), before);
        if (c.kept) {
            EXPECT_EQ(ModeOf(Local()), 0640);
            EXPECT_EQ(ReadFileBytes(Local()), "Version=1_5_1\nOther=x\n");
        }
    }
    {
        wxLogNull quiet;
        wxFileName::Rmdir(vendor, wxPATH_RMDIR_RECURSIVE);
    }
    // Nothing changed since the start: nothing is written.
    {
        SettingsStore store;
        EXPECT_FALSE(store.CannotKeepSettings());
        EXPECT_TRUE(store.Flush());
    }
    EXPECT_FALSE(wxFileName::Exists(vendor, wxFILE_EXISTS_ANY));
}

namespace {

// What a link names, as it stands.
std::string LinkTarget(const wxString& path)
{
    char buf[4096];
    const ssize_t n = readlink(path.fn_str(), buf, sizeof buf);
    return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
}

}  // namespace

// A settings file kept with the user's other configuration files, with a
// link at the settings file's path: the link stays, and the file it names
// is written in its own folder. A link that names no file yet makes that
// file when its folder exists; when even the folder is missing, nothing is
// made where the link points and the settings are said not to be kept.
TEST_F(SettingsStoreTest, ALinkAtTheSettingsFileStaysAndTheFileItNamesIsWritten)
{
    const wxString vendor = env.UserConfigHome() + "/Corvanta";
    const wxString dotfiles = env.Home() + "/dotfiles";
    const struct {
        const char* what;
        std::string link;      // what the link at the settings file says
        std::string second;    // a second link in between, when not empty
        const char* content;   // the file at the end, nullptr when there is none
        bool kept;
    } cases[] = {
        {"an absolute link", std::string(dotfiles.utf8_str()) + "/q.conf", "", "Version=1_5_0\nMine=a\n", true},
        {"a relative link", "../../dotfiles/q.conf", "", "Version=1_5_0\nMine=a\n", true},
        {"a link to a link", "../../dotfiles/link.conf", "q.conf", "Version=1_5_0\nMine=a\n", true},
        {"a damaged file behind the link", "../../dotfiles/q.conf", "", "Version=1_5_0\nMine=a\nnonsense\n", true},
        {"a link to a file not made yet", "../../dotfiles/q.conf", "", nullptr, true},
        {"a link into a folder that is missing", "../../nowhere/q.conf", "", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveFolder(vendor);
        RemoveFolder(dotfiles);
        ASSERT_TRUE(wxFileName::Mkdir(vendor, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        ASSERT_TRUE(wxMkdir(dotfiles));
        const wxString file = dotfiles + "/q.conf";
        if (c.content) {
            ASSERT_TRUE(WriteFileBytes(file, c.content));
            ASSERT_EQ(chmod(file.fn_str(), 0640), 0);
        }
        ASSERT_EQ(symlink(c.link.c_str(), Local().fn_str()), 0);
        if (!c.second.empty()) {
            ASSERT_EQ(symlink(c.second.c_str(), (dotfiles + "/link.conf").fn_str()), 0);
        }
        {
            SettingsStore store;
            EXPECT_EQ(store.GetLocalPath(), Local());
            EXPECT_EQ(store.CannotKeepSettings(), !c.kept);
            if (c.content) {
                EXPECT_EQ(ReadString(store, "Mine"), "a");
            }
            store.Write("Version", "1_5_1");
            EXPECT_EQ(store.Flush(), c.kept);
        }
        EXPECT_TRUE(IsLink(Local()));
        EXPECT_EQ(LinkTarget(Local()), c.link);
        if (!c.second.empty()) {
            EXPECT_EQ(LinkTarget(dotfiles + "/link.conf"), c.second);
        }
        // Nothing but the link beside the settings file.
        EXPECT_EQ(FilesBelow(vendor), std::vector<wxString>{Local()});
        if (!c.kept) {
            EXPECT_FALSE(wxFileName::Exists(env.Home() + "/nowhere", wxFILE_EXISTS_ANY));
            continue;
        }
        const std::string text = ReadFileBytes(file);
        EXPECT_NE(text.find("Version=1_5_1"), std::string::npos) << text;
        if (c.content) {
            EXPECT_NE(text.find("Mine=a"), std::string::npos) << text;
            EXPECT_EQ(ModeOf(file), 0640);
        }
        // A damaged file is set aside beside itself, where the user keeps it.
        if (c.content && std::string(c.content).find("nonsense") != std::string::npos) {
            EXPECT_EQ(ReadFileBytes(file + ".damaged"), c.content);
        }
        SettingsStore again;
        EXPECT_EQ(ReadString(again, "Version"), "1_5_1");
    }

    // Emptying the store empties the file behind the link; the link stays.
    ASSERT_TRUE(wxRemoveFile(Local()));
    ASSERT_EQ(symlink("../../dotfiles/q.conf", Local().fn_str()), 0);
    ASSERT_TRUE(WriteFileBytes(dotfiles + "/q.conf", "Version=1_5_1\n"));
    {
        SettingsStore store;
        EXPECT_EQ(ReadString(store, "Version"), "1_5_1");
        EXPECT_TRUE(store.DeleteAll());
    }
    EXPECT_TRUE(IsLink(Local()));
    EXPECT_TRUE(wxFileName::FileExists(dotfiles + "/q.conf"));
    EXPECT_EQ(ReadFileBytes(dotfiles + "/q.conf"), "");
    SettingsStore emptied;
    EXPECT_EQ(ReadString(emptied, "Version"), "<missing>");
}

// A settings file the user made read-only is never written: not at a save,
// not to leave out lines that cannot be read, not to empty the store. That
// its settings cannot be kept is known from the start.
TEST_F(SettingsStoreTest, AReadOnlySettingsFileIsLeftAsItIs)
{
    const wxString vendor = env.UserConfigHome() + "/Corvanta";
    const struct {
        const char* what;
        std::string content;
        bool throughLink;
    } cases[] = {
        {"a sound file", "Version=1_5_0\nMine=a\n", false},
        {"a file with a line that cannot be read", "Version=1_5_0\nMine=a\nnonsense\n", false},
        {"a file behind a link", "Version=1_5_0\nMine=a\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveFolder(vendor);
        WriteLocal("");
        wxString file = Local();
        if (c.throughLink) {
            file = env.Home() + "/q.conf";
            ASSERT_TRUE(wxRemoveFile(Local()));
            ASSERT_EQ(symlink(file.fn_str(), Local().fn_str()), 0);
        }
        ASSERT_TRUE(WriteFileBytes(file, c.content));
        ASSERT_EQ(chmod(file.fn_str(), 0444), 0);
        const std::vector<wxString> before = FilesBelow(vendor);
        {
            SettingsStore store;
            EXPECT_TRUE(store.CannotKeepSettings());
            EXPECT_TRUE(store.DamagedCopy().empty());
            EXPECT_EQ(ReadString(store, "Mine"), "a");
            store.Write("Version", "1_5_1");
            EXPECT_FALSE(store.Flush());
            EXPECT_FALSE(store.DeleteAll());
        }
        EXPECT_EQ(ReadFileBytes(file), c.content);
        EXPECT_EQ(ModeOf(file), 0444);
        EXPECT_EQ(FilesBelow(vendor), before);
        EXPECT_EQ(IsLink(Local()), c.throughLink);
        ASSERT_EQ(chmod(file.fn_str(), 0644), 0);
        if (c.throughLink) {
            ASSERT_TRUE(wxRemoveFile(file));
        }
    }

    // A file made read-only while the program runs is left as it is at the
    // close too.
    RemoveFolder(vendor);
    WriteLocal("Version=1_5_0\n");
    SettingsStore store;
    EXPECT_FALSE(store.CannotKeepSettings());
    store.Write("Version", "1_5_1");
    ASSERT_EQ(chmod(Local().fn_str(), 0400), 0);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(ReadFileBytes(Local()), "Version=1_5_0\n");
    EXPECT_EQ(FilesBelow(vendor), std::vector<wxString>{Local()});
}

// The folders made for the settings file are the user's alone, and the
// file can be read and written again at the next start, whatever the umask
// of the run that made them.
TEST_F(SettingsStoreTest, TheSettingsFolderIsPrivateWhateverTheUmask)
{
    const wxString config = env.Root() + "/config/deeper";
    env.SetEnv("XDG_CONFIG_HOME", config);
    const wxString file = config + "/Corvanta/Quillfern.conf";
    for (mode_t mask : {0000, 0022, 0277, 0777}) {
        SCOPED_TRACE(mask);
        RemoveFolder(env.Root() + "/config");
        const mode_t old = umask(mask);
        bool cannotKeep = true;
        bool saved = false;
        {
            SettingsStore store;
            cannotKeep = store.CannotKeepSettings();
            store.Write("Version", "1_5_1");
            saved = store.Flush();
        }
        umask(old);
        EXPECT_FALSE(cannotKeep);
        EXPECT_TRUE(saved);
        for (const wxString& folder : {env.Root() + "/config", config, config + "/Corvanta"})
            EXPECT_EQ(ModeOf(folder), 0700) << folder;
        EXPECT_EQ(ModeOf(file), 0600);
        SettingsStore again;
        EXPECT_FALSE(again.CannotKeepSettings());
        EXPECT_EQ(ReadString(again, "Version"), "1_5_1");
    }
}
