// The keyboard focus when a window disables the control that has it: GTK
// then leaves the focus on no control at all, so that Space presses nothing
// and Tab starts again from the window's first control. A run's Convert
// button disables itself when pressed, and so does Stop.
#pragma once

class wxTopLevelWindow;
class wxWindow;

class FocusHandOver
{
public:
    // Notes the control of the window that has the focus now.
    explicit FocusHandOver(wxTopLevelWindow* window);

    // When that control has been disabled or hidden since, and the toolkit
    // has put the focus nowhere else, the focus goes to next: the control
    // the user needs next.
    void To(wxWindow* next) const;

private:
    wxTopLevelWindow* window;
    wxWindow* focused;
};
