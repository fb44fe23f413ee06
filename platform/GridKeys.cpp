#include "GridKeys.h"

#include "Toolkit.h"

#include <wx/grid.h>

void TabLeavesGrid(wxGrid* grid)
{
    // The focus stays in the window of the cells, from which the toolkit
    // moves it on to the next control.
    Toolkit::LeaveFocusToTheInside(grid);
    // The grid hands its cells' key presses, and those of a cell's editor,
    // to its own handlers: this one comes before the grid's.
    grid->Bind(wxEVT_KEY_DOWN, [grid](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_TAB || event.AltDown()) {
            event.Skip();
            return;
        }
        if (grid->IsCellEditControlEnabled())
            grid->DisableCellEditControl();
        grid->Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
    });
}
