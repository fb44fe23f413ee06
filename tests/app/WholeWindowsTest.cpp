// Every window whole on the screen, as the display server shows it: the
// main window, the settings window on each of its pages, the preview window
// and the about box, each with the frame a window manager puts around it
// within the screen and its inside no smaller than its layout needs. Run
// again on a 1024x768 screen, with and without a window manager, where the
// main window keeps the normal layout (the compact one is for screens at
// most 699 pixels high).
#include "AppHarness.h"
#include "OnScreen.h"
#include "WindowFit.h"

#include "framepreview.h"
#include "frmabout.h"
#include "frmconfig.h"
#include "frmmain.h"

#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

namespace {

class WholeWindowsTest : public AppHarness
{
};

}  // namespace

TEST_F(WholeWindowsTest, EveryWindowShowsWholeWithItsFrameOnTheScreen)
{
    ExpectTheDisplayAskedFor();
    Create();
    {
        SCOPED_TRACE("main window");
        ExpectWholeOnTheScreen(frame);
        // A screen of 700 pixels or more takes the normal layout whole: the
        // logo and the captions under the buttons stay.
        if (wxDisplay(0u).GetGeometry().height >= 700) {
            EXPECT_FALSE(frame->IsCompactLayout());
            EXPECT_TRUE(frame->logo180Bitmap->IsShown());
            EXPECT_TRUE(frame->configCaption->IsShown());
            EXPECT_TRUE(frame->previewCaption->IsShown());
        }
        ExpectControlsWhole(frame);
    }

    frmConfig* settings = frame->settingsWindow;
    for (int page = 1; page <= 6; ++page) {
        settings->Show(page);
        SCOPED_TRACE(settings->settingsNotebook->GetPageText(page - 1).utf8_string());
        ExpectWholeOnTheScreen(settings);
    }
    settings->Show(false);

    {
        SCOPED_TRACE("preview window");
        frame->previewWindow->Show(true);
        ExpectWholeOnTheScreen(frame->previewWindow);
        frame->previewWindow->Show(false);
    }

    {
        SCOPED_TRACE("about box");
        wxCommandEvent about(wxEVT_MENU, wxID_ABOUT);
        frame->ProcessWindowEvent(about);
        ASSERT_TRUE(frame->aboutWindow);
        ExpectWholeOnTheScreen(frame->aboutWindow);
    }
}

TEST(WholeWindowsOnASmallScreen, WithAndWithoutAWindowManager)
{
    ExpectPassingOnDisplays("WholeWindowsTest.*", 1, {{"1024x768", ""}, {"1024x768", "openbox"}});
}
