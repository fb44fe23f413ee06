// The settings window: six notebook pages that edit the working profile and
// the five settings records in place, with Cancel, Apply and OK below.
// The main window creates it once, hidden, and shows it on a chosen page.
#pragma once

#include "frmConfigParam.h"

class ProfileItem;
class FFmpegZrParam;
class AspectFixResizeParam;
class DigestPhotoParam;
class ExtSettingParam;
class FileNameParam;

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/icon.h>

#include <memory>

class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxGrid;
class wxNotebook;
class wxRadioBox;
class wxRadioButton;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

#define SYMBOL_FRMCONFIG_STYLE (wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER)
#define SYMBOL_FRMCONFIG_TITLE _("frmConfig")
#define SYMBOL_FRMCONFIG_IDNAME ID_FRMCONFIG
#define SYMBOL_FRMCONFIG_SIZE wxSize(500, 700)
#define SYMBOL_FRMCONFIG_POSITION wxDefaultPosition

class frmConfig : public wxFrame
{
    wxDECLARE_CLASS(frmConfig);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_FRMCONFIG = 10035,
        ID_NOTEBOOK = 10000,
        ID_PANEL_PARAMS = 10001,
        ID_GRID_PROFILE = 10003,
        ID_BUTTON_PROFILE_INIT = 10004,
        ID_PANEL_ZRPARAM = 10007,
        ID_CHECKBOX_MIRROR = 10008,
        ID_RADIOBUTTON_ROTATE_0 = 10009,
        ID_RADIOBUTTON_ROTATE_270 = 10010,
        ID_RADIOBUTTON_ROTATE_90 = 10011,
        ID_RADIOBUTTON_ROTATE_180 = 10012,
        ID_CHECKBOX_FIX_ASPECT = 10063,
        ID_RADIOBOX_RESIZE_METHOD = 10066,
        ID_BUTTON_ZRPARAM_INIT = 10026,
        ID_PANEL_SHARP = 10013,
        ID_SLIDER_ZR_SHARP = 10014,
        ID_STATIC_SHARP_VALUE = 10015,
        ID_SLIDER_CONTRAST = 10016,
        ID_STATIC_CONTRAST_VALUE = 10018,
        ID_SLIDER_ZR_GAMMA = 10023,
        ID_STATIC_GAMMA_VALUE = 10024,
        ID_BUTTON_ZR_INIT = 10025,
        ID_PANEL_DIGEST = 10031,
        ID_TEXTCTRL_THUMB_WIDTH = 10032,
        ID_TEXTCTRL_THUMB_HEIGHT = 10033,
        ID_CHOICE_DIGEST_ROWS = 10036,
        ID_CHOICE_DIGEST_COLS = 10037,
        ID_CHOICE_IMAGE_FORMAT = 10038,
        ID_CHECKBOX_PRINT_INFO = 10039,
        ID_CHECKBOX_PRINT_TIME = 10040,
        ID_TEXTCTRL_DIGEST_POSTFIX = 10041,
        ID_BUTTON_DIGEST_INIT = 10030,
        ID_PANEL_EXT = 10043,
        ID_STATIC_PLAYER1 = 10057,
        ID_TEXTCTRL_PLAYER2_PATH = 10002,
        ID_BUTTON_PLAYER2_PATH = 10005,
        ID_TEXTCTRL_TARGET_EXT2 = 10044,
        ID_TEXTCTRL_PLAYER3_PATH = 10045,
        ID_BUTTON_PLAYER3_PATH = 10046,
        ID_TEXTCTRL_TARGET_EXT3 = 10047,
        ID_TEXTCTRL_PLAYER4_PATH = 10048,
        ID_BUTTON_PLAYER4_PATH = 10049,
        ID_TEXTCTRL_TARGET_EXT4 = 10050,
        ID_TEXTCTRL_INPUT_EXT_FILTER = 10051,
        ID_CHECKBOX_THRU_EXT_FILTER = 10029,
        ID_BUTTON_EXT_INIT = 10027,
        ID_PANEL_OUTFILE = 10052,
        ID_RADIOBUTTON_SAME_INPUT_FILENAME = 10053,
        ID_RADIOBUTTON_ORIGINAL_FILENAME = 10054,
        ID_TEXTCTRL_FILENAME = 10055,
        ID_CHOICE_OVERLAP = 10056,
        ID_BUTTON_OUTFILE_INIT = 10028,
        ID_BUTTON_CONFIG_CANCEL = 10058,
        ID_BUTTON_APPLIES = 10059,
        ID_BUTTON_CONFIG_OK = 10060,
    };

    // Grid rows with a drop-down list, and the notebook's last page.
    enum {
        PROFILE_ROW_ASPECT = 5,
        PROFILE_ROW_VCODEC = 16,
        PROFILE_ROW_AR = 20,
        PROFILE_ROW_ACODEC = 23,
        PAGE_OUTPUT_FILENAME = 5,
    };

    frmConfig();
    frmConfig(wxWindow* parent, frmConfigParam* param, wxWindowID id = SYMBOL_FRMCONFIG_IDNAME,
              const wxString& caption = SYMBOL_FRMCONFIG_TITLE,
              const wxPoint& pos = SYMBOL_FRMCONFIG_POSITION, const wxSize& size = SYMBOL_FRMCONFIG_SIZE,
              long style = SYMBOL_FRMCONFIG_STYLE);
    // Built without records: no refresh, the pages keep their built-in state.
    frmConfig(wxWindow* parent, wxWindowID id, const wxString& caption = SYMBOL_FRMCONFIG_TITLE,
              const wxPoint& pos = SYMBOL_FRMCONFIG_POSITION, const wxSize& size = SYMBOL_FRMCONFIG_SIZE,
              long style = SYMBOL_FRMCONFIG_STYLE);
    ~frmConfig() override;

    bool Create(wxWindow* parent, wxWindowID id = SYMBOL_FRMCONFIG_IDNAME,
                const wxString& caption = SYMBOL_FRMCONFIG_TITLE,
                const wxPoint& pos = SYMBOL_FRMCONFIG_POSITION, const wxSize& size = SYMBOL_FRMCONFIG_SIZE,
                long style = SYMBOL_FRMCONFIG_STYLE);
    void Init();
    // The pages' controls and the buttons below the notebook.
    void CreateControls();
    // The window is made with its notebook and six empty pages; what the
    // pages hold is built when the window is first shown. Code that looks
    // into the pages before that has them built here (once; later calls do
    // nothing). What refreshes asked for meanwhile is filled in.
    void BuildControls();
    bool ControlsBuilt() const { return controlsBuilt; }

    // The frame's own show and hide: Show(true), Show(false) and Show() (the
    // pages are built before the window first shows). Show(<int>) is the
    // page-turning show below.
    bool Show(bool show = true) override;
    // Turns to page 1..6 first (0 keeps the page shown last), then shows
    // the window; the result is the frame's show result.
    bool Show(int page);

    // Copies the main window's quality into the working profile, then fills
    // every page from the profile and the records (pages not built yet are
    // filled with these values when they are built).
    void RefreshProfileGridData();

    // Page 1: the 27 grid rows from the first profile (the second plays no
    // part), and back into a profile.
    void InitProfileGridData(ProfileItem* profile, ProfileItem* selected);
    void UpdateProfileGridData(ProfileItem* profile);

    // Pages 2 to 6: each record to its controls (Init) and back (Update).
    void InitFFmpegZrSetting(FFmpegZrParam* param);
    void UpdateFFmpegZrSetting(FFmpegZrParam* param);
    void InitAspectFixResizeSetting(AspectFixResizeParam* param);
    void UpdateAspectFixResizeSetting(AspectFixResizeParam* param);
    void InitDigestPhotoSetting(DigestPhotoParam* param);
    void UpdateDigestPhotoSetting(DigestPhotoParam* param);
    void InitExtSetting(ExtSettingParam* param);
    void UpdateExtSetting(ExtSettingParam* param);
    void InitFileName(FileNameParam* param);
    // False, after a message box, when the name pattern holds a character
    // that file names may not contain; the naming rule is stored anyway.
    bool UpdateFileName(FileNameParam* param);

    // "Resize method" is usable exactly while "Fix Aspect" is checked.
    void RefreshGUI();

    void OnCloseWindow(wxCloseEvent& event);
    void OnButtonProfileInitClick(wxCommandEvent& event);
    void OnCheckboxFixAspectClick(wxCommandEvent& event);
    void OnButtonZrparamInitClick(wxCommandEvent& event);
    void OnSliderZrSharpUpdated(wxCommandEvent& event);
    void OnSliderContrastUpdated(wxCommandEvent& event);
    void OnSliderZrGammaUpdated(wxCommandEvent& event);
    void OnButtonZrInitClick(wxCommandEvent& event);
    void OnButtonDigestInitClick(wxCommandEvent& event);
    void OnButtonPlayer2PathClick(wxCommandEvent& event);
    void OnButtonPlayer3PathClick(wxCommandEvent& event);
    void OnButtonPlayer4PathClick(wxCommandEvent& event);
    void OnButtonExtInitClick(wxCommandEvent& event);
    void OnRadiobuttonSameInputFilenameSelected(wxCommandEvent& event);
    void OnRadiobuttonOriginalFilenameSelected(wxCommandEvent& event);
    void OnButtonOutfileInitClick(wxCommandEvent& event);
    void OnButtonConfigCancelClick(wxCommandEvent& event);
    void OnButtonAppliesClick(wxCommandEvent& event);
    void OnButtonConfigOkClick(wxCommandEvent& event);

    wxBitmap GetBitmapResource(const wxString& name);
    wxIcon GetIconResource(const wxString& name);
    static bool ShowToolTips();

