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
#include <wx/slider.h>
#include <wx/textctrl.h>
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
    // Where the page keys are pressed on each page: in a control of the
    // page, one that takes Page Down and Up for itself where the page has
    // one (the grid moves its cursor, a slider its value, a multi-line text
    // its view). The notebook's own tabs, and a check box or a one-line
    // text, which pass the keys on to the notebook, turn the pages without
    // the window's help.
    wxWindow* const pressedIn[kPages] = {window->profileGrid,       window->mirrorCheck,
                                         window->sharpSlider,       window->digestPostfixText,
                                         window->inputExtFilterText, window->fileNameText};
    window->profileGrid->SetGridCursor(2, 0);
    wxUIActionSimulator user;
    // The page key turns the page; the control it was pressed in keeps its
    // grid cursor or its value.
    const auto turn = [&](int page, int key, int to) -> testing::AssertionResult {
        wxWindow* control = pressedIn[page];
        if (!Focus(control))
            return testing::AssertionFailure() << NameOf(control) << " never got the focus";
        const int sliderValue = window->sharpSlider->GetValue();
        user.Char(key, wxMOD_CONTROL);
        if (!WaitUntil([&] { return Page() == to; }))
            return testing::AssertionFailure() << "from " << NameOf(control) << " on page " << page + 1
                                               << ": page " << Page() + 1 << " in place of " << to + 1;
        HandlePendingEvents();
        if (window->profileGrid->GetGridCursorRow() != 2 || window->sharpSlider->GetValue() != sliderValue)
            return testing::AssertionFailure() << NameOf(control) << " took the key as well";
        return testing::AssertionSuccess();
    };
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
        // To the next page, and from the last to the first.
        ASSERT_TRUE(turn(page, WXK_PAGEDOWN, (page + 1) % kPages));
    }

    // Backwards, round from the first page to the last: one page at a
    // press.
    for (int page : {0, 5, 4, 3, 2, 1}) {
        SCOPED_TRACE(page + 1);
        ASSERT_TRUE(turn(page, WXK_PAGEUP, (page + kPages - 1) % kPages));
    }
    // From the tabs as well.
    ASSERT_TRUE(Focus(window->settingsNotebook));
    user.Char(WXK_PAGEUP, wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return Page() == kPages - 1; })) << Page() + 1;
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
