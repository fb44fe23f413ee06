// The settings window as the main window makes it: its pages are built when
// it is first shown. Shown then, it holds what the last refresh gave it and
// is laid out and fitted exactly as a window whose pages were built at once.
#include "SettingsFixture.h"
#include "TestWait.h"

#include "ProfileGridTable.h"

#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

std::string Text(const wxString& text)
{
    return text.utf8_string();
}

std::string Flag(bool value)
{
    return value ? "1" : "0";
}

std::string ChoiceState(const wxChoice* choice)
{
    return std::to_string(choice->GetCount()) + " entries, #" + std::to_string(choice->GetSelection());
}

// What every control of the pages holds, named.
Values PageValues(frmConfig* w)
{
    Values v;
    for (int row = 0; row < ProfileGridTable::ROW_COUNT; ++row)
        v.emplace_back("grid row " + std::to_string(row), Text(w->profileGrid->GetCellValue(row, 0)));
    v.emplace_back("mirror", Flag(w->mirrorCheck->GetValue()));
    v.emplace_back("rotate 0", Flag(w->rotate0Radio->GetValue()));
    v.emplace_back("rotate 90", Flag(w->rotate90Radio->GetValue()));
    v.emplace_back("rotate 180", Flag(w->rotate180Radio->GetValue()));
    v.emplace_back("rotate 270", Flag(w->rotate270Radio->GetValue()));
    v.emplace_back("fix aspect", Flag(w->fixAspectCheck->GetValue()));
    v.emplace_back("resize method", std::to_string(w->resizeMethodRadioBox->GetSelection()));
    v.emplace_back("resize method usable", Flag(w->resizeMethodRadioBox->IsEnabled()));
    v.emplace_back("sharp", std::to_string(w->sharpSlider->GetValue()));
    v.emplace_back("contrast", std::to_string(w->contrastSlider->GetValue()));
    v.emplace_back("gamma", std::to_string(w->gammaSlider->GetValue()));
    v.emplace_back("sharp label", Text(w->sharpValueLabel->GetLabel()));
    v.emplace_back("contrast label", Text(w->contrastValueLabel->GetLabel()));
    v.emplace_back("gamma label", Text(w->gammaValueLabel->GetLabel()));
    v.emplace_back("thumb width", Text(w->thumbWidthText->GetValue()));
    v.emplace_back("thumb height", Text(w->thumbHeightText->GetValue()));
    v.emplace_back("rows", ChoiceState(w->digestRowsChoice));
    v.emplace_back("columns", ChoiceState(w->digestColsChoice));
    v.emplace_back("image format", ChoiceState(w->imageFormatChoice));
    v.emplace_back("print info", Flag(w->printInfoCheck->GetValue()));
    v.emplace_back("print time", Flag(w->printTimeCheck->GetValue()));
    v.emplace_back("postfix", Text(w->digestPostfixText->GetValue()));
    v.emplace_back("player 2", Text(w->player2PathText->GetValue()));
    v.emplace_back("player 3", Text(w->player3PathText->GetValue()));
    v.emplace_back("player 4", Text(w->player4PathText->GetValue()));
    v.emplace_back("target 2", Text(w->targetExt2Text->GetValue()));
    v.emplace_back("target 3", Text(w->targetExt3Text->GetValue()));
    v.emplace_back("target 4", Text(w->targetExt4Text->GetValue()));
    v.emplace_back("input filter", Text(w->inputExtFilterText->GetValue()));
    v.emplace_back("thru filter", Flag(w->thruExtFilterCheck->GetValue()));
    v.emplace_back("same input name", Flag(w->sameInputFileNameRadio->GetValue()));
    v.emplace_back("original name", Flag(w->originalFileNameRadio->GetValue()));
    v.emplace_back("name pattern", Text(w->fileNameText->GetValue()));
    v.emplace_back("overlap", ChoiceState(w->overlapChoice));
    return v;
}

// Where every control of the window lies and how large it is, and the
// window's inside.
Values Layout(frmConfig* w)
{
    Values v;
    const auto place = [&v](const std::string& name, wxWindow* c) {
        const wxRect r = c->GetRect();
        const wxSize least = c->GetMinSize();
        v.emplace_back(name, std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                                 std::to_string(r.height) + " least " + std::to_string(least.x) + "x" +
                                 std::to_string(least.y));
    };
    const wxSize inside = w->GetClientSize();
    v.emplace_back("inside", std::to_string(inside.x) + "x" + std::to_string(inside.y));
    for (wxWindow* c : w->GetChildren())
        place("window control " + std::to_string(c->GetId()), c);
    for (size_t page = 0; page < w->settingsNotebook->GetPageCount(); ++page) {
        int n = 0;
        for (wxWindow* c : w->settingsNotebook->GetPage(page)->GetChildren())
            place("page " + std::to_string(page + 1) + " control " + std::to_string(n++), c);
    }
    return v;
}

void ExpectSame(const Values& built, const Values& atOnce)
{
    ASSERT_EQ(built.size(), atOnce.size());
    for (size_t i = 0; i < built.size(); ++i)
        EXPECT_EQ(built[i], atOnce[i]);
}

