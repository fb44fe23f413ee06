#pragma once

#include <wx/gdicmn.h>

class wxWindow;

// The work area of the display that window lies on; the first display's
// when it lies on none (a window not yet placed, a hidden one).
wxRect DisplayAreaOf(const wxWindow* window);

// rect moved as little as possible so that all of it lies inside area; with
// shrink, first made no larger than area. A rect larger than area (without
// shrink) keeps its top left corner inside area.
wxRect PlaceInside(wxRect rect, const wxRect& area, bool shrink);
