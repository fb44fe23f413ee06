// Page 1 and the window's buttons: the working profile into the grid and
// back, the quality copied on every refresh, the page's reset, and what
// Apply, OK, Cancel and the close box do to the profile and the records.
#include "SettingsFixture.h"

#include "ChoiceTables.h"
#include "TranscodingProfile.h"

#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

namespace {

// Remembers which page the notebook showed when each message box came up.
class PagePrompts : public ScriptedPrompts
{
public:
    wxNotebook* notebook = nullptr;
    std::vector<int> pages;

    // Logs the notebook page before handing the call to the base class, so the scripted answer and
    // the call log behave as they would without this override; pages gets one entry per message
    // box, in the same order as those boxes in Calls().
    int Message(const wxString& message, const wxString& caption, long style, wxWindow* parent) override
    {
        // Before Build sets the notebook this records -2, which cannot be confused with a real
        // page index or with wxNOT_FOUND (-1), the value for no selection.
        pages.push_back(notebook ? notebook->GetSelection() : -2);
        return ScriptedPrompts::Message(message, caption, style, parent);
    }
};

class ProfilePageTest : public SettingsWindowTest
{
protected:
    // The notebook can only be wired after the base Build has made the window, so the page log
    // stays at -2 until this has run.
    frmConfig* Build()
    {
        SettingsWindowTest::Build();
        prompts.notebook = window->settingsNotebook;
        return window;
    }
    // The profile grid has one value column, with one row per profile field as numbered in
    // FIELD_CASES (0 to 26).
    wxString Cell(int row) { return window->profileGrid->GetCellValue(row, 0); }

