// The settings window on GTK's default theme, in English and in German: at
// least the size its creator gives, wide enough for every notebook tab side
// by side (no scroll arrows), every control on every page at least as large
// as its best size, and the whole window on the display, judged once the
// display shows it (framed, where a window manager runs: the frame comes
// around the window only then, and the window must fit again with it).
#include "Catalog.h"
#include "OnScreen.h"
#include "SettingsFixture.h"
#include "TestWait.h"
#include "Toolkit.h"
#include "WindowFit.h"

#include <wx/display.h>
#include <wx/grid.h>
#include <wx/stopwatch.h>
#include <wx/translation.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

struct TabState {
    bool shown;   // GTK shows it (a tab behind the scroll arrows is not)
    bool inside;  // it lies within the notebook
    wxString title;
};

// What GTK itself says about the notebook's tabs.
std::vector<TabState> Tabs(wxNotebook* notebook)
{
    const wxRect box = Toolkit::LaidOutArea(notebook);
    std::vector<TabState> tabs;
    for (size_t i = 0; i < notebook->GetPageCount(); ++i) {
        wxRect a;
        const bool shown = Toolkit::NotebookTabShown(notebook, i, &a);
        tabs.push_back({shown, a.x >= box.x && a.x + a.width <= box.x + box.width && a.width > 1,
                        notebook->GetPageText(i)});
    }
    return tabs;
}

// The controls of one page, and the notebook and buttons around it, whose
// best size is larger than what the layout gave them.
std::vector<std::string> Cramped(frmConfig* window, size_t page)
{
    std::vector<wxWindow*> controls;
    for (wxWindow* child : window->settingsNotebook->GetPage(page)->GetChildren())
        controls.push_back(child);
    for (wxWindow* child : window->GetChildren())
        controls.push_back(child);
    // The grid shows every row where the display has the room; on a smaller
    // display it keeps its own least size and scrolls.
    const bool roomForEveryRow = DisplayAreaOf(window).height >= 1000;
    std::vector<std::string> cramped;
    for (wxWindow* c : controls) {
        const wxSize best = c == window->profileGrid && !roomForEveryRow ? c->GetMinSize() : c->GetBestSize();
        const wxSize given = c->GetSize();
        if (best.x > given.x || best.y > given.y) {
            std::ostringstream text;
            text << wxString(c->GetClassInfo()->GetClassName()).utf8_str() << " '" << c->GetLabel().utf8_str()
                 << "' (id " << c->GetId() << ") best " << best.x << "x" << best.y << ", given " << given.x << "x"
                 << given.y;
            cramped.push_back(text.str());
        }
    }
    return cramped;
}

bool AllTabsShown(wxNotebook* notebook)
{
    for (const TabState& tab : Tabs(notebook)) {
        if (!tab.shown || !tab.inside)
            return false;
    }
    return true;
}

class WindowFitTest : public SettingsWindowTest, public ::testing::WithParamInterface<const char*>
{
protected:
    // Runs the event loop until the condition holds. All the waits of a test
    // share one deadline: a loaded machine may take long for each window,
    // and a window that never fits does not hold up the test for long.
    bool WaitFor(const std::function<bool()>& condition) { return WaitUntil(condition, Remaining()); }
    int Remaining() const { return static_cast<int>(std::max(0L, kWaitDeadlineMs - clock.Time())); }

    wxStopWatch clock;

    void SetUp() override
    {
        SettingsWindowTest::SetUp();
        catalog = std::make_unique<UsingCatalog>(GetParam());
        ASSERT_TRUE(catalog->Loaded());
    }
    void TearDown() override
    {
        SettingsWindowTest::TearDown();
        catalog.reset();
    }

    std::unique_ptr<UsingCatalog> catalog;
};

