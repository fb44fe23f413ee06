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

#include <wx/filename.h>
#include <wx/grid.h>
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

    frmDVD* dvd = frame->dvdWindow;
    dvd->Show();
    ExpectWhole(dvd, "DVD window");
    // As an opened disc shows it: every group out, the chapter group too.
    for (wxSizer* group : std::initializer_list<wxSizer*>{dvd->sizerTitleGroup, dvd->sizerEncodeGroup, dvd->sizerStatusRow})
        dvd->sizerTop->Show(group, true);
    auto chapters = [dvd](bool on) {
        dvd->checkboxChapter->SetValue(on);
        wxCommandEvent chapters(wxEVT_CHECKBOX, frmDVD::ID_CHECKBOX_CHAPTER);
        chapters.SetInt(on);
        chapters.SetEventObject(dvd->checkboxChapter);
        dvd->checkboxChapter->GetEventHandler()->ProcessEvent(chapters);
    };
    chapters(true);
    ExpectWhole(dvd, "DVD window with every group");
    dvd->Close();
}

// A file added to the list shows every text of its row whole: the date,
// the folder, the length and the descriptions of the probe. Where the
// columns are wider than the list, it scrolls sideways to the last one.
TEST_P(WindowTextsTest, AnAddedFileShowsEveryTextOfItsRowWhole)
{
    ExpectTheDisplayAskedFor();
    UsingCatalog catalog(GetParam());
    ASSERT_TRUE(catalog.Loaded());
    const wxString folder = env.Root() + "/Videos of the summer holidays/2024 by the lake/camera one";
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString clip = folder + "/a clip with a long name.mp4";
    ASSERT_TRUE(MakeClip(clip, 2.0, "320x240"));
    Create();
    ASSERT_TRUE(WaitUntilOnScreen(frame)) << ScreenState(frame);
    frame->AddFileEntry(clip);

    wxGrid* grid = frame->inputFileGrid;
    ASSERT_EQ(grid->GetNumberRows(), 1);
    EXPECT_EQ(grid->GetCellValue(0, 5), folder);
    EXPECT_TRUE(grid->GetCellValue(0, 6).Contains("00:00:02")) << grid->GetCellValue(0, 6).utf8_string();
    const wxFont font = grid->GetDefaultCellFont();
    int total = 0;
    for (int c = 0; c < grid->GetNumberCols(); ++c) {
        const wxString text = grid->GetCellValue(0, c);
        SCOPED_TRACE(wxString::Format("column %d: \"%s\"", c, text).utf8_string());
        wxCoord width = 0, height = 0;
        grid->GetTextExtent(text, &width, &height, nullptr, nullptr, &font);
        // The grid draws a cell's text one pixel inside each of its edges.
        EXPECT_GE(grid->GetColSize(c), width + 2);
        total += grid->GetColSize(c);
    }
    // The scrolled area follows from the event loop.
    wxWindow* cells = grid->GetGridWindow();
    EXPECT_TRUE(WaitUntil([&] { return cells->GetVirtualSize().x >= total; }))
        << cells->GetVirtualSize().x << " of " << total;
    grid->MakeCellVisible(0, grid->GetNumberCols() - 1);
    EXPECT_TRUE(grid->IsVisible(0, grid->GetNumberCols() - 1, false));
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowTextsTest, ::testing::Values("en", "de"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(WindowTextsOnDisplays, SmallAndLargeDisplaysWithAndWithoutAWindowManager)
{
    ExpectPassingOnDisplays("Languages/WindowTextsTest.*", 4,
                            {{"1024x768", ""}, {"1024x768", "openbox"}, {"1280x1024", "openbox"},
                             {"1920x1080", "openbox"}});
}

}  // namespace
