/*
 * Parses an INI file into per-section key-to-value maps kept in file order, and answers lookups by
 * section position and key.
 */
#include "ReadTranscoding.h"

#include "IniFile.h"

#include <climits>

ReadTransCoding::ReadTransCoding(const wxString& path)
    : m_data(new IniFileData)
{
    ReadIniFile(path);
}

ReadTransCoding::~ReadTransCoding() = default;

int ReadTransCoding::ReadIniFile(const wxString& path)
{
    // Emptied first, so a failed load leaves no sections from an earlier file.
    m_data.reset(new IniFileData);

    IniFile ini;
    if (!ini.Load(path) || ini.GetSectionCount() == 0)
        return 0;

    size_t nameChars = 0;
    for (const IniFile::Section& s : ini.GetSections()) {
        // Each name counts with one terminator: sections "NTSC" and "PAL" give 5 + 4 = 9.
        nameChars += s.name.length() + 1;
        std::unique_ptr<section> entries(new section);
        for (const wxString& line : s.lines) {
            // Only the first '=' splits: "a=b=c" gives key a and value b=c; a line without one
            // becomes a key with an empty value.
            const int equals = line.Find(wxT('='));
            if (equals == wxNOT_FOUND)
                (*entries)[line] = wxString();
            else
                (*entries)[line.Left(equals)] = line.Mid(equals + 1);
        }
        m_data->push_back(std::move(entries));
    }
    return nameChars > static_cast<size_t>(INT_MAX) ? INT_MAX
                                                     : static_cast<int>(nameChars);
}

unsigned int ReadTransCoding::Count() const
{
    return static_cast<unsigned int>(m_data->size());
}

wxString ReadTransCoding::GetValueString(unsigned int index, const wxString& key)
{
    if (index >= m_data->size())
        return wxString();
    return (*(*m_data)[index])[key];
}
