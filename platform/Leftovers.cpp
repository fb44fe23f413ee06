#include "Leftovers.h"

#include "PrivateFiles.h"

#include <cerrno>
#include <map>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace Leftovers {

namespace {

// A record is a file "unfinished-XXXXXX" of the data folder. It is only
// ever appended to, a line for each change: "+ <device> <inode> <birth>
// <path>" when a file becomes unfinished, "- <device> <inode> <birth>
// <path>" when it is no longer, the birth time in nanoseconds (0 where the
// file system keeps none) and the path written as hexadecimal bytes (a name
// may hold any byte but NUL). A line that an abrupt end cut short has no
// line end yet, and is passed over, as is any line that does not read
// whole: no part of a line is ever taken for a file. A line that cannot be
// written whole ends the record at once (it goes, and what it named is
// left as it is): a record that is not whole could name a finished file as
// unfinished.
const char kRecordPrefix[] = "unfinished-";

// A file as it was made: the number of its inode may be given to another
// file once it is removed, its birth time (where the file system keeps
// one) is not the same then.
struct Identity
{
    unsigned long long device = 0;
    unsigned long long inode = 0;
    unsigned long long birth = 0;  // nanoseconds; 0: not known
};

bool operator==(const Identity& a, const Identity& b)
{
    return a.device == b.device && a.inode == b.inode && a.birth == b.birth;
}

// The identity of what statx found (with STATX_BTIME asked for).
Identity IdentityOf(const struct statx& st)
{
    Identity id;
    id.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    id.inode = st.stx_ino;
    if (st.stx_mask & STATX_BTIME)
        id.birth = static_cast<unsigned long long>(st.stx_btime.tv_sec) * 1000000000ULL + st.stx_btime.tv_nsec;
    return id;
}

using Files = std::map<std::string, Identity>;

struct Record
{
    std::string folder;  // where the next record is begun
    int fd = -1;         // this copy's record, locked while it is open
    std::string path;    // its path
    Files files;         // what it names as unfinished now
};

Record& TheRecord()
{
    static Record record;
    return record;
}

const char kHexDigits[] = "0123456789abcdef";

std::string Line(char change, const std::string& path, const Identity& id)
{
    std::string line(1, change);
    line += " " + std::to_string(id.device) + " " + std::to_string(id.inode) + " " + std::to_string(id.birth) + " ";
    for (unsigned char c : path) {
        line += kHexDigits[c >> 4];
        line += kHexDigits[c & 15];
    }
    return line + "\n";
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A decimal number of the line from at, up to the next blank.
bool ReadNumber(const std::string& line, size_t* at, unsigned long long* number)
{
    const size_t end = line.find(' ', *at);
    if (end == std::string::npos || end == *at || end - *at > 20)
        return false;
    unsigned long long n = 0;
    for (size_t k = *at; k < end; ++k) {
        if (line[k] < '0' || line[k] > '9')
            return false;
        n = n * 10 + static_cast<unsigned long long>(line[k] - '0');
    }
    *number = n;
    *at = end + 1;
    return true;
}

// One line of a record, without its line end.
bool ReadLine(const std::string& line, char* change, std::string* path, Identity* id)
{
    if (line.size() < 2 || (line[0] != '+' && line[0] != '-') || line[1] != ' ')
        return false;
    size_t at = 2;
    if (!ReadNumber(line, &at, &id->device) || !ReadNumber(line, &at, &id->inode) ||
        !ReadNumber(line, &at, &id->birth))
        return false;
    const size_t digits = line.size() - at;
    if (digits == 0 || digits % 2 != 0)
        return false;
    path->clear();
    for (size_t k = at; k < line.size(); k += 2) {
        const int high = HexValue(line[k]), low = HexValue(line[k + 1]);
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return false;
        *path += static_cast<char>(high * 16 + low);
    }
    *change = line[0];
    return (*path)[0] == '/';
}

// What a record names as unfinished at its end.
Files Replay(const std::string& bytes)
{
    Files files;
    size_t from = 0;
    for (size_t end; (end = bytes.find('\n', from)) != std::string::npos; from = end + 1) {
        char change = 0;
        std::string path;
        Identity id;
        if (!ReadLine(bytes.substr(from, end - from), &change, &path, &id))
            continue;
        const auto it = files.find(path);
        if (change == '+')
            files[path] = id;
        else if (it != files.end() && it->second == id)
            files.erase(it);
    }
    return files;
}

std::string ReadAll(int fd)
{
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return bytes;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

// Begins this copy's record in the folder, locked at once. A copy that
// looked at it before the lock took it for the record of a copy that has
// ended (nobody held it) and may have removed it: it is then begun anew.
bool Begin(Record& record)
{
    if (record.folder.empty())
        return false;
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string name = record.folder + "/" + kRecordPrefix + "XXXXXX";
        const int fd = mkostemp(name.data(), O_APPEND | O_CLOEXEC);
        if (fd < 0)
            return false;
        // The user's to read again, whatever the umask.
        fchmod(fd, S_IRUSR | S_IWUSR);
        int locked;
        while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (locked != 0) {
            // A file system that takes no locks: no record can be kept
            // there, and none is left behind.
            unlink(name.c_str());
            close(fd);
            return false;
        }
        struct stat st;
        if (fstat(fd, &st) == 0 && st.st_nlink > 0) {
            record.fd = fd;
            record.path = name;
            return true;
        }
        close(fd);
    }
    return false;
}

// Nothing is unfinished any more: the record goes (while it is still
// locked, so that no other copy acts on it meanwhile).
void End(Record& record)
{
    unlink(record.path.c_str());
    close(record.fd);
    record.fd = -1;
    record.path.clear();
    record.files.clear();
}

// Appends a line to the record; a line that cannot be written whole ends
// the record.
void Append(Record& record, const std::string& line)
{
    if (!PrivateFiles::WriteAll(record.fd, line))
        End(record);
}

// The record is kept on the side: whoever noted a change still finds the
// errno of its own last call.
class KeepErrno
{
public:
    KeepErrno() : m_errno(errno) {}
    ~KeepErrno() { errno = m_errno; }
    KeepErrno(const KeepErrno&) = delete;
    KeepErrno& operator=(const KeepErrno&) = delete;

private:
    int m_errno;
};

std::string Absolute(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    char* cwd = getcwd(nullptr, 0);
    if (!cwd)
        return std::string();
    std::string full = cwd;
    free(cwd);
    return full + (full == "/" ? "" : "/") + path;
}

// Removes the file at path when it is the one of that device and inode, a
// plain file; a link standing at the name is never followed. The identity
// is read right before the removal, through the folder, so that both name
// the same entry.
bool RemoveIfSame(const std::string& path, const Identity& id)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size())
        return false;
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    const int dir = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    struct statx st;
    const bool same =
        statx(dir, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME, &st) == 0 &&
        S_ISREG(st.stx_mode) && IdentityOf(st) == id;
    const bool removed = same && unlinkat(dir, name.c_str(), 0) == 0;
    close(dir);
    return removed;
}

}  // namespace

