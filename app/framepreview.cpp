#include "framepreview.h"

#include "AppResources.h"

#include <wx/sizer.h>

wxIMPLEMENT_CLASS(framePreview, wxFrame);

wxBEGIN_EVENT_TABLE(framePreview, wxFrame)
    EVT_CLOSE(framePreview::OnCloseWindow)
wxEND_EVENT_TABLE()

framePreview::framePreview()
{
    Init();
}

framePreview::framePreview(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                           const wxSize& size, long style)
{
    Init();
    Create(parent, id, caption, pos, size, style);
}

framePreview::~framePreview() = default;

void framePreview::Init()
{
}

bool framePreview::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                          const wxSize& size, long style)
{
    wxFrame::Create(parent, id, caption, pos, size, style);
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre();
    SetWindowIconFromFile(this, "Quillfern.ico");
    return true;
}

void framePreview::CreateControls()
{
    SetSizer(new wxBoxSizer(wxVERTICAL));
}

void framePreview::OnCloseWindow(wxCloseEvent& event)
{
    Show(false);
}

bool framePreview::ShowToolTips()
{
    return true;
}
