// File names are bytes: a name read from the disk goes back to the disk and
// to a program's arguments as the bytes it was, in a C locale as in a UTF-8
// one, and is shown readably.
#include "CommandLine.h"
#include "FileNames.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

// Names as the disk may hold them.
const std::vector<std::string> kNames = {
    "plain.avi",
    "caf\xe9.avi",                      // one Latin-1 byte
    "\x81\x9f control bytes",           // bytes no UTF-8 sequence starts with
    "\xc3\xa9t\xc3\xa9 \xe6\x97\xa5.mp4",  // UTF-8
    "\xf4\x80\x83\xa9 private use",     // UTF-8 of the code point that stands for 0xE9
    "\xc3 cut \xe6\x97 short",          // sequences that end too early
    "\xed\xa0\x80 surrogate",           // an encoded surrogate
    "line\nbreak\rand\ttab",
    "-dash \"quote\" \\ $HOME",
};

// Sets the process's locale for the object's lifetime.
class InLocale
{
public:
    explicit InLocale(const char* name) : m_before(std::setlocale(LC_ALL, nullptr))
    {
        m_ok = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~InLocale() { std::setlocale(LC_ALL, m_before.c_str()); }
    bool ok() const { return m_ok; }

private:
    std::string m_before;
    bool m_ok = false;
};

std::string Hex(const std::string& bytes)
{
    std::string out;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02x ", c);
        out += buf;
    }
    return out;
}

TEST(FileNames, EveryNameComesBackAsItsBytesWhateverTheLocale)
{
    for (const char* locale : {"C", "C.UTF-8"}) {
        const InLocale in(locale);
        ASSERT_TRUE(in.ok()) << locale;
        for (const std::string& bytes : kNames) {
            SCOPED_TRACE(std::string(locale) + ": " + Hex(bytes));
            const wxString name = FileNames::FromBytes(bytes);
            ASSERT_FALSE(name.empty());
            EXPECT_EQ(FileNames::ToBytes(name), bytes);
            // The library's own opening of a file converts the same way.
            EXPECT_EQ(std::string(name.fn_str()), bytes);
            // A command holding the name gives the program those bytes.
            const wxArrayString args = CommandLine::Split("tool -i " + CommandLine::Quote(name) + " -y");
            const CommandLine::ArgumentBytes argv(args);
            ASSERT_EQ(args.size(), 4u);
            EXPECT_STREQ(argv.Get()[0], "tool");
            EXPECT_EQ(std::string(argv.Get()[2]), bytes);
            EXPECT_EQ(argv.Get()[4], nullptr);
        }
    }
}

TEST(FileNames, ShownNamesAreReadable)
{
    const struct {
        std::string bytes;
        const char* shown;  // UTF-8
    } cases[] = {
        {"caf\xe9.avi", "caf\xc3\xa9.avi"},
        {"\xa0\xff", "\xc2\xa0\xc3\xbf"},
        {"\x81x\x9f", "\xef\xbf\xbdx\xef\xbf\xbd"},
        {"\xc3\xa9t\xc3\xa9 \xe6\x97\xa5", "\xc3\xa9t\xc3\xa9 \xe6\x97\xa5"},
        {"line\nbreak\r\t.avi", "line\xef\xbf\xbd" "break\xef\xbf\xbd\xef\xbf\xbd.avi"},
        {"\xc2\x85 next line", "\xef\xbf\xbd next line"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Hex(c.bytes));
        EXPECT_EQ(FileNames::Readable(FileNames::FromBytes(c.bytes)), wxString::FromUTF8(c.shown));
    }
}

}  // namespace

namespace {

TEST(FileNames, FileUrlHoldsTheNamesBytesEscaped)
{
    EXPECT_EQ(FileNames::FileUrl(FileNames::FromBytes("/tmp/a b/caf\xe9 100%#?.avi")),
              "file:///tmp/a%20b/caf%E9%20100%25%23%3F.avi");
    EXPECT_EQ(FileNames::FileUrl(wxString::FromUTF8("/v/\xc3\xa9t\xc3\xa9-x_y~z.mkv")),
              "file:///v/%C3%A9t%C3%A9-x_y~z.mkv");
}

}  // namespace
