#include "frmmain.h"

#include "AppResources.h"
#include "PathCtrl.h"
#include "WindowPlacement.h"
#include "DndFile.h"
#include "FileNameCellRenderer.h"
#include "InputListGrid.h"
#include "MediaPlayerControls.h"
#include "framepreview.h"
#include "frmabout.h"
#include "frmconfig.h"
#include "frmdvd.h"

#include "AspectFixResizeParam.h"
#include "DigestPhotoParam.h"
#include "EndSignals.h"
#include "ExtSettingParam.h"
#include "FFmpegConverter.h"
#include "FFmpegZrParam.h"
#include "FileNameParam.h"
#include "FileNames.h"
#include "Leftovers.h"
#include "LongChoice.h"
#include "OsServices.h"
#include "PrivateFiles.h"
#include "ProfileItem.h"
#include "Prompts.h"
#include "QualityParam.h"
#include "SettingsStore.h"
#include "TempFiles.h"
#include "Toolkit.h"
#include "TranscodingProfile.h"
#include "Utils.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mediactrl.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <sys/stat.h>

#include <algorithm>
#include <iterator>

const char* const kDefaultWebHost = "https://www.quillfern.example";
wxString SUPPORT_URL = wxString(kDefaultWebHost) + "/support/product.htm?k=pemo_01&app=windows";
wxString UPDATE_URL = wxString(kDefaultWebHost) + "/quillfern/quillfern-update/";

namespace {

int g_screenHeightForTesting = 0;

const char* const kProfileFile = "Transcoding_default.xml";

// The input list's columns of file names and folders.
const int kNameColumns[] = {1, 5};

// A stored selection that is not an entry of the list leaves the choice
// without a selection.
void SelectStored(wxChoice* choice, long index)
{
    if (index >= 0 && index < static_cast<long>(choice->GetCount()))
        choice->SetSelection(static_cast<int>(index));
    else
        choice->SetSelection(wxNOT_FOUND);
}

// The output folder of a first start: the desktop folder when it exists,
// else the home folder, so that the first conversion has a folder to go to.
wxString DefaultOutputFolder()
{
    const wxString desktop = Toolkit::UserDesktopFolder();
    if (!desktop.empty() && wxDirExists(desktop))
        return desktop;
    return RemoveSep(wxGetHomeDir());
}

void TellSettingsNotKept(const wxString& path)
{
    Prompts::Message(wxString::Format(_("The settings cannot be kept: \"%s\" cannot be written, so what is changed "
                                        "in this run is lost when the program ends."),
                                      path),
                     _("Message"), wxOK | wxICON_EXCLAMATION);
}

bool ReadFlag(wxConfigBase* store, const wxString& key, bool fallback)
{
    bool value = fallback;
    store->Read(key, &value, fallback);
    return value;
}

// Removes every file below folder, at any depth; folders stay. A symbolic
// link is removed itself and never followed, so nothing outside the folder
// is touched.
void RemoveFilesBelow(const wxString& folder)
{
    // A link standing for the folder, or a folder of another user: what it
    // holds is not the program's.
    if (PrivateFiles::IsUnsafeFolder(folder))
        return;
    for (const wxString& entry : ListFolder(folder)) {
        const wxString full = AddSep(folder) + entry;
        struct stat st;
        if (lstat(full.fn_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            RemoveFilesBelow(full);
        } else {
            wxLogNull quiet;
            wxRemoveFile(full);
        }
    }
}

}  // namespace

wxIMPLEMENT_CLASS(frmMain, wxFrame);

wxBEGIN_EVENT_TABLE(frmMain, wxFrame)
    EVT_GRID_CELL_LEFT_DCLICK(frmMain::OnLeftDClick)
    EVT_GRID_RANGE_SELECT(frmMain::OnRangeSelect)
    EVT_BUTTON(ID_BUTTON_INPUT_VIDEO_PLAY, frmMain::OnButtonInputVideoPlayClick)
    EVT_BUTTON(ID_BUTTON_INPUT_VIDEO_PLAYER, frmMain::OnButtonInputVideoPlayerClick)
    EVT_BUTTON(ID_BUTTON_ADD_DIRECTORY, frmMain::OnButtonAddDirectoryClick)
    EVT_BUTTON(ID_BUTTON_ADD_FILE, frmMain::OnButtonAddFileClick)
    EVT_BUTTON(ID_BUTTON_DELETE_FILE, frmMain::OnButtonDeleteFileClick)
    EVT_BUTTON(ID_BUTTON_DELETE_ALL, frmMain::OnButtonDeleteAllClick)
    EVT_BUTTON(ID_BUTTON_STOP, frmMain::OnButtonStopClick)
    EVT_BUTTON(ID_BUTTON_CONVERT, frmMain::OnButtonConvertClick)
    EVT_RADIOBUTTON(ID_RADIOBUTTON_SAVE_INPUT_DIRECTORY, frmMain::OnRadiobuttonSaveDirectorySelected)
    EVT_RADIOBUTTON(ID_RADIOBUTTON_SAVE_OUTPUT_DIRECTORY, frmMain::OnRadiobuttonSaveDirectorySelected)
    EVT_BUTTON(ID_BUTTON_SELECT_OUTPUT_DIRECTORY, frmMain::OnButtonSelectOutputDirectoryClick)
    EVT_BUTTON(ID_BITMAPBUTTON_OUTPUT_FOLDER, frmMain::OnBitmapbuttonOutputFolderClick)
    EVT_BUTTON(ID_BUTTON_OPEN_OUTPUT_DIR, frmMain::OnButtonOpenOutputDirClick)
    EVT_BUTTON(ID_BUTTON_DVD_TOOLS, frmMain::OnButtonDvdToolsClick)
    EVT_BUTTON(ID_BITMAPBUTTON_PELORIN, frmMain::OnBitmapbuttonPelorinClick)
    EVT_CHOICE(ID_CHOICE_TRANSFORM_PROFILE, frmMain::OnChoiceTransformProfileSelected)
    EVT_CHOICE(ID_CHOICE_VIDEO_SIZE, frmMain::OnChoiceVideoSizeSelected)
    EVT_CHOICE(ID_CHOICE_VIDEO_QUALITY, frmMain::OnChoiceVideoQualitySelected)
    EVT_CHOICE(ID_CHOICE_AUDIO_QUALITY, frmMain::OnChoiceAudioQualitySelected)
    EVT_BUTTON(ID_BUTTON_CONFIG, frmMain::OnButtonConfigClick)
    EVT_BUTTON(ID_BUTTON_PREVIEW, frmMain::OnButtonPreviewClick)
    EVT_BUTTON(ID_BUTTON_PREVIEW_LITE, frmMain::OnButtonPreviewLiteClick)
    EVT_MENU(ID_MENUITEM_INITIALIZE_SETTING, frmMain::OnMenuitemInitializeSettingClick)
    EVT_MENU(wxID_EXIT, frmMain::OnExitClick)
    EVT_MENU(ID_MENUITEM_SETTING, frmMain::OnMenuitemSettingClick)
    EVT_MENU(ID_MENUITEM_PARAMS_ZR, frmMain::OnMenuitemParamsZrClick)
    EVT_MENU(ID_MENUITEM_ZR_SHARP, frmMain::OnMenuitemZrSharpClick)
    EVT_MENU(ID_MENUITEM_DIGEST_PHOTO, frmMain::OnMenuitemDigestPhotoClick)
    EVT_MENU(ID_MENUITEM_INPUT_FILE_EXT_FILTER, frmMain::OnMenuitemInputFileExtFilterClick)
    EVT_MENU(ID_MENUITEM_OUTPUT_FILENAME, frmMain::OnMenuitemOutputFilenameClick)
    EVT_MENU(ID_MENUITEM_MANUAL, frmMain::OnMenuitemManualClick)
    EVT_MENU(ID_MENUITEM_SUPPORT, frmMain::OnMenuitemSupportClick)
    EVT_MENU(ID_MENUITEM_UPDATE, frmMain::OnMenuitemUpdateClick)
    EVT_MENU(wxID_ABOUT, frmMain::OnAboutClick)
    EVT_MENU(ID_FFMPEG_CONVERT_START, frmMain::OnFFMpegConvertStart)
    EVT_MENU(ID_FFMPEG_CONVERT_COMPLETE, frmMain::OnFFMpegConvertComplete)
    EVT_MENU(ID_FFMPEG_CONVERT_ERROR, frmMain::OnFFMpegConvertError)
    EVT_MENU(ID_FFMPEG_CONVERT_MESSAGE, frmMain::OnFFMpegConvertMessage)
    EVT_MENU(ID_FFMPEG_CONVERT_EXIT, frmMain::OnFFMpegConvertExit)
    EVT_MENU(ID_PREVIEW_REQUEST, frmMain::OnButtonPreviewClick)
    EVT_TIMER(ID_FFMPEG_CONVERT_TIMER, frmMain::OnFFmpegConvertTimer)
wxEND_EVENT_TABLE()

// ---------------------------------------------------------------------------
// Construction and shut-down

frmMain::frmMain()
{
    Init();
}

frmMain::frmMain(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                 const wxSize& size, long style)
{
    Init();
    const wxString title = _("frmMain");
    Create(parent, id, title, pos, size, style);
    Bind(wxEVT_CLOSE_WINDOW, &frmMain::OnCloseWhileBusy, this);
    // The session's end, a terminal that goes and Ctrl+C end the program
    // as a close does.
    endSignals = std::make_unique<EndSignals::Catcher>([this] { EndForSignal(); });

    // Per-user data folder and the temporary folder inside it.
    // Both are the user's alone (a failure is told on stderr only). The
    // tools write into the temporary folder following links: only a real
    // folder of the user's own is taken, and when nothing else can be put
    // in the place of one that is not, the user is told.
    MyDocument = AddSep(wxGetHomeDir()) + ".Quillfern.dir";
    PrivateFiles::MakeFolder(MyDocument);
    // What this copy leaves unfinished is recorded there; what a copy that
    // ended abruptly left goes now.
    Leftovers::UseFolder(std::string(MyDocument.fn_str()));
    RemoveLeftovers();
    // Another running copy may use the temporary folder too: this copy
    // takes its share of it (see RemoveTempFilesAll).
    if (PrivateFiles::MakeOwnFolder(RemoveSep(TempDir())))
        TempFiles::Join(RemoveSep(TempDir()));
    else
        PrivateFiles::CheckToolFolder(RemoveSep(TempDir()));

    appVersion = new AppVersion(1, 5, 1);
    converter = new FFmpegConverter(this);

    // Input grid columns.
    static const struct { const char* label; int width; } columns[] = {
        {wxTRANSLATE("status"), 50}, {wxTRANSLATE("File Name"), 300}, {wxTRANSLATE("Type"), 40},
        {wxTRANSLATE("FileSize"), 80}, {wxTRANSLATE("Date"), 80}, {wxTRANSLATE("Folder"), 100},
        {wxTRANSLATE("Length"), 80}, {wxTRANSLATE("VQuality"), 300}, {wxTRANSLATE("AQuality"), 300},
    };
    for (int c = 0; c < 9; ++c) {
        inputFileGrid->SetColLabelValue(c, wxGetTranslation(columns[c].label));
        inputFileGrid->SetColSize(c, columns[c].width);
    }
    inputFileGrid->DeleteRows(0, 1);
    inputFileGrid->EnableEditing(false);
    // File names and folders are shown as they read; the cells keep them
    // as they are on the disk.
    for (int c : kNameColumns)
        FileNameCellRenderer::UseForColumn(inputFileGrid, c);

    // Size and quality lists.
    static const char* const sizes[] = {
        "176x144", "240x180", "320x240", "352x288", "368x208", "480x272", "480x320", "512x288", "512x384",
        "640x360", "640x480", "720x480", "720x540", "960x540", "1280x720", "1440x1080", "1920x1080",
    };
    sizeChoice->Append(_("(None)"));
    for (const char* s : sizes)
        sizeChoice->Append(s);
    for (int k = 0; k < 3; ++k)
        videoQualityChoice->Append(_("(None)"));
    audioQualityChoice->Append(_("(None)"));
    audioQualityChoice->Append("Low    (64kbps,  22050Hz,  stereo)");
    audioQualityChoice->Append("Normal (128kbps, 44100kHz, stereo)");
    audioQualityChoice->Append("High   (192kbps, 48000kHz, stereo)");

    selectedProfile = new ProfileItem;
    workingProfile = new ProfileItem;

    transcodingProfile = new TranscodingProfile;
    transcodingProfile->LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM, kProfileFile);
    // All titles in one go, walking the list once: however many there are.
    wxArrayString titles;
    titles.reserve(transcodingProfile->GetCount());
    for (auto node = transcodingProfile->GetFirst(); node; node = node->GetNext())
        titles.Add(node->GetData()->title);
    if (!titles.empty())
        profileChoice->Append(titles);

