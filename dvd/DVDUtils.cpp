#include "DVDUtils.h"

#include "CommandLine.h"
#include "FileNames.h"
#include "PrivateFiles.h"
#include "Utils.h"

#include <wx/file.h>
#include <wx/regex.h>
#include <wx/textfile.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

wxString SecToTime(int seconds)
{
    const int h = seconds / 3600;
    const int r = seconds % 3600;
    return wxString::Format("%02d:%02d:%02d", h, r / 60, r % 60);
}

namespace {

// Digits from *pos on (at least one, at most maxDigits when that is not 0)
// as a number; *pos moves past them.
bool ReadDigits(const wxString& text, size_t* pos, size_t maxDigits, long long* value)
{
    size_t i = *pos;
    long long v = 0;
    while (i < text.length() && text[i] >= '0' && text[i] <= '9') {
        if (maxDigits && i - *pos >= maxDigits)
            return false;
        v = v * 10 + (text[i] - '0');
        if (v > INT_MAX)
            return false;
        ++i;
    }
    if (i == *pos)
        return false;
    *pos = i;
    *value = v;
    return true;
}

}  // namespace

namespace {

// H:MM:SS, M:SS or seconds, the last field with any fraction: the whole
// seconds and the fraction's digits (empty without one).
bool ParseTimeFields(const wxString& given, long long* whole, wxString* fraction)
{
    wxString text = given;
    text.Trim(true).Trim(false);
    long long fields[3];
    int count = 0;
    size_t pos = 0;
    for (;;) {
        if (count == 3)
            return false;
        if (!ReadDigits(text, &pos, count == 0 ? 0 : 2, &fields[count]))
            return false;
        ++count;
        if (pos < text.length() && text[pos] == ':') {
            ++pos;
            continue;
        }
        break;
    }
    fraction->clear();
    if (pos < text.length() && text[pos] == '.') {
        const size_t digits = ++pos;
        while (pos < text.length() && text[pos] >= '0' && text[pos] <= '9')
            ++pos;
        if (pos == digits)
            return false;
        *fraction = text.substr(digits, pos - digits);
    }
    if (pos != text.length())
        return false;
    for (int i = 1; i < count; ++i) {
        if (fields[i] >= 60)
            return false;
    }
    long long total = 0;
    for (int i = 0; i < count; ++i)
        total = total * 60 + fields[i];
    if (total > INT_MAX)
        return false;
    *whole = total;
    return true;
}

}  // namespace

bool ParseTime(const wxString& given, int* seconds)
{
    long long whole = 0;
    wxString fraction;
    if (!ParseTimeFields(given, &whole, &fraction))
        return false;
    *seconds = static_cast<int>(whole);
    return true;
}

bool ParseTimeMs(const wxString& given, long long* milliseconds)
{
    long long whole = 0;
    wxString fraction;
    if (!ParseTimeFields(given, &whole, &fraction) || fraction.length() > 3)
        return false;
    long long part = 0;
    for (size_t i = 0; i < 3; ++i)
        part = part * 10 + (i < fraction.length() ? fraction[i] - '0' : 0);
    *milliseconds = whole * 1000 + part;
    return true;
}

namespace {

// The fraction of a second of milliseconds: "" or "." and one to three
// digits without trailing zeros.
wxString FractionText(long long milliseconds)
{
    const long long part = milliseconds % 1000;
    if (part == 0)
        return wxString();
    wxString digits = wxString::Format(".%03lld", part);
    while (digits.EndsWith("0"))
        digits.RemoveLast();
    return digits;
}

}  // namespace

wxString SecondsText(long long milliseconds)
{
    return wxString::Format("%lld", milliseconds / 1000) + FractionText(milliseconds);
}

wxString MsToTime(long long milliseconds)
{
    return SecToTime(static_cast<int>(milliseconds / 1000)) + FractionText(milliseconds);
}

long long LengthMs(const wxString& text)
{
    const double seconds = ParseDoubleC(text);
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    if (seconds >= INT_MAX)
        return INT_MAX * 1000LL;
    return std::llround(seconds * 1000);
}

