#include "Leftovers.h"

#include "Guardian.h"
#include "PrivateFiles.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>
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
// may hold any byte but NUL). The guardian of a copy that has gone adds
// "= <device> <inode> <birth> <size> <modified> <changed> <path>" for each
// file still unfinished, as it stood then (the two times in nanoseconds). A
// line that an abrupt end cut short has no line end yet, and is passed
// over, as is any line that does not read whole: no part of a line is ever
// taken for a file. A line that cannot be written whole ends the record at
// once (it goes, and what it named is left as it is): a record that is not
// whole could name a finished file as unfinished.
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

// A file as it stands: which file it is, and what was last done to it.
// Whatever writes into a file, truncates it, changes its mode or makes it
// anew changes the time of its last change (the inode's), which nothing can
// set back.
struct State
{
    Identity id;
    unsigned long long size = 0;
    unsigned long long modified = 0;  // nanoseconds
    unsigned long long changed = 0;   // nanoseconds
};

bool operator==(const State& a, const State& b)
{
    return a.id == b.id && a.size == b.size && a.modified == b.modified && a.changed == b.changed;
}

unsigned long long Nanoseconds(const struct statx_timestamp& t)
{
    return static_cast<unsigned long long>(t.tv_sec) * 1000000000ULL + t.tv_nsec;
}

// The state of the plain file at name (relative to dir), a link not
// followed; false for anything else. Asked of the file system itself, not
// of what this system keeps of it (a network file system may keep it for a
// while).
bool StateOf(int dir, const char* name, State* state)
{
    struct statx st;
    if (statx(dir, name, AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS | STATX_BTIME, &st) != 0 ||
        !S_ISREG(st.stx_mode) || st.stx_mtime.tv_sec < 0 || st.stx_ctime.tv_sec < 0)
        return false;
    state->id = IdentityOf(st);
    state->size = st.stx_size;
    state->modified = Nanoseconds(st.stx_mtime);
    state->changed = Nanoseconds(st.stx_ctime);
    return true;
}

// A file that a record names as unfinished, and how its copy left it,
// when its guardian noted that.
struct Entry
{
    Identity id;
    bool noted = false;
    State left;
};

using Files = std::map<std::string, Identity>;
using Entries = std::map<std::string, Entry>;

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

std::string Hex(const std::string& path)
{
    std::string hex;
    for (unsigned char c : path) {
        hex += kHexDigits[c >> 4];
        hex += kHexDigits[c & 15];
    }
    return hex;
}

std::string Line(char change, const std::string& path, const Identity& id)
{
    return std::string(1, change) + " " + std::to_string(id.device) + " " + std::to_string(id.inode) + " " +
           std::to_string(id.birth) + " " + Hex(path) + "\n";
}

