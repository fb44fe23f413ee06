// Main window: preview, playback, output folder, settings pages and the
// other menu commands.
#include "frmmain.h"

#include "ffmpegwt.h"
#include "framepreview.h"
#include "frmabout.h"
#include "frmconfig.h"
#include "frmdvd.h"
#include "MediaPlayerControls.h"

#include "AspectFixResizeParam.h"
#include "CommandLine.h"
#include "DVDConverter.h"
#include "ExtSettingParam.h"
#include "FFmpegConverter.h"
#include "FFmpegZrParam.h"
#include "FileNames.h"
#include "InvokePlayer.h"
#include "OsServices.h"
#include "ProfileItem.h"
#include "PrivateFiles.h"
#include "Prompts.h"
#include "QualityParam.h"
#include "Utils.h"

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/mediactrl.h>
#include <wx/regex.h>
#include <wx/textctrl.h>
#include <wx/uri.h>

#include <cstdio>
#include <unistd.h>

// ---------------------------------------------------------------------------
// Preview

int frmMain::DurationSeconds(const wxString& lengthText)
{
    wxRegEx time("(..):(..):(..)", wxRE_EXTENDED);
    if (!time.Matches(lengthText))
        return 10;
    const long h = ParseLong(time.GetMatch(lengthText, 1));
    const long m = ParseLong(time.GetMatch(lengthText, 2));
    const long s = ParseLong(time.GetMatch(lengthText, 3));
    return static_cast<int>(h * 3600 + m * 60 + s);
}

void frmMain::Preview()
{
    // A request during a running grab (the Preview button, the preview
    // window's "Update") stores its command; the preview window grabs
    // again with it once the running grab is over.
    RefreshGUI();
    workingProfile->SetAspectFixResizeParam(configParam->aspectFixResizeParam, inputVideoSize);
    workingProfile->SetQualityParam(qualityParam);
    workingProfile->SetFFmpegZrParam(configParam->ffmpegZrParam);

    const bool alterMethod = alterMethodCheck->GetValue() || alterMethodIpodCheck->GetValue();
    const bool sharpImage = sharpImageCheck->GetValue();
    wxString command = workingProfile->GetTranscodeCommand(true, sharpImage, alterMethod);
    if (command.empty()) {
        Prompts::Message("Profile Error!", _("ERROR"), wxOK | wxICON_ERROR);
        return;
    }
    if (alterMethod)
        command = ffmpegwt_cmd(command);
    command = CommandLine::Fill(command, {{"$ARG[1]", CommandLine::PathArgument(inputFilePath)}, {"$ARG[2]", "0"}});
    // The grab writes its picture into the temporary folder.
    if (!PrivateFiles::CheckToolFolder(RemoveSep(TempDir()), this))
        return;

    // The probe read the clip (it gave a length) and found no video stream
    // in it: a grab that finds no picture can say why.
    const bool noPicture = inputVideo == kProbeNone && !inputDuration.empty() && inputDuration != kProbeNone;
    previewWindow->SetParam(command, DurationSeconds(inputDuration), wxFileName(inputFilePath).GetFullName(),
                            inputFilePath, !noPicture);
    previewWindow->ShowPreview();
}

void frmMain::OnButtonPreviewClick(wxCommandEvent& event)
{
    Preview();
}

void frmMain::OnButtonPreviewLiteClick(wxCommandEvent& event)
{
    Preview();
}

// ---------------------------------------------------------------------------
// Playback

namespace {

// Players are started detached and never tracked; the launcher object is
// not needed once the launch has returned. A player that cannot be started
// (no such program, not executable, a link to a player that is not
// installed) is said, naming the path the settings give.
void StartPlayer(const wxString& player, const wxString& file)
{
    InvokePlayer* launch = new InvokePlayer(player, file, false);
    const bool started = launch->pid > 0;
    delete launch;
    if (!started)
        Prompts::Message(wxString::Format(_("The player \"%s\" cannot be started."), FileNames::Readable(player)),
                         _("ERROR"), wxOK | wxICON_ERROR);
}

}  // namespace

void frmMain::InputVideoPlay()
{
    const ExtSettingParam* ext = configParam->extSettingParam;
    if (ext->IsRegisteredExtPlayer2(inputFilePath)) {
        StartPlayer(ext->GetPlayerPath2(), inputFilePath);
    } else if (ext->IsRegisteredExtPlayer3(inputFilePath)) {
        StartPlayer(ext->GetPlayerPath3(), inputFilePath);
    } else if (ext->IsRegisteredExtPlayer4(inputFilePath)) {
        StartPlayer(ext->GetPlayerPath4(), inputFilePath);
    } else {
        // The media back end loads in the background and accepts any name at
        // first; a file that is not there is a failed load all the same.
        mediaPlayerControls->ForgetMedia();
        // It is given the file's address, which holds the name's own bytes.
        if (!wxFileName::FileExists(inputFilePath) || !mediaCtrl->Load(wxURI(FileNames::FileUrl(inputFilePath))))
            Prompts::Message(_("Cannot load this file."), _("ERROR"), wxOK | wxICON_ERROR);
        // GTK's back end draws no controls: the row under the control plays,
        // pauses, seeks and sets the volume.
        mediaCtrl->ShowPlayerControls(wxMEDIACTRLPLAYERCONTROLS_DEFAULT);
    }
}

