// The main window and the preview window with the keyboard alone: real key
// presses on the display, the focus read back from the toolkit. Tab reaches
// every control in the order of the layout and comes back round, the input
// list lets Tab out again while the arrow keys move within it, the main
// window starts with the focus on the input list, and Convert and Stop hand
// the focus on to each other.
#include "AppHarness.h"
#include "Keyboard.h"
#include "TestWait.h"

#include "MediaPlayerControls.h"
#include "FFmpegConverter.h"
#include "FileNameParam.h"
#include "frmConfigParam.h"
#include "framepreview.h"
#include "frmmain.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filefn.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/grid.h>
#include <wx/mediactrl.h>
#include <wx/slider.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

size_t Lines(const std::string& text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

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

// Convert, pressed from the keyboard, disables itself as the batch starts,
// and Stop does as the batch ends: the focus goes on to the other, not to
// nothing, when the batch starts, when Stop ends it and when it ends by
// itself. The conversion waits while the test holds it.
TEST_F(KeyboardTest, ConvertAndStopHandTheFocusOnToEachOther)
{
    const wxString log = env.Root() + "/conversions.log";
    const wxString hold = env.Root() + "/hold";
    HoldTool("ffmpegzr", log, hold);
    Create();
    const wxString clip = env.Work() + "/clip.avi";
    ASSERT_TRUE(MakeClip(clip, 1.0));
    frame->AddFileEntry(clip);
    ASSERT_EQ(frame->inputFileGrid->GetNumberRows(), 1);
    const wxString out = env.Root() + "/out";
    ASSERT_TRUE(wxMkdir(out));
    for (wxCheckBox* check : {frame->digestPhotoCheck, frame->sharpImageCheck, frame->alterMethodCheck,
                              frame->combinedVideoCheck})
        check->SetValue(false);
    frame->saveThisDirectoryRadio->SetValue(true);
    frame->outputDirectoryText->SetValue(out);
    frame->configParam->fileNameParam->SetOverlapRule(2);
    ASSERT_TRUE(TakeKeyboard(frame)) << "the main window never got the keyboard";
    const std::vector<wxWindow*> controls = ControlsInLayoutOrder(frame);
    wxWindow* convert = frame->convertButton;
    wxWindow* stop = frame->stopButton;
    wxUIActionSimulator user;

    size_t runs = 0;
    for (bool stopped : {true, false}) {
        SCOPED_TRACE(stopped ? "stopped" : "ended by itself");
        ASSERT_TRUE(WriteFileBytes(hold, ""));
        convert->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return FocusedControl(frame, controls) == convert; }));
        user.Char(WXK_SPACE);
        ++runs;
        ASSERT_TRUE(WaitUntil([&] { return stop->IsEnabled() && Lines(ReadFileBytes(log)) == runs; }));
        HandlePendingEvents();
        EXPECT_EQ(FocusedControl(frame, controls), stop) << NameOf(FocusedControl(frame, controls));
        if (stopped) {
            user.Char(WXK_SPACE);
            ASSERT_TRUE(WaitUntil([&] { return frame->stopRequested; }));
        }
        ASSERT_TRUE(wxRemoveFile(hold));
        ASSERT_TRUE(WaitUntil([&] { return !frame->batchRunning && !frame->converter->IsRunning(); }));
        HandlePendingEvents();
        EXPECT_TRUE(convert->IsEnabled());
        EXPECT_EQ(FocusedControl(frame, controls), convert) << NameOf(FocusedControl(frame, controls));
    }
    EXPECT_TRUE(wxFileExists(out + "/clip.mp4")) << "the batch that ended by itself converted the clip";
    EXPECT_TRUE(prompts.Calls().empty()) << prompts.Calls()[0].message.utf8_string();
}
