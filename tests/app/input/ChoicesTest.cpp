// The size, video-quality and audio-quality choices, the quality they
// derive, the enabling rules and the two states of the main window.
#include "AppHarness.h"

#include "frmconfig.h"
#include "frmmain.h"

#include "ProfileItem.h"
#include "QualityParam.h"
#include "TranscodingProfile.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/mediactrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <vector>

namespace {

// Builds the main window once per test and gives the working profile known values, so every check
// can tell what came from the profile apart from what a size, quality or audio choice derived.
class ChoicesTest : public AppHarness
{
protected:
    void SetUp() override
    {
        AppHarness::SetUp();
        // An ASSERT in SetUp ends the test here, so no test body ever reaches frame when Create
        // failed.
        ASSERT_NE(Create(), nullptr);
        // A profile of known values, not the first of the list.
        frame->profileChoice->SetSelection(3);
        ProfileItem* p = frame->workingProfile;
        // These are the fallbacks the tests expect back: "400x300" and "300k" from GetVideoSize
        // and GetVideoBitrate when size or quality gives nothing, and "96k", "32000", "1" from the
        // audio getters for audio entry 0 or no selection.
        p->s = "400x300";
        p->b = "300k";
        p->ab = "96k";
        p->ar = "32000";
        p->ac = "1";
        // False keeps the size and video-quality choices enabled; only
        // NoVideoProfileKeepsTheShownSizeButUsesTheProfile and RunningAndIdleStates set it true.
        p->vn = false;
        // False keeps the audio choice enabled; AudioEntriesAndTheFixedAudioRule and
        // RunningAndIdleStates switch it on to check the fixed-audio rule.
        p->disable_change_audio = false;
    }

    // Selects an entry the way the user does: selection, then the event.
    void Choose(wxChoice* choice, int index)
    {
        // The selection and the event's int carry the same index, so a handler reading either sees
        // the same entry, -1 included.
        choice->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetInt(index);
        event.SetEventObject(choice);
        // ProcessEvent runs the handler synchronously, so the refreshed lists and QualityParam can
        // be checked as soon as Choose returns.
        choice->GetEventHandler()->ProcessEvent(event);
    }

    std::vector<wxString> Items(wxChoice* choice)
    {
        // Tests compare whole vectors, so both the order and the count of entries must match.
        std::vector<wxString> items;
        for (unsigned k = 0; k < choice->GetCount(); ++k)
            items.push_back(choice->GetString(k));
        return items;
    }

