// The grid of the input list. Its columns grow to show the texts they hold,
// so a column can be wider than the view: its title is drawn in the part of
// the column that is in view, so that it shows whenever the column does.
#pragma once

#include <wx/grid.h>

class InputListGrid : public wxGrid
{
public:
    InputListGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    // A sideways scroll draws the titles in view again whole (GTK redraws
    // all of a window that scrolls), so a title follows the view.
    void DrawColLabel(wxDC& dc, int col) override;

private:
    // The part of a title cell (the grid's unscrolled coordinates) that is
    // in view; the whole cell when none of it is.
    wxRect InView(const wxRect& cell) const;
};
