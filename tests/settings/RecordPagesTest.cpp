// Pages 2 to 6: each record to its controls on a refresh, the controls back
// into the record on Apply, the reset buttons and the small handlers.
#include "SettingsFixture.h"

#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

class RecordPagesTest : public SettingsWindowTest
{
protected:
    // The records as they are, into the controls.
    void Refresh() { window->RefreshProfileGridData(); }

    // Codes 1 to 3 map to the 90, 180 and 270 buttons; any other code maps to the 0 button, the
    // one a refresh selects for out-of-range codes such as 7 or -1.
    wxRadioButton* RotateRadio(int code)
    {
        switch (code) {
        case 1: return window->rotate90Radio;
        case 2: return window->rotate180Radio;
        case 3: return window->rotate270Radio;
        default: return window->rotate0Radio;
        }
    }

    ScriptedPrompts prompts;
};

// ---- FFmpegZrParam ----

TEST_F(RecordPagesTest, FFmpegZrRoundTrip)
{
    // The sliders hold 0 to 255, so sharp 300 shows and stores as 255 and contrast -5 as 0. A
    // rotate code outside 0 to 3 shows and stores as 0.
    const struct {
        bool mirror;
        int rotate, sharp, contrast, gamma;
        int shownRotate;  // the button that stands selected
        int sliderSharp, sliderContrast, sliderGamma;
        int storedRotate;
    } cases[] = {
        {false, 0, 0, 128, 128, 0, 0, 128, 128, 0},
        {true, 1, 30, 100, 200, 1, 30, 100, 200, 1},
        {false, 2, 255, 0, 255, 2, 255, 0, 255, 2},
        {true, 3, 1, 2, 3, 3, 1, 2, 3, 3},
        {false, 7, 300, -5, 128, 0, 255, 0, 128, 0},   // outside what the controls hold
        {true, -1, 10, 10, 10, 0, 10, 10, 10, 0},
    };
    Build();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotate " << c.rotate << " sharp " << c.sharp);
        records.ffmpegZr.mirror = c.mirror;
        records.ffmpegZr.rotate = c.rotate;
        records.ffmpegZr.sharp = c.sharp;
        records.ffmpegZr.contrast = c.contrast;
        records.ffmpegZr.gamma = c.gamma;
        Refresh();
        EXPECT_EQ(window->mirrorCheck->GetValue(), c.mirror);
        for (int code = 0; code < 4; ++code)
            EXPECT_EQ(RotateRadio(code)->GetValue(), code == c.shownRotate) << code;
        EXPECT_EQ(window->sharpSlider->GetValue(), c.sliderSharp);
        EXPECT_EQ(window->contrastSlider->GetValue(), c.sliderContrast);
        EXPECT_EQ(window->gammaSlider->GetValue(), c.sliderGamma);
        // The labels tell the record's numbers, not the sliders'.
        EXPECT_EQ(window->sharpValueLabel->GetLabel(), wxString::Format("%d", c.sharp));
        EXPECT_EQ(window->contrastValueLabel->GetLabel(), wxString::Format("%d", c.contrast));
        EXPECT_EQ(window->gammaValueLabel->GetLabel(), wxString::Format("%d", c.gamma));

        // The record is wiped and rotate set to 99, so each stored field must come from the
        // controls and not be left over from before.
        records.ffmpegZr = FFmpegZrParam();
        records.ffmpegZr.rotate = 99;
        Apply();
        EXPECT_EQ(records.ffmpegZr.mirror, c.mirror);
        EXPECT_EQ(records.ffmpegZr.rotate, c.storedRotate);
        EXPECT_EQ(records.ffmpegZr.sharp, c.sliderSharp);
        EXPECT_EQ(records.ffmpegZr.contrast, c.sliderContrast);
        EXPECT_EQ(records.ffmpegZr.gamma, c.sliderGamma);
    }
}

