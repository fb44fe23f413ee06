// What a screen reader says of every control of every window, read over the
// accessibility bus as a screen reader reads it: each control by its own
// label or by its purpose, never blank, never by a neighbour's label.
#include "AppHarness.h"
#include "OnScreen.h"
#include "ScreenReader.h"
#include "TestWait.h"

#include "MediaPlayerControls.h"
#include "framepreview.h"
#include "frmabout.h"
#include "frmconfig.h"
#include "frmmain.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/intl.h>
#include <wx/mediactrl.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <vector>

#include <gtest/gtest.h>

namespace {

// Fixture for the accessibility tests: each test builds the application through the harness and
// reads the controls back over the accessibility bus.
class ScreenReaderTest : public AppHarness
{
protected:
    void SetUp() override
    {
        AppHarness::SetUp();
        // ASSERT inside SetUp stops the test before its body runs, so every test here fails with
        // this message, rather than reading nothing, when the bus is not there; the base SetUp
        // runs first so the harness is ready before the bus is checked.
        ASSERT_TRUE(OnTheAccessibilityBus()) << "this test needs the accessibility bus (QF_TEST_ACCESSIBILITY)";
    }
};

}  // namespace

TEST_F(ScreenReaderTest, MainWindowSaysEachControlAsWhatItIs)
{
    Create();
    // The bus only reports what is mapped on screen, so the names are read only after the frame is
    // shown; on timeout ScreenState tells what the window looked like.
    ASSERT_TRUE(WaitUntilOnScreen(frame)) << ScreenState(frame);
    const MediaPlayerControls* player = frame->mediaPlayerControls;
    // Each entry pairs a control with the names it may be said by; ByOwnLabel expects the
    // control's own label. The grid and its inner grid window carry the same name because a screen
    // reader can land on either of them.
    const std::vector<SaidAs> table = {
        {frame->inputFileGrid, {Said("Input Control")}},
        {frame->inputFileGrid->GetGridWindow(), {Said("Input Control")}},
        {frame->mediaCtrl, {Said("Input video")}},
        ByOwnLabel(player->playPauseButton),
        {player->positionSlider, {Said("Position")}},
        {player->volumeSlider, {Said("Volume")}},
        ByOwnLabel(frame->playButton),
        ByOwnLabel(frame->playerButton),
        {frame->addDirectoryButton, {Said("Add Directory")}},
        ByOwnLabel(frame->subTreeCheck),
        {frame->addFileButton, {Said("Add File")}},
        {frame->deleteButton, {Said("Delete")}},
        {frame->deleteAllButton, {Said("Delete All")}},
        {frame->stopButton, {Said("Stop")}},
        {frame->convertButton, {Said("Convert")}},
        ByOwnLabel(frame->saveInputDirectoryRadio),
        ByOwnLabel(frame->saveThisDirectoryRadio),
        {frame->outputDirectoryText, {Said("Output Directory")}},
        {frame->outputFolderButton, {Said("Select Output Directory")}},
        ByOwnLabel(frame->sharpImageCheck),
        ByOwnLabel(frame->digestPhotoCheck),
        ByOwnLabel(frame->combinedVideoCheck),
        ByOwnLabel(frame->alterMethodCheck),
        {frame->profileChoice, {Said("Style")}},
        {frame->sizeChoice, {Said("Image Size")}},
        {frame->videoQualityChoice, {Said("Video Quality when sized")}},
        {frame->audioQualityChoice, {Said("Audio Quality")}},
        {frame->configButton, {Said("Edit Current")}},
        {frame->previewButton, {Said("Preview")}},
    };
    // The whole table is checked against what the bus reports for the frame.
    ExpectSaidAs(frame, table);
}

