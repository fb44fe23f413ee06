#include "InputListGrid.h"

#include "GridKeys.h"

#include <wx/dc.h>

#include <algorithm>

InputListGrid::InputListGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxGrid(parent, id, pos, size, style)
{
    TabLeavesGrid(this);
}

wxRect InputListGrid::InView(const wxRect& cell) const
{
    int viewLeft = 0;
    CalcUnscrolledPosition(0, 0, &viewLeft, nullptr);
    const int viewRight = viewLeft + GetGridColLabelWindow()->GetClientSize().x;
    const int left = std::max(cell.GetLeft(), viewLeft);
    const int right = std::min(cell.GetRight() + 1, viewRight);
    if (right <= left)
        return cell;
    return wxRect(left, cell.y, right - left, cell.height);
}

void InputListGrid::DrawColLabel(wxDC& dc, int col)
{
    // As the grid draws a title cell (the list uses neither native titles,
    // sorting nor moving columns), with the title in the cell's part in view.
    if (GetColWidth(col) <= 0 || GetColLabelSize() <= 0)
        return;
    static wxGridColumnHeaderRendererDefault plain;
    wxGridCellAttrProvider* provider = GetTable() ? GetTable()->GetAttrProvider() : nullptr;
    const wxGridColumnHeaderRenderer& renderer = provider ? provider->GetColumnHeaderRenderer(col) : plain;

    wxRect rect(GetColLeft(col), 0, GetColWidth(col), GetColLabelSize());
    renderer.DrawBorder(*this, dc, rect);  // leaves the inside in rect
    int horizontal = 0, vertical = 0;
    GetColLabelAlignment(&horizontal, &vertical);
    renderer.DrawLabel(*this, dc, GetColLabelValue(col), InView(rect), horizontal, vertical,
                       GetColLabelTextOrientation());
}