TEST_F(RecordPagesTest, SlidersTellTheirPositionAtOnceAndTheRecordWaits)
{
    records.ffmpegZr.sharp = 10;
    records.ffmpegZr.contrast = 20;
    records.ffmpegZr.gamma = 30;
    Build();
    const struct {
        wxSlider* slider;
        wxStaticText* label;
    } sliders[] = {{window->sharpSlider, window->sharpValueLabel},
                   {window->contrastSlider, window->contrastValueLabel},
                   {window->gammaSlider, window->gammaValueLabel}};
    // Each slider gets its own position (77, 78, 79), so a label updated by the wrong slider would
    // show.
    int position = 77;
    for (const auto& s : sliders) {
        MoveSlider(s.slider, position);
        EXPECT_EQ(s.label->GetLabel(), wxString::Format("%d", position));
        ++position;
    }
    EXPECT_EQ(records.ffmpegZr.sharp, 10);
    EXPECT_EQ(records.ffmpegZr.contrast, 20);
    EXPECT_EQ(records.ffmpegZr.gamma, 30);
    Apply();
    EXPECT_EQ(records.ffmpegZr.sharp, 77);
    EXPECT_EQ(records.ffmpegZr.contrast, 78);
    EXPECT_EQ(records.ffmpegZr.gamma, 79);
}

// ---- AspectFixResizeParam ----

TEST_F(RecordPagesTest, AspectFixRoundTripAndTheMethodBoxFollowsTheCheck)
{
    // A method of 0 selects the first choice; any other method, such as 5, selects the second and
    // stores 1.
    const struct {
        bool fix;
        int method;
        int shown;
        int stored;
    } cases[] = {
        {true, 0, 0, 0},
        {true, 1, 1, 1},
        {false, 0, 0, 0},
        {false, 1, 1, 1},
        {true, 5, 1, 1},  // any method but 0 cuts the margin
    };
    Build();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fix << " " << c.method);
        records.aspectFix.fixAspect = c.fix;
        records.aspectFix.fixAspectMethod = c.method;
        Refresh();
        EXPECT_EQ(window->fixAspectCheck->GetValue(), c.fix);
        EXPECT_EQ(window->resizeMethodRadioBox->GetSelection(), c.shown);
        EXPECT_EQ(window->resizeMethodRadioBox->IsEnabled(), c.fix);
        // The record is cleared and the method set to 42, so the stored method must come from the
        // radio box.
        records.aspectFix = AspectFixResizeParam();
        records.aspectFix.fixAspectMethod = 42;
        Apply();
        EXPECT_EQ(records.aspectFix.fixAspect, c.fix);
        EXPECT_EQ(records.aspectFix.fixAspectMethod, c.stored);  // stored even when the fix is off
    }
}

// The default record has fixAspect off, so after Build the method box starts disabled.
TEST_F(RecordPagesTest, FixAspectClickEnablesAndDisablesTheMethodAtOnce)
{
    Build();
    ASSERT_FALSE(window->resizeMethodRadioBox->IsEnabled());
    ToggleCheck(window->fixAspectCheck, true);
    EXPECT_TRUE(window->resizeMethodRadioBox->IsEnabled());
    // The click only enables the box; the record waits for Apply.
    EXPECT_FALSE(records.aspectFix.fixAspect);
    ToggleCheck(window->fixAspectCheck, false);
    EXPECT_FALSE(window->resizeMethodRadioBox->IsEnabled());
}

// ---- DigestPhotoParam ----