private:
    // Whether the window was given all eight objects to edit; a window built
    // without them fills and stores nothing.
    bool HasRecords() const;
    // The notebook and its six pages, empty.
    void CreateNotebook();
    // Every page from a profile and the five records.
    void FillPages(ProfileItem* profile, FFmpegZrParam* ffmpegZr, DigestPhotoParam* digestPhoto,
                   ExtSettingParam* extSetting, FileNameParam* fileName, AspectFixResizeParam* aspectFix);
    bool controlsBuilt = false;
    // The values of the last refresh before the pages were built.
    struct PageValues;
    std::unique_ptr<PageValues> pendingValues;
    // The column that holds the notebook and the row of buttons.
    wxBoxSizer* windowColumn = nullptr;
    // Lets the user pick a player program into the given path text.
    void ChoosePlayerPath(wxTextCtrl* pathText);
    // The rows, columns and image-format lists of page 4 with their entries.
    void FillDigestLists();
    // Grows the window from the size it was given to what its controls need
    // on the toolkit's theme, within the display's work area.
    void FitToControls();
    // The size and place for the controls' least sizes as they stand, with
    // the frame around the window as it is known now.
    void FitClientToControls();
    bool fitted = false;
    // Moves (and if need be shrinks) the window into the display's work area.
    void KeepOnDisplay();
    // The work area of the display that the window (or its parent) is on.
    wxRect DisplayArea() const;
    // Keys of the whole window: Ctrl+Page Down and Ctrl+Page Up turn to the
    // next and the previous page from any control, and Escape does what
    // Cancel does (an edit open in a grid cell takes Escape first: it ends
    // the edit without its change).
    void OnCharHook(wxKeyEvent& event);

