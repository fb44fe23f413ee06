// What a copy of the program leaves when it ends abruptly (killed, crashed,
// the power cut): the empty files that held names, the file a tool was
// writing into, a copy of the settings not yet renamed. Each is unfinished,
// and must never be taken for a finished file.
//
// While such a file is unfinished, the copy names it in a record of its
// own in the data folder: its path, device and inode (and its birth time,
// where the file system keeps one), as the copy made it. The copy keeps the
// record locked while it runs, and so does its guardian (see Guardian) until
// it has noted, once the copy has gone, how the copy left each file that
// the record names: its size and the times of its last change. The copy
// removes the record once nothing in it is unfinished. A record that nobody
// holds locked belongs to a copy that no longer runs: the files it names
// are removed, each only while it stands at its name still as that copy
// left it. A file that anything wrote into, changed or made anew since is
// not the copy's any more, and stays.
//
// Records are kept and read only in a data folder that is the user's own,
// and only a record of the user's own is obeyed: what another account
// planted there never removes anything.
//
// Every line that lets a file go reaches the disk after the file itself
// does, so that a power cut never turns a finished file into a leftover nor
// a cut one into a finished file.
#pragma once

#include <string>

namespace Leftovers {

// The folder in which this copy keeps its record from now on (a record
// already begun stays where it is until it is over), and in which records
// are looked for. Until this is called nothing is recorded. A folder that
// is not the user's own (its owner is another user, or a link of another
// user's leads to it) is never used: that is said once, on stderr.
void UseFolder(const std::string& folder);

// The file just made at path, open as fd, is unfinished: the record names
// it (a relative path from the working folder) until Finished. Noting a
// change, here and in Finished, leaves errno as it was.
void Unfinished(const std::string& path, int fd);
// The same for the file at path, when it is still the plain file of that
// device and inode (a tool made it anew); else nothing is noted.
void Unfinished(const std::string& path, unsigned long long device, unsigned long long inode);

// The file at path is finished, or gone: the record names it no longer.
// The plain file that stands at the name then (the finished file, or one
// that a tool renamed over it), and its name, are on the disk before that
// line is, and the line before this returns.
void Finished(const std::string& path);

// Removes what copies that no longer run left unfinished, as their records
// in the folder of UseFolder name it, and then their records. A file is
// removed only while the file its record names (the same device, inode
// and birth time, a plain file) stands at its name as the ended copy left
// it (the same size and times of the last change, as its guardian noted
// them): a link standing there, a file another program put there or wrote
// into, stays. A file that no guardian noted (it was ended too, or the
// power went) is removed only when both it and the record were last changed
// before the system started, and the file no later than the record's date
// (see KeepCurrent): nothing can have touched it after its copy ended. A record
// that is not the user's own (another account's, or one that others may
// write) is not obeyed, and said so on stderr. Returns how many files were
// removed.
int RemoveLeftByEndedCopies();

// While this copy's tools run, they write into files that its record names
// as unfinished: whatever runs a tool calls this once a second, and the
// record is dated a few seconds ahead (kRecordAheadSeconds), past what the
// tools write until the next call. A file last changed later than its
// record was changed after the copy had ended (its guardian too, perhaps),
// and stays. Nothing while nothing is unfinished.
constexpr int kRecordAheadSeconds = 3;
void KeepCurrent();

// In the guardian of a copy that has gone (see Guardian), with the copy's
// record open as fd: notes in the record how the copy left each file that
// it still names as unfinished, and puts the record on the disk.
void NoteHowLeft(int fd);

// Tests only: the moment the system started, in nanoseconds of the real
// time clock, as RemoveLeftByEndedCopies takes it; 0 gives back the
// system's own.
void SetBootTimeForTesting(long long nanoseconds);

}  // namespace Leftovers
