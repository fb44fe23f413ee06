// The working folder that the build assembles: every picture the windows
// load by name, the icon, the manual and the message catalogs.
#include "TestEnv.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagbmp.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/regex.h>
#include <wx/textfile.h>
#include <wx/translation.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

// The names that the main window, the about box and the DVD window load.
const char* const kPictureNames[] = {
    // main window
    "logo_180.png", "logo_dvd_240.png", "logo_ipod_240.png",
    "addfolder_off.png", "addfolder_sel.png", "addfolder_dis.png", "addfolder_on.png",
    "addfile_off.png", "addfile_sel.png", "addfile_dis.png", "addfile_on.png",
    "delete_off.png", "delete_sel.png", "delete_dis.png", "delete_on.png",
    "clear_off.png", "clear_sel.png", "clear_dis.png", "clear_on.png",
    "stop_off.png", "stop_sel.png", "stop_dis.png", "stop_on.png",
    "convert_off.png", "convert_sel.png", "convert_dis.png", "convert_on.png",
    "folder.png", "dvd_off.png", "dvd_on.png", "pelo_off.png", "pelo_on.png",
    "config_off.png", "config_sel.png", "config_dis.png", "config_on.png",
    "preview_off.png", "preview_sel.png", "preview_dis.png", "preview_on.png",
    // about box
    "Quillfern128.png",
    // DVD window
    "eject.png", "Quillfern21.png", "dvd_stop_off.png", "dvd_stop_dis.png", "dvd_rec_off.png", "dvd_rec_dis.png",
};

// Pictures whose variants must look different from each other.
const std::vector<std::vector<const char*>> kVariantGroups = {
    {"addfolder_off.png", "addfolder_sel.png", "addfolder_dis.png", "addfolder_on.png"},
    {"addfile_off.png", "addfile_sel.png", "addfile_dis.png", "addfile_on.png"},
    {"delete_off.png", "delete_sel.png", "delete_dis.png", "delete_on.png"},
    {"clear_off.png", "clear_sel.png", "clear_dis.png", "clear_on.png"},
    {"stop_off.png", "stop_sel.png", "stop_dis.png", "stop_on.png"},
    {"convert_off.png", "convert_sel.png", "convert_dis.png", "convert_on.png"},
    {"config_off.png", "config_sel.png", "config_dis.png", "config_on.png"},
    {"preview_off.png", "preview_sel.png", "preview_dis.png", "preview_on.png"},
    {"dvd_off.png", "dvd_on.png"},
    {"pelo_off.png", "pelo_on.png"},
    {"dvd_stop_off.png", "dvd_stop_dis.png"},
    {"dvd_rec_off.png", "dvd_rec_dis.png"},
};

// Every loading helper calls this; checking FindHandler first keeps repeated calls from
// registering a second handler of the same type.
void EnsureHandlers()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO))
        wxImage::AddHandler(new wxICOHandler);
}

wxImage LoadPng(const wxString& name)
{
    EnsureHandlers();
    // wxLogNull silences wx's error logging while it is in scope, so a missing or broken file
    // shows up only as !IsOk() in the calling test.
    wxLogNull quiet;
    wxImage image;
    image.LoadFile(RunDir() + "/" + name, wxBITMAP_TYPE_PNG);
    return image;
}

// Share of pixels that are not fully transparent.
double CoveredShare(const wxImage& image)
{
    // A picture without alpha, or one with no pixels, counts as fully covered. Otherwise it counts
    // the pixels with alpha above 0; for example, 100 such pixels in a 20x20 picture give 0.25.
    const int n = image.GetWidth() * image.GetHeight();
    if (!image.HasAlpha() || n == 0)
        return 1.0;
    int covered = 0;
    const unsigned char* alpha = image.GetAlpha();
    for (int i = 0; i < n; ++i)
        covered += alpha[i] > 0;
    return double(covered) / n;
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    // n is only used once the sizes are known to be equal, so it fits both pictures. RGB data
    // takes 3 bytes per pixel, and alpha, when present, takes one byte per pixel.
    const size_t n = size_t(a.GetWidth()) * a.GetHeight();
    if (a.GetSize() != b.GetSize() || a.HasAlpha() != b.HasAlpha())
        return false;
    if (std::memcmp(a.GetData(), b.GetData(), n * 3) != 0)
        return false;
    return !a.HasAlpha() || std::memcmp(a.GetAlpha(), b.GetAlpha(), n) == 0;
}

