// The settings window as a frame: creation, showing on a page, hiding,
// closing, and the records it is handed.
#include "SettingsFixture.h"

#include <wx/button.h>
#include <wx/filefn.h>

#include <memory>

namespace {

using FrmConfigTest = SettingsWindowTest;

// After Build() the frame must have mainWindow as its parent, id 10035 and that title, and it must
// still be hidden: building never shows it.
TEST_F(FrmConfigTest, IsAHiddenChildFrameWithTheGivenIdTitleSizeAndStyle)
{
    Build();
    EXPECT_EQ(window->GetParent(), mainWindow);
    EXPECT_EQ(window->GetId(), 10035);
    EXPECT_EQ(window->GetTitle(), "frmConfig");
    // The given size is the smallest it opens with; it grows to what its
    // controls need (the window fit tests).
    EXPECT_GE(window->GetSize().x, 500);
    EXPECT_GE(window->GetSize().y, 700);
    EXPECT_FALSE(window->IsShown());

    // Each of the four flags must be set in full, since `style & flag` is compared with the whole
    // flag. The minimize and maximize boxes must be absent. `std::hex` prints a flag that fails in
    // hexadecimal.
    const long style = window->GetWindowStyleFlag();
    for (long flag : {wxCAPTION, wxSYSTEM_MENU, wxCLOSE_BOX, wxRESIZE_BORDER})
        EXPECT_EQ(style & flag, flag) << std::hex << flag;
    EXPECT_EQ(style & wxMINIMIZE_BOX, 0);
    EXPECT_EQ(style & wxMAXIMIZE_BOX, 0);

    // ASSERT rather than EXPECT, so the test ends here if the OK button pointer was never set
    // during building.
    ASSERT_NE(window->okButton, nullptr);
    // The theme's button colour, not the grey the window starts with.
    EXPECT_EQ(window->GetBackgroundColour(), wxButton::GetClassDefaultAttributes().colBg);
    EXPECT_NE(window->GetBackgroundColour(), wxColour(192, 192, 192));
}

// Pages are read back by position: the title and the id of each page must match the table row with
// the same index.
TEST_F(FrmConfigTest, HoldsSixPagesInTheirOrderAndTheThreeButtons)
{
    Build();
    wxNotebook* notebook = window->settingsNotebook;
    ASSERT_NE(notebook, nullptr);
    EXPECT_EQ(notebook->GetId(), 10000);
    const struct {
        const char* title;
        int id;
    } pages[] = {
        {"Params", 10001}, {"Params_ZR", 10007}, {"Sharp", 10013},
        {"Digest Photo Setting", 10031}, {"Ext Setting", 10043}, {"Output FileName", 10052},
    };
    // Asserted first, because the loop below indexes the notebook and the table up to 5 and would
    // read past the end on a shorter notebook.
    ASSERT_EQ(notebook->GetPageCount(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(notebook->GetPageText(i), pages[i].title);
        EXPECT_EQ(notebook->GetPage(i)->GetId(), pages[i].id);
        EXPECT_TRUE(notebook->GetPage(i)->HasFlag(wxSUNKEN_BORDER | wxTAB_TRAVERSAL));
    }
    // Page() reads the selection back as a zero-based index, so 0 means a new window opens on
    // "Params".
    EXPECT_EQ(Page(), 0);

    const struct {
        int id;
        const char* label;
    } buttons[] = {{10058, "&Cancel"}, {10059, "&Applies"}, {10060, "&OK"}};
    // FindWindow searches the frame's children by id, and dynamic_cast turns a control of the
    // wrong kind into null. The parent check requires each button to sit on the frame itself,
    // outside the notebook, so it serves every page.
    for (const auto& b : buttons) {
        auto* button = dynamic_cast<wxButton*>(window->FindWindow(b.id));
        ASSERT_NE(button, nullptr) << b.id;
        EXPECT_EQ(button->GetParent(), window);
        EXPECT_EQ(button->GetLabel(), b.label);
    }
    EXPECT_EQ(window->okButton->GetId(), 10060);
}

// The record is built on the heap and freed right after construction. The window's configParam
// must still hold the same eight pointers into the fixture's records, so the frame keeps its own
// copy of the struct.
TEST_F(FrmConfigTest, KeepsACopyOfTheEightPointersNotTheRecord)
{
    auto param = std::make_unique<frmConfigParam>(records.Param());
    window = new frmConfig(mainWindow, param.get());
    param.reset();  // the record may go; the objects stay shared

    const frmConfigParam& kept = window->configParam;
    EXPECT_EQ(kept.workingProfile, &records.workingProfile);
    EXPECT_EQ(kept.selectedProfile, &records.selectedProfile);
    EXPECT_EQ(kept.qualityParam, &records.quality);
    EXPECT_EQ(kept.ffmpegZrParam, &records.ffmpegZr);
    EXPECT_EQ(kept.digestPhotoParam, &records.digestPhoto);
    EXPECT_EQ(kept.extSettingParam, &records.extSetting);
    EXPECT_EQ(kept.fileNameParam, &records.fileName);
    EXPECT_EQ(kept.aspectFixResizeParam, &records.aspectFix);
}

// Construction with a record copies five quality texts into the working profile: videoSize into s,
// videoBitrate into b, audioBitrate into ab, audioRate into ar and audioChannel into ac. For
// example, "640x480" ends up in workingProfile.s. vcodec, the selected profile and the quality
// record itself stay as they were.
TEST_F(FrmConfigTest, BuildingCopiesTheQualityIntoTheWorkingProfileOnly)
{
    records.quality.videoSize = "640x480";
    records.quality.videoBitrate = "768k";
    records.quality.audioBitrate = "";  // empty texts are copied too
    records.quality.audioRate = "44100";
    records.quality.audioChannel = "2";
    records.workingProfile.ab = "128k";
    records.workingProfile.vcodec = "libx264";
    records.selectedProfile.s = "320x240";

    Build();

    EXPECT_EQ(records.workingProfile.s, "640x480");
    EXPECT_EQ(records.workingProfile.b, "768k");
    EXPECT_EQ(records.workingProfile.ab, "");
    EXPECT_EQ(records.workingProfile.ar, "44100");
    EXPECT_EQ(records.workingProfile.ac, "2");
    EXPECT_EQ(records.workingProfile.vcodec, "libx264");
    EXPECT_EQ(records.selectedProfile.s, "320x240");
    EXPECT_EQ(records.quality.videoSize, "640x480");
}

// RefreshProfileGridData repeats the copy from the quality record, so "1280x720" reaches s, and it
// does this without showing the window.
TEST_F(FrmConfigTest, RefreshCopiesTheCurrentQualityAgain)
{
    Build();
    records.quality.videoSize = "1280x720";
    records.quality.videoBitrate = "2048k";
    window->RefreshProfileGridData();
    EXPECT_EQ(records.workingProfile.s, "1280x720");
    EXPECT_EQ(records.workingProfile.b, "2048k");
    EXPECT_FALSE(window->IsShown());
}

// The constructor that takes an id leaves every configParam pointer null and copies nothing into
// the working profile. It still builds all six pages and leaves the frame hidden.
TEST_F(FrmConfigTest, BuiltWithoutRecordsTouchesNothing)
{
    records.workingProfile.s = "352x288";
    records.quality.videoSize = "640x480";
    window = new frmConfig(mainWindow, frmConfig::ID_FRMCONFIG);
    EXPECT_EQ(records.workingProfile.s, "352x288");
    EXPECT_EQ(window->configParam.workingProfile, nullptr);
    EXPECT_EQ(window->settingsNotebook->GetPageCount(), 6u);
    EXPECT_FALSE(window->IsShown());
}

// With no records, Init and Applies must neither open a prompt (prompts.Calls() stays empty) nor
// hide the window, and OK must still hide it.
TEST_F(FrmConfigTest, WithoutRecordsTheButtonsStoreNothingAndOkStillHides)
{
    ScriptedPrompts prompts;
    window = new frmConfig(mainWindow, frmConfig::ID_FRMCONFIG);
    window->Show(1);
    for (int id : {frmConfig::ID_BUTTON_PROFILE_INIT, frmConfig::ID_BUTTON_APPLIES})
        Click(id);
    EXPECT_TRUE(window->IsShown());
    Click(frmConfig::ID_BUTTON_CONFIG_OK);
    EXPECT_FALSE(window->IsShown());
    EXPECT_TRUE(prompts.Calls().empty());

    // A record with a missing pointer counts as none.
    delete window;
    // One null pointer out of eight is enough for construction to skip the copy, so s stays ""
    // even though videoSize is set. The calls that follow only have to return without failing.
    frmConfigParam partial = records.Param();
    partial.fileNameParam = nullptr;
    records.quality.videoSize = "640x480";
    window = new frmConfig(mainWindow, &partial);
    EXPECT_EQ(records.workingProfile.s, "");
    window->BuildControls();
    Click(frmConfig::ID_BUTTON_APPLIES);
}

// Show(int) takes page numbers from 1 to 6 and selects index page−1, while 0 keeps the current
// page. Its result is the frame's: true only when the visibility changed. Trace: Show(3) selects
// index 2, then Show(1) selects index 0.
TEST_F(FrmConfigTest, ShowWithAPageTurnsToItAndShows)
{
    Build();
    EXPECT_TRUE(window->Show(0));  // hidden before: the frame's result is true
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(Page(), 0);

    const struct {
        int page;
        int expected;
    } steps[] = {{6, 5}, {0, 5}, {3, 2}, {1, 0}, {5, 4}, {0, 4}};
    for (const auto& s : steps) {
        EXPECT_FALSE(window->Show(s.page)) << s.page;  // visible already
        EXPECT_EQ(Page(), s.expected) << s.page;
        EXPECT_TRUE(window->IsShown());
    }
}

// A page chosen while hidden stays chosen: Show(4) selects index 3, and a later Show(0) shows the
// window again on that same index.
TEST_F(FrmConfigTest, ShowWithAPageWhileHiddenKeepsThatPage)
{
    Build();
    EXPECT_TRUE(window->Show(4));
    EXPECT_EQ(Page(), 3);
    window->Hide();
    EXPECT_TRUE(window->Show(0));
    EXPECT_EQ(Page(), 3);
}

// After Show(3), index 2 is selected. Numbers past 6 and below 0 are ignored as pages but still
// show the window, which is already visible, so the result is false.
TEST_F(FrmConfigTest, ShowWithANumberThatNamesNoPageStaysOnThePageShownLast)
{
    Build();
    window->Show(3);
    for (int page : {7, 8, -1, 1000}) {
        EXPECT_FALSE(window->Show(page)) << page;
        EXPECT_EQ(Page(), 2) << page;
        EXPECT_TRUE(window->IsShown());
    }
}

TEST_F(FrmConfigTest, ShowWithAFlagStillShowsAndHidesWithoutTurningPages)
{
    Build();
    window->Show(5);
    ASSERT_EQ(Page(), 4);

    // Show(false) must hide, not turn to "page 0"; Show(true) must show, not
    // turn to page 1.
    EXPECT_TRUE(window->Show(false));
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(Page(), 4);
    EXPECT_TRUE(window->Show(true));
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(Page(), 4);
    // Show() with no argument means show; the window is visible already, so the result is false.
    EXPECT_FALSE(window->Show());
    EXPECT_EQ(Page(), 4);

    // The same through the frame's own interface.
    wxFrame* frame = window;
    EXPECT_TRUE(frame->Show(false));
    EXPECT_FALSE(window->IsShown());
    EXPECT_TRUE(frame->Show(true));
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(Page(), 4);
}

// Both paths are run in turn. ProcessIdle gives wx the chance to finish any deferred destruction
// of top-level windows; the window must survive it, stay in wxTopLevelWindows and keep index 1,
// which Show(2) selected.
TEST_F(FrmConfigTest, ClosingAndCancelOnlyHide)
{
    Build();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        window->Show(2);
        if (round == 0) {
            EXPECT_TRUE(window->Close());
        } else {
            wxWindow* cancel = window->FindWindow(10058);
            ASSERT_NE(cancel, nullptr);
            // The synthetic click carries the button as its event object and starts at the
            // button's handler, so it reaches the frame's handler the same way a real click does.
            wxCommandEvent click(wxEVT_BUTTON, 10058);
            click.SetEventObject(cancel);
            cancel->GetEventHandler()->ProcessEvent(click);
        }
        wxTheApp->ProcessIdle();
        EXPECT_FALSE(window->IsShown());
        EXPECT_FALSE(window->IsBeingDeleted());
        EXPECT_NE(wxTopLevelWindows.Find(window), nullptr);
        EXPECT_EQ(Page(), 1);  // the window comes back as it was left
    }
}

// With no Quillfern.ico in the working folder the frame has no icons. Once the file is copied from
// RunDir(), a newly built frame loads exactly one valid icon.
TEST_F(FrmConfigTest, TakesTheIconFromTheWorkingFolderWhenThere)
{
    Build();
    EXPECT_TRUE(window->GetIcons().IsEmpty());
    delete window;
    // Cleared after the delete so that window does not point at the destroyed frame.
    window = nullptr;

    ASSERT_TRUE(wxCopyFile(RunDir() + "/Quillfern.ico", env.Work() + "/Quillfern.ico"));
    Build();
    ASSERT_EQ(window->GetIcons().GetIconCount(), 1u);
    EXPECT_TRUE(window->GetIcons().GetIconByIndex(0).IsOk());
}

// Both resource helpers return invalid objects for these names, and ShowToolTips is true.
TEST_F(FrmConfigTest, ResourceHelpersGiveEmptyPictures)
{
    Build();
    EXPECT_FALSE(window->GetBitmapResource("folder.png").IsOk());
    EXPECT_FALSE(window->GetIconResource("Quillfern.ico").IsOk());
    EXPECT_TRUE(frmConfig::ShowToolTips());
}

}  // namespace
