/*
 * Gives each test a throwaway folder under /tmp with its own home, user and system config folders
 * and working folder, and puts the environment and working folder back when the test ends. SetEnv
 * and UnsetEnv both go through Remember, which keeps each variable's value from before the first
 * change so the destructor can restore it. The free helpers read and write whole files and inspect
 * what the program leaves on disk: modes, links, its records of unfinished files, locks on folder
 * entries, and a shell script that dies of a given signal.
 */
#include "TestEnv.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

TempEnv::TempEnv()
{
    // mkdtemp rewrites the six X's in place, so the pattern must be a writable array; on failure
    // m_root stays empty and the destructor removes nothing.
    char pattern[] = "/tmp/qftest.XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) {
        ADD_FAILURE() << "mkdtemp failed";
        return;
    }
    m_root = wxString::FromUTF8(dir);
    for (const wxString& d : {Home(), Work(), UserConfigHome(), SystemConfigDir()})
        wxFileName::Mkdir(d, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    SetEnv("HOME", Home());
    SetEnv("XDG_CONFIG_HOME", UserConfigHome());
    SetEnv("XDG_CONFIG_DIRS", SystemConfigDir());
    m_oldCwd = wxGetCwd();
    wxSetWorkingDirectory(Work());
}

TempEnv::~TempEnv()
{
    wxSetWorkingDirectory(m_oldCwd);
    // Each changed variable gets back the value it had before the test, or is unset again when it
    // had none.
    for (const auto& [name, old] : m_saved) {
        if (old.first)
            setenv(name.c_str(), old.second.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    if (!m_root.empty() && !std::getenv("QF_KEEP_TEST_DIRS"))
        wxFileName::Rmdir(m_root, wxPATH_RMDIR_RECURSIVE);
}

void TempEnv::Remember(const wxString& name)
{
    const std::string key(name.utf8_str());
    // Only the first change is recorded: a second SetEnv of the same name must not replace the
    // value from before the test with the test's own.
    if (m_saved.count(key))
        return;
    const char* old = std::getenv(key.c_str());
    m_saved[key] = {old != nullptr, old ? old : ""};
}

void TempEnv::SetEnv(const wxString& name, const wxString& value)
{
    Remember(name);
    setenv(name.utf8_str(), value.utf8_str(), 1);
}

void TempEnv::UnsetEnv(const wxString& name)
{
    Remember(name);
    unsetenv(name.utf8_str());
}

bool WriteFileBytes(const wxString& path, const std::string& bytes)
{
    wxFFile file(path, "wb");
    return file.IsOpened() && file.Write(bytes.data(), bytes.size()) == bytes.size();
}

std::string ReadFileBytes(const wxString& path)
{
    std::string bytes;
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return bytes;
    char buf[65536];
    size_t got;
    // Read gives 0 at the end or on an error, which ends the loop; a file that cannot be opened
    // reads as empty, just like an empty file.
    while ((got = file.Read(buf, sizeof buf)) > 0)
        bytes.append(buf, got);
    return bytes;
}

std::string ReadProcFile(const std::string& path)
{
    std::string bytes;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char buf[4096];
    for (;;) {
        const ssize_t got = read(fd, buf, sizeof buf);
        // A read cut short by a signal is tried again; any other error ends the reading with what
        // was read so far.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.append(buf, static_cast<size_t>(got));
    }
    close(fd);
    return bytes;
}

wxString RunDir()
{
    return QF_RUN_DIR;
}

wxString SourceDir()
{
    return QF_SOURCE_DIR;
}

int ModeOf(const wxString& path)
{
    struct stat st;
    if (lstat(path.fn_str(), &st) != 0)
        return -1;
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type, so a
    // 0644 file gives 420.
    return static_cast<int>(st.st_mode & 07777);
}

bool IsLink(const wxString& path)
{
    struct stat st;
    return lstat(path.fn_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string RecordHex(const std::string& path)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : path) {
        // High half of the byte first: the byte 0x2f gives "2f".
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

std::string LeftoverRecordLines(const std::string& path, long long birthShift)
{
    struct statx st;
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return std::string();
    const auto nanoseconds = [](const struct statx_timestamp& t) {
        return static_cast<unsigned long long>(t.tv_sec) * 1000000000ULL + t.tv_nsec;
    };
    const std::string hex = RecordHex(path);
    // Without a birth time from the file system, birth is 0 and birthShift is not added.
    const unsigned long long birth =
        (st.stx_mask & STATX_BTIME) ? nanoseconds(st.stx_btime) + static_cast<unsigned long long>(birthShift) : 0;
    const std::string id = std::to_string(makedev(st.stx_dev_major, st.stx_dev_minor)) + " " +
                           std::to_string(st.stx_ino) + " " + std::to_string(birth) + " ";
    return "+ " + id + hex + "\n= " + id + std::to_string(st.stx_size) + " " +
           std::to_string(nanoseconds(st.stx_mtime)) + " " + std::to_string(nanoseconds(st.stx_ctime)) + " " + hex +
           "\n";
}

bool NotedUnfinished(const wxString& folder, const wxString& path)
{
    const std::string name = " " + RecordHex(std::string(path.fn_str()));
    for (const wxString& record : FilesBelow(folder)) {
        if (!wxFileName(record).GetFullName().StartsWith("unfinished-"))
            continue;
        // "+" notes the file, "-" lets it go; "=" says how it was left.
        bool noted = false;
        const std::string lines = ReadFileBytes(record);
        // The last "+" or "-" line for the file wins, so a file noted and then let go counts as
        // not noted.
        for (size_t from = 0; from < lines.size();) {
            size_t end = lines.find('\n', from);
            if (end == std::string::npos)
                end = lines.size();
            const std::string line = lines.substr(from, end - from);
            // The line must be longer than the name so that a sign character is left in front of
            // it.
            if (line.size() > name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0 &&
                (line[0] == '+' || line[0] == '-'))
                noted = line[0] == '+';
            from = end + 1;
        }
        if (noted)
            return true;
    }
    return false;
}

size_t LockedEntries(const wxString& folder, const wxString& prefix)
{
    const std::string path(folder.fn_str());
    const std::string start(prefix.fn_str());
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return 0;
    size_t locked = 0;
    while (const dirent* entry = readdir(dir)) {
        if (std::string(entry->d_name).compare(0, start.size(), start) != 0)
            continue;
        const int fd = openat(dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        // A lock of this process's own, on another open file, stops this
        // one as well.
        if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
            ++locked;
        if (fd >= 0)
            close(fd);
    }
    closedir(dir);
    return locked;
}

std::vector<wxString> FilesBelow(const wxString& folder)
{
    wxArrayString found;
    if (wxDirExists(folder))
        wxDir::GetAllFiles(folder, &found, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    std::vector<wxString> files(found.begin(), found.end());
    // Sorted so the order does not depend on how the folder lists its entries; a missing folder
    // gives an empty list.
    std::sort(files.begin(), files.end());
    return files;
}

std::string ScriptDiesOf(const char* signal)
{
    // Core dumps are switched off, then perl restores the signal's default action and sends it to
    // itself, so the script ends by that signal; the sleep only runs if it does not.
    return std::string("ulimit -c 0; exec perl -e 'my $s = shift; $SIG{$s} = \"DEFAULT\"; kill $s, $$; sleep 60' ") +
           signal + "\n";
}
