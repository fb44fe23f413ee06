// Main window: planning and running a batch.
#include "frmmain.h"

void frmMain::OnButtonConvertClick(wxCommandEvent& event)
{
}

void frmMain::OnButtonStopClick(wxCommandEvent& event)
{
}

void frmMain::OnFFMpegConvertStart(wxCommandEvent& event)
{
}

void frmMain::OnFFMpegConvertComplete(wxCommandEvent& event)
{
}

void frmMain::OnFFMpegConvertError(wxCommandEvent& event)
{
}

void frmMain::OnFFMpegConvertMessage(wxCommandEvent& event)
{
}

void frmMain::OnFFMpegConvertExit(wxCommandEvent& event)
{
}

void frmMain::OnFFmpegConvertTimer(wxTimerEvent& event)
{
}

