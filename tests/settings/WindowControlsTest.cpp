// The settings window's controls as built: their built-in states, the two
// radio groups, the profile grid's set-up and editors, and how the layout
// follows the window's size.
#include "SettingsFixture.h"

#include "ChoiceTables.h"
#include "ProfileGridTable.h"
#include "TestWait.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

namespace {

// Builds the window as the main window would when it has no records to hand over, so each control
// keeps the state its own building gives it.
class WindowControlsTest : public SettingsWindowTest
{
protected:
    // The constructor without records: no refresh.
    void BuildBare()
    {
        // Only the parent and the id are passed, so no frmConfigParam reaches the window and
        // nothing from the fixture's records is copied into the controls.
        window = new frmConfig(mainWindow, frmConfig::ID_FRMCONFIG);
        window->BuildControls();
    }
};

// Every expected value here comes from building alone; a change to a control's construction
// arguments shows up in this test first.
TEST_F(WindowControlsTest, BuiltInStatesBeforeAnyRefresh)
{
    BuildBare();
    EXPECT_EQ(Page(), 0);
    EXPECT_FALSE(window->mirrorCheck->GetValue());
    // GTK keeps one button of a group set: the first of the rotation group.
    EXPECT_TRUE(window->rotate0Radio->GetValue());
    // The three other rotation buttons must start unset, so exactly one of the four is chosen.
    for (wxRadioButton* r : {window->rotate90Radio, window->rotate180Radio, window->rotate270Radio})
        EXPECT_FALSE(r->GetValue());
    EXPECT_FALSE(window->fixAspectCheck->GetValue());
    EXPECT_FALSE(window->printInfoCheck->GetValue());
    EXPECT_FALSE(window->printTimeCheck->GetValue());
    // The filter check starts on, unlike every other check box.
    EXPECT_TRUE(window->thruExtFilterCheck->GetValue());
    // With the original-file-name radio set, the file name text is enabled beside it.
    EXPECT_TRUE(window->originalFileNameRadio->GetValue());
    EXPECT_FALSE(window->sameInputFileNameRadio->GetValue());
    EXPECT_TRUE(window->fileNameText->IsEnabled());
    // Index 1 of the resize method box is "Cut margin", so cutting is chosen until something
    // selects otherwise.
    EXPECT_EQ(window->resizeMethodRadioBox->GetSelection(), 1);
    EXPECT_EQ(window->resizeMethodRadioBox->GetString(0), "Pad margin");
    EXPECT_EQ(window->resizeMethodRadioBox->GetString(1), "Cut margin");
    EXPECT_EQ(window->sharpSlider->GetValue(), 0);
    // Contrast and gamma start at 128, the middle of the 0 to 255 range that all three sliders
    // share; sharpness starts at 0.
    EXPECT_EQ(window->contrastSlider->GetValue(), 128);
    EXPECT_EQ(window->gammaSlider->GetValue(), 128);
    for (wxSlider* s : {window->sharpSlider, window->contrastSlider, window->gammaSlider}) {
        EXPECT_EQ(s->GetMin(), 0);
        EXPECT_EQ(s->GetMax(), 255);
    }
    // The value labels read "0" even though two sliders stand at 128: building alone does not
    // write the slider positions into the labels.
    for (wxStaticText* label : {window->sharpValueLabel, window->contrastValueLabel, window->gammaValueLabel})
        EXPECT_EQ(label->GetLabel(), "0");
    // These three choices have no entries at all yet; only the overlap choice is given its entries
    // when built.
    EXPECT_EQ(window->digestRowsChoice->GetCount(), 0u);
    EXPECT_EQ(window->digestColsChoice->GetCount(), 0u);
    EXPECT_EQ(window->imageFormatChoice->GetCount(), 0u);
    ASSERT_EQ(window->overlapChoice->GetCount(), 3u);
    // The entries are compared exactly, trailing space included, so any edit to their text must be
    // made here too.
    EXPECT_EQ(window->overlapChoice->GetString(0), "The conversion processing is skipped. ");
    EXPECT_EQ(window->overlapChoice->GetString(1), "The file name is automatically changed.");
    EXPECT_EQ(window->overlapChoice->GetString(2), "The file is overwrited.");
    // Three entries exist, but none is selected yet.
    EXPECT_EQ(window->overlapChoice->GetSelection(), wxNOT_FOUND);
    for (wxTextCtrl* t : {window->thumbWidthText, window->thumbHeightText, window->digestPostfixText,
                          window->player2PathText, window->inputExtFilterText, window->fileNameText})
        EXPECT_EQ(t->GetValue(), "");
    EXPECT_TRUE(window->inputExtFilterText->IsMultiLine());
    EXPECT_EQ(window->player1Label->GetLabel(), "Windows Media Player in the main panel");
}

// The ids are fixed numbers, so the event tables and FindWindow lookups that use them keep working
// only while these values hold.
TEST_F(WindowControlsTest, ControlsCarryTheirIdsAndLabels)
{
    BuildBare();
    const struct {
        wxWindow* control;
        int id;
        const char* label;  // nullptr: not looked at
    } controls[] = {
        {window->profileGrid, 10003, nullptr},
        {window->profileInitButton, 10004, "&Initialize"},
        {window->mirrorCheck, 10008, "Mirror"},
        {window->rotate0Radio, 10009, "0\u00B0"},
        {window->rotate270Radio, 10010, "270\u00B0"},
        {window->rotate90Radio, 10011, "90\u00B0"},
        {window->rotate180Radio, 10012, "180\u00B0"},
        {window->fixAspectCheck, 10063, "Fix Aspect"},
        {window->resizeMethodRadioBox, 10066, "Resize method"},
        {window->sharpSlider, 10014, nullptr},
        {window->sharpValueLabel, 10015, nullptr},
        {window->contrastSlider, 10016, nullptr},
        {window->contrastValueLabel, 10018, nullptr},
        {window->gammaSlider, 10023, nullptr},
        {window->gammaValueLabel, 10024, nullptr},
        {window->sharpInitButton, 10025, "&Initialize"},
        {window->thumbWidthText, 10032, nullptr},
        {window->thumbHeightText, 10033, nullptr},
        {window->digestRowsChoice, 10036, nullptr},
        {window->digestColsChoice, 10037, nullptr},
        {window->imageFormatChoice, 10038, nullptr},
        {window->printInfoCheck, 10039, "Print Image Information"},
        {window->printTimeCheck, 10040, "Print Time Information"},
        {window->digestPostfixText, 10041, nullptr},
        {window->player1Label, 10057, nullptr},
        {window->player2PathText, 10002, nullptr},
        {window->player2BrowseButton, 10005, "..."},
        {window->targetExt2Text, 10044, nullptr},
        {window->player3PathText, 10045, nullptr},
        {window->player3BrowseButton, 10046, "..."},
        {window->targetExt3Text, 10047, nullptr},
        {window->player4PathText, 10048, nullptr},
        {window->player4BrowseButton, 10049, "..."},
        {window->targetExt4Text, 10050, nullptr},
        {window->inputExtFilterText, 10051, nullptr},
        {window->thruExtFilterCheck, 10029, "ThruExtFilter"},
        {window->sameInputFileNameRadio, 10053, "Same Input FileName"},
        {window->originalFileNameRadio, 10054, "Set Original FileName"},
        {window->fileNameText, 10055, nullptr},
        {window->overlapChoice, 10056, nullptr},
        {window->okButton, 10060, "&OK"},
    };
    // The id streamed into each failure tells which control was missing or mislabelled; ASSERT
    // stops at the first missing one, since its later checks would dereference null.
    for (const auto& c : controls) {
        ASSERT_NE(c.control, nullptr) << c.id;
        EXPECT_EQ(c.control->GetId(), c.id);
        // FromUTF8 turns the degree sign of the rotation labels into the right character whatever
        // the locale's encoding is.
        if (c.label) {
            EXPECT_EQ(c.control->GetLabel(), wxString::FromUTF8(c.label)) << c.id;
        }
    }
    // The reset buttons that no member keeps, one per record page.
    const struct {
        int id;
        int page;
    } resets[] = {{10026, 1}, {10030, 3}, {10027, 4}, {10028, 5}};
    // These buttons are found only by id; each must sit on its own page, for example 10030 on page
    // 3, so one page's reset cannot be taken for another's.
    for (const auto& r : resets) {
        wxWindow* button = window->FindWindow(r.id);
        ASSERT_NE(button, nullptr) << r.id;
        EXPECT_EQ(button->GetLabel(), "&Initialize");
        EXPECT_EQ(button->GetParent(), window->settingsNotebook->GetPage(r.page));
    }
}

// ChooseRadio sets the button and sends its event, as a click would, so the group's own clearing
// of the other buttons is what gets checked.
TEST_F(WindowControlsTest, RadioButtonsFormTheirTwoGroups)
{
    BuildBare();
    ChooseRadio(window->rotate90Radio);
    EXPECT_FALSE(window->rotate0Radio->GetValue());
    ChooseRadio(window->rotate270Radio);
    EXPECT_FALSE(window->rotate90Radio->GetValue());
    EXPECT_TRUE(window->rotate270Radio->GetValue());
    ChooseRadio(window->sameInputFileNameRadio);
    EXPECT_FALSE(window->originalFileNameRadio->GetValue());
    // Choosing in the file-name group left the rotation choice untouched; one shared group would
    // have cleared it.
    EXPECT_TRUE(window->rotate270Radio->GetValue());  // the groups are apart
}

TEST_F(WindowControlsTest, FilterTitleExplainsItselfInATooltip)
{
    BuildBare();
    wxWindow* page = window->settingsNotebook->GetPage(4);
    // The flag makes the test fail when the title text changes, instead of passing with nothing
    // checked.
    bool found = false;
    for (wxWindow* child : page->GetChildren()) {
        if (child->GetLabel() == "Input Media's Ext filter") {
            found = true;
            EXPECT_EQ(child->GetToolTipText(), "*description");
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(WindowControlsTest, GridShowsTheTableWithItsSizes)
{
    BuildBare();
    wxGrid* grid = window->profileGrid;
    EXPECT_NE(dynamic_cast<ProfileGridTable*>(grid->GetTable()), nullptr);
    // 27 rows of one column: each profile item has its own row, with its value in the single
    // column.
    EXPECT_EQ(grid->GetNumberRows(), 27);
    EXPECT_EQ(grid->GetNumberCols(), 1);
    EXPECT_EQ(grid->GetColSize(0), 200);
    EXPECT_EQ(grid->GetRowSize(0), 25);
    EXPECT_EQ(grid->GetRowSize(26), 25);
    EXPECT_EQ(grid->GetColLabelSize(), 25);
    EXPECT_EQ(grid->GetRowLabelSize(), 150);
    EXPECT_EQ(grid->GetSelectionMode(), wxGrid::wxGridSelectCells);
    // Row 20 is the "ar" row, the same row that the drop-down tests fill from arstr.
    EXPECT_EQ(grid->GetRowLabelValue(20), "ar");
    EXPECT_EQ(grid->GetColLabelValue(0), "item_value");
}

TEST_F(WindowControlsTest, OddRowsAreGreyExceptTheEvenDropDownRows)
{
    BuildBare();
    const wxColour grey(192, 192, 192);
    for (int row = 0; row < 27; ++row) {
        const wxColour colour = window->profileGrid->GetCellBackgroundColour(row, 0);
        // For each row, grey must appear exactly when the row is odd: an even row that is grey
        // fails as much as an odd row that is not.
        EXPECT_EQ(colour == grey, row % 2 == 1) << row;
    }
}

// Opens the cell's editor as the user would and returns its control.
wxWindow* OpenEditor(wxGrid* grid, int row)
{
    // The cursor is moved first because enabling the edit control opens the editor on the cursor's
    // cell.
    grid->SetGridCursor(row, 0);
    grid->EnableCellEditControl();
    wxGridCellEditor* editor = grid->GetCellEditor(row, 0);
    wxWindow* control = editor->GetWindow();
    // GetCellEditor hands back a counted reference that must be released; the control itself stays
    // with the grid while the edit is open.
    editor->DecRef();
    return control;
}

TEST_F(WindowControlsTest, EachRowEditsWithTheEditorOfItsType)
{
    BuildBare();
    wxGrid* grid = window->profileGrid;
    for (int row = 0; row < 27; ++row) {
        SCOPED_TRACE(row);
        wxGridCellEditor* editor = grid->GetCellEditor(row, 0);
        const wxString type = grid->GetTable()->GetTypeName(row, 0);
        bool rightKind = false;
        // Any type name other than the four listed falls to the text editor.
        if (type == "bool")
            rightKind = dynamic_cast<wxGridCellBoolEditor*>(editor) != nullptr;
        else if (type == "long")
            rightKind = dynamic_cast<wxGridCellNumberEditor*>(editor) != nullptr;
        else if (type == "double")
            rightKind = dynamic_cast<wxGridCellFloatEditor*>(editor) != nullptr;
        else if (type == "choice")
            rightKind = dynamic_cast<wxGridCellChoiceEditor*>(editor) != nullptr;
        else
            rightKind = dynamic_cast<wxGridCellTextEditor*>(editor) != nullptr;
        EXPECT_TRUE(rightKind) << type;
        // Releases the reference GetCellEditor took, once per row.
        editor->DecRef();
    }
}

TEST_F(WindowControlsTest, DropDownRowsOfferExactlyTheirChoiceTable)
{
    BuildBare();
    const struct {
        int row;
        const wxString* list;
        std::size_t count;
    } rows[] = {
        {5, aspectstr, ASPECTSTR_COUNT},
        {16, vcodecstr, VCODECSTR_COUNT},
        {20, arstr, ARSTR_COUNT},
        {23, acodecstr, ACODECSTR_COUNT},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        auto* combo = dynamic_cast<wxComboBox*>(OpenEditor(window->profileGrid, r.row));
        ASSERT_NE(combo, nullptr);
        // A read-only combo accepts only its listed entries, so the user cannot type a value of
        // their own.
        EXPECT_TRUE(combo->HasFlag(wxCB_READONLY));  // no free text
        ASSERT_EQ(combo->GetCount(), r.count);
        for (std::size_t i = 0; i < r.count; ++i)
            EXPECT_EQ(combo->GetString(i), r.list[i]) << i;
        // Closes the edit without writing a value, so the next row starts with its own editor.
        window->profileGrid->DisableCellEditControl();
    }
}

// Ends the open edit as Enter does: the editor's value goes into the cell.
void AcceptEdit(wxGrid* grid)
{
    // Saving first puts the editor's choice into the cell before the editor closes.
    grid->SaveEditControlValue();
    grid->DisableCellEditControl();
}

// Example for row 23: the cell holds "AC3" while the table holds only "ac3", so the match is
// case-sensitive, "AC3" is added at index ACODECSTR_COUNT and selected, and accepting keeps it in
// the cell.
TEST_F(WindowControlsTest, ATextTheTableDoesNotNameIsOneMoreEntryWhileEdited)
{
    BuildBare();
    wxGrid* grid = window->profileGrid;
    const struct {
        int row;
        const char* unlisted;
        const wxString* list;
        std::size_t count;
    } rows[] = {
        {5, "1.85", aspectstr, ASPECTSTR_COUNT},
        {16, "h263", vcodecstr, VCODECSTR_COUNT},
        {20, "24000", arstr, ARSTR_COUNT},
        {23, "AC3", acodecstr, ACODECSTR_COUNT},  // the table has "ac3" only
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        // SetCellValue writes the text straight into the table, without going through the editor.
        grid->SetCellValue(r.row, 0, r.unlisted);
        auto* combo = dynamic_cast<wxComboBox*>(OpenEditor(grid, r.row));
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->GetCount(), r.count + 1);
        for (std::size_t i = 0; i < r.count; ++i)
            EXPECT_EQ(combo->GetString(i), r.list[i]) << i;
        EXPECT_EQ(combo->GetString(r.count), r.unlisted);
        // The added entry, at index count, is the one selected.
        EXPECT_EQ(combo->GetSelection(), static_cast<int>(r.count));
        AcceptEdit(grid);
        EXPECT_EQ(grid->GetCellValue(r.row, 0), r.unlisted);

        // Another entry replaces the text; the list is then the table alone.
        combo = dynamic_cast<wxComboBox*>(OpenEditor(grid, r.row));
        ASSERT_NE(combo, nullptr);
        // Index 2 is always a table entry, because the added text sits after the whole table.
        combo->SetSelection(2);
        AcceptEdit(grid);
        EXPECT_EQ(grid->GetCellValue(r.row, 0), r.list[2]);
        combo = dynamic_cast<wxComboBox*>(OpenEditor(grid, r.row));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetCount(), r.count);
        // Reopening rebuilds the list from the table alone, and the cell's value selects entry 2.
        EXPECT_EQ(combo->GetSelection(), 2);
        grid->DisableCellEditControl();
    }
}

// Sets the window's size and runs the event loop until the layout has
// followed: the notebook spans the window (less the sizers' borders) and
// GTK has handed the notebook's size on to the page shown.
void Settle(frmConfig* window, const wxSize& size)
{
    // Example: with a client width of 480 the notebook must be exactly 460, and the page must be
    // over 420 and at most 460 wide; the height allows 80 pixels for the tabs.
    window->SetSize(size);
    const auto settled = [window, size] {
        const wxSize client = window->GetClientSize();
        const wxSize notebook = window->settingsNotebook->GetSize();
        const wxSize page = window->settingsNotebook->GetCurrentPage()->GetSize();
        return window->GetSize() == size && notebook.x == client.x - 20 && page.x > notebook.x - 40 &&
               page.x <= notebook.x && page.y > notebook.y - 80 && page.y <= notebook.y;
    };
    // The failure names the size, and the test goes on to its later checks.
    EXPECT_TRUE(WaitUntil(settled)) << "the layout did not follow a size of " << size.x << "x" << size.y;
}

// Shows the window and waits until it is on the display, framed by the
// window manager when one runs: a size given after that stays.
void ShowFramed(frmConfig* window, int page)
{
    // Show takes a page number one above the notebook index, as WindowFitTest's loop has it:
    // Show(1) opens the grid on page 0.
    window->Show(page);
    EXPECT_TRUE(WaitUntil([window] {
        // Under a window manager the frame makes the outer size differ from the client size;
        // without one, being viewable is enough.
        return ViewableOnTheDisplay(window) && (!WindowManagerRuns() || window->GetSize() != window->GetClientSize());
    }));
    // Handling what showing queued lets no late size event undo the sizes the test sets next.
    HandlePendingEvents();
}

TEST_F(WindowControlsTest, GrowingTheWindowGrowsTheGridAndTheFilterText)
{
    BuildBare();
    ShowFramed(window, 1);
    Settle(window, wxSize(500, 700));
    const int gridBefore = window->profileGrid->GetSize().GetHeight();
    // Show(5) switches to page 4, the filter page; settling again lets GTK hand the notebook's
    // size on to that page.
    window->Show(5);
    Settle(window, wxSize(500, 700));
    const int filterBefore = window->inputExtFilterText->GetSize().GetHeight();

    // Growing by 200 in each direction must pass over 100 of the extra height to each of the grid
    // and the filter text.
    Settle(window, wxSize(700, 900));
    EXPECT_GT(window->settingsNotebook->GetSize().GetWidth(), 600);
    EXPECT_GT(window->inputExtFilterText->GetSize().GetHeight(), filterBefore + 100);
    window->Show(1);
    Settle(window, wxSize(700, 900));
    EXPECT_GT(window->profileGrid->GetSize().GetHeight(), gridBefore + 100);

    // Smaller than the controls want is allowed.
    Settle(window, wxSize(250, 300));
    // The window takes the exact size asked for, below what its controls want, so no least size
    // holds it larger.
    EXPECT_EQ(window->GetSize(), wxSize(250, 300));
}

}  // namespace