TEST(WorkingFolderPictures, EveryNameLoadsAsAPictureWithContent)
{
    for (const char* name : kPictureNames) {
        SCOPED_TRACE(name);
        // Checking that the file exists first reports a missing file separately from one that
        // exists but fails to load.
        ASSERT_TRUE(wxFileExists(RunDir() + "/" + name));
        const wxImage image = LoadPng(name);
        ASSERT_TRUE(image.IsOk());
        // A picture of at least 16x16 with more than 5% of its pixels showing rules out empty or
        // blank placeholders.
        EXPECT_GE(image.GetWidth(), 16);
        EXPECT_GE(image.GetHeight(), 16);
        EXPECT_GT(CoveredShare(image), 0.05);
    }
}

TEST(WorkingFolderPictures, LogosHaveTheSizesTheirPlacesExpect)
{
    // These are the exact pixel sizes that the window layouts leave for each logo.
    const struct {
        const char* name;
        int width, height;
    } cases[] = {
        {"logo_180.png", 180, 28},
        {"logo_dvd_240.png", 240, 28},
        {"logo_ipod_240.png", 240, 28},
        {"Quillfern128.png", 128, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxImage image = LoadPng(c.name);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetWidth(), c.width);
        EXPECT_EQ(image.GetHeight(), c.height);
    }
}

TEST(WorkingFolderPictures, StatesOfOneButtonShareTheSizeAndLookDifferent)
{
    // Each state must load and match the size of the first one. Every pair is compared once, since
    // j starts after i, so a group of four makes six comparisons.
    for (const auto& group : kVariantGroups) {
        SCOPED_TRACE(group[0]);
        std::vector<wxImage> images;
        for (const char* name : group) {
            images.push_back(LoadPng(name));
            ASSERT_TRUE(images.back().IsOk()) << name;
        }
        for (size_t i = 0; i < images.size(); ++i) {
            EXPECT_EQ(images[i].GetSize(), images[0].GetSize()) << group[i];
            for (size_t j = i + 1; j < images.size(); ++j)
                EXPECT_FALSE(SamePixels(images[i], images[j])) << group[i] << " and " << group[j];
        }
    }
}

TEST(WorkingFolderIcon, IsAWindowsIconFileWithSeveralSizes)
{
    const wxString path = RunDir() + "/Quillfern.ico";
    const std::string bytes = ReadFileBytes(path);
    // The six bytes are the ICO header: a reserved zero word, type 1 for an icon, and the entry
    // count.
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\1\0", 4));

    EnsureHandlers();
    wxLogNull quiet;
    // The icon must hold at least three entries, each square and more than half covered, and 16-
    // and 32-pixel sizes must be among them.
    const int count = wxImage::GetImageCount(path, wxBITMAP_TYPE_ICO);
    ASSERT_GE(count, 3);
    std::vector<int> widths;
    for (int i = 0; i < count; ++i) {
        wxImage image;
        ASSERT_TRUE(image.LoadFile(path, wxBITMAP_TYPE_ICO, i)) << "entry " << i;
        EXPECT_EQ(image.GetWidth(), image.GetHeight());
        EXPECT_GT(CoveredShare(image), 0.5);
        widths.push_back(image.GetWidth());
    }
    EXPECT_NE(std::find(widths.begin(), widths.end(), 16), widths.end());
    EXPECT_NE(std::find(widths.begin(), widths.end(), 32), widths.end());
}

TEST(WorkingFolderManual, IsAPdfFileWithPages)
{
    const std::string bytes = ReadFileBytes(RunDir() + "/manual.pdf");
    // Requiring more than 2000 bytes also keeps bytes.size() - 64 from wrapping around when the
    // end of the file is searched for "%%EOF".
    ASSERT_GT(bytes.size(), 2000u);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_NE(bytes.find("%%EOF", bytes.size() - 64), std::string::npos);
    // page objects, as "/Type /Page" (not "/Pages")
    wxRegEx page("/Type ?/Page[^s]");
    // From8BitData maps each byte to one character, so the regex can scan the binary PDF without a
    // decoding failure.
    EXPECT_TRUE(page.Matches(wxString::From8BitData(bytes.data(), bytes.size())));
}