    SettingsStore* store = new SettingsStore;
    settingsStore = store;
    if (store->LostSomeSettings()) {
        wxString notice = _("Some settings could not be read; they are back at their defaults.");
        if (!store->DamagedCopy().empty())
            notice << "\n" << wxString::Format(_("The settings file as it was is kept as \"%s\"."), store->DamagedCopy());
        Prompts::Message(notice, _("Message"), wxOK | wxICON_EXCLAMATION);
    }
    if (store->CannotKeepSettings())
        TellSettingsNotKept(store->GetLocalPath());
    wxString host = settingsStore->Read("WebHost", wxString(kDefaultWebHost));
    if (host.empty())
        host = kDefaultWebHost;
    while (host.EndsWith("/"))
        host.RemoveLast();
    SUPPORT_URL = host + "/support/product.htm?k=pemo_01&app=windows";
    UPDATE_URL = host + "/quillfern/quillfern-update/";

    // The window's own stored values.
    inputDirectory = settingsStore->Read("InputDirectory", wxString());
    subTreeCheck->SetValue(ReadFlag(settingsStore, "chkIncludeSubFolder", false));
    saveInputDirectoryRadio->SetValue(ReadFlag(settingsStore, "optSaveInputDirectory", false));
    saveThisDirectoryRadio->SetValue(ReadFlag(settingsStore, "optSaveOutputDirectory", true));
    wxString outputDirectory = settingsStore->Read("txtOutputDirectory", wxString());
    if (outputDirectory.empty())
        outputDirectory = DefaultOutputFolder();
    outputDirectoryText->SetValue(outputDirectory);
    digestPhotoCheck->SetValue(ReadFlag(settingsStore, "chkCreateDigestPhoto", false));
    sharpImageCheck->SetValue(ReadFlag(settingsStore, "chkCreateSharpImage", false));