    // Dereferences the frame's pointer; SetUp has already asserted that the frame exists.
    QualityParam& Quality() { return *frame->qualityParam; }
};

// One row per size entry: bitrates[k] is what label k gives, and label k sits at list index k + 1
// because index 0 is always "(None)".
struct SizeGroupCase {
    int sizeIndex;
    const char* size;
    std::vector<const char*> labels;    // entries 1.. of the video-quality list
    std::vector<const char*> bitrates;  // what each of them gives
};

// Covers size entries 1 to 17; entry 0, "(None)", is tested on its own. Neighbouring sizes share a
// group: the two smallest-group sizes offer two qualities and the rest offer three, e.g. 480x272
// to 512x384 all give 512k, 768k and 1024k.
const SizeGroupCase kSizeGroups[] = {
    {1, "176x144", {"Normal (256k)", "High   (384k)"}, {"256k", "384k"}},
    {2, "240x180", {"Normal (256k)", "High   (384k)"}, {"256k", "384k"}},
    {3, "320x240", {"Normal (384k)", "High   (512k)"}, {"384k", "512k"}},
    {4, "352x288", {"Normal (384k)", "High   (512k)"}, {"384k", "512k"}},
    {5, "368x208", {"Normal (384k)", "High   (512k)"}, {"384k", "512k"}},
    {6, "480x272", {"Normal (512k)", "High   (768k)", "Higher (1024k)"}, {"512k", "768k", "1024k"}},
    {7, "480x320", {"Normal (512k)", "High   (768k)", "Higher (1024k)"}, {"512k", "768k", "1024k"}},
    {8, "512x288", {"Normal (512k)", "High   (768k)", "Higher (1024k)"}, {"512k", "768k", "1024k"}},
    {9, "512x384", {"Normal (512k)", "High   (768k)", "Higher (1024k)"}, {"512k", "768k", "1024k"}},
    {10, "640x360", {"Normal (768k)", "High   (1024k)", "Higher (2048k)"}, {"768k", "1024k", "2048k"}},
    {11, "640x480", {"Normal (768k)", "High   (1024k)", "Higher (2048k)"}, {"768k", "1024k", "2048k"}},
    {12, "720x480", {"Normal (768k)", "High   (1024k)", "Higher (2048k)"}, {"768k", "1024k", "2048k"}},
    {13, "720x540", {"Normal (768k)", "High   (1024k)", "Higher (2048k)"}, {"768k", "1024k", "2048k"}},
    {14, "960x540", {"Normal (2048k)", "High   (4096k)", "Higher (8192k)"}, {"2048k", "4096k", "8192k"}},
    {15, "1280x720", {"Normal (2048k)", "High   (4096k)", "Higher (8192k)"}, {"2048k", "4096k", "8192k"}},
    {16, "1440x1080", {"Normal (3072k)", "High   (8192k)", "Higher (16384k)"}, {"3072k", "8192k", "16384k"}},
    {17, "1920x1080", {"Normal (3072k)", "High   (8192k)", "Higher (16384k)"}, {"3072k", "8192k", "16384k"}},
};

TEST_F(ChoicesTest, EverySizeOffersItsGroupAndEveryEntryGivesItsBitrate)
{
    // For every size and quality pair the size is chosen again before the quality, so each check
    // starts from the list that size builds rather than from the previous pair.
    for (const SizeGroupCase& c : kSizeGroups) {
        SCOPED_TRACE(c.size);
        // Pins each index to its size text, so a reordered size list fails here instead of showing
        // up as wrong bitrates later.
        ASSERT_EQ(frame->sizeChoice->GetString(c.sizeIndex), c.size);
        // Runs from "(None)" through the last label, e.g. q = 0..3 for 640x360; q = 0 expects the
        // profile's "300k", and q = 2 expects bitrates[1], "1024k".
        for (int q = 0; q <= static_cast<int>(c.labels.size()); ++q) {
            SCOPED_TRACE(q);
            Choose(frame->sizeChoice, c.sizeIndex);
            Choose(frame->videoQualityChoice, q);
            std::vector<wxString> expected{"(None)"};
            for (const char* label : c.labels)
                expected.push_back(label);
            EXPECT_EQ(Items(frame->videoQualityChoice), expected);
            EXPECT_EQ(frame->videoQualityChoice->GetSelection(), q);
            EXPECT_TRUE(frame->videoQualityChoice->IsEnabled());
            EXPECT_EQ(Quality().GetVideoSize(), c.size);
            EXPECT_EQ(Quality().GetVideoBitrate(), q == 0 ? wxString("300k") : wxString(c.bitrates[q - 1]));
        }
    }
}

// With size "(None)" the quality list keeps three entries, all "(None)", keeps the earlier
// selection 2, and is disabled; size and bitrate both fall back to the profile.
TEST_F(ChoicesTest, SizeNoneTakesTheProfileAndDisablesTheQuality)
{
    Choose(frame->sizeChoice, 11);
    Choose(frame->videoQualityChoice, 2);
    Choose(frame->sizeChoice, 0);
    EXPECT_EQ(Items(frame->videoQualityChoice), (std::vector<wxString>{"(None)", "(None)", "(None)"}));
    EXPECT_EQ(frame->videoQualityChoice->GetSelection(), 2);
    EXPECT_FALSE(frame->videoQualityChoice->IsEnabled());
    EXPECT_EQ(Quality().GetVideoSize(), "400x300");
    EXPECT_EQ(Quality().GetVideoBitrate(), "300k");
}

// Moving from 1920x1080 with quality 3 to 320x240, whose group has only two labels, drops the
// selection to 0 and the bitrate to the profile's "300k". Moving back up to 640x480 with quality 2
// keeps index 2 and gives that group's "1024k".
TEST_F(ChoicesTest, QualityFollowsTheSizeAcrossGroups)
{
    // A quality beyond the new group shows "(None)" and takes the profile's.
    Choose(frame->sizeChoice, 17);
    Choose(frame->videoQualityChoice, 3);
    EXPECT_EQ(Quality().GetVideoBitrate(), "16384k");
    Choose(frame->sizeChoice, 3);
    EXPECT_EQ(Items(frame->videoQualityChoice), (std::vector<wxString>{"(None)", "Normal (384k)", "High   (512k)"}));
    EXPECT_EQ(frame->videoQualityChoice->GetSelection(), 0);
    EXPECT_EQ(Quality().GetVideoBitrate(), "300k");
    Choose(frame->videoQualityChoice, 2);
    EXPECT_EQ(Quality().GetVideoBitrate(), "512k");

    // A quality that exists in the new group stays and gives its bitrate.
    Choose(frame->sizeChoice, 11);
    EXPECT_EQ(frame->videoQualityChoice->GetSelection(), 2);
    EXPECT_EQ(frame->videoQualityChoice->GetString(2), "High   (1024k)");
    EXPECT_EQ(Quality().GetVideoBitrate(), "1024k");
}

TEST_F(ChoicesTest, NoSelectionsTakeTheProfile)
{
    Choose(frame->sizeChoice, 11);
    // Unselecting directly sends no event, so RefreshGUI is what must read wxNOT_FOUND and fall
    // back to the profile while keeping 640x480's four entries.
    frame->videoQualityChoice->SetSelection(wxNOT_FOUND);
    frame->RefreshGUI();
    EXPECT_EQ(Quality().GetVideoBitrate(), "300k");
    EXPECT_EQ(frame->videoQualityChoice->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(frame->videoQualityChoice->GetCount(), 4u);

    // No size selected: size and bitrate from the profile, list untouched.
    Choose(frame->videoQualityChoice, 3);
    // With the quality at 3 and no size selected, the refresh leaves the quality list and its
    // selection as they were, and takes both the size and the bitrate from the profile.
    frame->sizeChoice->SetSelection(wxNOT_FOUND);
    frame->RefreshGUI();
    EXPECT_EQ(Quality().GetVideoSize(), "400x300");
    EXPECT_EQ(Quality().GetVideoBitrate(), "300k");
    EXPECT_EQ(frame->videoQualityChoice->GetCount(), 4u);
    EXPECT_EQ(frame->videoQualityChoice->GetSelection(), 3);
}

TEST_F(ChoicesTest, NoVideoProfileKeepsTheShownSizeButUsesTheProfile)
{
    Choose(frame->sizeChoice, 11);
    Choose(frame->videoQualityChoice, 2);
    // The size selection survives but is disabled. Unlike size "(None)", the quality selection is
    // reset to 0 here.
    frame->workingProfile->vn = true;
    frame->RefreshGUI();
    EXPECT_EQ(frame->sizeChoice->GetSelection(), 11);
    EXPECT_FALSE(frame->sizeChoice->IsEnabled());
    EXPECT_EQ(Items(frame->videoQualityChoice), (std::vector<wxString>{"(None)", "(None)", "(None)"}));
    EXPECT_EQ(frame->videoQualityChoice->GetSelection(), 0);
    EXPECT_FALSE(frame->videoQualityChoice->IsEnabled());
    EXPECT_EQ(Quality().GetVideoSize(), "400x300");
    EXPECT_EQ(Quality().GetVideoBitrate(), "300k");
}

TEST_F(ChoicesTest, AudioEntriesAndTheFixedAudioRule)
{
    // index -1 sends wxNOT_FOUND. fixed mirrors disable_change_audio and affects only the
    // enabling: entry 3 gives 192k, 48000 and 2 whether fixed or not.
    struct Case {
        int index;
        bool fixed;
        const char* bitrate;
        const char* rate;
        const char* channels;
    };
    // Entries 1 to 3 give their own triples whatever the profile holds; entry 0 and -1 both give
    // the profile's 96k, 32000 and 1.
    const Case cases[] = {
        {0, false, "96k", "32000", "1"},  {1, false, "64k", "22050", "2"}, {2, false, "128k", "44100", "2"},
        {3, false, "192k", "48000", "2"}, {3, true, "192k", "48000", "2"}, {0, true, "96k", "32000", "1"},
        {-1, false, "96k", "32000", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << (c.fixed ? " fixed" : ""));
        frame->workingProfile->disable_change_audio = c.fixed;
        Choose(frame->audioQualityChoice, c.index);
        EXPECT_EQ(frame->audioQualityChoice->IsEnabled(), !c.fixed);
        EXPECT_EQ(Quality().GetAudioBitrate(), c.bitrate);
        EXPECT_EQ(Quality().GetAudioRate(), c.rate);
        EXPECT_EQ(Quality().GetAudioChannel(), c.channels);
    }

    // "(None)" with a profile that sets no audio values leaves them empty.
    frame->workingProfile->ab.clear();
    frame->workingProfile->ar.clear();
    frame->workingProfile->ac.clear();
    Choose(frame->audioQualityChoice, 0);
    EXPECT_TRUE(Quality().GetAudioBitrate().empty());
    EXPECT_TRUE(Quality().GetAudioRate().empty());
    EXPECT_TRUE(Quality().GetAudioChannel().empty());
}

TEST_F(ChoicesTest, FirstProfileAlwaysMakesADigestPhoto)
{
    // Under profile 3 a refresh leaves an unchecked digest photo unchecked.
    frame->digestPhotoCheck->SetValue(false);
    frame->RefreshGUI();
    EXPECT_FALSE(frame->digestPhotoCheck->GetValue());  // profile 3

    // Under profile 0 both RefreshGUI and a size Choose check the box again and keep it enabled,
    // even after it was unchecked by hand.
    frame->profileChoice->SetSelection(0);
    frame->RefreshGUI();
    EXPECT_TRUE(frame->digestPhotoCheck->GetValue());
    frame->digestPhotoCheck->SetValue(false);
    Choose(frame->sizeChoice, 2);
    EXPECT_TRUE(frame->digestPhotoCheck->GetValue());
    EXPECT_TRUE(frame->digestPhotoCheck->IsEnabled());

    // Another profile does not uncheck it.
    frame->profileChoice->SetSelection(1);
    frame->RefreshGUI();
    EXPECT_TRUE(frame->digestPhotoCheck->GetValue());
}

// Only the selected profile's vtag and acodec are read. Among these cases "DivX", "AAC" and
// "libfaac" allow joining, and only with at least two rows; a refusal leaves the check both
// disabled and unchecked.
TEST_F(ChoicesTest, JoiningNeedsAJoinableProfileAndTwoRows)
{
    struct Case {
        const char* vtag;
        const char* acodec;
        int rows;
        bool allowed;
    };
    const Case cases[] = {
        {"DivX", "", 2, true},     {"DivX", "", 1, false},    {"", "AAC", 2, true},     {"", "libfaac", 3, true},
        {"", "mp3", 2, false},     {"", "", 2, false},        {"xvid", "libmp3lame", 2, false},
        {"divx", "aac", 0, false},
    };
    wxGrid* grid = frame->inputFileGrid;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vtag << "/" << c.acodec << "/" << c.rows);
        // The grid is rebuilt for each case so that it holds exactly c.rows rows.
        if (grid->GetNumberRows() > 0)
            grid->DeleteRows(0, grid->GetNumberRows());
        if (c.rows > 0)
            grid->AppendRows(c.rows);
        frame->selectedProfile->vtag = c.vtag;
        frame->selectedProfile->acodec = c.acodec;
        // The working profile is not what the rule reads.
        frame->workingProfile->vtag = c.allowed ? "" : "divx";
        frame->workingProfile->acodec = c.allowed ? "" : "aac";
        // The check is forced on and enabled first, so a refused case must turn both off itself.
        frame->combinedVideoCheck->Enable(true);
        frame->combinedVideoCheck->SetValue(true);
        frame->RefreshGUI();
        EXPECT_EQ(frame->combinedVideoCheck->IsEnabled(), c.allowed);
        EXPECT_EQ(frame->combinedVideoCheck->GetValue(), c.allowed);
    }
}

