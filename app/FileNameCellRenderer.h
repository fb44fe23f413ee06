// Draws a cell that holds a file or folder name as the name reads
// (FileNames::Readable): the cell keeps the name itself, which the batch,
// the preview and the players take, and only what is drawn changes.
#pragma once

#include <wx/grid.h>

class FileNameCellRenderer : public wxGridCellStringRenderer
{
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
    wxGridCellRenderer* Clone() const override { return new FileNameCellRenderer(*this); }

    // The text the cell shows.
    static wxString Shown(const wxGrid& grid, int row, int col);

    // Draws the grid's column of names with this renderer.
    static void UseForColumn(wxGrid* grid, int col);
};
