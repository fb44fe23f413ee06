// The application: translation, image formats and the main window.
#pragma once

#include <wx/app.h>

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
    // The program's texts (its keys and its catalogs) are written left to
    // right, whatever the system's locale.
    wxLayoutDirection GetLayoutDirection() const override { return wxLayout_LeftToRight; }
};

wxDECLARE_APP(QuillfernApp);
