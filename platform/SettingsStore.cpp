#include "SettingsStore.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cstdio>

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

bool ValidUtf8(const std::string& bytes)
{
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        size_t extra;
        if (c == 0)
            return false;
        if (c < 0x80)
            extra = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2)
            extra = 1;
        else if ((c & 0xF0) == 0xE0)
            extra = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
            extra = 3;
        else
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            if (i + k >= n || (static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += extra + 1;
    }
    return true;
}

// Moves an unusable per-user file out of the way before the base class
// reads it; the base class then starts from the defaults.
wxString PrepareLocal(const wxString& path)
{
    wxString movedTo;
    if (!SettingsStore::SetAsideIfDamaged(path, &movedTo) && !movedTo.empty())
        std::fprintf(stderr, "Quillfern: the settings file %s could not be read; it was kept as %s and the defaults are used.\n",
                     static_cast<const char*>(path.utf8_str()), static_cast<const char*>(movedTo.utf8_str()));
    return path;
}

wxString PrepareGlobal(const wxString& path)
{
    if (path.empty() || !wxFileName::FileExists(path) || SettingsStore::IsWellFormed(path))
        return path;
    std::fprintf(stderr, "Quillfern: the machine-wide settings file %s could not be read and is ignored.\n",
                 static_cast<const char*>(path.utf8_str()));
    return wxString();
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

bool SettingsStore::IsWellFormed(const wxString& path)
{
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return false;
    std::string bytes;
    char buf[65536];
    size_t got;
    while ((got = file.Read(buf, sizeof buf)) > 0)
        bytes.append(buf, got);
    if (file.Error())
        return false;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    if (!ValidUtf8(bytes))
        return false;
    size_t pos = 0;
    while (pos <= bytes.size()) {
        size_t eol = bytes.find('\n', pos);
        if (eol == std::string::npos)
            eol = bytes.size();
        std::string line = bytes.substr(pos, eol - pos);
        pos = eol + 1;
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        const char lead = line[first];
        if (lead == ';' || lead == '#')
            continue;
        if (lead == '[') {
            if (line.find(']', first) == std::string::npos)
                return false;
            continue;
        }
        if (line.find('=') == std::string::npos)
            return false;
    }
    return true;
}

bool SettingsStore::SetAsideIfDamaged(const wxString& path, wxString* movedTo)
{
    if (movedTo)
        movedTo->clear();
    if (!wxFileName::FileExists(path) || IsWellFormed(path))
        return true;
    wxString target = path + ".damaged";
    for (int k = 1; wxFileName::Exists(target); ++k)
        target = wxString::Format("%s.damaged.%d", path, k);
    {
        wxLogNull quiet;
        if (wxRenameFile(path, target, false) && movedTo)
            *movedTo = target;
    }
    return false;
}

SettingsStore::SettingsStore()
    : SettingsStore(DefaultLocalPath(), DefaultGlobalPath())
{
}

SettingsStore::SettingsStore(const wxString& localPath, const wxString& globalPath)
    : SettingsStore(PrepareLocal(localPath), PrepareGlobal(globalPath), 0)
{
}

SettingsStore::SettingsStore(const wxString& localPath, const wxString& globalPath, int)
    : wxFileConfig(kApp, kVendor, localPath, globalPath,
                   wxCONFIG_USE_LOCAL_FILE | (globalPath.empty() ? 0 : wxCONFIG_USE_GLOBAL_FILE))
    , m_localPath(localPath)
{
    // The store does its own expansion on read (see DoReadString).
    SetExpandEnvVars(false);
}

SettingsStore::~SettingsStore()
{
    // The base class flushes too, but only our Flush makes the folder.
    Flush();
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
    wxString current;
    if (wxFileConfig::DoReadString(key, &current) && current == value)
        wxFileConfig::DoWriteString(key, value + wxUniChar(0x1));
    return wxFileConfig::DoWriteString(key, value);
}

bool SettingsStore::DoWriteLong(const wxString& key, long value)
{
    return DoWriteString(key, wxString::Format("%ld", value));
}

bool SettingsStore::Flush(bool currentOnly)
{
    const wxFileName local(m_localPath);
    if (!local.DirExists()) {
        wxLogNull quiet;
        wxFileName::Mkdir(local.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    return wxFileConfig::Flush(currentOnly);
}
