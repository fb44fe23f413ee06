// The main window: input list, output settings, the profile and quality
// choices, the commands, and the owner of every long-lived object.
#pragma once

#include <wx/dynarray.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/timer.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EndSignals.h"
#include "FileStamp.h"
#include "HeldNames.h"
#include "TakenNames.h"
// Batch: the rewrite for the alternative ffmpeg build.
#include "ffmpegwt.h"

class wxStaticBitmap;
class wxMediaCtrl;
class wxButton;
class wxBitmapButton;
class wxCheckBox;
class wxStaticText;
class wxStaticBox;
class wxStaticBoxSizer;
class wxBoxSizer;
class wxRadioButton;
class wxTextCtrl;
class wxChoice;
class wxStatusBar;
class wxMenu;
class wxConfigBase;

class framePreview;
class frmConfig;
class frmAbout;
class frmDVD;
class MediaPlayerControls;
struct frmConfigParam;
struct frmDVDParam;
class TranscodingProfile;
class ProfileItem;
class QualityParam;
class FFmpegConverter;
class AppVersion;

#define SYMBOL_FRMMAIN_STYLE (wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX | wxRESIZE_BORDER)

// Addresses of the maker's update and support pages. Their host is the
// settings value "WebHost" (default kDefaultWebHost); the main window sets
// both when it reads its settings.
extern wxString SUPPORT_URL;
extern wxString UPDATE_URL;
extern const char* const kDefaultWebHost;

