#include "OnScreen.h"

#include "Toolkit.h"

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

bool IsOnScreen(wxTopLevelWindow* window)
{
    if (!window->IsShown())
        return false;
    const Window xwindow = Toolkit::XWindowOf(window);
    Display* display = Toolkit::XDisplayOf(window);
    if (xwindow == None || !display)
        return false;
    // Asked of the server: the toolkit counts a window as shown as soon as
    // it has asked for it.
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, xwindow, &attributes) || attributes.map_state != IsViewable)
        return false;
    if (wxSize(attributes.width, attributes.height) != Toolkit::XWindowSize(window))
        return false;
    // The inside that the toolkit has laid out is the one the window
    // expects: no change of size that the window asked for is still on its
    // way (a window manager may first answer an earlier request).
    const wxSize laidOut = Toolkit::LaidOutClientSize(window);
    const wxSize client = window->GetClientSize();
    if (laidOut == wxDefaultSize || laidOut != client)
        return false;
    // And that inside is as large as the window's layout needs.
    const wxSize least = window->GetSizer() ? window->GetSizer()->GetMinSize() : wxSize();
    return client.x >= least.x && client.y >= least.y;
}

bool WaitUntilOnScreen(wxTopLevelWindow* window, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!IsOnScreen(window)) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The events that came with the map (the frame's size among them), and
    // the calls the window queued in answer.
    for (int turn = 0; turn < 3; ++turn) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
    }
    return true;
}

std::string ScreenState(wxTopLevelWindow* window)
{
    const wxRect rect = window->GetScreenRect();
    const wxSize client = window->GetClientSize();
    const wxSize least = window->GetSizer() ? window->GetSizer()->GetMinSize() : wxSize();
    return wxString::Format("shown %d, window %d,%d %dx%d, client %dx%d, the sizer's least %dx%d", window->IsShown(),
                            rect.x, rect.y, rect.width, rect.height, client.x, client.y, least.x, least.y)
        .utf8_string();
}

wxRect FramedOnScreen(wxTopLevelWindow* window)
{
    const Window xwindow = Toolkit::XWindowOf(window);
    Display* display = Toolkit::XDisplayOf(window);
    XWindowAttributes attributes;
    if (xwindow == None || !display || !XGetWindowAttributes(display, xwindow, &attributes) ||
        attributes.map_state != IsViewable)
        return wxRect();
    int x = 0, y = 0;
    Window child = None;
    if (!XTranslateCoordinates(display, xwindow, attributes.root, 0, 0, &x, &y, &child))
        return wxRect();
    // Left, right, top and bottom.
    long extents[4] = {0, 0, 0, 0};
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, xwindow, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data) {
        if (type == XA_CARDINAL && format == 32 && count == 4) {
            for (int k = 0; k < 4; ++k)
                extents[k] = reinterpret_cast<long*>(data)[k];
        }
        XFree(data);
    }
    return wxRect(x - extents[0], y - extents[2], attributes.width + extents[0] + extents[1],
                  attributes.height + extents[2] + extents[3]);
}