    // The chosen profile. Without any profile the pristine profile stays
    // empty and nothing is read from the list.
    if (transcodingProfile->GetCount() == 0) {
        // A file over the size limit is refused unread: nothing in it is
        // damaged, it is only too large. A damaged file is told where.
        const TranscodingProfile::ReadFault& fault = transcodingProfile->LastFault();
        const wxString notice =
            fault.line > 0
                ? wxString::Format(_("No conversion profile could be read from \"%s\".\n"
                                     "Line %lu, column %lu of the file cannot be read: %s."),
                                   kProfileFile, fault.line, fault.column, fault.what)
            : TranscodingProfile::IsTooLarge(kProfileFile)
                ? wxString::Format(_("No conversion profile could be read from \"%s\".\n"
                                     "The file is too large: it has %llu bytes, and a profile file may have at most "
                                     "16 MiB (%lu bytes)."),
                                   kProfileFile,
                                   static_cast<unsigned long long>(wxFileName::GetSize(kProfileFile).GetValue()),
                                   TranscodingProfile::MAX_FILE_SIZE)
                : wxString::Format(_("No conversion profile could be read from \"%s\".\n"
                                     "Check that the file is in the program's folder and is complete."),
                                   kProfileFile);
        Prompts::Message(notice, _("ERROR"), wxOK | wxICON_ERROR);
    } else {
        long profileIndex = settingsStore->Read("choTransformProfile", 3L);
        if (profileIndex < 0 || profileIndex >= static_cast<long>(profileChoice->GetCount()))
            profileIndex = 0;
        profileChoice->SetSelection(static_cast<int>(profileIndex));
        ProfileItem* chosen = transcodingProfile->GetProfileItem(static_cast<int>(profileIndex));
        if (chosen)
            selectedProfile->CopyFrom(chosen);
    }

    workingProfile->ReadConfig(settingsStore);
    if (workingProfile->title.empty())
        workingProfile->CopyFrom(selectedProfile);

    qualityParam = new QualityParam;
    qualityParam->SetVideoSize(workingProfile->s);
    qualityParam->SetVideoBitrate(workingProfile->b);
    qualityParam->SetAudioBitrate(workingProfile->ab);
    qualityParam->SetAudioRate(workingProfile->ar);
    qualityParam->SetAudioChannel(workingProfile->ac);

    SelectStored(sizeChoice, settingsStore->Read("SizeIndex", 0L));
    SelectStored(videoQualityChoice, settingsStore->Read("VideoQualityIndex", 0L));
    SelectStored(audioQualityChoice, settingsStore->Read("AudioQualityIndex", 0L));

    configParam = new frmConfigParam;
    configParam->ffmpegZrParam = new FFmpegZrParam;
    configParam->digestPhotoParam = new DigestPhotoParam;
    configParam->extSettingParam = new ExtSettingParam;
    configParam->fileNameParam = new FileNameParam;
    configParam->aspectFixResizeParam = new AspectFixResizeParam;
    configParam->digestPhotoParam->LoadDigestPhotoSetting(settingsStore);
    configParam->ffmpegZrParam->LoadFFmpegZrSetting(settingsStore);
    configParam->extSettingParam->LoadExtSetting(settingsStore);
    configParam->fileNameParam->LoadFileName(settingsStore);
    configParam->aspectFixResizeParam->LoadAspectFixResizeSetting(settingsStore);
    configParam->qualityParam = qualityParam;
    configParam->workingProfile = workingProfile;
    configParam->selectedProfile = selectedProfile;

    dvdParam = new frmDVDParam;
    dvdParam->rootFolder = settingsStore->Read("DVDRootFolder", wxString());
    dvdParam->transformProfile = settingsStore->Read("DVDchoTransformProfile", 0L);

