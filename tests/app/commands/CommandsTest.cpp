// The main window's commands: settings pages, players and the embedded
// control, the output folder, the desktop shortcuts, the about box, the
// hidden tools group, "Initialize Setting" and "Exit".
#include "AppHarness.h"
#include "CommandsSupport.h"

#include "frmabout.h"
#include "frmconfig.h"
#include "frmdvd.h"
#include "frmmain.h"

#include "ExtSettingParam.h"
#include "FFmpegConverter.h"
#include "SettingsStore.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/mediactrl.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class CommandsTest : public AppHarness
{
protected:
    void SetUp() override
    {
        AppHarness::SetUp();
        Create();
    }

    void Menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
    }
    void Button(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        frame->ProcessWindowEvent(event);
    }

    ExtSettingParam* Ext() { return frame->configParam->extSettingParam; }
};

// ---------------------------------------------------------------------------
// Settings window pages

TEST_F(CommandsTest, EditItemsOpenTheirPagesAndEditCurrentKeepsTheLastOne)
{
    const std::pair<int, int> pages[] = {
        {frmMain::ID_MENUITEM_SETTING, 1},           {frmMain::ID_MENUITEM_PARAMS_ZR, 2},
        {frmMain::ID_MENUITEM_ZR_SHARP, 3},          {frmMain::ID_MENUITEM_DIGEST_PHOTO, 4},
        {frmMain::ID_MENUITEM_INPUT_FILE_EXT_FILTER, 5}, {frmMain::ID_MENUITEM_OUTPUT_FILENAME, 6},
    };
    frmConfig* settings = frame->settingsWindow;
    ASSERT_FALSE(settings->IsShown());
    for (const auto& [id, page] : pages) {
        SCOPED_TRACE(page);
        settings->Show(false);
        Menu(id);
        EXPECT_TRUE(settings->IsShown());
        EXPECT_EQ(settings->settingsNotebook->GetSelection(), page - 1);
    }
    // "Edit Current" (the button) carries 0: the page shown last stays.
    settings->settingsNotebook->SetSelection(2);
    settings->Show(false);
    Button(frmMain::ID_BUTTON_CONFIG);
    EXPECT_TRUE(settings->IsShown());
    EXPECT_EQ(settings->settingsNotebook->GetSelection(), 2);
}

// ---------------------------------------------------------------------------
// Players

class PlayerTest : public CommandsTest
{
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        log = env.Work() + "/players.log";
        const wxString folder = env.Work() + "/my players";
        wxMkdir(folder);
        for (int n = 2; n <= 4; ++n)
            WritePlayerStub(folder + wxString::Format("/player %d", n), log);
        Ext()->SetPlayerPath2(folder + "/player 2");
        Ext()->SetPlayerPath3(folder + "/player 3");
        Ext()->SetPlayerPath4(folder + "/player 4");
        Ext()->SetTargetExt2("mkv,avi");
        Ext()->SetTargetExt3("mkv,ogm");
        Ext()->SetTargetExt4("xyz");
    }

    // The player that started and the arguments it got.
    wxArrayString WaitForPlayer()
    {
        PumpUntil([this] { return ReadLines(log).Index("--end") != wxNOT_FOUND; }, 5000);
        wxArrayString lines = ReadLines(log);
        wxRemoveFile(log);
        return lines;
    }

    wxString log;
};

TEST_F(PlayerTest, FirstPlayerWhoseListTakesTheExtensionPlays)
{
    struct Case {
        const char* file;
        const char* player;  // nullptr: the embedded control
    };
    const Case cases[] = {
        {"a b \"c\" $ARG[1].mkv", "player 2"},  // lists 2 and 3: player 2
        {"film.AVI", "player 2"},
        {"film.ogm", "player 3"},
        {"film.xyz", "player 4"},
        {"film.none", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        prompts.Clear();
        frame->inputFilePath = env.Work() + "/" + c.file;
        Button(frmMain::ID_BUTTON_INPUT_VIDEO_PLAY);
        if (c.player) {
            wxArrayString expected;
            expected.Add(c.player);
            expected.Add(frame->inputFilePath);
            expected.Add("--end");
            EXPECT_EQ(WaitForPlayer(), expected);
            EXPECT_TRUE(prompts.Calls().empty());
        } else {
            // No such file: the embedded control cannot load it.
            ASSERT_EQ(prompts.Calls().size(), 1u);
            EXPECT_EQ(prompts.Calls()[0].message, "Cannot load this file.");
            EXPECT_EQ(prompts.Calls()[0].caption, "ERROR");
            EXPECT_TRUE(prompts.Calls()[0].style & wxICON_ERROR);
            Pump(100);
            EXPECT_FALSE(wxFileName::FileExists(log));
        }
    }
}

TEST_F(PlayerTest, DoubleClickOnTheGridPlaysToo)
{
    frame->inputFilePath = env.Work() + "/film.ogm";
    wxGridEvent click(frmMain::ID_GRID, wxEVT_GRID_CELL_LEFT_DCLICK, frame->inputFileGrid, 0, 0);
    frame->ProcessWindowEvent(click);
    const wxArrayString lines = WaitForPlayer();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "player 3");
}

