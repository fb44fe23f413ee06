/*
 * Keeps the working profile's 27 options in typed fields behind a one-column wxGrid. ROWS gives
 * each row number its label key, kind and choice table, and the switches in the accessors name the
 * same rows by number, so they must stay in step with ROWS and with the frmconfig row table. Text
 * goes in through SetValue and out through GetValue; the typed accessors serve only the rows whose
 * kind allows them. Choice rows pass through SetChoice and ChoiceText so that any text reads back
 * as it was written.
 */
#include "ProfileGridTable.h"

#include "ChoiceTables.h"
#include "Utils.h"

#include <wx/intl.h>

#include <climits>
#include <cstdint>

namespace {

// The order of the kinds indexes TYPE_NAMES, so both lists must keep the same order.
enum RowKind { KIND_BOOL, KIND_LONG, KIND_DOUBLE, KIND_STRING, KIND_CHOICE };

// list and count are set only for KIND_CHOICE rows; for every other kind they are null and 0.
struct RowInfo {
    const char* key;       // the option's name, also the label's catalog key
    RowKind kind;
    const wxString* list;  // choice rows: the choice table
    std::size_t count;
};

// Indexed by row number: the position of an entry is its grid row and the case label used for it
// in every switch below.
const RowInfo ROWS[ProfileGridTable::ROW_COUNT] = {
    {"deinterlace", KIND_BOOL, nullptr, 0},
    {"psp", KIND_BOOL, nullptr, 0},
    {"b", KIND_STRING, nullptr, 0},
    {"rate", KIND_STRING, nullptr, 0},
    {"size", KIND_STRING, nullptr, 0},
    {"aspect", KIND_CHOICE, aspectstr, ASPECTSTR_COUNT},
    {"croptop", KIND_LONG, nullptr, 0},
    {"cropbottom", KIND_LONG, nullptr, 0},
    {"cropleft", KIND_LONG, nullptr, 0},
    {"cropright", KIND_LONG, nullptr, 0},
    {"padtop", KIND_LONG, nullptr, 0},
    {"padbottom", KIND_LONG, nullptr, 0},
    {"padleft", KIND_LONG, nullptr, 0},
    {"padright", KIND_LONG, nullptr, 0},
    {"padcolor", KIND_STRING, nullptr, 0},
    {"vn", KIND_BOOL, nullptr, 0},
    {"vcodec", KIND_CHOICE, vcodecstr, VCODECSTR_COUNT},
    {"sameq", KIND_BOOL, nullptr, 0},
    {"pass2", KIND_BOOL, nullptr, 0},
    {"ab", KIND_STRING, nullptr, 0},
    {"ar", KIND_CHOICE, arstr, ARSTR_COUNT},
    {"ac", KIND_LONG, nullptr, 0},
    {"an", KIND_BOOL, nullptr, 0},
    {"acodec", KIND_CHOICE, acodecstr, ACODECSTR_COUNT},
    {"async", KIND_BOOL, nullptr, 0},
    {"t", KIND_DOUBLE, nullptr, 0},
    {"ss", KIND_DOUBLE, nullptr, 0},
};

// The same texts as the grid's wxGRID_VALUE_BOOL, NUMBER, FLOAT, STRING and CHOICE names.
const char* const TYPE_NAMES[] = {"bool", "long", "double", "string", "choice"};

// Matches the "async" entry of ROWS; only SetValueAsBool uses the name, the other switches write
// 24.
constexpr int ASYNC_ROW = 24;

bool ValidRow(int row)
{
    // Guards the ROWS and m_rowLabels lookups: a row outside 0..26 gives false or an empty text
    // rather than an out-of-range read.
    return row >= 0 && row < ProfileGridTable::ROW_COUNT;
}

bool IsKind(int row, RowKind kind)
{
    return ValidRow(row) && ROWS[row].kind == kind;
}

// A whole number as the C runtime reads it, kept in 32 bits (saturating, as
// a 32-bit long does).
std::int32_t ReadInt32(const wxString& text)
{
    // Where long is 64 bits, "3000000000" becomes 2147483647; where long is 32 bits neither test
    // can fire.
    const long value = ParseLong(text);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// Does the same for a number that is already a long, as SetValueAsLong passes it.
std::int32_t ClampInt32(long value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// The position of the first entry equal to the text; 0, the empty entry,
// when there is none.
std::int32_t FindEntry(const wxString* list, std::size_t count, const wxString& text)
{
    // A linear scan that returns the first match, so a duplicate entry can never be chosen. The
    // empty text matches entry 0.
    for (std::size_t i = 0; i < count; ++i) {
        if (list[i] == text)
            return static_cast<std::int32_t>(i);
    }
    return 0;
}

// A choice row holds the position of its text in the row's table. A text
// that is no entry of the table (a codec the table does not name, say "h263")
// is kept as it came, so that it reads back unchanged.
void SetChoice(const wxString* list, std::size_t count, const wxString& text, std::int32_t& position,
               wxString& unlisted)
{
    // "mpeg4" in vcodecstr gives position 15 and an empty unlisted text; "h263" gives position 0
    // with "h263" kept; "" gives position 0 and nothing kept.
    position = FindEntry(list, count, text);
    unlisted = list[position] == text ? wxString() : text;
}

wxString ChoiceText(const wxString* list, std::int32_t position, const wxString& unlisted)
{
    // position is always set by SetChoice, so it stays inside the table. A kept unlisted text
    // takes precedence over the entry.
    return unlisted.empty() ? list[position] : unlisted;
}

}  // namespace

// A fresh table shows "0" for every flag and number, "0.000000" for the two times, and empty texts
// and choices.
ProfileGridTable::ProfileGridTable()
    : deinterlace(false), psp(false), aspect(0), croptop(0), cropbottom(0), cropleft(0), cropright(0),
      padtop(0), padbottom(0), padleft(0), padright(0), vn(false), vcodec(0), sameq(false), pass2(false),
      ar(0), ac(0), an(false), acodec(0), async(0), t(0.0), ss(0.0)
{
    // Labels are looked up once, here, so they use the catalog that is loaded when the table is
    // made.
    m_colLabel = wxGetTranslation("item_value");
    for (int row = 0; row < ROW_COUNT; ++row)
        m_rowLabels[row] = wxGetTranslation(ROWS[row].key);
}

ProfileGridTable::~ProfileGridTable() = default;

int ProfileGridTable::GetNumberRows()
{
    // The row count is fixed; every method ignores the column argument.
    return ROW_COUNT;
}

int ProfileGridTable::GetNumberCols()
{
    return 1;
}

bool ProfileGridTable::IsEmptyCell(int, int)
{
    // No cell counts as empty, not even one whose text is empty.
    return false;
}

wxString ProfileGridTable::GetValue(int row, int)
{
    switch (row) {
    // Flags read as "1" or "0", the form that UpdateProfileGridData in frmconfig expects.
    case 0: return deinterlace ? "1" : "0";
    case 1: return psp ? "1" : "0";
    case 2: return b;
    case 3: return rate;
    case 4: return size;
    case 5: return ChoiceText(aspectstr, aspect, aspectUnlisted);
    // The value passes through int32 first, so it never exceeds 32 bits.
    case 6: return wxString::Format("%d", croptop);
    case 7: return wxString::Format("%d", cropbottom);
    case 8: return wxString::Format("%d", cropleft);
    case 9: return wxString::Format("%d", cropright);
    case 10: return wxString::Format("%d", padtop);
    case 11: return wxString::Format("%d", padbottom);
    case 12: return wxString::Format("%d", padleft);
    case 13: return wxString::Format("%d", padright);
    case 14: return padcolor;
    case 15: return vn ? "1" : "0";
    case 16: return ChoiceText(vcodecstr, vcodec, vcodecUnlisted);
    case 17: return sameq ? "1" : "0";
    case 18: return pass2 ? "1" : "0";
    case 19: return ab;
    case 20: return ChoiceText(arstr, ar, arUnlisted);
    case 21: return wxString::Format("%d", ac);
    case 22: return an ? "1" : "0";
    case 23: return ChoiceText(acodecstr, acodec, acodecUnlisted);
    case 24: return async ? "1" : "0";
    // Six decimals with "." whatever the locale: the text goes into commands.
    case 25: return FormatDoubleC(t, 6);
    case 26: return FormatDoubleC(ss, 6);
    default: return wxString();
    }
}

void ProfileGridTable::SetValue(int row, int, const wxString& value)
{
    // Only the exact text "1" sets a flag; "true", " 1" or "yes" clear it.
    const bool flag = value == "1";
    switch (row) {
    case 0: deinterlace = flag; break;
    case 1: psp = flag; break;
    case 2: b = value; break;
    case 3: rate = value; break;
    case 4: size = value; break;
    case 5: SetChoice(aspectstr, ASPECTSTR_COUNT, value, aspect, aspectUnlisted); break;
    case 6: croptop = ReadInt32(value); break;
    case 7: cropbottom = ReadInt32(value); break;
    case 8: cropleft = ReadInt32(value); break;
    case 9: cropright = ReadInt32(value); break;
    case 10: padtop = ReadInt32(value); break;
    case 11: padbottom = ReadInt32(value); break;
    case 12: padleft = ReadInt32(value); break;
    case 13: padright = ReadInt32(value); break;
    case 14: padcolor = value; break;
    case 15: vn = flag; break;
    case 16: SetChoice(vcodecstr, VCODECSTR_COUNT, value, vcodec, vcodecUnlisted); break;
    case 17: sameq = flag; break;
    case 18: pass2 = flag; break;
    case 19: ab = value; break;
    case 20: SetChoice(arstr, ARSTR_COUNT, value, ar, arUnlisted); break;
    case 21: ac = ReadInt32(value); break;
    case 22: an = flag; break;
    case 23: SetChoice(acodecstr, ACODECSTR_COUNT, value, acodec, acodecUnlisted); break;
    // async stays 0 or 1 whatever text comes in.
    case 24: async = flag ? 1 : 0; break;
    case 25: t = ParseDoubleC(value); break;
    case 26: ss = ParseDoubleC(value); break;
    default: break;
    }
}

wxString ProfileGridTable::GetTypeName(int row, int)
{
    if (!ValidRow(row))
        return wxString();
    // The kind comes from ROWS, so a row's type changes only by changing its entry there.
    return TYPE_NAMES[ROWS[row].kind];
}

bool ProfileGridTable::CanGetValueAs(int row, int, const wxString& typeName)
{
    // Every cell, even one in a row outside the table, can be read as a string.
    if (typeName == wxGRID_VALUE_STRING)
        return true;
    if (typeName == wxGRID_VALUE_BOOL)
        return IsKind(row, KIND_BOOL);
    if (typeName == wxGRID_VALUE_FLOAT)
        return IsKind(row, KIND_DOUBLE);
    // Both whole-number rows and real-number rows count as numbers.
    if (typeName == wxGRID_VALUE_NUMBER)
        return IsKind(row, KIND_LONG) || IsKind(row, KIND_DOUBLE);
    return false;
}

bool ProfileGridTable::CanSetValueAs(int row, int col, const wxString& typeName)
{
    // A row can be written in exactly the types it can be read in.
    return CanGetValueAs(row, col, typeName);
}

long ProfileGridTable::GetValueAsLong(int row, int)
{
    switch (row) {
    case 6: return croptop;
    case 7: return cropbottom;
    case 8: return cropleft;
    case 9: return cropright;
    case 10: return padtop;
    case 11: return padbottom;
    case 12: return padleft;
    case 13: return padright;
    case 21: return ac;
    // Rows that hold no whole number give -1.
    default: return -1;
    }
}

double ProfileGridTable::GetValueAsDouble(int row, int)
{
    switch (row) {
    case 25: return t;
    case 26: return ss;
    default: return -1.0;
    }
}

bool ProfileGridTable::GetValueAsBool(int row, int)
{
    switch (row) {
    case 0: return deinterlace;
    case 1: return psp;
    case 15: return vn;
    case 17: return sameq;
    case 18: return pass2;
    case 22: return an;
    case 24: return async != 0;
    default: return false;
    }
}

void ProfileGridTable::SetValueAsLong(int row, int, long value)
{
    // Clamped once before the switch, so a value beyond 32 bits, such as 5000000000 where long is
    // 64 bits, is stored as 2147483647.
    const std::int32_t v = ClampInt32(value);
    switch (row) {
    case 6: croptop = v; break;
    case 7: cropbottom = v; break;
    case 8: cropleft = v; break;
    case 9: cropright = v; break;
    case 10: padtop = v; break;
    case 11: padbottom = v; break;
    case 12: padleft = v; break;
    case 13: padright = v; break;
    case 21: ac = v; break;
    default: break;
    }
}

void ProfileGridTable::SetValueAsDouble(int row, int, double value)
{
    switch (row) {
    case 25: t = value; break;
    case 26: ss = value; break;
    default: break;
    }
}

void ProfileGridTable::SetValueAsBool(int row, int, bool value)
{
    switch (row) {
    case 0: deinterlace = value; break;
    case 1: psp = value; break;
    case 15: vn = value; break;
    case 17: sameq = value; break;
    case 18: pass2 = value; break;
    case 22: an = value; break;
    case ASYNC_ROW: async = value ? 1 : 0; break;
    default: break;
    }
}

wxString ProfileGridTable::GetRowLabelValue(int row)
{
    return ValidRow(row) ? m_rowLabels[row] : wxString();
}

wxString ProfileGridTable::GetColLabelValue(int col)
{
    return col == 0 ? m_colLabel : wxString();
}

MyGridCellAttrProvider::MyGridCellAttrProvider()
{
    // One attribute is shared by all odd rows. The provider holds its single reference until the
    // destructor releases it.
    m_attrForOddRows = new wxGridCellAttr;
    m_attrForOddRows->SetBackgroundColour(*wxLIGHT_GREY);
}

MyGridCellAttrProvider::~MyGridCellAttrProvider()
{
    m_attrForOddRows->DecRef();
}

wxGridCellAttr* MyGridCellAttrProvider::GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) const
{
    // The base provider returns either null or an attribute that carries a reference for the
    // caller.
    wxGridCellAttr* attr = wxGridCellAttrProvider::GetAttr(row, col, kind);
    // Rows count from 0, so the second, fourth and later rows on screen are greyed, starting with
    // "psp".
    if (row % 2 == 0)
        return attr;
    if (!attr) {
        // The caller releases whatever it receives, so the shared attribute gains a reference
        // before it is handed out.
        m_attrForOddRows->IncRef();
        return m_attrForOddRows;
    }
    // A row attribute that names its own background keeps it, grey or not.
    if (attr->HasBackgroundColour())
        return attr;
    // A copy, so that the stored attribute keeps its own (default) colour.
    wxGridCellAttr* copy = attr->Clone();
    // The caller's reference to the stored attribute is released because the copy goes back in its
    // place; the copy carries the caller's reference.
    attr->DecRef();
    copy->SetBackgroundColour(*wxLIGHT_GREY);
    return copy;
}