TEST_F(ChoicesTest, OutputFolderControlsFollowTheRadioButtons)
{
    // Does for a radio button what Choose does for a choice: sets the value, then handles the
    // event synchronously.
    auto pick = [&](wxRadioButton* radio) {
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
        event.SetEventObject(radio);
        radio->GetEventHandler()->ProcessEvent(event);
    };
    // Saving next to the input disables the folder text and both folder buttons;
    // outputFolderButton stays enabled.
    pick(frame->saveInputDirectoryRadio);
    EXPECT_FALSE(frame->outputDirectoryText->IsEnabled());
    EXPECT_FALSE(frame->selectButton->IsEnabled());
    EXPECT_FALSE(frame->openOutDirButton->IsEnabled());
    EXPECT_TRUE(frame->outputFolderButton->IsEnabled());

    // The idle state after a batch enables the buttons, not the text.
    frame->EnableGUI(false);
    frame->EnableGUI(true);
    EXPECT_FALSE(frame->outputDirectoryText->IsEnabled());
    EXPECT_TRUE(frame->selectButton->IsEnabled());
    EXPECT_TRUE(frame->openOutDirButton->IsEnabled());

    pick(frame->saveThisDirectoryRadio);
    EXPECT_TRUE(frame->outputDirectoryText->IsEnabled());
    EXPECT_TRUE(frame->selectButton->IsEnabled());
    EXPECT_TRUE(frame->openOutDirButton->IsEnabled());
}