    PagePrompts prompts;
};

// One row: the profile field, what the profile holds, what the grid shows,
// what Apply puts back.
struct FieldCase {
    // Exactly one of text and flag is set in each case; Hold and Held decide which by testing
    // flag.
    int row;
    wxString ProfileItem::*text;
    bool ProfileItem::*flag;
    // held is what the profile starts with, shown is what the grid shows after a refresh, and
    // stored is what comes back out of the grid. A flag field uses "1" and "0".
    const char* held;
    const char* shown;
    const char* stored;
};

// Null member pointers with an explicit type, so the braced FIELD_CASES entries can name the
// unused member.
wxString ProfileItem::*const NO_TEXT = nullptr;
bool ProfileItem::*const NO_FLAG = nullptr;

// Crop and pad rows show the leading integer and show 0 for empty or non-numeric text ("12px"
// gives 12, "abc" gives 0). The t and ss rows show six decimals ("10" gives "10.000000"). Codec
// rows keep their text as typed. Entry i describes grid row i.
const FieldCase FIELD_CASES[] = {
    {0, NO_TEXT, &ProfileItem::deinterlace, "1", "1", "1"},
    {1, NO_TEXT, &ProfileItem::psp, "0", "0", "0"},
    {2, &ProfileItem::b, NO_FLAG, "768k", "768k", "768k"},
    {3, &ProfileItem::r, NO_FLAG, "29.97", "29.97", "29.97"},
    {4, &ProfileItem::s, NO_FLAG, "", "", ""},
    {5, &ProfileItem::aspect, NO_FLAG, "16:9", "16:9", "16:9"},
    {6, &ProfileItem::croptop, NO_FLAG, "", "0", "0"},
    {7, &ProfileItem::cropbottom, NO_FLAG, "12px", "12", "12"},
    {8, &ProfileItem::cropleft, NO_FLAG, "-4", "-4", "-4"},
    {9, &ProfileItem::cropright, NO_FLAG, "abc", "0", "0"},
    {10, &ProfileItem::padtop, NO_FLAG, "8", "8", "8"},
    {11, &ProfileItem::padbottom, NO_FLAG, "", "0", "0"},
    {12, &ProfileItem::padleft, NO_FLAG, "2", "2", "2"},
    {13, &ProfileItem::padright, NO_FLAG, "0", "0", "0"},
    {14, &ProfileItem::padcolor, NO_FLAG, "000000", "000000", "000000"},
    {15, NO_TEXT, &ProfileItem::vn, "1", "1", "1"},
    {16, &ProfileItem::vcodec, NO_FLAG, "h263", "h263", "h263"},  // not an entry of the table
    {17, NO_TEXT, &ProfileItem::sameq, "1", "1", "1"},
    {18, NO_TEXT, &ProfileItem::pass2, "0", "0", "0"},
    {19, &ProfileItem::ab, NO_FLAG, "128k", "128k", "128k"},
    {20, &ProfileItem::ar, NO_FLAG, "44100", "44100", "44100"},
    {21, &ProfileItem::ac, NO_FLAG, "2", "2", "2"},
    {22, NO_TEXT, &ProfileItem::an, "0", "0", "0"},
    {23, &ProfileItem::acodec, NO_FLAG, "AC3", "AC3", "AC3"},  // "ac3" is, "AC3" is not
    {24, NO_TEXT, &ProfileItem::async, "1", "1", "1"},
    {25, &ProfileItem::t, NO_FLAG, "", "0.000000", "0.000000"},
    {26, &ProfileItem::ss, NO_FLAG, "10", "10.000000", "10.000000"},
};

void Hold(ProfileItem& p, const FieldCase& c)
{
    // A flag is set only by the exact text "1"; any other text clears it.
    if (c.flag)
        p.*c.flag = wxString(c.held) == "1";
    else
        p.*c.text = c.held;
}

// Turns a flag into "1" or "0" so that text rows and flag rows compare against the same string
// columns.
wxString Held(const ProfileItem& p, const FieldCase& c)
{
    return c.flag ? wxString(p.*c.flag ? "1" : "0") : p.*c.text;
}

TEST_F(ProfilePageTest, ProfileIntoTheGridAndBackRowByRow)
{
    Build();
    ProfileItem profile;
    for (const FieldCase& c : FIELD_CASES)
        Hold(profile, c);
    window->InitProfileGridData(&profile, &records.selectedProfile);
    for (const FieldCase& c : FIELD_CASES)
        EXPECT_EQ(Cell(c.row), c.shown) << "row " << c.row;

    // title and vol have no grid row, so they are set beforehand to show that
    // UpdateProfileGridData leaves fields without a row untouched.
    ProfileItem back;
    back.title = "untouched";
    back.vol = "256";
    window->UpdateProfileGridData(&back);
    for (const FieldCase& c : FIELD_CASES)
        EXPECT_EQ(Held(back, c), c.stored) << "row " << c.row;
    EXPECT_EQ(back.title, "untouched");
    EXPECT_EQ(back.vol, "256");
}

TEST_F(ProfilePageTest, ApplyStoresTheGridIntoTheWorkingProfile)
{
    for (const FieldCase& c : FIELD_CASES)
        Hold(records.workingProfile, c);
    // The quality overwrites size, bitrates, rate and channels on refresh.
    records.quality.videoSize = "";
    // The quality holds the profile's own values, so the refresh during Build writes back what is
    // already there and the stored column still holds.
    records.quality.videoBitrate = "768k";
    records.quality.audioBitrate = "128k";
    records.quality.audioRate = "44100";
    records.quality.audioChannel = "2";
    // mirror and exec have no grid row; Apply must carry them through unchanged.
    records.workingProfile.mirror = true;
    records.workingProfile.exec = "cores/ffmpegzr";
    Build();
    Apply();
    for (const FieldCase& c : FIELD_CASES)
        EXPECT_EQ(Held(records.workingProfile, c), c.stored) << "row " << c.row;
    EXPECT_TRUE(records.workingProfile.mirror);
    EXPECT_EQ(records.workingProfile.exec, "cores/ffmpegzr");
    // The default file-name record passes its check, so Apply raises no box.
    EXPECT_TRUE(prompts.Calls().empty());
}

bool Listed(const wxString* list, std::size_t count, const wxString& text)
{
    // A linear scan of a plain array with wxString ==, so the comparison is case-sensitive ("ac3"
    // matches, "AC3" does not).
    return std::find(list, list + count, text) != list + count;
}

// Every profile that the program ships, chosen in the main window (so the
// quality choices stand at "(None)" and take the profile's own values), goes
// through Apply and through OK without an edit: every command that the
// profile builds stays as it was.
TEST_F(ProfilePageTest, EveryShippedProfileBuildsTheSameCommandsAfterApplyAndOk)
{
    TranscodingProfile profiles;
    ASSERT_TRUE(profiles.LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM, SourceDir() + "/data/Transcoding_default.xml"));
    ASSERT_GT(profiles.GetCount(), 0u);
    // All flags off, then each flag on its own, passed to GetTranscodeCommand as preview, sharp
    // and alter.
    const struct {
        bool preview, sharp, alter;
    } forms[] = {{false, false, false}, {true, false, false}, {false, true, false}, {false, false, true}};
    const auto commands = [&forms](ProfileItem& p) {
        std::vector<wxString> texts;
        for (const auto& f : forms)
            texts.push_back(p.GetTranscodeCommand(f.preview, f.sharp, f.alter));
        return texts;
    };
    // Shows that at least one profile names a codec missing from the tables, so the vcodec and
    // acodec checks below really test text that is not in a table.
    bool sawUnlisted = false;
    for (int index = 0; index < static_cast<int>(profiles.GetCount()); ++index) {
        ProfileItem* shipped = profiles.GetProfileItem(index);
        for (bool ok : {false, true}) {
            SCOPED_TRACE(std::string(shipped->title.utf8_str()) + (ok ? " / OK" : " / Apply"));
            // Fresh records each pass, so nothing stored for one profile or button leaks into the
            // next.
            records = Records();
            records.selectedProfile.CopyFrom(shipped);
            records.workingProfile.CopyFrom(shipped);
            // The quality mirrors the profile, so the refresh's copy into size, bitrates, rate and
            // channels changes nothing.
            records.quality.videoSize = shipped->s;
            records.quality.videoBitrate = shipped->b;
            records.quality.audioBitrate = shipped->ab;
            records.quality.audioRate = shipped->ar;
            records.quality.audioChannel = shipped->ac;
            Build();
            window->Show(0);
            const std::vector<wxString> before = commands(records.workingProfile);
            // An empty first command would make the equality check below pass for any result.
            ASSERT_FALSE(before[0].empty());
            sawUnlisted = sawUnlisted || !Listed(vcodecstr, VCODECSTR_COUNT, shipped->vcodec) ||
                          !Listed(acodecstr, ACODECSTR_COUNT, shipped->acodec);
            if (ok)
                Ok();
            else
                Apply();
            // OK hides the window; Apply leaves it shown.
            EXPECT_EQ(window->IsShown(), !ok);
            EXPECT_EQ(commands(records.workingProfile), before);
            EXPECT_EQ(records.workingProfile.vcodec, shipped->vcodec);
            EXPECT_EQ(records.workingProfile.acodec, shipped->acodec);
            EXPECT_EQ(records.workingProfile.aspect, shipped->aspect);
            EXPECT_EQ(records.workingProfile.ar, shipped->ar);
            EXPECT_TRUE(prompts.Calls().empty());
            // Each pass builds a new window, so the old one is deleted and the pointer cleared.
            delete window;
            window = nullptr;
        }
    }
    EXPECT_TRUE(sawUnlisted) << "no shipped profile names a codec outside the tables";
}

