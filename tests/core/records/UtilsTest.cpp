/*
 * Exercises the shared helpers: version strings, path separators, tool paths, the temporary folder
 * and file names, number parsing and formatting, and, at most length, SyncExecute. UtilsEnvTest
 * builds on TempEnvTest and writes small shell scripts into env.Work(), which the SyncExecute
 * tests then run. Those tests check the captured output, exit codes set apart from signals, the
 * start error for programs that cannot run, byte-exact arguments across locales, large output and
 * the non-capturing mode. Most tests loop over a table of cases and label each failure with
 * SCOPED_TRACE or <<, so a failure names its case.
 */
#include "CommandLine.h"
#include "FileNames.h"
#include "PathCtrl.h"
#include "TestEnv.h"
#include "TestWait.h"
#include "Utils.h"

#include <wx/filename.h>
#include <wx/regex.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <clocale>

#include <sys/stat.h>

TEST(AppVersionTest, Forms)
{
    // The registry form keeps every part, while GetString drops a zero last part: (1, 5, 0) gives
    // "1.5" but "1_5_0".
    EXPECT_EQ(AppVersion(1, 5, 1).GetRegString(), "1_5_1");
    EXPECT_EQ(AppVersion(1, 5, 1).GetString(), "1.5.1");
    EXPECT_EQ(AppVersion(1, 5, 0).GetRegString(), "1_5_0");
    EXPECT_EQ(AppVersion(1, 5, 0).GetString(), "1.5");
}