TEST_F(ChoicesTest, RunningAndIdleStates)
{
    // Running disables each of these and idle re-enables them; the untouched list stays enabled in
    // both states, and the stop button does the opposite of the list.
    std::vector<wxWindow*> switched = {
        frame->addDirectoryButton, frame->subTreeCheck,       frame->addFileButton,     frame->deleteButton,
        frame->deleteAllButton,    frame->openOutDirButton,   frame->playButton,        frame->saveInputDirectoryRadio,
        frame->saveThisDirectoryRadio, frame->outputDirectoryText, frame->selectButton, frame->digestPhotoCheck,
        frame->sharpImageCheck,    frame->combinedVideoCheck, frame->mediaCtrl,         frame->profileChoice,
        frame->sizeChoice,         frame->videoQualityChoice, frame->audioQualityChoice, frame->configButton,
        frame->previewButton,      frame->alterMethodCheck,   frame->alterMethodIpodCheck, frame->convertButton,
    };
    std::vector<wxWindow*> untouched = {frame->playerButton, frame->outputFolderButton, frame->previewLiteButton,
                                        frame->inputFileGrid};

    // The this-folder radio and size 11 are set first so that the folder text, select button and
    // quality choice are expected enabled in the idle state; with size "(None)" the quality would
    // stay disabled.
    frame->saveThisDirectoryRadio->SetValue(true);
    Choose(frame->sizeChoice, 11);
    frame->EnableGUI(false);
    EXPECT_TRUE(frame->stopButton->IsEnabled());
    for (wxWindow* w : switched)
        EXPECT_FALSE(w->IsEnabled()) << w->GetId();
    for (wxWindow* w : untouched)
        EXPECT_TRUE(w->IsEnabled()) << w->GetId();
    // Of the edit menu, the digest photo and extension filter items follow the running state,
    // while the settings and output-filename items stay enabled.
    EXPECT_FALSE(frame->editMenu->IsEnabled(frmMain::ID_MENUITEM_DIGEST_PHOTO));
    EXPECT_FALSE(frame->editMenu->IsEnabled(frmMain::ID_MENUITEM_INPUT_FILE_EXT_FILTER));
    EXPECT_TRUE(frame->editMenu->IsEnabled(frmMain::ID_MENUITEM_PARAMS_ZR));
    EXPECT_TRUE(frame->editMenu->IsEnabled(frmMain::ID_MENUITEM_OUTPUT_FILENAME));

    frame->EnableGUI(true);
    EXPECT_FALSE(frame->stopButton->IsEnabled());
    for (wxWindow* w : switched)
        EXPECT_TRUE(w->IsEnabled()) << w->GetId();
    EXPECT_TRUE(frame->editMenu->IsEnabled(frmMain::ID_MENUITEM_DIGEST_PHOTO));
    EXPECT_TRUE(frame->editMenu->IsEnabled(frmMain::ID_MENUITEM_INPUT_FILE_EXT_FILTER));

    // The idle state's exceptions: no size, fixed audio. A no-video profile
    // gets its size choices back until the next refresh.
    frame->workingProfile->vn = true;
    frame->workingProfile->disable_change_audio = true;
    frame->EnableGUI(true);
    EXPECT_TRUE(frame->sizeChoice->IsEnabled());
    EXPECT_TRUE(frame->videoQualityChoice->IsEnabled());
    EXPECT_FALSE(frame->audioQualityChoice->IsEnabled());
    frame->sizeChoice->SetSelection(0);
    frame->EnableGUI(true);
    EXPECT_FALSE(frame->videoQualityChoice->IsEnabled());
}

