// The DVD window: reads a DVD's titles, chapters and streams, shows
// snapshots and converts a title or a range with the formats of the DVD
// format file. The main window creates it once, hidden, as a top-level
// window of its own; closing it only hides it.
#pragma once

#include "FileStamp.h"
#include "HeldNames.h"
#include "frmDVDParam.h"

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/icon.h>

#include <vector>

class wxBitmapButton;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxGrid;
class wxListBox;
class wxMenu;
class wxSlider;
class wxStaticBitmap;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;
class wxGridEvent;
class wxKeyEvent;
class wxMouseCaptureLostEvent;
class wxMouseEvent;
class wxScrollEvent;
class wxTimerEvent;

class DVDConverter;
class DVDLang;
class ReadTransCoding;

#define SYMBOL_FRMDVD_STYLE (wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX)
#define SYMBOL_FRMDVD_TITLE _("frmDVD")
#define SYMBOL_FRMDVD_IDNAME ID_FRMDVD
#define SYMBOL_FRMDVD_SIZE wxSize(610, 630)
#define SYMBOL_FRMDVD_POSITION wxDefaultPosition

class frmDVD : public wxFrame
{
    wxDECLARE_CLASS(frmDVD);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_FRMDVD = 10064,
        ID_FRMMAIN = 10000,
        ID_BUTTON_OPEN_DRIVE = 10006,
        ID_BUTTON_OPEN_FOLDER = 10007,
        ID_TEXTCTRL_DVD_FOLDER = 10083,
        ID_BUTTON_FOLDER_DIALOG = 10082,
        ID_BITMAPBUTTON_EJECT = 10068,
        ID_BITMAPBUTTON_MAIN = 10071,
        ID_GRID_TITLE = 10009,
        ID_LISTBOX_AUDIO = 10010,
        ID_LISTBOX_SUBTITLE = 10011,
        ID_STATICBITMAP_PREVIEW = 10012,
        ID_SLIDER_POSITION = 10013,
        ID_STATIC_POSITION = 10014,
        ID_COMBOBOX_FORMAT = 10084,
        ID_SLIDER_VOLUME = 10003,
        ID_COMBOBOX_VIDEO_BITRATE = 10004,
        ID_COMBOBOX_AUDIO_BITRATE = 10005,
        ID_BITMAPBUTTON_STOP = 10001,
        ID_BITMAPBUTTON_CONVERT = 10077,
        ID_CHECKBOX_CHAPTER = 10069,
        ID_STATIC_STATUS = 10067,
        ID_GRID_CHAPTER = 10070,
        ID_BUTTON_RANGE_BEGIN = 10078,
        ID_TEXTCTRL_RANGE_BEGIN = 10074,
        ID_BUTTON_RANGE_END = 10079,
        ID_TEXTCTRL_RANGE_END = 10000,
        ID_BUTTON_RANGE_CLEAR = 10002,
        ID_MENUITEM_DVD_CLOSE = 10087,
        ID_MENUITEM_DVD_MANUAL = 10086,
    };

    frmDVD();
    // The parent is not used: the window is always a top-level window.
    frmDVD(wxWindow* parent, frmDVDParam* param, wxWindowID id = SYMBOL_FRMDVD_IDNAME,
           const wxString& caption = SYMBOL_FRMDVD_TITLE, const wxPoint& pos = SYMBOL_FRMDVD_POSITION,
           const wxSize& size = SYMBOL_FRMDVD_SIZE, long style = SYMBOL_FRMDVD_STYLE);
    ~frmDVD() override;

    bool Create(wxWindow* parent, wxWindowID id = SYMBOL_FRMDVD_IDNAME,
                const wxString& caption = SYMBOL_FRMDVD_TITLE, const wxPoint& pos = SYMBOL_FRMDVD_POSITION,
                const wxSize& size = SYMBOL_FRMDVD_SIZE, long style = SYMBOL_FRMDVD_STYLE);
    void Init();
    // The menus, the controls and the sizers.
    void CreateControls();
    // The window is made without its controls; they are built, laid out
    // and fitted when it is first shown. Code that works with them before
    // that has them built here (once; later calls do nothing).
    void BuildControls();
    bool ControlsBuilt() const { return controlsBuilt; }
    // The frame's show and hide; the controls are built before the window
    // first shows.
    bool Show(bool show = true) override;

    // The folder that the folder field stands for: the automatic drive
    // folder for the default word (and for an empty field, which then gets
    // the word), else the field's text as it is.
    wxString GetDVDFolder();
    // The automatic drive folder as the drives stand now (a disc swap
    // mounts the new disc elsewhere): the VIDEO_TS folder of the first
    // optical drive's mounted disc, the drive itself while nothing is
    // mounted, empty without an optical drive. Also refreshes autoDvdFolder
    // and driveMask.
    wxString AutoDvdFolder();
    // Puts the folder into the folder field as it is.
    void SetDVDFolder(wxString folder);

    // Title and status line.
    void ShowStatus(wxString text);
    // Title and status line saying what went wrong; the next action that
    // works puts "Ready" and the window's caption back.
    void ShowProblem(const wxString& text);
    void ClearProblem();
    // idle: convert and eject usable, stop not; otherwise the reverse.
    void EnableGUI(bool idle);

    // Identifies a title of the disc and fills grids and lists; a first
    // scan also lists the titles and then selects the longest one.
    void GetDVD(wxString device, int title, bool firstScan);
    // One frame of a title at a time into the preview; a frame the tool
    // does not make is said in a message.
    void MakeSnapshot(wxString device, int title, wxString time);
    void ShowPreview();
    void GetDVDCapture(wxString device, int title, wxString time);

    // The save dialog for the output file: the chosen path, or empty.
    wxString GetCombinedFileName(wxString message, wxString extension);

    // The command texts of the player tool (also used by tests).
    static wxString DeviceArgument(const wxString& device);
    static wxString IdentifyCommand(const wxString& device, int title);
    static wxString SnapshotCommand(const wxString& device, int title, const wxString& time);
    // The display shape that the identification's lines give, as
    // mencoder's -aspect takes it; empty when they give none.
    static wxString DisplayAspect(const wxArrayString& lines);
    // The status text when the player tool cannot be started.
    static wxString PlayerMissingText();
    // The status texts of a disc none of whose titles has a length, and of
    // a title without one: the player could not read them.
    static wxString TitlesUnreadableText();
    static wxString TitleUnreadableText();
    // The status text of a title (counted from 1) of the device whose
    // picture file is missing or empty; empty when it is there, or when the
    // device is no folder whose files can be looked at.
    static wxString TitlePictureText(const wxString& device, int title);
    // The media tool's command that reads every packet of an output file.
    static wxString OutputCheckCommand(const wxString& file);
    // An output that reached this length (seconds) holds a range of the
    // expected length: only a clear shortfall counts.
    static bool OutputLongEnough(double reached, int expected);

    // Every text the status line shows (translated).
    static wxArrayString StatusTexts();
    // The room a grid heading needs beside its text, in pixels.
    static const int kGridLabelMargin;

    // The screen height that chooses the compact layout (at most 699).
    static int ScreenHeight();
    // Tests can pretend another screen height; 0 uses the real one.
    static int screenHeightOverride;

    // How long the snapshot tool may take to write its picture, in
    // milliseconds; a tool that has written none by then is ended. (The
    // player writes no picture and plays the title to its end when it
    // cannot make its picture output.) Tests set a bound of their own.
    static int snapshotLimitMs;
    static const int kSnapshotLimitMs;
    // The reason of a snapshot whose tool was ended at that limit.
    static wxString SnapshotTimedOutText();

    void OnCloseWindow(wxCloseEvent& event);
    void OnMenuitemDvdCloseClick(wxCommandEvent& event);
    void OnBitmapbuttonMainClick(wxCommandEvent& event);

    void OnButtonClick(wxCommandEvent& event);
    void OnButton2Click(wxCommandEvent& event);
    void OnButtonFolderDialogClick(wxCommandEvent& event);
    void OnBitmapbuttonEjectClick(wxCommandEvent& event);
    void OnMenuitemDvdManualClick(wxCommandEvent& event);

    void OnCellLeftClick(wxGridEvent& event);
    void OnSlider1Scroll(wxScrollEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnButtonRangeBeginClick(wxCommandEvent& event);
    void OnButtonRangeEndClick(wxCommandEvent& event);
    void OnButton1Click(wxCommandEvent& event);
    void OnCheckboxChapterClick(wxCommandEvent& event);

    void OnComboboxFormatSelected(wxCommandEvent& event);
    void OnSliderUpdated(wxCommandEvent& event);
    void OnBitmapbuttonClick(wxCommandEvent& event);
    void OnButtonDvdConvertClick(wxCommandEvent& event);

    void OnDVDConvertStart(wxCommandEvent& event);
    void OnDVDConvertCancel(wxCommandEvent& event);
    void OnDVDConvertComplete(wxCommandEvent& event);
    void OnDVDConvertError(wxCommandEvent& event);
    void OnDVDTitleSelect(wxCommandEvent& event);
    void OnDVDConvertTimer(wxTimerEvent& event);

    wxBitmap GetBitmapResource(const wxString& name);
    wxIcon GetIconResource(const wxString& name);
    static bool ShowToolTips();

    // Controls, sizers and menus (owned through the library).
    wxBoxSizer* sizerTop;
    wxButton* buttonOpenDrive;
    wxButton* buttonOpenFolder;
    wxStaticText* labelFolderHint;
    wxTextCtrl* textDvdFolder;
    wxButton* buttonFolderDialog;
    wxBitmapButton* bitmapbuttonEject;
    wxBitmapButton* bitmapbuttonMain;
    wxStaticBoxSizer* sizerTitleGroup;
    wxGrid* gridTitle;
    wxListBox* listAudio;
    wxListBox* listSubtitle;
    wxStaticBitmap* bitmapPreview;
    wxSlider* sliderPosition;
    wxStaticText* labelPosition;
    wxStaticBoxSizer* sizerEncodeGroup;
    wxComboBox* comboboxFormat;
    wxSlider* sliderVolume;
    wxStaticText* labelVolume;
    wxComboBox* comboboxVideoBitrate;
    wxComboBox* comboboxAudioBitrate;
    wxBitmapButton* bitmapbuttonStop;
    wxBitmapButton* bitmapbuttonConvert;
    wxBoxSizer* sizerStatusRow;
    wxCheckBox* checkboxChapter;
    wxStaticText* labelStatus;
    wxStaticBoxSizer* sizerChapterGroup;
    wxGrid* gridChapter;
    wxTextCtrl* textRangeBegin;
    wxTextCtrl* textRangeEnd;
    wxMenu* menuFile;
    wxMenu* menuHelp;

    // State of the window.
    bool openedAsDrive = false;
    int selectedTitle = -1;
    int titleLength = -1;
    // The same length to the millisecond, as identification gave it (0 when
    // it gave none, -1 before the first identification): what a range is
    // measured against. Both are set together by SetTitleLength.
    long long titleLengthMs = -1;
    int selectedChapter = -1;
    int rangeLength = -1;
    int runSeconds = 0;
    unsigned int driveMask = 0;
    wxString volumeLabel;
    wxString autoDvdFolder;
    wxString outputFile;
    int previewPosition = 0;
    wxString dvdDevice;
    DVDLang* dvdLang = nullptr;
    bool stopRequested = false;
    DVDConverter* dvdConverter = nullptr;
    frmDVDParam* dvdParam = nullptr;      // the main window's, not owned
    ReadTransCoding* transCoding = nullptr;
    bool doorOpen = false;

    // The output file less its extension, as it went into the command.
    wxString outputBase;
    // What is wrong with the picture file of the title identified last;
    // empty when nothing is known to be.
    wxString titlePictureProblem;
    // The display shape of the title identified last, as mencoder's
    // -aspect takes it ("4:3", "16:9"); empty when the player did not say.
    wxString titleAspect;
    // The length in milliseconds of the title of each row of gridTitle, as
    // the first scan read it (0 for a title without one).
    std::vector<long long> titleLengthsMs;

    // The length of the title identified last, in milliseconds (-1: none
    // identified yet); titleLength gets its whole seconds.
    void SetTitleLength(long long milliseconds);
    // That length as a range time: HH:MM:SS, with the fraction when there
    // is one.
    wxString TitleEndText() const;

private:
    // Runs a player or post-processing command to its end, with the wait
    // cursor and the mouse held. Such runs never nest: while one waits,
    // another is refused (false). With a limit (milliseconds) the tool is
    // ended when it runs longer, and lastToolTimedOut is set.
    bool RunSyncTool(const wxString& command, int limitMs = 0);
    // The end of a wait: a conversion's end that came meanwhile is handled.
    void EndSyncWait();
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);
    // The start of the chapter after the selected one, or the title length
    // for the last chapter.
    wxString NextChapterStart() const;
    // Whether a title of the grid has a length.
    bool AnyTitleLength() const;
    // Whether the title identified last has a length (it may be below a
    // second); a title without one cannot be converted.
    bool TitleLengthKnown() const;
    // The status for the title identified last: ready, or that it (or every
    // title of the disc) cannot be read.
    void ShowTitleState();
    wxString ChapterStart(int row) const;
    void FitToContents();
    void OnPaintRemeasure(wxPaintEvent& event);
    // Moves the window back inside the display it is on.
    void KeepOnScreen();
    // Widens controls whose given size is too small for their texts.
    void FitTextsToControls();
    // Widens the status label for a text longer than it has room for.
    void FitStatus();
    // Widens the buttons and combo boxes to what their texts need.
    bool WidenToBestSizes();
    // Widens the grid columns for their headings and cells, and the grid
    // for its columns.
    void FitGrid(wxGrid* grid);
    // Widens the grids and the stream lists for what identification put
    // into them.
    void FitDiscTexts();
    // Open Drive (asDrive) and Open Folder.
    void OpenDisc(bool asDrive);
    // Another disc starts afresh: no range, no chosen chapter, no picture.
    void ForgetDiscChoices();
    // Runs the snapshot tool and shows its frame; false when it made none
    // (the preview keeps what it showed), with *why set to the reason when
    // one is known. A title whose picture files are not all there is not
    // given to the tool (why says which is missing or empty).
    bool TakeSnapshot(const wxString& device, int title, const wxString& time, wxString* why = nullptr);
    // A click on a row of the grids, and the keys that choose one (the
    // row of a grid that they move the cursor to, or Return and Space).
    void ChooseTitle(int row);
    void ChooseChapter(int row);
    void ChooseRowByKey(wxGrid* grid, int row);
    // A row chosen by a key while a synchronous run waited is chosen once
    // it is over: the one under the cursor then.
    void TakePendingRowChoice();
    // The snapshot after a release of the position slider.
    void PreviewAfterRelease();
    // A snapshot asked for while a synchronous run waited is taken once it
    // is over, at the position chosen last.
    void TakePendingPreview();

    // Once the run's tool has begun to write the file from before at the
    // output name, that file is the run's own: its name is held, and the
    // file unfinished, until the run is over (see HeldNames::Adopt).
    void HoldOutputWritten();
    // Removes what the run wrote under the output name: the file the run
    // made at a free name it held, whatever its tool wrote into it; else a
    // plain file that was not there before the run, or one from before
    // that the run changed. A file the run left untouched, a file another
    // program put at a held name, or a link, stays. The name is held no
    // longer.
    void RemoveRunOutput();
    // Whether a failed run found no room for its output.
    bool DiskFull() const;

    // What is wrong with the output of a run that its tool called a
    // success; empty when it holds what was asked. *pending is set (and
    // nothing judged) when the check cannot run now because another
    // synchronous run is under way.
    wxString CheckOutput(bool* pending);

    bool controlsBuilt = false;
    // The format and the folder that the window was handed, shown once the
    // controls are built.
    long initialFormat = -1;
    wxString initialFolder;
    bool syncRunning = false;
    // Standard output, standard error and exit status of the last
    // synchronous run.
    wxString lastToolOutput;
    wxString lastToolError;
    long lastToolStatus = 0;
    int lastToolStartError = 0;
    // The last synchronous run was ended at its limit.
    bool lastToolTimedOut = false;
    // The status line and title say what went wrong.
    bool problemShown = false;
    wxString windowCaption;
    // What stood under the output name when the user agreed to replace
    // it (nothing when nothing stood there), and when the run was
    // launched (nothing when the run holds a free name with a file of its
    // own).
    FileStamp replaceAgreed;
    FileStamp outputBefore;
    // The run's output name, held while the run writes it (see HeldNames):
    // the file made there for it, or the file from before once the tool
    // has begun to write it, is the run's own, and unfinished until the
    // run has written it whole.
    HeldNames heldNames;
    FileStamp outputOwn;
    // A slider release that came while a synchronous run waited.
    bool previewPending = false;
    // A key went down on the position slider since its last release.
    bool keyPressedOnSlider = false;
    // The position slider moved since its last release took a snapshot.
    bool sliderMoved = false;
    // The grid in which a key chose a row while a synchronous run waited.
    wxGrid* rowChoicePending = nullptr;
    // The controls are measured again once the toolkit has drawn them.
    bool remeasurePending = false;
    // A completion that arrived while a synchronous run waited.
    bool completionPending = false;
    long pendingStatus = 0;
    void FinishConversion(long exitStatus);
};
