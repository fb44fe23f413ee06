// The DVD window's disc side under a virtual display: layout and groups,
// drive and folder, tray, identification with the real player and with
// scripted output, snapshots, the position slider and the range.
#include "DvdWindowSupport.h"

#include "CommandLine.h"
#include "DVDConverter.h"
#include "DVDUtils.h"
#include "FileNames.h"
#include "ProcLauncherBase.h"
#include "TestWait.h"
#include "Utils.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

const char kFormats[] =
    "[one]\r\nTitle=One\r\nCommand0=<%CoresPath%>/enc <%input%> -o \"<%output%>.avi\"\r\n";

std::vector<wxString> Row(wxGrid* grid, int row)
{
    return {grid->GetCellValue(row, 0), grid->GetCellValue(row, 1), grid->GetCellValue(row, 2)};
}

std::vector<wxString> Items(wxListBox* list)
{
    std::vector<wxString> items;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        items.push_back(list->GetString(i));
    return items;
}

// A key pressed and released on a control, as the toolkit sends it.
void PressAndRelease(wxWindow* control, int code)
{
    for (wxEventType type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP}) {
        wxKeyEvent key(type);
        key.m_keyCode = code;
        key.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(key);
    }
}

using DvdDiscTest = DvdWindowTest;

TEST_F(DvdDiscTest, OnlyTheHeadRowShowsUntilADiscIsOpened)
{
    Build(kFormats);
    wxSizer* top = window->sizerTop;
    EXPECT_FALSE(top->IsShown(window->sizerTitleGroup));
    EXPECT_FALSE(top->IsShown(window->sizerEncodeGroup));
    EXPECT_FALSE(top->IsShown(window->sizerStatusRow));
    EXPECT_FALSE(top->IsShown(window->sizerChapterGroup));
    EXPECT_FALSE(window->bitmapbuttonStop->IsEnabled());
    EXPECT_TRUE(window->bitmapbuttonConvert->IsEnabled());
    EXPECT_TRUE(window->bitmapbuttonEject->IsEnabled());
    EXPECT_EQ(window->GetBackgroundColour(), window->buttonFolderDialog->GetBackgroundColour());

    // Both bitrate lists: the default word first and shown, then numbers.
    EXPECT_EQ(window->comboboxVideoBitrate->GetValue(), "default value");
    EXPECT_EQ(window->comboboxVideoBitrate->GetCount(), 13u);
    EXPECT_EQ(window->comboboxVideoBitrate->GetString(12), "8192");
    EXPECT_EQ(window->comboboxAudioBitrate->GetValue(), "default value");
    EXPECT_EQ(window->comboboxAudioBitrate->GetCount(), 6u);
    EXPECT_EQ(window->comboboxAudioBitrate->GetString(1), "64");
    for (wxGrid* grid : {window->gridTitle, window->gridChapter}) {
        EXPECT_FALSE(grid->IsEditable());
        EXPECT_EQ(grid->GetNumberCols(), 3);
        // At least the given widths, wider where a heading needs it (the
        // layout tests check that each heading fits).
        EXPECT_GE(grid->GetColSize(0), 40);
        EXPECT_GE(grid->GetColSize(1), 80);
        EXPECT_GE(grid->GetColSize(2), 70);
    }
    EXPECT_EQ(window->gridTitle->GetColLabelValue(2), "TitleLen");
    EXPECT_EQ(window->gridChapter->GetColLabelValue(1), "ChapStart");
    EXPECT_EQ(window->sliderVolume->GetMin(), -50);
    EXPECT_EQ(window->sliderVolume->GetMax(), 50);
    EXPECT_EQ(window->sliderPosition->GetMax(), 1000);
    EXPECT_EQ(window->labelStatus->GetLabel(), "Ready");

    // A window with ID 10000 found from anywhere is the main window.
    EXPECT_EQ(window->textRangeEnd->GetId(), 10000);
    EXPECT_EQ(wxWindow::FindWindowById(10000), mainWindow);
}

