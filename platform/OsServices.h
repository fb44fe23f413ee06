// Services of the desktop that the program asks for: the default browser
// and the file manager. Behind one small interface so that tests can put a
// recorder in their place and nothing is ever opened on the desktop.
#pragma once

#include <wx/string.h>

class OsServices
{
public:
    virtual ~OsServices();

    // Opens an address in the user's default browser.
    virtual bool OpenUrl(const wxString& url);

    // Opens a file or folder with the desktop's file manager ("xdg-open",
    // started with an argument array, never through a shell). With wait the
    // call returns when that process has ended (the windows stay usable);
    // otherwise it returns at once. A relative path is taken from the
    // working folder.
    virtual bool OpenWithFileManager(const wxString& path, bool wait);

    // The services in use.
    static OsServices& Get();
    // Puts other services in place (not owned) and returns those in use
    // before; nullptr restores the desktop's own.
    static OsServices* Set(OsServices* services);
};
