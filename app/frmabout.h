// The about box: logo, product line with the version, the maker's notice
// and a Close button. A new box is made for each showing.
#pragma once

#include <wx/frame.h>

class wxStaticBitmap;
class wxStaticText;
class wxButton;
class AppVersion;

#define SYMBOL_FRMABOUT_STYLE (wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER)
#define SYMBOL_FRMABOUT_SIZE wxSize(400, 300)

class frmAbout : public wxFrame
{
    wxDECLARE_CLASS(frmAbout);
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_FRMABOUT = 10034 };

    frmAbout();
    frmAbout(wxWindow* parent, AppVersion* version, wxWindowID id, const wxString& caption,
             const wxPoint& pos, const wxSize& size, long style);
    ~frmAbout() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    void Init();
    void CreateControls();

    void OnOkClick(wxCommandEvent& event);

    wxBitmap GetBitmapResource(const wxString& name);
    wxIcon GetIconResource(const wxString& name);
    static bool ShowToolTips();

    wxStaticBitmap* m_logoBitmap;
    wxStaticText* m_productText;
    wxStaticText* m_versionText;
    wxButton* m_closeButton;
    AppVersion* m_version;
};
