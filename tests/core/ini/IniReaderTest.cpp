// The ini reader and the DVD format file reader on small fixture files.
#include "IniFile.h"
#include "ReadTranscoding.h"
#include "TestEnv.h"

#include <wx/filefn.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<wxString, wxString>>;

// One table row for ReaderRules: the raw bytes written to a fixture file, the values expected in
// each section by position, and what a second ReadIniFile call on the same path must return.
struct ReaderCase
{
    const char* what;
    std::string bytes;
    std::vector<Entries> sections;  // expected keys and values, by position
    int nameChars;                  // ReadIniFile's result
};

// Builds the expected text from UTF-8 bytes, so non-ASCII values are compared as characters
// whatever the local encoding is.
wxString U8(const char* text)
{
    return wxString::FromUTF8(text);
}

// Writes the FF FE byte-order mark, then each character as its low byte followed by its high byte,
// so 'ö' (U+00F6) becomes F6 00; only the low 16 bits of each wchar_t are written.
std::string Utf16Le(const std::wstring& text)
{
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
}

// The table is built once, on the first call. Several rows also name keys that the file lacks or
// that fall outside any section (such as "title", ";k" or "k" before the first section); these
// must come back empty.
const std::vector<ReaderCase>& ReaderCases()
{
    // nameChars adds one to each listed section name's length; "[]" adds nothing. In the row with
    // "[a]b] trailing" and "[ spaced ]", the names are "a]b" (3+1) and " spaced " with its blanks
    // kept (8+1), giving 13.
    static const std::vector<ReaderCase> cases = {
        {"sections keep file order",
         "[B]\nTitle=two\n[A]\nTitle=one\n[C]\nTitle=three\n",
         {{{"Title", "two"}}, {{"Title", "one"}}, {{"Title", "three"}}}, 6},
        {"value split at the first '=', empty section kept",
         "[A]\nTitle=One\nCommand0=x=y\n[B]\n",
         {{{"Title", "One"}, {"Command0", "x=y"}}, {{"Title", ""}}}, 4},
        {"later duplicate key wins",
         "[A]\nk=first\nother=o\nk=second\n",
         {{{"k", "second"}, {"other", "o"}}}, 2},
        {"keys differ by letter case",
         "[A]\nTitle=lower\nTITLE=upper\n",
         {{{"Title", "lower"}, {"TITLE", "upper"}, {"title", ""}}}, 2},
        {"key is the text before the first '='",
         "[A]\nkey with blanks=a=b==c\n",
         {{{"key with blanks", "a=b==c"}, {"key with blanks=a", ""}}}, 2},
        {"white space around '=' and at the line ends is dropped",
         "[A]\n \t key \t=\t value with  inner  blanks \t\n",
         {{{"key", "value with  inner  blanks"}}}, 2},
        {"quotes stay as written",
         "[A]\nCommand0=tool -o \"<%output%>.avi\"\nq=\"quoted\"\n",
         {{{"Command0", "tool -o \"<%output%>.avi\""}, {"q", "\"quoted\""}}}, 2},
        {"line without '=' is a key with the empty value",
         "[A]\nloose line\nk=v\n",
         {{{"loose line", ""}, {"k", "v"}}}, 2},
        {"line beginning with '=' has the empty key",
         "[A]\n=value\n",
         {{{"", "value"}}}, 2},
        {"empty value",
         "[A]\nCommand1=\nCommand1b=   \n",
         {{{"Command1", ""}, {"Command1b", ""}}}, 2},
        {"CR LF line ends",
         "[A]\r\nk=v\r\nw=x\r\n[B]\r\nk=y\r\n",
         {{{"k", "v"}, {"w", "x"}}, {{"k", "y"}}}, 4},
        {"lone CR line ends",
         "[A]\rk=v\r[B]\rk=y",
         {{{"k", "v"}}, {{"k", "y"}}}, 4},
        {"UTF-8 byte-order mark",
         "\xEF\xBB\xBF[A]\r\nTitle=v\r\n",
         {{{"Title", "v"}}}, 2},
        {"UTF-8 text",
         "[A]\nTitle=Gr\xC3\xB6\xC3\x9F" "e \xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC\n",
         {{{"Title", U8("Gr\xC3\xB6\xC3\x9F" "e \xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC")}}}, 2},
        {"bytes that are not UTF-8 read as Latin-1",
         "[A]\nTitle=Gr\xF6\xDF" "e\n",
         {{{"Title", U8("Gr\xC3\xB6\xC3\x9F" "e")}}}, 2},
        {"UTF-16 with byte-order mark",
         Utf16Le(L"[A]\r\nTitle=Gr\u00f6\u00dfe\r\n"),
         {{{"Title", U8("Gr\xC3\xB6\xC3\x9F" "e")}}}, 2},
        {"blank and white-space lines are skipped",
         "\n\n[A]\n\n \t \nk=v\n\n\n[B]\n\n",
         {{{"k", "v"}}, {{"k", ""}}}, 4},
        {"comment lines are skipped",
         "; header\n[A]\n;k=hidden\n  ; indented comment\nk=shown\n",
         {{{"k", "shown"}, {";k", ""}}}, 2},
        {"lines before the first section belong to none",
         "k=v\nloose\n[A]\nx=1\n",
         {{{"x", "1"}, {"k", ""}, {"loose", ""}}}, 2},
        {"a section with an empty name is not listed",
         "[]\nk=v\n[A]\nx=1\n",
         {{{"x", "1"}, {"k", ""}}}, 2},
        {"'[' without ']' is an ordinary line",
         "[A]\n[broken\n",
         {{{"[broken", ""}}}, 2},
        {"section name runs to the last ']'",
         "[a]b] trailing\nk=1\n[ spaced ]\nk=2\n",
         {{{"k", "1"}}, {{"k", "2"}}}, 13},
        {"sections with the same name each keep their own lines",
         "[A]\nk=1\n[a]\nk=2\n[A]\nk=3\n",
         {{{"k", "1"}}, {{"k", "2"}}, {{"k", "3"}}}, 6},
        {"last line without a line end",
         "[A]\nk=v",
         {{{"k", "v"}}}, 2},
        {"empty file", "", {}, 0},
        {"only comments and blank lines", "; nothing\n\n;[A]\n", {}, 0},
        {"only lines without a section", "k=v\nw=x\n", {}, 0},
    };
    return cases;
}

