/*
 * Checks the settings records FFmpegZrParam, AspectFixResizeParam, FileNameParam, DigestPhotoParam
 * and ExtSettingParam in four ways: the defaults they load from an empty store, how they read odd
 * stored text, that saving and loading gives back the same values, and the store-free helpers for
 * size strings and extension lists. RecordStoreTest opens a SettingsStore over one file in the
 * test's folder and writes the given key and value pairs before a record loads from it. Keys are
 * "Group/Name" paths, the form each record's loader reads.
 */
#include "AspectFixResizeParam.h"
#include "DigestPhotoParam.h"
#include "ExtSettingParam.h"
#include "FFmpegZrParam.h"
#include "FileNameParam.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

namespace {

// A store over a per-user file in the test's folder, filled with values.
class RecordStoreTest : public TempEnvTest
{
protected:
    // Every call opens the same file, store.conf. Values are written as text even where the record
    // reads a number or flag, so the cases below control the exact stored characters.
    std::unique_ptr<SettingsStore> Store(const std::map<wxString, wxString>& values = {})
    {
        auto store = std::make_unique<SettingsStore>(env.Root() + "/store.conf", wxString());
        for (const auto& [k, v] : values)
            store->Write(k, v);
        return store;
    }
};

}  // namespace

TEST_F(RecordStoreTest, EmptyStoreGivesDefaults)
{
    auto store = Store();
    FFmpegZrParam zr;
    zr.LoadFFmpegZrSetting(store.get());
    EXPECT_FALSE(zr.GetMirror());
    EXPECT_EQ(zr.GetRotate(), 0);
    EXPECT_EQ(zr.GetSharp(), 30);
    EXPECT_EQ(zr.GetContrast(), 128);
    EXPECT_EQ(zr.GetGamma(), 128);

    AspectFixResizeParam aspect;
    aspect.LoadAspectFixResizeSetting(store.get());
    EXPECT_FALSE(aspect.GetFixAspect());
    EXPECT_EQ(aspect.GetFixAspectMethod(), 1);

    FileNameParam names;
    // "junk" is set first, so the check below shows that loading with no key replaces the template
    // with the default instead of keeping the old value.
    names.SetFileNameString("junk");
    names.LoadFileName(store.get());
    EXPECT_EQ(names.GetFileNameSettingRule(), 0);
    EXPECT_EQ(names.GetFileNameString(), "<%IN_FILENAME%>_<%PROFILE_NAME%>");
    EXPECT_EQ(names.GetOverlapRule(), 2);

    DigestPhotoParam digest;
    digest.LoadDigestPhotoSetting(store.get());
    EXPECT_EQ(digest.GetThumbWidth(), "160");
    EXPECT_EQ(digest.GetThumbHeight(), "120");
    EXPECT_EQ(digest.GetDigestRows(), "5");
    EXPECT_EQ(digest.GetDigestCols(), "5");
    EXPECT_EQ(digest.GetDigestFormat(), "0");
    EXPECT_EQ(digest.GetInfo(), "1");
    EXPECT_EQ(digest.GetThumbTime(), "1");
    EXPECT_EQ(digest.GetPostfix(), "");

    ExtSettingParam ext;
    ext.LoadExtSetting(store.get());
    EXPECT_EQ(ext.GetPlayerPath1(), "");
    EXPECT_EQ(ext.GetPlayerPath2(), "cores/smplayer/smplayer");
    // Compared against the class constants, so the test does not depend on their text.
    EXPECT_EQ(ext.GetTargetExt2(), ExtSettingParam::DefaultTargetExt2);
    EXPECT_EQ(ext.GetInputExtFilter(), ExtSettingParam::DefaultInputExtFilter);
    EXPECT_FALSE(ext.GetThruExtFilter());
}