TEST_F(DvdDiscTest, SmallScreensGetTheCompactChapterGrid)
{
    const struct {
        int height;
        bool compact;
    } cases[] = {{699, true}, {600, true}, {700, false}, {1024, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        frmDVD::screenHeightOverride = c.height;
        Build(kFormats);
        EXPECT_EQ(window->gridChapter->GetMinSize().y, c.compact ? 107 : 140);
        EXPECT_GE(window->gridChapter->GetMinSize().x, 220);
        delete window;
        window = nullptr;
    }
}

TEST_F(DvdDiscTest, ChapterBoxShowsTheChapterGroupWithTheWholeTitleAsRange)
{
    WriteTool("mplayer", "exit 0\n");
    Build(kFormats);
    OpenFolder("/nowhere");
    window->SetTitleLength(5400 * 1000LL);
    // The size that the opened groups brought, as a window manager (if any)
    // has carried it out.
    ASSERT_TRUE(WaitUntilOnScreen(window)) << ScreenState(window);
    const wxSize before = window->GetSize();

    window->checkboxChapter->SetValue(true);
    wxCommandEvent on(wxEVT_CHECKBOX, frmDVD::ID_CHECKBOX_CHAPTER);
    on.SetInt(1);
    window->GetEventHandler()->ProcessEvent(on);
    EXPECT_TRUE(window->sizerTop->IsShown(window->sizerChapterGroup));
    EXPECT_EQ(window->textRangeBegin->GetValue(), "00:00:00");
    EXPECT_EQ(window->textRangeEnd->GetValue(), "01:30:00");
    EXPECT_GT(window->GetSize().y, before.y);

    window->sliderPosition->SetValue(10);
    window->checkboxChapter->SetValue(false);
    wxCommandEvent off(wxEVT_CHECKBOX, frmDVD::ID_CHECKBOX_CHAPTER);
    window->GetEventHandler()->ProcessEvent(off);
    EXPECT_FALSE(window->sizerTop->IsShown(window->sizerChapterGroup));
    EXPECT_EQ(window->textRangeBegin->GetValue(), "");
    EXPECT_EQ(window->textRangeEnd->GetValue(), "");
    EXPECT_EQ(window->sliderPosition->GetValue(), 0);
    EXPECT_EQ(window->GetSize(), before);
}

TEST_F(DvdDiscTest, RealDiscFillsTitlesChaptersAndStreamsAndSelectsTheLongestTitle)
{
    SKIP_WITHOUT_DVD();
    UseRealTools();
    Build(kFormats);
    OpenFolder(DvdFolder());

    EXPECT_TRUE(window->sizerTop->IsShown(window->sizerTitleGroup));
    EXPECT_TRUE(window->sizerTop->IsShown(window->sizerEncodeGroup));
    EXPECT_TRUE(window->sizerTop->IsShown(window->sizerStatusRow));
    EXPECT_FALSE(window->openedAsDrive);
    EXPECT_EQ(window->dvdDevice, DvdFolder());

    ASSERT_EQ(window->gridTitle->GetNumberRows(), 2);
    EXPECT_EQ(Row(window->gridTitle, 0), (std::vector<wxString>{"1", "1", "00:00:03"}));
    EXPECT_EQ(Row(window->gridTitle, 1), (std::vector<wxString>{"2", "3", "00:00:09"}));

    // Title 2 is the longest: selected and identified again.
    EXPECT_EQ(window->selectedTitle, 1);
    EXPECT_TRUE(window->gridTitle->IsInSelection(1, 0));
    EXPECT_EQ(window->titleLength, 9);
    ASSERT_EQ(window->gridChapter->GetNumberRows(), 3);
    EXPECT_EQ(Row(window->gridChapter, 0), (std::vector<wxString>{"1", "00:00:00.000", "00:00:03"}));
    EXPECT_EQ(Row(window->gridChapter, 1), (std::vector<wxString>{"2", "00:00:03.000", "00:00:03"}));
    EXPECT_EQ(Row(window->gridChapter, 2), (std::vector<wxString>{"3", "00:00:06.000", "00:00:03"}));
    EXPECT_EQ(Items(window->listAudio), (std::vector<wxString>{"English<128>"}));
    EXPECT_EQ(window->listAudio->GetSelection(), 0);
    EXPECT_EQ(Items(window->listSubtitle), (std::vector<wxString>{"no subtitle"}));
    EXPECT_EQ(window->listSubtitle->GetSelection(), 0);

    // The opened disc shows the start of that title, the last command run.
    EXPECT_TRUE(window->bitmapPreview->GetBitmap().IsOk());
    EXPECT_EQ(ReadFileBytes(TempDir() + "CommandHistory.txt"),
              std::string(frmDVD::SnapshotCommand(DvdFolder(), 2, "00:00:00").utf8_str()) + "\r\n");

    // A click on title 1 identifies it and makes the whole title the range.
    ClickCell(window->gridTitle, 0);
    EXPECT_EQ(window->selectedTitle, 0);
    EXPECT_EQ(window->titleLength, 3);
    EXPECT_EQ(window->gridChapter->GetNumberRows(), 0);  // one chapter: no list
    EXPECT_EQ(window->gridTitle->GetNumberRows(), 2);
    EXPECT_EQ(window->textRangeBegin->GetValue(), "00:00:00");
    EXPECT_EQ(window->textRangeEnd->GetValue(), "00:00:03");
}

TEST_F(DvdDiscTest, ChapterClickTakesASnapshotAndFillsTheRange)
{
    SKIP_WITHOUT_DVD();
    UseRealTools();
    Build(kFormats);
    OpenFolder(DvdFolder());
    ASSERT_EQ(window->gridChapter->GetNumberRows(), 3);
    // The picture of the opened disc goes: the click brings one of its own.
    window->bitmapPreview->SetBitmap(wxNullBitmap);
    wxRemoveFile(OwnTempDir() + "00000001.jpg");

    ClickCell(window->gridChapter, 1);
    EXPECT_EQ(window->selectedChapter, 1);
    EXPECT_TRUE(wxFileExists(OwnTempDir() + "00000001.jpg"));
    EXPECT_TRUE(window->bitmapPreview->GetBitmap().IsOk());
    EXPECT_EQ(window->bitmapPreview->GetBitmap().GetSize(), window->bitmapPreview->GetSize());
    EXPECT_EQ(window->textRangeBegin->GetValue(), "00:00:03.000");
    EXPECT_EQ(window->textRangeEnd->GetValue(), "00:00:06.000");
    EXPECT_TRUE(prompts.Calls().empty());

    // Another chapter keeps a filled range; the last one ends at the title's end.
    ClickCell(window->gridChapter, 2);
    EXPECT_EQ(window->textRangeBegin->GetValue(), "00:00:03.000");
    Click(frmDVD::ID_BUTTON_RANGE_END);
    EXPECT_EQ(window->textRangeEnd->GetValue(), "00:00:09");

    // Releasing the slider snaps at its position.
    wxRemoveFile(OwnTempDir() + "00000001.jpg");
    window->sliderPosition->SetValue(5);
    wxScrollEvent scroll(wxEVT_SCROLL_THUMBTRACK, frmDVD::ID_SLIDER_POSITION, 5);
    window->GetEventHandler()->ProcessEvent(scroll);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetEventObject(window->sliderPosition);
    window->sliderPosition->GetEventHandler()->ProcessEvent(up);
    EXPECT_TRUE(wxFileExists(OwnTempDir() + "00000001.jpg"));
    const wxArrayString args = CommandLine::Split(wxString(ReadFileBytes(TempDir() + "CommandHistory.txt")));
    ASSERT_GE(args.size(), 8u);
    EXPECT_EQ(args[1], "dvd://2");
    EXPECT_EQ(args[7], "00:00:08");  // the range begins at 3 s
}

TEST_F(DvdDiscTest, IdentificationOutputIsReadAsTheToolPrintsIt)
{
    // Four titles: 3 and 4 share the longest whole seconds; title 0 and
    // title 9 have no row; the chapter list ends with a comma.
    WriteRecordingTool("mplayer", "cat <<'EOF'\n"
                                  "ID_DVD_TITLES=4\n"
                                  "ID_DVD_TITLE_1_CHAPTERS=3\n"
                                  "ID_DVD_TITLE_2_CHAPTERS=1\n"
                                  "ID_DVD_TITLE_3_CHAPTERS=2\n"
                                  "ID_DVD_TITLE_9_CHAPTERS=7\n"
                                  "ID_DVD_TITLE_0_CHAPTERS=7\n"
                                  "ID_DVD_TITLE_1_LENGTH=900.000\n"
                                  "ID_DVD_TITLE_2_LENGTH=12.5\n"
                                  "ID_DVD_TITLE_3_LENGTH=3600.5\n"
                                  "ID_DVD_TITLE_4_LENGTH=3600.9\n"
                                  "ID_DVD_TITLE_9_LENGTH=99999\n"
                                  "   CHAPTERS: 00:00:00, 00:04:10 ,00:09:30,  \n"
                                  "\n"
                                  "audio stream: 0 format: ac3 (stereo) language: en aid: 128.\n"
                                  "audio stream: 1 format: ac3 (5.1) language: zz aid: 129.\n"
                                  "subtitle ( sid ): 1 language: fr\n"
                                  "subtitle ( sid ): 2 language: qq\n"
                                  "VIDEO:  MPEG2  720x576  (aspect 3)  25.000 fps  9000.0 kbps (1125.0 kbyte/s)\n"
                                  "ID_VIDEO_ASPECT=0.0000\n"
                                  "EOF\n");
    Build(kFormats);
    const wxString device = env.Work() + "/my \"dvd\" $HOME 'x'";
    OpenFolder(device);

    ASSERT_EQ(window->gridTitle->GetNumberRows(), 4);
    EXPECT_EQ(Row(window->gridTitle, 0), (std::vector<wxString>{"1", "3", "00:15:00"}));
    EXPECT_EQ(Row(window->gridTitle, 1), (std::vector<wxString>{"2", "1", "00:00:12"}));
    EXPECT_EQ(Row(window->gridTitle, 2), (std::vector<wxString>{"3", "2", "01:00:00"}));
    EXPECT_EQ(Row(window->gridTitle, 3), (std::vector<wxString>{"", "", "01:00:00"}));
    // Of two titles with equal whole seconds the first is the longest.
    EXPECT_EQ(window->selectedTitle, 2);

    // The rows follow the listed starts, measured against the title.
    ASSERT_EQ(window->gridChapter->GetNumberRows(), 3);
    EXPECT_EQ(Row(window->gridChapter, 0), (std::vector<wxString>{"1", "00:00:00", "00:04:10"}));
    EXPECT_EQ(Row(window->gridChapter, 1), (std::vector<wxString>{"2", "00:04:10", "00:05:20"}));
    EXPECT_EQ(Row(window->gridChapter, 2), (std::vector<wxString>{"3", "00:09:30", "00:50:30"}));
    EXPECT_EQ(Items(window->listAudio), (std::vector<wxString>{"English<128>", "<129>"}));
    EXPECT_EQ(Items(window->listSubtitle), (std::vector<wxString>{"no subtitle", "French<1>", "<2>"}));
    EXPECT_EQ(window->listSubtitle->GetSelection(), 0);
    EXPECT_EQ(window->titleAspect, "16:9");

    // The display shape: from the MPEG aspect code of the video line, or
    // from the player's own figure once it has decoded a picture.
    const struct {
        std::vector<const char*> lines;
        const char* aspect;
    } shapes[] = {
        {{"VIDEO:  MPEG2  720x480  (aspect 2)  29.970 fps  9000.0 kbps", "ID_VIDEO_ASPECT=0.0000"}, "4:3"},
        {{"VIDEO:  MPEG2  720x576  (aspect 4)  25.000 fps"}, "2.21"},
        {{"VIDEO:  MPEG2  720x576  (aspect 1)  25.000 fps"}, ""},  // square pixels: the stored shape
        {{"VIDEO:  MPEG2  720x576  (aspect 2)  25.000 fps", "ID_VIDEO_ASPECT=1.7778"}, "1.7778"},
        {{"ID_VIDEO_WIDTH=720"}, ""},
    };
    for (const auto& c : shapes) {
        wxArrayString lines;
        for (const char* line : c.lines)
            lines.Add(line);
        EXPECT_EQ(frmDVD::DisplayAspect(lines), c.aspect) << c.lines.front();
    }

    // The device reached the tool as one argument, whatever it holds: in
    // the snapshot of the opened disc (its last run) and in an
    // identification.
    std::vector<wxString> args = RecordedArgs("mplayer");
    ASSERT_GE(args.size(), 3u);
    EXPECT_EQ(args[0], "dvd://3");
    EXPECT_EQ(args[2], device);
    window->GetDVD(window->dvdDevice, 3, false);
    args = RecordedArgs("mplayer");
    EXPECT_EQ(args, (std::vector<wxString>{"-frames", "0", "dvd://3", "-dvd-device", device, "-identify", "-vo",
                                           "null", "-ao", "null"}));
}

TEST_F(DvdDiscTest, CommandsOfThePlayerAreComposedAsText)
{
    EXPECT_EQ(frmDVD::IdentifyCommand("/dev/sr0", 3),
              "cores/mplayer -frames 0 dvd://3 -dvd-device \"/dev/sr0\" -identify -vo null -ao null");
    EXPECT_EQ(frmDVD::IdentifyCommand("", 1), "cores/mplayer -frames 0 dvd://1  -identify -vo null -ao null");

    const wxString saved = MyDocument;
    const struct {
        const char* document;
        const char* outdir;
    } cases[] = {
        {"/home/me/.Quillfern.dir", "jpeg:quality=80:outdir=\"/home/me/.Quillfern.dir/temp\""},
        {"/home/a b:c,d/.Quillfern.dir", "jpeg:quality=80:outdir=\"/home/a b:c\\,d/.Quillfern.dir/temp\""},
        {"/home/q\"x/.Q", "jpeg:quality=80:outdir=%17%/home/q\"x/.Q/temp"},
        // The player splits its list of outputs at a comma without a
        // backslash before it first (the length counts the folder's bytes).
        {"/home/Smith, John/.Q", "jpeg:quality=80:outdir=\"/home/Smith\\, John/.Q/temp\""},
        {"/home/q\"x,y\\,/.Q", "jpeg:quality=80:outdir=%21%/home/q\"x\\,y\\\\,/.Q/temp"},
        // The length counts the bytes the player is given.
        {"/home/q\"caf\xe9/.Q", "jpeg:quality=80:outdir=%20%/home/q\"caf\xe9/.Q/temp"},
    };
    for (const auto& c : cases) {
        MyDocument = FileNames::FromBytes(c.document);
        const wxArrayString args = CommandLine::Split(frmDVD::SnapshotCommand("/dvd dir", 2, "00:01:02"));
        ASSERT_EQ(args.size(), 14u) << c.document;
        EXPECT_EQ(args[0], "cores/mplayer");
        EXPECT_EQ(args[1], "dvd://2");
        EXPECT_EQ(args[3], "/dvd dir");
        EXPECT_EQ(FileNames::ToBytes(args[5]), c.outdir);
        EXPECT_EQ(args[7], "00:01:02");
        EXPECT_EQ(args[9], "framestep=I,pp=md");
    }
    MyDocument = saved;
}

// The player writes its picture into the temporary folder, whatever the
// names of the folders it lies in hold: the opened disc shows its picture.
TEST_F(DvdDiscTest, SnapshotsAreMadeWhateverTheFolderOfTheirPictureIsCalled)
{
    SKIP_WITHOUT_DVD();
    UseRealTools();
    Build(kFormats);
    const char* const homes[] = {
        "Smith, John",
        // A folder with a double quote goes in another form.
        "say \"cheese\", John",
        "a:b=c\\d, 'e' caf\xc3\xa9 \xc3\xb1\\",
        "Latin-1 caf\xe9,\\,",
    };
    for (const char* home : homes) {
        SCOPED_TRACE(home);
        // The player keeps its own settings in the home folder.
        const wxString folder = env.Root() + "/" + FileNames::FromBytes(home);
        env.SetEnv("HOME", folder);
        MyDocument = folder + "/.Quillfern.dir";
        ASSERT_TRUE(wxFileName::Mkdir(TempDir(), 0700, wxPATH_MKDIR_FULL));
        prompts.Clear();
        OpenFolder(DvdFolder());
        EXPECT_EQ(window->labelStatus->GetLabel(), "Ready");
        EXPECT_TRUE(window->bitmapPreview->GetBitmap().IsOk());
        EXPECT_TRUE(wxFileExists(OwnTempDir() + "00000001.jpg"));
        EXPECT_TRUE(prompts.Calls().empty()) << prompts.Calls()[0].message;
    }
}

// A snapshot tool that writes no picture is ended at the limit and the
// snapshot is said to have failed, and why: in the message when it was
// asked for, in the status when the opened disc's first picture is taken.
TEST_F(DvdDiscTest, ASnapshotThatWritesNoPictureIsEndedAtTheLimitAndSaidToHaveFailed)
{
    const std::string pids = std::string((env.Work() + "/pids").utf8_str());
    WriteTool("mplayer", "case \"$*\" in *-identify*)\n"
                         "  printf 'ID_DVD_TITLES=1\\nID_DVD_TITLE_1_CHAPTERS=1\\nID_DVD_TITLE_1_LENGTH=7200\\n'\n"
                         "  exit 0 ;;\n"
                         "esac\n"
                         "echo $$ >> '" + pids + "'\n" + ShellWaitWhile("true"));
    Build(kFormats);
    frmDVD::snapshotLimitMs = 2000;
    const char* reason = "The player wrote no picture within 2 seconds and was ended.";
    EXPECT_EQ(frmDVD::SnapshotTimedOutText(), reason);
    OpenFolder("/dvd");
    EXPECT_EQ(window->titleLength, 7200);
    EXPECT_EQ(window->labelStatus->GetLabel(), reason);
    EXPECT_EQ(window->GetTitle(), reason);
    EXPECT_TRUE(prompts.Calls().empty());

    window->MakeSnapshot("/dvd", 1, "01:00:00");
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].message, std::string("can not make snapshot. Try to open dvd drive.\n") + reason);
    EXPECT_FALSE(window->bitmapPreview->GetBitmap().IsOk());
    // Both tools are gone.
    const wxArrayString started = wxSplit(wxString(ReadFileBytes(pids)).Trim(), '\n');
    ASSERT_EQ(started.size(), 2u);
    for (const wxString& pid : started)
        EXPECT_NE(kill(static_cast<pid_t>(ParseLong(pid)), 0), 0) << pid;
}

