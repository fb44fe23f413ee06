// The program's message catalogs lie below the working folder, as
// <language>/LC_MESSAGES/<domain>.mo or <language>/<domain>.mo, and are
// looked up only there. The library's own loader also goes through every
// language folder of the system's locale folders (some hundreds), at every
// start, before the first window.
#pragma once

#include <wx/translation.h>

class WorkingFolderCatalogs : public wxTranslationsLoader
{
public:
    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& lang) override;
    wxArrayString GetAvailableTranslations(const wxString& domain) const override;

    // The catalog file of the domain in a language folder; empty when none.
    static wxString CatalogIn(const wxString& folder, const wxString& domain);

    // Makes the program's translations those of the domain's catalog below
    // the working folder that suits the languages the environment asks for
    // (LC_ALL, LC_MESSAGES, LANG and the list in LANGUAGE; "C" and no
    // setting ask for English), chosen as the library's locale chooses it
    // but without building its table of every language first. False when
    // no catalog suits: the texts are then shown as their keys.
    static bool TranslateInSystemLanguage(const wxString& domain);
};