TEST_F(ProfilePageTest, TypedValuesComeBackInTheRowsForms)
{
    Build();
    const struct {
        int row;
        const char* typed;
        wxString ProfileItem::*field;
        const char* stored;
    } cases[] = {
        {25, "10", &ProfileItem::t, "10.000000"},
        {26, "1.5", &ProfileItem::ss, "1.500000"},
        {6, "7 px", &ProfileItem::croptop, "7"},
        {16, "mpeg4", &ProfileItem::vcodec, "mpeg4"},
        {20, "22050", &ProfileItem::ar, "22050"},
        {2, " 1M ", &ProfileItem::b, " 1M "},
    };
    // SetCellValue changes the cell without opening an editor, so Apply reads the grid's own
    // value.
    for (const auto& c : cases)
        window->profileGrid->SetCellValue(c.row, 0, c.typed);
    Apply();
    for (const auto& c : cases)
        EXPECT_EQ(records.workingProfile.*c.field, c.stored) << c.row;
}

// A refresh takes rows 2, 4, 19, 20 and 21 from the quality and ignores the working profile's
// values for them.
TEST_F(ProfilePageTest, RefreshShowsTheQualityNotThePreviousProfileValues)
{
    records.workingProfile.s = "176x144";
    records.workingProfile.b = "64k";
    records.workingProfile.ab = "32k";
    records.workingProfile.ar = "8000";
    records.workingProfile.ac = "1";
    records.quality.videoSize = "640x480";
    records.quality.videoBitrate = "1024k";
    records.quality.audioBitrate = "192k";
    records.quality.audioRate = "48000";
    records.quality.audioChannel = "2";
    Build();
    EXPECT_EQ(Cell(2), "1024k");
    EXPECT_EQ(Cell(4), "640x480");
    EXPECT_EQ(Cell(19), "192k");
    EXPECT_EQ(Cell(20), "48000");
    EXPECT_EQ(Cell(21), "2");

    // An empty size stays empty, but the channel row is numeric, so an empty channel shows as "0".
    // The refresh also writes the quality back into the working profile, which is why s is checked
    // at the end.
    records.quality.videoSize = "";
    records.quality.audioChannel = "";
    window->RefreshProfileGridData();
    EXPECT_EQ(Cell(4), "");
    EXPECT_EQ(Cell(21), "0");
    EXPECT_EQ(records.workingProfile.s, "");
}