class IniReaderTest : public TempEnvTest
{
protected:
    // Each call writes a new numbered file (fixture1.ini, fixture2.ini, …), so no row in a test
    // reads a path left by an earlier row. A failed write is recorded, but the path is still
    // returned.
    wxString Fixture(const std::string& bytes)
    {
        const wxString path = env.Work() + wxString::Format("/fixture%d.ini", ++m_count);
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        return path;
    }

private:
    int m_count = 0;
};

// A single test runs every row, so each row's description goes into the failure trace through
// SCOPED_TRACE.
TEST_F(IniReaderTest, ReaderRules)
{
    for (const ReaderCase& c : ReaderCases()) {
        SCOPED_TRACE(c.what);
        const wxString path = Fixture(c.bytes);
        ReadTransCoding reader(path);
        // This ASSERT stops the whole test at the first row whose section count is wrong, before
        // the loop below could index past the sections that were read.
        ASSERT_EQ(reader.Count(), c.sections.size());
        for (size_t i = 0; i < c.sections.size(); ++i)
            for (const auto& kv : c.sections[i])
                EXPECT_EQ(reader.GetValueString(i, kv.first), kv.second)
                    << "section " << i << " key '" << kv.first.utf8_str() << "'";
        // Reading the same path again through the filled reader must give the same name count and
        // leave the section count unchanged, rather than adding to it.
        EXPECT_EQ(reader.ReadIniFile(path), c.nameChars);
        EXPECT_EQ(reader.Count(), c.sections.size());
    }
}

