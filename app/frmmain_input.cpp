// Main window: the input-file list and the media probe.
#include "frmmain.h"

void frmMain::AddFileEntry(wxString path)
{
}

void frmMain::SetInputFilePath()
{
}

void frmMain::OnRangeSelect(wxGridRangeSelectEvent& event)
{
}

void frmMain::OnButtonAddDirectoryClick(wxCommandEvent& event)
{
}

void frmMain::OnButtonAddFileClick(wxCommandEvent& event)
{
}

void frmMain::OnButtonDeleteFileClick(wxCommandEvent& event)
{
}

void frmMain::OnButtonDeleteAllClick(wxCommandEvent& event)
{
}

