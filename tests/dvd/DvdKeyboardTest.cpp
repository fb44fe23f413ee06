// The DVD window with the keyboard alone: real key presses on the display,
// the focus and the window's state read back. With every group shown, Tab
// goes round all its controls in the order of the layout, through the title
// and the chapter grids and out of them again, both ways. In the grids the
// keys choose a title or a chapter as a click does; the position slider
// takes a snapshot when it moves, not when the focus comes back to it;
// Convert and Stop hand the focus on to each other; and a click after Tab
// has left a grid chooses its row once.
#include "DvdWindowSupport.h"

#include "CommandLine.h"
#include "DVDConverter.h"
#include "Keyboard.h"
#include "TestWait.h"
#include "Utils.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/grid.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// One format, whose encoder is a stand-in of the test's.
const char kFormats[] = "[one]\r\nTitle=One\r\nCommand0=<%CoresPath%>/enc <%input%> -o \"<%output%>.avi\"\r\n";

class DvdKeyboardTest : public DvdWindowTest
{
protected:
    // Puts the focus on the control, as a click would, and waits until the
    // toolkit has it there.
    bool Focus(wxWindow* control)
    {
        control->SetFocus();
        return WaitUntil([&] { return FocusedControl(window, {control}) == control; });
    }

    // The control of the window that has the focus.
    wxWindow* Focused() { return FocusedControl(window, ControlsInLayoutOrder(window)); }

    void Press(int key, int modifiers = wxMOD_NONE)
    {
        wxUIActionSimulator user;
        user.Char(key, modifiers);
    }

    // The rows of the grid that show as chosen.
    static std::vector<int> HighlightedRows(wxGrid* grid)
    {
        std::vector<int> rows;
        for (int row = 0; row < grid->GetNumberRows(); ++row) {
            if (grid->IsInSelection(row, 0))
                rows.push_back(row);
        }
        return rows;
    }

    // The tiny disc opened with the real player, the window with the
    // keyboard.
    void OpenRealDisc()
    {
        UseRealTool("mplayer");
        param.transformProfile = 0;
        Build(kFormats);
        OpenFolder(DvdFolder());
        ASSERT_EQ(window->gridTitle->GetNumberRows(), 2);
        ASSERT_TRUE(WaitUntilOnScreen(window)) << ScreenState(window);
        ASSERT_TRUE(TakeKeyboard(window)) << "the DVD window never got the keyboard";
    }

    wxString History() { return wxString::FromUTF8(ReadFileBytes(TempDir() + "CommandHistory.txt")); }
};

}  // namespace

TEST_F(DvdKeyboardTest, TabGoesRoundEveryGroupInLayoutOrder)
{
    ASSERT_NO_FATAL_FAILURE(BuildFullLayout());
    ASSERT_TRUE(TakeKeyboard(window)) << "the DVD window never got the keyboard";
    const std::vector<wxWindow*> controls = ControlsInLayoutOrder(window);
    for (wxWindow* grid : {window->gridTitle, window->gridChapter})
        ASSERT_NE(std::find(controls.begin(), controls.end(), grid), controls.end()) << NameOf(grid);
    controls.front()->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return FocusedControl(window, controls) == controls.front(); }))
        << NameOf(FocusedControl(window, controls));
    EXPECT_TRUE(TabGoesRound(window, controls));
    EXPECT_TRUE(TabGoesRound(window, controls, true));
}

