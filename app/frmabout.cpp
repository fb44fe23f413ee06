/*
 * Builds and runs the about window. Init clears the control pointers, and Create makes the frame,
 * lays out the logo, the product and version texts, the notice and a Close button in nested
 * sizers, then fits and centres it. The constructor fills in the version text from the AppVersion
 * it is given, once the controls exist.
 */
#include "frmabout.h"

#include "AppResources.h"
#include "Utils.h"

#include <wx/button.h>
#include <wx/icon.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

wxIMPLEMENT_CLASS(frmAbout, wxFrame);

wxBEGIN_EVENT_TABLE(frmAbout, wxFrame)
    EVT_BUTTON(wxID_OK, frmAbout::OnOkClick)
wxEND_EVENT_TABLE()

frmAbout::frmAbout()
{
    Init();
}

frmAbout::frmAbout(wxWindow* parent, AppVersion* version, wxWindowID id, const wxString& caption,
                   const wxPoint& pos, const wxSize& size, long style)
{
    Init();
    Create(parent, id, caption, pos, size, style);
    // The close button exists only after Create, so this line must come after it; the frame then
    // takes that button's background colour.
    SetBackgroundColour(m_closeButton->GetBackgroundColour());
    m_version = version;
    // Without a version, the label keeps its "Version" placeholder text.
    if (m_version)
        m_versionText->SetLabel(m_version->GetString());
}

frmAbout::~frmAbout() = default;

void frmAbout::Init()
{
    m_logoBitmap = nullptr;
    m_productText = nullptr;
    m_versionText = nullptr;
    m_closeButton = nullptr;
    m_version = nullptr;
}

bool frmAbout::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                      const wxSize& size, long style)
{
    wxFrame::Create(parent, id, caption, pos, size, style);
    CreateControls();
    // The sizer's needs set the frame's least size, so the window opens large enough for every
    // control.
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre();
    SetWindowIconFromFile(this, "Quillfern.ico");
    return true;
}

void frmAbout::CreateControls()
{
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    wxStaticBox* groupBox = new wxStaticBox(this, wxID_ANY, wxEmptyString);
    wxStaticBoxSizer* group = new wxStaticBoxSizer(groupBox, wxVERTICAL);
    top->Add(group, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    group->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    m_logoBitmap = new wxStaticBitmap(this, wxID_STATIC, GetBitmapResource("Quillfern128.png"),
                                      wxDefaultPosition, wxSize(128, 128), 0);
    row->Add(m_logoBitmap, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    m_productText = new wxStaticText(this, wxID_STATIC, _("Quillfern Ver."));
    row->Add(m_productText, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    m_versionText = new wxStaticText(this, wxID_STATIC, _("Version"));
    row->Add(m_versionText, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxTOP | wxBOTTOM, 5);

    wxStaticText* notice = new wxStaticText(this, wxID_STATIC, _("Copyright (C) Corvanta. All rights reserved."));
    top->Add(notice, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    m_closeButton = new wxButton(this, wxID_OK, _("&Close"));
    top->Add(m_closeButton, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    // This empty 5x5 spacer leaves room below the Close button.
    top->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);
}

void frmAbout::OnOkClick(wxCommandEvent& event)
{
    // Close only hides the window; it stays alive and can be shown again.
    Show(false);
}

wxBitmap frmAbout::GetBitmapResource(const wxString& name)
{
    // Only the logo name is known here; any other name gives wxNullBitmap.
    if (name == "Quillfern128.png")
        return LoadPngPicture(name);
    return wxNullBitmap;
}

wxIcon frmAbout::GetIconResource(const wxString& name)
{
    return wxNullIcon;
}

bool frmAbout::ShowToolTips()
{
    return true;
}
