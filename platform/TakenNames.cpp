#include "TakenNames.h"

#include "FileNames.h"
#include "Leftovers.h"
#include "PrivateFiles.h"

#include <cerrno>
#include <climits>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TakenNames::~TakenNames()
{
    Clear();
}

bool TakenNames::SharesItsFile(const wxString& path)
{
    struct stat st;
    return !path.empty() && lstat(path.fn_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1;
}

bool TakenNames::NeverWrittenInto(const wxString& path)
{
    struct stat st;
    return !path.empty() && lstat(path.fn_str(), &st) == 0 &&
           (S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink > 1));
}

bool TakenNames::TakeAway(const wxString& path)
{
    if (path.empty())
        return false;
    const wxCharBuffer name = path.fn_str();
    struct stat st;
    if (lstat(name.data(), &st) != 0)
        return false;
    Taken taken;
    taken.path = path;
    if (S_ISLNK(st.st_mode)) {
        // No link holds more than PATH_MAX - 1 bytes.
        char buffer[PATH_MAX];
        const ssize_t n = readlink(name.data(), buffer, sizeof buffer);
        if (n < 0 || static_cast<size_t>(n) >= sizeof buffer)
            return false;
        taken.link.assign(buffer, static_cast<size_t>(n));
    } else if (S_ISREG(st.st_mode) && st.st_nlink > 1) {
        // The file is kept at hand, though not by a name of its own, to be
        // given the name again.
        taken.file = open(name.data(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat opened;
        if (taken.file < 0 || fstat(taken.file, &opened) != 0 || opened.st_dev != st.st_dev ||
            opened.st_ino != st.st_ino) {
            Close(taken);
            return false;
        }
    } else {
        return false;
    }
    if (unlink(name.data()) != 0) {
        Close(taken);
        return false;
    }
    m_taken.push_back(taken);
    return true;
}

void TakenNames::GiveBack(const wxString& path)
{
    for (auto it = m_taken.begin(); it != m_taken.end(); ++it) {
        if (it->path != path)
            continue;
        const wxCharBuffer name = path.fn_str();
        struct stat st;
        if (lstat(name.data(), &st) == 0 || errno != ENOENT)
            return;
        bool given = false;
        if (it->file < 0) {
            given = symlink(it->link.c_str(), name.data()) == 0;
        } else {
            // The file's name in /proc leads to the file itself; a file
            // whose every other name has gone meanwhile is gone with them.
            char own[32];
            std::snprintf(own, sizeof own, "/proc/self/fd/%d", it->file);
            given = linkat(AT_FDCWD, own, AT_FDCWD, name.data(), AT_SYMLINK_FOLLOW) == 0;
        }
        if (given) {
            Close(*it);
            m_taken.erase(it);
        }
        return;
    }
}

void TakenNames::Forget(const wxString& path)
{
    for (auto it = m_taken.begin(); it != m_taken.end();) {
        if (it->path == path) {
            Close(*it);
            it = m_taken.erase(it);
        } else {
            ++it;
        }
    }
}

void TakenNames::Clear()
{
    for (Taken& taken : m_taken)
        Close(taken);
    m_taken.clear();
}

void TakenNames::Close(Taken& taken)
{
    if (taken.file >= 0)
        close(taken.file);
    taken.file = -1;
}

bool WriteAsNewFile(const wxString& path, const std::string& bytes)
{
    // Beside the name, so that the rename stays within its file system;
    // the open applies the umask as to any new file.
    const std::string target = FileNames::ToBytes(path);
    int fd = -1;
    std::string temp;
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld-%u.new", static_cast<long>(getpid()), attempt);
        temp = target + suffix;
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    // Until it has taken the name, the new file is unfinished.
    Leftovers::Unfinished(temp, fd);
    bool ok = PrivateFiles::WriteAll(fd, bytes) && fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok)
        unlink(temp.c_str());
    Leftovers::Finished(temp);
    errno = error;
    return ok;
}