TEST_F(RecordPagesTest, DigestListsAreFilledOnEveryRefresh)
{
    Build();
    // Each list holds "1" to "100", so selection index i stands for the value i + 1.
    for (wxChoice* list : {window->digestRowsChoice, window->digestColsChoice}) {
        ASSERT_EQ(list->GetCount(), 100u);
        for (unsigned i = 0; i < 100; ++i)
            EXPECT_EQ(list->GetString(i), wxString::Format("%u", i + 1));
    }
    ASSERT_EQ(window->imageFormatChoice->GetCount(), 2u);
    EXPECT_EQ(window->imageFormatChoice->GetString(0), "JPEG");
    EXPECT_EQ(window->imageFormatChoice->GetString(1), "BMP");
    // A choice made but not applied gives way to the record's at the next
    // refresh, the lists keeping their entries.
    records.digestPhoto.digestRows = 5;
    records.digestPhoto.digestCols = 101;
    records.digestPhoto.digestFormat = 0;
    // Selections made by hand that the next refresh must replace.
    window->digestRowsChoice->SetSelection(7);
    window->digestColsChoice->SetSelection(7);
    window->imageFormatChoice->SetSelection(1);
    Refresh();
    EXPECT_EQ(window->digestRowsChoice->GetCount(), 100u);
    EXPECT_EQ(window->digestColsChoice->GetString(99), "100");
    EXPECT_EQ(window->imageFormatChoice->GetCount(), 2u);
    // Rows 5 selects index 4. Cols 101 has no entry, so nothing is selected.
    EXPECT_EQ(window->digestRowsChoice->GetSelection(), 4);
    EXPECT_EQ(window->digestColsChoice->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(window->imageFormatChoice->GetSelection(), 0);
}

TEST_F(RecordPagesTest, DigestRecordToControls)
{
    // A rows or cols value from 1 to 100 selects index value - 1, and anything else selects
    // nothing. Format 0 or 1 selects that entry, and any other format selects nothing. Widths and
    // heights show as %ld, negatives included.
    const struct {
        long width, height, rows, cols, format;
        bool info, time;
        const char* postfix;
        int rowsShown, colsShown, formatShown;
    } cases[] = {
        {160, 120, 5, 5, 0, true, true, "", 4, 4, 0},
        {320, 240, 1, 100, 1, false, true, "made by me", 0, 99, 1},
        {-1, 0, 0, 101, 2, true, false, "x", wxNOT_FOUND, wxNOT_FOUND, wxNOT_FOUND},
        {8, 9, -3, 50, -1, false, false, "", wxNOT_FOUND, 49, wxNOT_FOUND},
    };
    Build();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.rows << " " << c.format);
        DigestPhotoParam& d = records.digestPhoto;
        d.thumbWidth = c.width;
        d.thumbHeight = c.height;
        d.digestRows = c.rows;
        d.digestCols = c.cols;
        d.digestFormat = c.format;
        d.info = c.info;
        d.thumbTime = c.time;
        d.postfix = c.postfix;
        Refresh();
        EXPECT_EQ(window->thumbWidthText->GetValue(), wxString::Format("%ld", c.width));
        EXPECT_EQ(window->thumbHeightText->GetValue(), wxString::Format("%ld", c.height));
        EXPECT_EQ(window->digestRowsChoice->GetSelection(), c.rowsShown);
        EXPECT_EQ(window->digestColsChoice->GetSelection(), c.colsShown);
        EXPECT_EQ(window->imageFormatChoice->GetSelection(), c.formatShown);
        EXPECT_EQ(window->printInfoCheck->GetValue(), c.info);
        EXPECT_EQ(window->printTimeCheck->GetValue(), c.time);
        EXPECT_EQ(window->digestPostfixText->GetValue(), c.postfix);
    }
}

TEST_F(RecordPagesTest, DigestControlsToRecord)
{
    // Text parses to its leading integer ("12px" gives 12, "+7" gives 7, " -1" gives -1, "abc"
    // gives 0), but empty text stores 160 for width and 120 for height. Rows and cols store index
    // + 1, or 5 with nothing selected. Format stores the index, -1 when nothing is selected. The
    // postfix is stored with its blanks.
    const struct {
        const char* width;
        const char* height;
        int rows, cols, format;
        bool info, time;
        const char* postfix;
        long storedWidth, storedHeight, storedRows, storedCols, storedFormat;
    } cases[] = {
        {"320", "240", 2, 9, 1, true, false, "  spaced  ", 320, 240, 3, 10, 1},
        {"", "", wxNOT_FOUND, wxNOT_FOUND, wxNOT_FOUND, false, true, "", 160, 120, 5, 5, -1},
        {"abc", "12px", 99, 0, 0, true, true, "p", 0, 12, 100, 1, 0},
        {" -1", "+7", 4, 4, 0, false, false, "", -1, 7, 5, 5, 0},
    };
    Build();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.width << "' rows " << c.rows);
        window->thumbWidthText->SetValue(c.width);
        window->thumbHeightText->SetValue(c.height);
        window->digestRowsChoice->SetSelection(c.rows);
        window->digestColsChoice->SetSelection(c.cols);
        window->imageFormatChoice->SetSelection(c.format);
        window->printInfoCheck->SetValue(c.info);
        window->printTimeCheck->SetValue(c.time);
        window->digestPostfixText->SetValue(c.postfix);
        Apply();
        const DigestPhotoParam& d = records.digestPhoto;
        EXPECT_EQ(d.thumbWidth, c.storedWidth);
        EXPECT_EQ(d.thumbHeight, c.storedHeight);
        EXPECT_EQ(d.digestRows, c.storedRows);
        EXPECT_EQ(d.digestCols, c.storedCols);
        EXPECT_EQ(d.digestFormat, c.storedFormat);
        EXPECT_EQ(d.info, c.info);
        EXPECT_EQ(d.thumbTime, c.time);
        EXPECT_EQ(d.postfix, c.postfix);
    }
}

