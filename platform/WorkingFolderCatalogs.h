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
};