void frmMain::OnLeftDClick(wxGridEvent& event)
{
    if (event.GetId() == ID_GRID)
        InputVideoPlay();
    event.Skip();
}

void frmMain::OnButtonInputVideoPlayClick(wxCommandEvent& event)
{
    InputVideoPlay();
}

void frmMain::OnButtonInputVideoPlayerClick(wxCommandEvent& event)
{
    StartPlayer(configParam->extSettingParam->GetPlayerPath2(), inputFilePath);
}

// ---------------------------------------------------------------------------
// Settings window pages

void frmMain::OnButtonConfigClick(wxCommandEvent& event)
{
    RefreshGUI();
    settingsWindow->Show(event.GetInt());
}

void frmMain::OnMenuitemSettingClick(wxCommandEvent& event)
{
    event.SetInt(1);
    OnButtonConfigClick(event);
}

void frmMain::OnMenuitemParamsZrClick(wxCommandEvent& event)
{
    event.SetInt(2);
    OnButtonConfigClick(event);
}

void frmMain::OnMenuitemZrSharpClick(wxCommandEvent& event)
{
    event.SetInt(3);
    OnButtonConfigClick(event);
}

void frmMain::OnMenuitemDigestPhotoClick(wxCommandEvent& event)
{
    event.SetInt(4);
    OnButtonConfigClick(event);
}

void frmMain::OnMenuitemInputFileExtFilterClick(wxCommandEvent& event)
{
    event.SetInt(5);
    OnButtonConfigClick(event);
}

void frmMain::OnMenuitemOutputFilenameClick(wxCommandEvent& event)
{
    event.SetInt(6);
    OnButtonConfigClick(event);
}

// ---------------------------------------------------------------------------
// Output folder, manual, web pages, about box

void frmMain::OnBitmapbuttonOutputFolderClick(wxCommandEvent& event)
{
    const wxString folder =
        Prompts::ChooseFolder(this, _("output folder for convert."), outputDirectoryText->GetValue(), 0);
    if (!folder.empty())
        outputDirectoryText->SetValue(folder);
}

void frmMain::OnButtonSelectOutputDirectoryClick(wxCommandEvent& event)
{
    OnBitmapbuttonOutputFolderClick(event);
}

void frmMain::OnButtonOpenOutputDirClick(wxCommandEvent& event)
{
    OsServices::Get().OpenWithFileManager(outputDirectoryText->GetValue(), false);
}

void frmMain::OnMenuitemManualClick(wxCommandEvent& event)
{
    // Started like the output folder, without waiting: the opener may run
    // the viewer itself and end only when the viewer is closed. When it
    // fails, the user is told where the manual is.
    OpenManual(this);
}

void frmMain::OnMenuitemSupportClick(wxCommandEvent& event)
{
    OsServices::Get().OpenUrl(SUPPORT_URL);
}

void frmMain::OnMenuitemUpdateClick(wxCommandEvent& event)
{
    OsServices::Get().OpenUrl(UPDATE_URL + "?app=" + "windows" + "&ver=" + appVersion->GetRegString());
}

void frmMain::OnAboutClick(wxCommandEvent& event)
{
    frmAbout* box = new frmAbout(this, appVersion, frmAbout::ID_FRMABOUT, _("frmAbout"), wxDefaultPosition,
                                 SYMBOL_FRMABOUT_SIZE, SYMBOL_FRMABOUT_STYLE);
    // The close box destroys a box: the pointer to it must not outlive it.
    box->Bind(wxEVT_CLOSE_WINDOW, [this, box](wxCloseEvent& close) {
        if (aboutWindow == box)
            aboutWindow = nullptr;
        close.Skip();
    });
    aboutWindow = box;
    aboutWindow->Show(true);
}

// ---------------------------------------------------------------------------
// The hidden tools group

void frmMain::OnButtonDvdToolsClick(wxCommandEvent& event)
{
    dvdWindow->Show(true);
    dvdWindow->Iconize(false);
    dvdWindow->Raise();
}

void frmMain::OnBitmapbuttonPelorinClick(wxCommandEvent& event)
{
    // The sibling recorder does not exist on this platform and its button
    // is never shown; should the command arrive anyway, it says so.
    Prompts::Message(_("The recording tool is not available on this system."), _("Message"),
                     wxOK | wxICON_INFORMATION);
}

// ---------------------------------------------------------------------------
// Initialize Setting and Exit

void frmMain::OnMenuitemInitializeSettingClick(wxCommandEvent& event)
{
    if (!Prompts::AskYesNo(_("Initialize and quit OK?"), _("Message"), wxYES_NO | wxICON_EXCLAMATION))
        return;

    // The process ends below without any shut-down; a running tool would be
    // left behind, still writing its output.
    stopRequested = true;
    converter->Cancel();
    if (dvdWindow && dvdWindow->dvdConverter)
        dvdWindow->dvdConverter->Cancel();

    settingsStore->DeleteAll();
    std::fflush(nullptr);
    _exit(0);
}

void frmMain::OnExitClick(wxCommandEvent& event)
{
    Close();
}
