// The main window's start and shut-down faults: private folders, folders
// that cannot be made, odd stored flags, a damaged settings file and a
// profile file that cannot be read. None of them may open a library box.
#include "AppHarness.h"
#include "ProfileFile.h"
#include "StartupSupport.h"
#include "TestWait.h"

#include "frmConfigParam.h"
#include "frmDVDParam.h"
#include "frmmain.h"

#include "DigestPhotoParam.h"
#include "ExtSettingParam.h"
#include "FFmpegZrParam.h"
#include "FileNameParam.h"
#include "LongChoice.h"
#include "ProfileItem.h"
#include "SettingsStore.h"
#include "TranscodingProfile.h"
#include "Utils.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class StartupTest : public AppHarness
{
protected:
    // Creates the main window and handles what its start queued: whatever it
    // says, it has said then.
    void Start()
    {
        Create();
        HandlePendingEvents();
    }

    wxString DataDir() const { return env.Home() + "/.Quillfern.dir"; }
    wxString TempFolder() const { return DataDir() + "/temp"; }
    wxString SettingsFile() const { return env.UserConfigHome() + "/Corvanta/Quillfern.conf"; }

    wxString Stored(const wxString& key)
    {
        SettingsStore store;
        wxString value = "<missing>";
        store.Read(key, &value);
        return value;
    }

    // The message boxes asked so far, whole (caption and style too).
    std::vector<ScriptedPrompts::Call> MessageCalls() const
    {
        std::vector<ScriptedPrompts::Call> messages;
        for (const auto& call : prompts.Calls()) {
            if (call.kind == ScriptedPrompts::MESSAGE)
                messages.push_back(call);
        }
        return messages;
    }

    // Exactly one message box so far: a notice in the program's words that
    // holds each of the given texts.
    void ExpectOneNoticeSaying(std::initializer_list<wxString> texts) const
    {
        const auto messages = MessageCalls();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, "Message");
        EXPECT_TRUE(messages[0].style & wxICON_EXCLAMATION);
        for (const wxString& text : texts)
            EXPECT_NE(messages[0].message.Find(text), wxNOT_FOUND) << messages[0].message;
    }

    // A start with a profile file of these bytes that finds no profile in
    // it: the one error box it shows, its text.
    wxString StartWithoutProfiles(const wxString& profiles, const std::string& bytes)
    {
        EXPECT_TRUE(WriteFileBytes(profiles, bytes));
        prompts.Clear();
        Start();
        EXPECT_EQ(frame->profileChoice->GetCount(), 0u);
        const auto messages = MessageCalls();
        EXPECT_EQ(messages.size(), 1u);
        if (messages.size() != 1)
            return wxString();
        EXPECT_EQ(messages[0].caption, "ERROR");
        return messages[0].message;
    }

    // A start that says once that the settings cannot be kept, naming the
    // file, a change, and a close that says nothing more.
    void RunWithSettingsNotKept()
    {
        prompts.Clear();
        Start();
        ExpectOneNoticeSaying({"cannot be kept", SettingsFile()});
        frame->subTreeCheck->SetValue(true);
        Destroy();
        EXPECT_EQ(MessageCalls().size(), 1u);
    }

    RecordingLog log;
};

}  // namespace

TEST_F(StartupTest, DataAndTemporaryFoldersArePrivateWhateverTheUmask)
{
    for (mode_t mask : {0000, 0022, 0777}) {
        SCOPED_TRACE(mask);
        const mode_t old = umask(mask);
        Create();
        umask(old);
        EXPECT_EQ(ModeOf(DataDir()), 0700);
        EXPECT_EQ(ModeOf(TempFolder()), 0700);
        Destroy();
        // Folders an earlier run left open to everybody are closed.
        ASSERT_EQ(chmod(DataDir().fn_str(), 0777), 0);
        ASSERT_EQ(chmod(TempFolder().fn_str(), 0777), 0);
        Create();
        EXPECT_EQ(ModeOf(DataDir()), 0700);
        EXPECT_EQ(ModeOf(TempFolder()), 0700);
        Destroy();
        ASSERT_TRUE(wxFileName::Rmdir(DataDir(), wxPATH_RMDIR_RECURSIVE));
    }
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];
}