TEST_F(DvdDiscTest, FailedSnapshotSaysWhatToTryAndKeepsNoOldFrame)
{
    WriteTool("mplayer", "exit 1\n");
    Build(kFormats);
    ASSERT_TRUE(WriteFileBytes(OwnTempDir() + "00000001.jpg", "stale"));
    const struct {
        bool asDrive;
        const char* message;
    } cases[] = {
        {true, "can not make snapshot. Try to open dvd folder."},
        {false, "can not make snapshot. Try to open dvd drive."},
    };
    for (const auto& c : cases) {
        prompts.Clear();
        window->openedAsDrive = c.asDrive;
        window->MakeSnapshot("/dvd", 1, "00:00:00");
        ASSERT_EQ(prompts.Calls().size(), 1u);
        EXPECT_EQ(prompts.Calls()[0].message, c.message);
        EXPECT_EQ(prompts.Calls()[0].caption, "Message");
        EXPECT_EQ(prompts.Calls()[0].style & wxICON_EXCLAMATION, wxICON_EXCLAMATION);
        EXPECT_EQ(prompts.parents[0], window);
        EXPECT_FALSE(wxFileExists(OwnTempDir() + "00000001.jpg"));
    }
    // A frame file that is no picture is no snapshot either.
    WriteTool("mplayer", "echo garbage > '" + std::string(TempDir().utf8_str()) + "00000001.jpg'\n");
    prompts.Clear();
    window->MakeSnapshot("/dvd", 1, "00:00:00");
    EXPECT_EQ(prompts.Calls().size(), 1u);
    EXPECT_FALSE(window->bitmapPreview->GetBitmap().IsOk());
}

