// Pictures and window icons that the windows load by bare name from the
// working folder. A file that is missing or unreadable gives an empty
// picture and one line on standard error; no box is ever shown for it.
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/string.h>

class wxTopLevelWindow;

// A PNG file of the working folder, or the empty bitmap.
wxBitmap LoadPngPicture(const wxString& name);

// Sets the window's icon from an ICO file of the working folder; a file that
// cannot be read leaves the window without that icon.
bool SetWindowIconFromFile(wxTopLevelWindow* window, const wxString& name);

// The theme's default colour of a button, which the windows take as their
// own. The toolkit is asked once: it builds a button of its own to answer.
wxColour ButtonColour();
