// Main window: preview, playback, output folder, settings pages and the
// other menu commands.
#include "frmmain.h"

#include "OsServices.h"
#include "Utils.h"
#include "frmabout.h"

void frmMain::OnLeftDClick(wxGridEvent& event)
{
    event.Skip();
}

void frmMain::OnButtonInputVideoPlayClick(wxCommandEvent& event)
{
}

void frmMain::OnButtonInputVideoPlayerClick(wxCommandEvent& event)
{
}

void frmMain::OnButtonSelectOutputDirectoryClick(wxCommandEvent& event)
{
}

void frmMain::OnBitmapbuttonOutputFolderClick(wxCommandEvent& event)
{
}

void frmMain::OnButtonOpenOutputDirClick(wxCommandEvent& event)
{
}

void frmMain::OnButtonDvdToolsClick(wxCommandEvent& event)
{
}

void frmMain::OnBitmapbuttonPelorinClick(wxCommandEvent& event)
{
}

void frmMain::OnButtonConfigClick(wxCommandEvent& event)
{
}

void frmMain::OnButtonPreviewClick(wxCommandEvent& event)
{
}

void frmMain::OnButtonPreviewLiteClick(wxCommandEvent& event)
{
}

void frmMain::OnMenuitemInitializeSettingClick(wxCommandEvent& event)
{
}

void frmMain::OnExitClick(wxCommandEvent& event)
{
    Close();
}

void frmMain::OnMenuitemSettingClick(wxCommandEvent& event)
{
}

void frmMain::OnMenuitemParamsZrClick(wxCommandEvent& event)
{
}

void frmMain::OnMenuitemZrSharpClick(wxCommandEvent& event)
{
}

void frmMain::OnMenuitemDigestPhotoClick(wxCommandEvent& event)
{
}

void frmMain::OnMenuitemInputFileExtFilterClick(wxCommandEvent& event)
{
}

void frmMain::OnMenuitemOutputFilenameClick(wxCommandEvent& event)
{
}

void frmMain::OnMenuitemManualClick(wxCommandEvent& event)
{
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
    aboutWindow = new frmAbout(this, appVersion, frmAbout::ID_FRMABOUT, _("frmAbout"), wxDefaultPosition,
                               SYMBOL_FRMABOUT_SIZE, SYMBOL_FRMABOUT_STYLE);
    aboutWindow->Show(true);
}