TEST_F(StartupTest, FoldersThatCannotBeMadeAreToldOnStderrWithoutABox)
{
    const struct {
        const char* what;
        wxString blocked;  // a file stands where the folder should be
    } cases[] = {
        {"temporary folder", TempFolder()},
        {"data folder", DataDir()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            wxLogNull quiet;
            wxFileName::Rmdir(DataDir(), wxPATH_RMDIR_RECURSIVE);
        }
        unlink(DataDir().fn_str());
        if (c.blocked == TempFolder()) {
            ASSERT_TRUE(wxMkdir(DataDir()));
        }
        ASSERT_TRUE(WriteFileBytes(c.blocked, "not a folder"));
        std::string said;
        {
            StderrCapture capture(env.Root() + "/stderr.txt");
            Start();
            said = capture.Text();
        }
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->IsShown());
        EXPECT_NE(said.find(std::string(TempFolder().utf8_str())), std::string::npos) << said;
        EXPECT_TRUE(log.messages.empty()) << log.messages[0];
        EXPECT_TRUE(MessageCalls().empty());
        Destroy();
        EXPECT_EQ(ReadFileBytes(c.blocked), "not a folder");
    }
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];
}

TEST_F(StartupTest, StoredFlagsOtherThanZeroOrOneReadAsSet)
{
    ASSERT_TRUE(wxFileName::Mkdir(env.UserConfigHome() + "/Corvanta", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(WriteFileBytes(SettingsFile(),
                               "chkIncludeSubFolder=2\nchkCreateDigestPhoto=7\nchkCreateSharpImage=-1\n"
                               "optSaveInputDirectory=2\noptSaveOutputDirectory=0\nVersion=1_5_1\n"
                               "[ExtSetting]\nthruExtFilter=2\n"));
    Start();
    EXPECT_TRUE(frame->subTreeCheck->GetValue());
    EXPECT_TRUE(frame->digestPhotoCheck->GetValue());
    EXPECT_TRUE(frame->sharpImageCheck->GetValue());
    EXPECT_TRUE(frame->saveInputDirectoryRadio->GetValue());
    EXPECT_FALSE(frame->saveThisDirectoryRadio->GetValue());
    EXPECT_TRUE(frame->configParam->extSettingParam->GetThruExtFilter());
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];
    EXPECT_TRUE(MessageCalls().empty());
    Destroy();
    // Written back as the flags they are.
    EXPECT_EQ(Stored("chkIncludeSubFolder"), "1");
    EXPECT_EQ(Stored("ExtSetting/ThruExtFilter"), "1");
}

TEST_F(StartupTest, DamagedSettingsAreToldOnceAndEveryReadableOneKept)
{
    ASSERT_TRUE(wxFileName::Mkdir(env.UserConfigHome() + "/Corvanta", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const std::string damaged = std::string("Version=1_5_1\ntxtOutputDirectory=/home/u/Vid\xe9os\n"
                                            "InputDirectory=/home/u/In\nchkIncludeSubFolder=1\n"
                                            "a line that is no setting\n") +
                                "SizeIndex=3" + '\0' + "\n" +
                                "[FFmpegZrParam]\nSharp=42\n[DigestPhotoParam\nDigestThumbRows=7\n";
    ASSERT_TRUE(WriteFileBytes(SettingsFile(), damaged));
    prompts.Clear();
    Start();
    // One message, in the program's own words, naming the kept original.
    ExpectOneNoticeSaying({"could not be read", SettingsFile() + ".damaged"});
    EXPECT_EQ(ReadFileBytes(SettingsFile() + ".damaged"), damaged);
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];

    // Every readable setting is there.
    EXPECT_EQ(frame->outputDirectoryText->GetValue(), wxString::FromUTF8("/home/u/Vid\xc3\xa9os"));
    EXPECT_EQ(frame->inputDirectory, "/home/u/In");
    EXPECT_TRUE(frame->subTreeCheck->GetValue());
    EXPECT_EQ(frame->configParam->ffmpegZrParam->GetSharp(), 42);
    EXPECT_EQ(frame->configParam->digestPhotoParam->GetDigestRows(), "5");
    Destroy();

    // The next start has nothing more to say.
    prompts.Clear();
    Start();
    EXPECT_TRUE(MessageCalls().empty());
    EXPECT_EQ(frame->outputDirectoryText->GetValue(), wxString::FromUTF8("/home/u/Vid\xc3\xa9os"));
    EXPECT_EQ(frame->configParam->ffmpegZrParam->GetSharp(), 42);
    EXPECT_FALSE(wxFileName::Exists(SettingsFile() + ".damaged.1"));
}

// A folder at the settings file's path: the settings cannot be kept, which
// is said once at every start (in the program's words, naming the file),
// and no close leaves a file beside it.
TEST_F(StartupTest, SettingsThatCannotBeKeptAreToldOnceAndLeaveNoFileBehind)
{
    const wxString folder = env.UserConfigHome() + "/Corvanta";
    ASSERT_TRUE(wxFileName::Mkdir(SettingsFile(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        RunWithSettingsNotKept();
        const std::vector<wxString> left = FilesBelow(folder);
        EXPECT_TRUE(left.empty()) << left[0];
        EXPECT_TRUE(wxDirExists(SettingsFile()));
    }

    // A save that fails at the close, as nothing at the start foretold, is
    // told then, once.
    ASSERT_TRUE(wxFileName::Rmdir(SettingsFile()));
    prompts.Clear();
    Start();
    EXPECT_TRUE(MessageCalls().empty());
    ASSERT_TRUE(wxMkdir(SettingsFile()));
    Destroy();
    ExpectOneNoticeSaying({"cannot be kept"});
    const std::vector<wxString> left = FilesBelow(folder);
    EXPECT_TRUE(left.empty()) << left[0];
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];
}

// Texts that look as if they named variables of the environment come back
// at the next start as they were typed.
TEST_F(StartupTest, StoredTextsComeBackAsTheyWereAtTheNextStart)
{
    Store("Version", "1_5_1");
    env.SetEnv("USER", "someone");
    const wxString output = env.Root() + "/out$HOME";
    Start();
    frame->outputDirectoryText->SetValue(output);
    frame->inputDirectory = "o%HOME%x";
    frame->dvdParam->rootFolder = "o${USER}x";
    frame->workingProfile->vcodec = "o\\$x";
    frame->configParam->fileNameParam->SetFileNameString("<%IN_FILENAME%>_$PWD");
    Destroy();
    prompts.Clear();
    Start();
    EXPECT_EQ(frame->outputDirectoryText->GetValue(), output);
    EXPECT_EQ(frame->inputDirectory, "o%HOME%x");
    EXPECT_EQ(frame->dvdParam->rootFolder, "o${USER}x");
    EXPECT_EQ(frame->workingProfile->vcodec, "o\\$x");
    EXPECT_EQ(frame->configParam->fileNameParam->GetFileNameString(), "<%IN_FILENAME%>_$PWD");
    EXPECT_TRUE(MessageCalls().empty());
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];
}

// The settings file as the user keeps it: a link at it stays a link, a file
// made read-only is left as it is (said once, at the start), and whatever
// the umask the settings folder made at the close keeps what it holds for
// the next start, without a word.
TEST_F(StartupTest, TheSettingsFileIsKeptAsTheUserKeepsIt)
{
    const wxString folder = env.UserConfigHome() + "/Corvanta";
    const wxString dotfile = env.Home() + "/dotfiles/q.conf";
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxMkdir(env.Home() + "/dotfiles"));

    // A link.
    ASSERT_TRUE(WriteFileBytes(dotfile, "Version=1_5_1\n"));
    ASSERT_EQ(symlink("../../dotfiles/q.conf", SettingsFile().fn_str()), 0);
    Start();
    frame->subTreeCheck->SetValue(true);
    Destroy();
    struct stat st;
    ASSERT_EQ(lstat(SettingsFile().fn_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_NE(ReadFileBytes(dotfile).find("chkIncludeSubFolder=1"), std::string::npos) << ReadFileBytes(dotfile);
    EXPECT_TRUE(MessageCalls().empty());
    ASSERT_TRUE(wxRemoveFile(SettingsFile()));

    // A read-only file.
    const std::string kept = "Version=1_5_1\nchkIncludeSubFolder=0\n";
    ASSERT_TRUE(WriteFileBytes(SettingsFile(), kept));
    ASSERT_EQ(chmod(SettingsFile().fn_str(), 0444), 0);
    RunWithSettingsNotKept();
    EXPECT_EQ(ReadFileBytes(SettingsFile()), kept);
    EXPECT_EQ(ModeOf(SettingsFile()), 0444);
    EXPECT_EQ(FilesBelow(folder), std::vector<wxString>{SettingsFile()});

    // No settings folder yet, and a umask that gives nobody anything.
    for (mode_t mask : {0277, 0777}) {
        SCOPED_TRACE(mask);
        ASSERT_TRUE(wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE));
        Store("Version", "1_5_1");
        ASSERT_TRUE(wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE));
        prompts.Clear();
        const mode_t old = umask(mask);
        Start();
        frame->subTreeCheck->SetValue(true);
        Destroy();
        umask(old);
        EXPECT_EQ(ModeOf(folder), 0700);
        prompts.Clear();
        Start();
        EXPECT_TRUE(frame->subTreeCheck->GetValue());
        Destroy();
        EXPECT_TRUE(MessageCalls().empty());
    }
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];
}

