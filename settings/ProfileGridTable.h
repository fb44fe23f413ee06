// The data behind the settings window's profile grid: 27 ffmpeg options of
// the working profile in one column, each held as its row type needs
// (flag, whole number, real number, text, or a position in one of the
// choice tables; a text that a choice table does not name is kept as it
// is), and the attribute provider that greys every odd row.
#pragma once

#include <wx/grid.h>
#include <wx/string.h>

#include <cstdint>

class ProfileGridTable : public wxGridTableBase
{
public:
    enum { ROW_COUNT = 27 };

    ProfileGridTable();
    ~ProfileGridTable() override;

    int GetNumberRows() override;
    int GetNumberCols() override;
    bool IsEmptyCell(int row, int col) override;
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString& value) override;
    wxString GetTypeName(int row, int col) override;
    bool CanGetValueAs(int row, int col, const wxString& typeName) override;
    bool CanSetValueAs(int row, int col, const wxString& typeName) override;
    long GetValueAsLong(int row, int col) override;
    double GetValueAsDouble(int row, int col) override;
    bool GetValueAsBool(int row, int col) override;
    void SetValueAsLong(int row, int col, long value) override;
    void SetValueAsDouble(int row, int col, double value) override;
    void SetValueAsBool(int row, int col, bool value) override;
    wxString GetRowLabelValue(int row) override;
    wxString GetColLabelValue(int col) override;

private:
    wxString m_rowLabels[ROW_COUNT];
    wxString m_colLabel;

    bool deinterlace;
    bool psp;
    wxString b;
    wxString rate;
    wxString size;
    std::int32_t aspect;  // position in aspectstr
    wxString aspectUnlisted;  // the text when it is no entry of aspectstr
    std::int32_t croptop;
    std::int32_t cropbottom;
    std::int32_t cropleft;
    std::int32_t cropright;
    std::int32_t padtop;
    std::int32_t padbottom;
    std::int32_t padleft;
    std::int32_t padright;
    wxString padcolor;
    bool vn;
    std::int32_t vcodec;  // position in vcodecstr
    wxString vcodecUnlisted;  // the text when it is no entry of vcodecstr
    bool sameq;
    bool pass2;
    wxString ab;
    std::int32_t ar;  // position in arstr
    wxString arUnlisted;  // the text when it is no entry of arstr
    std::int32_t ac;
    bool an;
    std::int32_t acodec;  // position in acodecstr
    wxString acodecUnlisted;  // the text when it is no entry of acodecstr
    std::int32_t async;   // 0 or 1
    double t;
    double ss;
};

// Every odd row gets a light grey background, unless its own attribute
// already names a background colour.
class MyGridCellAttrProvider : public wxGridCellAttrProvider
{
public:
    MyGridCellAttrProvider();
    ~MyGridCellAttrProvider() override;

    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) const override;

private:
    wxGridCellAttr* m_attrForOddRows;
};
