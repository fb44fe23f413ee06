/*
 * Reads a settings file of bracketed sections into a list of named sections, each holding its
 * lines as text. Load reads the whole file as bytes and hands them to Parse, which decodes them
 * through DecodeText and splits them into sections. The getters then read those sections. Load and
 * Parse each clear the sections first, so a failed Load leaves none.
 */
#include "IniFile.h"

#include <wx/file.h>
#include <wx/log.h>
#include <wx/strconv.h>

namespace {

bool IsBlank(wchar_t c)
{
    // 0x1a (Ctrl-Z) is the old end-of-file mark that editors leave behind.
    return c == L' ' || c == L'\t' || c == L'\v' || c == L'\f' || c == 0x1a;
}

bool StartsWith(const std::string& bytes, const char* mark, size_t length)
{
    return bytes.size() >= length && bytes.compare(0, length, mark, length) == 0;
}

// Each byte becomes the character of the same number (0xE9 gives U+00E9), so any bytes decode.
wxString Latin1(const char* data, size_t length)
{
    std::wstring text(length, L'\0');
    for (size_t i = 0; i < length; ++i)
        text[i] = static_cast<wchar_t>(static_cast<unsigned char>(data[i]));
    return wxString(text);
}

// Empty input gives empty text without trying conv; otherwise, bytes the encoding rejects fall
// back to Latin1.
wxString Convert(const wxMBConv& conv, const char* data, size_t length)
{
    if (length == 0)
        return wxString();
    wxString text(data, conv, length);
    if (text.empty())  // not valid in that encoding
        return Latin1(data, length);
    return text;
}

} // namespace

// A leading byte order mark picks the encoding and is dropped: EF BB BF 61 gives "a". Without a
// mark the text is taken as UTF-8.
wxString IniFile::DecodeText(const std::string& bytes)
{
    const char* data = bytes.data();
    const size_t size = bytes.size();
    // The longer UTF-32 marks first: FF FE 00 00 also starts like UTF-16 LE.
    if (StartsWith(bytes, "\xFF\xFE\x00\x00", 4))
        return Convert(wxMBConvUTF32LE(), data + 4, size - 4);
    if (StartsWith(bytes, "\x00\x00\xFE\xFF", 4))
        return Convert(wxMBConvUTF32BE(), data + 4, size - 4);
    if (StartsWith(bytes, "\xEF\xBB\xBF", 3))
        return Convert(wxMBConvUTF8(), data + 3, size - 3);
    if (StartsWith(bytes, "\xFF\xFE", 2))
        return Convert(wxMBConvUTF16LE(), data + 2, size - 2);
    if (StartsWith(bytes, "\xFE\xFF", 2))
        return Convert(wxMBConvUTF16BE(), data + 2, size - 2);
    return Convert(wxMBConvUTF8(), data, size);
}

bool IniFile::Load(const wxString& path)
{
    m_sections.clear();
    if (path.empty() || !wxFile::Exists(path))
        return false;
    wxFile file;
    {
        // Keeps a failed open from putting up a log message; the caller only gets false.
        wxLogNull noLog;
        if (!file.Open(path, wxFile::read))
            return false;
    }
    std::string bytes;
    char buffer[65536];
    // Reads until Read returns 0. A read error returns false with no sections, dropping what was
    // read so far.
    for (;;) {
        const ssize_t got = file.Read(buffer, sizeof buffer);
        if (got == wxInvalidOffset)
            return false;
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    Parse(bytes);
    return true;
}

void IniFile::Parse(const std::string& bytes)
{
    m_sections.clear();
    const std::wstring text = DecodeText(bytes).ToStdWstring();
    const size_t size = text.size();

    // Lines before the first section, and those of a section with an empty
    // name, have no section to go to.
    bool inSection = false;
    size_t pos = 0;
    while (pos < size) {
        // CR LF ends one line, and a lone CR or LF each end one, so "a\r\rb" holds an empty line
        // between, which is skipped.
        size_t end = text.find_first_of(L"\r\n", pos);
        if (end == std::wstring::npos)
            end = size;
        size_t next = end;
        if (next < size) {
            if (text[next] == L'\r' && next + 1 < size && text[next + 1] == L'\n')
                next += 2;
            else
                next += 1;
        }

        size_t begin = pos;
        while (begin < end && IsBlank(text[begin]))
            ++begin;
        while (end > begin && IsBlank(text[end - 1]))
            --end;
        pos = next;
        if (begin == end)
            continue;

        if (text[begin] == L'[') {
            // The last ']' on the line closes the name and text after it is dropped, so "[a]b]x"
            // names "a]b". "[]" ends the current section: its following lines are dropped.
            const size_t close = text.rfind(L']', end - 1);
            if (close != std::wstring::npos && close > begin) {
                wxString name(text.data() + begin + 1, close - begin - 1);
                inSection = !name.empty();
                if (inSection) {
                    // A repeated name makes another section rather than extending the first.
                    m_sections.emplace_back();
                    m_sections.back().name = name;
                }
                continue;
            }
            // "[" without a closing "]" is an ordinary line.
        }
        // Only a ';' at the line's start, after blanks, marks a comment. back() has a section
        // here, since inSection is true only after one was added.
        if (!inSection || text[begin] == L';')
            continue;

        // The first '=' splits key from value, and the blanks around it go: "  Size = 10 " is
        // stored as "Size=10".
        const size_t equals = text.find(L'=', begin);
        if (equals == std::wstring::npos || equals >= end) {
            m_sections.back().lines.Add(wxString(text.data() + begin, end - begin));
            continue;
        }
        size_t keyEnd = equals;
        while (keyEnd > begin && IsBlank(text[keyEnd - 1]))
            --keyEnd;
        size_t valueBegin = equals + 1;
        while (valueBegin < end && IsBlank(text[valueBegin]))
            ++valueBegin;
        wxString line(text.data() + begin, keyEnd - begin);
        line += L'=';
        line.append(text.data() + valueBegin, end - valueBegin);
        m_sections.back().lines.Add(line);
    }
}

wxArrayString IniFile::GetSectionNames() const
{
    wxArrayString names;
    for (const Section& s : m_sections)
        names.Add(s.name);
    return names;
}

wxArrayString IniFile::GetSectionLines(size_t index) const
{
    if (index >= m_sections.size())
        return wxArrayString();
    return m_sections[index].lines;
}

// Names match without regard to case, and the first section of that name wins. On a miss, *lines
// is emptied.
bool IniFile::GetSectionLines(const wxString& name, wxArrayString* lines) const
{
    for (const Section& s : m_sections) {
        if (s.name.CmpNoCase(name) == 0) {
            if (lines)
                *lines = s.lines;
            return true;
        }
    }
    if (lines)
        lines->Clear();
    return false;
}
