// What a copy of the program leaves when it ends abruptly (killed, crashed,
// the power cut): the empty files that held names, the file a tool was
// writing into, a copy of the settings not yet renamed. Each is unfinished,
// and must never be taken for a finished file.
//
// While such a file is unfinished, the copy names it in a record of its
// own in the data folder: its path, device and inode (and its birth time,
// where the file system keeps one), as the copy made it.
// The copy keeps the record locked while it runs (the kernel lets the lock
// go when the copy ends, however it ends), and removes the record once
// nothing in it is unfinished. A record that nobody holds locked belongs to
// a copy that no longer runs: the files it names are removed, each only
// while the file it names stands at its name still.
#pragma once

#include <string>

namespace Leftovers {

// The folder in which this copy keeps its record from now on (a record
// already begun stays where it is until it is over). Until this is called
// nothing is recorded.
void UseFolder(const std::string& folder);

// The file just made at path, open as fd, is unfinished: the record names
// it (a relative path from the working folder) until Finished. Noting a
// change, here and in Finished, leaves errno as it was.
void Unfinished(const std::string& path, int fd);
// The same for the file at path, when it is still the plain file of that
// device and inode (a tool made it anew); else nothing is noted.
void Unfinished(const std::string& path, unsigned long long device, unsigned long long inode);

// The file at path is finished, or gone: the record names it no longer.
void Finished(const std::string& path);

// Removes what copies that no longer run left unfinished, as their records
// in the folder of UseFolder name it, and then their records. A file is
// removed only while the file its record names (the same device, inode
// and birth time, a plain file) stands at its name: a link standing there, or a
// file another program put there, stays. Returns how many were removed.
int RemoveLeftByEndedCopies();

}  // namespace Leftovers