// Ten thousand profiles: the window opens with every one of them in
// "Style", which then pops up as a scrolled list. A file too large to be a
// profile list is not read at all and is told as too large, with the limit.
TEST_F(StartupTest, ALongProfileListOpensWithEveryProfileAndAnOversizedFileIsRefused)
{
    Store("Version", "1_5_1");
    const wxString profiles = env.Work() + "/Transcoding_default.xml";
    const int count = 10000;
    ASSERT_TRUE(WriteFileBytes(profiles, ProfileFile(count)));
    const auto started = std::chrono::steady_clock::now();
    Start();
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    // Far beyond what the start takes; a list filled entry by entry takes
    // minutes.
    EXPECT_LT(seconds * 1000, kWaitBoundMs);
    ASSERT_EQ(frame->profileChoice->GetCount(), static_cast<unsigned>(count));
    for (int k = 0; k < count; ++k) {
        if (frame->profileChoice->GetString(k) != wxString::Format("Profile %d", k)) {
            ADD_FAILURE() << "entry " << k << ": " << frame->profileChoice->GetString(k);
            break;
        }
    }
    EXPECT_EQ(frame->profileChoice->GetSelection(), 3);
    EXPECT_EQ(frame->workingProfile->title, "Profile 3");
    auto* style = dynamic_cast<LongChoice*>(frame->profileChoice);
    ASSERT_NE(style, nullptr);
    EXPECT_TRUE(style->PopsUpAsList());
    EXPECT_TRUE(MessageCalls().empty());
    Destroy();

    // Just over the limit.
    const wxString message = StartWithoutProfiles(profiles, ProfileFile(4, TranscodingProfile::MAX_FILE_SIZE));
    EXPECT_GT(wxFileName::GetSize(profiles), TranscodingProfile::MAX_FILE_SIZE);
    EXPECT_NE(message.Find("No conversion profile could be read from"), wxNOT_FOUND) << message;
    for (const char* words : {"too large", "16 MiB"})
        EXPECT_NE(message.Find(words), wxNOT_FOUND) << message;
    EXPECT_EQ(message.Find("is complete"), wxNOT_FOUND) << message;
    Destroy();
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];
}

