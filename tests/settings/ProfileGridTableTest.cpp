// The profile grid's table: typed rows, texts in and out, typed access for
// the grid's editors, labels, and the attribute provider's grey odd rows.
#include "ProfileGridTable.h"

#include <wx/grid.h>

#include <gtest/gtest.h>

#include <set>

namespace {

// Row labels in row order, one per row of the table's 27.
const char* const ROW_KEYS[27] = {
    "deinterlace", "psp",     "b",       "rate",  "size",   "aspect", "croptop", "cropbottom", "cropleft",
    "cropright",   "padtop",  "padbottom", "padleft", "padright", "padcolor", "vn", "vcodec", "sameq",
    "pass2",       "ab",      "ar",      "ac",    "an",     "acodec", "async",   "t",          "ss",
};
// The type name of each row. "choice" appears only at rows 5, 16, 20 and 23, and those rows hold
// text.
const char* const ROW_TYPES[27] = {
    "bool", "bool", "string", "string", "string", "choice", "long", "long",   "long", "long", "long", "long", "long",
    "long", "string", "bool", "choice", "bool",   "bool",   "string", "choice", "long", "bool", "choice", "bool",
    "double", "double",
};
// Row indices grouped by typed storage, matching ROW_TYPES position by position. A row in none of
// the sets holds a string or a choice.
const std::set<int> BOOL_ROWS = {0, 1, 15, 17, 18, 22, 24};
const std::set<int> LONG_ROWS = {6, 7, 8, 9, 10, 11, 12, 13, 21};
const std::set<int> DOUBLE_ROWS = {25, 26};

// IsEmptyCell is false for every row, even where the text is empty.
TEST(ProfileGridTable, HasTwentySevenTypedRowsInOneColumn)
{
    ProfileGridTable table;
    EXPECT_EQ(table.GetNumberRows(), 27);
    EXPECT_EQ(table.GetNumberCols(), 1);
    EXPECT_EQ(table.GetColLabelValue(0), "item_value");
    for (int row = 0; row < 27; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(table.GetRowLabelValue(row), ROW_KEYS[row]);
        EXPECT_EQ(table.GetTypeName(row, 0), ROW_TYPES[row]);
        EXPECT_FALSE(table.IsEmptyCell(row, 0));
    }
}

// Bool and long rows read "0", double rows read "0.000000", and string and choice rows read "".
TEST(ProfileGridTable, ANewTableReadsAsCleared)
{
    ProfileGridTable table;
    for (int row = 0; row < 27; ++row) {
        SCOPED_TRACE(row);
        wxString expected;
        if (BOOL_ROWS.count(row) || LONG_ROWS.count(row))
            expected = "0";
        else if (DOUBLE_ROWS.count(row))
            expected = "0.000000";
        EXPECT_EQ(table.GetValue(row, 0), expected);
    }
}

// Text in, text out, row by row.
TEST(ProfileGridTable, TurnsTextsIntoTypedValuesAndBack)
{
    // For example, row 6 "12px" gives 12, "3.9" gives 3, and a value out of range is clamped to
    // 2147483647 or -2147483648. Row 26 "-2.25s" gives "-2.250000".
    const struct {
        int row;
        const char* in;
        const char* out;
    } cases[] = {
        // flags: exactly "1" sets
        {0, "1", "1"}, {0, "true", "0"}, {0, "yes", "0"}, {0, "01", "0"}, {0, " 1", "0"}, {0, "", "0"},
        {24, "1", "1"}, {24, "2", "0"},
        // texts pass unchanged
        {2, "512k", "512k"}, {3, "29.97", "29.97"}, {4, " 640x480 ", " 640x480 "}, {14, "", ""},
        {19, "AnyThing", "AnyThing"},
        // choice rows: the table's entries, and every other text unchanged
        {5, "4:3", "4:3"}, {5, "16:9", "16:9"}, {5, "1.3333", "1.3333"}, {5, "", ""},
        {16, "libx264", "libx264"}, {16, "zmbv", "zmbv"}, {16, "LIBX264", "LIBX264"}, {16, "flac", "flac"},
        {16, "h263", "h263"}, {16, " mpeg4", " mpeg4"},
        {20, "44100", "44100"}, {20, "44.1k", "44.1k"}, {20, "8000", "8000"},
        {23, "ac3", "ac3"}, {23, "AC3", "AC3"}, {23, "mp2", "mp2"}, {23, "wav", "wav"}, {23, "aac", "aac"},
        // whole numbers as the C runtime reads them
        {6, "12px", "12"}, {6, "px", "0"}, {6, "", "0"}, {6, " ", "0"}, {6, "-8", "-8"}, {6, "  +7", "7"},
        {13, "3.9", "3"}, {21, "2", "2"}, {21, "99999999999", "2147483647"}, {21, "-99999999999", "-2147483648"},
        // real numbers, six decimals, "." whatever the locale
        {25, "1.5", "1.500000"}, {25, "", "0.000000"}, {25, "10", "10.000000"}, {25, "0.000000", "0.000000"},
        {26, "-2.25s", "-2.250000"}, {26, "abc", "0.000000"},
    };
    // A fresh table for each case, so no earlier write leaks into the value read back.
    for (const auto& c : cases) {
        ProfileGridTable table;
        table.SetValue(c.row, 0, c.in);
        EXPECT_EQ(table.GetValue(c.row, 0), c.out) << "row " << c.row << " in '" << c.in << "'";
    }
}

// A choice row that held a text of its own forgets it when it gets an entry
// of its table, and the other way round.
TEST(ProfileGridTable, AChoiceRowHoldsOnlyItsLatestText)
{
    // The second write replaces the first whether either text is one of the row's entries or not,
    // and the empty text replaces as well.
    const struct {
        int row;
        const char* first;
        const char* second;
    } cases[] = {
        {5, "2.35:1", "4:3"}, {5, "16:9", "2.35:1"}, {5, "2.35:1", ""},
        {16, "h263", "mpeg4"}, {16, "mpeg4", "h263"}, {16, "h263", ""}, {16, "h263", "theora"},
        {20, "24000", "48000"}, {20, "48000", "24000"},
        {23, "aac", "vorbis"}, {23, "vorbis", "aac"}, {23, "aac", ""},
    };
    for (const auto& c : cases) {
        ProfileGridTable table;
        table.SetValue(c.row, 0, c.first);
        table.SetValue(c.row, 0, c.second);
        EXPECT_EQ(table.GetValue(c.row, 0), c.second) << "row " << c.row << " after '" << c.first << "'";
    }
}

// Rows are filled with texts valid for their type and read back in normal form. Then, for each
// row, a copy is rebuilt and only that row is rewritten, and every other row must be unchanged.
// This catches rows that share storage.
TEST(ProfileGridTable, EachTextSetsItsOwnRowOnly)
{
    ProfileGridTable table;
    for (int row = 0; row < 27; ++row)
        table.SetValue(row, 0, BOOL_ROWS.count(row) ? "1" : DOUBLE_ROWS.count(row) ? "4" : "5");
    std::vector<wxString> values;
    for (int row = 0; row < 27; ++row)
        values.push_back(table.GetValue(row, 0));

    for (int row = 0; row < 27; ++row) {
        ProfileGridTable copy;
        for (int r = 0; r < 27; ++r)
            copy.SetValue(r, 0, values[r]);
        // Choice rows get one of their own entries, so the entry path is written and differs from
        // the "5" stored before.
        copy.SetValue(row, 0, row == 5 ? "16:9" : row == 16 ? "mpeg4" : row == 20 ? "48000" : row == 23 ? "vorbis" : "7");
        for (int other = 0; other < 27; ++other) {
            if (other != row) {
                EXPECT_EQ(copy.GetValue(other, 0), values[other]) << "writing row " << row << " changed row " << other;
            }
        }
    }
}

// Every setter is tried on each out-of-range row. Getters answer "", -1, -1.0 or false, and only
// "string" is reported as available.
TEST(ProfileGridTable, RowsOutsideTheTableAnswerEmptyAndStoreNothing)
{
    ProfileGridTable table;
    for (int row : {-1, 27, 30, 99}) {
        SCOPED_TRACE(row);
        table.SetValue(row, 0, "1");
        table.SetValueAsBool(row, 0, true);
        table.SetValueAsLong(row, 0, 5);
        table.SetValueAsDouble(row, 0, 5.0);
        EXPECT_EQ(table.GetValue(row, 0), "");
        EXPECT_EQ(table.GetTypeName(row, 0), "");
        EXPECT_EQ(table.GetValueAsLong(row, 0), -1);
        EXPECT_EQ(table.GetValueAsDouble(row, 0), -1.0);
        EXPECT_FALSE(table.GetValueAsBool(row, 0));
        EXPECT_TRUE(table.CanGetValueAs(row, 0, "string"));
        EXPECT_FALSE(table.CanGetValueAs(row, 0, "bool"));
        EXPECT_FALSE(table.IsEmptyCell(row, 0));
    }
    // Compared with a new table, so none of the out-of-range writes may have landed in rows 0 to
    // 26.
    ProfileGridTable fresh;
    for (int row = 0; row < 27; ++row)
        EXPECT_EQ(table.GetValue(row, 0), fresh.GetValue(row, 0)) << row;
}

// The column argument plays no part: a write at column 7 lands in row 3 and reads back from any
// column.
TEST(ProfileGridTable, TheColumnIsIgnored)
{
    ProfileGridTable table;
    table.SetValue(3, 7, "25");
    EXPECT_EQ(table.GetValue(3, 0), "25");
    EXPECT_EQ(table.GetValue(3, 7), "25");
    EXPECT_EQ(table.GetTypeName(25, 3), "double");
}

TEST(ProfileGridTable, AnswersWhichTypesARowCanGiveAndTake)
{
    ProfileGridTable table;
    for (int row = 0; row < 27; ++row) {
        SCOPED_TRACE(row);
        const bool isBool = BOOL_ROWS.count(row) > 0;
        const bool isLong = LONG_ROWS.count(row) > 0;
        const bool isDouble = DOUBLE_ROWS.count(row) > 0;
        // Pointers to the base class's virtual members, so the table's overrides answer. "long" is
        // accepted by long and double rows, and "choice" never is, even on rows that carry that
        // type name.
        for (auto ask : {&wxGridTableBase::CanGetValueAs, &wxGridTableBase::CanSetValueAs}) {
            EXPECT_TRUE((table.*ask)(row, 0, "string"));
            EXPECT_EQ((table.*ask)(row, 0, "bool"), isBool);
            EXPECT_EQ((table.*ask)(row, 0, "double"), isDouble);
            EXPECT_EQ((table.*ask)(row, 0, "long"), isLong || isDouble);
            EXPECT_FALSE((table.*ask)(row, 0, "choice"));
            EXPECT_FALSE((table.*ask)(row, 0, "datetime"));
        }
    }
}

// Each row gets all three typed writes, and only the one matching its storage takes. GetValue then
// shows its text form, so 2.5 reads as "2.500000".
TEST(ProfileGridTable, TypedAccessServesItsOwnRowsOnly)
{
    ProfileGridTable table;
    for (int row = 0; row < 27; ++row) {
        SCOPED_TRACE(row);
        table.SetValueAsLong(row, 0, 42);
        table.SetValueAsDouble(row, 0, 2.5);
        table.SetValueAsBool(row, 0, true);
        EXPECT_EQ(table.GetValueAsLong(row, 0), LONG_ROWS.count(row) ? 42 : -1);
        EXPECT_EQ(table.GetValueAsDouble(row, 0), DOUBLE_ROWS.count(row) ? 2.5 : -1.0);
        EXPECT_EQ(table.GetValueAsBool(row, 0), BOOL_ROWS.count(row) > 0);
        wxString expected;  // choice and text rows untouched
        if (LONG_ROWS.count(row))
            expected = "42";
        else if (DOUBLE_ROWS.count(row))
            expected = "2.500000";
        else if (BOOL_ROWS.count(row))
            expected = "1";
        EXPECT_EQ(table.GetValue(row, 0), expected);
    }
    // Row 25 says yes to "long" but has no whole number to give.
    EXPECT_TRUE(table.CanGetValueAs(25, 0, "long"));
    EXPECT_EQ(table.GetValueAsLong(25, 0), -1);

    // Writing row 21 leaves bool row 24 at false, and row 21 then reads 1 as a long.
    table.SetValueAsBool(24, 0, false);
    EXPECT_EQ(table.GetValue(24, 0), "0");
    table.SetValue(21, 0, "1");
    EXPECT_EQ(table.GetValueAsBool(24, 0), false);
    EXPECT_EQ(table.GetValueAsLong(21, 0), 1);
}

// ---- MyGridCellAttrProvider ----

wxGridCellAttr* AttrWithEditor()
{
    // The new attribute carries a choice editor, and the caller holds its one reference, which
    // SetRowAttr takes over.
    wxGridCellAttr* attr = new wxGridCellAttr;
    attr->SetEditor(new wxGridCellChoiceEditor);
    return attr;
}

// Rows with no attribute give null. The stored attribute on row 16 comes back as itself, with an
// added reference the test releases, and with no colour added.
TEST(MyGridCellAttrProvider, EvenRowsGetWhatIsStored)
{
    MyGridCellAttrProvider provider;
    EXPECT_EQ(provider.GetAttr(0, 0, wxGridCellAttr::Any), nullptr);
    EXPECT_EQ(provider.GetAttr(26, 0, wxGridCellAttr::Any), nullptr);

    wxGridCellAttr* stored = AttrWithEditor();
    provider.SetRowAttr(stored, 16);
    wxGridCellAttr* got = provider.GetAttr(16, 0, wxGridCellAttr::Any);
    EXPECT_EQ(got, stored);
    EXPECT_FALSE(got->HasBackgroundColour());
    got->DecRef();
}

// Rows 1 and 25 share one grey attribute. The provider holds a reference and each caller gets one,
// so the count is 3, and it drops back to 1 after two DecRef calls.
TEST(MyGridCellAttrProvider, OddRowsWithoutAttributeShareOneGreyAttribute)
{
    MyGridCellAttrProvider provider;
    wxGridCellAttr* a = provider.GetAttr(1, 0, wxGridCellAttr::Any);
    wxGridCellAttr* b = provider.GetAttr(25, 0, wxGridCellAttr::Any);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetBackgroundColour(), wxColour(192, 192, 192));
    EXPECT_EQ(a->GetRefCount(), 3);  // the provider's and the two callers'
    a->DecRef();
    b->DecRef();
    EXPECT_EQ(a->GetRefCount(), 1);
}