int TimeToSec(const wxString& text)
{
    int seconds = 0;
    return ParseTime(text, &seconds) ? seconds : 0;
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
    // Never into a temporary folder that is a link or another user's.
    if (PrivateFiles::IsUnsafeFolder(RemoveSep(TempDir())))
        return;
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

bool ReadReachedTime(const wxString& toolText, double* seconds)
{
    static wxRegEx timeRe("time=([0-9]+):([0-9]+):([0-9]+(\\.[0-9]*)?)|time=([0-9]+(\\.[0-9]*)?)", wxRE_EXTENDED);
    bool found = false;
    wxString rest = toolText;
    size_t start, length;
    while (timeRe.Matches(rest) && timeRe.GetMatch(&start, &length, 0)) {
        const wxString hours = timeRe.GetMatch(rest, 1);
        if (!hours.empty())
            *seconds = ParseLong(hours) * 3600.0 + ParseLong(timeRe.GetMatch(rest, 2)) * 60.0 +
                       ParseDoubleC(timeRe.GetMatch(rest, 3));
        else
            *seconds = ParseDoubleC(timeRe.GetMatch(rest, 5));
        found = true;
        rest = rest.Mid(start + length);
    }
    return found;
}

namespace {

// The entry of the folder whose name is name but for letter case; empty
// when there is none.
std::string EntryOf(const std::string& folder, const char* name)
{
    std::string found;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (strcasecmp(entry->d_name, name) == 0) {
                found = folder + "/" + entry->d_name;
                break;
            }
        }
        closedir(dir);
    }
    return found;
}

// A big-endian number of that many bytes at pos of the bytes.
unsigned long BigEndian(const std::string& bytes, size_t pos, size_t length)
{
    unsigned long value = 0;
    for (size_t k = 0; k < length; ++k)
        value = value << 8 | static_cast<unsigned char>(bytes[pos + k]);
    return value;
}

constexpr size_t kSector = 2048;

// The first bytes of a file (up to the limit); empty when it cannot be read.
std::string Head(const std::string& path, size_t limit)
{
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        bytes.resize(limit);
        bytes.resize(std::fread(&bytes[0], 1, limit, file));
        std::fclose(file);
    }
    return bytes;
}

// Where a title lies: its title set and its number within that set.
struct TitlePlace {
    int titleSet = 0;
    int titleInSet = 0;
};

// The place of the title, from the video manager's information file: after
// its "DVDVIDEO-VMG" mark, the sector of the title table at 0xC4; there,
// the number of titles and, from the eighth byte on, twelve bytes for each
// title, the seventh of which is its title set and the eighth its number
// within the set. A title set of 0 when the file does not say.
TitlePlace PlaceOf(const std::string& ifo, int title)
{
    // The title table lies within the file's first sectors.
    const std::string bytes = Head(ifo, 64 * kSector);
    TitlePlace place;
    if (bytes.size() < 0xC8 || bytes.compare(0, 12, "DVDVIDEO-VMG") != 0)
        return place;
    const size_t table = BigEndian(bytes, 0xC4, 4) * kSector;
    if (table == 0 || table + 8 > bytes.size() || title < 1 ||
        static_cast<unsigned long>(title) > BigEndian(bytes, table, 2))
        return place;
    const size_t entry = table + 8 + 12 * static_cast<size_t>(title - 1);
    if (entry + 12 > bytes.size())
        return place;
    place.titleSet = static_cast<unsigned char>(bytes[entry + 6]);
    place.titleInSet = static_cast<unsigned char>(bytes[entry + 7]);
    return place;
}