// ---- ExtSettingParam ----

TEST_F(RecordPagesTest, ExtSettingRoundTripLeavesPlayerOneAlone)
{
    // Player 1 and target extension 1 have no control on this page; Apply must leave them as they
    // were.
    ExtSettingParam& e = records.extSetting;
    e.playerPath1 = "p1";
    e.targetExt1 = "e1";
    e.playerPath2 = "/usr/bin/vlc";
    e.playerPath3 = "my player/with blanks";
    e.playerPath4 = "";
    e.targetExt2 = "avi,mp4";
    e.targetExt3 = " odd ,,list ";
    e.targetExt4 = "mkv";
    // A filter with line breaks goes to the control and back unchanged.
    e.inputExtFilter = "avi,\nmpg\n,mp4";
    e.thruExtFilter = false;
    Build();
    const struct {
        wxTextCtrl* text;
        wxString ExtSettingParam::*field;
    } texts[] = {
        {window->player2PathText, &ExtSettingParam::playerPath2},
        {window->player3PathText, &ExtSettingParam::playerPath3},
        {window->player4PathText, &ExtSettingParam::playerPath4},
        {window->targetExt2Text, &ExtSettingParam::targetExt2},
        {window->targetExt3Text, &ExtSettingParam::targetExt3},
        {window->targetExt4Text, &ExtSettingParam::targetExt4},
    };
    for (const auto& t : texts)
        EXPECT_EQ(t.text->GetValue(), e.*t.field);
    EXPECT_EQ(window->inputExtFilterText->GetValue(), "avi,\nmpg\n,mp4");
    EXPECT_FALSE(window->thruExtFilterCheck->GetValue());

    // Leading and trailing blanks in each typed value show that Apply stores the text as typed,
    // without trimming.
    int n = 0;
    for (const auto& t : texts)
        t.text->SetValue(wxString::Format(" typed %d ", n++));
    window->inputExtFilterText->SetValue("a,b\nc");
    window->thruExtFilterCheck->SetValue(true);
    Apply();
    n = 0;
    for (const auto& t : texts)
        EXPECT_EQ(e.*t.field, wxString::Format(" typed %d ", n++));
    EXPECT_EQ(e.inputExtFilter, "a,b\nc");
    EXPECT_TRUE(e.thruExtFilter);
    EXPECT_EQ(e.playerPath1, "p1");
    EXPECT_EQ(e.targetExt1, "e1");
}

