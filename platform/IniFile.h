// A reader of classic ini files with the rules of the desktop's
// private-profile functions:
//  - a line "[name]" opens a section (the name runs to the last "]" of the
//    line); lines before the first section, and sections with an empty
//    name, are not listed;
//  - white space at both ends of a line and around the first "=" is
//    dropped; blank lines and lines beginning with ";" are skipped;
//  - every other line comes back as "key=value", or as the bare line when
//    it holds no "="; duplicates are kept, in file order (a reader that
//    builds a map from them lets the later one win);
//  - the text is UTF-8 (a UTF-8 byte-order mark is dropped; a UTF-16 or
//    UTF-32 byte-order mark selects that encoding; bytes that are not valid
//    UTF-8 are read as Latin-1); lines end with CR LF, LF or CR.
// Unlike the desktop functions nothing is cut to a buffer size: names and
// lines of any length come back whole.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <string>
#include <vector>

class IniFile
{
public:
    struct Section
    {
        wxString name;
        wxArrayString lines;  // "key=value" texts, in file order
    };

    IniFile() = default;

    // Reads the file at path. False when it cannot be opened or read; the
    // sections are empty then.
    bool Load(const wxString& path);

    // Parses a file's contents given as raw bytes.
    void Parse(const std::string& bytes);

    // Sections in file order. Two sections with the same name stay two
    // entries, each with its own lines.
    const std::vector<Section>& GetSections() const { return m_sections; }
    size_t GetSectionCount() const { return m_sections.size(); }

    // Names of all listed sections, in file order
    // (GetPrivateProfileSectionNames).
    wxArrayString GetSectionNames() const;

    // Lines of the section at position index; empty for an index outside
    // the list.
    wxArrayString GetSectionLines(size_t index) const;

    // Lines of the first section whose name matches, without regard to
    // letter case (GetPrivateProfileSection). False when there is none.
    bool GetSectionLines(const wxString& name, wxArrayString* lines) const;

    // Turns a file's bytes into text by the encoding rules above.
    static wxString DecodeText(const std::string& bytes);

private:
    std::vector<Section> m_sections;
};