// --- message catalogs ------------------------------------------------------

// Loads the catalog "Quillfern" for a language the way the program does:
// "." as lookup prefix, started from the working folder.
class CatalogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old folder is saved so TearDown can restore it. The lookup prefix "." only finds the
        // catalogs while the working folder is RunDir.
        m_oldCwd = wxGetCwd();
        ASSERT_TRUE(wxSetWorkingDirectory(RunDir()));
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(".");
    }
    void TearDown() override
    {
        // Setting nullptr drops the translations object that Load installed, so the next test
        // starts with no catalog loaded.
        wxTranslations::Set(nullptr);
        wxSetWorkingDirectory(m_oldCwd);
    }

    bool Load(const wxString& lang)
    {
        // wxTranslations::Set takes ownership of the object, and each Load replaces whatever
        // object the previous call installed.
        auto* translations = new wxTranslations;
        wxTranslations::Set(translations);
        translations->SetLanguage(lang);
        // AddCatalog returns false when the language has no catalog;
        // LanguageWithoutCatalogShowsTheKeys relies on this.
        return translations->AddCatalog("Quillfern");
    }

    wxString m_oldCwd;
};

TEST_F(CatalogTest, GermanCatalogTranslatesTitlesLabelsAndMessages)
{
    ASSERT_TRUE(Load("de"));
    // Some keys are internal names such as window class names or "Help_Windows", and they are
    // translated into visible text. Format specifiers stay in the same order as in the key.
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {"frmMain", "Quillfern"},
        {"frmDVD", "Quillfern – DVD"},
        {"&File", "&Datei"},
        {"Help_Windows", "&Hilfe"},
        {"Convert", "Umwandeln"},
        {"default value", "Standardwert"},
        {"Running %s %d seconds passed ...", "%s läuft seit %d Sekunden ..."},
        {"The conversion processing is skipped. ", "Die Umwandlung wird übersprungen. "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wxGetTranslation(wxString::FromUTF8(c.key)), wxString::FromUTF8(c.text)) << c.key;
}

TEST_F(CatalogTest, GermanCatalogCoversTheMainWindow)
{
    ASSERT_TRUE(Load("de"));
    const char* const keys[] = {
        "frmMain", "frmConfig", "frmDVD", "framePreview", "frmAbout",
        "&File", "&Initialize Setting", "E&xit", "&Edit", "&Settings...", "&Params_ZR ...", "&ZR_SHARP ...",
        "&Digest Photo Setting ...", "&InputFile Ext Filter Setting", "&Output FileName ...", "&Help",
        "Help_Windows", "&Manual", "&Support", "&Update", "&About",
        "Input Control", "Input video load & play", "Video Player", "Add Directory", "Sub tree", "Add File",
        "Delete", "Delete All", "Stop", "Convert", "Output Setting", "Save input file's same directory",
        "Save this Directory", "select", "Open dialog", "Open OutDir", "alter method", "Use alter method (iPod)",
        "create sharp image", "Create Digest Photo", "Create combined video", "Use alter method", "TOOLS",
        "Open DVD Panel", "DVD TOOL", "Open Pelorin Lite", "DL TOOL", "Transform Configration", "Style",
        "Image Size", "Video Quality when sized", "Audio Quality", "Edit Current", "Preview", "(None)",
        "status", "File Name", "Type", "FileSize", "Date", "Folder", "Length", "VQuality", "AQuality",
        "Profile Error!", "ERROR", "Error", "Message", "[ CAUTION ]", "Please Enter FileName",
        "Cannot use %s in file name.", "convert", "Complete", "ffmpeg process tarminated.",
        "Initialize and quit OK?", "Cannot load this file.",
    };
    for (const char* key : keys)
        EXPECT_NE(wxTranslations::Get()->GetTranslatedString(wxString::FromUTF8(key)), nullptr) << key;
}

