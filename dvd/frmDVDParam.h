// What the main window and the DVD window hand each other: the DVD folder
// text and the chosen output format. The main window owns the record, loads
// it before it builds the DVD window and stores it at shut-down; the DVD
// window reads it when it is built and writes it back whenever it is closed.
#pragma once

#include <wx/string.h>

struct frmDVDParam
{
    // The folder field as last handed back: a folder, the translated
    // "default value" (the automatically found drive), or empty.
    wxString rootFolder;
    // Position of the chosen format in the DVD format file; -1 for none.
    long transformProfile = 0;
};
