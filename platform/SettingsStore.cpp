#include "SettingsStore.h"

#include "Leftovers.h"
#include "PrivateFiles.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kVendor = "Corvanta";
const char* const kApp = "Quillfern";

wxString XdgDir(const char* var, const wxString& fallback, bool firstOfList)
{
    wxString value;
    if (wxGetEnv(var, &value) && !value.empty()) {
        if (firstOfList)
            value = value.BeforeFirst(':');
        if (!value.empty())
            return value;
    }
    return fallback;
}

bool IsNameChar(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Decodes a settings file's bytes: UTF-8 where the bytes form UTF-8
// characters, Latin-1 for every byte that does not. *recoded tells whether
// any byte was read as Latin-1.
std::wstring DecodeLenient(const std::string& bytes, bool* recoded)
{
    std::wstring out;
    out.reserve(bytes.size());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        size_t extra = 0;
        unsigned long cp = c;
        unsigned long min = 0;
        if (c >= 0x80) {
            if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; min = 0x80; }
            else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; min = 0x800; }
            else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; min = 0x10000; }
            bool ok = extra > 0 && i + extra < n;
            for (size_t k = 1; ok && k <= extra; ++k) {
                const unsigned char cc = static_cast<unsigned char>(bytes[i + k]);
                if ((cc & 0xC0) != 0x80)
                    ok = false;
                else
                    cp = (cp << 6) | (cc & 0x3F);
            }
            if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
                ok = false;
            if (!ok) {
                out += static_cast<wchar_t>(c);
                *recoded = true;
                ++i;
                continue;
            }
        }
        out += static_cast<wchar_t>(cp);
        i += extra + 1;
    }
    return out;
}

bool IsLineBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\v' || c == L'\f';
}

enum class LineKind { Keep, GroupLine, Damaged, GroupWithTail };

// How the library's reader takes one line (leading blanks already skipped):
// a "[group]" line ends at its first unescaped "]" and may be followed by
// blanks or a comment only; a key=value line needs an unescaped "=" after
// a non-empty key.
LineKind Classify(const std::wstring& line, size_t start, size_t* groupEnd)
{
    if (line.find(L'\0') != std::wstring::npos)
        return LineKind::Damaged;
    if (start == line.size() || line[start] == L';' || line[start] == L'#')
        return LineKind::Keep;
    if (line[start] == L'[') {
        size_t i = start + 1;
        while (i < line.size() && line[i] != L']') {
            if (line[i] == L'\\')
                ++i;
            ++i;
        }
        if (i >= line.size())
            return LineKind::Damaged;
        *groupEnd = i;
        size_t k = i + 1;
        while (k < line.size() && IsLineBlank(line[k]))
            ++k;
        if (k == line.size() || line[k] == L';' || line[k] == L'#')
            return LineKind::GroupLine;
        return LineKind::GroupWithTail;
    }
    size_t i = start;
    while (i < line.size() && line[i] != L'=') {
        if (line[i] == L'\\')
            ++i;
        ++i;
    }
    if (i >= line.size())
        return LineKind::Damaged;
    size_t keyEnd = i;
    while (keyEnd > start && IsLineBlank(line[keyEnd - 1]))
        --keyEnd;
    return keyEnd == start ? LineKind::Damaged : LineKind::Keep;
}

// A line that a repaired file keeps, with the key it sets (as the library
// compares keys), empty for a line that sets none.
struct KeptLine
{
    std::wstring text;
    std::wstring key;
};

// A group of a repaired file: its path (as the library compares paths; none
// for the lines before any group line) and its lines, its group line first;
// shownEnd is where the group's name ends with its "]" in that line.
struct KeptGroup
{
    std::wstring name;
    std::vector<KeptLine> lines;
    size_t shownEnd = 0;
};

// A name as the library reads it: a backslash makes the next character
// plain.
std::wstring Unescaped(const std::wstring& text)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\\' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

std::wstring Lowered(const std::wstring& text)
{
    return wxString(text).Lower().ToStdWstring();
}

// The path of the group that a group line names (the text between its
// brackets), as the library takes it: absolute, its parts apart from empty
// ones, ".." taking away the part before, letter case aside.
std::wstring GroupPathOf(const std::wstring& between)
{
    const std::wstring name = Unescaped(between);
    std::vector<std::wstring> parts;
    size_t from = 0;
    while (from <= name.size()) {
        size_t to = name.find(L'/', from);
        if (to == std::wstring::npos)
            to = name.size();
        const std::wstring part = name.substr(from, to - from);
        if (part == L"..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty()) {
            parts.push_back(part);
        }
        from = to + 1;
    }
    std::wstring path;
    for (const std::wstring& part : parts)
        path += L"/" + part;
    return Lowered(path.empty() ? std::wstring(L"/") : path);
}

