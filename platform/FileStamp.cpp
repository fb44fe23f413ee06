/*
 * Fills a FileStamp from stat, lstat or fstat. An empty path, a negative descriptor or a failing
 * call gives the default stamp, whose present is false.
 */
#include "FileStamp.h"

#include <sys/stat.h>

namespace {

FileStamp FromStat(const struct stat& st)
{
    FileStamp stamp;
    stamp.present = true;
    stamp.regular = S_ISREG(st.st_mode);
    stamp.link = S_ISLNK(st.st_mode);
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    // Both parts of the modification time are kept, so two writes within the same second can still
    // give different stamps.
    stamp.modifiedSeconds = st.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = st.st_mtim.tv_nsec;
    return stamp;
}

}  // namespace

FileStamp FileStamp::Of(const wxString& path, bool followLink)
{
    struct stat st;
    // lstat is the default, so a link's own stamp is taken; when the link is followed, one that
    // points nowhere gives a stamp that is not present.
    if (path.empty() || (followLink ? stat(path.fn_str(), &st) : lstat(path.fn_str(), &st)) != 0)
        return FileStamp();
    return FromStat(st);
}

FileStamp FileStamp::Of(int fd)
{
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return FileStamp();
    return FromStat(st);
}

bool FileStamp::operator==(const FileStamp& other) const
{
    // Two absent stamps compare equal, since all their fields hold the defaults.
    return present == other.present && regular == other.regular && link == other.link && device == other.device &&
           inode == other.inode && size == other.size && modifiedSeconds == other.modifiedSeconds &&
           modifiedNanoseconds == other.modifiedNanoseconds;
}