// Every page of the settings window in turn: its controls, the tabs and
// the buttons below.
TEST_F(ScreenReaderTest, SettingsWindowSaysEachControlOnEveryPageAsWhatItIs)
{
    Create();
    frmConfig* settings = frame->settingsWindow;
    // The controls are built before the table is filled, because the table reads the member
    // pointers of the controls.
    settings->BuildControls();
    // For buttons reached only by their window id, not by a member.
    const auto button = [settings](int id) { return ByOwnLabel(settings->FindWindow(id)); };
    // Gives three entries for one player: its path field, its browse button and its extension
    // field, named from the translated title. For example, the title "Player2" left untranslated
    // gives "Path of Player2", "Choose Player2" and "Target extensions of Player2".
    const auto player = [](const wxTextCtrl* path, const wxButton* browse, const wxTextCtrl* ext, const char* title) {
        const wxString name = wxGetTranslation(title);
        return std::vector<SaidAs>{
            {path, {wxString::Format(wxGetTranslation("Path of %s"), name)}},
            {browse, {wxString::Format(wxGetTranslation("Choose %s"), name)}},
            {ext, {wxString::Format(wxGetTranslation("Target extensions of %s"), name)}},
        };
    };
    // The notebook is expected to say its six tab titles in page order. Each slider is said by its
    // caption without the trailing colon, so "Sharp:" becomes "Sharp" through BeforeLast(':').
    std::vector<SaidAs> table = {
        {settings->settingsNotebook,
         {Said("Params"), Said("Params_ZR"), Said("Sharp"), Said("Digest Photo Setting"), Said("Ext Setting"),
          Said("Output FileName")}},
        // Params
        {settings->profileGrid, {Said("Params")}},
        {settings->profileGrid->GetGridWindow(), {Said("Params")}},
        ByOwnLabel(settings->profileInitButton),
        // Params_ZR
        ByOwnLabel(settings->mirrorCheck),
        ByOwnLabel(settings->rotate0Radio),
        ByOwnLabel(settings->rotate270Radio),
        ByOwnLabel(settings->rotate90Radio),
        ByOwnLabel(settings->rotate180Radio),
        ByOwnLabel(settings->fixAspectCheck),
        {settings->resizeMethodRadioBox, {Said("Pad margin"), Said("Cut margin")}},
        button(frmConfig::ID_BUTTON_ZRPARAM_INIT),
        // Sharp
        {settings->sharpSlider, {wxString(Said("Sharp:")).BeforeLast(':')}},
        {settings->contrastSlider, {wxString(Said("Contrast:")).BeforeLast(':')}},
        {settings->gammaSlider, {wxString(Said("Gamma:")).BeforeLast(':')}},
        ByOwnLabel(settings->sharpInitButton),
        // Digest Photo Setting
        {settings->thumbWidthText, {Said("Thumbnail width")}},
        {settings->thumbHeightText, {Said("Thumbnail height")}},
        {settings->digestRowsChoice, {Said("rows")}},
        {settings->digestColsChoice, {Said("colmuns")}},
        {settings->imageFormatChoice, {Said("Image format")}},
        ByOwnLabel(settings->printInfoCheck),
        ByOwnLabel(settings->printTimeCheck),
        {settings->digestPostfixText, {Said("Extenssible printing comennt")}},
        button(frmConfig::ID_BUTTON_DIGEST_INIT),
        // Ext Setting
        {settings->inputExtFilterText, {Said("Input Media's Ext filter")}},
        ByOwnLabel(settings->thruExtFilterCheck),
        button(frmConfig::ID_BUTTON_EXT_INIT),
        // Output FileName
        ByOwnLabel(settings->sameInputFileNameRadio),
        ByOwnLabel(settings->originalFileNameRadio),
        {settings->fileNameText, {Said("Original FileName")}},
        {settings->overlapChoice, {Said("Procedure when output filename overlaps")}},
        button(frmConfig::ID_BUTTON_OUTFILE_INIT),
        // Below the pages.
        button(frmConfig::ID_BUTTON_CONFIG_CANCEL),
        button(frmConfig::ID_BUTTON_APPLIES),
        ByOwnLabel(settings->okButton),
    };
    // Adds the entries of players 2, 3 and 4, nine in all, to the end of the table.
    for (const auto& players : {player(settings->player2PathText, settings->player2BrowseButton,
                                       settings->targetExt2Text, "Player2"),
                                player(settings->player3PathText, settings->player3BrowseButton,
                                       settings->targetExt3Text, "Player3"),
                                player(settings->player4PathText, settings->player4BrowseButton,
                                       settings->targetExt4Text, "Player4")})
        table.insert(table.end(), players.begin(), players.end());

    // Show takes the page number from 1 to 6, while the notebook counts its tabs from 0, hence
    // page - 1 in the trace. The same full table is passed on every page.
    for (int page = 1; page <= 6; ++page) {
        SCOPED_TRACE(settings->settingsNotebook->GetPageText(page - 1).utf8_string());
        settings->Show(page);
        ASSERT_TRUE(WaitUntilOnScreen(settings)) << ScreenState(settings);
        // The window can be on screen before the notebook has shown the newly chosen page, so that
        // page is waited for as well before the names are read.
        ASSERT_TRUE(WaitUntil([&] { return settings->settingsNotebook->GetCurrentPage()->IsShownOnScreen(); }));
        ExpectSaidAs(settings, table);
    }
}

TEST_F(ScreenReaderTest, PreviewWindowSaysEachControlAsWhatItIs)
{
    Create();
    framePreview* preview = frame->previewWindow;
    preview->Show(true);
    // The preview is shown by hand and waited for on screen before its names are read.
    ASSERT_TRUE(WaitUntilOnScreen(preview)) << ScreenState(preview);
    // The update-image button is found by its id; the other controls are members of the preview
    // window.
    ExpectSaidAs(preview, {
                              {preview->m_imagePanel, {Said("Preview")}},
                              {preview->m_slider, {Said("Position")}},
                              ByOwnLabel(preview->m_saveButton),
                              ByOwnLabel(preview->FindWindow(framePreview::ID_BUTTON_UPDATE_IMAGE)),
                              ByOwnLabel(preview->m_okButton),
                          });
}

TEST_F(ScreenReaderTest, AboutBoxSaysItsButtonAsWhatItIs)
{
    Create();
    wxCommandEvent about(wxEVT_MENU, wxID_ABOUT);
    // The about box is opened as the menu item would open it, by sending a wxID_ABOUT menu event
    // through the frame's own event handling; aboutWindow is only set after that, hence the
    // assertion that follows.
    frame->ProcessWindowEvent(about);
    frmAbout* box = frame->aboutWindow;
    ASSERT_TRUE(box);
    ASSERT_TRUE(WaitUntilOnScreen(box)) << ScreenState(box);
    // Only the close button is checked in the about box.
    ExpectSaidAs(box, {ByOwnLabel(box->m_closeButton)});
}