// Three paths that cannot be read as a file: one that does not exist, a folder whose name ends in
// .ini, and the empty path.
TEST_F(IniReaderTest, MissingOrUnreadableFileGivesNoSections)
{
    const wxString folder = env.Work() + "/a folder.ini";
    ASSERT_TRUE(wxMkdir(folder));
    for (const wxString& path : {env.Work() + "/missing.ini", folder, wxString()}) {
        SCOPED_TRACE(path.utf8_str());
        ReadTransCoding reader(path);
        EXPECT_EQ(reader.Count(), 0u);
        EXPECT_EQ(reader.ReadIniFile(path), 0);
        // Index 0 on an empty list must give the empty string, just as any index past the end
        // does.
        EXPECT_EQ(reader.GetValueString(0, "Title"), "");
        EXPECT_EQ(reader.Count(), 0u);

        IniFile ini;
        EXPECT_FALSE(ini.Load(path));
        EXPECT_EQ(ini.GetSectionCount(), 0u);
    }
}

TEST_F(IniReaderTest, IndexOutsideTheListIsRefused)
{
    ReadTransCoding reader(Fixture("[A]\nTitle=one\n[B]\nTitle=two\n"));
    ASSERT_EQ(reader.Count(), 2u);
    // The indices run from exactly Count() up to the largest unsigned value, including INT_MAX +
    // 1, which does not fit in an int. Each must give the empty string and leave the count at 2.
    for (unsigned int index : {2u, 3u, 1000u, static_cast<unsigned int>(INT_MAX) + 1u, UINT_MAX}) {
        EXPECT_EQ(reader.GetValueString(index, "Title"), "") << index;
        EXPECT_EQ(reader.Count(), 2u);
    }
    EXPECT_EQ(reader.GetValueString(1, "Title"), "two");

    IniFile ini;
    ini.Parse("[A]\nk=v\n");
    // IniFile refuses out-of-range positions in the same way, including the largest size_t.
    EXPECT_TRUE(ini.GetSectionLines(1).empty());
    EXPECT_TRUE(ini.GetSectionLines(static_cast<size_t>(-1)).empty());
}

TEST_F(IniReaderTest, MissingKeyIsHeldEmptyAndChangesNothingElse)
{
    ReadTransCoding reader(Fixture("[A]\nTitle=one\n"));
    // The key is asked for twice, so the second call also checks that whatever the first lookup
    // held for the missing key still reads as empty. The checks after it show that the other key
    // and the section count are untouched.
    EXPECT_EQ(reader.GetValueString(0, "Command1"), "");
    EXPECT_EQ(reader.GetValueString(0, "Command1"), "");
    EXPECT_EQ(reader.GetValueString(0, "Title"), "one");
    EXPECT_EQ(reader.Count(), 1u);
}

TEST_F(IniReaderTest, ReadingAgainReplacesTheContents)
{
    ReadTransCoding reader(Fixture("[A]\nTitle=old\n[B]\n[C]\n"));
    ASSERT_EQ(reader.Count(), 3u);
    // Returns 4, which is "New" (3) plus 1. Reading a missing file afterwards clears the reader to
    // no sections.
    EXPECT_EQ(reader.ReadIniFile(Fixture("[New]\nTitle=new\n")), 4);
    ASSERT_EQ(reader.Count(), 1u);
    EXPECT_EQ(reader.GetValueString(0, "Title"), "new");
    EXPECT_EQ(reader.ReadIniFile(env.Work() + "/missing.ini"), 0);
    EXPECT_EQ(reader.Count(), 0u);
}

// Nothing is cut at a buffer size: long values, many sections and long
// sections all come back whole.
TEST_F(IniReaderTest, LongContentsAreReadWhole)
{
    // The value has 200000 characters and then "=tail", so a read that stops at a buffer size, or
    // a split at a later '=', would change the value.
    const std::string longValue(200000, 'v');
    std::string bytes = "[Long]\nCommand0=" + longValue + "=tail\n";
    std::string manyLines = "[ManyLines]\n";
    for (int i = 0; i < 3000; ++i)
        manyLines += "key" + std::to_string(i) + "=value" + std::to_string(i) + "\n";
    bytes += manyLines;
    const std::string longName(10000, 'n');
    bytes += "[" + longName + "]\nk=long name\n";
    for (int i = 0; i < 2000; ++i)
        bytes += "[section" + std::to_string(i) + "]\nTitle=t" + std::to_string(i) + "\n";

    const wxString path = Fixture(bytes);
    ReadTransCoding reader(path);
    // 2003 sections are "Long", "ManyLines", the 10000-character name, and the 2000 numbered ones.
    ASSERT_EQ(reader.Count(), 2003u);
    EXPECT_EQ(reader.GetValueString(0, "Command0"), wxString(longValue + "=tail"));
    EXPECT_EQ(reader.GetValueString(1, "key0"), "value0");
    EXPECT_EQ(reader.GetValueString(1, "key2999"), "value2999");
    EXPECT_EQ(reader.GetValueString(2, "k"), "long name");
    EXPECT_EQ(reader.GetValueString(3, "Title"), "t0");
    EXPECT_EQ(reader.GetValueString(2002, "Title"), "t1999");

    // Adds one to each name's length: 5 + 10 + 10001, then 9 for each of section0 to section9, 10
    // for each of section10 to section99, and so on up to section1999.
    size_t nameChars = std::string("Long").size() + 1 + std::string("ManyLines").size() + 1 + longName.size() + 1;
    for (int i = 0; i < 2000; ++i)
        nameChars += std::string("section").size() + std::to_string(i).size() + 1;
    EXPECT_EQ(reader.ReadIniFile(path), static_cast<int>(nameChars));
}

