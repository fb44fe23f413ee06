/*
 * Tests for CommandLine's splitting, quoting, joining, template filling and program lookup. Args
 * turns Split's result into UTF-8 strings so cases compare bytes. Quote, Join and Fill are checked
 * by splitting their output again and expecting each hostile name back as exactly one argument
 * with its bytes unchanged. ResolveProgram is checked against a temporary PATH and working folder.
 */
#include "CommandLine.h"
#include "HostileNames.h"
#include "TestEnv.h"

#include <wx/filename.h>

#include <gtest/gtest.h>

namespace {

// Converts each split argument to UTF-8 so EXPECT_EQ compares and prints plain bytes.
std::vector<std::string> Args(const wxString& command)
{
    std::vector<std::string> out;
    for (const wxString& a : CommandLine::Split(command))
        out.emplace_back(a.utf8_str());
    return out;
}

using V = std::vector<std::string>;

}  // namespace

TEST(CommandLineSplit, Rules)
{
    // Per the cases: blanks, tabs, CR and LF separate arguments. Double quotes group text and join
    // with text touching them. A backslash escapes only a quote or a backslash and is kept before
    // other characters. Single quotes are ordinary characters, and an unterminated quote runs to
    // the end.
    const struct {
        const char* command;
        V expected;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"a b  c", {"a", "b", "c"}},
        {" a\tb\r\nc ", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"a b\"y", {"xa by"}},
        {"\"\"", {""}},
        {"a \"\" b", {"a", "", "b"}},
        {"\"a \\\" b\"", {"a \" b"}},
        {"a\\\\b", {"a\\b"}},
        {"cores\\mplayer", {"cores\\mplayer"}},
        {"'single quoted'", {"'single", "quoted'"}},
        {"\"unterminated quote", {"unterminated quote"}},
        {"-i \"in.mp4\" -s 320x240 \"out dir/o.mp4\"", {"-i", "in.mp4", "-s", "320x240", "out dir/o.mp4"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Args(wxString::FromUTF8(c.command)), c.expected) << c.command;
}

TEST(CommandLineQuote, EveryHostileNameComesBackAsOneArgument)
{
    // The list includes the empty name, which must come back as one empty argument, as "" splits
    // to {""}.
    for (const wxString& name : HostileNames()) {
        const std::string expected(name.utf8_str());
        EXPECT_EQ(Args("tool -i " + CommandLine::Quote(name) + " -y"), (V{"tool", "-i", expected, "-y"})) << expected;
        wxArrayString pair;
        pair.Add(name);
        pair.Add(name);
        // Two equal names joined must split into exactly two arguments.
        const wxArrayString many = CommandLine::Split(CommandLine::Join(pair));
        ASSERT_EQ(many.size(), 2u);
        EXPECT_EQ(many[0], name);
    }
}

TEST(CommandLineFill, ValuesLandAsOneArgumentInsideAndOutsideQuotes)
{
    for (const wxString& name : HostileNames()) {
        const std::string n(name.utf8_str());
        // The name lands bare, glued between x and y, and inside a quoted string. Names such as
        // "$ARG[3].mp4" must not be expanded again.
        const wxString command = CommandLine::Fill("ffmpeg -i $ARG[1] -pass $ARG[2] \"$ARG[3].mp4\" x$ARG[1]y",
                                                   {{"$ARG[1]", name}, {"$ARG[2]", "0"}, {"$ARG[3]", name}});
        EXPECT_EQ(Args(command), (V{"ffmpeg", "-i", n, "-pass", "0", n + ".mp4", "x" + n + "y"})) << n;
    }
}

TEST(CommandLineFill, InsertedTextIsNeverScannedAgain)
{
    // The template is scanned once: $ARG[1] becomes the literal "$ARG[3]", which is left as it is,
    // while the template's own $ARG[3] becomes "out".
    const wxString filled = CommandLine::ReplaceOnce("a=$ARG[1] b=$ARG[3]", {{"$ARG[1]", "$ARG[3]"}, {"$ARG[3]", "out"}});
    EXPECT_EQ(filled, "a=$ARG[3] b=out");
    const wxString quoted = CommandLine::Fill("-i $ARG[1] $ARG[3]", {{"$ARG[1]", "x$ARG[3]"}, {"$ARG[3]", "out"}});
    EXPECT_EQ(Args(quoted), (V{"-i", "x$ARG[3]", "out"}));
}

TEST(CommandLineFill, EscapedQuotesInTheTemplateKeepTheirState)
{
    // \" in the template does not open a quote, so the value is quoted.
    const wxString command = CommandLine::Fill("a\\\" $ARG[1]", {{"$ARG[1]", "x y"}});
    // Because \" opened no quote, Fill quotes "x y" itself, giving the arguments a" and x y.
    EXPECT_EQ(Args(command), (V{"a\"", "x y"}));
}

class ResolveProgramTest : public TempEnvTest
{
};

TEST_F(ResolveProgramTest, BareNameLooksInWorkingFolderThenPath)
{
    const wxString bin = env.Root() + "/bin";
    wxFileName::Mkdir(bin);
    ASSERT_TRUE(WriteFileBytes(bin + "/qf-tool", "#!/bin/sh\n"));
    chmod((bin + "/qf-tool").utf8_str(), 0755);
    env.SetEnv("PATH", bin + ":/usr/bin:/bin");
    EXPECT_EQ(CommandLine::ResolveProgram("qf-tool"), bin + "/qf-tool");

    // Once the working folder holds the same name, it wins over the copy on PATH.
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/qf-tool", "#!/bin/sh\n"));
    chmod((env.Work() + "/qf-tool").utf8_str(), 0755);
    EXPECT_EQ(CommandLine::ResolveProgram("qf-tool"), env.Work() + "/qf-tool");

    // A name with a slash is returned as given, though no such file exists; a name found nowhere
    // comes back unchanged.
    EXPECT_EQ(CommandLine::ResolveProgram("cores/ffmpegzr"), "cores/ffmpegzr");
    EXPECT_EQ(CommandLine::ResolveProgram("no-such-tool-here"), "no-such-tool-here");
}
