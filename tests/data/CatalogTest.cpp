// Every text the program's sources mark for translation has a translation
// in each catalog meant to translate them all. xgettext reads the marks
// (_("..."), wxTRANSLATE, wxGetTranslation with a literal, the plural and
// context forms) the way gettext itself does, so a text added anywhere in
// the sources without a catalog entry fails here, with its place named.
//
// en.po is not such a catalog: the texts are their own English keys, and
// en.po gives English wording only to the keys that are not meant to be
// shown as they stand (window class names, misspelt keys). It is not held
// to every text.
#include "TestEnv.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <tuple>
#include <vector>

namespace {

// The folders of the program's own sources (the stand-in tools under
// tools/ have no catalog).
const char* const kSourceFolders[] = {"app", "core", "dvd", "platform", "settings"};

// The catalogs the test does not hold to every text (see above).
const char* const kPartialCatalogs[] = {"en.po"};

struct Entry
{
    wxString context;
    wxString id;
    bool hasContext = false;
    bool translated = false;  // a non-empty msgstr (msgstr[0] for plurals)
    bool fuzzy = false;
    std::vector<wxString> places;  // "#:" references
};

// The text of a C-style quoted PO string, escapes undone.
wxString Unquote(const wxString& quoted)
{
    wxString text;
    for (size_t i = 1; i + 1 < quoted.length(); ++i) {
        wxUniChar c = quoted[i];
        if (c == '\\' && i + 2 < quoted.length()) {
            c = quoted[++i];
            switch (c.GetValue()) {
            case 'n': text += '\n'; break;
            case 't': text += '\t'; break;
            case 'r': text += '\r'; break;
            default: text += c; break;
            }
        } else {
            text += c;
        }
    }
    return text;
}

// Reads the entries of a PO or POT file (obsolete "#~" entries left out).
// An entry's comments come first, then msgctxt, msgid and its msgstr lines;
// a comment or msgctxt after a msgid starts the next entry.
std::vector<Entry> ReadCatalog(const wxString& path)
{
    std::vector<Entry> entries;
    Entry current;
    wxString msgstr0;
    wxString* field = nullptr;  // what a continuation line adds to
    bool sawMsgid = false;
    const auto next = [&] {
        if (sawMsgid && !current.id.empty()) {
            current.translated = !msgstr0.empty();
            entries.push_back(current);
        }
        if (sawMsgid) {
            current = Entry();
            msgstr0.clear();
            sawMsgid = false;
        }
        field = nullptr;
    };
    for (wxString line : wxSplit(wxString::FromUTF8(ReadFileBytes(path)), '\n', '\0')) {
        line.Trim(true).Trim(false);
        if (line.empty() || line.StartsWith("#~")) {
            field = nullptr;
        } else if (line.StartsWith("#")) {
            next();
            if (line.StartsWith("#:"))
                current.places.push_back(line.Mid(2).Trim(false));
            else if (line.StartsWith("#,") && line.Contains("fuzzy"))
                current.fuzzy = true;
        } else if (line.StartsWith("msgctxt ")) {
            next();
            current.hasContext = true;
            current.context = Unquote(line.Mid(8));
            field = &current.context;
        } else if (line.StartsWith("msgid ")) {
            if (sawMsgid)
                next();
            sawMsgid = true;
            current.id = Unquote(line.Mid(6));
            field = &current.id;
        } else if (line.StartsWith("msgstr ") || line.StartsWith("msgstr[0] ")) {
            msgstr0 = Unquote(line.AfterFirst(' '));
            field = &msgstr0;
        } else if (line.StartsWith("msgid_plural ") || line.StartsWith("msgstr[")) {
            field = nullptr;
        } else if (line.StartsWith("\"") && field) {
            *field += Unquote(line);
        }
    }
    next();
    return entries;
}

using Key = std::tuple<bool, wxString, wxString>;

Key KeyOf(const Entry& e)
{
    return Key(e.hasContext, e.context, e.id);
}

void AddSources(const wxString& folder, wxArrayString* files)
{
    wxArrayString found;
    wxDir::GetAllFiles(folder, &found, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
    for (const wxString& path : found) {
        if (path.EndsWith(".cpp") || path.EndsWith(".h"))
            files->Add(path);
    }
}

}  // namespace

TEST(Catalogs, EveryMarkedTextHasATranslationInEveryFullCatalog)
{
    TempEnv env;
    const wxString source = SourceDir();

    // The marked texts of the sources, as xgettext finds them.
    wxArrayString files;
    for (const char* folder : kSourceFolders)
        AddSources(source + "/" + folder, &files);
    files.Sort();
    ASSERT_FALSE(files.empty());
    wxString list;
    for (const wxString& f : files)
        list << f.Mid(source.length() + 1) << "\n";
    ASSERT_TRUE(WriteFileBytes(env.Root() + "/files.txt", std::string(list.utf8_str())));
    const wxString pot = env.Root() + "/sources.pot";
    const std::vector<wxString> args = {
        "xgettext", "--from-code=UTF-8", "--language=C++", "--no-wrap", "-k",
        "-k_", "-kwxTRANSLATE", "-kwxGetTranslation:1",
        "-kwxPLURAL:1,2", "-kwxGETTEXT_IN_CONTEXT:1c,2", "-kwxTRANSLATE_IN_CONTEXT:1c,2",
        "-kwxGETTEXT_IN_CONTEXT_PLURAL:1c,2,3",
        "-D", source, "-f", env.Root() + "/files.txt", "-o", pot};
    std::vector<const wchar_t*> argv;
    for (const wxString& a : args)
        argv.push_back(a.wc_str());
    argv.push_back(nullptr);
    // xgettext's complaints, if any, go to the test's own stderr.
    ASSERT_EQ(wxExecute(argv.data(), wxEXEC_SYNC | wxEXEC_NODISABLE), 0) << "xgettext failed";
    const std::vector<Entry> marked = ReadCatalog(pot);
    // The sources hold well over a hundred texts: an empty list would mean
    // the extraction went wrong, not that everything is translated.
    ASSERT_GT(marked.size(), 100u);

    wxArrayString catalogs;
    wxDir::GetAllFiles(source + "/data/po", &catalogs, "*.po", wxDIR_FILES);
    ASSERT_FALSE(catalogs.empty());
    for (const wxString& path : catalogs) {
        const wxString name = wxFileName(path).GetFullName();
        if (std::find(std::begin(kPartialCatalogs), std::end(kPartialCatalogs), name) != std::end(kPartialCatalogs))
            continue;
        SCOPED_TRACE(name);
        std::map<Key, Entry> byKey;
        for (const Entry& e : ReadCatalog(path))
            byKey[KeyOf(e)] = e;
        for (const Entry& text : marked) {
            const auto it = byKey.find(KeyOf(text));
            const wxString where = text.places.empty() ? wxString("?") : text.places[0];
            if (it == byKey.end())
                ADD_FAILURE() << "no entry for \"" << text.id.utf8_string() << "\" (" << where.utf8_string() << ")";
            else if (!it->second.translated || it->second.fuzzy)
                ADD_FAILURE() << "no finished translation for \"" << text.id.utf8_string() << "\" ("
                              << where.utf8_string() << ")";
        }
    }
}