TEST_F(RecordPagesTest, PlayerBrowseStartsAtThePathAndTakesTheChosenFile)
{
    Build();
    const struct {
        wxTextCtrl* text;
        int button;
    } players[] = {
        {window->player2PathText, frmConfig::ID_BUTTON_PLAYER2_PATH},
        {window->player3PathText, frmConfig::ID_BUTTON_PLAYER3_PATH},
        {window->player4PathText, frmConfig::ID_BUTTON_PLAYER4_PATH},
    };
    // The dialog starts in the path's folder with its file name; an empty path gives an empty
    // folder and an empty file.
    const struct {
        const char* path;
        const char* folder;
        const char* file;
    } paths[] = {
        {"cores/smplayer/smplayer", "cores/smplayer", "smplayer"},
        {"/usr/bin/mpv.bin", "/usr/bin", "mpv.bin"},
        {"", "", ""},
    };
    for (const auto& p : players) {
        for (const auto& path : paths) {
            SCOPED_TRACE(path.path);
            p.text->SetValue(path.path);
            prompts.Clear();
            // Cancelling the dialog leaves the text control as it was.
            prompts.AnswerCancel();
            Click(p.button);
            ASSERT_EQ(prompts.Calls().size(), 1u);
            const ScriptedPrompts::Call& call = prompts.Calls()[0];
            EXPECT_EQ(call.kind, ScriptedPrompts::FILES);
            EXPECT_EQ(call.message, "Choose a Player Execute file");
            EXPECT_EQ(call.defaultDir, path.folder);
            EXPECT_EQ(call.defaultFile, path.file);
            // Programs here have no extension: the filter takes every file.
            EXPECT_EQ(call.wildcard, "executable file (*)|*");
            EXPECT_EQ(call.style & (wxFD_OPEN | wxFD_SAVE | wxFD_MULTIPLE), wxFD_OPEN);
            EXPECT_EQ(p.text->GetValue(), path.path);  // cancelled: unchanged
        }
        prompts.Clear();
        // A chosen path replaces the text as it is, blanks included.
        prompts.AnswerPath("/opt/players/the player");
        Click(p.button);
        EXPECT_EQ(p.text->GetValue(), "/opt/players/the player");
    }
    EXPECT_EQ(records.extSetting.playerPath2, "");  // only Apply stores
}

// ---- FileNameParam ----

TEST_F(RecordPagesTest, FileNameRecordToControls)
{
    // Rule 1 selects the original-name radio, and any other rule (0, 2, -1) selects the same-input
    // radio. Overlap 0 to 2 selects that entry, and any other value selects nothing.
    const struct {
        int rule;
        const char* pattern;
        int overlap;
        bool original;
        int overlapShown;
    } cases[] = {
        {1, "<%IN_FILENAME%>_<%DATE_TIME%>", 0, true, 0},
        {0, "", 1, false, 1},
        {2, "x", 2, false, 2},
        {-1, "y", 3, false, wxNOT_FOUND},
        {1, "z", -1, true, wxNOT_FOUND},
    };
    Build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        records.fileName.fileNameSettingRule = c.rule;
        records.fileName.fileNameString = c.pattern;
        records.fileName.overlapRule = c.overlap;
        Refresh();
        EXPECT_EQ(window->originalFileNameRadio->GetValue(), c.original);
        EXPECT_EQ(window->sameInputFileNameRadio->GetValue(), !c.original);
        EXPECT_EQ(window->fileNameText->GetValue(), c.pattern);
        EXPECT_EQ(window->overlapChoice->GetSelection(), c.overlapShown);
        // The refresh leaves the text's enabled state as it was.
        EXPECT_TRUE(window->fileNameText->IsEnabled());
    }
}

TEST_F(RecordPagesTest, FileNamePatternsAcceptedAndRefused)
{
    const struct {
        const char* pattern;
        bool accepted;
    } cases[] = {
        {"<%IN_FILENAME%>_<%DATE_TIME%>", true},
        {"", true},
        {"<%PROFILE_NAME%> copy (2)", true},
        {"name:with colon", false},
        {"what?", false},
        {"a*b", false},
        {"dir/name", false},
        {"dir\\name", false},
        {"say \"hi\"", false},
        {"a|b", false},
        {"<%OTHER_NAME%>", false},
        {"<%in_filename%>", false},  // macros are upper case
        {"<%IN_FILENAME", false},
    };
    Build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        for (bool original : {true, false}) {  // the check runs whatever the rule
            // Rule 7 differs from both values the radio can store, so the stored rule shows which
            // radio was read.
            records.fileName.fileNameSettingRule = 7;
            records.fileName.fileNameString = "old";
            records.fileName.overlapRule = 1;
            ChooseRadio(original ? window->originalFileNameRadio : window->sameInputFileNameRadio);
            window->fileNameText->SetValue(c.pattern);
            window->overlapChoice->SetSelection(0);
            prompts.Clear();
            EXPECT_EQ(window->UpdateFileName(&records.fileName), c.accepted);
            // The rule is stored before the pattern is checked: 1 for the original radio and 0 for
            // the same-input radio.
            EXPECT_EQ(records.fileName.fileNameSettingRule, original ? 1 : 0);  // stored either way
            if (c.accepted) {
                EXPECT_TRUE(prompts.Calls().empty());
                EXPECT_EQ(records.fileName.fileNameString, c.pattern);
                EXPECT_EQ(records.fileName.overlapRule, 0);
            } else {
                ASSERT_EQ(prompts.Calls().size(), 1u);
                EXPECT_EQ(prompts.Calls()[0].message, "filename string include forbidden chars.");
                EXPECT_EQ(prompts.Calls()[0].caption, "ERROR");
                EXPECT_EQ(prompts.Calls()[0].style & wxICON_MASK, wxICON_ERROR);
                EXPECT_EQ(records.fileName.fileNameString, "old");
                EXPECT_EQ(records.fileName.overlapRule, 1);
            }
        }
    }
}

