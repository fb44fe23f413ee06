// What the program and its tests ask of the GUI toolkit (GTK) and of its
// base library (GLib) directly, where the GUI library has no call of its
// own: the one place that is built against their headers, but for what
// GLibRules.h takes from GLib alone (no window needs it). The rest of the
// program reaches the toolkit only through these calls.
//
// A window's toolkit widget is the one its GetHandle gives; the widget of
// its client area (LaidOutClientSize) is the GTK port's public m_wxwindow.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <memory>

class wxArrayStringsAdapter;
class wxChoice;
class wxDialog;
class wxNotebook;
class wxTopLevelWindow;
class wxWindow;
struct _XDisplay;  // Xlib's Display

namespace Toolkit {

// ---------------------------------------------------------------------------
// A choice's pop-up and its entries

// A choice whose pop-up the program puts up itself. While the hold lives,
// the toolkit's handlers call the program; when it goes they are taken off
// the choice (before the choice itself goes).
class ChoicePopUp;
struct ChoicePopUpRelease {
    void operator()(ChoicePopUp* popUp) const;
};
using ChoicePopUpHold = std::unique_ptr<ChoicePopUp, ChoicePopUpRelease>;

// Takes over the choice's pop-up: the toolkit's menu is left out (it is
// made of the whole list at once), and a press on the control, or the
// control's own request for its pop-up (Alt+Down), calls open instead. open
// is called from within the toolkit's handler, so it should only queue what
// it does. Empty when the toolkit does not take the style that leaves the
// menu out.
ChoicePopUpHold TakeOverChoicePopUp(wxChoice* choice, std::function<void()> open);

// Whether the choice keeps its entries in a list that InsertChoiceTexts can
// fill.
bool HasChoiceList(const wxChoice* choice);

// Inserts the texts at pos into the choice's list (column is the list's
// column of texts) in one go: the list is taken off the control meanwhile,
// so that the control reworks its pop-up once, when it has the list back.
void InsertChoiceTexts(wxChoice* choice, unsigned pos, const wxArrayStringsAdapter& texts, int column);

// ---------------------------------------------------------------------------
// A notebook's tabs

// The width that the notebook needs to show every tab side by side. GTK
// puts up scroll arrows instead and hides the tabs that do not fit, and the
// notebook's best size does not count the tabs; this is the width the
// toolkit asks for without the arrows. 0 when it cannot say.
int NotebookTabsWidth(wxNotebook* notebook);

// Whether the toolkit shows the tab of the notebook's page (a tab behind
// the scroll arrows is not shown), and the area it gave the tab (in the
// same coordinates as LaidOutArea of the notebook); false for a page that
// has no tab.
bool NotebookTabShown(wxNotebook* notebook, std::size_t page, wxRect* area);

// ---------------------------------------------------------------------------
// What the toolkit has laid out and put on the display

// The area the toolkit gave the window's widget in its last layout.
wxRect LaidOutArea(const wxWindow* window);

// The size the toolkit gave the window's inside (the widget of its client
// area) in its last layout; wxDefaultSize for a window without one.
wxSize LaidOutClientSize(const wxWindow* window);

// The X window that shows the window, 0 before the window is realized (and
// on a display that is not X's).
unsigned long XWindowOf(const wxWindow* window);

// The toolkit's own connection to the X server of that window, nullptr when
// there is none.
_XDisplay* XDisplayOf(const wxWindow* window);

// The size the toolkit takes that X window to have; wxDefaultSize before
// the window is realized.
wxSize XWindowSize(const wxWindow* window);

// Asks the window to close as a window manager's close box does: the
// toolkit's delete event, delivered through the event loop.
void CloseAsTheCloseBoxDoes(wxTopLevelWindow* window);

// ---------------------------------------------------------------------------
// The keyboard focus

// The widget of the window's inside takes no keyboard focus itself; the
// windows inside it still do. GTK gives the focus to such a widget on its
// way out of a window inside it (Tab from a grid's cells, which have a window
// of their own, stops first at the grid's own widget, which shows nothing).
void LeaveFocusToTheInside(wxWindow* window);

// The window that has the keyboard focus in the top-level window (its
// widget holds it, or holds the inner widget that does, as a choice holds
// its button), the innermost such window among window and those inside it
// (other top-level windows aside); nullptr when none has it. What the
// library's FindFocus gives misses controls that GTK builds of several
// widgets (a choice).
wxWindow* FocusedWindow(wxTopLevelWindow* window);

// The widget that has the keyboard focus in the top-level window, as an
// identity to compare with: a control built of several widgets has several
// places for the focus (a combo box its text and its button). nullptr when
// none has it.
const void* FocusedPlace(wxTopLevelWindow* window);

// ---------------------------------------------------------------------------
// What a screen reader says of a control

// Gives the control the name that a screen reader says for it, in every
// place of it that takes the keyboard focus (a multi-line field's text
// inside its scrolled frame, a grid's window of cells). The toolkit names a
// control by its own label only: a picture button, a field, a list or a
// slider has none. name is a shown text, looked up in the catalog by the
// caller.
void SetAccessibleName(wxWindow* control, const wxString& name);

// ---------------------------------------------------------------------------
// Modal dialogs

// Ends a dialog that shows modally as its Cancel (or the Escape key) does:
// one that the library runs (ShowModal gives wxID_CANCEL) or a message box,
// which GTK runs itself. It returns once the event loop runs again.
void CancelDialog(wxDialog* dialog);

// ---------------------------------------------------------------------------
// The user's folders

// The user's desktop folder as the XDG user folders name it (user-dirs.dirs
// of the user's config folder), else the home folder's "Desktop"; empty
// when there is none. The folder need not exist. The user folders are read
// once in a program's life.
wxString UserDesktopFolder();

// Has the user folders read again (for a caller that changed them); a
// folder that they no longer name keeps the value read before.
void ReadUserFoldersAgain();

}  // namespace Toolkit
