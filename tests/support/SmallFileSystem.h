// A small file system of the test's own that fills up: a tmpfs of a given
// size mounted on a folder, in a mount namespace of this test program's own
// (it goes with the program, and the tools it starts write into it too).
// Mounting needs the super-user: where it cannot be done, WhyNot() says
// why, for the test to skip.
#pragma once

#include <wx/string.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <sched.h>
#include <sys/mount.h>

class SmallFileSystem
{
public:
    // Mounts a tmpfs of that many bytes (rounded up to whole pages) on the
    // folder, which must exist.
    SmallFileSystem(const wxString& folder, unsigned long long bytes) : m_folder(folder)
    {
        static bool ownNamespace = false;
        static std::string namespaceRefused;
        if (!ownNamespace && namespaceRefused.empty()) {
            if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                namespaceRefused = std::string("no mount namespace of the test's own: ") + std::strerror(errno);
            else
                ownNamespace = true;
        }
        if (!ownNamespace) {
            m_whyNot = namespaceRefused;
            return;
        }
        const std::string options = "size=" + std::to_string(bytes);
        if (mount("tmpfs", folder.utf8_str(), "tmpfs", 0, options.c_str()) != 0)
            m_whyNot = "no file system of the test's own can be mounted here: " + std::string(std::strerror(errno));
    }
    ~SmallFileSystem()
    {
        if (Mounted())
            umount2(m_folder.utf8_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return m_whyNot.empty(); }
    const std::string& WhyNot() const { return m_whyNot; }

    // The room that a whole file of that many bytes takes: whole pages.
    static unsigned long long RoomOf(unsigned long long fileBytes) { return (fileBytes + kPage - 1) / kPage * kPage; }
    // The room in which only the share given (0.97: 97 %) of a file of that
    // many bytes fits: whole pages, below that share.
    static unsigned long long RoomFor(unsigned long long fileBytes, double share)
    {
        return static_cast<unsigned long long>(static_cast<double>(fileBytes) * share) / kPage * kPage;
    }

private:
    static constexpr unsigned long long kPage = 4096;

    wxString m_folder;
    std::string m_whyNot;
};
