// The keys of a grid that stands among other controls. wxGrid takes Tab
// for itself, to move its cursor from cell to cell, and does nothing with it
// in the last cell or when it has no cells: the keyboard could get into the
// grid and never out of it.
#pragma once

#include <functional>

class wxGrid;

// Tab and Ctrl+Tab move the keyboard focus from the grid to the next
// control, Shift+Tab (with or without Ctrl) to the previous one, as from
// any other control. An edit under way in a cell ends first, as when the
// cursor leaves the cell. The arrow keys, Page Up and Down, Home and End
// still move the cursor within the grid.
void TabLeavesGrid(wxGrid* grid);

// The keys of a grid whose rows are a list to choose one of (the titles of
// a disc): a key that moves the cursor to another row (Up and Down, Page
// Up and Down, Ctrl+Home and Ctrl+End) chooses that row, and Return and
// Space choose the row under the cursor, as a click on a row does. The
// grid's own handling of the keys would move the cursor off the row shown
// as chosen, and Return would move it down. choose gets the row once the
// cursor stands on it (the grid has taken the highlight off the row chosen
// before). Clicks, and moves of the cursor that the program makes (rows
// added or removed, SetGridCursor), choose nothing here.
void KeysChooseRows(wxGrid* grid, std::function<void(int row)> choose);
