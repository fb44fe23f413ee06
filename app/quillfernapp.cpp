#include "quillfernapp.h"

#include "frmmain.h"

#include "FileNames.h"
#include "WorkingFolderCatalogs.h"

#include <wx/image.h>
#include <wx/log.h>

#include <clocale>
#include <cstdio>

wxIMPLEMENT_CLASS(QuillfernApp, wxApp);

wxBEGIN_EVENT_TABLE(QuillfernApp, wxApp)
wxEND_EVENT_TABLE()

QuillfernApp::QuillfernApp() = default;

QuillfernApp::~QuillfernApp() = default;

void QuillfernApp::Init()
{
}

bool QuillfernApp::OnInit()
{
    // Names read from the disk are handed back to it as the bytes they
    // were, whatever the locale says.
    FileNames::UseByteExactConverter();

    // The library's own complaints go to stderr: the program says what
    // matters in its own words, and no library box may stop it.
    delete wxLog::SetActiveTarget(new wxLogStderr);

    // Translation: the system's language, catalogs below the working folder.
    // Neither a locale the system lacks nor a missing catalog stops the
    // start.
    {
        wxLogNull quiet;
        if (!std::setlocale(LC_ALL, ""))
            std::fprintf(stderr, "Quillfern: the system's locale is not installed; dates and numbers follow the C locale.\n");
        if (!WorkingFolderCatalogs::TranslateInSystemLanguage("Quillfern"))
            std::fprintf(stderr, "Quillfern: no message catalog \"Quillfern\" for the system's language; texts are shown as their keys.\n");
    }

    wxImage::AddHandler(new wxXPMHandler);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxGIFHandler);

    frmMain* mainWindow = new frmMain(nullptr, frmMain::ID_FRMMAIN, _("frmMain"), wxDefaultPosition, wxDefaultSize,
                                      SYMBOL_FRMMAIN_STYLE);
    mainWindow->Show(true);
    return true;
}

int QuillfernApp::OnExit()
{
    return wxApp::OnExit();
}
