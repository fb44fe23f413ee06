// The temporary folder is shared by every running copy of the program: they
// have one data folder. Each copy holds a share of the folder while it runs
// and takes note of the files it writes there. When it ends, it removes
// only those of them that are still as it left them, and the files named
// for it alone, unless no other copy holds a share then: every file below
// the folder is no copy's any more, and the folder is emptied as a whole.
//
// Each copy also has a place of its own in the folder, a folder
// "copy-XXXXXX", for the files that it makes for itself with fixed names
// (snapshots, the preview's picture, the information file of the sheet
// tool, the joiner's list, the sheet tool's frames): no other copy ever
// takes one of them for its own or writes over it. The place is locked for
// as long as the copy runs (and its guardian holds the lock on until the
// copy's tools are over, see Guardian). The copy removes its place when it
// ends; a place whose lock nobody holds is of a copy that ended abruptly,
// and goes, with everything in it, when a copy joins.
#pragma once

#include <wx/string.h>

#include <functional>

namespace TempFiles {

// Takes this copy's share of the folder, held until EndUse. While another
// copy is emptying the folder, this waits until it is done. Nothing
// happens when the folder cannot be opened, or a share is held already.
// The places of copies that have ended go.
void Join(const wxString& folder);

// This copy's place in the folder taken in Join (made the first time it is
// asked for), ending in "/"; empty when there is none: no share is held, or
// no place can be made there.
wxString OwnPlace();

// The copy has just written the file (or a tool it ran has): a file of the
// folder taken in Join is noted as the copy's for as long as it stays as it
// is now. Other files are not noted.
void NoteWritten(const wxString& path);

// Every file of the folder whose name begins with prefix is this copy's
// (a name made from its process id).
void NoteOwnNames(const wxString& prefix);

// Ends this copy's use of the folder: its place goes. When no other copy
// holds a share, emptyFolder is called (with every other copy kept from
// joining until it returns); otherwise the copy's own files are removed, as
// above. The share and every note are given up. True when the folder was
// the copy's alone.
bool EndUse(const std::function<void()>& emptyFolder);

}  // namespace TempFiles
