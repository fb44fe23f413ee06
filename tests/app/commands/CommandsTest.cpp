// The main window's commands: settings pages, players and the embedded
// control, the output folder, the desktop shortcuts, the about box, the
// hidden tools group, "Initialize Setting" and "Exit".
#include "AppHarness.h"
#include "CommandsSupport.h"
#include "TestWait.h"

#include "frmabout.h"
#include "frmconfig.h"
#include "frmdvd.h"
#include "framepreview.h"
#include "frmmain.h"
#include "MediaPlayerControls.h"

#include "ExtSettingParam.h"
#include "FFmpegConverter.h"
#include "FileNames.h"
#include "SettingsStore.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/mediactrl.h>
#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cmath>
#include <csignal>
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
        WaitUntil([this] { return ReadLines(log).Index("--end") != wxNOT_FOUND; });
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
    // The embedded control comes first: a player it started by mistake
    // would show in the log of the players that follow.
    const Case cases[] = {
        {"film.none", nullptr},
        {"a b \"c\" $ARG[1].mkv", "player 2"},  // lists 2 and 3: player 2
        {"film.AVI", "player 2"},
        {"film.ogm", "player 3"},
        {"film.xyz", "player 4"},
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

// A relative name that begins with "-" reaches the player as a name, as
// it reaches every tool: with "./" in front, which names the same file.
TEST_F(PlayerTest, ARelativeNameThatBeginsWithADashReachesThePlayerAsAName)
{
    ASSERT_EQ(env.Work(), wxGetCwd());
    for (int button : {frmMain::ID_BUTTON_INPUT_VIDEO_PLAYER, frmMain::ID_BUTTON_INPUT_VIDEO_PLAY}) {
        SCOPED_TRACE(button);
        frame->inputFilePath = "-rel/film.avi";
        Button(button);
        wxArrayString expected;
        expected.Add("player 2");
        expected.Add("./-rel/film.avi");
        expected.Add("--end");
        EXPECT_EQ(WaitForPlayer(), expected);
    }
    EXPECT_TRUE(prompts.Calls().empty());
}

// And the preview grabs its picture from such a clip.
TEST_F(CommandsTest, APreviewOfARelativeNameThatBeginsWithADash)
{
    ASSERT_EQ(env.Work(), wxGetCwd());
    ASSERT_TRUE(wxMkdir(env.Work() + "/-in"));
    ASSERT_TRUE(MakeClip(env.Work() + "/-in/clip.avi", 1));
    frame->inputFilePath = "-in/clip.avi";
    frame->inputDuration = " 00:00:01.00";
    frame->inputVideoSize = "160x120";
    Button(frmMain::ID_BUTTON_PREVIEW);
    EXPECT_TRUE(prompts.Calls().empty()) << prompts.Calls()[0].message.utf8_string();
    EXPECT_TRUE(frame->previewWindow->m_command.Contains(" \"./-in/clip.avi\"")) << frame->previewWindow->m_command;
    EXPECT_TRUE(wxImage(framePreview::SnapshotPath()).IsOk());
}

// A player that cannot be started is said, for each way of playing, naming
// the path the settings give.
TEST_F(PlayerTest, PlayerThatCannotStartIsSaid)
{
    const wxString plainFile = env.Work() + "/not a program";
    ASSERT_TRUE(WriteFileBytes(plainFile, "text\n"));
    const wxString dangling = env.Work() + "/player link";
    ASSERT_EQ(symlink((env.Work() + "/gone/smplayer").utf8_str(), dangling.utf8_str()), 0);
    const wxString paths[] = {
        env.Work() + "/no such player",
        "cores/no such player",  // relative to the working folder
        plainFile,               // not executable
        dangling,                // a link to a player that is not installed
        env.Work(),              // a folder
        wxString(),
    };
    struct Way {
        const char* name;
        int button;
        const char* file;
        int player;
    };
    const Way ways[] = {
        {"Video Player", frmMain::ID_BUTTON_INPUT_VIDEO_PLAYER, "film.xyz", 2},
        {"load & play, player 2", frmMain::ID_BUTTON_INPUT_VIDEO_PLAY, "film.avi", 2},
        {"load & play, player 3", frmMain::ID_BUTTON_INPUT_VIDEO_PLAY, "film.ogm", 3},
    };
    for (const Way& way : ways) {
        for (const wxString& path : paths) {
            SCOPED_TRACE(std::string(way.name) + ": " + path.utf8_string());
            Ext()->SetPlayerPath2(way.player == 2 ? path : env.Work() + "/my players/player 2");
            Ext()->SetPlayerPath3(way.player == 3 ? path : env.Work() + "/my players/player 3");
            frame->inputFilePath = env.Work() + "/" + way.file;
            prompts.Clear();
            Button(way.button);
            ASSERT_EQ(prompts.Calls().size(), 1u);
            EXPECT_EQ(prompts.Calls()[0].message, "The player \"" + path + "\" cannot be started.");
            EXPECT_EQ(prompts.Calls()[0].caption, "ERROR");
            EXPECT_TRUE(prompts.Calls()[0].style & wxICON_ERROR);
        }
    }
    // No stand-in player ran instead: the log holds the one run that starts
    // now, and a player started by mistake before it would be there too.
    Ext()->SetPlayerPath2(env.Work() + "/my players/player 2");
    frame->inputFilePath = env.Work() + "/film.xyz";
    Button(frmMain::ID_BUTTON_INPUT_VIDEO_PLAYER);
    wxArrayString expected;
    expected.Add("player 2");
    expected.Add(frame->inputFilePath);
    expected.Add("--end");
    EXPECT_EQ(WaitForPlayer(), expected);
}

// The default second player, cores/smplayer/smplayer in the working folder,
// reaches a real player: "Input video load & play" on an extension of its
// list and "Video Player" on any file start it, and it plays the clip.
TEST_F(CommandsTest, DefaultPlayerPlaysTheClip)
{
    // The player keeps its settings in the test's home folder and its
    // single-instance socket in the test's own temporary folder, so it never
    // hands the clip to a player that runs elsewhere.
    const wxString tmp = env.Root() + "/tmp";
    ASSERT_TRUE(wxMkdir(tmp));
    env.SetEnv("TMPDIR", tmp);
    ASSERT_EQ(Ext()->GetPlayerPath2(), "cores/smplayer/smplayer");

    struct Case {
        const char* file;
        int button;
    };
    const Case cases[] = {
        {"clip.mp4", frmMain::ID_BUTTON_INPUT_VIDEO_PLAY},
        {"a clip \"quoted\".avi", frmMain::ID_BUTTON_INPUT_VIDEO_PLAYER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const wxString clip = env.Work() + "/" + c.file;
        ASSERT_TRUE(MakeClip(clip, 30.0, "160x120", true));
        frame->inputFilePath = clip;
        prompts.Clear();
        Button(c.button);
        ASSERT_TRUE(prompts.Calls().empty()) << prompts.Calls()[0].message.utf8_string();

        // The player runs, and plays: a back end that the player starts holds
        // the clip open.
        std::vector<pid_t> started;
        pid_t player = 0;
        pid_t backend = 0;
        const bool playing = WaitUntil(
            [&] {
                started = LiveDescendants(getpid());
                player = 0;
                for (pid_t pid : started)
                    if (ExecutableOf(pid) == "/usr/bin/smplayer")
                        player = pid;
                backend = player ? HolderOfFile(LiveDescendants(player), clip) : 0;
                return backend != 0;
            });
        EndProcesses(started);
        EXPECT_NE(player, 0) << "the player did not start";
        EXPECT_TRUE(playing) << "the player did not play the clip";
    }
}

// GTK's back end draws no controls in the embedded player: the row under it
// plays, pauses, seeks and sets the volume of a clip loaded there.
TEST_F(CommandsTest, EmbeddedControlPlaysPausesAndSeeksAClip)
{
    // .avi is in no player's default list: it plays in the main window. Its
    // name holds a byte that is no UTF-8: the control opens that file.
    const wxString clip = env.Work() + "/clip " + FileNames::FromBytes("caf\xe9") + ".avi";
    ASSERT_TRUE(MakeClip(clip, 30.0, "160x120", true));
    frame->inputFilePath = clip;
    wxMediaCtrl* media = frame->mediaCtrl;
    MediaPlayerControls* controls = frame->mediaPlayerControls;
    ASSERT_NE(controls, nullptr);
    EXPECT_TRUE(controls->IsShown());
    EXPECT_EQ(controls->GetParent(), frame);
    const wxRect mediaRect = media->GetRect();
    const wxRect controlsRect = controls->GetRect();
    EXPECT_GE(controlsRect.GetTop(), mediaRect.GetBottom());  // under the control
    EXPECT_GT(controlsRect.GetHeight(), 0);

    // What the screen shows is read once the window is on it (a window
    // manager maps it in its own time). The control shows no picture before
    // a clip plays.
    ASSERT_TRUE(WaitUntil([&] { return ViewableOnTheDisplay(frame); }));
    EXPECT_TRUE(WaitUntil([&] { return LitShareOnScreen(media->GetScreenRect()) < 0.1; }))
        << LitShareOnScreen(media->GetScreenRect());

    // Nothing to play before a clip is loaded.
    EXPECT_TRUE(WaitUntil([&] { return !controls->playPauseButton->IsEnabled(); }));
    EXPECT_FALSE(controls->positionSlider->IsEnabled());

    bool loaded = false;
    media->Bind(wxEVT_MEDIA_LOADED, [&](wxMediaEvent& e) {
        loaded = true;
        e.Skip();
    });
    // The row follows the control on a timer of its own.
    int rowUpdates = 0;
    controls->Bind(wxEVT_TIMER, [&](wxTimerEvent& e) {
        ++rowUpdates;
        e.Skip();
    });
    Button(frmMain::ID_BUTTON_INPUT_VIDEO_PLAY);
    ASSERT_TRUE(prompts.Calls().empty()) << prompts.Calls()[0].message.utf8_string();
    ASSERT_TRUE(WaitUntil([&] { return loaded && controls->playPauseButton->IsEnabled(); }));
    EXPECT_NE(media->GetState(), wxMEDIASTATE_PLAYING);  // loading does not play
    EXPECT_EQ(controls->playPauseButton->GetLabel(), "Play");
    // The slider spans the clip once its length is known.
    EXPECT_TRUE(WaitUntil([&] { return std::abs(controls->positionSlider->GetMax() - 30000) < 300; }))
        << controls->positionSlider->GetMax();

    auto click = [&] {
        wxCommandEvent event(wxEVT_BUTTON, controls->playPauseButton->GetId());
        event.SetEventObject(controls->playPauseButton);
        controls->playPauseButton->ProcessWindowEvent(event);
    };
    auto moveSlider = [&](wxSlider* slider, int value) {
        slider->SetValue(value);
        wxCommandEvent event(wxEVT_SLIDER, slider->GetId());
        event.SetEventObject(slider);
        event.SetInt(value);
        slider->ProcessWindowEvent(event);
    };

    // Play: the position moves on, and the slider with it.
    click();
    ASSERT_TRUE(WaitUntil([&] { return media->GetState() == wxMEDIASTATE_PLAYING && media->Tell() > 300; }));
    EXPECT_TRUE(WaitUntil([&] { return controls->positionSlider->GetValue() > 300; }));
    EXPECT_TRUE(WaitUntil([&] { return controls->playPauseButton->GetLabel() == "Pause"; }));
    // The picture is drawn in the control (the test pattern is mostly bright).
    EXPECT_TRUE(WaitUntil([&] { return LitShareOnScreen(media->GetScreenRect()) > 0.5; }))
        << LitShareOnScreen(media->GetScreenRect());

    // Pause: the position stays, over two updates of the row.
    click();
    ASSERT_TRUE(WaitUntil([&] { return media->GetState() == wxMEDIASTATE_PAUSED; }));
    EXPECT_TRUE(WaitUntil([&] { return controls->playPauseButton->GetLabel() == "Play"; }));
    const wxFileOffset paused = media->Tell();
    const int updatesWhenPaused = rowUpdates;
    ASSERT_TRUE(WaitUntil([&] { return rowUpdates >= updatesWhenPaused + 2; }));
    EXPECT_NEAR(static_cast<double>(media->Tell()), static_cast<double>(paused), 50.0);
    EXPECT_NEAR(controls->positionSlider->GetValue(), static_cast<double>(paused), 50.0);

    // Seek with the slider while paused, then go on playing from there.
    moveSlider(controls->positionSlider, 6000);
    EXPECT_TRUE(WaitUntil([&] { return std::abs(media->Tell() - 6000) < 700; })) << media->Tell();
    EXPECT_EQ(media->GetState(), wxMEDIASTATE_PAUSED);
    click();
    EXPECT_TRUE(WaitUntil([&] { return media->GetState() == wxMEDIASTATE_PLAYING && media->Tell() > 6000; }))
        << media->Tell();

    // Volume.
    moveSlider(controls->volumeSlider, 40);
    EXPECT_NEAR(media->GetVolume(), 0.4, 0.02);

    // While a batch runs the main window disables the player, and the row
    // follows it.
    frame->EnableGUI(false);
    EXPECT_TRUE(WaitUntil([&] { return !controls->playPauseButton->IsEnabled(); }));
    EXPECT_FALSE(controls->positionSlider->IsEnabled());
    frame->EnableGUI(true);
    EXPECT_TRUE(WaitUntil([&] { return controls->playPauseButton->IsEnabled(); }));
    media->Stop();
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

    // Closing an older box leaves the pointer to the newest; the box itself
    // goes once the event loop has run.
    wxWeakRef<frmAbout> firstBox(first);
    wxWeakRef<frmAbout> secondBox(second);
    first->Close();
    ASSERT_TRUE(WaitUntil([&] { return !firstBox; }));
    EXPECT_EQ(frame->aboutWindow, second);
    // Closing the box it points at clears it.
    second->Close();
    ASSERT_TRUE(WaitUntil([&] { return !secondBox; }));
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

// The button shows the DVD window and brings it back when it was iconified.
// Only a window manager iconifies a window, and it maps and iconifies in its
// own time: each step waits for what the display shows.
TEST_F(CommandsTest, DvdToolShowsAndRestoresTheDvdWindow)
{
    frmDVD* dvd = frame->dvdWindow;
    ASSERT_FALSE(dvd->IsShown());
    Button(frmMain::ID_BUTTON_DVD_TOOLS);
    EXPECT_TRUE(dvd->IsShown());
    EXPECT_FALSE(dvd->IsIconized());
    ASSERT_TRUE(WaitUntil([&] { return ViewableOnTheDisplay(dvd); })) << "the window was not shown";

    if (WindowManagerRuns()) {
        dvd->Iconize(true);
        ASSERT_TRUE(WaitUntil([&] { return dvd->IsIconized() && !ViewableOnTheDisplay(dvd); }))
            << "the window manager did not iconify the window";
    }
    Button(frmMain::ID_BUTTON_DVD_TOOLS);
    EXPECT_TRUE(dvd->IsShown());
    EXPECT_TRUE(WaitUntil([&] { return !dvd->IsIconized() && ViewableOnTheDisplay(dvd); }))
        << "the window did not come back";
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
    ASSERT_TRUE(WaitUntil([&] { return wxFileName::FileExists(pidFile) && ReadFileBytes(pidFile).size() > 1; }));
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
    WaitUntil([&] { return (done = waitpid(child, &status, WNOHANG)) != 0; });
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
    EXPECT_TRUE(WaitUntil([&] { return !frame->converter->IsRunning(); }));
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