TEST(PathSeparators, Table)
{
    // AddSep appends "/" unless the text already ends in one, so "" becomes "/". RemoveSep strips
    // only one trailing "/", so "/home/u//" keeps one. A backslash is not taken as a separator:
    // "C:\dir\" gains a "/" and RemoveSep leaves it unchanged.
    const struct {
        const char* in;
        const char* added;
        const char* removed;
    } cases[] = {
        {"", "/", ""},
        {"/home/u", "/home/u/", "/home/u"},
        {"/home/u/", "/home/u/", "/home/u"},
        {"/home/u//", "/home/u//", "/home/u/"},
        {"C:\\dir\\", "C:\\dir\\/", "C:\\dir\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddSep(c.in), c.added) << c.in;
        // PathCtrl::AddPathSeparator must agree with AddSep on every case in the table.
        EXPECT_EQ(PathCtrl::AddPathSeparator(c.in), c.added) << c.in;
        EXPECT_EQ(RemoveSep(c.in), c.removed) << c.in;
    }
    // PathCombine gives the same result whether or not the folder already ends in a separator.
    EXPECT_EQ(PathCtrl::PathCombine("/v", "a.mp4"), "/v/a.mp4");
    EXPECT_EQ(PathCtrl::PathCombine("/v/", "a.mp4"), "/v/a.mp4");
}

TEST(ToolPaths, AreRelativeToTheWorkingFolder)
{
    // The tool paths are relative, so they resolve against whatever the current working folder is
    // when a tool is started.
    EXPECT_EQ(MP4Box(), "cores/mp4box");
    EXPECT_EQ(MEncoder(), "cores/mencoder");
    EXPECT_EQ(FFMpegZr(), "cores/ffmpegzr");
}

class UtilsEnvTest : public TempEnvTest
{
protected:
    // A small executable script in the working folder.
    wxString Script(const wxString& name, const std::string& body)
    {
        // The body gets a "#!/bin/sh" line in front, and mode 0755 makes the file runnable
        // directly as a command.
        const wxString path = env.Work() + "/" + name;
        EXPECT_TRUE(WriteFileBytes(path, "#!/bin/sh\n" + body));
        chmod(path.utf8_str(), 0755);
        return path;
    }
};

TEST_F(UtilsEnvTest, TempDirFollowsMyDocument)
{
    // TempDir is derived from the global MyDocument each time it is called and always ends in a
    // separator.
    MyDocument = "/home/u/.Quillfern.dir";
    EXPECT_EQ(TempDir(), "/home/u/.Quillfern.dir/temp/");
    MyDocument = env.Home() + "/.Quillfern.dir";
    EXPECT_EQ(TempDir(), env.Home() + "/.Quillfern.dir/temp/");
}

TEST_F(UtilsEnvTest, SyncExecuteCapturesLinesAndExitCode)
{
    // Each "\r\n" and each lone "\r" becomes "\n" ("a\rb\r\n" gives "a\nb\n"). Output without a
    // final newline gets one ("x\ny" gives "x\ny\n"). Empty lines and leading spaces are kept. An
    // exit of 255 from the script itself still counts as started, as startError 0 shows.
    const struct {
        const char* body;
        const char* out;
        const char* err;
        long code;
    } cases[] = {
        {"printf 'a\\rb\\r\\n'\n", "a\nb\n", "", 0},
        {"true\n", "", "", 0},
        {"printf 'x\\ny' ; printf 'e1\\ne2\\n' >&2; exit 3\n", "x\ny\n", "e1\ne2\n", 3},
        {"printf 'one\\n\\n two\\n'\n", "one\n\n two\n", "", 0},
        // 255 of the tool's own: it was started.
        {"echo 'gone' >&2; exit 255\n", "", "gone\n", 255},
        {"echo 'execvp(./other) failed with error 2!' >&2; exit 255\n", "",
         "execvp(./other) failed with error 2!\n", 255},
    };
    int n = 0;
    for (const auto& c : cases) {
        const wxString tool = Script(wxString::Format("t%d.sh", n++), c.body);
        // The "stale" texts and -7 prove that SyncExecute overwrites every output parameter rather
        // than leaving an old value in place.
        wxString out = "stale", err = "stale";
        int startError = -7;
        EXPECT_EQ(SyncExecute(tool, &out, &err, true, nullptr, &startError), c.code) << c.body;
        EXPECT_EQ(out, c.out) << c.body;
        EXPECT_EQ(err, c.err) << c.body;
        EXPECT_EQ(startError, 0) << c.body;
    }
}

// A tool's own exit status, from 128 up too, and a signal that ended the
// tool are each given as what they are (the library hands on an exit with
// 254 as -2, the number of SIGINT). A hang-up gives -1, as a program that
// cannot be started does: the system's error number, 0, tells it apart, and
// each of these tools ran.
TEST_F(UtilsEnvTest, SyncExecuteTellsAnExitStatusFromASignal)
{
    // Exit statuses up to 255 come back as they are, and death by a signal comes back as the
    // negative signal number (INT -2, ABRT -6, KILL -9). "kill -KILL $$" makes the shell kill
    // itself.
    const struct {
        std::string body;
        long code;
    } cases[] = {
        {"exit 1\n", 1}, {"exit 250\n", 250}, {"exit 254\n", 254}, {"exit 255\n", 255},
        {ScriptDiesOf("INT"), -2}, {ScriptDiesOf("ABRT"), -6}, {"kill -KILL $$\n", -9}, {ScriptDiesOf("HUP"), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        wxString out, err;
        int startError = -7;
        EXPECT_EQ(SyncExecute(Script("ends.sh", c.body), &out, &err, true, nullptr, &startError), c.code);
        EXPECT_EQ(startError, 0);
        // SyncToolRan judges by the pair of values, so the -1 of the HUP case still counts as a
        // run because startError is 0.
        EXPECT_TRUE(SyncToolRan(c.code, startError));
    }
}

// A program that is there and executable, but that the system refuses to
// start: not started, with the system's reason.
TEST_F(UtilsEnvTest, SyncExecuteOfAProgramTheSystemRefuses)
{
    // The first line names the interpreter: a missing one gives ENOENT, and a directory such as
    // /tmp gives EACCES.
    const struct {
        const char* first;
        int error;
        const char* reason;
    } cases[] = {
        {"#!/nonexistent/sh", ENOENT,
         "the system refused to start it, because the program \"/nonexistent/sh\" that is to run it does not exist"},
        {"#! /tmp -x", EACCES,
         "the system refused to start it, because the program \"/tmp\" that is to run it cannot be run"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // The name contains a space, so the command at 153 must quote it with CommandLine::Quote
        // to keep it as one word.
        const wxString tool = env.Work() + "/refused tool";
        ASSERT_TRUE(WriteFileBytes(tool, std::string(c.first) + "\necho ran\n"));
        ASSERT_EQ(chmod(tool.utf8_str(), 0755), 0);
        wxString out = "stale", err = "stale";
        int startError = 0;
        EXPECT_EQ(SyncExecute(CommandLine::Quote(tool) + " an argument", &out, &err, true, nullptr, &startError), -1);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, "");
        EXPECT_EQ(startError, c.error);
        EXPECT_FALSE(SyncToolRan(-1, startError));
        // The refusal text names the interpreter taken from the script's first line, not the
        // script itself.
        EXPECT_EQ(StartRefusalText(tool, startError), c.reason);
    }
}

TEST_F(UtilsEnvTest, SyncExecutePassesArgumentsUnsplit)
{
    // The script prints each argument on its own line in brackets, so any wrong splitting would
    // show as extra lines.
    const wxString tool = Script("args.sh", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
    wxString out, err;
    const wxString weird = wxString::FromUTF8("a b\"c'd\\e $HOME ñ");
    // The escaped double quote and backslash, the single quote, "$HOME" and the non-ASCII letter
    // must all arrive as a single argument, with no variable expansion.
    EXPECT_EQ(SyncExecute("args.sh -x \"a b\\\"c'd\\\\e $HOME " + wxString::FromUTF8("ñ") + "\"", &out, &err, true), 0);
    EXPECT_EQ(out, "[-x]\n[" + weird + "]\n");
}

// A name read from the disk reaches the tool as the bytes it was there, in
// a C locale as in a UTF-8 one, with and without capture.
TEST_F(UtilsEnvTest, SyncExecuteGivesEveryNameItsOwnBytesWhateverTheLocale)
{
    // The script writes to args.tmp and then renames it, so args.txt only ever appears complete;
    // without capture SyncExecute returns before the script finishes.
    Script("bytes.sh", "printf '%s\\n' \"$@\" > args.tmp && mv args.tmp args.txt\n");
    // One name holds a byte that is not valid UTF-8 on its own, and the other holds valid UTF-8
    // sequences; both must reach the script unchanged.
    const std::string latin1 = "caf\xe9.avi", utf8 = "\xc3\xa9t\xc3\xa9.avi";
    const std::string expected = "-i\n" + latin1 + "\n" + utf8 + "\n";
    const wxString command = "bytes.sh -i " + CommandLine::Quote(FileNames::FromBytes(latin1)) + " " +
                             CommandLine::Quote(FileNames::FromBytes(utf8));
    const wxString args = env.Work() + "/args.txt";
    for (const char* locale : {"C", "C.UTF-8"}) {
        // setlocale is process-wide, so the previous locale is saved here and restored at the end
        // of each pass, keeping it from leaking into later tests.
        const std::string before = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
        for (const bool capture : {true, false}) {
            SCOPED_TRACE(std::string(locale) + (capture ? " with capture" : " without capture"));
            // Removing the file left by the previous pass makes sure the wait below only sees this
            // run's output.
            if (wxFileName::FileExists(args))
                wxRemoveFile(args);
            wxString out, err;
            // With capture the result is the exit code, 0, which is greater than -1; without
            // capture it is a process id, which is greater than 0.
            EXPECT_GT(SyncExecute(command, &out, &err, capture), capture ? -1 : 0);
            EXPECT_TRUE(WaitUntil([&] { return wxFileName::FileExists(args); }));
            EXPECT_EQ(ReadFileBytes(args), expected);
        }
        std::setlocale(LC_ALL, before.c_str());
    }
}

TEST_F(UtilsEnvTest, SyncExecuteCopesWithLargeOutput)
{
    // This writes 3,000,000 bytes to stdout and 500,000 to stderr, far more than a pipe buffer
    // holds, so SyncExecute must drain both streams while it waits. Each length is one more than
    // that because a final newline is added.
    const wxString tool = Script("big.sh", "head -c 3000000 /dev/zero | tr '\\0' 'x'; head -c 500000 /dev/zero | tr '\\0' 'y' >&2\n");
    wxString out, err;
    EXPECT_EQ(SyncExecute(tool, &out, &err, true), 0);
    EXPECT_EQ(out.length(), 3000001u);
    EXPECT_EQ(err.length(), 500001u);
}

// A program that is missing or not executable, and a command without one,
// cannot be started: -1, with the system's error number, and no tool ran.
TEST_F(UtilsEnvTest, SyncExecuteOfAMissingProgram)
{
    // The script is written as executable and then set to 0644, so it exists but cannot run, which
    // gives EACCES.
    const wxString notExecutable = Script("plain.sh", "exit 0\n");
    ASSERT_EQ(chmod(notExecutable.utf8_str(), 0644), 0);
    const struct {
        wxString command;
        int error;
    } cases[] = {{"./no-such-program arg", ENOENT}, {notExecutable + " arg", EACCES}, {"", ENOENT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.utf8_string());
        wxString out = "x", err = "x";
        int startError = 0;
        EXPECT_EQ(SyncExecute(c.command, &out, &err, true, nullptr, &startError), -1);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, "");
        EXPECT_EQ(startError, c.error);
        EXPECT_FALSE(SyncToolRan(-1, startError));
        // Without capture the same failed starts return 0, neither a process id nor -1.
        EXPECT_EQ(SyncExecute(c.command, &out, &err, false), 0);
    }
}

TEST_F(UtilsEnvTest, SyncExecuteWithoutCaptureStartsAndReturns)
{
    Script("touch.sh", "sleep 0.2; : > started\n");
    wxString out, err;
    // Without capture the call returns a process id at once. The script only creates "started"
    // after 0.2 s, so the test polls for it.
    const long pid = SyncExecute("touch.sh", &out, &err, false);
    EXPECT_GT(pid, 0);
    EXPECT_TRUE(WaitUntil([&] { return wxFileName::FileExists(env.Work() + "/started"); }));
}

TEST_F(UtilsEnvTest, SyncExecuteDecodesInvalidUtf8)
{
    // Byte \377 is never valid UTF-8. The expected text replaces just that byte and keeps the
    // valid two-byte sequence, rather than losing the whole output.
    const wxString tool = Script("bad.sh", "printf 'ok \\377 \\303\\274\\n'\n");
    wxString out, err;
    EXPECT_EQ(SyncExecute(tool, &out, &err, true), 0);
    EXPECT_EQ(out, wxString::FromUTF8("ok \xEF\xBF\xBD \xC3\xBC\n"));
}

TEST(TimeStamp, Form)
{
    // The result must be six digit groups, four digits and then five groups of two, joined by
    // underscores and with nothing around them.
    wxRegEx form("^[0-9]{4}_[0-9]{2}_[0-9]{2}_[0-9]{2}_[0-9]{2}_[0-9]{2}$");
    EXPECT_TRUE(form.Matches(get_time_string())) << get_time_string();
}

TEST(UnusedHelpers, UrlEncodeAndFileDigits)
{
    // A space becomes "+", "/" becomes "%2F", and each UTF-8 byte becomes uppercase %XX. The
    // unreserved characters listed at 256 pass unchanged.
    EXPECT_EQ(URLEncode("a b/c"), "a+b%2Fc");
    EXPECT_EQ(URLEncode(wxString::FromUTF8("ü")), "%C3%BC");
    EXPECT_EQ(URLEncode("AZaz09-_.!~*'()"), "AZaz09-_.!~*'()");
    EXPECT_EQ(URLEncode(""), "");
}

TEST_F(UtilsEnvTest, GetFileAndTempFileAndUnixTime)
{
    // GetFile writes each byte as a signed decimal with no separator: 0x41 gives "65" and 0xE3
    // gives "-29", which together make "65-29".
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/two", "\x41\xE3"));
    wxString out;
    EXPECT_TRUE(GetFile(env.Work() + "/two", &out));
    EXPECT_EQ(out, "65-29");
    // For a missing file GetFile returns false and also clears the output string.
    EXPECT_FALSE(GetFile(env.Work() + "/missing", &out));
    EXPECT_EQ(out, "");

    MyDocument = env.Home() + "/.Quillfern.dir";
    // m_count is a static counter shared across tests, so the expected names are built from its
    // value at this point.
    const int first = TempFile::m_count;
    wxString name;
    {
        TempFile a("txt");
        TempFile b("txt");
        const wxString pid = wxString::Format("%lu", static_cast<unsigned long>(wxGetProcessId()));
        // The name is TempDir + "_tmp." + process id + "_" + counter + "." + extension, and each
        // new TempFile takes the next counter value.
        EXPECT_EQ(a.GetValue(), TempDir() + "_tmp." + pid + wxString::Format("_%d.txt", first));
        EXPECT_EQ(b.GetValue(), TempDir() + "_tmp." + pid + wxString::Format("_%d.txt", first + 1));
        // The folder must exist for the write at 279 to succeed.
        wxFileName::Mkdir(TempDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        ASSERT_TRUE(WriteFileBytes(a.GetValue(), "x"));
        name = a.GetValue();
    }
    // Leaving the scope destroyed a, and destroying it deleted the file it names.
    EXPECT_FALSE(wxFileName::FileExists(name));

    // "/" and "-" are read as the same separator, while a change in the last field changes the
    // result.
    EXPECT_EQ(TimeString2UnixTime("09/10/05"), TimeString2UnixTime("09-10-05"));
    EXPECT_NE(TimeString2UnixTime("09/10/05"), TimeString2UnixTime("09/10/06"));
}

TEST(Numbers, RuntimeConversions)
{
    // Parsing skips leading spaces and stops at the first non-digit. Text without digits gives 0,
    // and an out-of-range value clamps to LONG_MAX, or to INT_MAX and INT_MIN for ParseInt.
    // FormatDoubleC without a precision gives "12.5", and with 6 pads to "3.000000".
    EXPECT_EQ(ParseLong(" 42abc"), 42);
    EXPECT_EQ(ParseLong("abc"), 0);
    EXPECT_EQ(ParseLong("-12"), -12);
    EXPECT_EQ(ParseLong("99999999999999999999999"), LONG_MAX);
    EXPECT_EQ(ParseULong("320px"), 320u);
    EXPECT_DOUBLE_EQ(ParseDoubleC("12.5s"), 12.5);
    EXPECT_DOUBLE_EQ(ParseDoubleC("x"), 0.0);
    EXPECT_EQ(FormatDoubleC(12.5), "12.5");
    EXPECT_EQ(FormatDoubleC(3, 6), "3.000000");
    EXPECT_EQ(ParseInt("99999999999"), INT_MAX);
    EXPECT_EQ(ParseInt("-99999999999"), INT_MIN);
    EXPECT_EQ(ParseInt(" 77x"), 77);
}

TEST(Numbers, LargeNumbersAreFormattedWhole)
{
    // "%f" of 1e56 has 57 digits before the point; with six after it the
    // text is 64 characters long.
    const struct {
        double value;
        int precision;
    } cases[] = {{1e56, 6}, {-1e56, 6}, {1e300, 2}, {-1.7976931348623157e308, 0}, {1e60, -1}, {123456789.125, 3}};
    // Every value must survive a format-and-parse round trip. For a positive precision, the number
    // of digits after the point must equal the precision exactly.
    for (const auto& c : cases) {
        const wxString text = FormatDoubleC(c.value, c.precision);
        SCOPED_TRACE(text);
        EXPECT_DOUBLE_EQ(ParseDoubleC(text), c.value);
        if (c.precision > 0) {
            ASSERT_NE(text.Find('.'), wxNOT_FOUND);
            EXPECT_EQ(text.length() - 1 - text.Find('.'), static_cast<size_t>(c.precision));
        }
    }
    EXPECT_EQ(FormatDoubleC(1e56, 6).length(), 64u);
    // The largest double has 309 digits before the point; with precision 0 there is no point, so
    // the minus sign brings the length to 310.
    EXPECT_EQ(FormatDoubleC(-1.7976931348623157e308, 0).length(), 310u);
}