public:

    wxNotebook* settingsNotebook;
    wxGrid* profileGrid;
    wxButton* profileInitButton;
    wxCheckBox* mirrorCheck;
    wxRadioButton* rotate0Radio;
    wxRadioButton* rotate270Radio;
    wxRadioButton* rotate90Radio;
    wxRadioButton* rotate180Radio;
    wxCheckBox* fixAspectCheck;
    wxRadioBox* resizeMethodRadioBox;
    wxSlider* sharpSlider;
    wxStaticText* sharpValueLabel;
    wxSlider* contrastSlider;
    wxStaticText* contrastValueLabel;
    wxSlider* gammaSlider;
    wxStaticText* gammaValueLabel;
    wxButton* sharpInitButton;
    wxTextCtrl* thumbWidthText;
    wxTextCtrl* thumbHeightText;
    wxChoice* digestRowsChoice;
    wxChoice* digestColsChoice;
    wxChoice* imageFormatChoice;
    wxCheckBox* printInfoCheck;
    wxCheckBox* printTimeCheck;
    wxTextCtrl* digestPostfixText;
    wxStaticText* player1Label;
    wxTextCtrl* player2PathText;
    wxButton* player2BrowseButton;
    wxTextCtrl* targetExt2Text;
    wxTextCtrl* player3PathText;
    wxButton* player3BrowseButton;
    wxTextCtrl* targetExt3Text;
    wxTextCtrl* player4PathText;
    wxButton* player4BrowseButton;
    wxTextCtrl* targetExt4Text;
    wxTextCtrl* inputExtFilterText;
    wxCheckBox* thruExtFilterCheck;
    wxRadioButton* sameInputFileNameRadio;
    wxRadioButton* originalFileNameRadio;
    wxTextCtrl* fileNameText;
    wxChoice* overlapChoice;
    wxButton* okButton;

    // A copy of the record given to the constructor: the window shares the
    // objects behind the pointers with the main window, not the record.
    frmConfigParam configParam;
};
