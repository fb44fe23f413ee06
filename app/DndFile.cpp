#include "DndFile.h"

#include "frmmain.h"

bool DnDFile::OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files)
{
    // One list operation for the whole drop: the window stays until the
    // last dropped file has been probed.
    frmMain::ListOperation operation(owner);
    const frmMain::AddRun run(owner);
    for (const wxString& path : files) {
        if (run.Stopped())
            break;
        owner->AddFileEntry(path);
    }
    owner->SetInputFilePath();
    // The refresh goes to the main window, found by its ID among the
    // top-level windows.
    frmMain* main = dynamic_cast<frmMain*>(wxWindow::FindWindowById(frmMain::ID_FRMMAIN, nullptr));
    (main ? main : owner)->RefreshGUI();
    return true;
}