// How many sectors of its title set's title VOB files (VTS_nn_1.VOB,
// VTS_nn_2.VOB ..., read one after the other as one) the title reaches,
// from the title set's information file (after its "DVDVIDEO-VTS" mark):
// the entries of the title's parts in the table of parts (whose sector is
// at 0xC8) name its program chains, and the cells of each chain, in the
// table of chains (at 0xCC), their last sector. 0 when the file does not
// say.
unsigned long long SectorsOfTitle(const std::string& ifo, int titleInSet)
{
    const std::string bytes = Head(ifo, 1024 * kSector);
    const auto fits = [&bytes](size_t pos, size_t length) {
        return pos <= bytes.size() && length <= bytes.size() - pos;
    };
    if (!fits(0, 0xD0) || bytes.compare(0, 12, "DVDVIDEO-VTS") != 0 || titleInSet < 1)
        return 0;
    const size_t parts = BigEndian(bytes, 0xC8, 4) * kSector;
    const size_t chains = BigEndian(bytes, 0xCC, 4) * kSector;
    if (parts == 0 || chains == 0 || !fits(parts, 8) || !fits(chains, 8))
        return 0;
    const unsigned long titles = BigEndian(bytes, parts, 2);
    if (static_cast<unsigned long>(titleInSet) > titles || !fits(parts + 8, 4 * titles))
        return 0;
    // A title's entries run up to the next title's, the last title's up to
    // the end of the table.
    const size_t first = parts + BigEndian(bytes, parts + 8 + 4 * (titleInSet - 1), 4);
    const size_t end = static_cast<unsigned long>(titleInSet) < titles
                           ? parts + BigEndian(bytes, parts + 8 + 4 * titleInSet, 4)
                           : parts + BigEndian(bytes, parts + 4, 4) + 1;
    const unsigned long chainCount = BigEndian(bytes, chains, 2);
    unsigned long long reached = 0;
    for (size_t entry = first; entry + 4 <= end; entry += 4) {
        if (!fits(entry, 4))
            return 0;
        const unsigned long chain = BigEndian(bytes, entry, 2);
        if (chain < 1 || chain > chainCount)
            return 0;
        const size_t pgc = chains + BigEndian(bytes, chains + 8 * chain + 4, 4);
        if (!fits(pgc, 0xEA))
            return 0;
        const unsigned cells = static_cast<unsigned char>(bytes[pgc + 3]);
        const size_t cellTable = pgc + BigEndian(bytes, pgc + 0xE8, 2);
        if (!fits(cellTable, 24 * static_cast<size_t>(cells)))
            return 0;
        for (unsigned cell = 0; cell < cells; ++cell)
            reached = std::max<unsigned long long>(reached, BigEndian(bytes, cellTable + 24 * cell + 0x14, 4) + 1ULL);
    }
    return reached;
}

}  // namespace

TitlePicture FindTitlePicture(const wxString& device, int title)
{
    TitlePicture picture;
    struct stat info;
    std::string folder = FileNames::ToBytes(device);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty() || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return picture;
    if (EntryOf(folder, "VIDEO_TS.IFO").empty() && EntryOf(folder, "VIDEO_TS.BUP").empty())
        folder = EntryOf(folder, "VIDEO_TS");
    if (folder.empty())
        return picture;
    // The backup stands in for a damaged information file, as for the
    // player.
    TitlePlace place;
    for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP"}) {
        const std::string ifo = EntryOf(folder, name);
        if (!ifo.empty() && (place = PlaceOf(ifo, title)).titleSet > 0)
            break;
    }
    if (place.titleSet < 1 || place.titleSet > 99)
        return picture;
    char name[16];
    unsigned long long sectors = 0;
    for (const char* kind : {"0.IFO", "0.BUP"}) {
        std::snprintf(name, sizeof name, "VTS_%02d_%s", place.titleSet, kind);
        const std::string ifo = EntryOf(folder, name);
        if (!ifo.empty() && (sectors = SectorsOfTitle(ifo, place.titleInSet)) > 0)
            break;
    }
    // Every part the title needs, from the first on: the player reads them
    // as one file, each part as long as it is. Without the title set's
    // information, only the first is known to be needed.
    unsigned long long covered = 0;
    for (int part = 1; part <= 9 && (part == 1 || covered < sectors * kSector); ++part) {
        std::snprintf(name, sizeof name, "VTS_%02d_%d.VOB", place.titleSet, part);
        picture.name = name;
        const std::string vob = EntryOf(folder, name);
        if (vob.empty() || stat(vob.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            picture.state = TitlePicture::MISSING;
            return picture;
        }
        if (info.st_size == 0) {
            picture.state = TitlePicture::EMPTY;
            return picture;
        }
        covered += static_cast<unsigned long long>(info.st_size);
    }
    std::snprintf(name, sizeof name, "VTS_%02d_1.VOB", place.titleSet);
    picture.name = name;
    picture.state = TitlePicture::PRESENT;
    return picture;
}