// The tiny disc: title 1 of 3 s with one chapter, title 2 of 9 s with
// three. The cursor shows the title chosen, an arrow key chooses the title
// it moves to (its chapters, its length, its whole range), Return and Space
// choose the title under the cursor again as a click does, and Convert
// converts the title the grid shows.
TEST_F(DvdKeyboardTest, TheKeysChooseTheTitleUnderTheCursorAndConvertConvertsIt)
{
    SKIP_WITHOUT_DVD();
    WriteRecordingTool("enc", "for last; do :; done\necho data > \"$last\"\n");
    ASSERT_NO_FATAL_FAILURE(OpenRealDisc());
    wxGrid* titles = window->gridTitle;
    // The longest title is chosen: the cursor stands on it too.
    ASSERT_EQ(window->selectedTitle, 1);
    EXPECT_EQ(titles->GetGridCursorRow(), 1);
    EXPECT_EQ(HighlightedRows(titles), std::vector<int>{1});

    ASSERT_TRUE(Focus(titles));
    const struct {
        int key;
        int title;
        int chapters;
        const char* end;
    } moves[] = {
        {WXK_UP, 0, 0, "00:00:03"},
        {WXK_DOWN, 1, 3, "00:00:09"},
        {WXK_PAGEUP, 0, 0, "00:00:03"},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.key);
        window->textRangeBegin->SetValue("00:00:01");
        Press(move.key);
        ASSERT_TRUE(WaitUntil([&] { return window->selectedTitle == move.title; })) << window->selectedTitle;
        HandlePendingEvents();
        EXPECT_EQ(titles->GetGridCursorRow(), move.title);
        EXPECT_EQ(HighlightedRows(titles), std::vector<int>{move.title});
        EXPECT_EQ(window->gridChapter->GetNumberRows(), move.chapters);
        EXPECT_EQ(window->textRangeBegin->GetValue(), "00:00:00");
        EXPECT_EQ(window->textRangeEnd->GetValue(), move.end);
        EXPECT_EQ(Focused(), titles) << NameOf(Focused());
    }
    // Return and Space on the title under the cursor: a click on it. The
    // cursor stays.
    for (int key : {WXK_RETURN, WXK_SPACE}) {
        SCOPED_TRACE(key);
        window->textRangeBegin->SetValue("00:00:01");
        Press(key);
        ASSERT_TRUE(WaitUntil([&] { return window->textRangeBegin->GetValue() == "00:00:00"; }));
        HandlePendingEvents();
        EXPECT_EQ(window->selectedTitle, 0);
        EXPECT_EQ(titles->GetGridCursorRow(), 0);
        EXPECT_EQ(HighlightedRows(titles), std::vector<int>{0});
        EXPECT_EQ(window->textRangeEnd->GetValue(), "00:00:03");
    }

    // Convert, pressed from the keyboard: title 1, the one the grid shows.
    prompts.AnswerPath(env.Work() + "/out/title.avi");
    ASSERT_TRUE(Focus(window->bitmapbuttonConvert));
    Press(WXK_SPACE);
    ASSERT_TRUE(WaitUntil([&] { return !RecordedArgs("enc").empty() && !window->dvdConverter->IsRunning(); }));
    const std::vector<wxString> args = RecordedArgs("enc");
    EXPECT_EQ(args.front(), "dvd://1");
}