TEST_F(DvdDiscTest, DriveAndFolderGiveTheDeviceAndTheLabel)
{
    WriteRecordingTool("mplayer");
    const wxString mount = env.Work() + "/media/MY DISC";
    drives.drives = {{"/dev/sr0", mount}, {"/dev/sr1", ""}};
    Build(kFormats);
    EXPECT_EQ(window->autoDvdFolder, mount + "/VIDEO_TS");
    EXPECT_EQ(window->driveMask, 3u);

    const struct {
        const char* field;
        int button;
        wxString device;
        wxString label;
        bool asDrive;
    } cases[] = {
        {"default value", frmDVD::ID_BUTTON_OPEN_DRIVE, "/dev/sr0", "MY_DISC", true},
        {"default value", frmDVD::ID_BUTTON_OPEN_FOLDER, mount + "/VIDEO_TS", "MY_DISC", false},
        {"", frmDVD::ID_BUTTON_OPEN_DRIVE, "/dev/sr0", "MY_DISC", true},
        {"/home/me/rips/DISC1/VIDEO_TS", frmDVD::ID_BUTTON_OPEN_DRIVE, "/home/me/rips/DISC1/VIDEO_TS", "", true},
        {"/home/me/rips/DISC1/VIDEO_TS", frmDVD::ID_BUTTON_OPEN_FOLDER, "/home/me/rips/DISC1/VIDEO_TS", "", false},
        {"Standardwert", frmDVD::ID_BUTTON_OPEN_FOLDER, "Standardwert", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " / " + std::to_string(c.button));
        window->textDvdFolder->SetValue(c.field);
        window->doorOpen = true;
        Click(c.button);
        EXPECT_EQ(window->dvdDevice, c.device);
        EXPECT_EQ(window->volumeLabel, c.label);
        EXPECT_EQ(window->openedAsDrive, c.asDrive);
        EXPECT_FALSE(window->doorOpen);
        const std::vector<wxString> args = RecordedArgs("mplayer");
        ASSERT_GE(args.size(), 5u);
        EXPECT_EQ(args[4], c.device);
        if (!*c.field) {
            EXPECT_EQ(window->textDvdFolder->GetValue(), "default value");
        }
    }
}

TEST_F(DvdDiscTest, WithoutAnOpticalDriveTheDefaultFolderIsEmpty)
{
    WriteRecordingTool("mplayer");
    Build(kFormats);
    EXPECT_EQ(window->autoDvdFolder, "");
    Click(frmDVD::ID_BUTTON_OPEN_DRIVE);
    EXPECT_EQ(window->dvdDevice, "");
    EXPECT_EQ(RecordedArgs("mplayer"), (std::vector<wxString>{"-frames", "0", "dvd://1", "-identify", "-vo", "null",
                                                              "-ao", "null"}));
    // Nothing found: no rows, only "no subtitle", and title 1 selected.
    EXPECT_EQ(window->gridTitle->GetNumberRows(), 0);
    EXPECT_EQ(window->titleLength, 0);
    EXPECT_EQ(Items(window->listSubtitle), (std::vector<wxString>{"no subtitle"}));
    EXPECT_EQ(window->listAudio->GetCount(), 0u);
    EXPECT_EQ(window->selectedTitle, 0);
}

TEST_F(DvdDiscTest, UnmountedDriveIsItsOwnDefaultFolder)
{
    drives.drives = {{"/dev/sr0", ""}};
    Build(kFormats);
    EXPECT_EQ(window->autoDvdFolder, "/dev/sr0");
    EXPECT_EQ(window->GetDVDFolder(), "/dev/sr0");
}

