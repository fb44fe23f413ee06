// The DVD window: construction, layout, state, closing and the way back to
// the main window. Drive, identification, snapshots and range are in
// frmdvd_disc.cpp, the conversion run in frmdvd_convert.cpp.
#include "frmdvd.h"
#include "AppResources.h"
#include "WindowPlacement.h"

#include "DVDConverter.h"
#include "DVDUtils.h"
#include "FocusHandOver.h"
#include "GridKeys.h"
#include "LongChoice.h"
#include "OpticalDrive.h"
#include "ProcLauncherBase.h"
#include "ReadTranscoding.h"
#include "Toolkit.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filefn.h>
#include <wx/font.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/imagbmp.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <algorithm>

wxIMPLEMENT_CLASS(frmDVD, wxFrame);

wxBEGIN_EVENT_TABLE(frmDVD, wxFrame)
    EVT_CLOSE(frmDVD::OnCloseWindow)
    EVT_BUTTON(ID_BUTTON_OPEN_DRIVE, frmDVD::OnButtonClick)
    EVT_BUTTON(ID_BUTTON_OPEN_FOLDER, frmDVD::OnButton2Click)
    EVT_BUTTON(ID_BUTTON_FOLDER_DIALOG, frmDVD::OnButtonFolderDialogClick)
    EVT_BUTTON(ID_BITMAPBUTTON_EJECT, frmDVD::OnBitmapbuttonEjectClick)
    EVT_BUTTON(ID_BITMAPBUTTON_MAIN, frmDVD::OnBitmapbuttonMainClick)
    EVT_GRID_CELL_LEFT_CLICK(frmDVD::OnCellLeftClick)
    EVT_COMMAND_SCROLL(ID_SLIDER_POSITION, frmDVD::OnSlider1Scroll)
    EVT_COMBOBOX(ID_COMBOBOX_FORMAT, frmDVD::OnComboboxFormatSelected)
    EVT_SLIDER(ID_SLIDER_VOLUME, frmDVD::OnSliderUpdated)
    EVT_BUTTON(ID_BITMAPBUTTON_STOP, frmDVD::OnBitmapbuttonClick)
    EVT_BUTTON(ID_BITMAPBUTTON_CONVERT, frmDVD::OnButtonDvdConvertClick)
    EVT_CHECKBOX(ID_CHECKBOX_CHAPTER, frmDVD::OnCheckboxChapterClick)
    EVT_BUTTON(ID_BUTTON_RANGE_BEGIN, frmDVD::OnButtonRangeBeginClick)
    EVT_BUTTON(ID_BUTTON_RANGE_END, frmDVD::OnButtonRangeEndClick)
    EVT_BUTTON(ID_BUTTON_RANGE_CLEAR, frmDVD::OnButton1Click)
    EVT_MENU(ID_MENUITEM_DVD_CLOSE, frmDVD::OnMenuitemDvdCloseClick)
    EVT_MENU(ID_MENUITEM_DVD_MANUAL, frmDVD::OnMenuitemDvdManualClick)
    EVT_MENU(ID_DVD_CONVERT_START, frmDVD::OnDVDConvertStart)
    EVT_MENU(ID_DVD_CONVERT_CANCEL, frmDVD::OnDVDConvertCancel)
    EVT_MENU(ID_DVD_CONVERT_COMPLETE, frmDVD::OnDVDConvertComplete)
    EVT_MENU(ID_DVD_CONVERT_ERROR, frmDVD::OnDVDConvertError)
    EVT_MENU(ID_DVD_TITLE_SELECT, frmDVD::OnDVDTitleSelect)
    EVT_TIMER(ID_DVD_CONVERT_TIMER, frmDVD::OnDVDConvertTimer)
wxEND_EVENT_TABLE()

int frmDVD::screenHeightOverride = 0;
const int frmDVD::kGridLabelMargin = 6;

namespace {

// The title and chapter grids are built alike.
wxGrid* MakeGrid(wxWindow* parent, wxWindowID id, const wxSize& size)
{
    wxGrid* grid = new wxGrid(parent, id, wxDefaultPosition, size, wxSUNKEN_BORDER | wxHSCROLL | wxVSCROLL);
    grid->SetDefaultColSize(50);
    grid->SetDefaultRowSize(19);
    grid->SetColLabelSize(22);
    grid->SetRowLabelSize(0);
    grid->CreateGrid(1, 3, wxGrid::wxGridSelectRows);
    TabLeavesGrid(grid);
    return grid;
}

}  // namespace

