// A fuzz input for code that reads a file by its path: the bytes go into a
// file in memory that no folder lists, opened by its /proc name, so nothing
// is left behind however the run ends.
#pragma once

#include <wx/string.h>

#include <cstddef>

#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

class MemoryFile
{
public:
    explicit MemoryFile(const char* name)
        : m_fd(memfd_create(name, MFD_CLOEXEC)), m_path(wxString::Format("/proc/self/fd/%d", m_fd))
    {
    }

    bool IsOk() const { return m_fd >= 0; }
    const wxString& Path() const { return m_path; }

    // Makes the bytes the file's whole contents; false when that fails.
    bool Write(const void* data, size_t size) const
    {
        if (m_fd < 0 || ftruncate(m_fd, 0) != 0)
            return false;
        const char* bytes = static_cast<const char*>(data);
        size_t done = 0;
        while (done < size) {
            const ssize_t n = pwrite(m_fd, bytes + done, size - done, static_cast<off_t>(done));
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

private:
    int m_fd;
    wxString m_path;
};
