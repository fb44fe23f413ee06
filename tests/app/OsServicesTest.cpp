// The desktop services with a stand-in "xdg-open" first in PATH: what it is
// given, and that a failure never turns into a message box.
#include "TestEnv.h"
#include "TestWait.h"

#include "FileNames.h"
#include "OsServices.h"

#include <wx/log.h>
#include <wx/utils.h>

#include <sys/stat.h>

#include <cstdio>

namespace {

// Counts the library's error messages, which a GUI program would show in
// a box.
class CountingLog : public wxLog
{
public:
    int errors = 0;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override
    {
        if (level <= wxLOG_Warning) {
            ++errors;
            std::fprintf(stderr, "logged: %s\n", static_cast<const char*>(msg.utf8_str()));
        }
    }
};

class OsServicesTest : public TempEnvTest
{
protected:
    void SetUp() override
    {
        bin = env.Root() + "/bin";
        ASSERT_TRUE(wxMkdir(bin));
        wxString path;
        wxGetEnv("PATH", &path);
        env.SetEnv("PATH", bin + ":" + path);
        old = wxLog::SetActiveTarget(&log);
    }
    void TearDown() override { wxLog::SetActiveTarget(old); }

    // The stand-in writes each argument on a line of its own (the file
    // appears whole, once written) and exits with the given code.
    void FakeOpener(int exitCode)
    {
        const std::string args = "\"" + std::string((env.Root() + "/args.txt").utf8_str()) + "\"";
        const std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + args +
                                   ".tmp\nmv " + args + ".tmp " + args + "\nexit " + std::to_string(exitCode) +
                                   "\n";
        ASSERT_TRUE(WriteFileBytes(bin + "/xdg-open", script));
        ASSERT_EQ(chmod((bin + "/xdg-open").fn_str(), 0755), 0);
    }

    std::string Args()
    {
        const wxString path = env.Root() + "/args.txt";
        return wxFileExists(path) ? ReadFileBytes(path) : std::string();
    }

    wxString bin;
    CountingLog log;
    wxLog* old = nullptr;
};

TEST_F(OsServicesTest, FileManagerGetsOneAbsolutePathArgument)
{
    FakeOpener(0);
    const struct {
        const char* given;  // bytes
        std::string expected;
    } cases[] = {
        {"manual.pdf", std::string(env.Work().utf8_str()) + "/manual.pdf\n"},
        {"-rf", std::string(env.Work().utf8_str()) + "/-rf\n"},
        {"/tmp/a b \"c\" $HOME; ls", "/tmp/a b \"c\" $HOME; ls\n"},
        {"/tmp/caf\xe9 \xc3\xa9t\xc3\xa9", "/tmp/caf\xe9 \xc3\xa9t\xc3\xa9\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_TRUE(OsServices::Get().OpenWithFileManager(FileNames::FromBytes(c.given), true));
        EXPECT_EQ(Args(), c.expected);
    }
    EXPECT_EQ(log.errors, 0);
}

TEST_F(OsServicesTest, FailureOfTheFileManagerIsQuiet)
{
    FakeOpener(4);
    EXPECT_FALSE(OsServices::Get().OpenWithFileManager("nothing.pdf", true));
    EXPECT_EQ(log.errors, 0);
}

// An opener started without waiting tells how it failed once it has ended,
// through the event loop; one that cannot be run at all as well.
TEST_F(OsServicesTest, AWatchedOpenerTellsItsFailureWhenItEnds)
{
    for (int code : {3, 2, 4}) {
        SCOPED_TRACE(code);
        FakeOpener(code);
        int told = 0;
        EXPECT_TRUE(OsServices::Get().OpenWatched("manual.pdf", [&told](int status) { told = status; }));
        EXPECT_TRUE(WaitUntil([&] { return told != 0; }));
        EXPECT_EQ(told, code);
        EXPECT_EQ(Args(), std::string(env.Work().utf8_str()) + "/manual.pdf\n");
    }
    // No opener anywhere on the path.
    env.SetEnv("PATH", bin);
    ASSERT_TRUE(wxRemoveFile(bin + "/xdg-open"));
    int told = 0;
    OsServices::Get().OpenWatched("manual.pdf", [&told](int status) { told = status; });
    EXPECT_TRUE(WaitUntil([&] { return told != 0; }));
    EXPECT_TRUE(told == 255 || told == -1) << told;
    EXPECT_EQ(log.errors, 0);
}

TEST_F(OsServicesTest, BrowserGetsTheAddressAsOneArgument)
{
    FakeOpener(0);
    const char* url = "https://www.quillfern.example/quillfern/quillfern-update/?app=windows&ver=1_5_1";
    EXPECT_TRUE(OsServices::Get().OpenUrl(url));
    // The browser may be started in the background: wait for it.
    EXPECT_TRUE(WaitUntil([&] { return wxFileExists(env.Root() + "/args.txt"); }));
    EXPECT_EQ(Args(), std::string(url) + "\n");
    EXPECT_EQ(log.errors, 0);
}

TEST_F(OsServicesTest, ReplacedServicesAreUsedUntilRestored)
{
    struct Recorder : OsServices {
        bool OpenUrl(const wxString& url) override
        {
            last = url;
            return true;
        }
        wxString last;
    } recorder;
    OsServices* before = OsServices::Set(&recorder);
    OsServices::Get().OpenUrl("https://example.org/");
    EXPECT_EQ(recorder.last, "https://example.org/");
    OsServices::Set(before);
    EXPECT_NE(&OsServices::Get(), &recorder);
}

}  // namespace
