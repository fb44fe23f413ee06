#include "DVDUtils.h"

#include "CommandLine.h"
#include "PrivateFiles.h"
#include "Utils.h"

#include <wx/file.h>
#include <wx/regex.h>
#include <wx/textfile.h>

#include <set>
#include <string>

wxString SecToTime(int seconds)
{
    const int h = seconds / 3600;
    const int r = seconds % 3600;
    return wxString::Format("%02d:%02d:%02d", h, r / 60, r % 60);
}

namespace {

wxString Piece(const wxString& text, size_t start)
{
    if (start >= text.length())
        return wxString();
    return text.Mid(start, 2);
}

}  // namespace

int TimeToSec(const wxString& text)
{
    const long h = ParseLong(Piece(text, 0));
    const long m = ParseLong(Piece(text, 3));
    const long s = ParseLong(Piece(text, 6));
    return static_cast<int>(h * 3600 + m * 60 + s);
}

wxString ReplaceBetween(wxString text, wxString begin, wxString end, wxString value)
{
    if (begin.empty())
        return text;
    const size_t p = text.find(begin);
    if (p == wxString::npos)
        return text;
    const size_t q = text.find(end, p + begin.length());
    if (q == wxString::npos)
        return text;
    const wxString replacement = !value.empty() ? value : text.substr(p + begin.length(), q - p - begin.length());
    return text.substr(0, p) + replacement + text.substr(q + end.length());
}

wxString GetID(wxString entry)
{
    static wxRegEx idRe(".*<(.*)>", wxRE_EXTENDED);
    if (!idRe.Matches(entry))
        return wxString();
    return idRe.GetMatch(entry, 1);
}

void WriteHistory(wxString command)
{
    PrivateFiles::WriteText(TempDir() + "CommandHistory.txt", command + "\r\n");
}

DVDLang::DVDLang()
{
    Load("lang.txt");
}

DVDLang::DVDLang(const wxString& path)
{
    Load(path);
}

void DVDLang::Load(const wxString& path)
{
    wxTextFile file;
    if (!file.Open(path))
        return;
    for (size_t i = 0; i < file.GetLineCount(); ++i) {
        const wxString& line = file.GetLine(i);
        const int blank = line.Find(' ');
        if (blank == wxNOT_FOUND) {
            codes.Add(line);
            names.Add(wxString());
        } else {
            codes.Add(line.Left(blank));
            names.Add(line.Mid(blank + 1));
        }
    }
    file.Close();
}

void DVDTemplate::Plain(const wxString& key, const wxString& value, Mode mode)
{
    m_macros.push_back({key, value, mode, false});
}

void DVDTemplate::Default(const wxString& begin, const wxString& value, Mode mode)
{
    m_macros.push_back({begin, value, mode, true});
}

wxString DVDTemplate::Fill(const wxString& text) const
{
    static const wxString endMarker = "%>";
    wxString out;
    bool inQuote = false;
    std::set<size_t> usedDefaults;   // positions in m_macros
    std::set<size_t> skipMarkers;    // end markers of defaults left in place
    const size_t n = text.length();
    size_t i = 0;

    auto put = [&](const Macro& macro, const wxString& value) {
        if (macro.mode == RAW)
            out += value;
        else
            out += inQuote ? CommandLine::EscapeInQuotes(value) : CommandLine::Quote(value);
    };

    while (i < n) {
        if (skipMarkers.count(i)) {
            skipMarkers.erase(i);
            i += endMarker.length();
            continue;
        }
        bool replaced = false;
        for (size_t m = 0; m < m_macros.size() && !replaced; ++m) {
            const Macro& macro = m_macros[m];
            if (macro.key.empty() || text.compare(i, macro.key.length(), macro.key) != 0)
                continue;
            if (!macro.isDefault) {
                put(macro, macro.value);
                i += macro.key.length();
                replaced = true;
                continue;
            }
            if (usedDefaults.count(m))
                continue;
            const size_t valueStart = i + macro.key.length();
            const size_t end = text.find(endMarker, valueStart);
            if (end == wxString::npos)
                continue;
            usedDefaults.insert(m);
            replaced = true;
            if (!macro.value.empty()) {
                put(macro, macro.value);
                i = end + endMarker.length();
            } else {
                // The default is template text: it is read on as such, and
                // its end marker is dropped when the scan gets there.
                skipMarkers.insert(end);
                i = valueStart;
            }
        }
        if (!replaced)
            i = CommandLine::CopyStep(text, i, out, inQuote);
    }
    return out;
}

wxString OutputExtension(const wxString& conversionTemplate)
{
    static const wxString macro = "<%output%>";
    const size_t p = conversionTemplate.find(macro);
    if (p == wxString::npos)
        return wxString();
    const wxString rest = conversionTemplate.substr(p + macro.length());
    const size_t quote = rest.find('"');
    return quote == wxString::npos ? rest : rest.substr(0, quote);
}