TEST_F(RecordStoreTest, OddStoredValues)
{
    // Worked cases. Rotate 4 and 90 both load as 0 while 3 loads as 3. Mirror stored as "true"
    // loads as false, though "1" loads as true further down. Sharp "abc" gives 0, while " 42" and
    // "42px" give 42. Integers past the range clamp instead of wrapping: 4294967297 wrapped mod
    // 2^32 would be 1 but gives INT_MAX, and -4294967296 would be 0 but gives INT_MIN. An empty
    // overlap rule gives the default 2. Thumb info "no" gives 1, and "320px" gives width 320.
    const struct {
        const char* key;
        const char* stored;
        // Captureless lambdas convert to this plain function pointer. Each one builds a fresh
        // record, so no case sees values from an earlier one.
        int (*loaded)(wxConfigBase*);
        int expected;
    } cases[] = {
        {"FFmpegZrParam/Rotate", "4", [](wxConfigBase* s) { FFmpegZrParam p; p.LoadFFmpegZrSetting(s); return p.GetRotate(); }, 0},
        {"FFmpegZrParam/Rotate", "90", [](wxConfigBase* s) { FFmpegZrParam p; p.LoadFFmpegZrSetting(s); return p.GetRotate(); }, 0},
        {"FFmpegZrParam/Rotate", "3", [](wxConfigBase* s) { FFmpegZrParam p; p.LoadFFmpegZrSetting(s); return p.GetRotate(); }, 3},
        {"FFmpegZrParam/Mirror", "true", [](wxConfigBase* s) { FFmpegZrParam p; p.LoadFFmpegZrSetting(s); return int(p.GetMirror()); }, 0},
        {"FFmpegZrParam/Sharp", "abc", [](wxConfigBase* s) { FFmpegZrParam p; p.LoadFFmpegZrSetting(s); return p.GetSharp(); }, 0},
        {"FFmpegZrParam/Sharp", " 42", [](wxConfigBase* s) { FFmpegZrParam p; p.LoadFFmpegZrSetting(s); return p.GetSharp(); }, 42},
        {"FFmpegZrParam/Sharp", "42px", [](wxConfigBase* s) { FFmpegZrParam p; p.LoadFFmpegZrSetting(s); return p.GetSharp(); }, 42},
        {"FFmpegZrParam/Gamma", "-7", [](wxConfigBase* s) { FFmpegZrParam p; p.LoadFFmpegZrSetting(s); return p.GetGamma(); }, -7},
        // Numbers beyond the int range take the nearest end of it.
        {"FFmpegZrParam/Sharp", "99999999999", [](wxConfigBase* s) { FFmpegZrParam p; p.LoadFFmpegZrSetting(s); return p.GetSharp(); }, INT_MAX},
        {"FFmpegZrParam/Contrast", "-99999999999", [](wxConfigBase* s) { FFmpegZrParam p; p.LoadFFmpegZrSetting(s); return p.GetContrast(); }, INT_MIN},
        {"FFmpegZrParam/Gamma", "2147483648", [](wxConfigBase* s) { FFmpegZrParam p; p.LoadFFmpegZrSetting(s); return p.GetGamma(); }, INT_MAX},
        {"FFmpegZrParam/Gamma", "2147483647", [](wxConfigBase* s) { FFmpegZrParam p; p.LoadFFmpegZrSetting(s); return p.GetGamma(); }, INT_MAX},
        {"FFmpegZrParam/Gamma", "99999999999999999999999", [](wxConfigBase* s) { FFmpegZrParam p; p.LoadFFmpegZrSetting(s); return p.GetGamma(); }, INT_MAX},
        {"OutputFileNameSetting/FileNameSettingRule", "4294967297", [](wxConfigBase* s) { FileNameParam p; p.LoadFileName(s); return p.GetFileNameSettingRule(); }, INT_MAX},
        {"OutputFileNameSetting/FileNameOverlapRule", "-4294967296", [](wxConfigBase* s) { FileNameParam p; p.LoadFileName(s); return p.GetOverlapRule(); }, INT_MIN},
        {"AspectFixResizeParam/FixAspectMethod", "2", [](wxConfigBase* s) { AspectFixResizeParam p; p.LoadAspectFixResizeSetting(s); return p.GetFixAspectMethod(); }, 1},
        {"AspectFixResizeParam/FixAspectMethod", "0", [](wxConfigBase* s) { AspectFixResizeParam p; p.LoadAspectFixResizeSetting(s); return p.GetFixAspectMethod(); }, 0},
        {"OutputFileNameSetting/FileNameOverlapRule", "7", [](wxConfigBase* s) { FileNameParam p; p.LoadFileName(s); return p.GetOverlapRule(); }, 7},
        {"OutputFileNameSetting/FileNameOverlapRule", "", [](wxConfigBase* s) { FileNameParam p; p.LoadFileName(s); return p.GetOverlapRule(); }, 2},
        {"DigestPhotoParam/DigestThumbInfo", "0", [](wxConfigBase* s) { DigestPhotoParam p; p.LoadDigestPhotoSetting(s); return int(p.info); }, 0},
        {"DigestPhotoParam/DigestThumbInfo", "no", [](wxConfigBase* s) { DigestPhotoParam p; p.LoadDigestPhotoSetting(s); return int(p.info); }, 1},
        {"DigestPhotoParam/DigestThumbWidth", "320px", [](wxConfigBase* s) { DigestPhotoParam p; p.LoadDigestPhotoSetting(s); return int(p.thumbWidth); }, 320},
        {"DigestPhotoParam/DigestThumbWidth", "abc", [](wxConfigBase* s) { DigestPhotoParam p; p.LoadDigestPhotoSetting(s); return int(p.thumbWidth); }, 0},
    };
    for (const auto& c : cases) {
        auto store = Store({{c.key, c.stored}});
        // The table has no case names, so the message names the key and the stored text.
        EXPECT_EQ(c.loaded(store.get()), c.expected) << c.key << " = '" << c.stored << "'";
    }
}