    inputFileGrid->SetDropTarget(new DnDFile(this));
    previewWindow = new framePreview(this, framePreview::ID_FRAMEPREVIEW, _("framePreview"), wxDefaultPosition, wxDefaultSize,
                                     SYMBOL_FRAMEPREVIEW_STYLE);
    settingsWindow = new frmConfig(this, configParam, frmConfig::ID_FRMCONFIG, _("frmConfig"), wxDefaultPosition,
                                   wxSize(500, 700), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    dvdWindow = new frmDVD(this, dvdParam, frmDVD::ID_FRMDVD, _("frmDVD"), wxDefaultPosition, wxSize(610, 630),
                           wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);

    mediaCtrl->ShowPlayerControls(wxMEDIACTRLPLAYERCONTROLS_DEFAULT);

    RefreshGUI();
    settingsWindow->RefreshProfileGridData();

    FitWindowToControls();
    RefitWhenFramed(this, [this] { FitWindowToControls(); });
    // The keyboard starts in the input list, at the top left of the layout.
    inputFileGrid->SetFocus();
    Show(true);
    CheckVersion();
}

void frmMain::CheckVersion()
{
    const wxString stored = settingsStore->Read("Version", wxString());
    const wxString current = appVersion->GetRegString();
    if (stored != current)
        OsServices::Get().OpenUrl(UPDATE_URL + "?app=" + "windows" + "&ver=" + current);
}

frmMain::~frmMain()
{
    workingProfile->WriteConfig(settingsStore);

    settingsStore->Write("InputDirectory", inputDirectory);
    settingsStore->Write("chkIncludeSubFolder", subTreeCheck->GetValue());
    settingsStore->Write("optSaveInputDirectory", saveInputDirectoryRadio->GetValue());
    settingsStore->Write("optSaveOutputDirectory", saveThisDirectoryRadio->GetValue());
    settingsStore->Write("txtOutputDirectory", outputDirectoryText->GetValue());
    // Without a profile list there is no selection to save: the stored
    // choice stays for the day the profile file can be read again.
    if (transcodingProfile->GetCount() > 0)
        settingsStore->Write("choTransformProfile", static_cast<long>(profileChoice->GetSelection()));
    else
        settingsStore->Write("choTransformProfile", settingsStore->Read("choTransformProfile", 3L));
    settingsStore->Write("chkCreateDigestPhoto", digestPhotoCheck->GetValue());
    settingsStore->Write("chkCreateSharpImage", sharpImageCheck->GetValue());
    settingsStore->Write("Version", appVersion->GetRegString());
    settingsStore->Write("DVDRootFolder", dvdParam->rootFolder);
    settingsStore->Write("DVDchoTransformProfile", static_cast<long>(dvdParam->transformProfile));
    settingsStore->Write("SizeIndex", static_cast<long>(sizeChoice->GetSelection()));
    settingsStore->Write("VideoQualityIndex", static_cast<long>(videoQualityChoice->GetSelection()));
    settingsStore->Write("AudioQualityIndex", static_cast<long>(audioQualityChoice->GetSelection()));

    delete qualityParam;
    qualityParam = nullptr;

    configParam->digestPhotoParam->SaveDigestPhotoSetting(settingsStore);
    configParam->ffmpegZrParam->SaveFFmpegZrSetting(settingsStore);
    configParam->extSettingParam->SaveExtSetting(settingsStore);
    configParam->fileNameParam->SaveFileName(settingsStore);
    configParam->aspectFixResizeParam->SaveAspectFixResizeSetting(settingsStore);

    delete configParam->aspectFixResizeParam;
    delete configParam->fileNameParam;
    delete configParam->extSettingParam;
    delete configParam->digestPhotoParam;
    delete configParam->ffmpegZrParam;
    delete configParam;
    configParam = nullptr;

    delete settingsWindow;
    settingsWindow = nullptr;

    // Stop a running tool; the converter sends nothing to this window after
    // it is gone.
    EndInterruptedStep();
    stopRequested = true;
    converter->Cancel();
    delete converter;
    converter = nullptr;

    delete previewWindow;
    previewWindow = nullptr;
    delete dvdWindow;
    dvdWindow = nullptr;
    // The DVD window handed its values back through it when it closed.
    delete dvdParam;
    dvdParam = nullptr;

    // A save that fails and was not foreseen at start is told now (the
    // store is the one the constructor made).
    const SettingsStore* store = static_cast<SettingsStore*>(settingsStore);
    if (!settingsStore->Flush() && !store->CannotKeepSettings())
        TellSettingsNotKept(store->GetLocalPath());
    delete settingsStore;
    settingsStore = nullptr;
    delete appVersion;
    appVersion = nullptr;
    // Only now: the message above runs an event loop, in which a choice
    // event still queued for this window would read the profiles.
    delete workingProfile;
    workingProfile = nullptr;
    delete selectedProfile;
    selectedProfile = nullptr;
    delete transcodingProfile;
    transcodingProfile = nullptr;

    if (wxFileExists("_snapshot_.jpg")) {
        wxLogNull quiet;
        wxRemoveFile("_snapshot_.jpg");
    }
    RemoveTempFilesAll();
    // Tools that were ended for this close are over; a window made after
    // this one runs its tools again.
    SynchronousWait::ClearEnding();
    Prompts::ClearEnding();
}

void frmMain::RemoveTempFilesAll()
{
    // Every file below the folder, unless another running copy uses it
    // still: then only what this copy made there goes.
    const wxString folder = RemoveSep(TempDir());
    TempFiles::EndUse([&folder] { RemoveFilesBelow(folder); });
}

// ---------------------------------------------------------------------------
// Closing

bool frmMain::IsCloseHeldBack() const
{
    return listBusy > 0 || SynchronousWait::Count() > 0 || Prompts::Showing();
}

void frmMain::OnCloseWhileBusy(wxCloseEvent& event)
{
    if (!IsCloseHeldBack()) {
        // The window goes at the next idle time, which a wait for a tool
        // would reach from inside its own loop: what is still queued (a
        // snapshot the DVD window asked for) starts no such wait now.
        SynchronousWait::EndAll();
        closing = true;
        event.Skip();
        return;
    }
    // Destroying the window now would pull it (and the windows it owns)
    // away from code that is waiting inside the event loop. A close that
    // cannot be vetoed is held back all the same: it only comes later.
    // Files still being added stop after the one being probed.
    StopAdding();
    if (event.CanVeto())
        event.Veto();
    if (closePending) {
        // Asked again: the user does not want to wait. The tools that are
        // waited for are ended, their waits return, and the close held back
        // is carried out.
        SynchronousWait::EndAll();
        return;
    }
    closePending = true;
    statusBar->SetStatusText(_("The window closes when the running tool has ended."), 0);
    CloseWhenFree();
}

void frmMain::CloseWhenFree()
{
    wxWeakRef<frmMain> self(this);
    const auto again = [self] {
        if (self)
            self->CloseIfPending();
    };
    if (SynchronousWait::Count() > 0)
        SynchronousWait::WhenNoneRunning(again);
    else if (Prompts::Showing())
        Prompts::WhenNoneShowing(again);
    // A list operation calls CloseIfPending itself when it is over.
}

void frmMain::CloseIfPending()
{
    if (!closePending)
        return;
    // Something else began to wait meanwhile (a dialog that showed once a
    // wait was over, say).
    if (IsCloseHeldBack()) {
        CloseWhenFree();
        return;
    }
    closePending = false;
    CallAfter([this] { Close(); });
}

void frmMain::EndForSignal()
{
    // Nobody answers a dialog now: what shows is cancelled, and what would
    // be asked from now on is written to stderr.
    Prompts::EndAll();
    if (closing)
        return;
    // The tools waited for end at once, as at a second close, and so do
    // the files still being added.
    StopAdding();
    SynchronousWait::EndAll();
    Close(true);
}

// ---------------------------------------------------------------------------
// Frame and controls

void frmMain::Init()
{
    inputFileGrid = nullptr;
    logo180Bitmap = nullptr;
    logoDvdBitmap = nullptr;
    logoIpodBitmap = nullptr;
    mediaCtrl = nullptr;
    playButton = nullptr;
    playerButton = nullptr;
    addDirectoryButton = nullptr;
    subTreeCheck = nullptr;
    addFileButton = nullptr;
    deleteButton = nullptr;
    deleteAllButton = nullptr;
    spacerText = nullptr;
    stopButton = nullptr;
    convertButton = nullptr;
    outputRowSizer = nullptr;
    outputSettingBox = nullptr;
    outputSettingSizer = nullptr;
    saveInputDirectoryRadio = nullptr;
    saveThisDirectoryRadio = nullptr;
    outputDirectoryText = nullptr;
    selectButton = nullptr;
    outputFolderButton = nullptr;
    openOutDirButton = nullptr;
    alterMethodIpodCheck = nullptr;
    optionRowSizer = nullptr;
    sharpImageCheck = nullptr;
    digestPhotoCheck = nullptr;
    combinedVideoCheck = nullptr;
    alterMethodCheck = nullptr;
    toolsSizer = nullptr;
    pelorinButton = nullptr;
    profileChoice = nullptr;
    sizeChoice = nullptr;
    videoQualityChoice = nullptr;
    audioQualityChoice = nullptr;
    commandRowSizer = nullptr;
    configColumnSizer = nullptr;
    configButton = nullptr;
    configCaption = nullptr;
    previewColumnSizer = nullptr;
    previewButton = nullptr;
    previewCaption = nullptr;
    previewLiteButton = nullptr;
    statusBar = nullptr;
    fileMenu = nullptr;
    editMenu = nullptr;
    helpMenu = nullptr;
}

bool frmMain::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                     const wxSize& size, long style)
{
    wxFrame::Create(parent, id, caption, pos, size, style, "frame");
    // The frame takes the default colour of a button ("Open OutDir"), before
    // its controls so that each is styled once. The button itself would
    // answer with the colour it inherited from the frame, so the colour
    // comes from the theme's default for buttons.
    SetBackgroundColour(ButtonColour());
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre();
    SetWindowIconFromFile(this, "Quillfern.ico");
    return true;
}

namespace {

int TextWidth(wxWindow* window, const wxFont& font, const wxString& text)
{
    int width = 0, height = 0;
    window->GetTextExtent(text, &width, &height, nullptr, nullptr, &font);
    return width;
}

// The room a column of the grid needs for a text: the text and the margin
// that the grid's own fitting adds.
const int kColumnMargin = 10;

int CellWidth(wxGrid* grid, const wxString& text)
{
    return text.empty() ? 0 : TextWidth(grid, grid->GetDefaultCellFont(), text) + kColumnMargin;
}

// The room for a cell's text as the cell shows it: a name column draws its
// names readably, which can be wider or narrower than the name itself.
int ShownCellWidth(wxGrid* grid, int col, const wxString& text)
{
    const bool isName = std::find(std::begin(kNameColumns), std::end(kNameColumns), col) != std::end(kNameColumns);
    return CellWidth(grid, isName ? FileNames::Readable(text) : text);
}

// The texts of the input list. A column grows to show every text it is
// given whole; where the columns do not fit the grid, it scrolls sideways.
class InputListTable : public wxGridStringTable
{
public:
    InputListTable(int rows, int columns) : wxGridStringTable(rows, columns) {}

    void SetValue(int row, int col, const wxString& value) override
    {
        wxGridStringTable::SetValue(row, col, value);
        wxGrid* grid = GetView();
        if (!grid)
            return;
        const int need = ShownCellWidth(grid, col, value);
        if (grid->GetColSize(col) < need)
            grid->SetColSize(col, need);
    }
};

}  // namespace

