// The program's own message catalog for a language in a window test, loaded
// from the build's working folder as the program loads it from its own.
#pragma once

#include "TestEnv.h"

#include <wx/translation.h>

// Switches the texts to the catalog of the language for its lifetime; an
// empty language leaves the texts as they are written. Loaded() tells
// whether the catalog was found.
class UsingCatalog
{
public:
    explicit UsingCatalog(const wxString& language)
    {
        if (language.empty())
            return;
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(RunDir());
        auto* translations = new wxTranslations;
        wxTranslations::Set(translations);
        translations->SetLanguage(language);
        m_loaded = translations->AddCatalog("Quillfern");
        m_set = true;
    }
    ~UsingCatalog()
    {
        if (m_set)
            wxTranslations::Set(nullptr);
    }
    UsingCatalog(const UsingCatalog&) = delete;
    UsingCatalog& operator=(const UsingCatalog&) = delete;

    bool Loaded() const { return m_loaded || !m_set; }

private:
    bool m_set = false;
    bool m_loaded = false;
};