void UseFolder(const std::string& folder)
{
    TheRecord().folder = folder;
}

namespace {

void Note(const std::string& path, const Identity& id)
{
    Record& record = TheRecord();
    const std::string full = Absolute(path);
    if (full.empty() || (record.fd < 0 && !Begin(record)))
        return;
    record.files[full] = id;
    Append(record, Line('+', full, id));
}

}  // namespace

void Unfinished(const std::string& path, int fd)
{
    const KeepErrno keep;
    struct statx st;
    if (statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &st) == 0)
        Note(path, IdentityOf(st));
}

void Unfinished(const std::string& path, unsigned long long device, unsigned long long inode)
{
    const KeepErrno keep;
    // The file at the name must still be that one: else what stands there
    // is not known to be ours, and is not noted.
    struct statx st;
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME, &st) != 0 ||
        !S_ISREG(st.stx_mode))
        return;
    const Identity id = IdentityOf(st);
    if (id.device == device && id.inode == inode)
        Note(path, id);
}

void Finished(const std::string& path)
{
    const KeepErrno keep;
    Record& record = TheRecord();
    const auto it = record.files.find(Absolute(path));
    if (record.fd < 0 || it == record.files.end())
        return;
    const std::string full = it->first;
    const Identity id = it->second;
    record.files.erase(it);
    if (record.files.empty())
        End(record);
    else
        Append(record, Line('-', full, id));
}

int RemoveLeftByEndedCopies()
{
    const Record& record = TheRecord();
    if (record.folder.empty())
        return 0;
    const int dir = open(record.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return 0;
    std::vector<std::string> names;
    const int listed = dup(dir);
    DIR* listing = listed < 0 ? nullptr : fdopendir(listed);
    if (!listing && listed >= 0)
        close(listed);
    if (listing) {
        while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            // This copy's own record is never opened: on some file systems
            // closing another descriptor of it would let its lock go.
            if (name.compare(0, sizeof kRecordPrefix - 1, kRecordPrefix) == 0 &&
                (record.fd < 0 || record.path != record.folder + "/" + name))
                names.push_back(name);
        }
        closedir(listing);
    }
    int removed = 0;
    for (const std::string& name : names) {
        const int fd = openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Locked: its copy still runs. Without a name: another copy has
        // dealt with it since it was listed.
        struct stat st;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flock(fd, LOCK_EX | LOCK_NB) != 0 ||
            fstat(fd, &st) != 0 || st.st_nlink == 0) {
            close(fd);
            continue;
        }
        for (const auto& [path, id] : Replay(ReadAll(fd))) {
            if (RemoveIfSame(path, id))
                ++removed;
        }
        unlinkat(dir, name.c_str(), 0);
        close(fd);
    }
    close(dir);
    return removed;
}

}  // namespace Leftovers