// A key that moves the cursor while the title it chose is being read (the
// player waits while the test holds it): once that is over, the title under
// the cursor is chosen, the one the keys moved to.
TEST_F(DvdKeyboardTest, AKeyPressedWhileATitleIsReadChoosesTheTitleItMovesTo)
{
    const wxString runs = env.Work() + "/runs";
    const wxString hold = env.Work() + "/hold";
    WriteTool("mplayer", "for a; do case \"$a\" in dvd://*) title=${a#dvd://} ;; -identify) identify=1 ;; esac; done\n"
                         "[ -n \"$identify\" ] || exit 0\n"
                         "echo \"identify $title\" >> '" + runs.utf8_string() + "'\n" +
                         ShellWaitWhile("[ -e '" + hold.utf8_string() + "' ]") +
                         "printf 'ID_DVD_TITLES=3\\nID_DVD_TITLE_1_LENGTH=300\\nID_DVD_TITLE_2_LENGTH=200\\n"
                         "ID_DVD_TITLE_3_LENGTH=100\\n'\n");
    Build(kFormats);
    OpenFolder("/dvd");
    wxGrid* titles = window->gridTitle;
    ASSERT_EQ(titles->GetNumberRows(), 3);
    ASSERT_EQ(window->selectedTitle, 0);
    ASSERT_EQ(ReadFileBytes(runs), "identify 1\n");
    ASSERT_TRUE(WaitUntilOnScreen(window)) << ScreenState(window);
    ASSERT_TRUE(TakeKeyboard(window)) << "the DVD window never got the keyboard";
    ASSERT_TRUE(Focus(titles));

    ASSERT_TRUE(WriteFileBytes(hold, ""));
    bool duringTheRun = false;
    WhenReady press([&] { return ReadFileBytes(runs) == "identify 1\nidentify 2\n"; }, [&] {
        duringTheRun = wxFileExists(hold);
        Press(WXK_DOWN);
    });
    WhenReady release([&] { return press.done && titles->GetGridCursorRow() == 2; }, [&] { wxRemoveFile(hold); });
    Press(WXK_DOWN);
    ASSERT_TRUE(WaitUntil([&] { return window->selectedTitle == 2; })) << window->selectedTitle;
    HandlePendingEvents();
    EXPECT_TRUE(duringTheRun);
    EXPECT_EQ(ReadFileBytes(runs), "identify 1\nidentify 2\nidentify 3\n");
    EXPECT_EQ(titles->GetGridCursorRow(), 2);
    EXPECT_EQ(HighlightedRows(titles), std::vector<int>{2});
    EXPECT_EQ(window->textRangeEnd->GetValue(), "00:01:40");
}

// In the chapter grid an arrow key chooses the chapter it moves to, as a
// click does: its snapshot, and the range from it while none is set; Range
// Begin and Range End then take it from the keyboard.
TEST_F(DvdKeyboardTest, TheKeysChooseAChapterForItsSnapshotAndTheRangeButtons)
{
    SKIP_WITHOUT_DVD();
    ASSERT_NO_FATAL_FAILURE(OpenRealDisc());
    ShowChapterGroup();
    ASSERT_TRUE(WaitUntilOnScreen(window)) << ScreenState(window);
    wxGrid* chapters = window->gridChapter;
    ASSERT_EQ(chapters->GetNumberRows(), 3);
    window->textRangeBegin->SetValue(wxEmptyString);
    window->textRangeEnd->SetValue(wxEmptyString);
    window->bitmapPreview->SetBitmap(wxNullBitmap);
    wxRemoveFile(TempDir() + "00000001.jpg");

    ASSERT_TRUE(Focus(chapters));
    chapters->SetGridCursor(0, 0);
    Press(WXK_DOWN);
    ASSERT_TRUE(WaitUntil([&] { return window->selectedChapter == 1; })) << window->selectedChapter;
    HandlePendingEvents();
    EXPECT_EQ(chapters->GetGridCursorRow(), 1);
    EXPECT_EQ(HighlightedRows(chapters), std::vector<int>{1});
    EXPECT_EQ(History(), frmDVD::SnapshotCommand(DvdFolder(), 2, "00:00:03.000") + "\r\n");
    EXPECT_TRUE(window->bitmapPreview->GetBitmap().IsOk());
    EXPECT_EQ(window->textRangeBegin->GetValue(), "00:00:03.000");
    EXPECT_EQ(window->textRangeEnd->GetValue(), "00:00:06.000");
    EXPECT_TRUE(prompts.Calls().empty());

    // Space on the last chapter, then the range buttons by the keyboard.
    Press(WXK_DOWN);
    ASSERT_TRUE(WaitUntil([&] { return window->selectedChapter == 2; })) << window->selectedChapter;
    window->selectedChapter = 0;
    Press(WXK_SPACE);
    ASSERT_TRUE(WaitUntil([&] { return window->selectedChapter == 2; })) << window->selectedChapter;
    EXPECT_EQ(History(), frmDVD::SnapshotCommand(DvdFolder(), 2, "00:00:06.000") + "\r\n");
    const struct {
        int button;
        wxTextCtrl* field;
        const char* text;
    } presses[] = {
        {frmDVD::ID_BUTTON_RANGE_BEGIN, window->textRangeBegin, "00:00:06.000"},
        {frmDVD::ID_BUTTON_RANGE_END, window->textRangeEnd, "00:00:09"},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.button);
        ASSERT_TRUE(Focus(window->FindWindow(press.button)));
        Press(WXK_SPACE);
        EXPECT_TRUE(WaitUntil([&] { return press.field->GetValue() == press.text; })) << press.field->GetValue();
    }
}

