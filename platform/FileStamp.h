// What stands under a file name at one moment, as the name itself has it
// (a symbolic link is not followed, unless asked): enough to tell
// afterwards whether a tool has written there since.
#pragma once

#include <wx/string.h>

struct FileStamp {
    bool present = false;  // something stands under the name
    bool regular = false;  // a plain file (not a link, folder or device)
    bool link = false;     // a symbolic link, also one that points nowhere
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modifiedSeconds = 0;
    long modifiedNanoseconds = 0;

    // followLink: the file the name leads to, a link followed.
    static FileStamp Of(const wxString& path, bool followLink = false);
    // The file that the open file descriptor refers to.
    static FileStamp Of(int fd);

    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};