class frmMain : public wxFrame
{
    wxDECLARE_CLASS(frmMain);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_FRMMAIN = 10000,
        ID_GRID = 10001,
        ID_BUTTON_ADD_DIRECTORY = 10002,
        ID_BUTTON_ADD_FILE = 10003,
        ID_RADIOBUTTON_SAVE_INPUT_DIRECTORY = 10004,
        ID_RADIOBUTTON_SAVE_OUTPUT_DIRECTORY = 10005,
        ID_TEXTCTRL_OUTPUT_DIRECTORY = 10006,
        ID_BUTTON_SELECT_OUTPUT_DIRECTORY = 10007,
        ID_BUTTON_PREVIEW = 10008,
        ID_CHECKBOX_CREATE_COMBINED_VIDEO = 10009,
        ID_CHOICE_TRANSFORM_PROFILE = 10010,
        ID_BUTTON_CONVERT = 10011,
        ID_STATUSBAR = 10012,
        ID_CHOICE_VIDEO_SIZE = 10013,
        ID_CHECKBOX_CREATE_SHARP_IMAGE = 10014,
        ID_CHECKBOX_CREATE_DIGEST_PHOTO = 10015,
        ID_BUTTON_STOP = 10016,
        ID_CHOICE_VIDEO_QUALITY = 10017,
        ID_CHOICE_AUDIO_QUALITY = 10018,
        ID_BUTTON_CONFIG = 10019,
        ID_MEDIACTRL = 10020,
        ID_MENUITEM_DIGEST_PHOTO = 10021,
        ID_MENUITEM_ZR_SHARP = 10022,
        ID_BUTTON_DELETE_FILE = 10023,
        ID_CHECKBOX_SUB_TREE = 10024,
        ID_MENUITEM_PARAMS_ZR = 10025,
        ID_MENUITEM_OUTPUT_FILENAME = 10026,
        ID_MENUITEM_INPUT_FILE_EXT_FILTER = 10027,
        ID_MENUITEM_INITIALIZE_SETTING = 10028,
        ID_MENUITEM_SUPPORT = 10029,
        ID_BUTTON_INPUT_VIDEO_PLAY = 10031,
        ID_OUTPUT_SETTING_BOX = 10032,
        ID_BUTTON_DELETE_ALL = 10041,
        ID_MENUITEM_MANUAL = 10042,
        ID_BUTTON_OPEN_OUTPUT_DIR = 10054,
        ID_MENUITEM_UPDATE = 10061,
        ID_BITMAPBUTTON_PELORIN = 10062,
        ID_BUTTON_DVD_TOOLS = 10065,
        ID_BUTTON_PREVIEW_LITE = 10072,
        ID_BITMAPBUTTON_OUTPUT_FOLDER = 10073,
        ID_BUTTON_INPUT_VIDEO_PLAYER = 10075,
        ID_CHECKBOX_ALTER_METHOD = 10076,
        ID_CHECKBOX_ALTER_METHOD_IPOD = 10080,
        ID_INPUT_CONTROL_BOX = 10093,
        ID_MENUITEM_SETTING = 10170,
    };

    frmMain();
    frmMain(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
            const wxSize& size, long style);
    ~frmMain() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    void Init();
    void CreateControls();

    wxBitmap GetBitmapResource(const wxString& name);
    wxIcon GetIconResource(const wxString& name);
    static bool ShowToolTips();

    // The screen height that decides between the normal and the compact
    // layout; a value above 0 stands in for the real screen (tests).
    static void SetScreenHeightForTesting(int height);
    static int ScreenHeight();
    bool IsCompactLayout() const { return compactLayout; }

    void RemoveTempFilesAll();

    void RefreshGUI();
    void EnableGUI(bool enable);
    void AddFileEntry(wxString path);
    void SetInputFilePath();

    // ---- Input list and media probe (frmmain_input.cpp) ----
    // A probe tool that cannot be started is noted for the end of an add
    // (ReportProbeFailure). For a file that no add brings (a part of a
    // join) whyCannotStart is given: why this probe's tool could not be
    // started is said there instead (empty when it started), and the note
    // of an add stays as it was.
    // What the probe gives for a value it finds nothing for.
    static constexpr const char* kProbeNone = "(none)";
    void GetFFMpegInfo(wxString path, wxString* duration, wxString* video, wxString* audio,
                       wxString* whyCannotStart = nullptr);
    void AddDirEntry(wxString folder);
    bool ExistInArrayString(wxArrayString array, wxString text);
    bool SizeString2Ints(wxString size, unsigned long* width, unsigned long* height);
    void SaveInputFilesData(wxGrid* grid, wxString path);
    void LoadInputFilesData(wxGrid* grid, wxString path);
    // The Add File dialog's filter: the extension filter's patterns made to
    // match any letter case, as the GTK file chooser compares them exactly.
    static wxString CaseInsensitiveWildcard(const wxString& wildcard);
    // Marks a list operation (adding, scanning, a drop) for its lifetime.
    // Its probes keep the event loop going; a request to close the window
    // meanwhile is held back (see IsCloseHeldBack) and carried out when the
    // outermost operation is over, so the window never disappears under a
    // running operation.
    class ListOperation
    {
    public:
        explicit ListOperation(frmMain* frame);
        ~ListOperation();
        ListOperation(const ListOperation&) = delete;
        ListOperation& operator=(const ListOperation&) = delete;

    private:
        frmMain* frame;
    };
    bool IsListBusy() const { return listBusy > 0; }
    // Ends every adding run under way (the files of a dialog, a folder scan,
    // a drop) after the file being probed: the window is about to close, or
    // the list has been emptied.
    void StopAdding() { ++addGeneration; }
    // One adding run: it adds nothing more once StopAdding has been called
    // after it began.
    class AddRun
    {
    public:
        explicit AddRun(const frmMain* frame) : frame(frame), generation(frame->addGeneration) {}
        bool Stopped() const { return frame->addGeneration != generation; }

    private:
        const frmMain* frame;
        unsigned generation;
    };
    // ---- end of input list ----

    // Whether a request to close the window is held back for now: while a
    // list operation, a synchronous wait anywhere in the program (a
    // joining step, a probe, a grab, a run of the DVD window) or a modal
    // dialog is under way, code that still uses this window or the windows
    // it owns is waiting inside the event loop. The close is carried out
    // once all have ended.
    bool IsCloseHeldBack() const;
    // A close is held back and waits to be carried out; the status bar
    // says so meanwhile.
    bool IsClosePending() const { return closePending; }

    // ---- Batch planning and execution (frmmain_batch.cpp) ----
    // Removes what copies of the program that ended abruptly left
    // unfinished (see Leftovers) and says how many files went, in the
    // status bar; while a batch is planned, again when it is over.
    void RemoveLeftovers();
    wxString GetCombinedFileName(wxString missing);
    // Writes the information file for the step at currentStep; false (and
    // nothing written) when one of its values holds a line break, which a
    // file of one value to a line cannot carry.
    bool WriteInfoFile();
    wxString GetSizeString(wxString description);
    void ConvertStart(bool start);
    // True from the start of a batch until its last step has been handled
    // (ended, failed through or stopped); Convert starts nothing meanwhile.
    bool batchRunning = false;
    // Stop ended the tool of the running step (its output is partial).
    bool stepKilled = false;
    // Parallel to stepNames: the file a step must leave behind to count as
    // done (for "Glim", the sheet its tool says it made, set when the step
    // ends); empty where nothing is checked.
    wxArrayString stepProducts;
    // Parallel to stepNames, set when the step starts: its file is the
    // batch's own (no file had that name before the batch wrote it), so a
    // failure may remove it.
    wxArrayInt productIsNew;
    // What stood under the running step's product when the step began, when
    // that was a file from before (not the batch's own): a failed step
    // removes the file only when the tool changed or replaced it, and a
    // step that succeeded must have changed it.
    FileStamp productBefore;
    // What stood under the running step's product when the step began,
    // when that was the batch's own file: a failed or stopped step removes
    // the file only while it is still that one (the same device and inode).
    FileStamp productOwn;
    // Parallel to stepNames: the overlap rule lets the step replace a link
    // that stands at its product's name (the link goes, never what it
    // points at), or a file from before that has other names too (this
    // name goes, and the other names keep the file as it was).
    wxArrayInt stepReplacesLink;
    // The names that steps of the current batch took away from a link or a
    // file with other names, so that their tools made files of their own
    // there. A step that fails or is stopped gives the name back.
    TakenNames replacedNames;
    // Ends the running step of a batch at shut-down: the tool is stopped
    // and what it wrote removed, as after Stop.
    void EndInterruptedStep();
    // The names the current batch has chosen for what it writes (the rows'
    // outputs, PSP thumbnails, the joined file), each held from the moment
    // it is chosen until its step has written it; taken away again when
    // its step does not run.
    HeldNames heldNames;
    // The files that the running step's tool has made under names it chose
    // itself, as it said on its standard output (the sheet tool's sheet,
    // the MP4 joiner's file before it is joined), each as it was when it
    // was said: the copy's record names them as unfinished until they are
    // finished or gone (see Leftovers).
    std::vector<std::pair<wxString, FileStamp>> toolsFiles;
    // Per grid row, for a row that is converted: the profile's command
    // with its placeholders, and the output stem without counter suffix
    // (output folder and base name). A held name that another program took
    // before its step starts is chosen anew from these under the counter
    // rule.
    wxArrayString rowCommands;
    wxArrayString rowNameBases;
    // Per grid row, for a row that the skip rule passed over because its
    // output is there already: that file, the row's part of the joined
    // file; empty for every other row.
    wxArrayString convertedBefore;
    // "." and the extension of every output of the batch.
    wxString outputExtension;
    // The joined file's name without counter suffix and extension, and its
    // joiner.
    wxString joinNameBase;
    bool joinWithMencoder = false;
    // The step at currentStep does not run: its name was taken meanwhile
    // and the skip rule holds. Its completion goes on with the next row.
    bool stepSkipped = false;
    // What the batch did not make because a name was taken, said again
    // when the batch is over.
    wxArrayString batchNotices;
    // The failed steps of the current batch, as the status bar names them.
    wxArrayString failedSteps;
    // What the exit handler shows for the step that just ended instead of
    // the usual text (a failure); empty for the usual text.
    wxString stepEndText;
    // Why the running step was not started (a name its folder cannot take,
    // a link at its name, parts a join cannot unite); empty when it ran.
    wxString stepRefusal;
    // ---- end of batch ----

    // ---- Preview, players and commands (frmmain_commands.cpp) ----
    // Builds the preview command from the current settings and grabs a
    // frame in the preview window (after the running grab, when one is
    // under way).
    void Preview();
    // Plays the current input: the first external player whose extension
    // list takes it (2, 3, 4), otherwise the embedded control.
    void InputVideoPlay();
    // The clip length in whole seconds of a Length text ("01:02:03.50"),
    // 10 when it holds no time.
    static int DurationSeconds(const wxString& lengthText);
    // ---- end of commands ----

    // Event table handlers.
    void OnLeftDClick(wxGridEvent& event);
    void OnRangeSelect(wxGridRangeSelectEvent& event);
    void OnButtonInputVideoPlayClick(wxCommandEvent& event);
    void OnButtonInputVideoPlayerClick(wxCommandEvent& event);
    void OnButtonAddDirectoryClick(wxCommandEvent& event);
    void OnButtonAddFileClick(wxCommandEvent& event);
    void OnButtonDeleteFileClick(wxCommandEvent& event);
    void OnButtonDeleteAllClick(wxCommandEvent& event);
    void OnButtonStopClick(wxCommandEvent& event);
    void OnButtonConvertClick(wxCommandEvent& event);
    void OnRadiobuttonSaveDirectorySelected(wxCommandEvent& event);
    void OnButtonSelectOutputDirectoryClick(wxCommandEvent& event);
    void OnBitmapbuttonOutputFolderClick(wxCommandEvent& event);
    void OnButtonOpenOutputDirClick(wxCommandEvent& event);
    void OnButtonDvdToolsClick(wxCommandEvent& event);
    void OnBitmapbuttonPelorinClick(wxCommandEvent& event);
    void OnChoiceTransformProfileSelected(wxCommandEvent& event);
    void OnChoiceVideoSizeSelected(wxCommandEvent& event);
    void OnChoiceVideoQualitySelected(wxCommandEvent& event);
    void OnChoiceAudioQualitySelected(wxCommandEvent& event);
    void OnButtonConfigClick(wxCommandEvent& event);
    void OnButtonPreviewClick(wxCommandEvent& event);
    void OnButtonPreviewLiteClick(wxCommandEvent& event);
    void OnMenuitemInitializeSettingClick(wxCommandEvent& event);
    void OnExitClick(wxCommandEvent& event);
    void OnMenuitemSettingClick(wxCommandEvent& event);
    void OnMenuitemParamsZrClick(wxCommandEvent& event);
    void OnMenuitemZrSharpClick(wxCommandEvent& event);
    void OnMenuitemDigestPhotoClick(wxCommandEvent& event);
    void OnMenuitemInputFileExtFilterClick(wxCommandEvent& event);
    void OnMenuitemOutputFilenameClick(wxCommandEvent& event);
    void OnMenuitemManualClick(wxCommandEvent& event);
    void OnMenuitemSupportClick(wxCommandEvent& event);
    void OnMenuitemUpdateClick(wxCommandEvent& event);
    void OnAboutClick(wxCommandEvent& event);
    void OnFFMpegConvertStart(wxCommandEvent& event);
    void OnFFMpegConvertComplete(wxCommandEvent& event);
    void OnFFMpegConvertError(wxCommandEvent& event);
    void OnFFMpegConvertMessage(wxCommandEvent& event);
    void OnFFMpegConvertExit(wxCommandEvent& event);
    void OnFFmpegConvertTimer(wxTimerEvent& event);

    // Controls, sizers and menus.
    wxGrid* inputFileGrid;
    wxStaticBitmap* logo180Bitmap;
    wxStaticBitmap* logoDvdBitmap;
    wxStaticBitmap* logoIpodBitmap;
    wxMediaCtrl* mediaCtrl;
    // Play/pause, position and volume under mediaCtrl, which GTK's back end
    // draws without controls of its own.
    MediaPlayerControls* mediaPlayerControls = nullptr;
    wxButton* playButton;
    wxButton* playerButton;
    wxBitmapButton* addDirectoryButton;
    wxCheckBox* subTreeCheck;
    wxBitmapButton* addFileButton;
    wxBitmapButton* deleteButton;
    wxBitmapButton* deleteAllButton;
    wxStaticText* spacerText;
    wxBitmapButton* stopButton;
    wxBitmapButton* convertButton;
    wxBoxSizer* outputRowSizer;
    wxStaticBox* outputSettingBox;
    wxStaticBoxSizer* outputSettingSizer;
    wxRadioButton* saveInputDirectoryRadio;
    wxRadioButton* saveThisDirectoryRadio;
    wxTextCtrl* outputDirectoryText;
    wxButton* selectButton;
    wxBitmapButton* outputFolderButton;
    wxButton* openOutDirButton;
    wxCheckBox* alterMethodIpodCheck;
    wxBoxSizer* optionRowSizer;
    wxCheckBox* sharpImageCheck;
    wxCheckBox* digestPhotoCheck;
    wxCheckBox* combinedVideoCheck;
    wxCheckBox* alterMethodCheck;
    wxStaticBoxSizer* toolsSizer;
    wxBitmapButton* pelorinButton;
    wxChoice* profileChoice;
    wxChoice* sizeChoice;
    wxChoice* videoQualityChoice;
    wxChoice* audioQualityChoice;
    wxBoxSizer* commandRowSizer;
    wxBoxSizer* configColumnSizer;
    wxBitmapButton* configButton;
    wxStaticText* configCaption;
    wxBoxSizer* previewColumnSizer;
    wxBitmapButton* previewButton;
    wxStaticText* previewCaption;
    wxButton* previewLiteButton;
    wxStatusBar* statusBar;
    wxMenu* fileMenu;
    wxMenu* editMenu;
    wxMenu* helpMenu;

    // Long-lived objects and state.
    framePreview* previewWindow = nullptr;
    frmConfig* settingsWindow = nullptr;
    frmAbout* aboutWindow = nullptr;
    frmDVD* dvdWindow = nullptr;
    frmConfigParam* configParam = nullptr;
    frmDVDParam* dvdParam = nullptr;
    TranscodingProfile* transcodingProfile = nullptr;
    ProfileItem* selectedProfile = nullptr;
    ProfileItem* workingProfile = nullptr;
    QualityParam* qualityParam = nullptr;
    FFmpegConverter* converter = nullptr;
    AppVersion* appVersion = nullptr;
    wxConfigBase* settingsStore = nullptr;
    wxString inputFilePath;
    wxString inputDuration;
    // The media probe's description of the current input's video stream
    // (kProbeNone when it found none).
    wxString inputVideo;
    wxString inputVideoSize;
    wxString inputDirectory;
    int stepSeconds = 0;
    wxArrayString stepNames;
    wxArrayString commandLines;
    wxArrayString outputFiles;
    wxArrayInt stepRows;
    wxArrayString outputBaseNames;
    wxArrayString inputFiles;
    int currentStep = 0;
    bool stopRequested = false;

    // The input grid's column widths shrunk in proportion to fit a grid of
    // the given inside width, none below its floor (the width its title and
    // its texts need); widths that fit already stay as they are.
    static std::vector<int> FitColumns(const std::vector<int>& widths, const std::vector<int>& floors, int width);

