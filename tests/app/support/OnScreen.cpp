#include "OnScreen.h"

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include <X11/Xlib.h>

#include <chrono>
#include <dlfcn.h>
#include <thread>

namespace {

// The toolkit's functions are looked up at run time: the tests are not
// built against GTK's headers.
template <class Function>
Function Lookup(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

bool IsOnScreen(wxTopLevelWindow* window)
{
    using GetWindow = void* (*)(void*);
    using GetDisplay = void* (*)(void*);
    using GetXDisplay = Display* (*)(void*);
    using GetXid = Window (*)(void*);
    using GetLength = int (*)(void*);
    static const auto getWindow = Lookup<GetWindow>("gtk_widget_get_window");
    static const auto getDisplay = Lookup<GetDisplay>("gdk_window_get_display");
    static const auto getXDisplay = Lookup<GetXDisplay>("gdk_x11_display_get_xdisplay");
    static const auto getXid = Lookup<GetXid>("gdk_x11_window_get_xid");
    static const auto getWidth = Lookup<GetLength>("gdk_window_get_width");
    static const auto getHeight = Lookup<GetLength>("gdk_window_get_height");
    if (!getWindow || !getDisplay || !getXDisplay || !getXid || !getWidth || !getHeight || !window->IsShown())
        return false;
    void* gdkWindow = getWindow(window->GetHandle());
    if (!gdkWindow)
        return false;
    // Asked of the server: the toolkit counts a window as shown as soon as
    // it has asked for it.
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(getXDisplay(getDisplay(gdkWindow)), getXid(gdkWindow), &attributes) ||
        attributes.map_state != IsViewable)
        return false;
    if (attributes.width != getWidth(gdkWindow) || attributes.height != getHeight(gdkWindow))
        return false;
    // The inside that the toolkit has laid out is the one the window
    // expects: no change of size that the window asked for is still on its
    // way (a window manager may first answer an earlier request).
    using GetAllocated = int (*)(void*);
    static const auto allocatedWidth = Lookup<GetAllocated>("gtk_widget_get_allocated_width");
    static const auto allocatedHeight = Lookup<GetAllocated>("gtk_widget_get_allocated_height");
    if (!allocatedWidth || !allocatedHeight || !window->m_wxwindow)
        return false;
    const wxSize laidOut(allocatedWidth(window->m_wxwindow), allocatedHeight(window->m_wxwindow));
    const wxSize client = window->GetClientSize();
    if (laidOut != client)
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