class FirstShowTest : public SettingsWindowTest
{
protected:
    void TearDown() override
    {
        delete other;
        SettingsWindowTest::TearDown();
    }

    // Made as the main window makes it, the pages left for the first show.
    frmConfig* Make()
    {
        frmConfigParam param = records.Param();
        return new frmConfig(mainWindow, &param, frmConfig::ID_FRMCONFIG, _("frmConfig"), wxDefaultPosition,
                             wxSize(500, 700), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    }

    void SetRecords(const wxString& codec, bool mirror, int sharp, const wxString& rows, const wxString& player,
                    int nameRule, int overlap, bool fixAspect)
    {
        records.workingProfile.vcodec = codec;
        records.ffmpegZr.SetMirror(mirror);
        records.ffmpegZr.SetRotate(mirror ? 2 : 3);
        records.ffmpegZr.SetSharp(sharp);
        records.digestPhoto.SetDigestRows(rows);
        records.digestPhoto.SetPostfix(player + " sheet");
        records.extSetting.SetPlayerPath3(player);
        records.fileName.SetFileNameSettingRule(nameRule);
        records.fileName.SetOverlapRule(overlap);
        records.aspectFix.SetFixAspect(fixAspect);
    }

    frmConfig* other = nullptr;
};

// The main window refreshes the hidden window at start and after each
// profile choice, and changes the working profile and records in between
// without a refresh (a batch does). Pages built at the first show hold what
// the last refresh gave, exactly as pages built at once do.
TEST_F(FirstShowTest, PagesBuiltAtTheFirstShowHoldWhatTheLastRefreshGave)
{
    records.quality.SetVideoSize("352x288");
    SetRecords("mpeg4", true, 40, "3", "/opt/players/first", 1, 2, true);
    window = Make();
    other = Make();
    other->BuildControls();
    EXPECT_FALSE(window->ControlsBuilt());
    EXPECT_EQ(window->settingsNotebook->GetPageCount(), 6u);

    // A refresh while hidden: its values are the ones shown.
    records.quality.SetVideoSize("640x480");
    SetRecords("libx264", false, 90, "7", "/opt/players/second", 0, 1, false);
    window->RefreshProfileGridData();
    other->RefreshProfileGridData();
    EXPECT_FALSE(window->ControlsBuilt());
    EXPECT_EQ(records.workingProfile.s, "640x480");

    // Changes without a refresh reach neither window.
    records.quality.SetVideoSize("1280x720");
    records.workingProfile.s = "1280x720";
    SetRecords("edited", true, 200, "9", "/opt/players/third", 1, 0, true);

    window->Show(3);
    ASSERT_TRUE(window->ControlsBuilt());
    EXPECT_EQ(window->settingsNotebook->GetSelection(), 2);
    ExpectSame(PageValues(window), PageValues(other));
    EXPECT_EQ(window->profileGrid->GetCellValue(16, 0), "libx264");
    EXPECT_EQ(window->profileGrid->GetCellValue(4, 0), "640x480");
    EXPECT_EQ(window->sharpSlider->GetValue(), 90);
    EXPECT_EQ(window->digestRowsChoice->GetStringSelection(), "7");
    EXPECT_EQ(window->player3PathText->GetValue(), "/opt/players/second");
    EXPECT_TRUE(window->sameInputFileNameRadio->GetValue());
    EXPECT_FALSE(window->resizeMethodRadioBox->IsEnabled());

    // Later refreshes fill the built pages straight away.
    window->RefreshProfileGridData();
    EXPECT_EQ(window->profileGrid->GetCellValue(16, 0), "edited");
    EXPECT_EQ(window->sharpSlider->GetValue(), 200);
}

// A window built without records shows the built-in states, whichever way
// its pages were built; the frame's own show builds them too.
TEST_F(FirstShowTest, WithoutRecordsTheFirstShowGivesTheBuiltInStates)
{
    window = new frmConfig(mainWindow, frmConfig::ID_FRMCONFIG);
    other = new frmConfig(mainWindow, frmConfig::ID_FRMCONFIG);
    other->BuildControls();
    EXPECT_FALSE(window->ControlsBuilt());
    window->Show(true);
    ASSERT_TRUE(window->ControlsBuilt());
    ExpectSame(PageValues(window), PageValues(other));
    // Building again changes nothing.
    window->mirrorCheck->SetValue(true);
    window->BuildControls();
    EXPECT_TRUE(window->mirrorCheck->GetValue());
}

// Shown for the first time, the window takes the size and the layout of a
// window whose pages were built at once and then shown.
TEST_F(FirstShowTest, TheFirstShowLaysOutAndFitsAsAWindowBuiltAtOnce)
{
    records.digestPhoto.SetThumbWidth("1200");
    records.workingProfile.vcodec = "mpeg1video";
    window = Make();
    other = Make();
    other->BuildControls();

    for (int page : {1, 4, 6}) {
        SCOPED_TRACE(page);
        window->Show(page);
        other->Show(page);
        EXPECT_TRUE(WaitUntil([&] {
            return window->IsShownOnScreen() && other->IsShownOnScreen() && Layout(window) == Layout(other);
        })) << "the two windows differ";
        ExpectSame(Layout(window), Layout(other));
    }
}

}  // namespace
