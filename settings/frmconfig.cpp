#include "frmconfig.h"

#include "ProfileItem.h"
#include "QualityParam.h"

#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/imagbmp.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>

wxIMPLEMENT_CLASS(frmConfig, wxFrame);

wxBEGIN_EVENT_TABLE(frmConfig, wxFrame)
    EVT_CLOSE(frmConfig::OnCloseWindow)
    EVT_BUTTON(ID_BUTTON_CONFIG_CANCEL, frmConfig::OnButtonConfigCancelClick)
wxEND_EVENT_TABLE()

namespace {

// The window icon from "Quillfern.ico" in the working folder; none when the
// file is not there (a missing icon is not worth a message).
void SetIconFromWorkingFolder(wxFrame* frame)
{
    const wxString file = "Quillfern.ico";
    if (!wxFileExists(file))
        return;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO))
        wxImage::AddHandler(new wxICOHandler);
    wxIcon icon;
    if (icon.LoadFile(file, wxBITMAP_TYPE_ICO))
        frame->SetIcon(icon);
}

// One notebook page: a panel with a column as its sizer.
wxPanel* AddPage(wxNotebook* notebook, wxWindowID id, const wxString& title)
{
    wxPanel* page = new wxPanel(notebook, id, wxDefaultPosition, wxDefaultSize,
                                wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    page->SetSizer(new wxBoxSizer(wxVERTICAL));
    notebook->AddPage(page, title, false);
    return page;
}

}  // namespace

frmConfig::frmConfig()
{
    Init();
}

frmConfig::frmConfig(wxWindow* parent, frmConfigParam* param, wxWindowID id, const wxString& caption,
                     const wxPoint& pos, const wxSize& size, long style)
{
    Init();
    Create(parent, id, caption, pos, size, style);
    if (param)
        configParam = *param;
    RefreshProfileGridData();
}

frmConfig::frmConfig(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                     const wxSize& size, long style)
{
    Init();
    Create(parent, id, caption, pos, size, style);
}

frmConfig::~frmConfig() = default;

bool frmConfig::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                       const wxSize& size, long style)
{
    wxFrame::Create(parent, id, caption, pos, size, style);
    SetBackgroundColour(wxColour(192, 192, 192));
    CreateControls();
    Centre(wxBOTH);
    SetBackgroundColour(okButton->GetBackgroundColour());
    SetIconFromWorkingFolder(this);
    return true;
}

void frmConfig::Init()
{
    settingsNotebook = nullptr;
    profileGrid = nullptr;
    profileInitButton = nullptr;
    mirrorCheck = nullptr;
    rotate0Radio = nullptr;
    rotate270Radio = nullptr;
    rotate90Radio = nullptr;
    rotate180Radio = nullptr;
    fixAspectCheck = nullptr;
    resizeMethodRadioBox = nullptr;
    sharpSlider = nullptr;
    sharpValueLabel = nullptr;
    contrastSlider = nullptr;
    contrastValueLabel = nullptr;
    gammaSlider = nullptr;
    gammaValueLabel = nullptr;
    sharpInitButton = nullptr;
    thumbWidthText = nullptr;
    thumbHeightText = nullptr;
    digestRowsChoice = nullptr;
    digestColsChoice = nullptr;
    imageFormatChoice = nullptr;
    printInfoCheck = nullptr;
    printTimeCheck = nullptr;
    digestPostfixText = nullptr;
    player1Label = nullptr;
    player2PathText = nullptr;
    player2BrowseButton = nullptr;
    targetExt2Text = nullptr;
    player3PathText = nullptr;
    player3BrowseButton = nullptr;
    targetExt3Text = nullptr;
    player4PathText = nullptr;
    player4BrowseButton = nullptr;
    targetExt4Text = nullptr;
    inputExtFilterText = nullptr;
    thruExtFilterCheck = nullptr;
    sameInputFileNameRadio = nullptr;
    originalFileNameRadio = nullptr;
    fileNameText = nullptr;
    overlapChoice = nullptr;
    okButton = nullptr;
}

void frmConfig::CreateControls()
{
    wxBoxSizer* frameSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(frameSizer);

    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(column, 1, wxEXPAND | wxALL, 5);

    settingsNotebook = new wxNotebook(this, ID_NOTEBOOK, wxDefaultPosition, wxDefaultSize, 0);

    AddPage(settingsNotebook, ID_PANEL_PARAMS, _("Params"));
    AddPage(settingsNotebook, ID_PANEL_ZRPARAM, _("Params_ZR"));
    AddPage(settingsNotebook, ID_PANEL_SHARP, _("Sharp"));
    AddPage(settingsNotebook, ID_PANEL_DIGEST, _("Digest Photo Setting"));
    AddPage(settingsNotebook, ID_PANEL_EXT, _("Ext Setting"));
    AddPage(settingsNotebook, ID_PANEL_OUTFILE, _("Output FileName"));

    column->Add(settingsNotebook, 1, wxEXPAND | wxALL, 5);

    wxBoxSizer* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    column->Add(buttonRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    wxButton* cancelButton = new wxButton(this, ID_BUTTON_CONFIG_CANCEL, _("&Cancel"));
    buttonRow->Add(cancelButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxButton* appliesButton = new wxButton(this, ID_BUTTON_APPLIES, _("&Applies"));
    buttonRow->Add(appliesButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    okButton = new wxButton(this, ID_BUTTON_CONFIG_OK, _("&OK"));
    buttonRow->Add(okButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

bool frmConfig::Show(int page)
{
    if (page != 0)
        settingsNotebook->SetSelection(page - 1);
    return wxFrame::Show(true);
}

void frmConfig::RefreshProfileGridData()
{
    if (configParam.workingProfile && configParam.qualityParam)
        configParam.workingProfile->SetQualityParam(configParam.qualityParam);
}

void frmConfig::OnCloseWindow(wxCloseEvent& event)
{
    // Closing only hides the window; the main window destroys it at the end.
    wxFrame::Show(false);
}

void frmConfig::OnButtonConfigCancelClick(wxCommandEvent& event)
{
    Close(false);
}

wxBitmap frmConfig::GetBitmapResource(const wxString& name)
{
    return wxNullBitmap;
}

wxIcon frmConfig::GetIconResource(const wxString& name)
{
    return wxNullIcon;
}

bool frmConfig::ShowToolTips()
{
    return true;
}
