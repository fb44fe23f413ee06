// What the X server shows: whether a window manager runs, whether a window
// is viewable, how top-level windows are stacked and whether one asks for
// attention.
#include "TestWait.h"
#include "Toolkit.h"

#include <wx/window.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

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

// The values (at most most of them) of a window's property of 32-bit values
// of the type; none when the window has no such property.
std::vector<unsigned long> Values32(Display* display, Window window, Atom property, Atom wanted, long most)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, property, 0, most, False, wanted, &type, &format, &count, &after,
                           &data) == Success &&
        type == wanted && format == 32 && data) {
        const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    if (data)
        XFree(data);
    return values;
}

// The window a window's _NET_SUPPORTING_WM_CHECK names; None without one.
Window CheckWindow(Display* display, Window window, Atom check)
{
    const std::vector<unsigned long> named = Values32(display, window, check, XA_WINDOW, 1);
    return named.size() == 1 ? static_cast<Window>(named[0]) : None;
}

// The child of the root window that holds the window (the window itself, or
// the frame a window manager put around it); None when it is gone.
Window TopOf(Display* display, Window window)
{
    while (window != None) {
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return None;
        if (children)
            XFree(children);
        if (parent == root)
            return window;
        window = parent;
    }
    return None;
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

bool StackedAbove(const wxWindow* upper, const wxWindow* lower)
{
    Question question;
    Display* display = question.Get();
    if (!display)
        return false;
    const Window top = TopOf(display, Toolkit::XWindowOf(upper));
    const Window bottom = TopOf(display, Toolkit::XWindowOf(lower));
    if (top == None || bottom == None || top == bottom)
        return false;
    // The root's children come bottom to top.
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    int topAt = -1, bottomAt = -1;
    for (unsigned k = 0; k < count; ++k) {
        if (children[k] == top)
            topAt = static_cast<int>(k);
        else if (children[k] == bottom)
            bottomAt = static_cast<int>(k);
    }
    if (children)
        XFree(children);
    return topAt >= 0 && bottomAt >= 0 && topAt > bottomAt;
}

bool DemandsAttention(const wxWindow* window)
{
    const Window xwindow = Toolkit::XWindowOf(window);
    Question question;
    Display* display = question.Get();
    if (xwindow == None || !display)
        return false;
    const std::vector<unsigned long> states =
        Values32(display, xwindow, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 64);
    const Atom attention = XInternAtom(display, "_NET_WM_STATE_DEMANDS_ATTENTION", False);
    return std::find(states.begin(), states.end(), attention) != states.end();
}