TEST_F(RecordStoreTest, MissingValueDoesNotInheritThePreviousRead)
{
    // Only Mirror is stored, so Rotate has to come from the default 0.
    auto store = Store({{"FFmpegZrParam/Mirror", "1"}});
    FFmpegZrParam zr;
    zr.LoadFFmpegZrSetting(store.get());
    EXPECT_TRUE(zr.GetMirror());
    EXPECT_EQ(zr.GetRotate(), 0);
}

TEST_F(RecordStoreTest, StoredEmptyTemplateStaysEmpty)
{
    // An empty stored template is kept as empty instead of being replaced by the default. An empty
    // overlap rule, which is a number, falls back to 2 instead.
    auto store = Store({{"OutputFileNameSetting/FileNameString", ""}, {"ExtSetting/InputExtFilter", ""}});
    FileNameParam names;
    names.LoadFileName(store.get());
    EXPECT_EQ(names.GetFileNameString(), "");
    ExtSettingParam ext;
    ext.LoadExtSetting(store.get());
    EXPECT_EQ(ext.GetInputExtFilter(), "");
}

TEST_F(RecordStoreTest, SaveThenLoadReproducesEveryRecord)
{
    const wxString path = env.Root() + "/roundtrip.conf";
    FFmpegZrParam zr;
    // Sharp 0 is saved, and the check reads 0 instead of the default 30. A zero is kept rather
    // than treated as missing.
    zr.SetMirror(true); zr.SetRotate(2); zr.SetSharp(0); zr.SetContrast(200); zr.SetGamma(17);
    AspectFixResizeParam aspect;
    aspect.SetFixAspect(true); aspect.SetFixAspectMethod(0);
    FileNameParam names;
    names.SetFileNameSettingRule(1); names.SetFileNameString("<%DATE_TIME%> clip"); names.SetOverlapRule(1);
    DigestPhotoParam digest;
    digest.SetThumbWidth("200"); digest.SetThumbHeight("150"); digest.SetDigestRows("3"); digest.SetDigestCols("4");
    // The digest setters take text, but the loaded fields are compared as numbers and flags: "0"
    // for info and thumb time loads as false.
    digest.SetDigestFormat("1"); digest.SetInfo("0"); digest.SetThumbTime("0"); digest.SetPostfix("my comment");
    ExtSettingParam ext;
    ext.SetPlayerPath1("p1"); ext.SetPlayerPath2("/usr/bin/mpv"); ext.SetPlayerPath3("p3"); ext.SetPlayerPath4("p4");
    // A list with a dot inside it and an empty extension are saved and loaded back as written.
    ext.SetTargetExt1("a"); ext.SetTargetExt2("mkv"); ext.SetTargetExt3("avi,.mp4"); ext.SetTargetExt4("");
    ext.SetInputExtFilter("mp4"); ext.SetThruExtFilter(true);
    {
        // Same scoping as the round trip in the profile tests: this store is gone before the
        // second one opens the file.
        SettingsStore store(path, wxString());
        zr.SaveFFmpegZrSetting(&store);
        aspect.SaveAspectFixResizeSetting(&store);
        names.SaveFileName(&store);
        digest.SaveDigestPhotoSetting(&store);
        ext.SaveExtSetting(&store);
    }
    SettingsStore store(path, wxString());
    FFmpegZrParam zr2;
    zr2.LoadFFmpegZrSetting(&store);
    EXPECT_EQ(zr2.mirror, zr.mirror);
    EXPECT_EQ(zr2.rotate, zr.rotate);
    EXPECT_EQ(zr2.sharp, 0);
    EXPECT_EQ(zr2.contrast, zr.contrast);
    EXPECT_EQ(zr2.gamma, zr.gamma);
    AspectFixResizeParam aspect2;
    aspect2.LoadAspectFixResizeSetting(&store);
    EXPECT_TRUE(aspect2.fixAspect);
    EXPECT_EQ(aspect2.fixAspectMethod, 0);
    FileNameParam names2;
    names2.LoadFileName(&store);
    EXPECT_EQ(names2.fileNameSettingRule, 1);
    EXPECT_EQ(names2.fileNameString, "<%DATE_TIME%> clip");
    EXPECT_EQ(names2.overlapRule, 1);
    DigestPhotoParam digest2;
    digest2.LoadDigestPhotoSetting(&store);
    EXPECT_EQ(digest2.thumbWidth, 200);
    EXPECT_EQ(digest2.thumbHeight, 150);
    EXPECT_EQ(digest2.digestRows, 3);
    EXPECT_EQ(digest2.digestCols, 4);
    EXPECT_EQ(digest2.digestFormat, 1);
    EXPECT_FALSE(digest2.info);
    EXPECT_FALSE(digest2.thumbTime);
    EXPECT_EQ(digest2.postfix, "my comment");
    ExtSettingParam ext2;
    ext2.LoadExtSetting(&store);
    EXPECT_EQ(ext2.playerPath1, "p1");
    EXPECT_EQ(ext2.playerPath2, "/usr/bin/mpv");
    EXPECT_EQ(ext2.playerPath3, "p3");
    EXPECT_EQ(ext2.playerPath4, "p4");
    EXPECT_EQ(ext2.targetExt1, "a");
    EXPECT_EQ(ext2.targetExt2, "mkv");
    EXPECT_EQ(ext2.targetExt3, "avi,.mp4");
    EXPECT_EQ(ext2.targetExt4, "");
    EXPECT_EQ(ext2.inputExtFilter, "mp4");
    EXPECT_TRUE(ext2.thruExtFilter);
}