TEST(IniFileTest, DeliversNamesAndLinesInFileOrder)
{
    IniFile ini;
    // The first section has a blank line and repeats key b. The later "[first]" differs from
    // "First" only by letter case.
    ini.Parse("[First]\r\nb = 2\r\na=1\r\nb=3\r\nloose\r\n\r\n[Second]\r\n[first]\r\nc=4\r\n");
    const wxArrayString names = ini.GetSectionNames();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "First");
    EXPECT_EQ(names[1], "Second");
    EXPECT_EQ(names[2], "first");

    // IniFile hands back its lines as stored: each is trimmed around '=', both b lines are kept in
    // order, the loose line is kept, and the blank line is dropped.
    const wxArrayString lines = ini.GetSectionLines(0);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "b=2");
    EXPECT_EQ(lines[1], "a=1");
    EXPECT_EQ(lines[2], "b=3");
    EXPECT_EQ(lines[3], "loose");
    EXPECT_TRUE(ini.GetSectionLines(1).empty());

    // Looked up by name: the first section of that name, letter case aside.
    wxArrayString byName;
    // The lookup ignores letter case and returns the first match, so "FIRST" gets section 0 rather
    // than the later "first".
    EXPECT_TRUE(ini.GetSectionLines("FIRST", &byName));
    EXPECT_EQ(byName, lines);
    EXPECT_TRUE(ini.GetSectionLines("second", &byName));
    EXPECT_TRUE(byName.empty());
    // A stale entry is put in first, to show that a failed lookup empties the output array instead
    // of leaving it as it was.
    byName.Add("stale");
    EXPECT_FALSE(ini.GetSectionLines("Third", &byName));
    EXPECT_TRUE(byName.empty());
}

TEST(IniFileTest, DecodesByByteOrderMark)
{
    const wxString expected = U8("[\xC3\xA9]");
    // Every row must decode to "[é]". The UTF-32 LE bytes begin with the UTF-16 LE mark FF FE, so
    // that row passes only if the four-byte mark is checked before the two-byte one.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"UTF-8 without mark", "[\xC3\xA9]"},
        {"UTF-8 with mark", "\xEF\xBB\xBF[\xC3\xA9]"},
        {"Latin-1 fallback", "[\xE9]"},
        {"UTF-16 LE", std::string("\xFF\xFE[\0\xE9\0]\0", 8)},
        {"UTF-16 BE", std::string("\xFE\xFF\0[\0\xE9\0]", 8)},
        {"UTF-32 LE", std::string("\xFF\xFE\0\0[\0\0\0\xE9\0\0\0]\0\0\0", 16)},
        {"UTF-32 BE", std::string("\0\0\xFE\xFF\0\0\0[\0\0\0\xE9\0\0\0]", 16)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IniFile::DecodeText(c.bytes), expected) << c.what;
    EXPECT_EQ(IniFile::DecodeText(""), "");
    // A UTF-8 mark with nothing after it decodes to the empty string; the mark is not kept as a
    // character.
    EXPECT_EQ(IniFile::DecodeText("\xEF\xBB\xBF"), "");
}

}  // namespace
