/*
 * Draws and sizes a grid cell by the readable form of the name it holds, which Draw and
 * GetBestSize both take from Shown; UseForColumn puts this renderer on a whole column.
 */
#include "FileNameCellRenderer.h"

#include "FileNames.h"

wxString FileNameCellRenderer::Shown(const wxGrid& grid, int row, int col)
{
    return FileNames::Readable(grid.GetCellValue(row, col));
}

void FileNameCellRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rectCell, int row,
                                int col, bool isSelected)
{
    // The background, then the text inside the cell's own rectangle (a
    // name never runs on into the next cell).
    wxGridCellRenderer::Draw(grid, attr, dc, rectCell, row, col, isSelected);
    SetTextColoursAndFont(grid, attr, dc, isSelected);
    wxRect rect = rectCell;
    // Leaves a one-pixel margin inside each edge of the cell.
    rect.Inflate(-1);
    grid.DrawTextRectangle(dc, Shown(grid, row, col), rect, attr);
}

wxSize FileNameCellRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col)
{
    // Sized by the shown text, so a column fitted to its best size matches what is drawn.
    return DoGetBestSize(attr, dc, Shown(grid, row, col));
}

void FileNameCellRenderer::UseForColumn(wxGrid* grid, int col)
{
    wxGridCellAttr* attr = new wxGridCellAttr;
    attr->SetRenderer(new FileNameCellRenderer);
    attr->SetOverflow(false);
    grid->SetColAttr(col, attr);
}
