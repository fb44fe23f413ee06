// Working a window with the keyboard as the user does: real key presses
// (XTest, through wxUIActionSimulator) on a window that has the keyboard,
// and the control that has the focus read back from the toolkit.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

class wxTopLevelWindow;
class wxWindow;

// Puts the window on the screen with the keyboard: it waits until the
// window is on the screen, raises it and moves the pointer onto it (without
// a window manager the keyboard follows the pointer; with one, the manager
// gives it to the window in front) until the window is active. False when
// it never got the keyboard.
bool TakeKeyboard(wxTopLevelWindow* window);

// What Tab should reach in the window, in the order the window's layout
// shows it, read from its sizers (not from the order in which the controls
// were made or stand in the toolkit's focus chain): a row from left to
// right, a column from top to bottom, nested as the rows and columns are;
// a notebook's tabs, then the page it shows; a panel's controls where the
// panel stands. Only what is shown and enabled counts, and only controls:
// no labels, boxes, lines or pictures (a video picture included, which does
// nothing with keys), but a scrolled window, which scrolls with them. Of a
// group of radio buttons the chosen one stands for the group: Tab reaches a
// group there, and the arrow keys choose within it.
std::vector<wxWindow*> ControlsInLayoutOrder(wxWindow* window);

// The control that has the keyboard focus in the window: the nearest of
// the focused window and its parents that is one of controls, else the
// focused window itself; nullptr when nothing has the focus.
wxWindow* FocusedControl(wxTopLevelWindow* window, const std::vector<wxWindow*>& controls);

// Presses the key (a wxKeyCode, with wxMOD_ flags) and waits until the
// focus has moved (to another control, or to another place in the same one:
// a combo box has its text and its button); gives the control that has it
// then, the same one when it never moved.
wxWindow* PressAndFollowFocus(wxTopLevelWindow* window, int key, int modifiers,
                              const std::vector<wxWindow*>& controls);

// From the control that has the focus, presses Tab (Shift+Tab with
// backward) and checks that the focus goes to each of the controls in turn,
// in the order given (the other way backward), and back to where it began,
// a press for each: only a combo box takes two, as GTK stops at its text
// and at its button. The walk stops at a press that leaves the focus where
// it is.
testing::AssertionResult TabGoesRound(wxTopLevelWindow* window, const std::vector<wxWindow*>& controls,
                                      bool backward = false);

// A control for a message: its kind, its label (or tool tip) and its id.
std::string NameOf(const wxWindow* control);
