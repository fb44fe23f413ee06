#include "frmconfig.h"
#include "AppResources.h"
#include "WindowPlacement.h"

#include "AspectFixResizeParam.h"
#include "ChoiceTables.h"
#include "DigestPhotoParam.h"
#include "ExtSettingParam.h"
#include "FFmpegZrParam.h"
#include "FileNameParam.h"
#include "GridKeys.h"
#include "PlainText.h"
#include "ProfileGridTable.h"
#include "ProfileItem.h"
#include "Prompts.h"
#include "QualityParam.h"
#include "Toolkit.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/filefn.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/imagbmp.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

wxIMPLEMENT_CLASS(frmConfig, wxFrame);

wxBEGIN_EVENT_TABLE(frmConfig, wxFrame)
    EVT_CLOSE(frmConfig::OnCloseWindow)
    EVT_BUTTON(ID_BUTTON_PROFILE_INIT, frmConfig::OnButtonProfileInitClick)
    EVT_CHECKBOX(ID_CHECKBOX_FIX_ASPECT, frmConfig::OnCheckboxFixAspectClick)
    EVT_BUTTON(ID_BUTTON_ZRPARAM_INIT, frmConfig::OnButtonZrparamInitClick)
    EVT_SLIDER(ID_SLIDER_ZR_SHARP, frmConfig::OnSliderZrSharpUpdated)
    EVT_SLIDER(ID_SLIDER_CONTRAST, frmConfig::OnSliderContrastUpdated)
    EVT_SLIDER(ID_SLIDER_ZR_GAMMA, frmConfig::OnSliderZrGammaUpdated)
    EVT_BUTTON(ID_BUTTON_ZR_INIT, frmConfig::OnButtonZrInitClick)
    EVT_BUTTON(ID_BUTTON_DIGEST_INIT, frmConfig::OnButtonDigestInitClick)
    EVT_BUTTON(ID_BUTTON_PLAYER2_PATH, frmConfig::OnButtonPlayer2PathClick)
    EVT_BUTTON(ID_BUTTON_PLAYER3_PATH, frmConfig::OnButtonPlayer3PathClick)
    EVT_BUTTON(ID_BUTTON_PLAYER4_PATH, frmConfig::OnButtonPlayer4PathClick)
    EVT_BUTTON(ID_BUTTON_EXT_INIT, frmConfig::OnButtonExtInitClick)
    EVT_RADIOBUTTON(ID_RADIOBUTTON_SAME_INPUT_FILENAME, frmConfig::OnRadiobuttonSameInputFilenameSelected)
    EVT_RADIOBUTTON(ID_RADIOBUTTON_ORIGINAL_FILENAME, frmConfig::OnRadiobuttonOriginalFilenameSelected)
    EVT_BUTTON(ID_BUTTON_OUTFILE_INIT, frmConfig::OnButtonOutfileInitClick)
    EVT_BUTTON(ID_BUTTON_CONFIG_CANCEL, frmConfig::OnButtonConfigCancelClick)
    EVT_BUTTON(ID_BUTTON_APPLIES, frmConfig::OnButtonAppliesClick)
    EVT_BUTTON(ID_BUTTON_CONFIG_OK, frmConfig::OnButtonConfigOkClick)
wxEND_EVENT_TABLE()