TEST_F(RecordPagesTest, NoOverlapSelectionStoresMinusOne)
{
    // Overlap 9 has no entry, so the refresh selects nothing and Apply stores GetSelection's
    // wxNOT_FOUND, which is -1.
    records.fileName.overlapRule = 9;
    Build();
    ASSERT_EQ(window->overlapChoice->GetSelection(), wxNOT_FOUND);
    Apply();
    EXPECT_EQ(records.fileName.overlapRule, -1);
}

TEST_F(RecordPagesTest, NameRadiosDisableAndEnableThePattern)
{
    Build();
    // Radio events switch the pattern text off for the same-input name and on for the original
    // name.
    ChooseRadio(window->sameInputFileNameRadio);
    EXPECT_FALSE(window->fileNameText->IsEnabled());
    ChooseRadio(window->originalFileNameRadio);
    EXPECT_TRUE(window->fileNameText->IsEnabled());
    ChooseRadio(window->sameInputFileNameRadio);
    records.fileName.fileNameSettingRule = 1;
    Refresh();  // selects a button without an event
    EXPECT_TRUE(window->originalFileNameRadio->GetValue());
    // The last event turned the text off, and the silent selection during the refresh does not
    // turn it back on.
    EXPECT_FALSE(window->fileNameText->IsEnabled());
}

// ---- Init then Apply ----

TEST_F(RecordPagesTest, RefreshThenApplyStoresBackWhatTheRecordsHeld)
{
    records.ffmpegZr = FFmpegZrParam{true, 2, 40, 120, 140};
    records.aspectFix.fixAspect = true;
    records.aspectFix.fixAspectMethod = 0;
    records.digestPhoto.thumbWidth = 200;
    records.digestPhoto.digestRows = 3;
    records.digestPhoto.digestFormat = 1;
    records.digestPhoto.info = false;
    records.digestPhoto.postfix = "pf";
    records.extSetting.playerPath3 = "vlc";
    records.extSetting.inputExtFilter = "avi";
    records.extSetting.thruExtFilter = true;
    records.fileName.fileNameSettingRule = 1;
    records.fileName.fileNameString = "<%DATE_TIME%>";
    records.fileName.overlapRule = 1;
    // With no edits, a refresh followed by Apply must give back every record field that lies in
    // range. The working profile is not compared, because the refresh copies the quality into it.
    const Records before = records;
    Build();
    Apply();
    EXPECT_TRUE(prompts.Calls().empty());
    const auto& a = records;
    const auto& b = before;
    EXPECT_EQ(a.ffmpegZr.mirror, b.ffmpegZr.mirror);
    EXPECT_EQ(a.ffmpegZr.rotate, b.ffmpegZr.rotate);
    EXPECT_EQ(a.ffmpegZr.sharp, b.ffmpegZr.sharp);
    EXPECT_EQ(a.ffmpegZr.contrast, b.ffmpegZr.contrast);
    EXPECT_EQ(a.ffmpegZr.gamma, b.ffmpegZr.gamma);
    EXPECT_EQ(a.aspectFix.fixAspect, b.aspectFix.fixAspect);
    EXPECT_EQ(a.aspectFix.fixAspectMethod, b.aspectFix.fixAspectMethod);
    EXPECT_EQ(a.digestPhoto.thumbWidth, b.digestPhoto.thumbWidth);
    EXPECT_EQ(a.digestPhoto.thumbHeight, b.digestPhoto.thumbHeight);
    EXPECT_EQ(a.digestPhoto.digestRows, b.digestPhoto.digestRows);
    EXPECT_EQ(a.digestPhoto.digestCols, b.digestPhoto.digestCols);
    EXPECT_EQ(a.digestPhoto.digestFormat, b.digestPhoto.digestFormat);
    EXPECT_EQ(a.digestPhoto.info, b.digestPhoto.info);
    EXPECT_EQ(a.digestPhoto.thumbTime, b.digestPhoto.thumbTime);
    EXPECT_EQ(a.digestPhoto.postfix, b.digestPhoto.postfix);
    EXPECT_EQ(a.extSetting.playerPath3, b.extSetting.playerPath3);
    EXPECT_EQ(a.extSetting.inputExtFilter, b.extSetting.inputExtFilter);
    EXPECT_EQ(a.extSetting.thruExtFilter, b.extSetting.thruExtFilter);
    EXPECT_EQ(a.fileName.fileNameSettingRule, b.fileName.fileNameSettingRule);
    EXPECT_EQ(a.fileName.fileNameString, b.fileName.fileNameString);
    EXPECT_EQ(a.fileName.overlapRule, b.fileName.overlapRule);
}