std::string LeftLine(const std::string& path, const State& state)
{
    return "= " + std::to_string(state.id.device) + " " + std::to_string(state.id.inode) + " " +
           std::to_string(state.id.birth) + " " + std::to_string(state.size) + " " + std::to_string(state.modified) +
           " " + std::to_string(state.changed) + " " + Hex(path) + "\n";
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

// One line of a record, without its line end: the change, the path and
// the file's state (of a "+" or "-" line only its identity).
bool ReadLine(const std::string& line, char* change, std::string* path, State* state)
{
    if (line.size() < 2 || (line[0] != '+' && line[0] != '-' && line[0] != '=') || line[1] != ' ')
        return false;
    size_t at = 2;
    Identity& id = state->id;
    if (!ReadNumber(line, &at, &id.device) || !ReadNumber(line, &at, &id.inode) || !ReadNumber(line, &at, &id.birth))
        return false;
    if (line[0] == '=' && (!ReadNumber(line, &at, &state->size) || !ReadNumber(line, &at, &state->modified) ||
                           !ReadNumber(line, &at, &state->changed)))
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

// What a record names as unfinished at its end, each with how its copy
// left it where that was noted after the file last became unfinished.
Entries Replay(const std::string& bytes)
{
    Entries files;
    size_t from = 0;
    for (size_t end; (end = bytes.find('\n', from)) != std::string::npos; from = end + 1) {
        char change = 0;
        std::string path;
        State state;
        if (!ReadLine(bytes.substr(from, end - from), &change, &path, &state))
            continue;
        const auto it = files.find(path);
        if (change == '+') {
            files[path] = Entry{state.id, false, State()};
        } else if (it != files.end() && it->second.id == state.id) {
            if (change == '-') {
                files.erase(it);
            } else {
                it->second.noted = true;
                it->second.left = state;
            }
        }
    }
    return files;
}

// The whole file, from its start (whatever the descriptor's offset).
std::string ReadAll(int fd)
{
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return bytes;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

// What is said once on stderr about a folder or a record not obeyed.
void TellOnce(const std::string& what)
{
    static std::set<std::string> told;
    if (told.insert(what).second)
        std::fprintf(stderr, "Quillfern: %s\n", what.c_str());
}

// The folder open (a descriptor to read it), when it is the user's own: it
// belongs to the user, and so does the link that leads to it, if one
// does. -1 otherwise, said once.
int OpenOwnFolder(const std::string& folder)
{
    struct stat name, opened;
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return -1;
    if (lstat(folder.c_str(), &name) == 0 && fstat(dir, &opened) == 0 && name.st_uid == geteuid() &&
        opened.st_uid == geteuid())
        return dir;
    close(dir);
    TellOnce("the folder " + folder +
             " is not the user's own: no unfinished file is recorded there, and what a run that ended abruptly "
             "may have left unfinished is neither looked for there nor removed.");
    return -1;
}

// A record that this user made: theirs, no other may write it, and it has
// no other name.
bool OwnRecord(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
           st.st_nlink == 1;
}

// Begins this copy's record in the folder, locked at once. A copy that
// looked at it before the lock took it for the record of a copy that has
// ended (nobody held it) and may have removed it: it is then begun anew.
bool Begin(Record& record)
{
    if (record.folder.empty())
        return false;
    const int dir = OpenOwnFolder(record.folder);
    if (dir < 0)
        return false;
    close(dir);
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
            Guardian::HoldRecord(fd);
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
    Guardian::HoldRecord(-1);
    close(record.fd);
    record.fd = -1;
    record.path.clear();
    record.files.clear();
}

// Dates the record a little ahead (see KeepCurrent): the tools go on
// writing between two datings, and what they write until the next one
// (late by a busy moment) is the copy's still.
void DateAhead(int fd)
{
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    clock_gettime(CLOCK_REALTIME, &times[1]);
    times[1].tv_sec += kRecordAheadSeconds;
    futimens(fd, times);
}

// Appends a line to the record, and puts it on the disk; a line that
// cannot be written whole ends the record. The write dates the record now:
// it is dated ahead again, as a tool may be writing the file just noted.
void Append(Record& record, const std::string& line)
{
    if (!PrivateFiles::WriteAll(record.fd, line)) {
        End(record);
        return;
    }
    fdatasync(record.fd);
    DateAhead(record.fd);
}

// Puts the file that stands at path now, a plain file, and its name on the
// disk: the finished file itself, or the one that a tool renamed over it (the
// MP4 joiner writes its file beside the held name and renames it over that).
// A link standing there is not followed, and nothing but a plain file is
// opened. A file that has left the name (renamed over another name beside
// it, as a file written anew is) has its new name in the same folder, which
// is put on the disk as well.
void PutOnDisk(const std::string& path)
{
    struct stat st;
    const bool stands = lstat(path.c_str(), &st) == 0;
    if (!stands && errno != ENOENT)
        return;
    if (stands) {
        if (!S_ISREG(st.st_mode))
            return;
        int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        // A file that the umask left without the right to read it is written.
        if (fd < 0 && errno == EACCES)
            fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        fsync(fd);
        close(fd);
    }
    const size_t slash = path.rfind('/');
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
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

// The moment the system started, in nanoseconds of the real time clock.
long long g_bootTimeForTesting = 0;

long long BootTime()
{
    if (g_bootTimeForTesting != 0)
        return g_bootTimeForTesting;
    timespec real, sinceBoot;
    clock_gettime(CLOCK_REALTIME, &real);
    clock_gettime(CLOCK_BOOTTIME, &sinceBoot);
    return (static_cast<long long>(real.tv_sec) - sinceBoot.tv_sec) * 1000000000LL + real.tv_nsec - sinceBoot.tv_nsec;
}

// Removes the file at path when it is the one that the record names, a
// plain file, as its copy left it: as its guardian noted it, or, where no
// guardian could, not changed since before the system started (then the
// record was not either: beforeBoot) nor since the record's date
// (recordModified, in nanoseconds): while its tools ran the copy kept the
// record dated a little ahead of them, so a later change came after the
// copy had ended.
// A link standing at the name is never followed. The state is read right
// before the removal, through the folder, so that both name the same entry.
bool RemoveIfLeft(const std::string& path, const Entry& entry, bool beforeBoot, long long boot,
                  long long recordModified)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size())
        return false;
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    const int dir = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    State now;
    const bool left = StateOf(dir, name.c_str(), &now) && now.id == entry.id &&
                      (entry.noted ? now == entry.left
                                   : beforeBoot && static_cast<long long>(now.changed) < boot &&
                                         static_cast<long long>(now.changed) <= recordModified);
    const bool removed = left && unlinkat(dir, name.c_str(), 0) == 0;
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
    // The record lets the file go only once the file that stands at its
    // name is whole on the disk; the last line too, should the record itself
    // not reach it.
    PutOnDisk(full);
    Append(record, Line('-', full, id));
    if (record.fd >= 0 && record.files.empty())
        End(record);
}

int RemoveLeftByEndedCopies()
{
    const Record& record = TheRecord();
    if (record.folder.empty())
        return 0;
    const int dir = OpenOwnFolder(record.folder);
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
    const long long boot = BootTime();
    int removed = 0;
    for (const std::string& name : names) {
        const int fd = openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            continue;
        }
        if (!OwnRecord(st)) {
            TellOnce(record.folder + "/" + name +
                     " is not a record of the user's own (another account may have written it): the files it "
                     "names are not removed.");
            close(fd);
            continue;
        }
        // Locked: its copy still runs, or its guardian is not done yet.
        // Without a name: another copy has dealt with it since it was
        // listed.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &st) != 0 || st.st_nlink == 0) {
            close(fd);
            continue;
        }
        const bool beforeBoot =
            static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec < boot;
        const long long modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        for (const auto& [path, entry] : Replay(ReadAll(fd))) {
            if (RemoveIfLeft(path, entry, beforeBoot, boot, modified))
                ++removed;
        }
        unlinkat(dir, name.c_str(), 0);
        close(fd);
    }
    close(dir);
    return removed;
}

void KeepCurrent()
{
    const KeepErrno keep;
    const Record& record = TheRecord();
    if (record.fd >= 0)
        DateAhead(record.fd);
}

void NoteHowLeft(int fd)
{
    const std::string bytes = ReadAll(fd);
    // A line that the copy did not end is ended here, spoilt (no digit of a
    // number or a name ends so): no part of it is ever taken for a file, nor
    // is it part of what follows.
    std::string lines = !bytes.empty() && bytes.back() != '\n' ? "!\n" : "";
    for (const auto& [path, entry] : Replay(bytes)) {
        State now;
        if (StateOf(AT_FDCWD, path.c_str(), &now) && now.id == entry.id)
            lines += LeftLine(path, now);
    }
    if (PrivateFiles::WriteAll(fd, lines))
        fdatasync(fd);
}

void SetBootTimeForTesting(long long nanoseconds)
{
    g_bootTimeForTesting = nanoseconds;
}

}  // namespace Leftovers
