// A name that the program replaces gets a file of its own: what stands
// there is never written into under that name when something else would
// see what is written.
// - A symbolic link (also one that points nowhere): what it points at is
//   never written.
// - A plain file that has other names too (hard links): what is written
//   into it under one of its names, every other name holds as well, so the
//   other names keep the file as it is.
// The name is taken away from such a thing before a tool makes its file
// there, and can be given back to it should that file not come to be.
#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

class TakenNames
{
public:
    TakenNames() = default;
    // Forgets every name taken away (see Clear).
    ~TakenNames();
    TakenNames(const TakenNames&) = delete;
    TakenNames& operator=(const TakenNames&) = delete;

    // Whether a plain file that has other names as well stands at the name
    // (a link standing there is not followed).
    static bool SharesItsFile(const wxString& path);
    // Whether what stands at the name is never written into under it: a
    // symbolic link, or a plain file that shares its file (SharesItsFile).
    static bool NeverWrittenInto(const wxString& path);

    // Takes the name away from the link or the shared file that stands at
    // it (NeverWrittenInto), keeping in mind what it was: a tool then makes
    // a file of its own there. False when nothing of the kind stands there
    // or the name cannot be taken away; it is then as it was.
    bool TakeAway(const wxString& path);
    // Gives the name back to what it was taken away from, once nothing
    // stands there; it is forgotten then. Nothing for a name that was not
    // taken away, or while something stands there.
    void GiveBack(const wxString& path);
    // The name stays with what stands there now, for good: what it was
    // taken away from is forgotten (a shared file keeps its other names, and
    // the descriptor that kept it at hand is closed). Nothing for a name that
    // was not taken away.
    void Forget(const wxString& path);
    // Forgets every name taken away: each stays as it is.
    void Clear();

private:
    struct Taken {
        wxString path;
        std::string link;  // what a link that stood there pointed to
        int file = -1;     // the shared file that stood there, opened as a path
    };
    static void Close(Taken& taken);

    std::vector<Taken> m_taken;
};

// Writes the bytes as a new file under the name, as
// PrivateFiles::WriteAndRenameOver does, for a name as the program shows
// it: neither what a link standing there points at nor another name of a
// file standing there ever sees them. The new file has the mode a new file
// gets under the umask.
bool WriteAsNewFile(const wxString& path, const std::string& bytes);