// ---- Reset buttons ----

TEST_F(RecordPagesTest, ResetButtonsPutDefaultsIntoTheirPageOnly)
{
    records.ffmpegZr = FFmpegZrParam{true, 1, 5, 6, 7};
    records.aspectFix.fixAspect = true;
    records.aspectFix.fixAspectMethod = 0;
    records.digestPhoto.thumbWidth = 1;
    records.digestPhoto.digestRows = 9;
    records.digestPhoto.digestFormat = 1;
    records.digestPhoto.info = false;
    records.digestPhoto.thumbTime = false;
    records.digestPhoto.postfix = "keep";
    records.extSetting.playerPath2 = "x";
    records.extSetting.playerPath3 = "y";
    records.extSetting.targetExt4 = "z";
    records.extSetting.thruExtFilter = true;
    records.fileName.fileNameSettingRule = 1;
    records.fileName.fileNameString = "n";
    records.fileName.overlapRule = 0;
    const Records before = records;
    Build();
    // Enabling the pattern text first lets the page 6 reset show that its silent radio change
    // leaves the text enabled.
    ChooseRadio(window->originalFileNameRadio);

    Click(10026);  // page 2
    EXPECT_FALSE(window->mirrorCheck->GetValue());
    EXPECT_TRUE(window->rotate0Radio->GetValue());
    EXPECT_FALSE(window->rotate90Radio->GetValue());
    EXPECT_FALSE(window->fixAspectCheck->GetValue());
    // The reset selects the second method but leaves the box disabled, matching its check being
    // cleared.
    EXPECT_EQ(window->resizeMethodRadioBox->GetSelection(), 1);
    EXPECT_FALSE(window->resizeMethodRadioBox->IsEnabled());
    EXPECT_EQ(window->sharpSlider->GetValue(), 5);  // page 3 untouched

    Click(10025);  // page 3
    EXPECT_EQ(window->sharpSlider->GetValue(), 30);
    EXPECT_EQ(window->contrastSlider->GetValue(), 128);
    EXPECT_EQ(window->gammaSlider->GetValue(), 128);
    EXPECT_EQ(window->sharpValueLabel->GetLabel(), "30");
    EXPECT_EQ(window->contrastValueLabel->GetLabel(), "128");
    EXPECT_EQ(window->gammaValueLabel->GetLabel(), "128");

    Click(10030);  // page 4
    EXPECT_EQ(window->thumbWidthText->GetValue(), "160");
    EXPECT_EQ(window->thumbHeightText->GetValue(), "120");
    EXPECT_EQ(window->digestRowsChoice->GetStringSelection(), "5");
    EXPECT_EQ(window->digestColsChoice->GetStringSelection(), "5");
    EXPECT_EQ(window->imageFormatChoice->GetStringSelection(), "JPEG");
    EXPECT_TRUE(window->printInfoCheck->GetValue());
    EXPECT_TRUE(window->printTimeCheck->GetValue());
    EXPECT_EQ(window->digestPostfixText->GetValue(), "");

    // The label is captured before the page 5 reset to show that the reset leaves player 1 alone.
    const wxString player1 = window->player1Label->GetLabel();
    Click(10027);  // page 5
    EXPECT_EQ(window->player2PathText->GetValue(), "cores/smplayer/smplayer");
    EXPECT_EQ(window->targetExt2Text->GetValue(),
              "flv,mpg,mpeg,mp2,mpv2,mp2v,m2v,m2t,ts,mp4,m4v,mov,qt,ogm,mkv,vob,vro,3gp,3gpp,3g2,3gpp2,ogg,mp3,m4a,"
              "wav,wma");
    for (wxTextCtrl* t : {window->player3PathText, window->targetExt3Text, window->player4PathText,
                          window->targetExt4Text})
        EXPECT_EQ(t->GetValue(), "");
    EXPECT_EQ(window->inputExtFilterText->GetValue(),
              "flv,avi,mpg,mpeg,wmv,asf,mpe,m1v,mp2,mpv2,mp2v,m2v,m2t,ts,mp4,m4v,m2ts,mts,mov,qt,ogm,mkv,vob,vro,3gp,"
              "3gpp,3g2,3gpp2,ogg,mp3,m4a,wav,wma");
    EXPECT_FALSE(window->thruExtFilterCheck->GetValue());
    EXPECT_EQ(window->player1Label->GetLabel(), player1);

    Click(10028);  // page 6
    EXPECT_TRUE(window->sameInputFileNameRadio->GetValue());
    EXPECT_EQ(window->fileNameText->GetValue(), "<%IN_FILENAME%>_<%PROFILE_NAME%>");
    EXPECT_EQ(window->overlapChoice->GetSelection(), 2);
    EXPECT_TRUE(window->fileNameText->IsEnabled());  // no event, no change

    // No record changed; a refresh puts their values back.
    EXPECT_EQ(records.ffmpegZr.sharp, before.ffmpegZr.sharp);
    EXPECT_EQ(records.digestPhoto.thumbWidth, before.digestPhoto.thumbWidth);
    EXPECT_EQ(records.extSetting.playerPath2, before.extSetting.playerPath2);
    EXPECT_EQ(records.fileName.fileNameString, before.fileName.fileNameString);
    Refresh();
    EXPECT_EQ(window->sharpSlider->GetValue(), 5);
    EXPECT_EQ(window->thumbWidthText->GetValue(), "1");
    EXPECT_EQ(window->player2PathText->GetValue(), "x");
    EXPECT_EQ(window->fileNameText->GetValue(), "n");
}