TEST_P(WindowFitTest, EveryPageShowsAllItsControlsWithinTheDisplay)
{
    ExpectTheDisplayAskedFor();
    // Values that make the controls as wide as they get with the defaults.
    records.digestPhoto.SetThumbWidth("1200");
    records.digestPhoto.SetThumbHeight("1200");
    records.digestPhoto.SetDigestRows("100");
    records.workingProfile.vcodec = "mpeg1video";
    Build();
    if (GetParam()[0] != '\0') {
        ASSERT_NE(window->settingsNotebook->GetPageText(0), "Params");  // the catalog is in use
    }
    const wxSize given(500, 700);
    for (size_t page = 0; page < window->settingsNotebook->GetPageCount(); ++page) {
        SCOPED_TRACE(window->settingsNotebook->GetPageText(page).utf8_str());
        window->Show(static_cast<int>(page) + 1);
        ASSERT_TRUE(WaitUntilOnScreen(window, Remaining())) << ScreenState(window);
        wxWindow* shown = window->settingsNotebook->GetPage(page);
        WaitFor([&] {
            return shown->IsShownOnScreen() && Cramped(window, page).empty() &&
                   AllTabsShown(window->settingsNotebook) && DisplayAreaOf(window).Contains(window->GetScreenRect());
        });

        for (const std::string& c : Cramped(window, page))
            ADD_FAILURE() << c;
        for (const TabState& tab : Tabs(window->settingsNotebook)) {
            EXPECT_TRUE(tab.shown) << "tab '" << tab.title.utf8_str() << "' behind the scroll arrows";
            EXPECT_TRUE(tab.inside) << "tab '" << tab.title.utf8_str() << "' outside the notebook";
        }
        EXPECT_GE(window->GetSize().x, given.x);
        EXPECT_GE(window->GetSize().y, given.y);
        const wxRect area = wxDisplay(static_cast<unsigned int>(std::max(0, wxDisplay::GetFromWindow(window))))
                                .GetClientArea();
        const wxRect rect = window->GetScreenRect();
        EXPECT_TRUE(area.Contains(rect)) << "window " << rect.x << "," << rect.y << " " << rect.width << "x"
                                         << rect.height << " on a display area of " << area.width << "x"
                                         << area.height;
    }
}

// The window opens centred on the main window; wherever that stands, even
// partly off the screen, the settings window lies on the display.
TEST_P(WindowFitTest, OpensOnTheDisplayWhereverTheMainWindowStands)
{
    ExpectTheDisplayAskedFor();
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxPoint positions[] = {
        {area.x + 100, area.y + 50},
        {area.GetRight() - 150, area.GetBottom() - 100},
        {area.x - 250, area.y - 150},
        {area.GetRight() - 150, area.y - 150},
    };
    for (const wxPoint& at : positions) {
        SCOPED_TRACE(testing::Message() << "main window at " << at.x << "," << at.y);
        delete window;
        window = nullptr;
        mainWindow->SetSize(wxRect(at, wxSize(300, 200)));
        Build();
        window->Show(1);
        ASSERT_TRUE(WaitUntilOnScreen(window, Remaining())) << ScreenState(window);
        WaitFor([&] { return area.Contains(window->GetScreenRect()); });
        const wxRect rect = window->GetScreenRect();
        EXPECT_TRUE(area.Contains(rect)) << "window " << rect.x << "," << rect.y << " " << rect.width << "x"
                                         << rect.height;
        EXPECT_GE(rect.width, 500);
        EXPECT_GE(rect.height, 700);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowFitTest, ::testing::Values("", "de"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param[0] ? info.param : "Keys");
                         });

// The same on a small display, with and without a window manager's frame
// around the window, and framed on a display with room for every grid row.
TEST(WindowFitOnDisplays, SmallDisplayWithAndWithoutAWindowManager)
{
    ExpectPassingOnDisplays("Languages/WindowFitTest.*", 4,
                            {{"1024x768", ""}, {"1024x768", "openbox"}, {"1280x1024", "openbox"}});
}

}  // namespace
