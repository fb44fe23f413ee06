#include "WorkingFolderCatalogs.h"

#include <wx/dir.h>
#include <wx/filename.h>

wxMsgCatalog* WorkingFolderCatalogs::LoadCatalog(const wxString& domain, const wxString& lang)
{
    const wxString file = CatalogIn("./" + lang, domain);
    return file.empty() ? nullptr : wxMsgCatalog::CreateFromFile(file, domain);
}

wxArrayString WorkingFolderCatalogs::GetAvailableTranslations(const wxString& domain) const
{
    wxArrayString languages;
    wxDir folder;
    if (!folder.Open("."))
        return languages;
    wxString lang;
    for (bool more = folder.GetFirst(&lang, wxEmptyString, wxDIR_DIRS); more; more = folder.GetNext(&lang)) {
        if (!CatalogIn("./" + lang, domain).empty())
            languages.push_back(lang);
    }
    return languages;
}

wxString WorkingFolderCatalogs::CatalogIn(const wxString& folder, const wxString& domain)
{
    // The same places, in the same order, as the library's loader.
    for (const wxString& place : {folder + "/LC_MESSAGES/", folder + "/"}) {
        if (wxFileName::FileExists(place + domain + ".mo"))
            return place + domain + ".mo";
    }
    return wxString();
}

bool WorkingFolderCatalogs::TranslateInSystemLanguage(const wxString& domain)
{
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    translations->SetLoader(new WorkingFolderCatalogs);
    // The keys are in no language of their own: whichever catalog suits is
    // loaded, the English one included.
    return translations->AddCatalog(domain, wxLANGUAGE_UNKNOWN);
}
