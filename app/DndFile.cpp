#include "DndFile.h"

#include "frmmain.h"

bool DnDFile::OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files)
{
    return true;
}