TEST_F(ChoicesTest, ChoosingAProfileResetsTheQualityAndDiscardsEdits)
{
    // Profile 4 must exist for GetProfileItem(4) and the selection below.
    ASSERT_GE(frame->transcodingProfile->GetCount(), 5u);
    Choose(frame->sizeChoice, 11);
    Choose(frame->videoQualityChoice, 2);
    Choose(frame->audioQualityChoice, 3);
    frame->workingProfile->vcodec = "edited";

    const ProfileItem* chosen = frame->transcodingProfile->GetProfileItem(4);
    frame->profileChoice->SetSelection(4);
    // The profile event resets all three choices to 0 and copies the chosen profile into both the
    // working and the selected profile, so the "edited" vcodec is lost.
    Choose(frame->profileChoice, 4);
    EXPECT_EQ(frame->sizeChoice->GetSelection(), 0);
    EXPECT_EQ(frame->videoQualityChoice->GetSelection(), 0);
    EXPECT_EQ(frame->audioQualityChoice->GetSelection(), 0);
    EXPECT_EQ(frame->workingProfile->title, chosen->title);
    EXPECT_EQ(frame->workingProfile->vcodec, chosen->vcodec);
    EXPECT_EQ(frame->selectedProfile->title, chosen->title);
    EXPECT_EQ(frame->selectedProfile->vtag, chosen->vtag);
    // The new profile's own values apply, and the settings window took the
    // quality just derived into the working profile.
    EXPECT_EQ(Quality().GetVideoSize(), chosen->s);
    EXPECT_EQ(Quality().GetVideoBitrate(), chosen->b);
    EXPECT_EQ(Quality().GetAudioBitrate(), chosen->ab);
    EXPECT_EQ(frame->workingProfile->s, Quality().GetVideoSize());
    EXPECT_EQ(frame->workingProfile->ab, Quality().GetAudioBitrate());
}

