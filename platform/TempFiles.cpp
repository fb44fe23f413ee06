#include "TempFiles.h"

#include <cerrno>
#include <cstdint>
#include <map>
#include <set>
#include <string>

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
};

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

void RemoveOwnFiles(const Use& use)
{
    for (const auto& [path, noted] : use.written) {
        Identity now;
        if (IdentityOf(path, &now) && SameIdentity(now, noted))
            unlink(path.c_str());
    }
    if (use.prefixes.empty())
        return;
    DIR* dir = fdopendir(dup(use.fd));
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        for (const std::string& prefix : use.prefixes) {
            struct stat st;
            if (name.compare(0, prefix.size(), prefix) == 0 && fstatat(dirfd(dir), name.c_str(), &st,
                                                                         AT_SYMLINK_NOFOLLOW) == 0 &&
                !S_ISDIR(st.st_mode)) {
                unlinkat(dirfd(dir), name.c_str(), 0);
                break;
            }
        }
    }
    closedir(dir);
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
