// The settings window with the keyboard alone: real key presses on the
// display, the focus and the page read back. Tab goes round every page in
// the order of its layout and out of the profile grid both ways, Ctrl+Page
// Down and Ctrl+Page Up turn the pages from any control, and Escape does
// what Cancel does, once an edit open in a cell has taken its own Escape.
#include "SettingsFixture.h"

#include "Keyboard.h"
#include "TestWait.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/uiaction.h>

namespace {

class SettingsKeyboardTest : public SettingsWindowTest
{
protected:
    // The window shown on a page (1 to 6), on the screen with the keyboard.
    void Open(int page)
    {
        Build();
        window->Show(page);
        ASSERT_TRUE(TakeKeyboard(window)) << "the settings window never got the keyboard";
    }

    // Waits until a control of the page shown (or of the window) has the
    // focus.
    bool FocusIsAmong(const std::vector<wxWindow*>& controls)
    {
        return WaitUntil([&] {
            return std::find(controls.begin(), controls.end(), FocusedControl(window, controls)) != controls.end();
        });
    }

    // Puts the focus on the control, as a click would.
    bool Focus(wxWindow* control)
    {
        control->SetFocus();
        return WaitUntil([&] { return FocusedControl(window, {control}) == control; });
    }
};

const int kPages = 6;

}  // namespace

TEST_F(SettingsKeyboardTest, TabGoesRoundEveryPageAndCtrlPageKeysTurnThePages)
{
    // "Resize method" is usable, so that Tab must reach it too.
    records.aspectFix.SetFixAspect(true);
    Open(1);
    ASSERT_FALSE(HasFatalFailure());
    wxUIActionSimulator user;
    for (int page = 0; page < kPages; ++page) {
        SCOPED_TRACE(page + 1);
        ASSERT_EQ(Page(), page);
        const std::vector<wxWindow*> controls = ControlsInLayoutOrder(window);
        // The notebook's tabs, the page's own controls, Cancel, Applies and
        // OK.
        ASSERT_GE(controls.size(), 5u);
        EXPECT_EQ(controls.front(), window->settingsNotebook);
        EXPECT_EQ(controls.back(), static_cast<wxWindow*>(window->okButton));
        // A turn of the page leaves the focus on the page shown.
        ASSERT_TRUE(FocusIsAmong(controls)) << NameOf(FocusedControl(window, controls));
        EXPECT_TRUE(TabGoesRound(window, controls));
        EXPECT_TRUE(TabGoesRound(window, controls, true));
        // From whatever control has the focus now (a grid, a check box, a
        // slider, a text field: each takes Page Down for itself), to the
        // next page, and from the last to the first.
        user.Char(WXK_PAGEDOWN, wxMOD_CONTROL);
        ASSERT_TRUE(WaitUntil([&] { return Page() == (page + 1) % kPages; })) << Page() + 1;
    }

    // Backwards, from the tabs as well, round from the first page to the
    // last: one page at a press.
    ASSERT_TRUE(Focus(window->settingsNotebook));
    for (int page : {5, 4, 3}) {
        user.Char(WXK_PAGEUP, wxMOD_CONTROL);
        ASSERT_TRUE(WaitUntil([&] { return Page() == page; })) << Page() + 1;
    }
    EXPECT_TRUE(window->IsShown());
}

TEST_F(SettingsKeyboardTest, TabAndShiftTabLeaveTheProfileGridWhileTheArrowKeysMoveWithinIt)
{
    Open(1);
    ASSERT_FALSE(HasFatalFailure());
    wxGrid* grid = window->profileGrid;
    const std::vector<wxWindow*> controls = ControlsInLayoutOrder(window);
    const auto at = std::find(controls.begin(), controls.end(), grid);
    ASSERT_NE(at, controls.end());
    ASSERT_NE(at, controls.begin());
    ASSERT_NE(at + 1, controls.end());
    wxWindow* before = *(at - 1);
    wxWindow* after = *(at + 1);

    ASSERT_TRUE(Focus(grid));
    grid->SetGridCursor(2, 0);
    wxUIActionSimulator user;
    user.Char(WXK_DOWN);
    EXPECT_TRUE(WaitUntil([&] { return grid->GetGridCursorRow() == 3; })) << grid->GetGridCursorRow();
    EXPECT_EQ(FocusedControl(window, controls), grid);
    EXPECT_EQ(PressAndFollowFocus(window, WXK_TAB, wxMOD_NONE, controls), after);
    ASSERT_TRUE(Focus(grid));
    EXPECT_EQ(PressAndFollowFocus(window, WXK_TAB, wxMOD_SHIFT, controls), before);

    // With an edit open in a cell, Tab ends the edit, keeping what was
    // typed (as leaving the cell does), and leaves the grid.
    ASSERT_TRUE(Focus(grid));
    grid->SetGridCursor(2, 0);
    user.Char('9');
    ASSERT_TRUE(WaitUntil([&] { return grid->IsCellEditControlShown(); }));
    EXPECT_EQ(PressAndFollowFocus(window, WXK_TAB, wxMOD_NONE, controls), after)
        << NameOf(FocusedControl(window, controls));
    EXPECT_FALSE(grid->IsCellEditControlShown());
    EXPECT_EQ(grid->GetCellValue(2, 0), "9");
}

TEST_F(SettingsKeyboardTest, EscapeDoesWhatCancelDoesOnceACellEditHasTakenItsOwn)
{
    records.ffmpegZr.SetMirror(false);
    Open(2);
    ASSERT_FALSE(HasFatalFailure());
    // The bit rate as the window shows it (the main window's quality).
    const wxString bitrate = records.workingProfile.b;
    wxUIActionSimulator user;

    // A change made with the keyboard on page 2, and one in a cell of page
    // 1 being edited.
    ASSERT_TRUE(Focus(window->mirrorCheck));
    user.Char(WXK_SPACE);
    ASSERT_TRUE(WaitUntil([&] { return window->mirrorCheck->GetValue(); }));
    user.Char(WXK_PAGEUP, wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return Page() == 0; }));
    wxGrid* grid = window->profileGrid;
    ASSERT_EQ(grid->GetCellValue(2, 0), bitrate);
    ASSERT_TRUE(Focus(grid));
    grid->SetGridCursor(2, 0);
    user.Char('5');
    ASSERT_TRUE(WaitUntil([&] { return grid->IsCellEditControlShown(); }));

    // The first Escape ends the edit without its change; the window stays.
    user.Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !grid->IsCellEditControlShown(); }));
    EXPECT_EQ(grid->GetCellValue(2, 0), bitrate);
    HandlePendingEvents();
    EXPECT_TRUE(window->IsShown());

    // The next one is Cancel: the window goes, the records stay as they
    // were.
    user.Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !window->IsShown(); }));
    EXPECT_EQ(records.workingProfile.b, bitrate);
    EXPECT_FALSE(records.ffmpegZr.GetMirror());
}