// The slider takes a snapshot when a key moves it; Tab away and back, both
// ways, brings the focus back to it without one.
TEST_F(DvdKeyboardTest, OnlyAMoveOfThePositionSliderTakesASnapshot)
{
    ASSERT_NO_FATAL_FAILURE(BuildFullLayout());
    const wxString positions = env.Work() + "/positions";
    ASSERT_TRUE(WriteFileBytes(positions, ""));
    WriteTool("mplayer", "ss=\nfor a; do [ \"$prev\" = -ss ] && ss=$a; prev=$a; done\n"
                         "[ -n \"$ss\" ] && echo \"$ss\" >> '" + positions.utf8_string() + "'\n" +
                         kFullIdentify);
    ASSERT_TRUE(TakeKeyboard(window)) << "the DVD window never got the keyboard";
    wxSlider* slider = window->sliderPosition;
    const std::vector<wxWindow*> controls = ControlsInLayoutOrder(window);
    const auto at = std::find(controls.begin(), controls.end(), slider);
    ASSERT_NE(at, controls.end());

    ASSERT_TRUE(Focus(slider));
    Press(WXK_RIGHT);
    ASSERT_TRUE(WaitUntil([&] { return ReadFileBytes(positions) == "00:00:01\n"; })) << ReadFileBytes(positions);
    for (int away : {wxMOD_NONE, wxMOD_SHIFT}) {
        SCOPED_TRACE(away);
        const int back = away == wxMOD_NONE ? wxMOD_SHIFT : wxMOD_NONE;
        EXPECT_NE(PressAndFollowFocus(window, WXK_TAB, away, controls), slider);
        ASSERT_EQ(PressAndFollowFocus(window, WXK_TAB, back, controls), slider);
        HandlePendingEvents();
        EXPECT_EQ(ReadFileBytes(positions), "00:00:01\n");
    }
    // A move still takes one.
    Press(WXK_RIGHT);
    ASSERT_TRUE(WaitUntil([&] { return ReadFileBytes(positions) == "00:00:01\n00:00:02\n"; }))
        << ReadFileBytes(positions);
}

// Convert disables itself and Stop itself: the focus goes to the other,
// not to nothing, when a run starts, when Stop ends it and when it ends by
// itself.
TEST_F(DvdKeyboardTest, ConvertAndStopHandTheFocusOnToEachOther)
{
    const wxString hold = env.Work() + "/hold";
    WriteRecordingTool("enc", "for last; do :; done\necho data > \"$last\"\n" +
                                  ShellWaitWhile("[ -e '" + hold.utf8_string() + "' ]"));
    WriteTool("mplayer", kFullIdentify);
    param.transformProfile = 0;
    Build(kFormats);
    OpenFolder("/dvd");
    ASSERT_TRUE(WaitUntilOnScreen(window)) << ScreenState(window);
    ASSERT_TRUE(TakeKeyboard(window)) << "the DVD window never got the keyboard";
    wxWindow* convert = window->bitmapbuttonConvert;
    wxWindow* stop = window->bitmapbuttonStop;

    for (bool stopped : {true, false}) {
        SCOPED_TRACE(stopped ? "stopped" : "ended by itself");
        ASSERT_TRUE(WriteFileBytes(hold, ""));
        prompts.AnswerPath(env.Work() + (stopped ? "/out/stopped.avi" : "/out/ended.avi"));
        ASSERT_TRUE(Focus(convert));
        Press(WXK_SPACE);
        ASSERT_TRUE(WaitUntil([&] { return stop->IsEnabled() && !RecordedArgs("enc").empty(); }));
        HandlePendingEvents();
        EXPECT_EQ(Focused(), stop) << NameOf(Focused());
        if (stopped) {
            Press(WXK_SPACE);
            ASSERT_TRUE(WaitUntil([&] { return window->stopRequested; }));
        }
        ASSERT_TRUE(wxRemoveFile(hold));
        ASSERT_TRUE(WaitUntil([&] { return convert->IsEnabled() && !window->dvdConverter->IsRunning(); }));
        HandlePendingEvents();
        EXPECT_EQ(Focused(), convert) << NameOf(Focused());
    }
}

