// The display as a program that runs beside the test (or the bench) sees it,
// through a connection of the caller's own whose errors (a window that went
// away meanwhile) are ignored. Needs only X11. Include this header after the
// library's: X11's names (None, Status and the like) are macros.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

class DisplayConnection
{
public:
    DisplayConnection()
        : display(XOpenDisplay(nullptr)),
          pidAtom(display ? XInternAtom(display, "_NET_WM_PID", False) : None),
          oldHandler(XSetErrorHandler(Ignore))
    {
    }
    ~DisplayConnection()
    {
        if (display)
            XCloseDisplay(display);
        XSetErrorHandler(oldHandler);
    }
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // A viewable window that the process owns (its _NET_WM_PID), searched
    // below the window manager's frames too; None when there is none.
    Window ViewableWindowOf(long pid) { return Search(DefaultRootWindow(display), pid); }

    // The process that owns the window (its _NET_WM_PID); -1 when it names
    // none.
    long PidOf(Window window)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data) {
            if (type == XA_CARDINAL && format == 32 && count == 1)
                pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
            XFree(data);
        }
        return pid;
    }

    // Asks the window to close, as a window manager's close box does.
    void RequestClose(Window window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }

    Display* const display;

private:
    const Atom pidAtom;
    static int Ignore(Display*, XErrorEvent*) { return 0; }

    Window Search(Window window, long pid)
    {
        XWindowAttributes attributes;
        if (PidOf(window) == pid && XGetWindowAttributes(display, window, &attributes) &&
            attributes.map_state == IsViewable)
            return window;
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return None;
        Window found = None;
        for (unsigned k = 0; k < count && found == None; ++k)
            found = Search(children[k], pid);
        if (children)
            XFree(children);
        return found;
    }

    const XErrorHandler oldHandler;
};
