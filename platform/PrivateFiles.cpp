#include "PrivateFiles.h"

#include "FileNames.h"
#include "Leftovers.h"
#include "Prompts.h"
#include "TempFiles.h"

#include <wx/intl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFiles {

namespace {

// One stderr line: "Quillfern: the <what> <path> <failure>: <reason>".
void Complain(const char* what, const wxString& path, const char* failure, int error)
{
    std::fprintf(stderr, "Quillfern: the %s %s %s: %s\n", what, static_cast<const char*>(path.utf8_str()), failure,
                 std::strerror(error));
}

// The path without trailing separators: "link/" would name what the link
// points to.
std::string WithoutTrailingSlashes(const wxString& path)
{
    std::string name(path.fn_str());
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    return name;
}

// Sets the mode of the folder open as fd (a path descriptor, which needs no
// permission on the folder itself) to 0700, through the descriptor's name
// in /proc; without /proc, through name, and then the folder behind fd must
// show the new mode.
bool SetPrivateMode(int fd, const char* name)
{
    char own[32];
    std::snprintf(own, sizeof own, "/proc/self/fd/%d", fd);
    if (chmod(own, 0700) == 0)
        return true;
    struct stat st;
    return chmod(name, 0700) == 0 && fstat(fd, &st) == 0 && (st.st_mode & 07777) == 0700;
}

// Opens the folder (with openFlags besides the usual ones) and makes it
// private: it must belong to the user, and its mode becomes 0700. The
// folder is opened as a path only, so that a folder the umask left without
// any permission (mode 0) is made private too.
bool MakeOpenedFolderPrivate(const char* name, int openFlags, const wxString& path)
{
    const int fd = open(name, O_PATH | O_DIRECTORY | O_CLOEXEC | openFlags);
    if (fd < 0) {
        Complain("folder", path, "could not be opened", errno);
        return false;
    }
    struct stat st;
    bool ok = fstat(fd, &st) == 0;
    if (!ok) {
        Complain("folder", path, "could not be examined", errno);
    } else if (!S_ISDIR(st.st_mode)) {
        Complain("folder", path, "could not be opened", ENOTDIR);
        ok = false;
    } else if (st.st_uid != geteuid()) {
        std::fprintf(stderr, "Quillfern: the folder %s belongs to another user; it is not used as a private folder.\n",
                     static_cast<const char*>(path.utf8_str()));
        ok = false;
    } else if ((st.st_mode & 07777) != 0700 && !SetPrivateMode(fd, name)) {
        Complain("folder", path, "could not be made private", errno);
        ok = false;
    }
    close(fd);
    return ok;
}

}  // namespace

bool MakeOwnFolder(const wxString& path)
{
    const std::string name = WithoutTrailingSlashes(path);
    struct stat st;
    if (lstat(name.c_str(), &st) == 0 && (S_ISLNK(st.st_mode) || (S_ISDIR(st.st_mode) && st.st_uid != geteuid()))) {
        const bool link = S_ISLNK(st.st_mode);
        if ((link ? unlink(name.c_str()) : rmdir(name.c_str())) != 0) {
            Complain("folder", path,
                     link ? "is a link and could not be removed" : "belongs to another user and could not be removed",
                     errno);
            return false;
        }
        std::fprintf(stderr, "Quillfern: the folder %s was %s; a new private folder takes its place.\n",
                     static_cast<const char*>(path.utf8_str()), link ? "a link" : "a folder of another user");
    }
    if (mkdir(name.c_str(), 0700) != 0 && errno != EEXIST) {
        Complain("folder", path, "could not be created", errno);
        return false;
    }
    // Opened without following a link, so that what is made private is the
    // folder that stands there.
    return MakeOpenedFolderPrivate(name.c_str(), O_NOFOLLOW, path);
}

bool IsUnsafeFolder(const wxString& path)
{
    const std::string name = WithoutTrailingSlashes(path);
    struct stat st;
    if (lstat(name.c_str(), &st) == 0 && (S_ISLNK(st.st_mode) || (S_ISDIR(st.st_mode) && st.st_uid != geteuid())))
        return true;
    // The folder that holds it (a link the user made to a folder of theirs
    // is that folder).
    const size_t slash = name.rfind('/');
    const std::string holder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    return stat(holder.c_str(), &st) == 0 && st.st_uid != geteuid();
}

bool CheckToolFolder(const wxString& path, wxWindow* parent)
{
    if (!IsUnsafeFolder(path))
        return true;
    Prompts::Message(wxString::Format(_("The temporary folder \"%s\" is not a folder of your own and could not be "
                                        "replaced. No tool runs until it is moved away."),
                                      path),
                     _("Error"), wxOK | wxICON_ERROR, parent);
    return false;
}

bool MakeFolder(const wxString& path)
{
    const wxCharBuffer name = path.fn_str();
    if (mkdir(name.data(), 0700) != 0 && errno != EEXIST) {
        Complain("folder", path, "could not be created", errno);
        return false;
    }
    // A link the user made to a folder of theirs is taken; the folder it
    // names is made private like the folder itself.
    return MakeOpenedFolderPrivate(name.data(), 0, path);
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

WriteResult Replace(const wxString& path, const std::string& bytes)
{
    const wxCharBuffer name = path.fn_str();
    // O_NONBLOCK keeps a FIFO standing at the path from blocking the open.
    // A file made here is the user's to read and write again, whatever the
    // umask.
    int fd = open(name.data(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    const bool made = fd >= 0;
    if (fd < 0 && errno == EEXIST)
        fd = open(name.data(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP || errno == EISDIR || errno == ENXIO ? WriteResult::NotPlainFile : WriteResult::Failed;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return WriteResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return WriteResult::NotPlainFile;
    }
    // The failing call's errno is what the caller sees.
    int error = 0;
    if (made && (st.st_mode & 07777) != 0600 && fchmod(fd, 0600) != 0)
        error = errno;
    if (error == 0 && ftruncate(fd, 0) != 0)
        error = errno;
    if (error == 0 && !WriteAll(fd, bytes))
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    errno = error;
    const bool ok = error == 0;
    if (ok)
        TempFiles::NoteWritten(path);
    return ok ? WriteResult::Written : WriteResult::Failed;
}

bool WriteText(const wxString& path, const wxString& text)
{
    const WriteResult result = Replace(path, FileNames::ToBytes(text));
    if (result == WriteResult::Written)
        return true;
    if (result == WriteResult::Failed) {
        Complain("file", path, "could not be written", errno);
        return false;
    }
    std::fprintf(stderr, "Quillfern: %s was not written: something other than a plain file stands there.\n",
                 static_cast<const char*>(path.utf8_str()));
    static std::set<wxString> told;
    if (told.insert(path).second)
        Prompts::Message(wxString::Format(_("%s was not written: a link or another special file stands in its place."),
                                          path),
                         _("Error"), wxOK | wxICON_ERROR);
    return false;
}

bool WriteAndRenameOver(const std::string& path, const std::string& bytes, int mode)
{
    int fd = -1;
    std::string temp;
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld-%u.new", static_cast<long>(getpid()), attempt);
        temp = path + suffix;
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode < 0 ? 0666 : 0600);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    // Until it has taken the name, the new file is unfinished.
    Leftovers::Unfinished(temp, fd);
    bool ok = WriteAll(fd, bytes) && (mode < 0 || fchmod(fd, static_cast<mode_t>(mode)) == 0) && fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok)
        unlink(temp.c_str());
    Leftovers::Finished(temp);
    errno = error;
    return ok;
}

}  // namespace PrivateFiles