namespace {

// One notebook page: a panel with a column as its sizer.
wxPanel* AddPage(wxNotebook* notebook, wxWindowID id, const wxString& title)
{
    wxPanel* page = new wxPanel(notebook, id, wxDefaultPosition, wxDefaultSize,
                                wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    page->SetSizer(new wxBoxSizer(wxVERTICAL));
    notebook->AddPage(page, title, false);
    return page;
}

// The drop-down editor of a choice row: the entries of the row's choice
// table and no free text. A cell text that the table does not name (a codec
// such as "h263", an aspect such as "1.85") stands as one more entry while
// the cell is edited, selected, so that it is shown and comes back unchanged
// unless the user picks another entry.
class ChoiceTableEditor : public wxGridCellChoiceEditor
{
public:
    ChoiceTableEditor(std::size_t count, const wxString choices[]) : wxGridCellChoiceEditor(count, choices, false) {}

    wxGridCellEditor* Clone() const override { return new ChoiceTableEditor(*this); }

    void BeginEdit(int row, int col, wxGrid* grid) override
    {
        wxComboBox* combo = Combo();
        const wxString value = grid->GetTable()->GetValue(row, col);
        while (combo->GetCount() > m_choices.size())
            combo->Delete(combo->GetCount() - 1);
        if (m_choices.Index(value, true) == wxNOT_FOUND)
            combo->Append(value);
        wxGridCellChoiceEditor::BeginEdit(row, col, grid);
    }

    void Reset() override
    {
        // Entries compare with their letter case: "AC3" is not "ac3".
        wxComboBox* combo = Combo();
        int position = 0;
        for (unsigned int i = 0; i < combo->GetCount(); ++i) {
            if (combo->GetString(i) == m_value) {
                position = static_cast<int>(i);
                break;
            }
        }
        combo->SetSelection(position);
    }
};

// A caption as a name: without the colon that ends it (a full-width or
// spaced one too).
wxString WithoutColon(wxString text)
{
    text.Trim();
    if (text.EndsWith(":") || text.EndsWith(wxUniChar(0xFF1A)))
        text.RemoveLast();
    return text.Trim();
}

// A rotation label: the digits and the degree sign.
wxString DegreeLabel(int degrees)
{
    return wxString::Format("%d", degrees) + wxUniChar(0x00B0);
}

}  // namespace

// What a refresh fills the pages with, kept while the pages are not built.
struct frmConfig::PageValues {
    ProfileItem profile;
    FFmpegZrParam ffmpegZr;
    DigestPhotoParam digestPhoto;
    ExtSettingParam extSetting;
    FileNameParam fileName;
    AspectFixResizeParam aspectFix;
};

frmConfig::frmConfig()
{
    Init();
}

frmConfig::frmConfig(wxWindow* parent, frmConfigParam* param, wxWindowID id, const wxString& caption,
                     const wxPoint& pos, const wxSize& size, long style)
{
    Init();
    if (param)
        configParam = *param;
    Create(parent, id, caption, pos, size, style);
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
    CreateNotebook();
    Centre(wxBOTH);
    // The window takes the default colour of a button. The OK button would
    // answer with the colour it inherited from the window, so the colour
    // comes from the theme's default for buttons.
    SetBackgroundColour(ButtonColour());
    SetWindowIconFromFile(this, "Quillfern.ico");
    Bind(wxEVT_CHAR_HOOK, &frmConfig::OnCharHook, this);
    return true;
}

void frmConfig::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    const bool pageDown = key == WXK_PAGEDOWN || key == WXK_NUMPAD_PAGEDOWN;
    const bool pageUp = key == WXK_PAGEUP || key == WXK_NUMPAD_PAGEUP;
    if (modifiers == wxMOD_CONTROL && (pageDown || pageUp)) {
        // Taken here, before the focused control: the grid, the sliders and
        // the text fields would take these keys for themselves. From the
        // last page to the first and back, as the notebook's own keys on
        // its tabs turn.
        settingsNotebook->AdvanceSelection(pageDown);
        return;
    }
    if (key == WXK_ESCAPE && modifiers == wxMOD_NONE && !(profileGrid && profileGrid->IsCellEditControlShown())) {
        wxCommandEvent cancel(wxEVT_BUTTON, ID_BUTTON_CONFIG_CANCEL);
        cancel.SetEventObject(this);
        ProcessWindowEvent(cancel);
        return;
    }
    event.Skip();
}