std::vector<int> frmMain::FitColumns(const std::vector<int>& widths, const std::vector<int>& floors, int width)
{
    std::vector<int> fitted = widths;
    const size_t n = widths.size();
    long total = 0, least = 0;
    for (size_t c = 0; c < n; ++c) {
        total += widths[c];
        least += std::min(widths[c], floors[c]);
    }
    if (total <= width)
        return fitted;
    if (least >= width) {
        for (size_t c = 0; c < n; ++c)
            fitted[c] = std::min(widths[c], floors[c]);
        return fitted;
    }
    // One scale for every column that stays above its floor; a column that
    // would go below it keeps its floor, and the others share the rest.
    std::vector<bool> atFloor(n, false);
    for (bool changed = true; changed;) {
        changed = false;
        long fixed = 0, scalable = 0;
        for (size_t c = 0; c < n; ++c) {
            if (atFloor[c])
                fixed += std::min(widths[c], floors[c]);
            else
                scalable += widths[c];
        }
        const double scale = scalable > 0 ? static_cast<double>(width - fixed) / scalable : 1.0;
        for (size_t c = 0; c < n; ++c) {
            if (!atFloor[c] && widths[c] * scale < floors[c]) {
                atFloor[c] = true;
                changed = true;
            }
        }
        if (!changed) {
            long used = 0;
            for (size_t c = 0; c < n; ++c) {
                fitted[c] = atFloor[c] ? std::min(widths[c], floors[c]) : static_cast<int>(widths[c] * scale);
                used += fitted[c];
            }
            // What the rounding left over goes to the first shrunk columns.
            for (size_t c = 0; used < width && c < n; ++c) {
                if (!atFloor[c] && fitted[c] < widths[c]) {
                    ++fitted[c];
                    ++used;
                }
            }
        }
    }
    return fitted;
}

void frmMain::FitWindowToControls()
{
    wxGrid* grid = inputFileGrid;
    const int columns = grid->GetNumberCols();

    // Columns never narrower than their titles and the texts they hold; the
    // status column also takes the whole of each text the batch writes into
    // it.
    std::vector<int> floors(columns);
    for (int c = 0; c < columns; ++c) {
        int need = TextWidth(grid, grid->GetLabelFont(), grid->GetColLabelValue(c)) + kColumnMargin;
        if (c == 0) {
            for (const wxString& status : {_("convert"), _("Complete"), _("Failed"), wxString("------->")})
                need = std::max(need, CellWidth(grid, status));
        }
        for (int row = 0; row < grid->GetNumberRows(); ++row)
            need = std::max(need, ShownCellWidth(grid, c, grid->GetCellValue(row, c)));
        floors[c] = need;
        if (grid->GetColSize(c) < need)
            grid->SetColSize(c, need);
    }

    // A control given a size of its own takes at least the size it needs,
    // so no text is cut (the "Style" choice and its profile titles); the
    // given size stays the least one. An empty text (the spacer) has
    // nothing to show. The kind of a child is asked with dynamic_cast:
    // wxDynamicCast converts with static_cast to the asked-for class before
    // it checks, which is undefined for a child of another class.
    const auto keepControlsWhole = [this, grid] {
        for (wxWindow* child : GetChildren()) {
            const wxSize least = child->GetMinSize();
            if (child == grid || !child->IsShown() || least == wxDefaultSize || dynamic_cast<wxStaticBox*>(child))
                continue;
            auto* text = dynamic_cast<wxStaticText*>(child);
            if (text && text->GetLabel().empty())
                continue;
            const wxSize best = child->GetBestSize();
            if (best.x > least.x || best.y > least.y)
                child->SetMinSize(wxSize(std::max(best.x, least.x), std::max(best.y, least.y)));
        }
        GetSizer()->SetSizeHints(this);
    };
    keepControlsWhole();

    // The normal layout where the display takes it whole, with the frame
    // around it (a window manager's frame once it is known); the compact one
    // elsewhere.
    const wxRect area = DisplayAreaOf(this);
    if (!compactLayout) {
        const wxSize least = ClientToWindowSize(GetSizer()->GetMinSize());
        if (least.x > area.width || least.y > area.height) {
            ApplyCompactLayout();
            keepControlsWhole();
        }
    }
    Layout();

    // As wide as every column needs (with room for the vertical scroll bar
    // that a long list brings), within the display.
    std::vector<int> widths(columns);
    int needed = grid->GetRowLabelSize();
    for (int c = 0; c < columns; ++c) {
        widths[c] = grid->GetColSize(c);
        needed += widths[c];
    }
    const int scrollBar = std::max(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, grid), 0);
    // The inside is given, the frame (the bars, and a window manager's frame
    // once it is known) comes around it: GTK then shows the window at once
    // with the inside as it is, where a whole size would first be shown
    // with the manager's frame taken from the inside.
    const wxSize border = GetSize() - GetClientSize();
    wxSize client = GetClientSize();
    client.x = std::min(client.x + std::max(0, needed + scrollBar - grid->GetClientSize().x), area.width - border.x);
    client.y = std::min(client.y, area.height - border.y);
    SetClientSize(client);
    Layout();

    // Where the display is too narrow, the columns share the room, none
    // below what its texts need; with less room the grid scrolls sideways.
    const std::vector<int> fitted =
        FitColumns(widths, floors, grid->GetClientSize().x - scrollBar - grid->GetRowLabelSize());
    for (int c = 0; c < columns; ++c) {
        if (fitted[c] != widths[c])
            grid->SetColSize(c, fitted[c]);
    }
    Centre();
}

void frmMain::SetScreenHeightForTesting(int height)
{
    g_screenHeightForTesting = height;
}

int frmMain::ScreenHeight()
{
    if (g_screenHeightForTesting > 0)
        return g_screenHeightForTesting;
    return wxSystemSettings::GetMetric(wxSYS_SCREEN_Y);
}

namespace {

// A screen reader says the picture button as its caption, the text under
// it, which labels it. The library makes a text the label of the control
// that follows it in the tab order: there the caption comes first (the tab
// order of the controls themselves stays as it is).
void SayAsCaption(wxWindow* button, wxStaticText* caption)
{
    Toolkit::SetAccessibleName(button, caption->GetLabelText());
    caption->MoveBeforeInTabOrder(button);
}

// A bitmap button with its four pictures and its caption below it, added
// to a column of its own.
wxBitmapButton* AddCaptionedButton(frmMain* frame, wxSizer* column, int id, const wxString& base,
                                   const wxString& label)
{
    wxBitmapButton* button = new wxBitmapButton(frame, id, frame->GetBitmapResource(base + "_off.png"),
                                                wxDefaultPosition, wxDefaultSize, 0);
    button->SetBitmapPressed(frame->GetBitmapResource(base + "_sel.png"));
    button->Refresh();
    button->SetBitmapDisabled(frame->GetBitmapResource(base + "_dis.png"));
    button->Refresh();
    button->SetBitmapCurrent(frame->GetBitmapResource(base + "_on.png"));
    button->Refresh();
    if (frmMain::ShowToolTips())
        button->SetToolTip(wxGetTranslation(label));
    column->Add(button, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 5);
    // A caption wider than its button keeps a border on both sides, so that
    // it never runs into its neighbour's or the window's edge.
    wxStaticText* caption = new wxStaticText(frame, wxID_STATIC, wxGetTranslation(label));
    column->Add(caption, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT, 5);
    SayAsCaption(button, caption);
    return button;
}

wxBoxSizer* AddColumn(wxSizer* row)
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    row->Add(column, 0, 0, 5);
    return column;
}

// What a screen reader says of the controls that have no label of their
// own.
void NameControlsForScreenReaders(frmMain* frame)
{
    SayAsCaption(frame->configButton, frame->configCaption);
    SayAsCaption(frame->previewButton, frame->previewCaption);
    Toolkit::SetAccessibleName(frame->inputFileGrid, _("Input Control"));
    Toolkit::SetAccessibleName(frame->mediaCtrl, _("Input video"));
    Toolkit::SetAccessibleName(frame->outputDirectoryText, _("Output Directory"));
    Toolkit::SetAccessibleName(frame->outputFolderButton, _("Select Output Directory"));
    // A choice is said as the caption above it, not as its entry.
    Toolkit::SetAccessibleName(frame->profileChoice, _("Style"));
    Toolkit::SetAccessibleName(frame->sizeChoice, _("Image Size"));
    Toolkit::SetAccessibleName(frame->videoQualityChoice, _("Video Quality when sized"));
    Toolkit::SetAccessibleName(frame->audioQualityChoice, _("Audio Quality"));
}

}  // namespace

