// The program's message catalogs are found below the working folder, in a
// language folder or its LC_MESSAGES folder, and nowhere else.
#include "WorkingFolderCatalogs.h"

#include "TestEnv.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/translation.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace {

// Appends value as four bytes, lowest first, so every word of the catalog is little-endian; 28,
// for example, becomes 1c 00 00 00.
void Put32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

// A message catalog (.mo) with one message.
std::string Catalog(const std::string& id, const std::string& text)
{
    // The header is seven four-byte words, so the first table starts at byte 28. Each table holds
    // one entry of length and offset (8 bytes), and the strings start at 28 + 16 = 44.
    const uint32_t tables = 28;            // after the header
    const uint32_t strings = tables + 16;  // after both tables of one entry
    std::string out;
    Put32(out, 0x950412de);  // magic
    Put32(out, 0);           // revision
    Put32(out, 1);           // messages
    Put32(out, tables);      // the original texts' table
    Put32(out, tables + 8);  // the translations' table
    Put32(out, 0);           // no hash table
    Put32(out, 0);
    // The original text's entry gives its length without the closing NUL, then its offset, 44.
    Put32(out, static_cast<uint32_t>(id.size()));
    Put32(out, strings);
    Put32(out, static_cast<uint32_t>(text.size()));
    // The translation starts after the id and its NUL: for "frmConfig" (9 bytes) that is 44 + 9 +
    // 1 = 54.
    Put32(out, strings + static_cast<uint32_t>(id.size()) + 1);
    out += id + '\0' + text + '\0';
    return out;
}

// Makes the folder with any missing parents, then writes Quillfern.mo mapping "frmConfig" to text.
// It returns false if either step fails, and the && skips the write when the folder could not be
// made.
bool WriteCatalog(const wxString& folder, const std::string& text)
{
    return wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL) &&
           WriteFileBytes(folder + "/Quillfern.mo", Catalog("frmConfig", text));
}

class CatalogLoaderTest : public TempEnvTest
{
protected:
    // Drops the global translations a test installed, so the next test starts with none.
    void TearDown() override { wxTranslations::Set(nullptr); }
};

TEST_F(CatalogLoaderTest, LanguagesAreTheFoldersOfTheWorkingFolderThatHoldTheCatalog)
{
    // Only de (in LC_MESSAGES) and fr (directly) count. cores is an empty folder, it is a plain
    // file, es holds a catalog of another name, and nl lies outside the working folder under a
    // lookup prefix the loader must not use.
    ASSERT_TRUE(WriteCatalog(env.Work() + "/de/LC_MESSAGES", "Einstellungen"));
    ASSERT_TRUE(WriteCatalog(env.Work() + "/fr", "Réglages"));
    ASSERT_TRUE(wxFileName::Mkdir(env.Work() + "/cores", wxS_DIR_DEFAULT));
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/it", "a file, not a folder"));
    // A catalog of another program, and one outside the working folder.
    ASSERT_TRUE(wxFileName::Mkdir(env.Work() + "/es", wxS_DIR_DEFAULT));
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/es/Other.mo", Catalog("frmConfig", "Ajustes")));
    ASSERT_TRUE(WriteCatalog(env.Root() + "/elsewhere/nl", "Instellingen"));
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(env.Root() + "/elsewhere");

    WorkingFolderCatalogs loader;
    wxArrayString languages = loader.GetAvailableTranslations("Quillfern");
    // Sorted so the check does not depend on the order the loader lists folders in.
    languages.Sort();
    ASSERT_EQ(languages.size(), 2u);
    EXPECT_EQ(languages[0], "de");
    EXPECT_EQ(languages[1], "fr");
    EXPECT_EQ(WorkingFolderCatalogs::CatalogIn("./de", "Quillfern"), "./de/LC_MESSAGES/Quillfern.mo");
    EXPECT_EQ(WorkingFolderCatalogs::CatalogIn("./fr", "Quillfern"), "./fr/Quillfern.mo");
    // nl has a catalog only below the added prefix, not below the working folder, so no path comes
    // back.
    EXPECT_EQ(WorkingFolderCatalogs::CatalogIn("./nl", "Quillfern"), "");
}

TEST_F(CatalogLoaderTest, TheChosenLanguagesCatalogTranslatesAndAMissingOneLeavesTheTexts)
{
    ASSERT_TRUE(WriteCatalog(env.Work() + "/de/LC_MESSAGES", "Einstellungen"));
    // With catalogs in both de and de/LC_MESSAGES, the LC_MESSAGES one must be the one loaded.
    ASSERT_TRUE(WriteCatalog(env.Work() + "/de", "not this one"));
    const struct {
        const char* language;
        bool loaded;
        const char* text;
    } cases[] = {
        {"de", true, "Einstellungen"},
        {"de_AT", true, "Einstellungen"},  // the base language's catalog
        {"fr", false, "frmConfig"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Each case installs a fresh wxTranslations with its own loader, so no catalog from an
        // earlier case stays loaded.
        auto* translations = new wxTranslations;
        wxTranslations::Set(translations);
        translations->SetLoader(new WorkingFolderCatalogs);
        translations->SetLanguage(c.language);
        // AddCatalog reports whether a catalog was found. Without one, wxGetTranslation returns
        // the key itself, "frmConfig".
        EXPECT_EQ(translations->AddCatalog("Quillfern"), c.loaded);
        EXPECT_EQ(wxGetTranslation("frmConfig"), c.text);
    }
}

TEST_F(CatalogLoaderTest, TheCatalogFollowsTheLanguagesThatTheEnvironmentAsksFor)
{
    ASSERT_TRUE(WriteCatalog(env.Work() + "/en", "Settings"));
    ASSERT_TRUE(WriteCatalog(env.Work() + "/de", "Einstellungen"));
    const struct {
        std::initializer_list<std::pair<const char*, const char*>> environment;
        bool loaded;
        const char* text;
    } cases[] = {
        {{}, true, "Settings"},
        {{{"LANG", "C"}}, true, "Settings"},
        {{{"LANG", "C.UTF-8"}}, true, "Settings"},
        {{{"LANG", "de_DE.UTF-8"}}, true, "Einstellungen"},
        {{{"LANG", "de_AT.UTF-8"}}, true, "Einstellungen"},
        {{{"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "C.UTF-8"}}, true, "Einstellungen"},
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LANG", "en_US.UTF-8"}}, true, "Einstellungen"},
        {{{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}}, true, "Einstellungen"},
        {{{"LANGUAGE", "fr:de"}, {"LANG", "fr_FR.UTF-8"}}, true, "Einstellungen"},
        {{{"LANG", "en_GB.UTF-8"}}, true, "Settings"},
        // No catalog for the language: the keys are shown.
        {{{"LANG", "fr_FR.UTF-8"}}, false, "frmConfig"},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const auto& setting : c.environment)
            trace += std::string(setting.first) + "=" + setting.second + " ";
        SCOPED_TRACE(trace);
        // All four variables are cleared first, so a setting from an earlier case cannot leak into
        // this one. The cases show the order LANGUAGE, then LC_ALL, then LC_MESSAGES, then LANG,
        // with en used when nothing or C is set.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            env.UnsetEnv(name);
        for (const auto& setting : c.environment)
            env.SetEnv(setting.first, setting.second);
        // TranslateInSystemLanguage returns whether a catalog was loaded. For "fr:de" the missing
        // fr is passed over for de.
        EXPECT_EQ(WorkingFolderCatalogs::TranslateInSystemLanguage("Quillfern"), c.loaded);
        EXPECT_EQ(wxGetTranslation("frmConfig"), c.text);
    }
}

}  // namespace