// The key that a key=value line sets (leading blanks end at start), as the
// library compares keys: up to the first blank or "=", letter case aside.
std::wstring KeyOf(const std::wstring& line, size_t start)
{
    size_t end = start;
    while (end < line.size() && line[end] != L'=' && !IsLineBlank(line[end])) {
        if (line[end] == L'\\')
            ++end;
        ++end;
    }
    return Lowered(Unescaped(line.substr(start, std::min(end, line.size()) - start)));
}

std::string ReadBytes(const wxString& path, bool* ok)
{
    std::string bytes;
    wxFFile file;
    {
        wxLogNull quiet;
        *ok = file.Open(path, "rb");
    }
    if (!*ok)
        return bytes;
    char buf[65536];
    size_t got;
    while ((got = file.Read(buf, sizeof buf)) > 0)
        bytes.append(buf, got);
    *ok = !file.Error();
    return bytes;
}

wxString FreeDamagedName(const wxString& path)
{
    wxString target = path + ".damaged";
    for (int k = 1; wxFileName::Exists(target, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW); ++k)
        target = wxString::Format("%s.damaged.%d", path, k);
    return target;
}

// Writes a new file with the given permission bits (whatever the umask),
// which always let the user read and write it again.
bool WriteNew(const wxString& path, const std::string& bytes, mode_t mode)
{
    const int fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool ok = fchmod(fd, (mode & 07777) | 0600) == 0 && PrivateFiles::WriteAll(fd, bytes);
    return close(fd) == 0 && ok;
}

void Say(const wxString& line)
{
    std::fprintf(stderr, "Quillfern: %s\n", static_cast<const char*>(line.utf8_str()));
}

