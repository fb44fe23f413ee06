// Services of the desktop that the program asks for: the default browser
// and the file manager. Behind one small interface so that tests can put a
// recorder in their place and nothing is ever opened on the desktop.
#pragma once

#include <wx/string.h>

#include <functional>

class wxWindow;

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

    // Called with the opener's exit status when it has failed: -1 when it
    // could not be started at all, else xdg-open's own (2 the file is
    // missing, 3 no program for the file, 4 that program failed, 5 the file
    // cannot be read; 255 xdg-open itself could not be run).
    using OpenerFailed = std::function<void(int status)>;

    // Opens the file as OpenWithFileManager does without waiting, and
    // learns how the opener ends without holding up the windows: when it
    // fails, failed is called from the event loop once it has ended (at
    // once when it cannot be started). Services that only replace
    // OpenWithFileManager open through it and tell only a start that
    // failed.
    virtual bool OpenWatched(const wxString& path, OpenerFailed failed);

    // The services in use.
    static OsServices& Get();
    // Puts other services in place (not owned) and returns those in use
    // before; nullptr restores the desktop's own.
    static OsServices* Set(OsServices* services);
};

// The manual: "manual.pdf" in the working folder.
extern const char* const kManualFile;

// Opens the manual with the desktop's opener without waiting. When it
// cannot be opened (the opener has no program for it, the file is missing,
// the opener cannot be run), a message over parent (while parent is there)
// says so, why, and where the manual is.
void OpenManual(wxWindow* parent);
