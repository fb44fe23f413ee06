#include "frmdvd.h"

#include "DVDConverter.h"
#include "ProcLauncherBase.h"
#include "ReadTranscoding.h"

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/filefn.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/imagbmp.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

wxIMPLEMENT_CLASS(frmDVD, wxFrame);

wxBEGIN_EVENT_TABLE(frmDVD, wxFrame)
    EVT_CLOSE(frmDVD::OnCloseWindow)
    EVT_BUTTON(ID_BITMAPBUTTON_MAIN, frmDVD::OnBitmapbuttonMainClick)
    EVT_MENU(ID_MENUITEM_DVD_CLOSE, frmDVD::OnMenuitemDvdCloseClick)
    EVT_MENU(ID_DVD_CONVERT_START, frmDVD::OnDVDConvertStart)
    EVT_MENU(ID_DVD_CONVERT_CANCEL, frmDVD::OnDVDConvertCancel)
    EVT_MENU(ID_DVD_CONVERT_COMPLETE, frmDVD::OnDVDConvertComplete)
    EVT_MENU(ID_DVD_CONVERT_ERROR, frmDVD::OnDVDConvertError)
    EVT_MENU(ID_DVD_TITLE_SELECT, frmDVD::OnDVDTitleSelect)
    EVT_TIMER(ID_DVD_CONVERT_TIMER, frmDVD::OnDVDConvertTimer)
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

}  // namespace

frmDVD::frmDVD()
{
    Init();
}

frmDVD::frmDVD(wxWindow* parent, frmDVDParam* param, wxWindowID id, const wxString& caption,
               const wxPoint& pos, const wxSize& size, long style)
{
    dvdParam = param;
    Init();
    Create(nullptr, id, caption, pos, size, style);

    SetBackgroundColour(bitmapbuttonMain->GetBackgroundColour());

    selectedTitle = -1;
    selectedChapter = -1;
    titleLength = -1;
    rangeLength = -1;

    transCoding = new ReadTransCoding("./Transcoding_dvd.ini");
    for (unsigned int section = 0; section < transCoding->Count(); ++section)
        comboboxFormat->Append(transCoding->GetValueString(section, "Title"));
    const long format = dvdParam ? dvdParam->transformProfile : -1;
    if (format >= 0 && format < static_cast<long>(comboboxFormat->GetCount()))
        comboboxFormat->SetSelection(static_cast<int>(format));

    dvdConverter = new DVDConverter(this);

    if (!dvdParam || dvdParam->rootFolder.empty())
        SetDVDFolder(_("default value"));
    else
        SetDVDFolder(dvdParam->rootFolder);

    doorOpen = false;

    sizerTop->Show(sizerEncodeGroup, false);
}

frmDVD::~frmDVD()
{
    delete dvdConverter;
    delete transCoding;
}

bool frmDVD::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                    const wxSize& size, long style)
{
    wxFrame::Create(parent, id, caption, pos, size, style, "frame");
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    SetIconFromWorkingFolder(this);
    return true;
}

void frmDVD::Init()
{
    sizerTop = nullptr;
    buttonOpenDrive = nullptr;
    buttonOpenFolder = nullptr;
    labelFolderHint = nullptr;
    textDvdFolder = nullptr;
    buttonFolderDialog = nullptr;
    bitmapbuttonEject = nullptr;
    bitmapbuttonMain = nullptr;
    sizerTitleGroup = nullptr;
    gridTitle = nullptr;
    listAudio = nullptr;
    listSubtitle = nullptr;
    bitmapPreview = nullptr;
    sliderPosition = nullptr;
    labelPosition = nullptr;
    sizerEncodeGroup = nullptr;
    comboboxFormat = nullptr;
    sliderVolume = nullptr;
    labelVolume = nullptr;
    comboboxVideoBitrate = nullptr;
    comboboxAudioBitrate = nullptr;
    bitmapbuttonStop = nullptr;
    bitmapbuttonConvert = nullptr;
    sizerStatusRow = nullptr;
    checkboxChapter = nullptr;
    labelStatus = nullptr;
    sizerChapterGroup = nullptr;
    gridChapter = nullptr;
    textRangeBegin = nullptr;
    textRangeEnd = nullptr;
    menuFile = nullptr;
    menuHelp = nullptr;
}

