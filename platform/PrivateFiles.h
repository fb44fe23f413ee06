// The per-user data folder and the temporary folder are the user's alone:
// they are made (or put back) with mode 0700 whatever the umask, and the
// files the program writes into them are opened without following a link,
// so nothing planted there can turn a write towards another file.
#pragma once

#include <wx/string.h>

#include <string>

class wxWindow;

namespace PrivateFiles {

// Makes the folder (its last level only) with mode 0700, or sets an
// existing folder of the user's to 0700. Never logs through the library:
// a folder that cannot be made or is not a folder of the user's gives one
// line on stderr and false.
bool MakeFolder(const wxString& path);

// Makes the temporary folder: as MakeFolder, but only a real folder of the
// user's own is taken. A symbolic link standing at the path is removed
// (never followed: what it names is left alone), and so is an empty folder
// of another user; a new folder with mode 0700 takes its place. True when a
// private folder of the user's own stands at the path afterwards;
// otherwise one line on stderr and false.
bool MakeOwnFolder(const wxString& path);

// Whether tools must not write into the folder: a symbolic link or a
// folder of another user stands at the path, or the folder that holds it
// is not the user's. Nothing at the path, or a plain file there, is no
// such danger: a write into it fails by itself.
bool IsUnsafeFolder(const wxString& path);

// When the folder is unsafe (IsUnsafeFolder), tells the user so in one
// message and returns false: no tool may be run into it. True otherwise.
bool CheckToolFolder(const wxString& path, wxWindow* parent = nullptr);

enum class WriteResult { Written, NotPlainFile, Failed };

// Writes every byte to the open file, again after an interrupted or short
// write; false, with errno telling why, when a write fails.
bool WriteAll(int fd, const std::string& bytes);

// Replaces the file's contents with the bytes. A symbolic link (or a
// FIFO, device, folder) standing at the path is never opened through:
// it is left as it is and NotPlainFile comes back. A new file gets mode
// 0600 whatever the umask. A file written in the temporary folder is noted
// as this copy's (TempFiles::NoteWritten). Reports nothing.
WriteResult Replace(const wxString& path, const std::string& bytes);

// Writes the bytes into a new file made beside the path (so that the
// rename stays within its file system) and renames it over the name: what
// a link standing there points at, and every other name of a file standing
// there, never see them, and what stood there stays whole until the new
// file takes its place. The new file gets the mode given, or with -1 the
// mode a new file gets under the umask. Until it has the name it is
// unfinished (see Leftovers). False, with errno telling why, when it cannot
// be written; what stood at the name is then as it was, and nothing is
// left behind.
bool WriteAndRenameOver(const std::string& path, const std::string& bytes, int mode = -1);

// Replace with the text as UTF-8, the names in it as their own bytes
// (FileNames::ToBytes). When something other than a plain file
// stands at the path, the user is told once per path (through the prompt
// handler) that the file was not written. Other failures go to stderr.
// Returns true when the file was written.
bool WriteText(const wxString& path, const wxString& text);

}  // namespace PrivateFiles