frmDVD::frmDVD()
{
    Init();
}

frmDVD::frmDVD(wxWindow* parent, frmDVDParam* param, wxWindowID id, const wxString& caption,
               const wxPoint& pos, const wxSize& size, long style)
{
    volumeLabel.clear();
    autoDvdFolder.clear();
    outputFile.clear();
    dvdDevice.clear();
    dvdParam = param;
    Init();
    Create(nullptr, id, caption, pos, size, style);
    windowCaption = caption;

    // The window takes the default colour of a button (its "Change Dialog"
    // button's).
    SetBackgroundColour(ButtonColour());

    selectedTitle = -1;
    selectedChapter = -1;
    SetTitleLength(-1);
    rangeLength = -1;

    transCoding = new ReadTransCoding("./Transcoding_dvd.ini");
    // What the format list and the folder field show once they are built:
    // the values handed over now.
    initialFormat = dvdParam ? dvdParam->transformProfile : -1;
    initialFolder = !dvdParam || dvdParam->rootFolder.empty() ? _("default value") : dvdParam->rootFolder;

    dvdLang = new DVDLang();
    dvdConverter = new DVDConverter(this);

    // The first optical drive gives the automatic folder (looked up again
    // whenever the folder is used).
    AutoDvdFolder();

    doorOpen = false;

    Bind(wxEVT_MOUSE_CAPTURE_LOST, &frmDVD::OnMouseCaptureLost, this);
    Bind(wxEVT_PAINT, &frmDVD::OnPaintRemeasure, this);
}

frmDVD::~frmDVD()
{
    // A run still going when the window goes (the program closes) ends as
    // a stopped one: what it wrote goes with it.
    if (dvdConverter && dvdConverter->IsRunning()) {
        dvdConverter->Cancel();
        RemoveRunOutput();
    }
    // The converter makes sure that none of the run's events or ticks
    // reaches this window afterwards.
    delete dvdConverter;
    dvdConverter = nullptr;
    delete transCoding;
    transCoding = nullptr;
    delete dvdLang;
    dvdLang = nullptr;
    if (HasCapture())
        ReleaseMouse();
}

bool frmDVD::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                    const wxSize& size, long style)
{
    wxFrame::Create(parent, id, caption, pos, size, style, "frame");
    SetWindowIconFromFile(this, "Quillfern.ico");
    return true;
}

void frmDVD::BuildControls()
{
    if (controlsBuilt)
        return;
    controlsBuilt = true;
    CreateControls();

    for (wxGrid* grid : {gridTitle, gridChapter}) {
        grid->SetColSize(0, 40);
        grid->SetColSize(1, 80);
        grid->SetColSize(2, 70);
    }
    gridTitle->SetColLabelValue(0, _("TitleNum"));
    gridTitle->SetColLabelValue(1, _("Chapters"));
    gridTitle->SetColLabelValue(2, _("TitleLen"));
    gridChapter->SetColLabelValue(0, _("ChapNum"));
    gridChapter->SetColLabelValue(1, _("ChapStart"));
    gridChapter->SetColLabelValue(2, _("ChapLen"));

    comboboxVideoBitrate->Append(_("default value"));
    for (const char* rate : {"256", "384", "512", "768", "1024", "1536", "2048", "2560", "3072", "4096", "6144", "8192"})
        comboboxVideoBitrate->Append(rate);
    comboboxVideoBitrate->SetValue(_("default value"));
    comboboxAudioBitrate->Append(_("default value"));
    for (const char* rate : {"64", "96", "128", "160", "192"})
        comboboxAudioBitrate->Append(rate);
    comboboxAudioBitrate->SetValue(_("default value"));

    gridTitle->EnableEditing(false);
    gridChapter->EnableEditing(false);
    // The keys choose a title or a chapter as a click does.
    for (wxGrid* grid : {gridTitle, gridChapter})
        KeysChooseRows(grid, [this, grid](int row) { ChooseRowByKey(grid, row); });

    // The sizes above are the smallest the controls get: each grows to hold
    // its texts in the toolkit's font, and the frame is fitted to them.
    FitTextsToControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);

    if (transCoding) {
        wxArrayString titles;
        titles.reserve(transCoding->Count());
        for (unsigned int section = 0; section < transCoding->Count(); ++section)
            titles.Add(transCoding->GetValueString(section, "Title"));
        comboboxFormat->Append(titles);
    }
    if (initialFormat >= 0 && initialFormat < static_cast<long>(comboboxFormat->GetCount()))
        comboboxFormat->SetSelection(static_cast<int>(initialFormat));

    SetDVDFolder(initialFolder);

    bitmapbuttonStop->Enable(false);
    bitmapbuttonEject->Enable(true);
    bitmapbuttonConvert->Enable(true);

    sizerTop->Show(sizerTitleGroup, false);
    sizerTop->Show(sizerEncodeGroup, false);
    sizerTop->Show(sizerStatusRow, false);
}

