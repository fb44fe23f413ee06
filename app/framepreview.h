// The preview window: one frame of the current input, grabbed at a chosen
// position with the current settings. Made once by the main window, hidden;
// closing it only hides it.
#pragma once

#include <wx/frame.h>

#define SYMBOL_FRAMEPREVIEW_STYLE (wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER)

class framePreview : public wxFrame
{
    wxDECLARE_CLASS(framePreview);
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_FRAMEPREVIEW = 10053 };

    framePreview();
    framePreview(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                 const wxSize& size, long style);
    ~framePreview() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    void Init();
    void CreateControls();

    void OnCloseWindow(wxCloseEvent& event);

    static bool ShowToolTips();
};