TEST_F(CatalogTest, EnglishCatalogGivesRealTitlesAndLeavesOtherKeys)
{
    ASSERT_TRUE(Load("en"));
    // The English catalog maps only some keys; "Convert" has no entry and comes back unchanged.
    EXPECT_EQ(wxGetTranslation("frmMain"), "Quillfern");
    EXPECT_EQ(wxGetTranslation("Help_Windows"), "&Help");
    EXPECT_EQ(wxGetTranslation("kara"), "to");
    EXPECT_EQ(wxGetTranslation("Convert"), "Convert");
}

TEST_F(CatalogTest, LanguageWithoutCatalogShowsTheKeys)
{
    EXPECT_FALSE(Load("fr"));
    EXPECT_EQ(wxGetTranslation("frmMain"), "frmMain");
}

// --- the catalog sources ---------------------------------------------------

// msgid -> msgstr of a .po file (the header entry left out).
std::map<wxString, wxString> ReadPo(const wxString& path)
{
    // A file that cannot be opened yields an empty map, which then fails the size check at 660.
    std::map<wxString, wxString> entries;
    wxTextFile file;
    if (!file.Open(path, wxConvUTF8))
        return entries;
    wxString id, str, *current = nullptr;
    // This keeps the text between the first and the last quote, turns \n and \t into their
    // characters, and turns any other escaped character into itself, so \" becomes ".
    auto unquote = [](wxString s) {
        s = s.AfterFirst('"').BeforeLast('"');
        wxString out;
        for (size_t i = 0; i < s.length(); ++i) {
            if (s[i] == '\\' && i + 1 < s.length()) {
                const wxUniChar c = s[++i];
                out += c == 'n' ? wxUniChar('\n') : c == 't' ? wxUniChar('\t') : c;
            } else {
                out += s[i];
            }
        }
        return out;
    };
    // An entry is stored only when a msgid was seen and it is not empty, which leaves out the
    // header entry. Afterwards both fields and the pointer are reset.
    auto flush = [&] {
        if (current && !id.empty())
            entries[id] = str;
        id.clear();
        str.clear();
        current = nullptr;
    };
    for (wxString line = file.GetFirstLine(); !file.Eof(); line = file.GetNextLine()) {
        line.Trim(false).Trim(true);
        // A new msgid first stores the previous pair. A line that starts with a quote continues
        // whichever field was last opened, and the pointer set here decides which one.
        if (line.StartsWith("msgid ")) {
            flush();
            id = unquote(line);
            current = &id;
        } else if (line.StartsWith("msgstr ")) {
            str = unquote(line);
            current = &str;
        } else if (line.StartsWith("\"") && current) {
            *current += unquote(line);
        }
    }
    flush();
    return entries;
}

std::vector<wxString> FormatSpecs(const wxString& text)
{
    // This matches printf conversions: flags, width, precision, a length modifier and the
    // conversion letter, with "%%" included. It is static, so it is compiled only once.
    static wxRegEx spec("%[-+ #0]*[0-9]*(\\.[0-9]+)?(hh|h|ll|l|z)?[diouxXeEfgGcsp%]");
    std::vector<wxString> specs;
    wxString rest = text;
    size_t start, len;
    // After each match the search continues after it, so the specs come out in order; "%s läuft
    // seit %d Sekunden ..." gives {"%s", "%d"}.
    while (spec.Matches(rest) && spec.GetMatch(&start, &len)) {
        specs.push_back(rest.Mid(start, len));
        rest = rest.Mid(start + len);
    }
    return specs;
}

TEST(CatalogSources, TranslationsKeepTheFormatsOfTheirKeys)
{
    for (const char* lang : {"de", "en"}) {
        SCOPED_TRACE(lang);
        // The catalogs are read from the source tree's data/po folder, not from the built working
        // folder.
        const auto entries = ReadPo(SourceDir() + "/data/po/" + lang + ".po");
        ASSERT_GT(entries.size(), 10u);
        for (const auto& [id, str] : entries) {
            EXPECT_FALSE(str.empty()) << id;
            // Each msgstr must be non-empty and hold the same format specs in the same order as
            // its msgid, so the translated text takes the same arguments as the key.
            EXPECT_EQ(FormatSpecs(id), FormatSpecs(str)) << id;
        }
    }
}

}  // namespace