bool frmDVD::Show(bool show)
{
    if (show)
        BuildControls();
    return wxFrame::Show(show);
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

int frmDVD::ScreenHeight()
{
    if (screenHeightOverride > 0)
        return screenHeightOverride;
    return wxSystemSettings::GetMetric(wxSYS_SCREEN_Y);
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

    // 1. Head row: where the DVD comes from, the tray and the way back.
    wxBoxSizer* headRow = new wxBoxSizer(wxHORIZONTAL);
    sizerTop->Add(headRow, 0, wxEXPAND | wxALL, 5);

    wxBoxSizer* howColumn = new wxBoxSizer(wxVERTICAL);
    headRow->Add(howColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    wxStaticText* howLabel = new wxStaticText(this, wxID_STATIC, _("How to Use"));
    howColumn->Add(howLabel, 0, wxLEFT | wxRIGHT, 5);
    wxBoxSizer* openRow = new wxBoxSizer(wxHORIZONTAL);
    howColumn->Add(openRow, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    buttonOpenDrive = new wxButton(this, ID_BUTTON_OPEN_DRIVE, _("Open Drive"));
    if (ShowToolTips())
        buttonOpenDrive->SetToolTip(_("Open Drive"));
    openRow->Add(buttonOpenDrive, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttonOpenFolder = new wxButton(this, ID_BUTTON_OPEN_FOLDER, _("Open Folder"));
    if (ShowToolTips())
        buttonOpenFolder->SetToolTip(_("Open Folder"));
    openRow->Add(buttonOpenFolder, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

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
    buttonFolderDialog = new wxButton(this, ID_BUTTON_FOLDER_DIALOG, _("Change Dialog"), wxDefaultPosition,
                                      wxSize(50, -1), 0);
    if (ShowToolTips())
        buttonFolderDialog->SetToolTip(_("Open dialog"));
    folderRow->Add(buttonFolderDialog, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    bitmapbuttonEject = new wxBitmapButton(this, ID_BITMAPBUTTON_EJECT, GetBitmapResource("eject.png"),
                                           wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    if (ShowToolTips())
        bitmapbuttonEject->SetToolTip(_("Eject dvd disk"));
    folderRow->Add(bitmapbuttonEject, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    bitmapbuttonMain = new wxBitmapButton(this, ID_BITMAPBUTTON_MAIN, GetBitmapResource("Quillfern21.png"),
                                          wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    if (ShowToolTips())
        bitmapbuttonMain->SetToolTip(_("goto main panel"));
    folderRow->Add(bitmapbuttonMain, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);

    // 2. Title group: titles, streams and the preview.
    wxStaticBox* titleBox = new wxStaticBox(this, wxID_ANY, _("DVD Title"));
    sizerTitleGroup = new wxStaticBoxSizer(titleBox, wxHORIZONTAL);
    sizerTop->Add(sizerTitleGroup, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    wxBoxSizer* gridColumn = new wxBoxSizer(wxVERTICAL);
    sizerTitleGroup->Add(gridColumn, 0, wxEXPAND, 0);
    gridTitle = MakeGrid(this, ID_GRID_TITLE, wxSize(220, 194));
    gridColumn->Add(gridTitle, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    wxBoxSizer* streamColumn = new wxBoxSizer(wxVERTICAL);
    sizerTitleGroup->Add(streamColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    listAudio = new wxListBox(this, ID_LISTBOX_AUDIO, wxDefaultPosition, wxSize(120, 75), 0, nullptr, wxLB_SINGLE);
    streamColumn->Add(listAudio, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 5);
    wxStaticText* languageLabel = new wxStaticText(this, wxID_STATIC, _("Language"), wxDefaultPosition,
                                                   wxSize(100, -1), wxALIGN_CENTRE);
    streamColumn->Add(languageLabel, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 5);
    listSubtitle = new wxListBox(this, ID_LISTBOX_SUBTITLE, wxDefaultPosition, wxSize(120, 75), 0, nullptr,
                                 wxLB_SINGLE);
    streamColumn->Add(listSubtitle, 1, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 5);
    wxStaticText* subtitleLabel = new wxStaticText(this, wxID_STATIC, _("Subtitle"), wxDefaultPosition,
                                                   wxSize(100, -1), wxALIGN_CENTRE);
    streamColumn->Add(subtitleLabel, 0, wxALIGN_CENTER_HORIZONTAL, 0);

    sizerTitleGroup->Add(5, 5, 1, wxALL, 5);

    wxBoxSizer* previewColumn = new wxBoxSizer(wxVERTICAL);
    sizerTitleGroup->Add(previewColumn, 0, wxEXPAND, 0);
    bitmapPreview = new wxStaticBitmap(this, ID_STATICBITMAP_PREVIEW, wxNullBitmap, wxDefaultPosition,
                                       wxSize(200, 150), 0);
    bitmapPreview->SetBackgroundColour(wxColour(0, 0, 0));
    previewColumn->Add(bitmapPreview, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 5);
    sliderPosition = new wxSlider(this, ID_SLIDER_POSITION, 0, 0, 1000, wxDefaultPosition, wxDefaultSize,
                                  wxSL_HORIZONTAL);
    previewColumn->Add(sliderPosition, 0, wxEXPAND, 0);
    labelPosition = new wxStaticText(this, ID_STATIC_POSITION, _("00:00:00"));
    previewColumn->Add(labelPosition, 0, wxALIGN_CENTER_HORIZONTAL, 0);

    // 3. Encode group: format, volume, bitrates, stop and convert.
    wxStaticBox* encodeBox = new wxStaticBox(this, wxID_ANY, _("DVD Encode"));
    sizerEncodeGroup = new wxStaticBoxSizer(encodeBox, wxHORIZONTAL);
    sizerTop->Add(sizerEncodeGroup, 0, wxEXPAND | wxALL, 5);

    wxBoxSizer* formatColumn = new wxBoxSizer(wxVERTICAL);
    sizerEncodeGroup->Add(formatColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    wxBoxSizer* formatRow = new wxBoxSizer(wxHORIZONTAL);
    formatColumn->Add(formatRow, 0, wxBOTTOM, 5);
    wxStaticText* formatLabel = new wxStaticText(this, wxID_STATIC, _("Output Format"));
    formatRow->Add(formatLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    // A format file may hold thousands of formats: the list takes them in
    // one go and pops up as a scrolled list when it is long.
    comboboxFormat = new LongComboBox(this, ID_COMBOBOX_FORMAT);
    formatRow->Add(comboboxFormat, 0, wxALIGN_CENTER_VERTICAL, 0);
    wxBoxSizer* volumeRow = new wxBoxSizer(wxHORIZONTAL);
    formatColumn->Add(volumeRow, 0, wxEXPAND, 0);
    wxStaticText* volumeCaption = new wxStaticText(this, wxID_STATIC, _("Volume"));
    volumeRow->Add(volumeCaption, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    sliderVolume = new wxSlider(this, ID_SLIDER_VOLUME, 0, -50, 50, wxDefaultPosition, wxDefaultSize, 0);
    volumeRow->Add(sliderVolume, 0, wxALIGN_CENTER_VERTICAL, 0);
    labelVolume = new wxStaticText(this, wxID_STATIC, _("+0db"));
    volumeRow->Add(labelVolume, 0, wxALIGN_CENTER_VERTICAL, 0);

    sizerEncodeGroup->Add(2, 5, 0, wxALL, 5);

    wxBoxSizer* bitrateColumn = new wxBoxSizer(wxVERTICAL);
    sizerEncodeGroup->Add(bitrateColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    wxBoxSizer* videoRow = new wxBoxSizer(wxHORIZONTAL);
    bitrateColumn->Add(videoRow, 0, wxBOTTOM, 5);
    wxStaticText* videoCaption = new wxStaticText(this, wxID_STATIC, _("VBitrate"));
    videoRow->Add(videoCaption, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    comboboxVideoBitrate = new wxComboBox(this, ID_COMBOBOX_VIDEO_BITRATE, wxEmptyString, wxDefaultPosition,
                                          wxSize(80, -1), 0, nullptr, wxCB_DROPDOWN);
    videoRow->Add(comboboxVideoBitrate, 0, wxALIGN_CENTER_VERTICAL, 0);
    wxBoxSizer* audioRow = new wxBoxSizer(wxHORIZONTAL);
    bitrateColumn->Add(audioRow, 0, 0, 0);
    wxStaticText* audioCaption = new wxStaticText(this, wxID_STATIC, _("ABitrate"));
    audioRow->Add(audioCaption, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    comboboxAudioBitrate = new wxComboBox(this, ID_COMBOBOX_AUDIO_BITRATE, wxEmptyString, wxDefaultPosition,
                                          wxSize(80, -1), 0, nullptr, wxCB_DROPDOWN);
    audioRow->Add(comboboxAudioBitrate, 0, wxALIGN_CENTER_VERTICAL, 0);

    sizerEncodeGroup->Add(5, 5, 1, wxALL, 5);

    wxBoxSizer* stopColumn = new wxBoxSizer(wxVERTICAL);
    sizerEncodeGroup->Add(stopColumn, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    bitmapbuttonStop = new wxBitmapButton(this, ID_BITMAPBUTTON_STOP, GetBitmapResource("dvd_stop_off.png"),
                                          wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    bitmapbuttonStop->SetBitmapDisabled(GetBitmapResource("dvd_stop_dis.png"));
    if (ShowToolTips())
        bitmapbuttonStop->SetToolTip(_("Stop"));
    stopColumn->Add(bitmapbuttonStop, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    wxBoxSizer* convertColumn = new wxBoxSizer(wxVERTICAL);
    sizerEncodeGroup->Add(convertColumn, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    bitmapbuttonConvert = new wxBitmapButton(this, ID_BITMAPBUTTON_CONVERT, GetBitmapResource("dvd_rec_off.png"),
                                             wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    bitmapbuttonConvert->SetBitmapDisabled(GetBitmapResource("dvd_rec_dis.png"));
    if (ShowToolTips())
        bitmapbuttonConvert->SetToolTip(_("Convert"));
    convertColumn->Add(bitmapbuttonConvert, 0, wxALIGN_CENTER_HORIZONTAL, 0);

    // 4. Status row.
    sizerStatusRow = new wxBoxSizer(wxHORIZONTAL);
    sizerTop->Add(sizerStatusRow, 0, wxEXPAND, 0);
    checkboxChapter = new wxCheckBox(this, ID_CHECKBOX_CHAPTER, _("Show Chapter"));
    checkboxChapter->SetValue(false);
    sizerStatusRow->Add(checkboxChapter, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    sizerStatusRow->Add(5, 5, 1, wxALL, 5);
    // The sizer, not the text, sets the label's width (see FitTextsToControls).
    labelStatus = new wxStaticText(this, ID_STATIC_STATUS, _("Ready"), wxDefaultPosition, wxSize(156, -1),
                                   wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    sizerStatusRow->Add(labelStatus, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxBOTTOM, 5);

    // 5. Spacer.
    sizerTop->Add(5, 6, 1, 0, 0);

    // 6. Chapter group: chapters and the range.
    wxStaticBox* chapterBox = new wxStaticBox(this, wxID_ANY, _("DVD Chapter"));
    sizerChapterGroup = new wxStaticBoxSizer(chapterBox, wxHORIZONTAL);
    sizerTop->Add(sizerChapterGroup, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    wxBoxSizer* chapterColumn = new wxBoxSizer(wxVERTICAL);
    sizerChapterGroup->Add(chapterColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    gridChapter = MakeGrid(this, ID_GRID_CHAPTER, wxSize(220, 140));
    chapterColumn->Add(gridChapter, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 5);

    wxBoxSizer* rangeColumn = new wxBoxSizer(wxVERTICAL);
    sizerChapterGroup->Add(rangeColumn, 1, wxEXPAND, 0);
    wxBoxSizer* rangeRow = new wxBoxSizer(wxHORIZONTAL);
    rangeColumn->Add(rangeRow, 0, 0, 0);
    wxBoxSizer* beginColumn = new wxBoxSizer(wxVERTICAL);
    rangeRow->Add(beginColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    wxButton* rangeBegin = new wxButton(this, ID_BUTTON_RANGE_BEGIN, _("Range Begin"), wxDefaultPosition,
                                        wxSize(120, -1), 0);
    if (ShowToolTips())
        rangeBegin->SetToolTip(_("Range Begin"));
    beginColumn->Add(rangeBegin, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 5);
    textRangeBegin = new wxTextCtrl(this, ID_TEXTCTRL_RANGE_BEGIN, wxEmptyString, wxDefaultPosition,
                                    wxSize(120, -1), 0);
    beginColumn->Add(textRangeBegin, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    wxBoxSizer* karaColumn = new wxBoxSizer(wxVERTICAL);
    rangeRow->Add(karaColumn, 0, wxEXPAND | wxTOP | wxBOTTOM, 5);
    karaColumn->Add(5, 5, 1, wxALL, 5);
    wxStaticText* kara = new wxStaticText(this, wxID_STATIC, _("kara"));
    karaColumn->Add(kara, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, 5);
    wxBoxSizer* endColumn = new wxBoxSizer(wxVERTICAL);
    rangeRow->Add(endColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    wxButton* rangeEnd = new wxButton(this, ID_BUTTON_RANGE_END, _("Range End"), wxDefaultPosition,
                                      wxSize(120, -1), 0);
    if (ShowToolTips())
        rangeEnd->SetToolTip(_("Range End"));
    endColumn->Add(rangeEnd, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 5);
    textRangeEnd = new wxTextCtrl(this, ID_TEXTCTRL_RANGE_END, wxEmptyString, wxDefaultPosition,
                                  wxSize(120, -1), 0);
    endColumn->Add(textRangeEnd, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    wxBoxSizer* clearRow = new wxBoxSizer(wxHORIZONTAL);
    rangeColumn->Add(clearRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    wxButton* rangeClear = new wxButton(this, ID_BUTTON_RANGE_CLEAR, _("Range Clear"), wxDefaultPosition,
                                        wxSize(120, -1), 0);
    if (ShowToolTips())
        rangeClear->SetToolTip(_("Range Clear"));
    clearRow->Add(rangeClear, 0, wxRIGHT | wxTOP | wxBOTTOM, 5);

    // Releasing the slider takes a snapshot; these events stay with the
    // slider unless connected here.
    sliderPosition->Bind(wxEVT_LEFT_UP, &frmDVD::OnLeftUp, this);
    sliderPosition->Bind(wxEVT_KEY_DOWN, &frmDVD::OnKeyDown, this);
    sliderPosition->Bind(wxEVT_KEY_UP, &frmDVD::OnKeyUp, this);

    GetMenuBar()->SetMenuLabel(1, _("Help_Windows"));

    // What a screen reader says of the controls that have no label of their
    // own: the text beside them, or what they are for. The captions of the
    // lists stand under them: in the tab order each comes before its list,
    // as the library makes a text the label of the control that follows it
    // there.
    languageLabel->MoveBeforeInTabOrder(listAudio);
    subtitleLabel->MoveBeforeInTabOrder(listSubtitle);
    Toolkit::SetAccessibleName(listAudio, languageLabel->GetLabelText());
    Toolkit::SetAccessibleName(listSubtitle, subtitleLabel->GetLabelText());
    Toolkit::SetAccessibleName(textDvdFolder, labelFolderHint->GetLabelText());
    Toolkit::SetAccessibleName(bitmapbuttonEject, _("Eject dvd disk"));
    Toolkit::SetAccessibleName(bitmapbuttonMain, _("goto main panel"));
    Toolkit::SetAccessibleName(gridTitle, titleBox->GetLabelText());
    Toolkit::SetAccessibleName(sliderPosition, _("Position"));
    Toolkit::SetAccessibleName(comboboxFormat, formatLabel->GetLabelText());
    Toolkit::SetAccessibleName(sliderVolume, volumeCaption->GetLabelText());
    Toolkit::SetAccessibleName(comboboxVideoBitrate, videoCaption->GetLabelText());
    Toolkit::SetAccessibleName(comboboxAudioBitrate, audioCaption->GetLabelText());
    Toolkit::SetAccessibleName(bitmapbuttonStop, _("Stop"));
    Toolkit::SetAccessibleName(bitmapbuttonConvert, _("Convert"));
    Toolkit::SetAccessibleName(gridChapter, chapterBox->GetLabelText());
    Toolkit::SetAccessibleName(textRangeBegin, rangeBegin->GetLabelText());
    Toolkit::SetAccessibleName(textRangeEnd, rangeEnd->GetLabelText());

    // Compact layout for small screens.
    if (ScreenHeight() <= 699)
        gridChapter->SetMinSize(wxSize(220, 107));

    sizerTop->Show(sizerChapterGroup, false);
}

void frmDVD::SetDVDFolder(wxString folder)
{
    textDvdFolder->SetValue(folder);
}

void frmDVD::ShowStatus(wxString text)
{
    SetTitle(text);
    // A status names files and folders: an "&" in them is no keyboard marker.
    labelStatus->SetLabelText(text);
    FitStatus();
    problemShown = false;
}

void frmDVD::ShowProblem(const wxString& text)
{
    ShowStatus(text);
    problemShown = true;
    // Before a disc is opened the status row is hidden: it comes out for
    // the message, without the chapter box, which needs an opened disc.
    if (!sizerTop->IsShown(sizerStatusRow)) {
        sizerTop->Show(sizerStatusRow, true);
        sizerStatusRow->Show(checkboxChapter, false);
        FitToContents();
    }
}

void frmDVD::ClearProblem()
{
    if (!problemShown)
        return;
    SetTitle(windowCaption);
    labelStatus->SetLabel(_("Ready"));
    FitStatus();
    problemShown = false;
}

void frmDVD::EnableGUI(bool idle)
{
    // Convert and Stop disable themselves: the focus goes on to the other.
    const FocusHandOver focus(this);
    bitmapbuttonStop->Enable(!idle);
    bitmapbuttonEject->Enable(idle);
    bitmapbuttonConvert->Enable(idle);
    focus.To(idle ? bitmapbuttonConvert : bitmapbuttonStop);
}

void frmDVD::FitToContents()
{
    WidenToBestSizes();
    Layout();
    if (GetSizer())
        GetSizer()->Fit(this);
    KeepOnScreen();
    // A control shown just now gets its theme's full measure only when the
    // toolkit lays out the next picture of the window: measured again once
    // that is drawn.
    remeasurePending = true;
}

void frmDVD::OnPaintRemeasure(wxPaintEvent& event)
{
    event.Skip();
    if (!remeasurePending)
        return;
    remeasurePending = false;
    CallAfter([this] {
        if (!WidenToBestSizes())
            return;
        Layout();
        if (GetSizer() && GetSizer()->GetMinSize().x > GetClientSize().x)
            GetSizer()->Fit(this);
        KeepOnScreen();
    });
}

void frmDVD::KeepOnScreen()
{
    // A window that grew (the groups shown, the chapter group opened) moves
    // back inside the display it is on rather than reaching below it.
    const wxRect frame = GetRect();
    const wxPoint place = PlaceInside(frame, DisplayAreaOf(this), false).GetPosition();
    if (place != frame.GetPosition())
        Move(place);
}

wxArrayString frmDVD::StatusTexts()
{
    wxArrayString texts;
    for (const wxString& text :
         {_("Ready"), _("mencoder process started."), _("mencoder process completed."), _("mencoder process canceled."),
          _("mencoder process failed."), _("mencoder process failed: no output file."),
          _("mencoder process failed: the output file cannot be read."),
          _("mencoder process failed: the output file is too short."),
          _("mencoder process failed: the disk is full."), _("No DVD found."), _("No DVD drive found."),
          PlayerMissingText(),
          _("No output format chosen."), _("The output format has no command."), _("The tray could not be opened."),
          _("The tray could not be closed."), wxString::Format(_("mencoder %2.1f %% Converted"), 100.0)})
        texts.Add(text);
    return texts;
}

namespace {

// Widens a control's smallest size to at least width (its height stays);
// whether it had to.
bool AtLeastWide(wxWindow* control, int width)
{
    const wxSize min = control->GetMinSize();
    if (width <= min.x)
        return false;
    control->SetMinSize(wxSize(width, min.y));
    return true;
}

// The natural width of the widest text in a label in the font of this one,
// as the toolkit measures it. One hidden label measures them all: a label
// made for each text would cost more than the measuring.
int WidestText(wxStaticText* label, const wxArrayString& texts)
{
    wxStaticText* scratch = new wxStaticText(label->GetParent(), wxID_ANY, wxString());
    scratch->Hide();
    scratch->SetFont(label->GetFont());
    int widest = 0;
    for (const wxString& text : texts) {
        scratch->SetLabelText(text);
        scratch->InvalidateBestSize();
        widest = std::max(widest, scratch->GetBestSize().x);
    }
    scratch->Destroy();
    return widest;
}

int LabelWidth(wxStaticText* label, const wxString& text)
{
    return WidestText(label, wxArrayString(1, &text));
}

}  // namespace

void frmDVD::FitTextsToControls()
{
    WidenToBestSizes();

    // Labels whose text changes: room for the longest they show.
    AtLeastWide(labelStatus, WidestText(labelStatus, StatusTexts()));
    wxArrayString volumes;
    for (int v : {0, -50, 50})
        volumes.Add(wxString::Format("%+ddb", v));
    AtLeastWide(labelVolume, WidestText(labelVolume, volumes));

    for (wxGrid* grid : {gridTitle, gridChapter})
        FitGrid(grid);
}

bool frmDVD::WidenToBestSizes()
{
    bool widened = false;
    // Buttons and combo boxes: their natural width holds their label or
    // their longest entry.
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             buttonFolderDialog, FindWindow(ID_BUTTON_RANGE_BEGIN), FindWindow(ID_BUTTON_RANGE_END),
             FindWindow(ID_BUTTON_RANGE_CLEAR), comboboxFormat, comboboxVideoBitrate, comboboxAudioBitrate}) {
        if (!control)
            continue;
        control->InvalidateBestSize();
        widened = AtLeastWide(control, control->GetBestSize().x) || widened;
    }
    return widened;
}

void frmDVD::FitGrid(wxGrid* grid)
{
    // Columns hold their headings and cells (the grid leaves two pixels on
    // each side of a text), and the grid its columns and a vertical scroll
    // bar.
    const int scrollBar = std::max(0, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this));
    const wxFont labelFont = grid->GetLabelFont();
    const wxFont cellFont = grid->GetDefaultCellFont();
    int columns = grid->GetRowLabelSize();
    for (int col = 0; col < grid->GetNumberCols(); ++col) {
        int widest = 0, width = 0, height = 0;
        grid->GetTextExtent(grid->GetColLabelValue(col), &widest, &height, nullptr, nullptr, &labelFont);
        for (int row = 0; row < grid->GetNumberRows(); ++row) {
            const wxString text = grid->GetCellValue(row, col);
            if (text.empty())
                continue;
            grid->GetTextExtent(text, &width, &height, nullptr, nullptr, &cellFont);
            widest = std::max(widest, width);
        }
        if (widest + kGridLabelMargin > grid->GetColSize(col))
            grid->SetColSize(col, widest + kGridLabelMargin);
        columns += grid->GetColSize(col);
    }
    AtLeastWide(grid, columns + scrollBar + 2 * grid->GetWindowBorderSize().x);
}

void frmDVD::FitDiscTexts()
{
    for (wxGrid* grid : {gridTitle, gridChapter})
        FitGrid(grid);
    // The lists show their entries whole, the stream number at the end
    // included.
    for (wxListBox* list : {listAudio, listSubtitle}) {
        list->InvalidateBestSize();
        AtLeastWide(list, list->GetBestSize().x);
    }
    if (GetSizer() && GetSizer()->GetMinSize().x > GetClientSize().x)
        FitToContents();
    else
        Layout();
}

void frmDVD::FitStatus()
{
    // A text longer than any foreseen (a translation) widens the label; the
    // quick measure first spares the toolkit's for the usual texts.
    if (labelStatus->GetTextExtent(labelStatus->GetLabelText()).x + 8 <= labelStatus->GetMinSize().x)
        return;
    const int width = LabelWidth(labelStatus, labelStatus->GetLabelText());
    if (width <= labelStatus->GetMinSize().x)
        return;
    AtLeastWide(labelStatus, width);
    if (GetSizer() && GetSizer()->GetMinSize().x > GetClientSize().x)
        FitToContents();
    else
        Layout();
}

void frmDVD::OnCloseWindow(wxCloseEvent& event)
{
    // The fields hand back what they hold, the values handed over at the
    // start while they have never been built.
    BuildControls();
    if (dvdParam) {
        dvdParam->rootFolder = textDvdFolder->GetValue();
        dvdParam->transformProfile = comboboxFormat->GetSelection();
    }
    // A run ended by closing the window is a stopped run: its partial
    // output is removed and its post-processing does not run.
    if (dvdConverter->IsRunning())
        stopRequested = true;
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
    wxTopLevelWindow* mainWindow = dynamic_cast<wxTopLevelWindow*>(found);
    if (!mainWindow)
        return;
    mainWindow->Show(true);
    mainWindow->Iconize(false);
    mainWindow->Raise();
}

void frmDVD::OnMouseCaptureLost(wxMouseCaptureLostEvent& event)
{
    // Nothing to undo: the synchronous run goes on without the capture.
}

void frmDVD::OnDVDConvertCancel(wxCommandEvent& event)
{
}

void frmDVD::OnDVDConvertError(wxCommandEvent& event)
{
}

wxBitmap frmDVD::GetBitmapResource(const wxString& name)
{
    static const char* const names[] = {
        "eject.png", "Quillfern21.png", "dvd_stop_off.png", "dvd_stop_dis.png", "dvd_rec_off.png", "dvd_rec_dis.png",
    };
    for (const char* known : names) {
        if (name == known)
            return LoadPngPicture(name);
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