TEST(SizeString2Ints, Table)
{
    const struct {
        const char* text;
        unsigned long w, h;
        bool ok;
    } cases[] = {
        {"640x480", 640, 480, true},
        {"640X480", 640, 0, false},
        {"720x480x3", 720, 480, true},
        {"x480", 0, 480, false},
        {"640x", 640, 0, false},
        {"0x480", 0, 480, false},
        {"640x0", 640, 0, false},
        {"", 0, 0, false},
        {" 320x 240", 320, 240, true},
    };
    for (const auto& c : cases) {
        // Both outputs start at 99, so each case shows what is written even on failure. "x480"
        // writes 0 and 480, and "0x480" writes both numbers yet returns false because one is zero.
        // Uppercase "X" stops after 640 and writes 0 for the height. "720x480x3" succeeds with the
        // third part ignored, and " 320x 240" accepts the leading spaces.
        unsigned long w = 99, h = 99;
        EXPECT_EQ(AspectFixResizeParam::SizeString2Ints(c.text, &w, &h), c.ok) << c.text;
        EXPECT_EQ(w, c.w) << c.text;
        EXPECT_EQ(h, c.h) << c.text;
    }
}

TEST(ExtensionMatching, Table)
{
    // Case is ignored, and only the text after the last dot counts as the extension, so dots in a
    // folder name do not matter. "mp4" does not match "m4" and "m2t" does not match "m2ts". An
    // empty entry in the middle or at the front, or a lone ".", matches a file without an
    // extension, but a trailing empty entry does not. An empty list matches nothing.
    const struct {
        const char* list;
        const char* file;
        bool match;
    } cases[] = {
        {nullptr, "clip.AVI", true},
        {nullptr, "clip.m2ts", true},
        {nullptr, "clip.divx", false},
        {nullptr, "noextension", false},
        {nullptr, "/videos/dir.with.dots/clip.Mp4", true},
        {" .MP4 ,mkv", "clip.mp4", true},
        {" .MP4 ,mkv", "clip.Mkv", true},
        {"mp4", "clip.m4", false},
        {"m2t", "clip.m2ts", false},
        {"mp4,,avi", "noextension", true},
        {"mp4,avi,", "noextension", false},
        {",mp4", "noextension", true},
        {".", "noextension", true},
        {"", "clip.mp4", false},
        {"", "noextension", false},
    };
    ExtSettingParam ext;
    for (const auto& c : cases) {
        // A null list stands for the default filter, which includes avi, m2ts and mp4 but not
        // divx.
        const wxString list = c.list ? wxString(c.list) : ExtSettingParam::DefaultInputExtFilter;
        EXPECT_EQ(ext.SearchExtInFilterString(list, c.file), c.match) << (c.list ? c.list : "<default>") << " / " << c.file;
    }
}

