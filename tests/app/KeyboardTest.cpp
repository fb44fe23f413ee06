// The main window and the preview window with the keyboard alone: real key
// presses on the display, the focus read back from the toolkit. Tab reaches
// every control in the order of the layout and comes back round, the input
// list lets Tab out again while the arrow keys move within it, and the main
// window starts with the focus on the input list.
#include "AppHarness.h"
#include "Keyboard.h"
#include "TestWait.h"

#include "MediaPlayerControls.h"
#include "framepreview.h"
#include "frmmain.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/grid.h>
#include <wx/mediactrl.h>
#include <wx/slider.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class KeyboardTest : public AppHarness
{
protected:
    // The main window with two clips in its list, the first loaded in the
    // player (so that the player's controls can be worked), on the screen
    // with the keyboard.
    void OpenWithClips()
    {
        Create();
        const wxString first = env.Work() + "/first.avi";
        const wxString second = env.Work() + "/second.avi";
        ASSERT_TRUE(MakeClip(first, 1.0));
        ASSERT_TRUE(MakeClip(second, 1.0));
        frame->AddFileEntry(first);
        frame->AddFileEntry(second);
        ASSERT_EQ(frame->inputFileGrid->GetNumberRows(), 2);
        frame->inputFilePath = first;
        wxCommandEvent play(wxEVT_BUTTON, frmMain::ID_BUTTON_INPUT_VIDEO_PLAY);
        play.SetEventObject(frame->playButton);
        frame->playButton->ProcessWindowEvent(play);
        ASSERT_TRUE(prompts.Calls().empty()) << prompts.Calls()[0].message.utf8_string();
        MediaPlayerControls* player = frame->mediaPlayerControls;
        ASSERT_TRUE(WaitUntil([player] { return player->playPauseButton->IsEnabled(); }));
        ASSERT_TRUE(TakeKeyboard(frame)) << "the main window never got the keyboard";
    }
};

}  // namespace

TEST_F(KeyboardTest, TabGoesRoundTheMainWindowInLayoutOrderFromTheInputList)
{
    OpenWithClips();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<wxWindow*> controls = ControlsInLayoutOrder(frame);
    // The layout starts with the input list; the player's controls and the
    // commands are among what Tab must reach.
    ASSERT_FALSE(controls.empty());
    ASSERT_EQ(controls.front(), frame->inputFileGrid);
    for (wxWindow* control : {static_cast<wxWindow*>(frame->mediaPlayerControls->volumeSlider),
                              static_cast<wxWindow*>(frame->convertButton),
                              static_cast<wxWindow*>(frame->previewButton)}) {
        EXPECT_NE(std::find(controls.begin(), controls.end(), control), controls.end()) << NameOf(control);
    }

    // The first focus is on the input list, not on the video picture.
    ASSERT_TRUE(WaitUntil([&] { return FocusedControl(frame, controls) != nullptr; }));
    EXPECT_EQ(FocusedControl(frame, controls), frame->inputFileGrid)
        << NameOf(FocusedControl(frame, controls));

    EXPECT_TRUE(TabGoesRound(frame, controls));
    ASSERT_EQ(FocusedControl(frame, controls), frame->inputFileGrid);
    EXPECT_TRUE(TabGoesRound(frame, controls, true));
}

TEST_F(KeyboardTest, ArrowKeysMoveWithinTheInputListAndTabLeavesItBothWays)
{
    OpenWithClips();
    ASSERT_FALSE(HasFatalFailure());
    wxGrid* grid = frame->inputFileGrid;
    const std::vector<wxWindow*> controls = ControlsInLayoutOrder(frame);
    ASSERT_GE(controls.size(), 3u);
    ASSERT_TRUE(WaitUntil([&] { return FocusedControl(frame, controls) == grid; }));
    grid->SetGridCursor(0, 0);

    // Down, then Right: the cursor moves, the focus stays in the list.
    wxUIActionSimulator user;
    user.Char(WXK_DOWN);
    EXPECT_TRUE(WaitUntil([&] { return grid->GetGridCursorRow() == 1; })) << grid->GetGridCursorRow();
    user.Char(WXK_RIGHT);
    EXPECT_TRUE(WaitUntil([&] { return grid->GetGridCursorCol() == 1; })) << grid->GetGridCursorCol();
    EXPECT_EQ(FocusedControl(frame, controls), grid);

    // From a cell that is neither the first nor the last one, Tab and
    // Shift+Tab go to the next and the previous control at once, and
    // Ctrl+Tab as Tab does.
    const struct {
        int modifiers;
        wxWindow* to;
    } presses[] = {
        {wxMOD_NONE, controls[1]},
        {wxMOD_SHIFT, controls.back()},
        {wxMOD_CONTROL, controls[1]},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.modifiers);
        grid->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return FocusedControl(frame, controls) == grid; }));
        EXPECT_EQ(PressAndFollowFocus(frame, WXK_TAB, press.modifiers, controls), press.to)
            << NameOf(FocusedControl(frame, controls));
        EXPECT_EQ(grid->GetGridCursorRow(), 1);
        EXPECT_EQ(grid->GetGridCursorCol(), 1);
    }
}

TEST_F(KeyboardTest, TabGoesRoundThePreviewWindowInLayoutOrder)
{
    Create();
    framePreview* preview = frame->previewWindow;
    preview->Show(true);
    ASSERT_TRUE(TakeKeyboard(preview)) << "the preview window never got the keyboard";
    const std::vector<wxWindow*> controls = ControlsInLayoutOrder(preview);
    ASSERT_GE(controls.size(), 4u);
    ASSERT_TRUE(WaitUntil([&] { return FocusedControl(preview, controls) != nullptr; }));
    EXPECT_TRUE(TabGoesRound(preview, controls));
    EXPECT_TRUE(TabGoesRound(preview, controls, true));
}
