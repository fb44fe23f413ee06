// What the program takes from GLib where GLib's rules are the program's:
// the search of PATH for a program and the URL of a file. GLib alone, not
// the GUI toolkit (see Toolkit.h): code without a window uses these too.
#pragma once

#include <wx/string.h>

namespace GLibRules {

// The program of that bare name in the first folder of PATH that holds an
// executable file of that name (an empty entry of PATH is the working
// folder; without PATH, /bin, /usr/bin and the working folder), as an
// absolute path; empty when there is none.
wxString ProgramInPath(const wxString& name);

// The "file://" URL of an absolute path, its bytes escaped; empty for a
// path that is not absolute.
wxString FileUri(const wxString& absolutePath);

}  // namespace GLibRules