// An uncoloured attribute on odd row 5 comes back as a grey copy with one reference for the
// caller, keeping the choice editor. GetEditor also hands out a reference, which is why both are
// released.
TEST(MyGridCellAttrProvider, OddRowsWithAnAttributeGetAGreyCopyUnlessColoured)
{
    MyGridCellAttrProvider provider;
    wxGridCellAttr* stored = AttrWithEditor();
    provider.SetRowAttr(stored, 5);
    wxGridCellAttr* copy = provider.GetAttr(5, 0, wxGridCellAttr::Any);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, stored);
    EXPECT_EQ(copy->GetBackgroundColour(), wxColour(192, 192, 192));
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_FALSE(stored->HasBackgroundColour());  // the stored one is not changed
    EXPECT_EQ(stored->GetRefCount(), 1);          // and its reference was given back
    EXPECT_TRUE(copy->HasEditor());
    wxGridCellEditor* editor = copy->GetEditor(nullptr, 5, 0);
    EXPECT_NE(dynamic_cast<wxGridCellChoiceEditor*>(editor), nullptr);
    editor->DecRef();
    copy->DecRef();

    // An attribute with its own colour is returned as is, even on odd row 7.
    wxGridCellAttr* coloured = new wxGridCellAttr;
    coloured->SetBackgroundColour(*wxRED);
    provider.SetRowAttr(coloured, 7);
    wxGridCellAttr* got = provider.GetAttr(7, 0, wxGridCellAttr::Any);
    EXPECT_EQ(got, coloured);
    EXPECT_EQ(got->GetBackgroundColour(), *wxRED);
    got->DecRef();
}

}  // namespace
