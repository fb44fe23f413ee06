#include "quillfernapp.h"

#include "frmmain.h"

#include "FileNames.h"
#include "WorkingFolderCatalogs.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/translation.h>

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
    // start; the texts then stay as they are.
    {
        wxLogNull quiet;
        if (!m_locale.Init(wxLANGUAGE_DEFAULT, wxLOCALE_DONT_LOAD_DEFAULT))
            std::fprintf(stderr, "Quillfern: the system's language could not be set up; texts stay untranslated.\n");
        if (wxTranslations* translations = wxTranslations::Get())
            translations->SetLoader(new WorkingFolderCatalogs);
        if (!m_locale.AddCatalog("Quillfern") && m_locale.GetLanguage() != wxLANGUAGE_ENGLISH &&
            m_locale.GetLanguage() != wxLANGUAGE_ENGLISH_US)
            std::fprintf(stderr, "Quillfern: no message catalog \"Quillfern\" for %s; texts stay untranslated.\n",
                         static_cast<const char*>(m_locale.GetCanonicalName().utf8_str()));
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
