// Waiting for a top-level window to be on the screen as the display server
// has it. wxGTK shows a window from the event loop; with a window manager the
// window is framed, placed and mapped by the manager, which may take a while
// on a loaded machine, and the toolkit learns the frame's size only then. A
// test that measures or places a window waits for this, with or without a
// manager.
#pragma once

#include <wx/gdicmn.h>

#include <string>

class wxTopLevelWindow;

// A bound for a wait that only a failure reaches: generous, so that a
// loaded machine never meets it.
constexpr int kWaitBoundMs = 120000;

// The display server shows the window (it and every window around it are
// mapped), the toolkit has handled every change of its size that the server
// made and laid out the inside that the window expects, and that inside is
// as large as the window's layout needs.
bool IsOnScreen(wxTopLevelWindow* window);

// Runs the event loop until the window is on the screen, then handles
// what that brought (the window's own reaction to its frame included);
// false when it never got there.
bool WaitUntilOnScreen(wxTopLevelWindow* window, int timeoutMs = kWaitBoundMs);

// The window's place and size as the toolkit has them, for a message.
std::string ScreenState(wxTopLevelWindow* window);

// The window with the frame that a window manager put around it, as the
// display server has them: the place and size of the window's own X window
// and, around it, the frame's extents that the manager gives
// (_NET_FRAME_EXTENTS; none without a manager). An empty rectangle before
// the window is shown.
wxRect FramedOnScreen(wxTopLevelWindow* window);