TEST_F(PlayerTest, VideoPlayerButtonAlwaysStartsPlayerTwo)
{
    for (const wxString& file : {env.Work() + "/film.xyz", wxString()}) {
        SCOPED_TRACE(file.utf8_string());
        frame->inputFilePath = file;
        Button(frmMain::ID_BUTTON_INPUT_VIDEO_PLAYER);
        wxArrayString expected;
        expected.Add("player 2");
        expected.Add(file);
        expected.Add("--end");
        EXPECT_EQ(WaitForPlayer(), expected);
    }
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(CommandsTest, EmbeddedControlLoadsAClip)
{
    const wxString clip = env.Work() + "/clip.mp4";
    ASSERT_TRUE(MakeClip(clip, 1.0, "160x120", true));
    Ext()->SetTargetExt2("");
    Ext()->SetTargetExt3("");
    Ext()->SetTargetExt4("");
    frame->inputFilePath = clip;

    bool loaded = false;
    frame->mediaCtrl->Bind(wxEVT_MEDIA_LOADED, [&](wxMediaEvent& e) { loaded = true; e.Skip(); });
    Button(frmMain::ID_BUTTON_INPUT_VIDEO_PLAY);
    if (!prompts.Calls().empty())
        GTEST_SKIP() << "the media back end cannot load clips here: " << prompts.Calls()[0].message.utf8_string();
    if (!PumpUntil([&] { return loaded; }, 10000))
        GTEST_SKIP() << "the media back end never reported the clip as loaded";
    EXPECT_NE(frame->mediaCtrl->GetState(), wxMEDIASTATE_PLAYING);  // loading does not play
}

// ---------------------------------------------------------------------------
// Output folder and desktop shortcuts

TEST_F(CommandsTest, OutputFolderDialogStartsInTheShownFolderAndCancelKeepsIt)
{
    frame->outputDirectoryText->SetValue(env.Work() + "/out");
    for (int id : {frmMain::ID_BITMAPBUTTON_OUTPUT_FOLDER, frmMain::ID_BUTTON_SELECT_OUTPUT_DIRECTORY}) {
        prompts.Clear();
        prompts.AnswerCancel();
        Button(id);
        ASSERT_EQ(prompts.Calls().size(), 1u);
        EXPECT_EQ(prompts.Calls()[0].kind, ScriptedPrompts::FOLDER);
        EXPECT_EQ(prompts.Calls()[0].message, "output folder for convert.");
        EXPECT_EQ(prompts.Calls()[0].defaultDir, env.Work() + "/out");
        EXPECT_EQ(frame->outputDirectoryText->GetValue(), env.Work() + "/out");
    }
    prompts.AnswerPath(env.Work() + "/other folder");
    Button(frmMain::ID_BITMAPBUTTON_OUTPUT_FOLDER);
    EXPECT_EQ(frame->outputDirectoryText->GetValue(), env.Work() + "/other folder");
}

TEST_F(CommandsTest, ShortcutsGoToTheDesktop)
{
    os.urls.clear();
    frame->outputDirectoryText->SetValue(env.Work() + "/a \"b\"");
    Button(frmMain::ID_BUTTON_OPEN_OUTPUT_DIR);
    Menu(frmMain::ID_MENUITEM_MANUAL);
    Menu(frmMain::ID_MENUITEM_SUPPORT);
    Menu(frmMain::ID_MENUITEM_UPDATE);
    ASSERT_EQ(os.opened.size(), 2u);
    EXPECT_EQ(os.opened[0], env.Work() + "/a \"b\"");
    EXPECT_EQ(os.opened[1], "manual.pdf");
    ASSERT_EQ(os.urls.size(), 2u);
    EXPECT_EQ(os.urls[0], SUPPORT_URL);
    EXPECT_TRUE(os.urls[0].EndsWith("/support/product.htm?k=pemo_01&app=windows"));
    EXPECT_EQ(os.urls[1], UPDATE_URL + "?app=windows&ver=1_5_1");
}

// ---------------------------------------------------------------------------
// About box

TEST_F(CommandsTest, AboutPointerNeverOutlivesItsBox)
{
    Menu(wxID_ABOUT);
    frmAbout* first = frame->aboutWindow;
    Menu(wxID_ABOUT);
    frmAbout* second = frame->aboutWindow;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);

    // Closing an older box leaves the pointer to the newest.
    first->Close();
    Pump(50);
    EXPECT_EQ(frame->aboutWindow, second);
    // Closing the box it points at clears it.
    second->Close();
    Pump(50);
    EXPECT_EQ(frame->aboutWindow, nullptr);
    for (wxWindow* child : frame->GetChildren())
        EXPECT_EQ(dynamic_cast<frmAbout*>(child), nullptr);

    // A new box after that works as before.
    Menu(wxID_ABOUT);
    ASSERT_NE(frame->aboutWindow, nullptr);
    EXPECT_TRUE(frame->aboutWindow->IsShown());
}