private:
    void CheckVersion();
    // Lets the window grow from the least size of its layout to what its
    // controls need (whole texts, every grid column), as far as the display
    // allows, and centres it there; takes the compact layout where the
    // display does not take the normal one whole. It is fitted again once a
    // window manager has framed it, so that it stays on the display with the
    // frame around it.
    void FitWindowToControls();

    // ---- Input list (frmmain_input.cpp) ----
    // One folder of a scan; visited holds the real paths scanned so far, so
    // that a link back to a folder above never loops.
    void ScanFolder(const wxString& folder, wxSortedArrayString* visited, const AddRun& run);
    // A probe tool that cannot be started is told once for an add (a
    // dialog's files, a folder scan, a drop), when the add is over.
    void ReportProbeFailure();
    // An emptied list is back at its start: the column widths it had when
    // it was last empty, scrolled to its first column and row.
    void BackToStart();
    std::vector<int> emptyListWidths;
    int listBusy = 0;
    unsigned addGeneration = 0;
    wxString probeFailure;
    // ---- end of input list ----

    // ---- Closing (frmmain.cpp) ----
    // A close while something waits is held back, and the status bar says
    // so; a second close meanwhile ends the tools that are waited for.
    void OnCloseWhileBusy(wxCloseEvent& event);
    // Carries out a held-back close once nothing holds it back any more.
    void CloseIfPending();
    // Has CloseIfPending called again when what holds the close back now
    // is over.
    void CloseWhenFree();
    bool closePending = false;
    // SIGTERM, SIGHUP or SIGINT has come: the window ends as its close
    // does, without waiting for a tool or an answer. The dialogs are
    // cancelled, the tools that are waited for are ended, and the window
    // closes once their waits have returned.
    void EndForSignal();
    std::unique_ptr<EndSignals::Catcher> endSignals;
    // The close goes ahead: the window is destroyed at the next idle time.
    bool closing = false;
    // ---- end of closing ----

    // The smaller layout: for a small screen, and for a display that does not
    // take the normal layout whole.
    void ApplyCompactLayout();
    bool compactLayout = false;
};
