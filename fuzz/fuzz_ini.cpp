// Fuzz target for the ini reader: any bytes parse without a crash, the
// parsed sections keep the reader's rules, writing them out again and
// parsing that gives the same sections, and the DVD format file reader over
// the same bytes agrees and refuses indexes outside its list.
#include "IniFile.h"
#include "MemoryFile.h"
#include "ReadTranscoding.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool IsBlank(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == 0x1a;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckRules(const IniFile& ini)
{
    for (const IniFile::Section& s : ini.GetSections()) {
        Check(!s.name.empty());
        Check(s.name.find_first_of("\r\n") == wxString::npos);
        for (const wxString& line : s.lines) {
            Check(!line.empty());
            Check(line.find_first_of("\r\n") == wxString::npos);
            Check(line[0] != ';');
            Check(!IsBlank(line[0]) && !IsBlank(line.Last()));
            const size_t equals = line.find('=');
            if (equals != wxString::npos) {
                Check(equals == 0 || !IsBlank(line[equals - 1]));
                Check(equals + 1 == line.length() || !IsBlank(line[equals + 1]));
            }
        }
    }
}

// The DVD format file reader takes a path: it reads the bytes from a file
// in memory.
const wxString& WriteScratch(const std::string& bytes)
{
    static const MemoryFile scratch("fuzz_ini");
    Check(scratch.Write(bytes.data(), bytes.size()));
    return scratch.Path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    IniFile ini;
    ini.Parse(bytes);
    CheckRules(ini);
    Check(ini.GetSectionNames().size() == ini.GetSectionCount());
    Check(ini.GetSectionLines(ini.GetSectionCount()).empty());

    // Written out again, the sections read back unchanged.
    wxString text;
    for (const IniFile::Section& s : ini.GetSections()) {
        text << "[" << s.name << "]\n";
        for (const wxString& line : s.lines)
            text << line << "\n";
    }
    const wxScopedCharBuffer utf8 = text.utf8_str();
    if (text.empty() || utf8.length() > 0) {
        IniFile again;
        again.Parse(std::string(utf8.data(), utf8.length()));
        Check(again.GetSectionCount() == ini.GetSectionCount());
        for (size_t i = 0; i < ini.GetSectionCount(); ++i) {
            Check(again.GetSections()[i].name == ini.GetSections()[i].name);
            Check(again.GetSections()[i].lines == ini.GetSections()[i].lines);
        }
    }

    // The same bytes through the DVD format file reader.
    const wxString& path = WriteScratch(bytes);
    ReadTransCoding reader(path);
    Check(reader.Count() == ini.GetSectionCount());
    Check((reader.ReadIniFile(path) == 0) == (reader.Count() == 0));
    Check(reader.GetValueString(reader.Count(), "Title").empty());
    Check(reader.GetValueString(static_cast<unsigned int>(-1), "Command0").empty());
    for (unsigned int i = 0; i < reader.Count() && i < 8; ++i) {
        const wxArrayString& lines = ini.GetSections()[i].lines;
        if (!lines.empty()) {
            // The last line of a key decides its value.
            const wxString& last = lines.Last();
            const int equals = last.Find('=');
            const wxString key = equals == wxNOT_FOUND ? last : last.Left(equals);
            const wxString value = equals == wxNOT_FOUND ? wxString() : last.Mid(equals + 1);
            Check(reader.GetValueString(i, key) == value);
        }
    }
    return 0;
}