// The shipped profiles with a comment that takes the file near the size
// limit: the window opens with all of them about as soon as with the file
// alone. The bound is ten times that start and ten seconds more; a reading
// whose cost grows with the square of the size takes minutes.
TEST_F(StartupTest, AProfileFileNearTheSizeLimitOpensAtOnce)
{
    Store("Version", "1_5_1");
    const auto timedStart = [this] {
        const auto started = std::chrono::steady_clock::now();
        Start();
        const auto taken = std::chrono::steady_clock::now() - started;
        EXPECT_NE(frame, nullptr);
        EXPECT_TRUE(frame && frame->IsShown());
        EXPECT_EQ(frame ? frame->profileChoice->GetCount() : 0u, 10u);
        Destroy();
        return std::chrono::duration_cast<std::chrono::milliseconds>(taken).count();
    };
    const auto plain = timedStart();
    const wxString profiles = env.Work() + "/Transcoding_default.xml";
    const std::string xml = ReadFileBytes(profiles);
    const size_t end = xml.rfind("</QuillfernProfile>");
    ASSERT_NE(end, std::string::npos);
    const std::string comment =
        "<!-- " + std::string(TranscodingProfile::MAX_FILE_SIZE - xml.size() - 64, 'x') + " -->\n";
    ASSERT_TRUE(WriteFileBytes(profiles, xml.substr(0, end) + comment + xml.substr(end)));
    ASSERT_FALSE(TranscodingProfile::IsTooLarge(profiles));
    const auto large = timedStart();
    EXPECT_LT(large, 10 * plain + 10000) << "the file alone: " << plain << " ms";
    EXPECT_TRUE(MessageCalls().empty());
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];
}

