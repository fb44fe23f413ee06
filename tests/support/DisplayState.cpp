// What the X server shows: whether a window manager runs, and whether a
// window is viewable.
#include "TestWait.h"
#include "Toolkit.h"

#include <wx/window.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

// The test's display on a connection of its own, kept for the program's
// life. Windows asked about may be gone meanwhile: while a question is asked
// their errors are no failures.
class Question
{
public:
    Question()
    {
        static Display* const display = XOpenDisplay(nullptr);
        m_display = display;
        if (m_display)
            m_previous = XSetErrorHandler(IgnoreErrors);
    }
    ~Question()
    {
        if (!m_display)
            return;
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }
    Question(const Question&) = delete;
    Question& operator=(const Question&) = delete;

    Display* Get() const { return m_display; }

private:
    Display* m_display = nullptr;
    XErrorHandler m_previous = nullptr;
};

// The window a window's _NET_SUPPORTING_WM_CHECK names; None without one.
Window CheckWindow(Display* display, Window window, Atom check)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return named;
}

}  // namespace

bool WindowManagerRuns()
{
    // A manager that follows the desktop conventions names its check window
    // on the root window, and that window names itself.
    Question question;
    Display* display = question.Get();
    if (!display)
        return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window named = CheckWindow(display, DefaultRootWindow(display), check);
    return named != None && CheckWindow(display, named, check) == named;
}

bool ViewableOnTheDisplay(const wxWindow* window)
{
    const Window xwindow = Toolkit::XWindowOf(window);
    Question question;
    if (xwindow == None || !question.Get())
        return false;
    XWindowAttributes attributes;
    return XGetWindowAttributes(question.Get(), xwindow, &attributes) && attributes.map_state == IsViewable;
}
