// The drop target of the main window's input grid.
#pragma once

#include <wx/dnd.h>

class frmMain;

class DnDFile : public wxFileDropTarget
{
public:
    explicit DnDFile(frmMain* owner) : owner(owner) {}

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    frmMain* owner;
};