TEST_F(ProfilePageTest, PageOneResetShowsThePristineProfileUntilApplied)
{
    records.selectedProfile.s = "320x240";
    records.selectedProfile.b = "300k";
    records.selectedProfile.ab = "96k";
    records.selectedProfile.ar = "22050";
    records.selectedProfile.ac = "1";
    records.selectedProfile.vcodec = "flv";
    records.selectedProfile.deinterlace = true;
    records.quality.videoSize = "640x480";
    records.quality.videoBitrate = "1024k";
    records.workingProfile.vcodec = "libx264";
    records.ffmpegZr.sharp = 3;
    Build();
    window->Show(1);
    // A slider on another page is moved, to show that the page 1 reset touches only the grid.
    MoveSlider(window->sharpSlider, 99);

    // The reset fills the grid from the selected profile's own values, not from the quality; for
    // example, the bitrate shows 300k rather than the quality's 1024k.
    Click(frmConfig::ID_BUTTON_PROFILE_INIT);
    EXPECT_EQ(Cell(0), "1");
    EXPECT_EQ(Cell(2), "300k");
    EXPECT_EQ(Cell(4), "320x240");
    EXPECT_EQ(Cell(16), "flv");
    EXPECT_EQ(Cell(19), "96k");
    EXPECT_EQ(Cell(20), "22050");
    EXPECT_EQ(Cell(21), "1");
    EXPECT_EQ(window->sharpSlider->GetValue(), 99);  // other pages keep theirs
    EXPECT_EQ(records.workingProfile.vcodec, "libx264");

    // Cancel stores nothing, so s still holds the quality's size that the refresh in Build wrote.
    Cancel();
    EXPECT_EQ(records.workingProfile.vcodec, "libx264");
    EXPECT_EQ(records.workingProfile.s, "640x480");
    // Cancel hides the window without resetting the controls; shown again, the grid still holds
    // the reset values.
    window->Show(0);
    EXPECT_EQ(Cell(16), "flv");

    // Apply stores every page at once, including the slider moved before the reset. The selected
    // profile is read but never written.
    Apply();
    EXPECT_EQ(records.workingProfile.vcodec, "flv");
    EXPECT_EQ(records.workingProfile.s, "320x240");
    EXPECT_TRUE(records.workingProfile.deinterlace);
    EXPECT_EQ(records.ffmpegZr.sharp, 99);
    EXPECT_EQ(records.selectedProfile.s, "320x240");
}