// The settings window is built when it is first opened: opened after a
// profile choice, it shows the chosen profile with the quality just derived,
// not what the main window changed in the working profile afterwards.
TEST_F(ChoicesTest, SettingsFirstOpenedAfterAProfileChoiceShowTheChosenProfile)
{
    frmConfig* settings = frame->settingsWindow;
    // The settings window exists from the start, but its controls are built on first opening; a
    // profile choice alone does not build them.
    ASSERT_FALSE(settings->ControlsBuilt());
    ASSERT_GE(frame->transcodingProfile->GetCount(), 5u);
    const ProfileItem* chosen = frame->transcodingProfile->GetProfileItem(4);
    frame->profileChoice->SetSelection(4);
    Choose(frame->profileChoice, 4);
    EXPECT_FALSE(settings->ControlsBuilt());
    // The derived size is captured right after the choice; the later vcodec change must not reach
    // the grid built at opening.
    const wxString quality = frame->workingProfile->s;
    frame->workingProfile->vcodec = "changed after the choice";

    // The menu event is sent to the frame, which opens and builds the settings window
    // synchronously.
    wxCommandEvent open(wxEVT_MENU, frmMain::ID_MENUITEM_PARAMS_ZR);
    frame->ProcessWindowEvent(open);
    ASSERT_TRUE(settings->IsShown());
    ASSERT_TRUE(settings->ControlsBuilt());
    EXPECT_EQ(settings->settingsNotebook->GetSelection(), 1);
    // Column 0 holds the profile as it was at the choice: row 16 shows the chosen vcodec, not the
    // later change, row 4 the captured size, and row 19 the derived audio bitrate.
    EXPECT_EQ(settings->profileGrid->GetCellValue(16, 0), chosen->vcodec);
    EXPECT_EQ(settings->profileGrid->GetCellValue(4, 0), quality);
    EXPECT_EQ(settings->profileGrid->GetCellValue(19, 0), Quality().GetAudioBitrate());
    settings->Close();
}

}  // namespace