TEST_F(DvdDiscTest, TrayOpensAndClosesInTurnAndItsStateFollowsTheDrive)
{
    WriteRecordingTool("mplayer");
    const wxString mount = env.Work() + "/media/DISC";
    drives.drives = {{"/dev/sr0", mount}};
    Build(kFormats);
    Click(frmDVD::ID_BUTTON_OPEN_DRIVE);
    EXPECT_EQ(window->dvdDevice, "/dev/sr0");

    // The disc is mounted: it is unmounted first, then the tray opens.
    Click(frmDVD::ID_BITMAPBUTTON_EJECT);
    EXPECT_EQ(drives.unmounted, (std::vector<wxString>{"/dev/sr0"}));
    EXPECT_TRUE(window->doorOpen);
    Click(frmDVD::ID_BITMAPBUTTON_EJECT);
    EXPECT_FALSE(window->doorOpen);
    Click(frmDVD::ID_BUTTON_OPEN_FOLDER);
    Click(frmDVD::ID_BITMAPBUTTON_EJECT);
    ASSERT_EQ(drives.tray.size(), 3u);
    EXPECT_TRUE(drives.tray[0].open);
    EXPECT_FALSE(drives.tray[1].open);
    EXPECT_TRUE(drives.tray[2].open);  // opening the disc again forgets the tray
    for (const auto& call : drives.tray)
        EXPECT_EQ(call.path, "/dev/sr0");
    EXPECT_EQ(drives.unmounted.size(), 1u);
    // After the tray button the device is the folder the field stands for:
    // with the disc unmounted, the drive itself.
    EXPECT_EQ(window->dvdDevice, "/dev/sr0");
    EXPECT_TRUE(window->doorOpen);

    // Requests the drive refuses leave the door as it was and say so.
    const struct {
        const char* name;
        bool mounted;
        bool refuseUnmount;
        bool refuseTray;
        bool doorBefore;
        bool doorAfter;
        const char* status;
    } cases[] = {
        {"disc stays mounted", true, true, false, false, false, "The tray could not be opened."},
        {"drive refuses to open", false, false, true, false, false, "The tray could not be opened."},
        {"drive refuses to close", false, false, true, true, true, "The tray could not be closed."},
        {"drive closes", false, false, false, true, false, "Ready"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drives.drives = {{"/dev/sr0", c.mounted ? mount : wxString()}};
        drives.refuseUnmount = c.refuseUnmount;
        drives.refuseTray = c.refuseTray;
        drives.tray.clear();
        window->doorOpen = c.doorBefore;
        Click(frmDVD::ID_BITMAPBUTTON_EJECT);
        EXPECT_EQ(window->doorOpen, c.doorAfter);
        EXPECT_EQ(window->labelStatus->GetLabel(), c.status);
        // The tray of a disc that stays mounted is not asked at all.
        EXPECT_EQ(drives.tray.empty(), c.refuseUnmount);
    }
    EXPECT_EQ(window->GetTitle(), "frmDVD");

    // A folder on no optical drive: no drive is asked, the window's idea of
    // the tray stays, and the status says there is no drive.
    drives.tray.clear();
    window->textDvdFolder->SetValue("/home/me/rips");
    Click(frmDVD::ID_BITMAPBUTTON_EJECT);
    EXPECT_FALSE(window->doorOpen);
    EXPECT_TRUE(drives.tray.empty());
    EXPECT_EQ(window->labelStatus->GetLabel(), "No DVD drive found.");
    EXPECT_EQ(window->GetTitle(), "No DVD drive found.");
}

TEST_F(DvdDiscTest, TheDriveFolderIsLookedUpWhenItIsUsed)
{
    // Each disc is mounted at its own label; the drive's folder follows.
    WriteRecordingTool("mplayer");
    Build(kFormats);  // no drive yet
    EXPECT_EQ(window->GetDVDFolder(), "");
    const wxString first = env.Work() + "/media/FIRST";
    const wxString second = env.Work() + "/media/SECOND";
    const struct {
        const char* name;
        std::vector<OpticalDrive::Drive> drives;
        int button;
        wxString device;
    } cases[] = {
        {"drive plugged in", {{"/dev/sr0", first}}, frmDVD::ID_BUTTON_OPEN_FOLDER, first + "/VIDEO_TS"},
        {"discs swapped", {{"/dev/sr0", second}}, frmDVD::ID_BUTTON_OPEN_FOLDER, second + "/VIDEO_TS"},
        {"disc of the drive", {{"/dev/sr0", second}}, frmDVD::ID_BUTTON_OPEN_DRIVE, "/dev/sr0"},
        {"disc unmounted", {{"/dev/sr0", ""}}, frmDVD::ID_BUTTON_OPEN_FOLDER, "/dev/sr0"},
        {"another drive first", {{"/dev/sr1", first}, {"/dev/sr2", second}}, frmDVD::ID_BUTTON_OPEN_FOLDER,
         first + "/VIDEO_TS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drives.drives = c.drives;
        Click(c.button);
        EXPECT_EQ(window->dvdDevice, c.device);
        const std::vector<wxString> args = RecordedArgs("mplayer");
        ASSERT_GE(args.size(), 5u);
        EXPECT_EQ(args[4], c.device);
        EXPECT_EQ(window->autoDvdFolder, c.drives.front().mountPoint.empty()
                                             ? c.drives.front().device
                                             : c.drives.front().mountPoint + "/VIDEO_TS");
        EXPECT_EQ(window->driveMask, (1u << c.drives.size()) - 1);
    }
    // The folder dialog starts at the drive's folder as it is now.
    drives.drives = {{"/dev/sr0", second}};
    prompts.AnswerCancel();
    Click(frmDVD::ID_BUTTON_FOLDER_DIALOG);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].defaultDir, second + "/VIDEO_TS");
}

