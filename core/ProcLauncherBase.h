// Launchers report to the window that owns them with queued command events
// (menu-selection type); the table of IDs used between the parts of the
// program lives here.
#pragma once

#include <wx/event.h>
#include <wx/string.h>
#include <wx/weakref.h>

enum {
    ID_FFMPEG_CONVERT_START = 30001,    // string: tool name, int: MESSAGE_DEFAULT
    ID_FFMPEG_CONVERT_COMPLETE = 30003, // string: "Not Used", int: step index, extra long: exit status
    ID_FFMPEG_CONVERT_ERROR = 30004,    // never posted
    ID_FFMPEG_CONVERT_MESSAGE = 30005,  // string: empty, int: step index; the tool wrote to its standard output
    ID_FFMPEG_CONVERT_EXIT = 30006,     // string: empty, int: MESSAGE_DEFAULT, extra long: exit status
    ID_DVD_CONVERT_START = 30101,       // string: tool name, int: MESSAGE_DEFAULT
    ID_DVD_CONVERT_CANCEL = 30102,      // never posted
    ID_DVD_CONVERT_COMPLETE = 30103,    // string: empty, int: MESSAGE_DEFAULT, extra long: exit status
    ID_DVD_CONVERT_ERROR = 30104,       // never posted
    ID_DVD_TITLE_SELECT = 30105,        // the DVD window to itself
    ID_FFMPEG_CONVERT_TIMER = 60001,    // ticks of an FFmpegConverter run, every 1000 ms
    ID_DVD_CONVERT_TIMER = 60101,       // ticks of a DVDConverter run, every 1000 ms
    ID_PREVIEW_REQUEST = 80001          // the preview window's Update button
};

// Exit status carried by completion events (wxCommandEvent::GetExtraLong):
//   0..255            the child's exit code (0 = success);
//   negative -N       the child was ended by signal N (for instance after Cancel);
//   EXIT_STATUS_LAUNCH_FAILED  the program could not be started at all.
enum : long {
    EXIT_STATUS_LAUNCH_FAILED = -1000
};

class ProcLauncherBase
{
public:
    // The integer of events posted without a value.
    enum MessageType {
        MESSAGE_DEFAULT = 0
    };

    explicit ProcLauncherBase(wxEvtHandler* owner = nullptr);
    virtual ~ProcLauncherBase();

    // Stops the running tool.
    virtual void Cancel() = 0;

    // The window that receives the events and ticks; null once it has been
    // destroyed.
    wxEvtHandler* GetOwner() const { return owner.get(); }

    // Each queues a wxEVT_COMMAND_MENU_SELECTED event with the given ID on
    // the owner (nothing when there is none). The last argument, where
    // present, becomes the event's extra long.
    void postEvent(int id, const wxString& text, MessageType type, long extra = 0);
    void postEvent(int id, const wxString& text, int value, long extra = 0);
    void postEvent(int id, MessageType type, long extra = 0);

protected:
    // Tracked: becomes null when the owner is destroyed.
    wxWeakRef<wxEvtHandler> owner;
};
