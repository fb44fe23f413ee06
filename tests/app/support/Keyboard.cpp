/*
 * Drives windows with real key presses and reads back where the focus goes. ControlsInLayoutOrder
 * walks a window's sizers through AddWindow and AddSizer, which recurse into each other, to list
 * the expected Tab stops. FocusedControl maps the toolkit's focused window up to one of those
 * stops. PressAndFollowFocus presses a key and waits until the focused place changes. TabGoesRound
 * builds on these and compares the stops it reaches with the expected cycle. TakeKeyboard has to
 * succeed first, so that the simulated presses reach the window.
 */
#include "Keyboard.h"

#include "OnScreen.h"
#include "TestWait.h"
#include "Toolkit.h"

#include <wx/anybutton.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/mediactrl.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <algorithm>

bool TakeKeyboard(wxTopLevelWindow* window)
{
    // A window that never shows is neither raised nor given the pointer.
    if (!WaitUntilOnScreen(window))
        return false;
    window->Raise();
    const wxRect rect = window->GetScreenRect();
    wxUIActionSimulator user;
    // The pointer goes to the middle, 10 px below the top: a rect at 100,50 of 400x300 puts it at
    // 300,60.
    user.MouseMove(rect.GetX() + rect.GetWidth() / 2, rect.GetY() + 10);
    return WaitUntil([window] { return window->IsActive(); });
}

namespace {

// Whether Tab stops at the window, a shown and enabled one.
bool IsStop(wxWindow* window)
{
    // Only the chosen radio button is a stop, so a group counts once.
    if (auto* radio = dynamic_cast<wxRadioButton*>(window))
        return radio->GetValue();
    // These are not wxControl, yet they take the focus.
    if (dynamic_cast<wxGrid*>(window) || dynamic_cast<wxScrolledWindow*>(window))
        return true;
    return dynamic_cast<wxControl*>(window) && !dynamic_cast<wxStaticText*>(window) &&
           !dynamic_cast<wxStaticBitmap*>(window) && !dynamic_cast<wxStaticBox*>(window) &&
           !dynamic_cast<wxStaticLine*>(window) && !dynamic_cast<wxMediaCtrl*>(window);
}

void AddSizer(wxSizer* sizer, std::vector<wxWindow*>* controls);

void AddWindow(wxWindow* window, std::vector<wxWindow*>* controls)
{
    // A hidden or disabled window is skipped along with everything under it.
    if (!window->IsShown() || !window->IsEnabled())
        return;
    // The notebook stands for its tabs and is followed by its shown page only; other pages are
    // never listed.
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(window)) {
        controls->push_back(book);
        if (wxWindow* page = book->GetCurrentPage())
            AddWindow(page, controls);
    } else if (IsStop(window)) {
        controls->push_back(window);
    } else if (window->GetSizer()) {
        AddSizer(window->GetSizer(), controls);
    }
}

void AddSizer(wxSizer* sizer, std::vector<wxWindow*>* controls)
{
    for (wxSizerItem* item : sizer->GetChildren()) {
        // Hidden sizer items are skipped, even if their window reports itself shown.
        if (!item->IsShown())
            continue;
        if (item->IsWindow())
            AddWindow(item->GetWindow(), controls);
        else if (item->IsSizer())
            AddSizer(item->GetSizer(), controls);
    }
}

bool Holds(const std::vector<wxWindow*>& controls, const wxWindow* window)
{
    return std::find(controls.begin(), controls.end(), window) != controls.end();
}

std::string Names(const std::vector<wxWindow*>& controls)
{
    std::string names;
    for (const wxWindow* control : controls)
        names += "\n  " + NameOf(control);
    return names;
}

}  // namespace

std::vector<wxWindow*> ControlsInLayoutOrder(wxWindow* window)
{
    std::vector<wxWindow*> controls;
    if (window->GetSizer())
        AddSizer(window->GetSizer(), &controls);
    return controls;
}

wxWindow* FocusedControl(wxTopLevelWindow* window, const std::vector<wxWindow*>& controls)
{
    wxWindow* focused = Toolkit::FocusedWindow(window);
    // The walk stops below the top-level window, so the window itself is never returned from the
    // loop.
    for (wxWindow* w = focused; w && w != window; w = w->GetParent()) {
        if (Holds(controls, w))
            return w;
    }
    return focused;
}

wxWindow* PressAndFollowFocus(wxTopLevelWindow* window, int key, int modifiers,
                              const std::vector<wxWindow*>& controls)
{
    const void* before = Toolkit::FocusedPlace(window);
    wxUIActionSimulator user;
    user.Char(key, modifiers);
    // The wait's result is ignored: if the focus never moves, the same control comes back once the
    // wait gives up.
    WaitUntil([&] { return Toolkit::FocusedPlace(window) != before; });
    return FocusedControl(window, controls);
}

testing::AssertionResult TabGoesRound(wxTopLevelWindow* window, const std::vector<wxWindow*>& controls,
                                      bool backward)
{
    const char* const key = backward ? "Shift+Tab" : "Tab";
    wxWindow* start = FocusedControl(window, controls);
    const auto at = std::find(controls.begin(), controls.end(), start);
    if (at == controls.end())
        return testing::AssertionFailure() << "the focus is on " << NameOf(start) << ", none of:" << Names(controls);
    const size_t count = controls.size();
    const size_t first = at - controls.begin();
    std::vector<wxWindow*> expected;
    for (size_t k = 1; k <= count; ++k)
        expected.push_back(controls[(backward ? first + count - k : first + k) % count]);

    std::vector<wxWindow*> reached;
    bool secondStop = false;
    // Twice the count leaves room for the extra press of each combo box.
    for (size_t presses = 0; reached.size() < count && presses < 2 * count; ++presses) {
        const void* place = Toolkit::FocusedPlace(window);
        wxWindow* before = FocusedControl(window, controls);
        wxWindow* now = PressAndFollowFocus(window, WXK_TAB, backward ? wxMOD_SHIFT : wxMOD_NONE, controls);
        // A press that leaves the focused place unchanged ends the walk, and its control is
        // recorded.
        if (Toolkit::FocusedPlace(window) == place) {
            reached.push_back(now);
            break;
        }
        // A combo box may repeat once. secondStop stops a run of repeats from being skipped as
        // well.
        if (now == before && dynamic_cast<wxComboBox*>(now) && !secondStop) {
            secondStop = true;
            continue;
        }
        secondStop = false;
        reached.push_back(now);
    }
    // The comparison checks both the order and the length, so stopping early fails.
    if (reached == expected)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << key << " from " << NameOf(start) << " reached:" << Names(reached)
                                       << "\nin place of:" << Names(expected);
}

std::string NameOf(const wxWindow* control)
{
    if (!control)
        return "nothing";
    wxString text;
    // Only buttons and their kin use the label; other controls fall back to the tool tip. This
    // gives, for example, "wxButton 'OK' (id 5100)".
    if (dynamic_cast<const wxAnyButton*>(control) || dynamic_cast<const wxCheckBox*>(control) ||
        dynamic_cast<const wxRadioButton*>(control) || dynamic_cast<const wxRadioBox*>(control))
        text = control->GetLabel();
    if (text.empty() && control->GetToolTip())
        text = control->GetToolTip()->GetTip();
    return wxString::Format("%s '%s' (id %d)", control->GetClassInfo()->GetClassName(), text, control->GetId())
        .utf8_string();
}
