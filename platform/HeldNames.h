// File names that the program has chosen for files it is about to write,
// held until they are written: each is made at once as an empty file,
// exclusively and never through a link, so that no other program (another
// running copy, say) chooses the same name meanwhile. A held name stays
// this holder's as long as what stands there is what the holder last left
// (the same file, unchanged); a name whose file another program replaced,
// wrote into or took away is no longer held.
//
// A tool opens the held file again to write it: while its name is held
// the file is its user's to read and write, whatever the umask (0277 would
// make it 0400), and once the name is let go the file the holder made has
// the mode the umask gives. Until then the file is unfinished, and noted
// as such (see Leftovers).
//
// A file from before that the holder's tool writes into (a plain file of
// one name, which the user agreed to replace) is the holder's own only
// from the moment the tool has begun to write it: from then on it is held,
// and unfinished, as a file the holder made, but its mode stays as it is.
#pragma once

#include "FileStamp.h"

#include <wx/string.h>

#include <vector>

class HeldNames
{
public:
    HeldNames() = default;
    // Takes away every name still held.
    ~HeldNames();
    HeldNames(const HeldNames&) = delete;
    HeldNames& operator=(const HeldNames&) = delete;

    enum class Hold {
        HELD,    // the empty file is made and the name is held
        TAKEN,   // something stands at the name (a file, a folder, a link)
        FAILED,  // the file cannot be made there (no such folder, no right to write)
    };
    Hold Take(const wxString& path);
    // The file from before at path, which stood there as before when the
    // holder's tool was started on it, is held from now on as the holder's
    // own once that tool has begun to write it (the same file, of another
    // size or time), and noted as unfinished. False while it still stands
    // as it stood, or when another file stands there (another inode, a
    // link, nothing). A name held already stays as it is held: true.
    bool Adopt(const wxString& path, const FileStamp& before);

    bool Holds(const wxString& path) const;
    // Held, and what stands there is as this holder left it.
    bool StillOurs(const wxString& path) const;
    // What stands at a held name now is this holder's (its own tool wrote
    // it).
    void Update(const wxString& path);
    // The name is held no longer; what stands there stays (the file the
    // holder made gets the umask's mode; a file from before keeps its own).
    void Forget(const wxString& path);
    // Takes the name away again: its file goes when it is still as this
    // holder left it; then the name is forgotten.
    void Release(const wxString& path);
    void ReleaseAll();

private:
    struct Held {
        wxString path;
        FileStamp stamp;    // what the holder last left there
        unsigned mode = 0;  // the mode the umask gave the file the holder made
        bool made = true;   // the holder made it; else it is a file from before
    };
    std::vector<Held>::iterator Find(const wxString& path);
    std::vector<Held>::const_iterator Find(const wxString& path) const;

    std::vector<Held> m_held;
};