void frmConfig::BuildControls()
{
    if (controlsBuilt)
        return;
    controlsBuilt = true;
    CreateControls();
    if (pendingValues) {
        const std::unique_ptr<PageValues> values = std::move(pendingValues);
        FillPages(&values->profile, &values->ffmpegZr, &values->digestPhoto, &values->extSetting,
                  &values->fileName, &values->aspectFix);
    }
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

void frmConfig::CreateNotebook()
{
    wxBoxSizer* frameSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(frameSizer);

    windowColumn = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(windowColumn, 1, wxEXPAND | wxALL, 5);

    settingsNotebook = new wxNotebook(this, ID_NOTEBOOK, wxDefaultPosition, wxDefaultSize, 0);
    AddPage(settingsNotebook, ID_PANEL_PARAMS, _("Params"));
    AddPage(settingsNotebook, ID_PANEL_ZRPARAM, _("Params_ZR"));
    AddPage(settingsNotebook, ID_PANEL_SHARP, _("Sharp"));
    AddPage(settingsNotebook, ID_PANEL_DIGEST, _("Digest Photo Setting"));
    AddPage(settingsNotebook, ID_PANEL_EXT, _("Ext Setting"));
    AddPage(settingsNotebook, ID_PANEL_OUTFILE, _("Output FileName"));
    windowColumn->Add(settingsNotebook, 1, wxEXPAND | wxALL, 5);
}

void frmConfig::CreateControls()
{
    wxBoxSizer* column = windowColumn;

    // Page 1: the working profile's options.
    {
        wxWindow* page = settingsNotebook->GetPage(0);
        wxSizer* sizer = page->GetSizer();
        // A hint: it labels no control (a screen reader says the grid as the
        // page's title).
        sizer->Add(new PlainText(page, wxID_STATIC,
                                 _("Press Enter key, then press Apply or OK button, when you change the value.")),
                   0, wxLEFT | wxRIGHT | wxTOP, 5);
        sizer->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);
        profileGrid = new wxGrid(page, ID_GRID_PROFILE, wxDefaultPosition, wxSize(400, 400),
                                 wxSUNKEN_BORDER | wxHSCROLL | wxVSCROLL);
        profileGrid->SetDefaultColSize(200, false);
        profileGrid->SetDefaultRowSize(25, false);
        profileGrid->SetColLabelSize(25);
        profileGrid->SetRowLabelSize(150);
        profileGrid->CreateGrid(5, 1, wxGrid::wxGridSelectRows);
        TabLeavesGrid(profileGrid);
        Toolkit::SetAccessibleName(profileGrid, _("Params"));
        sizer->Add(profileGrid, 1, wxEXPAND | wxALL, 5);
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(row, 0, wxALIGN_RIGHT | wxALL, 5);
        profileInitButton = new wxButton(page, ID_BUTTON_PROFILE_INIT, _("&Initialize"));
        row->Add(profileInitButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    }

    // Page 2: mirror, rotation and aspect fix.
    {
        wxWindow* page = settingsNotebook->GetPage(1);
        wxSizer* sizer = page->GetSizer();
        mirrorCheck = new wxCheckBox(page, ID_CHECKBOX_MIRROR, _("Mirror"));
        mirrorCheck->SetValue(false);
        sizer->Add(mirrorCheck, 0, wxEXPAND | wxALL, 5);

        wxStaticBoxSizer* rotateBox = new wxStaticBoxSizer(new wxStaticBox(page, wxID_ANY, _("Rotate")), wxHORIZONTAL);
        sizer->Add(rotateBox, 0, wxEXPAND | wxALL, 5);
        wxBoxSizer* left = new wxBoxSizer(wxVERTICAL);
        rotateBox->Add(left, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        // One group of four: no button starts a group of its own.
        rotate0Radio = new wxRadioButton(page, ID_RADIOBUTTON_ROTATE_0, _(DegreeLabel(0)));
        rotate0Radio->SetValue(false);
        left->Add(rotate0Radio, 0, wxEXPAND | wxALL, 5);
        rotate270Radio = new wxRadioButton(page, ID_RADIOBUTTON_ROTATE_270, _(DegreeLabel(270)));
        rotate270Radio->SetValue(false);
        left->Add(rotate270Radio, 0, wxEXPAND | wxALL, 5);
        wxBoxSizer* right = new wxBoxSizer(wxVERTICAL);
        rotateBox->Add(right, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        rotate90Radio = new wxRadioButton(page, ID_RADIOBUTTON_ROTATE_90, _(DegreeLabel(90)));
        rotate90Radio->SetValue(false);
        right->Add(rotate90Radio, 0, wxEXPAND | wxALL, 5);
        rotate180Radio = new wxRadioButton(page, ID_RADIOBUTTON_ROTATE_180, _(DegreeLabel(180)));
        rotate180Radio->SetValue(false);
        right->Add(rotate180Radio, 0, wxEXPAND | wxALL, 5);

        sizer->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

        wxBoxSizer* aspectColumn = new wxBoxSizer(wxVERTICAL);
        sizer->Add(aspectColumn, 0, wxEXPAND | wxALL, 5);
        fixAspectCheck = new wxCheckBox(page, ID_CHECKBOX_FIX_ASPECT, _("Fix Aspect"));
        fixAspectCheck->SetValue(false);
        aspectColumn->Add(fixAspectCheck, 0, wxALL, 5);
        const wxString methods[] = {_("Pad margin"), _("Cut margin")};
        resizeMethodRadioBox = new wxRadioBox(page, ID_RADIOBOX_RESIZE_METHOD, _("Resize method"), wxDefaultPosition,
                                              wxDefaultSize, 2, methods, 2, wxRA_SPECIFY_ROWS);
        resizeMethodRadioBox->SetSelection(1);
        aspectColumn->Add(resizeMethodRadioBox, 0, wxEXPAND | wxALL, 5);

        sizer->Add(new wxButton(page, ID_BUTTON_ZRPARAM_INIT, _("&Initialize")), 0, wxALIGN_RIGHT | wxALL, 5);
    }

    // Page 3: sharpness, contrast and gamma.
    {
        wxWindow* page = settingsNotebook->GetPage(2);
        wxSizer* sizer = page->GetSizer();
        sizer->Add(new wxStaticText(page, wxID_STATIC, _("To increase sharpness, check the checkbox in the main panel.")),
                   0, wxALL, 5);
        sizer->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
        const auto sliderRow = [page, sizer](const wxString& label, wxWindowID sliderId, int value,
                                             wxWindowID labelId, wxSlider** slider, wxStaticText** valueLabel) {
            wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
            sizer->Add(row, 0, wxEXPAND | wxALL, 5);
            wxStaticText* caption = new wxStaticText(page, wxID_STATIC, label, wxDefaultPosition, wxSize(70, -1));
            row->Add(caption, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
            *slider = new wxSlider(page, sliderId, value, 0, 255, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL);
            // Said as its caption, without the colon.
            Toolkit::SetAccessibleName(*slider, WithoutColon(caption->GetLabelText()));
            row->Add(*slider, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
            *valueLabel = new wxStaticText(page, labelId, "0", wxDefaultPosition, wxSize(30, -1));
            row->Add(*valueLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        };
        sliderRow(_("Sharp:"), ID_SLIDER_ZR_SHARP, 0, ID_STATIC_SHARP_VALUE, &sharpSlider, &sharpValueLabel);
        sliderRow(_("Contrast:"), ID_SLIDER_CONTRAST, 128, ID_STATIC_CONTRAST_VALUE, &contrastSlider,
                  &contrastValueLabel);
        sliderRow(_("Gamma:"), ID_SLIDER_ZR_GAMMA, 128, ID_STATIC_GAMMA_VALUE, &gammaSlider, &gammaValueLabel);
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(row, 0, wxALIGN_RIGHT | wxALL, 5);
        sharpInitButton = new wxButton(page, ID_BUTTON_ZR_INIT, _("&Initialize"));
        row->Add(sharpInitButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    }

    // Page 4: the digest photo.
    {
        wxWindow* page = settingsNotebook->GetPage(3);
        wxSizer* sizer = page->GetSizer();
        sizer->Add(new PlainText(page, wxID_STATIC, _("Creating digest photo may take a while.")), 0, wxALL, 5);
        sizer->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

        wxBoxSizer* columns = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(columns, 0, wxEXPAND | wxALL, 5);
        const auto titledColumn = [page, columns](const wxString& title) {
            wxBoxSizer* col = new wxBoxSizer(wxVERTICAL);
            columns->Add(col, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
            // A heading over the column's controls, which have names of
            // their own: it labels none of them.
            col->Add(new PlainText(page, wxID_STATIC, title), 0, wxALL, 5);
            wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
            col->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
            return row;
        };
        const int centred = wxALIGN_CENTER_VERTICAL | wxALL;

        wxBoxSizer* sizeRow = titledColumn(_("Thumbnail Image size"));
        thumbWidthText = new wxTextCtrl(page, ID_TEXTCTRL_THUMB_WIDTH, wxEmptyString, wxDefaultPosition, wxSize(40, -1));
        sizeRow->Add(thumbWidthText, 0, centred, 5);
        sizeRow->Add(new PlainText(page, wxID_STATIC, _(L"\u00D7")), 0, centred, 5);
        thumbHeightText = new wxTextCtrl(page, ID_TEXTCTRL_THUMB_HEIGHT, wxEmptyString, wxDefaultPosition,
                                         wxSize(40, -1));
        sizeRow->Add(thumbHeightText, 0, centred, 5);
        Toolkit::SetAccessibleName(thumbWidthText, _("Thumbnail width"));
        Toolkit::SetAccessibleName(thumbHeightText, _("Thumbnail height"));

        wxBoxSizer* layoutRow = titledColumn(_("Layout"));
        digestRowsChoice = new wxChoice(page, ID_CHOICE_DIGEST_ROWS, wxDefaultPosition, wxSize(60, -1));
        layoutRow->Add(digestRowsChoice, 0, centred, 5);
        // Each choice is said as the word after it, which labels it: in the
        // tab order the word comes first, as the library makes a text the
        // label of the control that follows it there.
        const auto unitAfter = [page, layoutRow, centred](wxChoice* choice, const wxString& unit) {
            wxStaticText* text = new wxStaticText(page, wxID_STATIC, unit);
            layoutRow->Add(text, 0, centred, 5);
            text->MoveBeforeInTabOrder(choice);
            Toolkit::SetAccessibleName(choice, text->GetLabelText());
        };
        unitAfter(digestRowsChoice, _("rows"));
        digestColsChoice = new wxChoice(page, ID_CHOICE_DIGEST_COLS, wxDefaultPosition, wxSize(60, -1));
        layoutRow->Add(digestColsChoice, 0, centred, 5);
        unitAfter(digestColsChoice, _("colmuns"));

        wxBoxSizer* formatRow = titledColumn(_("Image format"));
        imageFormatChoice = new wxChoice(page, ID_CHOICE_IMAGE_FORMAT, wxDefaultPosition, wxSize(90, -1));
        formatRow->Add(imageFormatChoice, 0, centred, 5);
        Toolkit::SetAccessibleName(imageFormatChoice, _("Image format"));

        wxBoxSizer* printRow = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(printRow, 0, wxEXPAND | wxALL, 5);
        printInfoCheck = new wxCheckBox(page, ID_CHECKBOX_PRINT_INFO, _("Print Image Information"));
        printInfoCheck->SetValue(false);
        printRow->Add(printInfoCheck, 0, centred, 5);
        printTimeCheck = new wxCheckBox(page, ID_CHECKBOX_PRINT_TIME, _("Print Time Information"));
        printTimeCheck->SetValue(false);
        printRow->Add(printTimeCheck, 0, centred, 5);

        sizer->Add(new wxStaticText(page, wxID_STATIC, _("Extenssible printing comennt")), 0, wxALL, 5);
        digestPostfixText = new wxTextCtrl(page, ID_TEXTCTRL_DIGEST_POSTFIX, wxEmptyString);
        Toolkit::SetAccessibleName(digestPostfixText, _("Extenssible printing comennt"));
        sizer->Add(digestPostfixText, 0, wxEXPAND | wxALL, 5);
        sizer->Add(new wxButton(page, ID_BUTTON_DIGEST_INIT, _("&Initialize")), 0, wxALIGN_RIGHT | wxALL, 5);
    }

    // Page 5: players and the input filter.
    {
        wxWindow* page = settingsNotebook->GetPage(4);
        wxSizer* sizer = page->GetSizer();
        const int centred = wxALIGN_CENTER_VERTICAL | wxALL;

        wxStaticBoxSizer* box1 = new wxStaticBoxSizer(new wxStaticBox(page, wxID_ANY, _("Player1")), wxVERTICAL);
        sizer->Add(box1, 0, wxEXPAND | wxALL, 5);
        wxBoxSizer* row1 = new wxBoxSizer(wxHORIZONTAL);
        box1->Add(row1, 0, wxEXPAND, 5);
        player1Label = new wxStaticText(page, ID_STATIC_PLAYER1, _("Windows Media Player in the main panel"));
        row1->Add(player1Label, 1, centred, 5);

        const auto playerBox = [page, sizer, centred](const wxString& title, wxWindowID pathId, wxWindowID browseId,
                                                      wxWindowID extId, wxTextCtrl** path, wxButton** browse,
                                                      wxTextCtrl** ext) {
            wxStaticBoxSizer* box = new wxStaticBoxSizer(new wxStaticBox(page, wxID_ANY, title), wxVERTICAL);
            sizer->Add(box, 0, wxEXPAND | wxALL, 5);
            wxBoxSizer* pathRow = new wxBoxSizer(wxHORIZONTAL);
            box->Add(pathRow, 0, wxEXPAND, 5);
            pathRow->Add(new wxStaticText(page, wxID_STATIC, _("Path:")), 0, centred, 5);
            *path = new wxTextCtrl(page, pathId, wxEmptyString);
            pathRow->Add(*path, 1, centred, 5);
            // As narrow as the toolkit's button frame lets the "..." stand.
            *browse = new wxButton(page, browseId, _("..."), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
            pathRow->Add(*browse, 0, centred, 5);
            // The three boxes are alike: each control says whose it is.
            Toolkit::SetAccessibleName(*path, wxString::Format(_("Path of %s"), title));
            Toolkit::SetAccessibleName(*browse, wxString::Format(_("Choose %s"), title));
            wxBoxSizer* extRow = new wxBoxSizer(wxHORIZONTAL);
            box->Add(extRow, 0, wxEXPAND, 5);
            extRow->Add(new wxStaticText(page, wxID_STATIC, _("Target Ext:")), 0, centred, 5);
            *ext = new wxTextCtrl(page, extId, wxEmptyString);
            extRow->Add(*ext, 1, centred, 5);
            Toolkit::SetAccessibleName(*ext, wxString::Format(_("Target extensions of %s"), title));
        };
        playerBox(_("Player2"), ID_TEXTCTRL_PLAYER2_PATH, ID_BUTTON_PLAYER2_PATH, ID_TEXTCTRL_TARGET_EXT2,
                  &player2PathText, &player2BrowseButton, &targetExt2Text);
        playerBox(_("Player3"), ID_TEXTCTRL_PLAYER3_PATH, ID_BUTTON_PLAYER3_PATH, ID_TEXTCTRL_TARGET_EXT3,
                  &player3PathText, &player3BrowseButton, &targetExt3Text);
        playerBox(_("Player4"), ID_TEXTCTRL_PLAYER4_PATH, ID_BUTTON_PLAYER4_PATH, ID_TEXTCTRL_TARGET_EXT4,
                  &player4PathText, &player4BrowseButton, &targetExt4Text);

        wxStaticText* filterTitle = new wxStaticText(page, wxID_STATIC, _("Input Media's Ext filter"));
        filterTitle->SetHelpText(_("*description"));
        if (ShowToolTips())
            filterTitle->SetToolTip(_("*description"));
        sizer->Add(filterTitle, 0, wxEXPAND | wxALL, 5);
        // The description labels nothing: the title above it labels the
        // field.
        sizer->Add(new PlainText(page, wxID_STATIC, _("*description")), 0, wxEXPAND | wxALL, 5);
        inputExtFilterText = new wxTextCtrl(page, ID_TEXTCTRL_INPUT_EXT_FILTER, wxEmptyString, wxDefaultPosition,
                                            wxDefaultSize, wxTE_MULTILINE);
        Toolkit::SetAccessibleName(inputExtFilterText, _("Input Media's Ext filter"));
        sizer->Add(inputExtFilterText, 1, wxEXPAND | wxALL, 5);
        thruExtFilterCheck = new wxCheckBox(page, ID_CHECKBOX_THRU_EXT_FILTER, _("ThruExtFilter"));
        thruExtFilterCheck->SetValue(true);
        sizer->Add(thruExtFilterCheck, 0, wxEXPAND | wxALL, 5);
        sizer->Add(new wxButton(page, ID_BUTTON_EXT_INIT, _("&Initialize")), 0, wxALIGN_RIGHT | wxALL, 5);
    }

    // Page 6: output file names.
    {
        wxWindow* page = settingsNotebook->GetPage(5);
        wxSizer* sizer = page->GetSizer();
        wxStaticBoxSizer* nameBox =
            new wxStaticBoxSizer(new wxStaticBox(page, wxID_ANY, _("Output FileName Setting")), wxVERTICAL);
        sizer->Add(nameBox, 0, wxEXPAND | wxALL, 5);
        sameInputFileNameRadio = new wxRadioButton(page, ID_RADIOBUTTON_SAME_INPUT_FILENAME, _("Same Input FileName"));
        sameInputFileNameRadio->SetValue(false);
        nameBox->Add(sameInputFileNameRadio, 0, wxEXPAND | wxALL, 5);
        originalFileNameRadio = new wxRadioButton(page, ID_RADIOBUTTON_ORIGINAL_FILENAME, _("Set Original FileName"));
        originalFileNameRadio->SetValue(true);
        nameBox->Add(originalFileNameRadio, 0, wxEXPAND | wxALL, 5);
        fileNameText = new wxTextCtrl(page, ID_TEXTCTRL_FILENAME, wxEmptyString);
        Toolkit::SetAccessibleName(fileNameText, _("Original FileName"));
        nameBox->Add(fileNameText, 0, wxEXPAND | wxALL, 5);

        wxBoxSizer* macros = new wxBoxSizer(wxVERTICAL);
        nameBox->Add(macros, 0, wxEXPAND, 5);
        macros->Add(new wxStaticText(page, wxID_STATIC, _("Macro List:")), 0, wxEXPAND | wxALL, 5);
        wxBoxSizer* macroRow = new wxBoxSizer(wxHORIZONTAL);
        macros->Add(macroRow, 0, wxEXPAND, 5);
        macroRow->Add(5, 5, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        wxBoxSizer* names = new wxBoxSizer(wxVERTICAL);
        macroRow->Add(names, 0, wxALIGN_CENTER_VERTICAL, 5);
        wxBoxSizer* meanings = new wxBoxSizer(wxVERTICAL);
        macroRow->Add(meanings, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        for (const char* name : {"<%IN_FILENAME%>", "<%PROFILE_NAME%>", "<%DATE_TIME%>"})
            names->Add(new wxStaticText(page, wxID_STATIC, _(name)), 0, wxEXPAND | wxALL, 5);
        for (const char* meaning : {":file name", ":profile name", ":date time"})
            meanings->Add(new wxStaticText(page, wxID_STATIC, _(meaning)), 0, wxEXPAND | wxALL, 5);

        wxStaticBoxSizer* overlapBox = new wxStaticBoxSizer(
            new wxStaticBox(page, wxID_ANY, _("Procedure when output filename overlaps")), wxVERTICAL);
        sizer->Add(overlapBox, 0, wxEXPAND | wxALL, 5);
        overlapChoice = new wxChoice(page, ID_CHOICE_OVERLAP);
        Toolkit::SetAccessibleName(overlapChoice, _("Procedure when output filename overlaps"));
        overlapBox->Add(overlapChoice, 0, wxEXPAND | wxALL, 5);
        sizer->Add(new wxButton(page, ID_BUTTON_OUTFILE_INIT, _("&Initialize")), 0, wxALIGN_RIGHT | wxALL, 5);
    }

    wxBoxSizer* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    column->Add(buttonRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    wxButton* cancelButton = new wxButton(this, ID_BUTTON_CONFIG_CANCEL, _("&Cancel"));
    buttonRow->Add(cancelButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxButton* appliesButton = new wxButton(this, ID_BUTTON_APPLIES, _("&Applies"));
    buttonRow->Add(appliesButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    okButton = new wxButton(this, ID_BUTTON_CONFIG_OK, _("&OK"));
    buttonRow->Add(okButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // The index of an item is the overlap rule of FileNameParam.
    overlapChoice->Append(_("The conversion processing is skipped. "));
    overlapChoice->Append(_("The file name is automatically changed."));
    overlapChoice->Append(_("The file is overwrited."));

    // The profile grid shows a table of its own, with a drop-down list for
    // each row that takes a choice table's entries.
    ProfileGridTable* table = new ProfileGridTable;
    table->SetAttrProvider(new MyGridCellAttrProvider);
    profileGrid->SetTable(table, true, wxGrid::wxGridSelectCells);
    const struct {
        int row;
        const wxString* list;
        std::size_t count;
    } choiceRows[] = {
        {PROFILE_ROW_ASPECT, aspectstr, ASPECTSTR_COUNT},
        {PROFILE_ROW_VCODEC, vcodecstr, VCODECSTR_COUNT},
        {PROFILE_ROW_ACODEC, acodecstr, ACODECSTR_COUNT},
        {PROFILE_ROW_AR, arstr, ARSTR_COUNT},
    };
    for (const auto& c : choiceRows) {
        wxGridCellAttr* attr = new wxGridCellAttr;
        attr->SetEditor(new ChoiceTableEditor(c.count, c.list));
        profileGrid->SetRowAttr(c.row, attr);
    }
}

void frmConfig::FitToControls()
{
    // Every tab shown, none behind scroll arrows.
    const int tabs = Toolkit::NotebookTabsWidth(settingsNotebook);

    // A control created with a width or a height of its own takes at least
    // its best size in that direction (a number field too narrow for
    // "120", a translated label longer than its column). The grid keeps its
    // minimum: it scrolls.
    const bool listsFilled = digestRowsChoice->GetCount() > 0;
    FillDigestLists();  // measured with the entries every refresh gives them
    for (size_t i = 0; i < settingsNotebook->GetPageCount(); ++i) {
        for (wxWindow* child : settingsNotebook->GetPage(i)->GetChildren()) {
            if (child == profileGrid)
                continue;
            wxSize min = child->GetMinSize();
            const wxSize best = child->GetBestSize();
            if (min.x != wxDefaultCoord && min.x < best.x)
                min.x = best.x;
            if (min.y != wxDefaultCoord && min.y < best.y)
                min.y = best.y;
            child->SetMinSize(min);
        }
    }
    // Lists that no refresh has filled stay empty.
    if (!listsFilled) {
        digestRowsChoice->Clear();
        digestColsChoice->Clear();
        imageFormatChoice->Clear();
    }

    if (tabs > 0)
        settingsNotebook->SetMinSize(wxSize(tabs, wxDefaultCoord));
    settingsNotebook->InvalidateBestSize();
    FitClientToControls();
}

void frmConfig::FitClientToControls()
{
    // Room for every grid row when the display has it; on a smaller display
    // the grid shrinks to its own minimum and scrolls.
    const wxSize gridMin = profileGrid->GetMinSize();
    wxSize gridAll = gridMin;
    gridAll.IncTo(profileGrid->GetBestSize());
    profileGrid->SetMinSize(gridAll);
    const wxSize wanted = GetSizer()->GetMinSize();
    profileGrid->SetMinSize(gridMin);

    // The inside grows from the one the window was given to what the
    // controls want; the frame, as far as the toolkit knows it, comes around
    // it, and all of it stays within the display. A window manager frames
    // the window only when it maps it, and keeps the framed window within
    // the display (openbox shrinks one that would not fit).
    const wxRect area = DisplayArea();
    const wxSize border = GetSize() - GetClientSize();
    wxSize client = GetClientSize();
    client.IncTo(wanted);
    client.DecTo(area.GetSize() - border);
    SetClientSize(client);
    KeepOnDisplay();
}

wxRect frmConfig::DisplayArea() const
{
    // The display of the main window, when it lies on one.
    const bool parentPlaced = GetParent() && wxDisplay::GetFromWindow(GetParent()) != wxNOT_FOUND;
    return DisplayAreaOf(parentPlaced ? GetParent() : this);
}

void frmConfig::KeepOnDisplay()
{
    SetSize(PlaceInside(GetRect(), DisplayArea(), true));
}

bool frmConfig::Show(bool show)
{
    if (show)
        BuildControls();
    return wxFrame::Show(show);
}

bool frmConfig::Show(int page)
{
    BuildControls();
    // Pages are numbered 1..6; 0 stays on the page shown last, and so does
    // a number that names no page.
    if (page >= 1 && static_cast<size_t>(page) <= settingsNotebook->GetPageCount())
        settingsNotebook->SetSelection(page - 1);
    // Fitted when it is first shown: centred on the main window as that
    // stands then, as large as its controls want within the display.
    if (!fitted) {
        fitted = true;
        FitToControls();
        Centre(wxBOTH);
        KeepOnDisplay();
    }
    return wxFrame::Show(true);
}

void frmConfig::RefreshProfileGridData()
{
    // The constructor without records leaves nothing to fill from.
    if (!HasRecords())
        return;
    configParam.workingProfile->SetQualityParam(configParam.qualityParam);
    // Pages not built yet get the values as they are now, when they are
    // built: what the main window changes later without a refresh does not
    // reach them, as it would not reach built pages.
    if (!controlsBuilt) {
        const frmConfigParam& p = configParam;
        pendingValues.reset(new PageValues{*p.workingProfile, *p.ffmpegZrParam, *p.digestPhotoParam,
                                           *p.extSettingParam, *p.fileNameParam, *p.aspectFixResizeParam});
        return;
    }
    FillPages(configParam.workingProfile, configParam.ffmpegZrParam, configParam.digestPhotoParam,
              configParam.extSettingParam, configParam.fileNameParam, configParam.aspectFixResizeParam);
}

void frmConfig::FillPages(ProfileItem* profile, FFmpegZrParam* ffmpegZr, DigestPhotoParam* digestPhoto,
                          ExtSettingParam* extSetting, FileNameParam* fileName, AspectFixResizeParam* aspectFix)
{
    InitProfileGridData(profile, configParam.selectedProfile);
    InitFFmpegZrSetting(ffmpegZr);
    InitDigestPhotoSetting(digestPhoto);
    InitExtSetting(extSetting);
    InitFileName(fileName);
    InitAspectFixResizeSetting(aspectFix);
}

namespace {

// The grid's rows in order, with the profile fields behind them: a flag
// field or a text field.
struct ProfileRow {
    bool ProfileItem::*flag;
    wxString ProfileItem::*text;
};

const ProfileRow PROFILE_ROWS[ProfileGridTable::ROW_COUNT] = {
    {&ProfileItem::deinterlace, nullptr},
    {&ProfileItem::psp, nullptr},
    {nullptr, &ProfileItem::b},
    {nullptr, &ProfileItem::r},
    {nullptr, &ProfileItem::s},
    {nullptr, &ProfileItem::aspect},
    {nullptr, &ProfileItem::croptop},
    {nullptr, &ProfileItem::cropbottom},
    {nullptr, &ProfileItem::cropleft},
    {nullptr, &ProfileItem::cropright},
    {nullptr, &ProfileItem::padtop},
    {nullptr, &ProfileItem::padbottom},
    {nullptr, &ProfileItem::padleft},
    {nullptr, &ProfileItem::padright},
    {nullptr, &ProfileItem::padcolor},
    {&ProfileItem::vn, nullptr},
    {nullptr, &ProfileItem::vcodec},
    {&ProfileItem::sameq, nullptr},
    {&ProfileItem::pass2, nullptr},
    {nullptr, &ProfileItem::ab},
    {nullptr, &ProfileItem::ar},
    {nullptr, &ProfileItem::ac},
    {&ProfileItem::an, nullptr},
    {nullptr, &ProfileItem::acodec},
    {&ProfileItem::async, nullptr},
    {nullptr, &ProfileItem::t},
    {nullptr, &ProfileItem::ss},
};

}  // namespace

void frmConfig::InitProfileGridData(ProfileItem* profile, ProfileItem*)
{
    // An edit still open in a cell would otherwise write its old text over
    // the new value when it ends.
    if (profileGrid->IsCellEditControlEnabled())
        profileGrid->DisableCellEditControl();
    for (int row = 0; row < ProfileGridTable::ROW_COUNT; ++row) {
        const ProfileRow& r = PROFILE_ROWS[row];
        const wxString text = r.flag ? wxString(profile->*r.flag ? "1" : "0") : profile->*r.text;
        profileGrid->SetCellValue(row, 0, text);
    }
}

void frmConfig::UpdateProfileGridData(ProfileItem* profile)
{
    wxGridTableBase* table = profileGrid->GetTable();
    for (int row = 0; row < ProfileGridTable::ROW_COUNT; ++row) {
        const ProfileRow& r = PROFILE_ROWS[row];
        const wxString text = table->GetValue(row, 0);
        if (r.flag)
            profile->*r.flag = text == "1";
        else
            profile->*r.text = text;
    }
}

void frmConfig::OnCloseWindow(wxCloseEvent&)
{
    // Closing only hides the window; the main window destroys it at the end.
    wxFrame::Show(false);
}

void frmConfig::OnButtonProfileInitClick(wxCommandEvent&)
{
    if (!configParam.selectedProfile)
        return;
    InitProfileGridData(configParam.selectedProfile, configParam.selectedProfile);
}

bool frmConfig::HasRecords() const
{
    const frmConfigParam& p = configParam;
    return p.workingProfile && p.selectedProfile && p.qualityParam && p.ffmpegZrParam && p.digestPhotoParam &&
           p.extSettingParam && p.fileNameParam && p.aspectFixResizeParam;
}

void frmConfig::OnButtonAppliesClick(wxCommandEvent&)
{
    if (!HasRecords())
        return;
    // A value typed into a cell and not yet confirmed counts as entered.
    if (profileGrid->IsCellEditControlEnabled())
        profileGrid->SaveEditControlValue();
    UpdateProfileGridData(configParam.workingProfile);
    UpdateFFmpegZrSetting(configParam.ffmpegZrParam);
    UpdateDigestPhotoSetting(configParam.digestPhotoParam);
    UpdateExtSetting(configParam.extSettingParam);
    UpdateAspectFixResizeSetting(configParam.aspectFixResizeParam);
    if (!UpdateFileName(configParam.fileNameParam)) {
        Prompts::Message(_("Cannot Change Output FileName!"), _("ERROR"), wxOK | wxICON_ERROR, nullptr);
        settingsNotebook->SetSelection(PAGE_OUTPUT_FILENAME);
    }
}

void frmConfig::OnButtonConfigOkClick(wxCommandEvent& event)
{
    if (!HasRecords()) {
        OnButtonConfigCancelClick(event);
        return;
    }
    if (UpdateFileName(configParam.fileNameParam)) {
        OnButtonAppliesClick(event);
        OnButtonConfigCancelClick(event);
    } else {
        settingsNotebook->SetSelection(PAGE_OUTPUT_FILENAME);
        Prompts::Message(_("Cannot Change Output FileName!"), _("ERROR"), wxOK | wxICON_ERROR, nullptr);
    }
}

void frmConfig::OnButtonConfigCancelClick(wxCommandEvent&)
{
    Close(false);
}

wxBitmap frmConfig::GetBitmapResource(const wxString&)
{
    return wxNullBitmap;
}

wxIcon frmConfig::GetIconResource(const wxString&)
{
    return wxNullIcon;
}

bool frmConfig::ShowToolTips()
{
    return true;
}
