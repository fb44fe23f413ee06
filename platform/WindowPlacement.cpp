/*
 * Clamps rectangles to a display's work area and refits a top-level window once its frame appears:
 * RefitWhenFramed stores the present border and checks it on each size event.
 */
#include "WindowPlacement.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <memory>

wxRect DisplayAreaOf(const wxWindow* window)
{
    const int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

wxRect PlaceInside(wxRect rect, const wxRect& area, bool shrink)
{
    if (shrink) {
        rect.width = std::min(rect.width, area.width);
        rect.height = std::min(rect.height, area.height);
    }
    // With area x 0, width 100 and rect x 90, width 30, x becomes 70; with width 130, x becomes 0.
    rect.x = std::max(area.x, std::min(rect.x, area.GetRight() + 1 - rect.width));
    rect.y = std::max(area.y, std::min(rect.y, area.GetBottom() + 1 - rect.height));
    return rect;
}

void RefitWhenFramed(wxTopLevelWindow* window, std::function<void()> fit)
{
    const wxSize border = window->GetSize() - window->GetClientSize();
    auto pending = std::make_shared<bool>(true);
    window->Bind(wxEVT_SIZE, [window, border, pending, fit](wxSizeEvent& event) {
        event.Skip();
        // The shared flag lets fit be queued only once; the handler stays bound.
        if (!*pending || window->GetSize() - window->GetClientSize() == border)
            return;
        *pending = false;
        window->CallAfter(fit);
    });
}
