#pragma once

#include <wx/gdicmn.h>

#include <functional>

class wxTopLevelWindow;
class wxWindow;

// The work area of the display that window lies on; the first display's
// when it lies on none (a window not yet placed, a hidden one).
wxRect DisplayAreaOf(const wxWindow* window);

// rect moved as little as possible so that all of it lies inside area; with
// shrink, first made no larger than area. A rect larger than area (without
// shrink) keeps its top left corner inside area.
wxRect PlaceInside(wxRect rect, const wxRect& area, bool shrink);

// A window manager frames a window once it is shown, and only then is the
// frame's size known. The first time the size around the window's inside
// changes from what it is now, fit is called once more (from the event
// loop, once the toolkit has handled the new frame), so that the window can
// size and place itself again with the frame around it.
void RefitWhenFramed(wxTopLevelWindow* window, std::function<void()> fit);