TEST_F(ProfilePageTest, AValueStillBeingTypedIntoACellCountsOnApply)
{
    Build();
    wxGrid* grid = window->profileGrid;
    grid->SetGridCursor(3, 0);
    grid->EnableCellEditControl();
    ASSERT_TRUE(grid->IsCellEditControlShown());
    // GetCellEditor returns a reference that the caller must release with DecRef; the editor's
    // text control stays alive while the edit is open.
    wxGridCellEditor* editor = grid->GetCellEditor(3, 0);
    auto* text = dynamic_cast<wxTextCtrl*>(editor->GetWindow());
    editor->DecRef();
    ASSERT_NE(text, nullptr);
    // The text sits only in the open editor and not in the cell; Apply has to commit the open edit
    // for r to read "25".
    text->SetValue("25");
    Apply();
    EXPECT_EQ(records.workingProfile.r, "25");
}

TEST_F(ProfilePageTest, ARefreshDropsACellEditThatWasStillOpen)
{
    records.workingProfile.r = "30";
    Build();
    wxGrid* grid = window->profileGrid;
    grid->SetGridCursor(3, 0);
    grid->EnableCellEditControl();
    wxGridCellEditor* editor = grid->GetCellEditor(3, 0);
    auto* text = dynamic_cast<wxTextCtrl*>(editor->GetWindow());
    editor->DecRef();
    ASSERT_NE(text, nullptr);
    text->SetValue("typed");
    records.workingProfile.r = "24";
    // The refresh closes the open editor and throws away its text, and the cell shows the record's
    // new value instead.
    window->RefreshProfileGridData();
    EXPECT_FALSE(grid->IsCellEditControlEnabled());
    EXPECT_EQ(Cell(3), "24");
    Apply();
    EXPECT_EQ(records.workingProfile.r, "24");
}

TEST_F(ProfilePageTest, CancelAndCloseKeepEditsInTheControlsOnly)
{
    records.ffmpegZr.mirror = false;
    records.extSetting.playerPath2 = "old";
    records.workingProfile.padcolor = "black";
    Build();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Show with an argument above zero leaves Page() at that number minus one (Show(2) gives 1
        // here, Show(5) gives 4 later), and Show(0) keeps the current page.
        window->Show(2);
        window->mirrorCheck->SetValue(true);
        window->player2PathText->SetValue("new");
        window->profileGrid->SetCellValue(14, 0, "white");
        // Round 0 uses Cancel and round 1 uses the close box; both must hide the window without
        // storing anything.
        if (round == 0)
            Cancel();
        else
            window->Close();
        EXPECT_FALSE(window->IsShown());
        EXPECT_FALSE(records.ffmpegZr.mirror);
        EXPECT_EQ(records.extSetting.playerPath2, "old");
        EXPECT_EQ(records.workingProfile.padcolor, "black");
        // Shown again, each control keeps the unapplied edit, and the page has not moved.
        window->Show(0);
        EXPECT_TRUE(window->mirrorCheck->GetValue());
        EXPECT_EQ(window->player2PathText->GetValue(), "new");
        EXPECT_EQ(Cell(14), "white");
        EXPECT_EQ(Page(), 1);
    }
    Apply();
    EXPECT_TRUE(window->IsShown());  // Apply leaves the window shown
    EXPECT_TRUE(records.ffmpegZr.mirror);
    EXPECT_EQ(records.extSetting.playerPath2, "new");
    EXPECT_EQ(records.workingProfile.padcolor, "white");
}

TEST_F(ProfilePageTest, ARefreshWhileShownReplacesUnappliedEdits)
{
    records.extSetting.playerPath2 = "old";
    Build();
    // The refresh puts the record values back into every page, drops the unapplied text, and keeps
    // the window shown on the same page.
    window->Show(5);
    window->player2PathText->SetValue("unapplied");
    records.workingProfile.padcolor = "red";
    window->RefreshProfileGridData();
    EXPECT_EQ(window->player2PathText->GetValue(), "old");
    EXPECT_EQ(Cell(14), "red");
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(Page(), 4);
}