void frmMain::CreateControls()
{
    // Menus.
    wxMenuBar* menuBar = new wxMenuBar;
    fileMenu = new wxMenu;
    fileMenu->Append(ID_MENUITEM_INITIALIZE_SETTING, _("&Initialize Setting"), wxEmptyString, wxITEM_NORMAL);
    fileMenu->AppendSeparator();
    fileMenu->Append(wxID_EXIT, _("E&xit"), wxEmptyString, wxITEM_NORMAL);
    menuBar->Append(fileMenu, _("&File"));
    editMenu = new wxMenu;
    editMenu->Append(ID_MENUITEM_SETTING, _("&Settings..."), wxEmptyString, wxITEM_NORMAL);
    editMenu->Append(ID_MENUITEM_PARAMS_ZR, _("&Params_ZR ..."), wxEmptyString, wxITEM_NORMAL);
    editMenu->Append(ID_MENUITEM_ZR_SHARP, _("&ZR_SHARP ..."), wxEmptyString, wxITEM_NORMAL);
    editMenu->Append(ID_MENUITEM_DIGEST_PHOTO, _("&Digest Photo Setting ..."), wxEmptyString, wxITEM_NORMAL);
    editMenu->Append(ID_MENUITEM_INPUT_FILE_EXT_FILTER, _("&InputFile Ext Filter Setting"), wxEmptyString,
                     wxITEM_NORMAL);
    editMenu->Append(ID_MENUITEM_OUTPUT_FILENAME, _("&Output FileName ..."), wxEmptyString, wxITEM_NORMAL);
    menuBar->Append(editMenu, _("&Edit"));
    helpMenu = new wxMenu;
    helpMenu->Append(ID_MENUITEM_MANUAL, _("&Manual"), wxEmptyString, wxITEM_NORMAL);
    helpMenu->Append(ID_MENUITEM_SUPPORT, _("&Support"), wxEmptyString, wxITEM_NORMAL);
    helpMenu->Append(ID_MENUITEM_UPDATE, _("&Update"), wxEmptyString, wxITEM_NORMAL);
    helpMenu->AppendSeparator();
    helpMenu->Append(wxID_ABOUT, _("&About"), wxEmptyString, wxITEM_NORMAL);
    menuBar->Append(helpMenu, _("&Help"));
    SetMenuBar(menuBar);

    wxBoxSizer* frameSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(frameSizer);

    wxBoxSizer* mainRow = new wxBoxSizer(wxHORIZONTAL);
    frameSizer->Add(mainRow, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);
    wxBoxSizer* mainColumn = new wxBoxSizer(wxVERTICAL);
    mainRow->Add(mainColumn, 1, wxEXPAND, 5);

    // Upper row: the input grid and the player column.
    wxBoxSizer* upperRow = new wxBoxSizer(wxHORIZONTAL);
    mainColumn->Add(upperRow, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);

    wxStaticBox* inputBox = new wxStaticBox(this, ID_INPUT_CONTROL_BOX, _("Input Control"));
    wxStaticBoxSizer* inputSizer = new wxStaticBoxSizer(inputBox, wxVERTICAL);
    upperRow->Add(inputSizer, 4, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 5);

    inputFileGrid = new InputListGrid(this, ID_GRID, wxDefaultPosition, wxSize(200, 200),
                                      wxSUNKEN_BORDER | wxHSCROLL | wxVSCROLL);
    inputFileGrid->SetDefaultColSize(50);
    inputFileGrid->SetDefaultRowSize(20);
    inputFileGrid->SetColLabelSize(25);
    inputFileGrid->SetRowLabelSize(0);
    inputFileGrid->SetTable(new InputListTable(1, 9), true, wxGrid::wxGridSelectRows);
    inputSizer->Add(inputFileGrid, 1, wxEXPAND | wxALL, 5);

    wxBoxSizer* playerColumn = new wxBoxSizer(wxVERTICAL);
    upperRow->Add(playerColumn, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    logo180Bitmap = new wxStaticBitmap(this, wxID_STATIC, GetBitmapResource("logo_180.png"), wxDefaultPosition,
                                       wxSize(180, 28), 0);
    playerColumn->Add(logo180Bitmap, 0, wxALIGN_RIGHT, 5);
    logoDvdBitmap = new wxStaticBitmap(this, wxID_STATIC, GetBitmapResource("logo_dvd_240.png"), wxDefaultPosition,
                                       wxSize(240, 28), 0);
    logoDvdBitmap->Show(false);
    playerColumn->Add(logoDvdBitmap, 0, wxALIGN_RIGHT, 5);
    logoIpodBitmap = new wxStaticBitmap(this, wxID_STATIC, GetBitmapResource("logo_ipod_240.png"),
                                        wxDefaultPosition, wxSize(240, 28), 0);
    logoIpodBitmap->Show(false);
    playerColumn->Add(logoIpodBitmap, 0, wxALIGN_RIGHT, 5);

    mediaCtrl = new wxMediaCtrl(this, ID_MEDIACTRL, wxEmptyString, wxDefaultPosition, wxSize(240, 200),
                                wxNO_BORDER, wxEmptyString, wxDefaultValidator, "mediaCtrl");
    // The video picture does nothing with keys: Tab passes it by, and the
    // keyboard works the player through the row of controls under it.
    mediaCtrl->DisableFocusFromKeyboard();
    playerColumn->Add(mediaCtrl, 0, wxEXPAND, 5);
    mediaPlayerControls = new MediaPlayerControls(this, mediaCtrl);
    playerColumn->Add(mediaPlayerControls, 0, wxEXPAND | wxTOP | wxBOTTOM, 2);

    wxBoxSizer* playRow = new wxBoxSizer(wxHORIZONTAL);
    playerColumn->Add(playRow, 0, wxEXPAND, 5);
    // The "&" of this label is a word, not a keyboard marker.
    playButton = new wxButton(this, ID_BUTTON_INPUT_VIDEO_PLAY, wxControl::EscapeMnemonics(_("Input video load & play")));
    if (ShowToolTips())
        playButton->SetToolTip(_("Input video load & play"));
    playRow->Add(playButton, 1, wxALIGN_CENTER_VERTICAL, 5);
    playerButton = new wxButton(this, ID_BUTTON_INPUT_VIDEO_PLAYER, _("Video Player"));
    if (ShowToolTips())
        playerButton->SetToolTip(_("Video Player"));
    playRow->Add(playerButton, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);

    // Lower row: the buttons, the output settings and the tools group.
    wxBoxSizer* lowerRow = new wxBoxSizer(wxHORIZONTAL);
    mainColumn->Add(lowerRow, 0, wxEXPAND, 5);
    wxBoxSizer* lowerColumn = new wxBoxSizer(wxVERTICAL);
    lowerRow->Add(lowerColumn, 1, wxEXPAND, 5);

    wxBoxSizer* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    lowerColumn->Add(buttonRow, 0, wxEXPAND, 5);

    wxBoxSizer* listColumn = new wxBoxSizer(wxVERTICAL);
    buttonRow->Add(listColumn, 0, 0, 5);
    wxBoxSizer* listButtons = new wxBoxSizer(wxHORIZONTAL);
    listColumn->Add(listButtons, 0, wxALIGN_CENTER_HORIZONTAL, 5);

    {
        wxBoxSizer* column = AddColumn(listButtons);
        addDirectoryButton = AddCaptionedButton(this, column, ID_BUTTON_ADD_DIRECTORY, "addfolder", "Add Directory");
        subTreeCheck = new wxCheckBox(this, ID_CHECKBOX_SUB_TREE, _("Sub tree"));
        subTreeCheck->SetValue(false);
        if (ShowToolTips())
            subTreeCheck->SetToolTip(_("Sub tree"));
        column->Add(subTreeCheck, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxTOP | wxBOTTOM, 5);
    }
    addFileButton = AddCaptionedButton(this, AddColumn(listButtons), ID_BUTTON_ADD_FILE, "addfile", "Add File");
    deleteButton = AddCaptionedButton(this, AddColumn(listButtons), ID_BUTTON_DELETE_FILE, "delete", "Delete");
    deleteAllButton = AddCaptionedButton(this, AddColumn(listButtons), ID_BUTTON_DELETE_ALL, "clear", "Delete All");

    wxBoxSizer* spacerRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(spacerRow, 1, wxEXPAND, 5);
    spacerText = new wxStaticText(this, wxID_STATIC, wxEmptyString, wxDefaultPosition, wxSize(90, 10), 0);
    spacerRow->Add(spacerText, 0, wxALIGN_CENTER_VERTICAL, 5);

    wxBoxSizer* runColumn = new wxBoxSizer(wxVERTICAL);
    buttonRow->Add(runColumn, 0, wxBOTTOM, 5);
    wxBoxSizer* runButtons = new wxBoxSizer(wxHORIZONTAL);
    runColumn->Add(runButtons, 0, wxALIGN_CENTER_HORIZONTAL, 5);
    stopButton = AddCaptionedButton(this, AddColumn(runButtons), ID_BUTTON_STOP, "stop", "Stop");
    stopButton->Enable(false);
    convertButton = AddCaptionedButton(this, AddColumn(runButtons), ID_BUTTON_CONVERT, "convert", "Convert");

    // Output settings.
    outputRowSizer = new wxBoxSizer(wxHORIZONTAL);
    lowerColumn->Add(outputRowSizer, 0, wxEXPAND, 5);
    outputSettingBox = new wxStaticBox(this, ID_OUTPUT_SETTING_BOX, _("Output Setting"));
    outputSettingSizer = new wxStaticBoxSizer(outputSettingBox, wxVERTICAL);
    outputRowSizer->Add(outputSettingSizer, 1, wxEXPAND | wxALL, 5);

    saveInputDirectoryRadio = new wxRadioButton(this, ID_RADIOBUTTON_SAVE_INPUT_DIRECTORY,
                                                _("Save input file's same directory"));
    saveInputDirectoryRadio->SetValue(false);
    if (ShowToolTips())
        saveInputDirectoryRadio->SetToolTip(_("Save input file's same directory"));
    outputSettingSizer->Add(saveInputDirectoryRadio, 0, wxALL, 5);
    saveThisDirectoryRadio = new wxRadioButton(this, ID_RADIOBUTTON_SAVE_OUTPUT_DIRECTORY, _("Save this Directory"));
    saveThisDirectoryRadio->SetValue(false);
    if (ShowToolTips())
        saveThisDirectoryRadio->SetToolTip(_("Save this Directory"));
    outputSettingSizer->Add(saveThisDirectoryRadio, 0, wxLEFT | wxRIGHT, 5);

    wxBoxSizer* folderRow = new wxBoxSizer(wxHORIZONTAL);
    outputSettingSizer->Add(folderRow, 0, wxEXPAND | wxLEFT, 5);
    folderRow->Add(4, 3, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    outputDirectoryText = new wxTextCtrl(this, ID_TEXTCTRL_OUTPUT_DIRECTORY, wxEmptyString);
    outputDirectoryText->Enable(false);
    folderRow->Add(outputDirectoryText, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    selectButton = new wxButton(this, ID_BUTTON_SELECT_OUTPUT_DIRECTORY, _("select"), wxDefaultPosition,
                                wxSize(50, -1), 0);
    selectButton->Show(false);
    selectButton->Enable(false);
    folderRow->Add(selectButton, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, 5);
    outputFolderButton = new wxBitmapButton(this, ID_BITMAPBUTTON_OUTPUT_FOLDER, GetBitmapResource("folder.png"),
                                            wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    if (ShowToolTips())
        outputFolderButton->SetToolTip(_("Open dialog"));
    folderRow->Add(outputFolderButton, 0, wxALIGN_CENTER_VERTICAL, 5);
    openOutDirButton = new wxButton(this, ID_BUTTON_OPEN_OUTPUT_DIR, _("Open OutDir"), wxDefaultPosition,
                                    wxSize(50, -1), 0);
    openOutDirButton->Show(false);
    folderRow->Add(openOutDirButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    alterMethodIpodCheck = new wxCheckBox(this, ID_CHECKBOX_ALTER_METHOD_IPOD, _("alter method"));
    alterMethodIpodCheck->SetValue(false);
    if (ShowToolTips())
        alterMethodIpodCheck->SetToolTip(_("Use alter method (iPod)"));
    outputSettingSizer->Add(alterMethodIpodCheck, 0, wxALIGN_RIGHT | wxBOTTOM, 5);

    optionRowSizer = new wxBoxSizer(wxHORIZONTAL);
    outputSettingSizer->Add(optionRowSizer, 0, wxEXPAND, 5);
    wxBoxSizer* optionColumn = new wxBoxSizer(wxVERTICAL);
    optionRowSizer->Add(optionColumn, 0, wxALIGN_CENTER_VERTICAL, 5);
    sharpImageCheck = new wxCheckBox(this, ID_CHECKBOX_CREATE_SHARP_IMAGE, _("create sharp image"));
    sharpImageCheck->SetValue(false);
    if (ShowToolTips())
        sharpImageCheck->SetToolTip(_("create sharp image"));
    optionColumn->Add(sharpImageCheck, 0, wxALL, 5);
    digestPhotoCheck = new wxCheckBox(this, ID_CHECKBOX_CREATE_DIGEST_PHOTO, _("Create Digest Photo"));
    digestPhotoCheck->SetValue(false);
    if (ShowToolTips())
        digestPhotoCheck->SetToolTip(_("Create Digest Photo"));
    optionColumn->Add(digestPhotoCheck, 0, wxALL, 5);
    combinedVideoCheck = new wxCheckBox(this, ID_CHECKBOX_CREATE_COMBINED_VIDEO, _("Create combined video"));
    combinedVideoCheck->SetValue(false);
    if (ShowToolTips())
        combinedVideoCheck->SetToolTip(_("Create combined video"));
    optionColumn->Add(combinedVideoCheck, 0, wxALL, 5);
    optionRowSizer->Add(5, 5, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxBoxSizer* alterColumn = new wxBoxSizer(wxVERTICAL);
    optionRowSizer->Add(alterColumn, 0, wxEXPAND, 5);
    alterColumn->Add(5, 5, 1, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    alterMethodCheck = new wxCheckBox(this, ID_CHECKBOX_ALTER_METHOD, _("alter method"));
    alterMethodCheck->SetValue(false);
    if (ShowToolTips())
        alterMethodCheck->SetToolTip(_("Use alter method"));
    alterColumn->Add(alterMethodCheck, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxTOP | wxBOTTOM, 5);

    // The tools group (hidden below).
    wxStaticBox* toolsBox = new wxStaticBox(this, wxID_ANY, _("TOOLS"));
    toolsSizer = new wxStaticBoxSizer(toolsBox, wxVERTICAL);
    outputRowSizer->Add(toolsSizer, 0, wxEXPAND | wxLEFT | wxTOP | wxBOTTOM, 5);
    wxBitmapButton* dvdButton = new wxBitmapButton(this, ID_BUTTON_DVD_TOOLS, GetBitmapResource("dvd_off.png"),
                                                   wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    dvdButton->SetBitmapCurrent(GetBitmapResource("dvd_on.png"));
    dvdButton->Refresh();
    if (ShowToolTips())
        dvdButton->SetToolTip(_("Open DVD Panel"));
    toolsSizer->Add(dvdButton, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, 5);
    wxStaticText* dvdCaption = new wxStaticText(this, wxID_STATIC, _("DVD TOOL"));
    dvdCaption->Show(false);
    toolsSizer->Add(dvdCaption, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 5);
    pelorinButton = new wxBitmapButton(this, ID_BITMAPBUTTON_PELORIN, GetBitmapResource("pelo_off.png"),
                                       wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    pelorinButton->SetBitmapCurrent(GetBitmapResource("pelo_on.png"));
    pelorinButton->Refresh();
    if (ShowToolTips())
        pelorinButton->SetToolTip(_("Open Pelorin Lite"));
    toolsSizer->Add(pelorinButton, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 5);
    wxStaticText* pelorinCaption = new wxStaticText(this, wxID_STATIC, _("DL TOOL"));
    pelorinCaption->Show(false);
    toolsSizer->Add(pelorinCaption, 0, wxALIGN_CENTER_HORIZONTAL, 5);

    // The transform configuration column.
    wxStaticBox* transformBox = new wxStaticBox(this, wxID_ANY, _("Transform Configration"));
    wxStaticBoxSizer* transformSizer = new wxStaticBoxSizer(transformBox, wxVERTICAL);
    lowerRow->Add(transformSizer, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    // This column is the tallest of the lower row. Each caption stands on
    // its choice, and the buttons have the border of their own columns
    // above them: so the normal layout takes a display 768 pixels high
    // whole with a window manager's frame around the window.
    const int captionBorder = wxLEFT | wxRIGHT | wxTOP;
    transformSizer->Add(new wxStaticText(this, wxID_STATIC, _("Style")), 0, captionBorder, 5);
    profileChoice = new LongChoice(this, ID_CHOICE_TRANSFORM_PROFILE, wxDefaultPosition, wxSize(199, -1));
    transformSizer->Add(profileChoice, 0, wxEXPAND, 5);
    transformSizer->Add(new wxStaticText(this, wxID_STATIC, _("Image Size")), 0, captionBorder, 5);
    sizeChoice = new wxChoice(this, ID_CHOICE_VIDEO_SIZE);
    transformSizer->Add(sizeChoice, 0, wxEXPAND, 5);
    transformSizer->Add(new wxStaticText(this, wxID_STATIC, _("Video Quality when sized")), 0, captionBorder, 5);
    videoQualityChoice = new wxChoice(this, ID_CHOICE_VIDEO_QUALITY);
    transformSizer->Add(videoQualityChoice, 0, wxEXPAND, 5);
    transformSizer->Add(new wxStaticText(this, wxID_STATIC, _("Audio Quality")), 0, captionBorder, 5);
    audioQualityChoice = new wxChoice(this, ID_CHOICE_AUDIO_QUALITY);
    transformSizer->Add(audioQualityChoice, 0, wxEXPAND, 5);

    commandRowSizer = new wxBoxSizer(wxHORIZONTAL);
    transformSizer->Add(commandRowSizer, 0, wxEXPAND | wxRIGHT, 5);
    configColumnSizer = new wxBoxSizer(wxVERTICAL);
    commandRowSizer->Add(configColumnSizer, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxRIGHT, 5);
    configButton = new wxBitmapButton(this, ID_BUTTON_CONFIG, GetBitmapResource("config_off.png"),
                                      wxDefaultPosition, wxDefaultSize, 0);
    configButton->SetBitmapPressed(GetBitmapResource("config_sel.png"));
    configButton->Refresh();
    configButton->SetBitmapDisabled(GetBitmapResource("config_dis.png"));
    configButton->Refresh();
    configButton->SetBitmapCurrent(GetBitmapResource("config_on.png"));
    configButton->Refresh();
    if (ShowToolTips())
        configButton->SetToolTip(_("Edit Current"));
    configColumnSizer->Add(configButton, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT, 5);
    configCaption = new wxStaticText(this, wxID_STATIC, _("Edit Current"));
    configColumnSizer->Add(configCaption, 0, wxALIGN_CENTER_HORIZONTAL, 5);

    previewColumnSizer = new wxBoxSizer(wxVERTICAL);
    commandRowSizer->Add(previewColumnSizer, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxTOP, 5);
    previewButton = new wxBitmapButton(this, ID_BUTTON_PREVIEW, GetBitmapResource("preview_off.png"),
                                       wxDefaultPosition, wxDefaultSize, 0);
    previewButton->SetBitmapPressed(GetBitmapResource("preview_sel.png"));
    previewButton->Refresh();
    previewButton->SetBitmapDisabled(GetBitmapResource("preview_dis.png"));
    previewButton->Refresh();
    previewButton->SetBitmapCurrent(GetBitmapResource("preview_on.png"));
    previewButton->Refresh();
    if (ShowToolTips())
        previewButton->SetToolTip(_("Preview"));
    previewColumnSizer->Add(previewButton, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT, 5);
    previewCaption = new wxStaticText(this, wxID_STATIC, _("Preview"));
    previewColumnSizer->Add(previewCaption, 0, wxALIGN_CENTER_HORIZONTAL, 5);

    previewLiteButton = new wxButton(this, ID_BUTTON_PREVIEW_LITE, _("Preview"));
    if (ShowToolTips())
        previewLiteButton->SetToolTip(_("Preview"));
    transformSizer->Add(previewLiteButton, 0, wxEXPAND | wxTOP, 5);

    // Status bar.
    statusBar = new wxStatusBar(this, ID_STATUSBAR, wxST_SIZEGRIP | wxNO_BORDER);
    statusBar->SetFieldsCount(1);
    SetStatusBar(statusBar);

    // Fixed visibility.
    outputRowSizer->Hide(toolsSizer);
    logo180Bitmap->Show(true);
    logoIpodBitmap->Show(false);
    logoDvdBitmap->Show(false);
    mediaCtrl->SetMinSize(wxSize(240, 259));

    menuBar->SetMenuLabel(2, _("Help_Windows"));
    NameControlsForScreenReaders(this);

    if (ScreenHeight() <= 699)
        ApplyCompactLayout();

    previewLiteButton->Show(false);
    alterMethodIpodCheck->Show(false);
}

void frmMain::ApplyCompactLayout()
{
    compactLayout = true;
    logo180Bitmap->Show(false);
    logoDvdBitmap->Show(false);
    configCaption->Show(false);
    previewCaption->Show(false);
    mediaCtrl->SetMinSize(wxSize(192, 160));
    inputFileGrid->SetMinSize(wxSize(150, 150));
    spacerText->SetMinSize(wxSize(45, 10));
}

wxBitmap frmMain::GetBitmapResource(const wxString& name)
{
    static const char* const names[] = {
        "logo_180.png", "logo_dvd_240.png", "logo_ipod_240.png",
        "addfolder_off.png", "addfolder_sel.png", "addfolder_dis.png", "addfolder_on.png",
        "addfile_off.png", "addfile_sel.png", "addfile_dis.png", "addfile_on.png",
        "delete_off.png", "delete_sel.png", "delete_dis.png", "delete_on.png",
        "clear_off.png", "clear_sel.png", "clear_dis.png", "clear_on.png",
        "stop_off.png", "stop_sel.png", "stop_dis.png", "stop_on.png",
        "convert_off.png", "convert_sel.png", "convert_dis.png", "convert_on.png",
        "folder.png", "dvd_off.png", "dvd_on.png", "pelo_off.png", "pelo_on.png",
        "config_off.png", "config_sel.png", "config_dis.png", "config_on.png",
        "preview_off.png", "preview_sel.png", "preview_dis.png", "preview_on.png",
    };
    for (const char* known : names) {
        if (name == known)
            return LoadPngPicture(name);
    }
    return wxNullBitmap;
}

wxIcon frmMain::GetIconResource(const wxString& name)
{
    return wxNullIcon;
}

bool frmMain::ShowToolTips()
{
    return true;
}
