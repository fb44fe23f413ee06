#include "HeldNames.h"

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    close(fd);
    m_held.emplace_back(path, stamp);
    return Hold::HELD;
}

std::vector<std::pair<wxString, FileStamp>>::iterator HeldNames::Find(const wxString& path)
{
    for (auto it = m_held.begin(); it != m_held.end(); ++it) {
        if (it->first == path)
            return it;
    }
    return m_held.end();
}

std::vector<std::pair<wxString, FileStamp>>::const_iterator HeldNames::Find(const wxString& path) const
{
    for (auto it = m_held.begin(); it != m_held.end(); ++it) {
        if (it->first == path)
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
    return it != m_held.end() && it->second.present && FileStamp::Of(path) == it->second;
}

void HeldNames::Update(const wxString& path)
{
    const auto it = Find(path);
    if (it != m_held.end())
        it->second = FileStamp::Of(path);
}

void HeldNames::Forget(const wxString& path)
{
    const auto it = Find(path);
    if (it != m_held.end())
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
        Release(m_held.back().first);
}