TEST_F(ProfilePageTest, OkStoresEverythingAndHides)
{
    Build();
    window->Show(3);
    MoveSlider(window->gammaSlider, 200);
    window->fileNameText->SetValue("<%DATE_TIME%>");
    window->overlapChoice->SetSelection(1);
    window->profileGrid->SetCellValue(23, 0, "vorbis");
    Ok();
    EXPECT_FALSE(window->IsShown());
    // OK hides the window and does not destroy it.
    EXPECT_FALSE(window->IsBeingDeleted());
    EXPECT_TRUE(prompts.Calls().empty());
    EXPECT_EQ(records.ffmpegZr.gamma, 200);
    EXPECT_EQ(records.fileName.fileNameString, "<%DATE_TIME%>");
    EXPECT_EQ(records.fileName.overlapRule, 1);
    EXPECT_EQ(records.workingProfile.acodec, "vorbis");
}

// A refused pattern, by Apply and by OK.
TEST_F(ProfilePageTest, RefusedPatternShowsTwoBoxesAndStoresAsItsButtonSays)
{
    const struct {
        bool ok;
        // True means Apply stored the grid and pages 2 to 5 despite the refused pattern. With OK
        // none of them is stored.
        bool restStored;  // the grid and pages 2 to 5
        // The notebook page when the second box appears: Apply raises it while page index 2 is
        // still showing, OK only after switching to index 5.
        int pageAtSecondBox;
    } cases[] = {{false, true, 2}, {true, false, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ok ? "OK" : "Apply");
        records = Records();
        records.fileName.fileNameSettingRule = 0;
        records.fileName.fileNameString = "kept";
        records.fileName.overlapRule = 2;
        Build();
        window->Show(3);
        // Both logs are cleared so that only the boxes raised by this Apply or OK are counted.
        prompts.Clear();
        prompts.pages.clear();
        window->profileGrid->SetCellValue(0, 0, "1");
        MoveSlider(window->sharpSlider, 44);
        window->thumbWidthText->SetValue("99");
        window->player3PathText->SetValue("vlc");
        ToggleCheck(window->fixAspectCheck, true);
        // The original-name radio makes the rule stored as 1, which differs from the record's 0.
        ChooseRadio(window->originalFileNameRadio);
        // The colon is a forbidden character, so the pattern is refused.
        window->fileNameText->SetValue("a:b");
        window->overlapChoice->SetSelection(0);

        if (c.ok)
            Ok();
        else
            Apply();

        ASSERT_EQ(prompts.Calls().size(), 2u);
        EXPECT_EQ(prompts.Calls()[0].message, "filename string include forbidden chars.");
        EXPECT_EQ(prompts.Calls()[1].message, "Cannot Change Output FileName!");
        EXPECT_EQ(prompts.Calls()[1].caption, "ERROR");
        EXPECT_EQ(prompts.Calls()[1].style & wxICON_MASK, wxICON_ERROR);
        ASSERT_EQ(prompts.pages.size(), 2u);
        EXPECT_EQ(prompts.pages[1], c.pageAtSecondBox);
        EXPECT_EQ(Page(), 5);
        EXPECT_TRUE(window->IsShown());

        // The rule is stored even though the pattern is refused, while the pattern text and the
        // overlap rule keep their old values.
        EXPECT_EQ(records.fileName.fileNameSettingRule, 1);
        EXPECT_EQ(records.fileName.fileNameString, "kept");
        EXPECT_EQ(records.fileName.overlapRule, 2);
        EXPECT_EQ(records.workingProfile.deinterlace, c.restStored);
        EXPECT_EQ(records.ffmpegZr.sharp == 44, c.restStored);
        EXPECT_EQ(records.digestPhoto.thumbWidth == 99, c.restStored);
        EXPECT_EQ(records.extSetting.playerPath3 == "vlc", c.restStored);
        EXPECT_EQ(records.aspectFix.fixAspect, c.restStored);
        // The user's input stays.
        EXPECT_EQ(window->fileNameText->GetValue(), "a:b");
        EXPECT_EQ(window->sharpSlider->GetValue(), 44);
        delete window;
        window = nullptr;
    }
}

}  // namespace