// The shipped profile file, whole, with one byte in the first title that it
// cannot hold: the notice names the line and the column of that byte and
// what is wrong with it, and does not ask whether the file is complete.
TEST_F(StartupTest, AProfileFileWithAByteItCannotHoldSaysWhere)
{
    Store("Version", "1_5_1");
    const wxString profiles = env.Work() + "/Transcoding_default.xml";
    const std::string shipped = ReadFileBytes(profiles);
    const size_t title = shipped.find("<title>");
    ASSERT_NE(title, std::string::npos);
    const size_t at = title + 7;
    const size_t lineStart = shipped.rfind('\n', at) + 1;
    const unsigned long line = 1 + std::count(shipped.begin(), shipped.begin() + static_cast<long>(at), '\n');
    ASSERT_EQ(wxString::FromUTF8(shipped.substr(lineStart, at - lineStart)).length(), at - lineStart);
    const wxString where = wxString::Format("Line %lu, column %lu of the file cannot be read: ", line,
                                            static_cast<unsigned long>(at - lineStart + 1));
    const struct {
        const char* what;
        char byte;
        const char* said;
    } cases[] = {{"a byte that is not UTF-8", '\xff', "the byte 0xFF there is not UTF-8."},
                 {"a NUL byte", '\0', "a NUL byte stands there."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StartWithoutProfiles(profiles, shipped.substr(0, at) + c.byte + shipped.substr(at)),
                  "No conversion profile could be read from \"Transcoding_default.xml\".\n" + where + c.said);
        Destroy();
    }
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];
}

TEST_F(StartupTest, StoredProfileIndexSurvivesAProfileFileThatCannotBeRead)
{
    Store("choTransformProfile", "2");
    Store("Version", "1_5_1");
    const wxString profiles = env.Work() + "/Transcoding_default.xml";
    const wxString away = env.Root() + "/profiles.xml";
    ASSERT_TRUE(wxRenameFile(profiles, away));
    const struct {
        const char* what;
        const char* content;  // nullptr: no file
    } cases[] = {{"missing", nullptr}, {"malformed", "<QuillfernProfile><item>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.content) {
            ASSERT_TRUE(WriteFileBytes(profiles, c.content));
        }
        Create();
        EXPECT_EQ(frame->profileChoice->GetCount(), 0u);
        Destroy();
        EXPECT_EQ(Stored("choTransformProfile"), "2");
        wxRemoveFile(profiles);
    }
    // With the file back, the choice is the one the user made.
    ASSERT_TRUE(wxRenameFile(away, profiles));
    Create();
    ASSERT_GT(frame->profileChoice->GetCount(), 2u);
    EXPECT_EQ(frame->profileChoice->GetSelection(), 2);
}
