// Every window of the program as the user opens it, in English and in
// German: it lies on the display, its controls keep their best size, and
// each caption shows its whole text apart from its neighbours. Run again on
// small and large displays, with and without a window manager.
#include "AppHarness.h"
#include "Captions.h"
#include "Catalog.h"
#include "CommandsSupport.h"
#include "TestWait.h"
#include "WindowFit.h"

#include "framepreview.h"
#include "frmabout.h"
#include "frmconfig.h"
#include "frmdvd.h"
#include "frmmain.h"

#include "CommandLine.h"

#include <wx/notebook.h>

#include <string>

namespace {

class WindowTextsTest : public AppHarness, public ::testing::WithParamInterface<const char*>
{
protected:
    // Waits until the window is on the screen and its captions show whole
    // (or the bound has passed), then checks it.
    void ExpectWhole(wxTopLevelWindow* window, const std::string& what)
    {
        SCOPED_TRACE(what);
        ASSERT_TRUE(WaitUntilOnScreen(window)) << ScreenState(window);
        WaitUntil([&] { return CaptionFaults(window).empty() && DisplayAreaOf(window).Contains(window->GetScreenRect()); });
        ExpectOnDisplay(window);
        ExpectControlsWhole(window);
        for (const std::string& fault : CaptionFaults(window))
            ADD_FAILURE() << fault;
    }
};

TEST_P(WindowTextsTest, EveryWindowShowsItsCaptionsWholeOnTheDisplay)
{
    ExpectTheDisplayAskedFor();
    UsingCatalog catalog(GetParam());
    ASSERT_TRUE(catalog.Loaded());
    Create();
    ASSERT_EQ(frame->GetTitle(), _("frmMain"));
    ExpectWhole(frame, "main window");

    frmConfig* settings = frame->settingsWindow;
    for (int page = 1; page <= static_cast<int>(settings->settingsNotebook->GetPageCount()); ++page) {
        settings->Show(page);
        ExpectWhole(settings, "settings, " + settings->settingsNotebook->GetPageText(page - 1).utf8_string());
    }
    settings->Close();

    // The preview window as a grab shows it (a stand-in tool gives the
    // picture).
    framePreview* preview = frame->previewWindow;
    const wxString stub = WriteGrabStub(env.Work());
    ASSERT_TRUE(WriteColourJpeg(env.Work() + "/pic.jpg", 320, 240, *wxRED));
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/ok1", ""));
    preview->SetParam(CommandLine::Quote(stub) + " $ARG[preview1] -i in.mp4 $ARG[preview2] " +
                          CommandLine::Quote(framePreview::SnapshotPath()),
                      10, "Tom & Jerry.mp4");
    preview->ShowPreview();
    ASSERT_TRUE(preview->IsShown());
    EXPECT_EQ(preview->m_fileNameLabel->GetLabelText(), "Tom & Jerry.mp4");
    ExpectWhole(preview, "preview");
    preview->Close();

    wxCommandEvent about(wxEVT_MENU, wxID_ABOUT);
    frame->ProcessWindowEvent(about);
    ASSERT_NE(frame->aboutWindow, nullptr);
    ExpectWhole(frame->aboutWindow, "about box");
    frame->aboutWindow->Close();

    frame->dvdWindow->Show();
    ExpectWhole(frame->dvdWindow, "DVD window");
    frame->dvdWindow->Close();
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowTextsTest, ::testing::Values("en", "de"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(WindowTextsOnDisplays, SmallAndLargeDisplaysWithAndWithoutAWindowManager)
{
    if (OnADisplayOfItsOwn())
        GTEST_SKIP() << "already on a display of its own";
    const struct {
        const char* size;
        const char* manager;
    } displays[] = {
        {"1024x768", ""}, {"1024x768", "openbox"}, {"1280x1024", "openbox"}, {"1920x1080", "openbox"},
    };
    for (const auto& d : displays) {
        SCOPED_TRACE(std::string(d.size) + " " + d.manager);
        wxString output;
        EXPECT_EQ(RunOnDisplay(d.size, "Languages/WindowTextsTest.*", &output, d.manager), 0) << output.utf8_string();
        EXPECT_TRUE(output.Contains("[  PASSED  ] 2 tests")) << output.utf8_string();
    }
}

}  // namespace