TEST(ExtensionMatching, PassThroughAndPlayers)
{
    ExtSettingParam ext;
    ext.SetInputExtFilter("mp4");
    ext.SetTargetExt2("mkv");
    ext.SetTargetExt3("avi");
    ext.SetTargetExt4(".wmv");
    EXPECT_FALSE(ext.IsRegisteredExt("a.txt"));
    // With pass-through on, any extension counts as registered, even one outside the filter.
    ext.SetThruExtFilter(true);
    EXPECT_TRUE(ext.IsRegisteredExt("a.txt"));
    // Each player matches its own target list, with case ignored.
    EXPECT_TRUE(ext.IsRegisteredExtPlayer2("a.MKV"));
    EXPECT_FALSE(ext.IsRegisteredExtPlayer2("a.txt"));
    EXPECT_TRUE(ext.IsRegisteredExtPlayer3("a.avi"));
    // ".wmv" with its leading dot still matches "a.wmv".
    EXPECT_TRUE(ext.IsRegisteredExtPlayer4("a.wmv"));
}

TEST(ExtensionMatching, FileDialogPattern)
{
    ExtSettingParam ext;
    ext.SetInputExtFilter("MP4, .avi");
    // Entries are lowercased and stripped of dots and spaces, empty entries are dropped, and each
    // pattern ends in ';'.
    EXPECT_EQ(ext.GetFileDialogWildCardString(), "Media Files|*.mp4;*.avi;");
    ext.SetInputExtFilter("mp4,,avi,");
    EXPECT_EQ(ext.GetFileDialogWildCardString(), "Media Files|*.mp4;*.avi;");
    ext.SetInputExtFilter(ExtSettingParam::DefaultInputExtFilter);
    const wxString pattern = ext.GetFileDialogWildCardString();
    EXPECT_TRUE(pattern.StartsWith("Media Files|*.flv;*.avi;*.mpg;"));
    EXPECT_TRUE(pattern.EndsWith("*.wav;*.wma;"));
    ext.SetThruExtFilter(true);
    // Pass-through replaces the list with a pattern that matches every file.
    EXPECT_EQ(ext.GetFileDialogWildCardString(), "All Files|*.*");
}

TEST_F(RecordStoreTest, FlagWrittenAsThruExtFilterIsReadBack)
{
    auto store = Store();
    // Written as a bool instead of as text, and still loaded back as true.
    store->Write("ExtSetting/ThruExtFilter", true);
    ExtSettingParam ext;
    ext.LoadExtSetting(store.get());
    EXPECT_TRUE(ext.GetThruExtFilter());
}
