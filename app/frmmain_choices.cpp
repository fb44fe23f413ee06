// Main window: the size and quality choices, the profile choice and the
// switch between the idle and the running state.
#include "frmmain.h"

void frmMain::RefreshGUI()
{
}

void frmMain::EnableGUI(bool enable)
{
}

void frmMain::OnChoiceTransformProfileSelected(wxCommandEvent& event)
{
}

void frmMain::OnChoiceVideoSizeSelected(wxCommandEvent& event)
{
}

void frmMain::OnChoiceVideoQualitySelected(wxCommandEvent& event)
{
}

void frmMain::OnChoiceAudioQualitySelected(wxCommandEvent& event)
{
}

void frmMain::OnRadiobuttonSaveDirectorySelected(wxCommandEvent& event)
{
}

