// The keys of a grid that stands among other controls. wxGrid takes Tab
// for itself, to move its cursor from cell to cell, and does nothing with it
// in the last cell or when it has no cells: the keyboard could get into the
// grid and never out of it.
#pragma once

class wxGrid;

// Tab and Ctrl+Tab move the keyboard focus from the grid to the next
// control, Shift+Tab (with or without Ctrl) to the previous one, as from
// any other control. An edit under way in a cell ends first, as when the
// cursor leaves the cell. The arrow keys, Page Up and Down, Home and End
// still move the cursor within the grid.
void TabLeavesGrid(wxGrid* grid);
