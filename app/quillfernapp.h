// The application: translation, image formats and the main window.
#pragma once

#include <wx/app.h>
#include <wx/intl.h>

class QuillfernApp : public wxApp
{
    wxDECLARE_CLASS(QuillfernApp);
    wxDECLARE_EVENT_TABLE();

public:
    QuillfernApp();
    ~QuillfernApp() override;

    void Init();
    bool OnInit() override;
    int OnExit() override;

private:
    wxLocale m_locale;
};

wxDECLARE_APP(QuillfernApp);