// Tab moves the focus out of a grid, and its release goes to the next
// control: a click on another row then chooses that row once, as a click
// does. A title is read once, a chapter's snapshot taken once.
TEST_F(DvdKeyboardTest, AClickAfterTabLeftAGridChoosesItsRowOnce)
{
    const wxString runs = env.Work() + "/runs";
    WriteTool("mplayer", "ss=\nfor a; do case \"$a\" in dvd://*) title=${a#dvd://} ;; -identify) identify=1 ;; esac\n"
                         "  [ \"$prev\" = -ss ] && ss=$a; prev=$a; done\n"
                         "if [ -z \"$identify\" ]; then\n"
                         "  [ -n \"$ss\" ] && echo \"snapshot $title $ss\" >> '" + runs.utf8_string() + "'\n"
                         "  exit 0\n"
                         "fi\n"
                         "echo \"identify $title\" >> '" + runs.utf8_string() + "'\n"
                         "printf 'ID_DVD_TITLES=3\\nID_DVD_TITLE_1_LENGTH=300\\nID_DVD_TITLE_2_LENGTH=200\\n"
                         "ID_DVD_TITLE_3_LENGTH=100\\nID_DVD_TITLE_3_CHAPTERS=3\\n"
                         "CHAPTERS: 00:00:00.000,00:00:30.000,00:01:00.000,\\n'\n");
    Build(kFormats);
    OpenFolder("/dvd");
    ShowChapterGroup();
    ASSERT_EQ(window->gridTitle->GetNumberRows(), 3);
    ASSERT_TRUE(WaitUntilOnScreen(window)) << ScreenState(window);
    ASSERT_TRUE(TakeKeyboard(window)) << "the DVD window never got the keyboard";
    const std::vector<wxWindow*> controls = ControlsInLayoutOrder(window);

    const struct {
        const char* name;
        wxGrid* grid;
        int row;
        const char* run;  // what the click runs
    } cases[] = {
        {"title", window->gridTitle, 2, "identify 3\n"},
        {"chapter", window->gridChapter, 2, "snapshot 3 00:01:00.000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.grid->GetNumberRows(), c.row);
        ASSERT_TRUE(Focus(c.grid));
        ASSERT_NE(PressAndFollowFocus(window, WXK_TAB, wxMOD_NONE, controls), c.grid);
        HandlePendingEvents();
        const std::string before = ReadFileBytes(runs);

        const wxRect cell = c.grid->CellToRect(c.row, 0);
        const wxPoint centre =
            c.grid->CalcScrolledPosition(cell.GetPosition()) + wxPoint(cell.width / 2, cell.height / 2);
        wxUIActionSimulator user;
        user.MouseMove(c.grid->GetGridWindow()->ClientToScreen(centre));
        user.MouseClick();
        ASSERT_TRUE(WaitUntil([&] { return ReadFileBytes(runs).size() > before.size(); })) << ReadFileBytes(runs);
        HandlePendingEvents();
        EXPECT_EQ(ReadFileBytes(runs).substr(before.size()), c.run);
        EXPECT_EQ(c.grid == window->gridTitle ? window->selectedTitle : window->selectedChapter, c.row);
    }
}
