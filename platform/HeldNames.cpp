#include "HeldNames.h"

#include "Leftovers.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const mode_t kOwnersToWrite = S_IRUSR | S_IWUSR;

std::string Bytes(const wxString& path)
{
    return std::string(path.fn_str());
}

// Gives the file at path the mode, when it is still the file of the stamp
// (a link standing there is not followed).
void SetModeOf(const wxString& path, const FileStamp& stamp, mode_t mode)
{
    const int fd = open(path.fn_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    const FileStamp now = FileStamp::Of(fd);
    if (now.regular && now.device == stamp.device && now.inode == stamp.inode) {
        // A descriptor opened as a path takes no fchmod: its name in /proc
        // names the file it was opened on.
        char own[32];
        std::snprintf(own, sizeof own, "/proc/self/fd/%d", fd);
        chmod(own, mode);
    }
    close(fd);
}

}  // namespace

HeldNames::~HeldNames()
{
    ReleaseAll();
}

HeldNames::Hold HeldNames::Take(const wxString& path)
{
    if (path.empty())
        return Hold::FAILED;
    // O_EXCL: nothing that stands there, a link that points nowhere
    // included, is ever opened. The mode is the one a tool would give the
    // file.
    const int fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? Hold::TAKEN : Hold::FAILED;
    struct stat st;
    const mode_t mode = fstat(fd, &st) == 0 ? st.st_mode & 07777 : 0666;
    if ((mode & kOwnersToWrite) != kOwnersToWrite)
        fchmod(fd, mode | kOwnersToWrite);
    // Dated a moment back: a tool that opens the file to write it, even
    // one that leaves it empty, dates it now, so the held file is told
    // apart from what the tool made of it.
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    clock_gettime(CLOCK_REALTIME, &times[1]);
    times[1].tv_sec -= 1;
    futimens(fd, times);
    // Noted of the file itself, before it is let go: another program may
    // put its own file at the name the moment it is closed.
    const FileStamp stamp = FileStamp::Of(fd);
    Leftovers::Unfinished(Bytes(path), fd);
    close(fd);
    m_held.push_back({path, stamp, mode});
    return Hold::HELD;
}

bool HeldNames::Adopt(const wxString& path, const FileStamp& before)
{
    if (path.empty() || !before.regular)
        return false;
    if (Holds(path))
        return true;
    const FileStamp now = FileStamp::Of(path);
    if (!now.regular || now.device != before.device || now.inode != before.inode || now == before)
        return false;
    // Noted only while the file at the name is still that one. What the
    // holder last left there is the file as it stood before, as for a held
    // file that the tool has written into since: Release leaves it, and
    // whoever ended the tool judges what it wrote.
    Leftovers::Unfinished(Bytes(path), now.device, now.inode);
    Held held;
    held.path = path;
    held.stamp = before;
    held.made = false;
    m_held.push_back(held);
    return true;
}

std::vector<HeldNames::Held>::iterator HeldNames::Find(const wxString& path)
{
    for (auto it = m_held.begin(); it != m_held.end(); ++it) {
        if (it->path == path)
            return it;
    }
    return m_held.end();
}

std::vector<HeldNames::Held>::const_iterator HeldNames::Find(const wxString& path) const
{
    for (auto it = m_held.begin(); it != m_held.end(); ++it) {
        if (it->path == path)
            return it;
    }
    return m_held.end();
}

bool HeldNames::Holds(const wxString& path) const
{
    return !path.empty() && Find(path) != m_held.end();
}

bool HeldNames::StillOurs(const wxString& path) const
{
    const auto it = Find(path);
    return it != m_held.end() && it->stamp.present && FileStamp::Of(path) == it->stamp;
}

void HeldNames::Update(const wxString& path)
{
    const auto it = Find(path);
    if (it == m_held.end())
        return;
    const FileStamp now = FileStamp::Of(path);
    // The tool may have made its file anew: that one is the unfinished one.
    if (now.regular && (now.device != it->stamp.device || now.inode != it->stamp.inode))
        Leftovers::Unfinished(Bytes(path), now.device, now.inode);
    it->stamp = now;
}

void HeldNames::Forget(const wxString& path)
{
    const auto it = Find(path);
    if (it == m_held.end())
        return;
    if (it->made && (it->mode & kOwnersToWrite) != kOwnersToWrite)
        SetModeOf(path, it->stamp, it->mode);
    Leftovers::Finished(Bytes(path));
    m_held.erase(it);
}

void HeldNames::Release(const wxString& path)
{
    if (StillOurs(path))
        unlink(path.fn_str());
    Forget(path);
}

void HeldNames::ReleaseAll()
{
    while (!m_held.empty())
        Release(m_held.back().path);
}