TEST_F(DvdDiscTest, WhatWentWrongIsSaidInTheStatusAndTitle)
{
    SKIP_WITHOUT_DVD();
    UseRealTools();
    // Folders that hold no DVD a player can read.
    const wxString bad = env.Work() + "/bad";
    std::string random(4000, '\0');
    unsigned seed = 12345;
    for (char& byte : random)
        byte = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    ASSERT_TRUE(wxFileName::Mkdir(bad + "/empty", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFileName::Mkdir(bad + "/random/VIDEO_TS", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFileName::Mkdir(bad + "/truncated/VIDEO_TS", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    for (const char* ifo : {"VIDEO_TS.IFO", "VTS_01_0.IFO"}) {
        ASSERT_TRUE(WriteFileBytes(bad + "/random/VIDEO_TS/" + ifo, random));
        const std::string whole = ReadFileBytes(DvdFolder() + "/VIDEO_TS/" + ifo);
        ASSERT_TRUE(WriteFileBytes(bad + "/truncated/VIDEO_TS/" + ifo, whole.substr(0, 100)));
    }
    Build(kFormats);
    const struct {
        const char* name;
        wxString field;
        int button;
        const char* status;
    } cases[] = {
        {"empty folder", bad + "/empty", frmDVD::ID_BUTTON_OPEN_FOLDER, "No DVD found."},
        {"random IFO files", bad + "/random/VIDEO_TS", frmDVD::ID_BUTTON_OPEN_FOLDER, "No DVD found."},
        {"truncated IFO files", bad + "/truncated", frmDVD::ID_BUTTON_OPEN_FOLDER, "No DVD found."},
        // The disc lists its title, but nothing of it can be read.
        {"title set information cut short", DamagedDvdFolder(), frmDVD::ID_BUTTON_OPEN_FOLDER,
         "The disc's titles cannot be read: their information is damaged or missing."},
        {"folder that does not exist", bad + "/nowhere", frmDVD::ID_BUTTON_OPEN_FOLDER, "No DVD found."},
        // Its information is whole, but the title's picture is not there.
        {"picture file missing", PictureLessDvdFolder(false), frmDVD::ID_BUTTON_OPEN_FOLDER,
         "This title cannot be read: its picture file VTS_01_1.VOB is missing."},
        {"picture file empty", PictureLessDvdFolder(true) + "/VIDEO_TS", frmDVD::ID_BUTTON_OPEN_FOLDER,
         "This title cannot be read: its picture file VTS_01_1.VOB is empty."},
        {"a good folder", DvdFolder(), frmDVD::ID_BUTTON_OPEN_FOLDER, "Ready"},
        {"the damaged disc again", DamagedDvdFolder(), frmDVD::ID_BUTTON_OPEN_FOLDER,
         "The disc's titles cannot be read: their information is damaged or missing."},
        {"a good folder after it", DvdFolder(), frmDVD::ID_BUTTON_OPEN_FOLDER, "Ready"},
        {"Open Drive without a drive", "default value", frmDVD::ID_BUTTON_OPEN_DRIVE, "No DVD drive found."},
        {"Open Folder on the drive without a drive", "default value", frmDVD::ID_BUTTON_OPEN_FOLDER,
         "No DVD drive found."},
        {"tray without a drive", "default value", frmDVD::ID_BITMAPBUTTON_EJECT, "No DVD drive found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->textDvdFolder->SetValue(c.field);
        Click(c.button);
        EXPECT_TRUE(window->sizerTop->IsShown(window->sizerStatusRow));
        EXPECT_EQ(window->labelStatus->GetLabel(), c.status);
        EXPECT_EQ(window->GetTitle(), wxString(c.status) == "Ready" ? "frmDVD" : c.status);
        // No box: the status line says it.
        EXPECT_TRUE(prompts.Calls().empty());
    }
}

// A title set stored over more than one VOB file: every part that a title
// needs is checked when the disc is opened and when the title is selected,
// as the first part is, and Convert refuses with the reason. A title that
// lies wholly in the parts that are there stays readable. A snapshot that
// finds no picture in a part that is missing says why.
TEST_F(DvdDiscTest, EveryPartThatATitleNeedsIsChecked)
{
    SKIP_WITHOUT_DVD();
    UseRealTools();
    Build(kFormats);
    const struct {
        const char* name;
        SecondPart second;
        TitlePicture::State state;
        const char* said;  // of title 2; nullptr when it can be read
    } cases[] = {
        {"second part there", SecondPart::WHOLE, TitlePicture::PRESENT, nullptr},
        {"second part missing", SecondPart::MISSING, TitlePicture::MISSING,
         "This title cannot be read: its picture file VTS_01_2.VOB is missing."},
        {"second part empty", SecondPart::EMPTY, TitlePicture::EMPTY,
         "This title cannot be read: its picture file VTS_01_2.VOB is empty."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString disc = SplitDvdFolder(c.second);
        ASSERT_FALSE(disc.empty());
        EXPECT_EQ(FindTitlePicture(disc, 1).state, TitlePicture::PRESENT);
        EXPECT_EQ(FindTitlePicture(disc, 2).state, c.state);
        EXPECT_EQ(FindTitlePicture(disc, 2).name, c.said ? "VTS_01_2.VOB" : "VTS_01_1.VOB");
        const wxString title2 = c.said ? c.said : "Ready";

        // Opened: the longest title, title 2, is selected.
        prompts.Clear();
        OpenFolder(disc);
        ASSERT_EQ(window->selectedTitle, 1);
        EXPECT_EQ(window->labelStatus->GetLabel(), title2);
        EXPECT_EQ(window->GetTitle(), c.said ? title2 : wxString("frmDVD"));
        EXPECT_TRUE(prompts.Calls().empty());
        ClickCell(window->gridTitle, 0);
        EXPECT_EQ(window->labelStatus->GetLabel(), "Ready");
        ClickCell(window->gridTitle, 1);
        EXPECT_EQ(window->labelStatus->GetLabel(), title2);

        // A picture 6 s into title 2, in its second part.
        window->bitmapPreview->SetBitmap(wxNullBitmap);
        prompts.Clear();
        ClickCell(window->gridChapter, 2);
        if (c.said) {
            ASSERT_EQ(prompts.Calls().size(), 1u);
            EXPECT_EQ(prompts.Calls()[0].message, "can not make snapshot. Try to open dvd drive.\n" + title2);
            EXPECT_FALSE(window->bitmapPreview->GetBitmap().IsOk());
            // Said at once: the player, which would look for the picture in
            // the missing part until it is ended, does not run.
            EXPECT_EQ(ReadFileBytes(TempDir() + "CommandHistory.txt").find("00:00:06"), std::string::npos);

            prompts.Clear();
            prompts.AnswerPath(env.Work() + "/title 2.avi");
            Click(frmDVD::ID_BITMAPBUTTON_CONVERT);
            ASSERT_EQ(prompts.Calls().size(), 1u);
            EXPECT_EQ(prompts.Calls()[0].kind, ScriptedPrompts::MESSAGE);
            EXPECT_EQ(prompts.Calls()[0].message, title2);
            EXPECT_FALSE(window->dvdConverter->IsRunning());
        } else {
            EXPECT_TRUE(prompts.Calls().empty());
            EXPECT_TRUE(window->bitmapPreview->GetBitmap().IsOk());
        }
    }
}

TEST_F(DvdDiscTest, ATitleWithoutALengthIsSaidToBeUnreadable)
{
    // Title 2 of the disc has no length and title 4 one of 0: their
    // information cannot be read. Title 3 is shorter than a second, and
    // title 1 ends 500 ms after a whole second.
    WriteTool("mplayer", "printf 'ID_DVD_TITLES=4\\nID_DVD_TITLE_1_CHAPTERS=1\\nID_DVD_TITLE_2_CHAPTERS=1\\n"
                         "ID_DVD_TITLE_1_LENGTH=900.500\\nID_DVD_TITLE_3_LENGTH=0.480\\n"
                         "ID_DVD_TITLE_4_LENGTH=0.000\\n'\n");
    Build(kFormats);
    OpenFolder("/dvd");
    ASSERT_EQ(window->gridTitle->GetNumberRows(), 4);
    EXPECT_EQ(window->labelStatus->GetLabel(), "Ready");
    // The grid shows whole seconds; the range ends where the title does.
    EXPECT_EQ(Row(window->gridTitle, 0), (std::vector<wxString>{"1", "1", "00:15:00"}));
    EXPECT_EQ(Row(window->gridTitle, 2), (std::vector<wxString>{"", "", "00:00:00"}));
    const char* unreadable = "This title cannot be read: its information is damaged or missing.";
    const struct {
        int row;
        const char* end;
        const char* status;
    } cases[] = {
        {0, "00:15:00.5", "Ready"},
        {1, "00:00:00", unreadable},
        {3, "00:00:00", unreadable},
        {2, "00:00:00.48", "Ready"},
    };
    // Chosen by the selection that follows the opening of a disc (with the
    // chapter group shown, so that it fills the range), or by a click on its
    // row. The selection of title 1 identifies nothing more: it comes first,
    // while title 1 is the title identified last.
    window->checkboxChapter->SetValue(true);
    for (bool byClick : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.row) + (byClick ? " clicked" : " selected"));
            window->textRangeEnd->SetValue("");
            if (byClick) {
                ClickCell(window->gridTitle, c.row);
            } else {
                wxCommandEvent select(wxEVT_MENU, ID_DVD_TITLE_SELECT);
                select.SetInt(c.row + 1);
                window->GetEventHandler()->ProcessEvent(select);
            }
            EXPECT_EQ(window->selectedTitle, c.row);
            EXPECT_EQ(window->textRangeEnd->GetValue(), c.end);
            EXPECT_EQ(window->labelStatus->GetLabel(), c.status);
            EXPECT_EQ(window->GetTitle(), wxString(c.status) == "Ready" ? "frmDVD" : c.status);
        }
    }

    // A disc whose first title has a length of 0 and its second one below a
    // second: the first counts as the longest, and opening the disc says
    // that it cannot be read.
    WriteTool("mplayer", "printf 'ID_DVD_TITLES=2\\nID_DVD_TITLE_1_LENGTH=0.000\\nID_DVD_TITLE_2_LENGTH=0.480\\n'\n");
    OpenFolder("/dvd");
    EXPECT_EQ(window->selectedTitle, 0);
    EXPECT_EQ(window->labelStatus->GetLabel(), unreadable);
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(DvdDiscTest, FolderDialogStartsAtTheFolderAndChangesOnlyOnOk)
{
    drives.drives = {{"/dev/sr0", "/media/DISC"}};
    Build(kFormats);
    window->textDvdFolder->SetValue("");
    prompts.AnswerCancel();
    Click(frmDVD::ID_BUTTON_FOLDER_DIALOG);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].kind, ScriptedPrompts::FOLDER);
    EXPECT_EQ(prompts.Calls()[0].message, "choose a folder");
    EXPECT_EQ(prompts.Calls()[0].defaultDir, "/media/DISC/VIDEO_TS");
    EXPECT_EQ(window->textDvdFolder->GetValue(), "default value");

    prompts.AnswerPath("/home/me/rips/A B/VIDEO_TS");
    Click(frmDVD::ID_BUTTON_FOLDER_DIALOG);
    EXPECT_EQ(window->textDvdFolder->GetValue(), "/home/me/rips/A B/VIDEO_TS");
    EXPECT_EQ(prompts.Calls()[1].defaultDir, "/media/DISC/VIDEO_TS");
}

TEST_F(DvdDiscTest, ManualOpensWithTheFileManagerWithoutWaiting)
{
    Build(kFormats);
    SendMenu(frmDVD::ID_MENUITEM_DVD_MANUAL);
    EXPECT_EQ(desktop.opened, (std::vector<wxString>{"manual.pdf"}));
    EXPECT_EQ(desktop.waited, (std::vector<bool>{false}));
}

TEST_F(DvdDiscTest, SliderSpansTheRangeOrTheTitleInWholeSeconds)
{
    WriteTool("mplayer", "exit 0\n");
    Build(kFormats);
    const struct {
        int title;
        const char* begin;
        const char* end;
        int value;
        int max;
        int page;
        const char* label;
    } cases[] = {
        {5400, "", "", 600, 5400, 270, "00:10:00"},
        {5400, "00:10:00", "00:20:00", 0, 600, 30, "00:10:00"},
        {5400, "00:10:00", "00:20:00", 600, 600, 30, "00:20:00"},
        // A begin alone: from there to the end of the title.
        {5400, "00:10:00", "", 5400, 4800, 240, "01:30:00"},
        {5400, "", "00:20:00", 60, 5400, 270, "00:01:00"},
        // A range that ends past the title: up to the title's end.
        {5400, "01:00:00", "02:00:00", 1800, 1800, 90, "01:30:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.begin) + " - " + c.end);
        window->SetTitleLength(c.title * 1000LL);
        window->textRangeBegin->SetValue(c.begin);
        window->textRangeEnd->SetValue(c.end);
        window->sliderPosition->SetRange(0, 100000);
        window->sliderPosition->SetValue(c.value);
        wxScrollEvent scroll(wxEVT_SCROLL_THUMBTRACK, frmDVD::ID_SLIDER_POSITION, c.value);
        window->GetEventHandler()->ProcessEvent(scroll);
        EXPECT_EQ(window->sliderPosition->GetMax(), c.max);
        EXPECT_EQ(window->sliderPosition->GetPageSize(), c.page);
        EXPECT_EQ(window->rangeLength, c.max);
        EXPECT_EQ(window->labelPosition->GetLabel(), c.label);
    }

    // A range that ends before it begins or begins at or after the end of
    // the title, or no title length: nothing moves.
    for (const auto& [title, begin, end] : {std::make_tuple(5400, "00:20:00", "00:10:00"),
                                            std::make_tuple(5400, "00:10:00", "00:10:00"),
                                            std::make_tuple(5400, "01:30:00", "02:00:00"),
                                            std::make_tuple(5400, "02:00:00", ""),
                                            std::make_tuple(0, "", "")}) {
        window->SetTitleLength(title * 1000LL);
        window->textRangeBegin->SetValue(begin);
        window->textRangeEnd->SetValue(end);
        window->sliderPosition->SetRange(0, 1000);
        window->sliderPosition->SetValue(7);
        window->labelPosition->SetLabel("before");
        wxScrollEvent scroll(wxEVT_SCROLL_THUMBTRACK, frmDVD::ID_SLIDER_POSITION, 7);
        window->GetEventHandler()->ProcessEvent(scroll);
        EXPECT_EQ(window->sliderPosition->GetMax(), 1000);
        EXPECT_EQ(window->labelPosition->GetLabel(), "before");
    }
}

TEST_F(DvdDiscTest, RangeButtonsUseTheSelectedChapter)
{
    WriteTool("mplayer", "printf 'CHAPTERS: 00:00:00,00:04:10,00:09:30,\\n'\n");
    Build(kFormats);
    OpenFolder("/dvd");
    window->SetTitleLength(900 * 1000LL);
    ASSERT_EQ(window->gridChapter->GetNumberRows(), 3);

    const struct {
        int chapter;
        int button;
        const char* begin;
        const char* end;
    } cases[] = {
        {-1, frmDVD::ID_BUTTON_RANGE_BEGIN, "x", "y"},
        {-1, frmDVD::ID_BUTTON_RANGE_END, "x", "y"},
        {1, frmDVD::ID_BUTTON_RANGE_BEGIN, "00:04:10", "y"},
        {1, frmDVD::ID_BUTTON_RANGE_END, "x", "00:09:30"},
        {2, frmDVD::ID_BUTTON_RANGE_END, "x", "00:15:00"},
        {-1, frmDVD::ID_BUTTON_RANGE_CLEAR, "00:00:00", "00:15:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.chapter) + " / " + std::to_string(c.button));
        window->selectedChapter = c.chapter;
        window->textRangeBegin->SetValue("x");
        window->textRangeEnd->SetValue("y");
        window->sliderPosition->SetValue(3);
        Click(c.button);
        EXPECT_EQ(window->textRangeBegin->GetValue(), c.begin);
        EXPECT_EQ(window->textRangeEnd->GetValue(), c.end);
        EXPECT_EQ(window->sliderPosition->GetValue(), c.chapter < 0 && c.button != frmDVD::ID_BUTTON_RANGE_CLEAR ? 3 : 0);
    }
}

TEST_F(DvdDiscTest, WithoutThePlayerToolOpeningSaysItCannotBeStarted)
{
    // The working folder has no cores/mplayer.
    Build(kFormats);
    for (int button : {frmDVD::ID_BUTTON_OPEN_FOLDER, frmDVD::ID_BUTTON_OPEN_DRIVE}) {
        SCOPED_TRACE(button);
        window->textDvdFolder->SetValue(button == frmDVD::ID_BUTTON_OPEN_FOLDER ? "/dvd" : "default value");
        Click(button);
        EXPECT_EQ(window->labelStatus->GetLabel(), "The player tool cores/mplayer cannot be started.");
        EXPECT_EQ(window->GetTitle(), "The player tool cores/mplayer cannot be started.");
        EXPECT_TRUE(prompts.Calls().empty());
    }
    // A player that runs and is ended by SIGHUP (which its run gives as -1,
    // as it gives a tool that cannot be started) was started: it found no
    // disc.
    WriteTool("mplayer", ScriptDiesOf("HUP"));
    OpenFolder("/dvd");
    EXPECT_EQ(window->labelStatus->GetLabel(), "No DVD found.");
}

TEST_F(DvdDiscTest, ATrayProblemBeforeAnyDiscIsSaidWhereItCanBeRead)
{
    Build(kFormats);  // no optical drive
    ASSERT_FALSE(window->sizerTop->IsShown(window->sizerStatusRow));
    Click(frmDVD::ID_BITMAPBUTTON_EJECT);
    ASSERT_TRUE(WaitUntilOnScreen(window)) << ScreenState(window);
    EXPECT_EQ(window->labelStatus->GetLabel(), "No DVD drive found.");
    // The status row is out, its label inside the window; the chapter box
    // waits for a disc.
    EXPECT_TRUE(window->sizerTop->IsShown(window->sizerStatusRow));
    EXPECT_TRUE(window->labelStatus->IsShown());
    const wxRect label = window->labelStatus->GetRect();
    EXPECT_GT(label.width, 0);
    EXPECT_GT(label.height, 0);
    EXPECT_TRUE(wxRect(window->GetClientSize()).Contains(label));
    EXPECT_FALSE(window->checkboxChapter->IsShown());
    EXPECT_FALSE(window->sizerTop->IsShown(window->sizerTitleGroup));

    WriteTool("mplayer", "exit 0\n");
    OpenFolder("/nowhere");
    EXPECT_TRUE(window->checkboxChapter->IsShown());
    EXPECT_TRUE(window->sizerTop->IsShown(window->sizerTitleGroup));
}

TEST_F(DvdDiscTest, ASliderReleaseDuringASnapshotIsTakenAfterIt)
{
    // The snapshot tool notes each position; its frame is white at 5 s and
    // black elsewhere. The first run waits while the test holds it.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    for (const auto& [name, level] : {std::make_pair("white", 255), std::make_pair("black", 0)}) {
        wxImage frame(64, 48);
        frame.SetRGB(wxRect(0, 0, 64, 48), level, level, level);
        ASSERT_TRUE(frame.SaveFile(env.Work() + "/" + name + ".jpg", wxBITMAP_TYPE_JPEG));
    }
    const std::string work = std::string(env.Work().utf8_str());
    const std::string frame = std::string(TempDir().utf8_str()) + "00000001.jpg";
    const wxString hold = env.Work() + "/hold";
    ASSERT_TRUE(WriteFileBytes(hold, ""));
    WriteTool("mplayer", "while [ $# -gt 0 ]; do [ \"$1\" = -ss ] && ss=$2; shift; done\n"
                         "echo \"$ss\" >> '" + work + "/positions'\n" +
                         ShellWaitWhile("[ -e '" + work + "/hold' ]") +
                         "case \"$ss\" in 00:00:05) cp '" + work + "/white.jpg' '" + frame + "' ;;\n"
                         "  *) cp '" + work + "/black.jpg' '" + frame + "' ;; esac\n");
    Build(kFormats);
    window->SetTitleLength(100 * 1000LL);
    // A key moves the slider, and its release asks for the picture.
    auto key = [this](int value) {
        window->sliderPosition->SetValue(value);
        wxScrollEvent scroll(wxEVT_SCROLL_LINEDOWN, frmDVD::ID_SLIDER_POSITION, value);
        window->GetEventHandler()->ProcessEvent(scroll);
        PressAndRelease(window->sliderPosition, WXK_RIGHT);
    };
    const wxString positions = env.Work() + "/positions";
    bool duringTheRun = false;
    WhenReady requests([&] { return ReadFileBytes(positions) == "00:00:02\n"; }, [&] {
        duringTheRun = wxFileExists(hold);
        key(4);
        key(5);
        wxRemoveFile(hold);
    });
    key(2);
    ASSERT_TRUE(duringTheRun);
    // One snapshot for the releases that came meanwhile, at the last
    // position: the picture ends where the label does.
    ASSERT_TRUE(WaitFor([&] { return ReadFileBytes(positions) == "00:00:02\n00:00:05\n"; }))
        << ReadFileBytes(positions);
    HandlePendingEvents();
    EXPECT_EQ(ReadFileBytes(positions), "00:00:02\n00:00:05\n");
    EXPECT_EQ(window->labelPosition->GetLabel(), "00:00:05");
    ASSERT_TRUE(window->bitmapPreview->GetBitmap().IsOk());
    EXPECT_GT(MeanLevel(window->bitmapPreview->GetBitmap().ConvertToImage()), 200);
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(DvdDiscTest, OnlyAKeyPressedOnTheSliderTakesASnapshotWhenReleased)
{
    const std::string positions = std::string((env.Work() + "/positions").utf8_str());
    WriteTool("mplayer", "while [ $# -gt 0 ]; do [ \"$1\" = -ss ] && ss=$2; shift; done\n"
                         "echo \"$ss\" >> '" + positions + "'\n");
    Build(kFormats);
    window->SetTitleLength(100 * 1000LL);
    window->sliderPosition->SetValue(3);
    wxScrollEvent scroll(wxEVT_SCROLL_LINEDOWN, frmDVD::ID_SLIDER_POSITION, 3);
    window->GetEventHandler()->ProcessEvent(scroll);
    // The Return that closes a message box over the window is released on
    // the slider, which never had it pressed.
    wxKeyEvent release(wxEVT_KEY_UP);
    release.m_keyCode = WXK_RETURN;
    release.SetEventObject(window->sliderPosition);
    window->sliderPosition->GetEventHandler()->ProcessEvent(release);
    HandlePendingEvents();
    EXPECT_FALSE(wxFileExists(positions));
    PressAndRelease(window->sliderPosition, WXK_RIGHT);
    ASSERT_TRUE(WaitFor([&] { return ReadFileBytes(positions) == "00:00:03\n"; })) << ReadFileBytes(positions);
}

TEST_F(DvdDiscTest, NoSecondPlayerRunStartsWhileOneWaits)
{
    // The player waits while the test holds it (a minute at most), so that
    // the requests below always come while it runs.
    const std::string count = std::string((env.Work() + "/runs").utf8_str());
    const wxString hold = env.Work() + "/hold";
    ASSERT_TRUE(WriteFileBytes(hold, ""));
    WriteTool("mplayer", "echo start >> '" + count + "'\n" +
                             ShellWaitWhile("[ -e '" + std::string(hold.utf8_str()) + "' ]") +
                             "echo end >> '" + count + "'\n" +
                             "printf 'ID_DVD_TITLES=1\\nID_DVD_TITLE_1_LENGTH=100\\n'\n");
    Build(kFormats);
    window->SetTitleLength(100 * 1000LL);
    // Handled while the identification waits: a key released on the
    // slider, a second Open Folder and a chapter click. The player may go
    // on: its end is handled only once these are.
    bool requestedDuringTheRun = false;
    WhenReady requests([count] { return ReadFileBytes(count) == "start\n"; }, [this, hold, &requestedDuringTheRun] {
        requestedDuringTheRun = wxFileExists(hold);
        wxRemoveFile(hold);
        PressAndRelease(window->sliderPosition, WXK_RIGHT);
        wxCommandEvent open(wxEVT_BUTTON, frmDVD::ID_BUTTON_OPEN_FOLDER);
        window->GetEventHandler()->ProcessEvent(open);
    });
    OpenFolder("/dvd");
    ASSERT_TRUE(requestedDuringTheRun);
    // One run after the other: the identification, then the picture of the
    // opened disc (the snapshot asked for meanwhile was one of the last
    // disc's).
    EXPECT_EQ(ReadFileBytes(env.Work() + "/runs"), "start\nend\nstart\nend\n");
    EXPECT_EQ(window->titleLength, 100);
    EXPECT_TRUE(prompts.Calls().empty());
}

}  // namespace
