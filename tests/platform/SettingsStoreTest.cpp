#include "SettingsStore.h"
#include "TestEnv.h"

#include <wx/filename.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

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

TEST_F(SettingsStoreTest, DamagedFileIsSetAsideNotOverwritten)
{
    const struct {
        const char* what;
        std::string bytes;
    } damaged[] = {
        {"binary", std::string("\x00\x01\x02garbage\xff\xfe", 12)},
        {"invalid utf-8", "key=\xc3\x28\n"},
        {"not key=value", "profile_Title=ok\nthis line is nonsense\n"},
        {"unclosed group", "[ExtSetting\nPlayerPath2=x\n"},
    };
    for (const auto& d : damaged) {
        WriteLocal(d.bytes);
        {
            SettingsStore store;
            EXPECT_EQ(ReadString(store, "profile_Title"), "<missing>") << d.what;
            store.Write("profile_Title", "fresh");
        }
        EXPECT_EQ(ReadFileBytes(Local() + ".damaged"), d.bytes) << d.what;
        SettingsStore reread;
        EXPECT_EQ(ReadString(reread, "profile_Title"), "fresh") << d.what;
        wxRemoveFile(Local() + ".damaged");
    }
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

TEST_F(SettingsStoreTest, TextsAreWrittenAsTheyAreAndExpandedOnRead)
{
    env.SetEnv("QF_DIR", "/data/videos");
    env.SetEnv("ARG", "oops");
    env.SetEnv("IN_FILENAME", "oops");
    {
        SettingsStore store;
        store.Write("a", "%QF_DIR%/x");
        store.Write("b", "-i \"$ARG[1]\" \"$ARG[3].mp4\"");
        store.Write("c", "<%IN_FILENAME%>_<%PROFILE_NAME%>");
    }
    const std::string file = ReadFileBytes(Local());
    EXPECT_NE(file.find("%QF_DIR%/x"), std::string::npos);
    SettingsStore store;
    EXPECT_EQ(ReadString(store, "a"), "/data/videos/x");
    EXPECT_EQ(ReadString(store, "b"), "-i \"$ARG[1]\" \"$ARG[3].mp4\"");
    EXPECT_EQ(ReadString(store, "c"), "<%IN_FILENAME%>_<%PROFILE_NAME%>");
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
