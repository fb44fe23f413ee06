#include "GridKeys.h"

#include "Toolkit.h"

#include <wx/grid.h>

#include <memory>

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

namespace {

bool HoldsFocus(wxGrid* grid)
{
    const wxWindow* focus = wxWindow::FindFocus();
    return focus && (focus == grid || grid->IsDescendant(const_cast<wxWindow*>(focus)));
}

}  // namespace

void KeysChooseRows(wxGrid* grid, std::function<void(int row)> choose)
{
    // A key is down in the grid: the cursor's next move is the key's. The
    // grid moves its cursor while it handles the key's press, before that
    // press's handling is over.
    const auto keyDown = std::make_shared<bool>(false);
    grid->Bind(wxEVT_KEY_DOWN, [grid, choose, keyDown](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_SPACE) &&
            event.GetModifiers() == wxMOD_NONE) {
            const int row = grid->GetGridCursorRow();
            if (row >= 0 && row < grid->GetNumberRows())
                choose(row);
            return;
        }
        *keyDown = true;
        event.Skip();
        // Once the press is handled, no move is the key's any more: a key
        // whose release goes elsewhere (Tab, which moves the focus on)
        // leaves nothing behind for a later click.
        grid->CallAfter([keyDown] { *keyDown = false; });
    });
    grid->Bind(wxEVT_KEY_UP, [keyDown](wxKeyEvent& event) {
        *keyDown = false;
        event.Skip();
    });
    grid->Bind(wxEVT_GRID_SELECT_CELL, [grid, choose, keyDown](wxGridEvent& event) {
        const int row = event.GetRow();
        // Only a move to another row that the user makes from the keyboard
        // in the grid: rows that the program adds to a grid without a
        // cursor also move it.
        if (!*keyDown || !HoldsFocus(grid) || row == grid->GetGridCursorRow() || row < 0 ||
            row >= grid->GetNumberRows()) {
            event.Skip();
            return;
        }
        *keyDown = false;
        // The cursor goes there before the row is chosen: a choice may run
        // a tool and wait for it, and a key pressed meanwhile moves on from
        // the row chosen.
        event.Veto();
        {
            const wxEventBlocker quiet(grid, wxEVT_GRID_SELECT_CELL);
            grid->GoToCell(row, event.GetCol());
        }
        choose(row);
    });
}
