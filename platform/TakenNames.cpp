/*
 * Takes a name away from a symbolic link or a plain file with several names, so that a tool can
 * make a file of its own there, and keeps what stood there: a link by the text it points to, a
 * shared file by an O_PATH descriptor. GiveBack puts the name back only while nothing stands at
 * it. Forget and Clear drop what was kept and close the descriptors. TakeAway comes before the
 * tool writes; GiveBack or Forget follows.
 */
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
    // lstat does not follow a link, so a link gives false; st_nlink above 1 means another name
    // holds the same inode.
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
        // n equal to the buffer size means readlink may have cut the text short, so such a link is
        // refused and the name is not taken.
        if (n < 0 || static_cast<size_t>(n) >= sizeof buffer)
            return false;
        taken.link.assign(buffer, static_cast<size_t>(n));
    } else if (S_ISREG(st.st_mode) && st.st_nlink > 1) {
        // The file is kept at hand, though not by a name of its own, to be
        // given the name again.
        taken.file = open(name.data(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat opened;
        // The opened file must be the one lstat saw; if the name was swapped between the two
        // calls, nothing is taken.
        if (taken.file < 0 || fstat(taken.file, &opened) != 0 || opened.st_dev != st.st_dev ||
            opened.st_ino != st.st_ino) {
            Close(taken);
            return false;
        }
    } else {
        return false;
    }
    // The name is removed only once what stood there is kept; if the unlink fails, the descriptor
    // is closed and the name stays as it was.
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
        // Restores only when lstat fails with ENOENT; while a file stands there, the entry stays
        // kept.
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
            // AT_SYMLINK_FOLLOW makes linkat follow the /proc entry to the opened file, which gets
            // the name again.
            given = linkat(AT_FDCWD, own, AT_FDCWD, name.data(), AT_SYMLINK_FOLLOW) == 0;
        }
        // If the name could not be given back, the entry stays, so a later GiveBack can try again.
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
    // Setting file to -1 makes a second Close do nothing.
    taken.file = -1;
}

bool WriteAsNewFile(const wxString& path, const std::string& bytes)
{
    return PrivateFiles::WriteAndRenameOver(FileNames::ToBytes(path), bytes);
}
