// The DVD window with the keyboard alone: with every group shown, Tab goes
// round all its controls in the order of the layout, through the title and
// the chapter grids and out of them again, both ways.
#include "DvdWindowSupport.h"

#include "Keyboard.h"
#include "TestWait.h"

#include <wx/grid.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class DvdKeyboardTest : public DvdWindowTest
{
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