// A reset then Cancel: the record keeps its values, the controls keep the defaults, and a later
// Apply stores those defaults, so cols becomes 5 instead of 8.
TEST_F(RecordPagesTest, ResetThenCancelKeepsTheRecordAndApplyLaterStoresIt)
{
    records.digestPhoto.thumbWidth = 1;
    records.digestPhoto.digestCols = 8;
    Build();
    window->Show(4);
    Click(10030);
    Cancel();
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(records.digestPhoto.thumbWidth, 1);
    window->Show(0);
    EXPECT_EQ(window->thumbWidthText->GetValue(), "160");
    Apply();
    EXPECT_EQ(records.digestPhoto.thumbWidth, 160);
    EXPECT_EQ(records.digestPhoto.digestCols, 5);
}

TEST_F(RecordPagesTest, DigestResetBeforeTheListsAreFilledSelectsNothing)
{
    // The window is made without the fixture's Build, so no refresh runs and the choice lists stay
    // empty.
    window = new frmConfig(mainWindow, frmConfig::ID_FRMCONFIG);
    window->BuildControls();
    // With the lists empty, the page 4 reset finds no entry to select, while the text controls
    // still get their defaults.
    Click(10030);
    EXPECT_EQ(window->digestRowsChoice->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(window->imageFormatChoice->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(window->thumbWidthText->GetValue(), "160");
}

}  // namespace
