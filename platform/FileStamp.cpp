#include "FileStamp.h"

#include <sys/stat.h>

FileStamp FileStamp::Of(const wxString& path, bool followLink)
{
    FileStamp stamp;
    struct stat st;
    if (path.empty() || (followLink ? stat(path.fn_str(), &st) : lstat(path.fn_str(), &st)) != 0)
        return stamp;
    stamp.present = true;
    stamp.regular = S_ISREG(st.st_mode);
    stamp.link = S_ISLNK(st.st_mode);
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedSeconds = st.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = st.st_mtim.tv_nsec;
    return stamp;
}

bool FileStamp::operator==(const FileStamp& other) const
{
    return present == other.present && regular == other.regular && link == other.link && device == other.device &&
           inode == other.inode && size == other.size && modifiedSeconds == other.modifiedSeconds &&
           modifiedNanoseconds == other.modifiedNanoseconds;
}