void frmDVD::CreateControls()
{
    wxMenuBar* menuBar = new wxMenuBar;
    menuFile = new wxMenu;
    menuFile->Append(ID_MENUITEM_DVD_CLOSE, _("&Close"), wxEmptyString, wxITEM_NORMAL);
    menuBar->Append(menuFile, _("&File"));
    menuHelp = new wxMenu;
    menuHelp->Append(ID_MENUITEM_DVD_MANUAL, _("&Manual"), wxEmptyString, wxITEM_NORMAL);
    menuBar->Append(menuHelp, _("&Help"));
    SetMenuBar(menuBar);

    sizerTop = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizerTop);

    // Head row: where the DVD comes from, and the way back to the main window.
    wxBoxSizer* headRow = new wxBoxSizer(wxHORIZONTAL);
    sizerTop->Add(headRow, 0, wxEXPAND | wxALL, 5);
    headRow->Add(5, 5, 1, wxALL, 5);
    wxBoxSizer* folderColumn = new wxBoxSizer(wxVERTICAL);
    headRow->Add(folderColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    labelFolderHint = new wxStaticText(this, wxID_STATIC, _("Select VIDEO_TS folder on DVD Drive"));
    labelFolderHint->SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                                    wxT("Tahoma")));
    folderColumn->Add(labelFolderHint, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    wxBoxSizer* folderRow = new wxBoxSizer(wxHORIZONTAL);
    folderColumn->Add(folderRow, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    textDvdFolder = new wxTextCtrl(this, ID_TEXTCTRL_DVD_FOLDER, wxEmptyString, wxDefaultPosition,
                                   wxSize(220, -1), 0);
    folderRow->Add(textDvdFolder, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM, 5);
    bitmapbuttonMain = new wxBitmapButton(this, ID_BITMAPBUTTON_MAIN, GetBitmapResource("Quillfern21.png"),
                                          wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    if (ShowToolTips())
        bitmapbuttonMain->SetToolTip(_("goto main panel"));
    folderRow->Add(bitmapbuttonMain, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);

    // Encode group: the output format.
    wxStaticBox* encodeBox = new wxStaticBox(this, wxID_ANY, _("DVD Encode"));
    sizerEncodeGroup = new wxStaticBoxSizer(encodeBox, wxHORIZONTAL);
    sizerTop->Add(sizerEncodeGroup, 0, wxEXPAND | wxALL, 5);
    wxBoxSizer* formatColumn = new wxBoxSizer(wxVERTICAL);
    sizerEncodeGroup->Add(formatColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    wxBoxSizer* formatRow = new wxBoxSizer(wxHORIZONTAL);
    formatColumn->Add(formatRow, 0, wxBOTTOM, 5);
    wxStaticText* formatLabel = new wxStaticText(this, wxID_STATIC, _("Output Format"));
    formatRow->Add(formatLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    comboboxFormat = new wxComboBox(this, ID_COMBOBOX_FORMAT, wxEmptyString, wxDefaultPosition,
                                    wxDefaultSize, 0, nullptr, wxCB_READONLY);
    formatRow->Add(comboboxFormat, 0, wxALIGN_CENTER_VERTICAL, 0);

    GetMenuBar()->SetMenuLabel(1, _("Help_Windows"));
}

void frmDVD::SetDVDFolder(wxString folder)
{
    textDvdFolder->SetValue(folder);
}

void frmDVD::OnCloseWindow(wxCloseEvent& event)
{
    if (dvdParam) {
        dvdParam->rootFolder = textDvdFolder->GetValue();
        dvdParam->transformProfile = comboboxFormat->GetSelection();
    }
    dvdConverter->Cancel();
    Show(false);
}

void frmDVD::OnMenuitemDvdCloseClick(wxCommandEvent& event)
{
    Close();
}

void frmDVD::OnBitmapbuttonMainClick(wxCommandEvent& event)
{
    // The main window is the first top-level window with this ID; controls
    // of other windows with the same number never come first.
    wxWindow* found = wxWindow::FindWindowById(ID_FRMMAIN);
    wxTopLevelWindow* mainWindow = wxDynamicCast(found, wxTopLevelWindow);
    if (!mainWindow)
        return;
    mainWindow->Show(true);
    mainWindow->Iconize(false);
    mainWindow->Raise();
}

void frmDVD::OnDVDConvertStart(wxCommandEvent& event)
{
}

void frmDVD::OnDVDConvertCancel(wxCommandEvent& event)
{
}

void frmDVD::OnDVDConvertComplete(wxCommandEvent& event)
{
}

void frmDVD::OnDVDConvertError(wxCommandEvent& event)
{
}

void frmDVD::OnDVDTitleSelect(wxCommandEvent& event)
{
}

void frmDVD::OnDVDConvertTimer(wxTimerEvent& event)
{
}

wxBitmap frmDVD::GetBitmapResource(const wxString& name)
{
    static const char* const names[] = {
        "eject.png", "Quillfern21.png", "dvd_stop_off.png", "dvd_stop_dis.png", "dvd_rec_off.png", "dvd_rec_dis.png",
    };
    for (const char* known : names) {
        if (name == known)
            return wxBitmap(name, wxBITMAP_TYPE_PNG);
    }
    return wxNullBitmap;
}

wxIcon frmDVD::GetIconResource(const wxString& name)
{
    return wxNullIcon;
}

bool frmDVD::ShowToolTips()
{
    return true;
}