// The groups that a repair merged, as they are named: "[A], [B] and [C]".
wxString MergedGroups(const SettingsStore::Repair& repair)
{
    wxString groups;
    for (size_t k = 0; k < repair.merged.size(); ++k)
        groups << (k == 0 ? "" : k + 1 == repair.merged.size() ? " and " : ", ") << repair.merged[k];
    return groups;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Where the per-user file really is: the path with every link standing at
// it followed (a relative link is taken from the link's own folder), so
// that a file the user keeps elsewhere is read and written there and the
// link stays.
struct RealFile
{
    std::string path;
    bool linked = false;  // a link stood at the path
    bool loop = false;    // the links never end
};

RealFile FollowLinks(const wxString& path)
{
    RealFile real;
    real.path = std::string(path.fn_str());
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(real.path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return real;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = readlink(real.path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size())
            return real;
        target.resize(static_cast<size_t>(n));
        real.linked = true;
        real.path = target[0] == '/' ? target : FolderOf(real.path) + "/" + target;
    }
    real.loop = true;
    return real;
}

// Whether the user made the file read-only: nobody may write it, or this
// user may not.
bool IsReadOnlyFile(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return (st.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0;
}

// Why a save of the per-user file is bound to fail, or nullptr when it can
// be done: a folder stands at the path, the file is read-only, or the
// nearest folder on the way to it that exists is no folder the user may
// write into (the missing folders below it are made at the save). The file
// a link names is written in the folder that holds it, which must exist:
// no folder is made where a link points.
const char* WhyNotKept(const wxString& path)
{
    const RealFile real = FollowLinks(path);
    if (real.loop)
        return "the links at it never end at a file";
    const std::string& name = real.path;
    struct stat st;
    if (lstat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return "a folder stands there";
    if (IsReadOnlyFile(name))
        return "it is read-only";
    std::string folder = FolderOf(name);
    if (real.linked) {
        if (stat(folder.c_str(), &st) != 0)
            return "the folder that its link names does not exist";
    } else {
        while (stat(folder.c_str(), &st) != 0) {
            if (errno != ENOENT || folder == "/" || folder == ".")
                return "its folder cannot be made";
            folder = FolderOf(folder);
        }
    }
    if (!S_ISDIR(st.st_mode) || access(folder.c_str(), W_OK | X_OK) != 0)
        return "its folder cannot be written";
    return nullptr;
}

// Makes the folders missing on the way to folder, each one private to the
// user (mode 0700) whatever the umask, as the data folder is.
void MakeMissingFolders(const std::string& folder)
{
    std::vector<std::string> missing;
    struct stat st;
    for (std::string level = folder; lstat(level.c_str(), &st) != 0 && errno == ENOENT && level != "/" && level != ".";
         level = FolderOf(level))
        missing.push_back(level);
    for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
        if (!PrivateFiles::MakeFolder(wxString(level->c_str(), wxConvFile)))
            return;
    }
}

// Replaces the file at path with the bytes: they are written into a new
// file beside it, which then takes the name. A plain file standing there
// keeps its mode; a new one is the user's alone to read and write (0600),
// whatever the umask. Whatever fails, the new file is removed again; errno
// tells the failure.
bool ReplaceFile(const std::string& path, const std::string& bytes)
{
    struct stat old;
    const bool keepMode = lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    return PrivateFiles::WriteAndRenameOver(path, bytes, keepMode ? static_cast<int>(old.st_mode & 07777) : 0600);
}


// The library parses the files quietly: the store has judged them already,
// and whatever the library would still complain of (a key given twice)
// must never become a message box.
bool g_wasLogging = true;

const wxString& Quietly(const wxString& path)
{
    g_wasLogging = wxLog::EnableLogging(false);
    return path;
}

}  // namespace

wxString ExpandEnvReferences(const wxString& text)
{
    wxString out;
    const size_t n = text.length();
    size_t i = 0;
    while (i < n) {
        const wxUniChar c = text[i];
        if (c == '\\' && i + 1 < n && (text[i + 1] == '%' || text[i + 1] == '$')) {
            out += text[i + 1];
            i += 2;
            continue;
        }
        if (c == '$') {
            if (text.compare(i, 5, "$ARG[") == 0) {
                out += c;
                ++i;
                continue;
            }
            size_t start = i + 1;
            wxUniChar close = 0;
            if (start < n && (text[start] == '{' || text[start] == '(')) {
                close = text[start] == '{' ? '}' : ')';
                ++start;
            }
            size_t end = start;
            while (end < n && IsNameChar(text[end]))
                ++end;
            const wxString name = text.Mid(start, end - start);
            size_t after = end;
            bool wellFormed = !name.empty();
            if (close) {
                if (end < n && text[end] == close)
                    after = end + 1;
                else
                    wellFormed = false;
            }
            wxString value;
            if (wellFormed && wxGetEnv(name, &value)) {
                out += value;
                i = after;
                continue;
            }
            out += c;
            ++i;
            continue;
        }
        if (c == '%') {
            if (i > 0 && text[i - 1] == '<') {
                out += c;
                ++i;
                continue;
            }
            size_t end = i + 1;
            while (end < n && IsNameChar(text[end]))
                ++end;
            wxString value;
            if (end > i + 1 && end < n && text[end] == '%' && wxGetEnv(text.Mid(i + 1, end - i - 1), &value)) {
                out += value;
                i = end + 1;
                continue;
            }
            out += c;
            ++i;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

wxString KeepFromExpanding(const wxString& text)
{
    wxString out;
    const size_t n = text.length();
    for (size_t i = 0; i < n; ++i) {
        const wxUniChar c = text[i];
        bool escape = false;
        if (c == '$' || c == '%') {
            const bool afterBackslash = i > 0 && text[i - 1] == '\\';
            const wxUniChar next = i + 1 < n ? text[i + 1] : wxUniChar(0);
            if (afterBackslash) {
                // The expansion would drop that backslash.
                escape = true;
            } else if (c == '$') {
                escape = text.compare(i, 5, "$ARG[") != 0 && (IsNameChar(next) || next == '{' || next == '(');
            } else if (!(i > 0 && text[i - 1] == '<')) {
                size_t end = i + 1;
                while (end < n && IsNameChar(text[end]))
                    ++end;
                escape = end > i + 1 && end < n && text[end] == '%';
            }
        }
        if (escape)
            out += '\\';
        out += c;
    }
    return out;
}

wxString SettingsStore::DefaultLocalPath()
{
    const wxString base = XdgDir("XDG_CONFIG_HOME", wxGetHomeDir() + "/.config", false);
    return base + "/" + kVendor + "/" + kApp + ".conf";
}

wxString SettingsStore::DefaultGlobalPath()
{
    const wxString base = XdgDir("XDG_CONFIG_DIRS", "/etc/xdg", true);
    return base + "/" + kVendor + "/" + kApp + ".conf";
}

SettingsStore::Repair SettingsStore::RepairText(const std::string& raw)
{
    Repair repair;
    std::string bytes = raw;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    bool recoded = false;
    const std::wstring text = DecodeLenient(bytes, &recoded);

    // The groups in the order in which they first come, the lines before
    // any group line first. A group that comes again is merged into where
    // it came first (the library cannot read a group given twice); a key
    // that it gives again takes the place of the earlier one.
    std::vector<KeptGroup> groups(1);
    size_t current = 0;
    bool again = false;        // the current group came before
    bool inLostGroup = false;  // after a group line that could not be read
    bool trimmed = false;      // text after a group's "]" was left out
    size_t pos = 0;
    const size_t size = text.size();
    while (pos < size) {
        size_t end = text.find_first_of(L"\r\n", pos);
        if (end == std::wstring::npos)
            end = size;
        const std::wstring line = text.substr(pos, end - pos);
        pos = end;
        if (pos < size && text[pos] == L'\r' && pos + 1 < size && text[pos + 1] == L'\n')
            pos += 2;
        else if (pos < size)
            ++pos;

        size_t start = 0;
        while (start < line.size() && IsLineBlank(line[start]))
            ++start;
        size_t groupEnd = 0;
        const LineKind kind = Classify(line, start, &groupEnd);
        switch (kind) {
        case LineKind::Keep: {
            const bool setting = start < line.size() && line[start] != L';' && line[start] != L'#';
            if (inLostGroup && setting) {
                ++repair.dropped;
                continue;
            }
            std::vector<KeptLine>& lines = groups[current].lines;
            const std::wstring key = setting ? KeyOf(line, start) : std::wstring();
            const auto sameKey = [&key](const KeptLine& kept) { return kept.key == key; };
            const auto earlier = again && !key.empty() ? std::find_if(lines.begin(), lines.end(), sameKey) : lines.end();
            if (earlier == lines.end()) {
                lines.push_back({line, key});
                break;
            }
            earlier->text = line;
            lines.erase(std::remove_if(earlier + 1, lines.end(), sameKey), lines.end());
            break;
        }
        case LineKind::GroupLine:
        case LineKind::GroupWithTail: {
            // The group and its keys count; what follows its "]" is no
            // setting, so nothing is lost with it.
            inLostGroup = false;
            if (kind == LineKind::GroupWithTail)
                trimmed = true;
            const std::wstring name = GroupPathOf(line.substr(start + 1, groupEnd - start - 1));
            const auto first = std::find_if(groups.begin() + 1, groups.end(),
                                            [&name](const KeptGroup& group) { return group.name == name; });
            again = first != groups.end();
            if (again) {
                current = static_cast<size_t>(first - groups.begin());
                const wxString shown = wxString(first->lines.front().text.substr(0, first->shownEnd)).Trim(false);
                if (std::find(repair.merged.begin(), repair.merged.end(), shown) == repair.merged.end())
                    repair.merged.push_back(shown);
                continue;
            }
            current = groups.size();
            const size_t shownEnd = kind == LineKind::GroupLine ? line.size() : groupEnd + 1;
            groups.push_back({name, {{line.substr(0, shownEnd), std::wstring()}}, groupEnd + 1});
            break;
        }
        case LineKind::Damaged:
            ++repair.dropped;
            if (start < line.size() && line[start] == L'[')
                inLostGroup = true;
            continue;
        }
    }
    std::wstring kept;
    for (const KeptGroup& group : groups) {
        for (const KeptLine& line : group.lines) {
            kept += line.text;
            kept += L'\n';
        }
    }
    const wxString keptText(kept);
    const wxScopedCharBuffer utf8 = keptText.utf8_str();
    repair.text.assign(utf8.data(), utf8.length());
    repair.changed = recoded || trimmed || repair.dropped > 0 || !repair.merged.empty();
    return repair;
}

SettingsStore::LocalCheck SettingsStore::CheckLocal(const wxString& path)
{
    LocalCheck check;
    check.path = path;
    const std::string target = FollowLinks(path).path;
    const wxString file(target.c_str(), wxConvFile);
    // The library reads the file that a link names (and, emptying the
    // store, removes that file, not the link).
    check.read.path = file;
    if (!wxFileName::FileExists(file))
        return check;
    bool readable = false;
    const std::string bytes = ReadBytes(file, &readable);
    Repair repair;
    if (readable) {
        repair = RepairText(bytes);
        if (!repair.changed)
            return check;
    }
    check.lostSome = !readable || repair.dropped > 0;

    if (readable && IsReadOnlyFile(target)) {
        // The user's read-only file is left as it is: the lines that can be
        // read are read from a copy in memory.
        if (!check.read.InMemory(repair.text)) {
            Say("the settings file " + path + " has lines that cannot be read, and it is read-only.");
            return check;
        }
        if (check.lostSome)
            Say(wxString::Format("%zu line(s) of the settings file %s could not be read and are ignored; "
                                 "the file is read-only and is left as it is.",
                                 repair.dropped, path));
        if (!repair.merged.empty())
            Say("the settings file " + path + " gives " + MergedGroups(repair) +
                " more than once: each is read as one group, a later key in place of an earlier one; the file is "
                "read-only and is left as it is.");
        return check;
    }

    // The original is kept under a free name before anything new is
    // written; then the lines that could be read take its place.
    const wxString keptAs = FreeDamagedName(file);
    struct stat original;
    const mode_t mode = stat(target.c_str(), &original) == 0 ? original.st_mode : 0600;
    bool moved;
    {
        wxLogNull quiet;
        moved = wxRenameFile(file, keptAs, false);
    }
    if (moved)
        check.damagedCopy = keptAs;
    if (!readable) {
        Say("the settings file " + path + " could not be read; " + (moved ? "it was kept as " + keptAs + "; " : "") +
            "the defaults are used.");
        return check;
    }
    if (!moved) {
        Say("the settings file " + path + " has lines that cannot be read, and it could not be set aside.");
        return check;
    }
    if (!WriteNew(file, repair.text, mode)) {
        Say("the settings file " + path + " could not be written again; it was kept as " + keptAs +
            " and the defaults are used.");
        check.lostSome = true;
        return check;
    }
    if (check.lostSome)
        Say(wxString::Format("%zu line(s) of the settings file %s could not be read and were left out; "
                             "the original was kept as %s.",
                             repair.dropped, path, keptAs));
    if (!repair.merged.empty())
        Say("the settings file " + path + " gave " + MergedGroups(repair) +
            " more than once: each was merged into one group, a later key in place of an earlier one; the original "
            "was kept as " + keptAs + ".");
    return check;
}

SettingsStore::ReadFrom::~ReadFrom()
{
    if (fd >= 0)
        close(fd);
}

bool SettingsStore::ReadFrom::InMemory(const std::string& text)
{
    fd = memfd_create("Quillfern.conf", MFD_CLOEXEC);
    if (fd < 0 || !PrivateFiles::WriteAll(fd, text))
        return false;
    path = wxString::Format("/proc/self/fd/%d", fd);
    return true;
}

SettingsStore::ReadFrom SettingsStore::PrepareGlobal(const wxString& path)
{
    ReadFrom check;
    if (path.empty() || !wxFileName::FileExists(path))
        return check;
    bool ok = false;
    const std::string bytes = ReadBytes(path, &ok);
    if (!ok) {
        Say("the machine-wide settings file " + path + " could not be read and is ignored.");
        return check;
    }
    const Repair repair = RepairText(bytes);
    if (!repair.changed) {
        check.path = path;
        return check;
    }
    // The file is not the user's to change: the lines that can be read are
    // read from a copy in memory.
    if (!check.InMemory(repair.text)) {
        Say("the machine-wide settings file " + path + " has lines that cannot be read, and it is ignored.");
        return check;
    }
    if (repair.dropped > 0)
        Say(wxString::Format("%zu line(s) of the machine-wide settings file %s could not be read and are ignored.",
                             repair.dropped, path));
    if (!repair.merged.empty())
        Say("the machine-wide settings file " + path + " gives " + MergedGroups(repair) +
            " more than once: each is read as one group, a later key in place of an earlier one.");
    return check;
}

SettingsStore::SettingsStore()
    : SettingsStore(DefaultLocalPath(), DefaultGlobalPath())
{
}

SettingsStore::SettingsStore(const wxString& localPath, const wxString& globalPath)
    : SettingsStore(CheckLocal(localPath), PrepareGlobal(globalPath))
{
}

SettingsStore::SettingsStore(const LocalCheck& local, const ReadFrom& global)
    : wxFileConfig(kApp, kVendor, Quietly(local.read.path), global.path,
                   wxCONFIG_USE_LOCAL_FILE | (global.path.empty() ? 0 : wxCONFIG_USE_GLOBAL_FILE))
    , m_localPath(local.path)
    , m_damagedCopy(local.damagedCopy)
    , m_lostSome(local.lostSome)
{
    // The machine-wide file has been read (a copy in memory is closed with
    // the check).
    wxLog::EnableLogging(g_wasLogging);
    // The store does its own expansion on read (see DoReadString).
    SetExpandEnvVars(false);
    const char* why = WhyNotKept(m_localPath);
    m_cannotKeep = why != nullptr;
    if (m_cannotKeep)
        Say("the settings file " + m_localPath + " cannot be written (" + why +
            "); the settings of this run are not kept.");
    m_keptText = CurrentText();
}

SettingsStore::~SettingsStore()
{
    // The base class would save again with its own means; once this Flush
    // has run, it finds nothing left to save.
    Flush();
}

std::string SettingsStore::CurrentText()
{
    // Saving into memory also tells the base class that nothing is left
    // for it to save.
    wxMemoryOutputStream out;
    if (!Save(out, wxConvUTF8))
        return m_keptText;
    std::string text(out.GetLength(), '\0');
    out.CopyTo(text.data(), text.size());
    return text;
}

bool SettingsStore::DoReadString(const wxString& key, wxString* value) const
{
    if (!wxFileConfig::DoReadString(key, value))
        return false;
    *value = ExpandEnvReferences(*value);
    return true;
}

bool SettingsStore::DoWriteString(const wxString& key, const wxString& value)
{
    // A write always lands in the per-user file, as in the registry, even
    // when the value equals the one read from the machine-wide file (the
    // base class would skip such a write and keep nothing for the user).
    // The text is kept from expanding when it is read back.
    const wxString stored = KeepFromExpanding(value);
    wxString current;
    if (wxFileConfig::DoReadString(key, &current) && current == stored)
        wxFileConfig::DoWriteString(key, stored + wxUniChar(0x1));
    return wxFileConfig::DoWriteString(key, stored);
}

bool SettingsStore::DoWriteLong(const wxString& key, long value)
{
    return DoWriteString(key, wxString::Format("%ld", value));
}

bool SettingsStore::DoReadLong(const wxString& key, long* value) const
{
    wxString text;
    if (!DoReadString(key, &text))
        return false;
    text.Trim(true).Trim(false);
    size_t i = 0;
    bool negative = false;
    if (i < text.length() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i == text.length())
        return false;
    long long number = 0;
    for (; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (c < '0' || c > '9')
            return false;
        if (number <= static_cast<long long>(INT_MAX) + 1)
            number = number * 10 + (c.GetValue() - '0');
    }
    if (negative)
        number = -number;
    *value = static_cast<long>(number < INT_MIN ? INT_MIN : number > INT_MAX ? INT_MAX : number);
    return true;
}

bool SettingsStore::DoReadBool(const wxString& key, bool* value) const
{
    long number = 0;
    if (!DoReadLong(key, &number))
        return false;
    *value = number != 0;
    return true;
}

bool SettingsStore::Flush(bool)
{
    const std::string text = CurrentText();
    if (text == m_keptText)
        return true;
    if (m_lastSaveFailed && text == m_failedText)
        return false;
    const RealFile real = FollowLinks(m_localPath);
    const bool readOnly = !real.loop && IsReadOnlyFile(real.path);
    int error = real.loop ? ELOOP : readOnly ? EACCES : 0;
    if (error == 0) {
        // No folder is made where a link points.
        if (!real.linked)
            MakeMissingFolders(FolderOf(real.path));
        if (!ReplaceFile(real.path, text))
            error = errno;
    }
    if (error == 0) {
        m_keptText = text;
        m_lastSaveFailed = false;
        return true;
    }
    if (!m_lastSaveFailed)
        Say("the settings could not be written to " + m_localPath + ": " +
            (readOnly ? "the file is read-only" : std::strerror(error)));
    m_failedText = text;
    m_lastSaveFailed = true;
    return false;
}

bool SettingsStore::DeleteAll()
{
    const RealFile real = FollowLinks(m_localPath);
    if (IsReadOnlyFile(real.path)) {
        Say("the settings file " + m_localPath + " is read-only; it is left as it is.");
        return false;
    }
    struct stat st;
    const bool linkedFile = real.linked && stat(real.path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    bool done = wxFileConfig::DeleteAll();
    // The link keeps naming a file, now an empty one.
    if (done && linkedFile)
        done = ReplaceFile(real.path, std::string());
    // The per-user file is gone: nothing of it is to be written again.
    m_keptText = CurrentText();
    m_lastSaveFailed = false;
    return done;
}
