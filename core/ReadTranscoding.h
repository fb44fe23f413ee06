// The DVD format file ("Transcoding_dvd.ini"): one output format per
// section, read once at construction and addressed by section position
// (counted from 0) and key.
#pragma once

#include <wx/hashmap.h>
#include <wx/string.h>

#include <memory>
#include <vector>

// One section: key -> value, keys compared exactly (letter case counts).
WX_DECLARE_STRING_HASH_MAP(wxString, section);

// All sections of the file, in file order. Section names are not kept.
typedef std::vector<std::unique_ptr<section>> IniFileData;

class ReadTransCoding
{
public:
    // Reads the file at path; a missing or unreadable file, or one without
    // sections, gives a reader with no sections.
    explicit ReadTransCoding(const wxString& path);
    virtual ~ReadTransCoding();

    ReadTransCoding(const ReadTransCoding&) = delete;
    ReadTransCoding& operator=(const ReadTransCoding&) = delete;

    // Replaces the contents with those of the file at path. Returns the
    // character count of the section-name list (every name plus one
    // terminator each), 0 when the file is missing or holds no section.
    int ReadIniFile(const wxString& path);

    // The number of sections.
    unsigned int Count() const;

    // The value of key in the section at position index. A key the section
    // does not hold gives the empty text and is afterwards held with an
    // empty value. An index at or beyond Count() gives the empty text and
    // changes nothing.
    wxString GetValueString(unsigned int index, const wxString& key);

private:
    std::unique_ptr<IniFileData> m_data;
};