// ---------------------------------------------------------------------------
// The hidden tools group

TEST_F(CommandsTest, DvdToolShowsAndRestoresTheDvdWindow)
{
    frmDVD* dvd = frame->dvdWindow;
    ASSERT_FALSE(dvd->IsShown());
    Button(frmMain::ID_BUTTON_DVD_TOOLS);
    EXPECT_TRUE(dvd->IsShown());
    EXPECT_FALSE(dvd->IsIconized());
    dvd->Iconize(true);
    Pump(50);
    Button(frmMain::ID_BUTTON_DVD_TOOLS);
    EXPECT_TRUE(dvd->IsShown());
    EXPECT_FALSE(dvd->IsIconized());
}

TEST_F(CommandsTest, RecorderButtonOnlySaysTheToolIsMissing)
{
    Button(frmMain::ID_BITMAPBUTTON_PELORIN);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].caption, "Message");
    EXPECT_TRUE(frame->IsShown());
}

// ---------------------------------------------------------------------------
// Initialize Setting and Exit

TEST_F(CommandsTest, InitializeAnsweredNoChangesNothing)
{
    Store("Marker", "kept");
    const std::string before = ReadFileBytes(SettingsStore::DefaultLocalPath());
    prompts.AnswerButton(wxNO);
    Menu(frmMain::ID_MENUITEM_INITIALIZE_SETTING);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].message, "Initialize and quit OK?");
    EXPECT_EQ(prompts.Calls()[0].caption, "Message");
    EXPECT_TRUE(prompts.Calls()[0].style & wxYES_NO);
    EXPECT_TRUE(prompts.Calls()[0].style & wxICON_EXCLAMATION);
    EXPECT_EQ(ReadFileBytes(SettingsStore::DefaultLocalPath()), before);
    EXPECT_TRUE(frame->IsShown());
}

// Yes: in a child process (fork) that must end at once with status 0,
// having emptied the settings and ended the running tool first.
TEST_F(CommandsTest, InitializeAnsweredYesEmptiesTheSettingsStopsTheToolAndEnds)
{
    Store("Marker", "gone");
    const wxString settingsFile = SettingsStore::DefaultLocalPath();
    ASSERT_TRUE(wxFileName::FileExists(settingsFile));

    // A running tool, as a batch step would be.
    const wxString pidFile = env.Work() + "/tool.pid";
    const wxString tool = env.Work() + "/longtool";
    ASSERT_TRUE(WriteScript(tool, "echo $$ > " + pidFile + "\nexec sleep 30\n"));
    ConvertParam param;
    param.command = tool;
    frame->converter->Execute(&param);
    ASSERT_TRUE(PumpUntil([&] { return wxFileName::FileExists(pidFile) && ReadFileBytes(pidFile).size() > 1; },
                          5000));
    const long toolPid = std::stol(ReadFileBytes(pidFile));
    ASSERT_EQ(kill(toolPid, 0), 0);

    prompts.AnswerButton(wxYES);
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Menu(frmMain::ID_MENUITEM_INITIALIZE_SETTING);
        _exit(42);  // the command returned: it did not end the process
    }

    int status = 0;
    pid_t done = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
        Pump(10);
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the process did not end";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // Nothing of the settings is left (the per-user file is emptied).
    SettingsStore store;
    EXPECT_FALSE(store.HasEntry("Marker"));
    EXPECT_TRUE(!wxFileName::FileExists(settingsFile) || ReadFileBytes(settingsFile).find('=') == std::string::npos);

    // The tool was ended before the process went.
    EXPECT_TRUE(PumpUntil([&] { return !frame->converter->IsRunning(); }, 5000));
    EXPECT_NE(kill(toolPid, 0), 0);
}

TEST_F(CommandsTest, ExitClosesTheWindow)
{
    bool closed = false;
    frame->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& e) {
        closed = true;
        EXPECT_TRUE(e.CanVeto());
        e.Veto();  // the fixture destroys the window itself
    });
    Menu(wxID_EXIT);
    EXPECT_TRUE(closed);
}

}  // namespace
