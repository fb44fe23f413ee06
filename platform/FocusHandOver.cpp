/*
 * Remembers the window's focused control; To hands focus to next only if that control became
 * disabled or hidden.
 */
#include "FocusHandOver.h"

#include "Toolkit.h"

#include <wx/toplevel.h>

FocusHandOver::FocusHandOver(wxTopLevelWindow* window)
    : window(window), focused(Toolkit::FocusedWindow(window))
{
}

void FocusHandOver::To(wxWindow* next) const
{
    if (!focused || (focused->IsEnabled() && focused->IsShown()))
        return;
    const wxWindow* now = Toolkit::FocusedWindow(window);
    // Focus already standing on another control is left where it is.
    if (now && now != focused)
        return;
    if (next && next->IsEnabled() && next->IsShown())
        next->SetFocus();
}
