#include "TempFiles.h"

#include "Guardian.h"

#include <cerrno>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TempFiles {

namespace {

// What a file is: the same file (device and inode), unchanged since (size,
// times of the last change) and with the same contents.
struct Identity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    uint64_t contents = 0;
};

struct Use
{
    int fd = -1;            // the folder, with this copy's share on it
    std::string folder;     // its path, ending in "/"
    std::map<std::string, Identity> written;
    std::set<std::string> prefixes;
    int place = -1;         // this copy's place, locked while it is open
    std::string placeName;  // its name in the folder
    bool noPlace = false;   // it could not be made
};

const char kPlacePrefix[] = "copy-";

Use& TheUse()
{
    static Use use;
    return use;
}

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The file's contents as one number (FNV-1a), read without following a
// link; false when it cannot be read.
bool HashOf(const std::string& path, uint64_t* hash)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    uint64_t h = 1469598103934665603ull;
    char buf[65536];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            close(fd);
            return false;
        }
        for (ssize_t k = 0; k < n; ++k) {
            h ^= static_cast<unsigned char>(buf[k]);
            h *= 1099511628211ull;
        }
    }
    close(fd);
    *hash = h;
    return true;
}

bool IdentityOf(const std::string& path, Identity* id)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    id->device = st.st_dev;
    id->inode = st.st_ino;
    id->size = st.st_size;
    id->modified = st.st_mtim;
    id->changed = st.st_ctim;
    return HashOf(path, &id->contents);
}

bool SameIdentity(const Identity& a, const Identity& b)
{
    return a.device == b.device && a.inode == b.inode && a.size == b.size && SameTime(a.modified, b.modified) &&
           SameTime(a.changed, b.changed) && a.contents == b.contents;
}

// The entries of the folder open as dir, from its first on: read through
// a descriptor of its own, so that no reading moves another one's place.
std::vector<std::string> Entries(int dir)
{
    std::vector<std::string> names;
    const int own = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = own < 0 ? nullptr : fdopendir(own);
    if (!listing) {
        if (own >= 0)
            close(own);
        return names;
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(listing);
    return names;
}

void RemoveOwnFiles(const Use& use)
{
    for (const auto& [path, noted] : use.written) {
        Identity now;
        if (IdentityOf(path, &now) && SameIdentity(now, noted))
            unlink(path.c_str());
    }
    if (use.prefixes.empty())
        return;
    for (const std::string& name : Entries(use.fd)) {
        for (const std::string& prefix : use.prefixes) {
            struct stat st;
            if (name.compare(0, prefix.size(), prefix) == 0 &&
                fstatat(use.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) {
                unlinkat(use.fd, name.c_str(), 0);
                break;
            }
        }
    }
}

// Removes everything in the folder open as dir, never following a link: a
// link goes, not what it names. Folders below it go with what they hold.
void RemoveContents(int dir, int depth)
{
    for (const std::string& name : Entries(dir)) {
        struct stat st;
        if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISDIR(st.st_mode)) {
            unlinkat(dir, name.c_str(), 0);
            continue;
        }
        const int below = depth < 16 ? openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
        if (below < 0)
            continue;
        RemoveContents(below, depth + 1);
        close(below);
        unlinkat(dir, name.c_str(), AT_REMOVEDIR);
    }
}

// Removes the places of the folder open as dir whose lock nobody holds:
// their copies have ended.
void RemoveEndedPlaces(int dir)
{
    for (const std::string& name : Entries(dir)) {
        if (name.compare(0, sizeof kPlacePrefix - 1, kPlacePrefix) != 0)
            continue;
        const int place = openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (place < 0)
            continue;
        struct stat st;
        if (fstat(place, &st) == 0 && st.st_uid == geteuid() && flock(place, LOCK_EX | LOCK_NB) == 0) {
            RemoveContents(place, 0);
            unlinkat(dir, name.c_str(), AT_REMOVEDIR);
        }
        close(place);
    }
}

// Makes this copy's place, locked at once. A copy that looked at it before
// the lock took it for the place of a copy that has ended and may have
// removed it: it is then made anew.
bool MakePlace(Use& use)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string name = use.folder + kPlacePrefix + "XXXXXX";
        if (!mkdtemp(name.data()))
            return false;
        const int place = open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (place < 0)
            return false;
        // The user's to write, whatever the umask (0277 leaves 0500).
        fchmod(place, S_IRWXU);
        int locked;
        while ((locked = flock(place, LOCK_EX)) != 0 && errno == EINTR) {
        }
        struct stat st;
        if (locked != 0) {
            // A file system that takes no locks: no place can be kept there.
            close(place);
            rmdir(name.c_str());
            return false;
        }
        if (fstat(place, &st) == 0 && st.st_nlink > 0) {
            use.place = place;
            use.placeName = name.substr(use.folder.size());
            Guardian::HoldPlace(place);
            return true;
        }
        close(place);
    }
    return false;
}

// This copy's place goes, with everything in it.
void RemovePlace(Use& use)
{
    if (use.place < 0)
        return;
    RemoveContents(use.place, 0);
    unlinkat(use.fd, use.placeName.c_str(), AT_REMOVEDIR);
    Guardian::HoldPlace(-1);
    close(use.place);
    use.place = -1;
}

}  // namespace

void Join(const wxString& folder)
{
    Use& use = TheUse();
    if (use.fd >= 0)
        return;
    std::string name(folder.fn_str());
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    const int fd = open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    while (flock(fd, LOCK_SH) != 0) {
        if (errno != EINTR) {
            close(fd);
            return;
        }
    }
    use.fd = fd;
    use.folder = name + "/";
    RemoveEndedPlaces(fd);
}

wxString OwnPlace()
{
    Use& use = TheUse();
    if (use.fd < 0 || (use.place < 0 && (use.noPlace || !MakePlace(use)))) {
        use.noPlace = use.fd >= 0;
        return wxString();
    }
    return wxString((use.folder + use.placeName + "/").c_str(), *wxConvFileName);
}

void NoteWritten(const wxString& path)
{
    Use& use = TheUse();
    const std::string name(path.fn_str());
    if (use.fd < 0 || name.compare(0, use.folder.size(), use.folder) != 0)
        return;
    Identity id;
    if (IdentityOf(name, &id))
        use.written[name] = id;
    else
        use.written.erase(name);
}

void NoteOwnNames(const wxString& prefix)
{
    const std::string name(prefix.fn_str());
    if (!name.empty() && name.find('/') == std::string::npos)
        TheUse().prefixes.insert(name);
}

bool EndUse(const std::function<void()>& emptyFolder)
{
    Use& use = TheUse();
    RemovePlace(use);
    // The share becomes the only one when no other copy holds any; while
    // it is held so, no copy can join.
    const bool alone = use.fd >= 0 && flock(use.fd, LOCK_EX | LOCK_NB) == 0;
    if (alone)
        emptyFolder();
    else if (use.fd >= 0)
        RemoveOwnFiles(use);
    if (use.fd >= 0)
        close(use.fd);
    use = Use();
    return alone;
}

}  // namespace TempFiles
