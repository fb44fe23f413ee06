// Shared harness of the DVD window tests: a working folder with the
// window's pictures and language table, a main window with its output
// folder field, drives of the test's own, scripted dialogs, tools made by
// the test and a tiny DVD-Video folder made with ffmpeg and dvdauthor.
#pragma once

#include "OnScreen.h"
#include "OpticalDrive.h"
#include "OsServices.h"
#include "ScriptedPrompts.h"
#include "TestEnv.h"
#include "frmdvd.h"

#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

class wxFrame;
class wxGrid;
class wxImage;
class wxTextCtrl;

// Drives of a test, with a label for every drive and a record of the tray.
class FakeDrives : public OpticalDrive
{
public:
    struct TrayCall {
        wxString path;
        bool open;
    };

    std::vector<Drive> Drives() override { return drives; }
    wxString VolumeLabel(const wxString& path) override
    {
        labelAsked.push_back(path);
        return DriveOf(path).empty() ? wxString() : label;
    }
    // Unmounting works unless refused; the drive then has no mount point.
    bool Unmount(const Drive& drive) override
    {
        unmounted.push_back(drive.device);
        if (refuseUnmount)
            return false;
        for (Drive& d : drives) {
            if (d.device == drive.device)
                d.mountPoint.clear();
        }
        return true;
    }
    // The tray moves unless refused, and never while the disc is mounted
    // (as the kernel has it).
    bool MoveTray(const wxString& device, bool open) override
    {
        tray.push_back({device, open});
        if (refuseTray)
            return false;
        for (const Drive& d : drives) {
            if (d.device == device && open && !d.mountPoint.empty())
                return false;
        }
        return true;
    }

    std::vector<Drive> drives;
    wxString label = "MY_DISC";
    std::vector<wxString> labelAsked;
    std::vector<TrayCall> tray;
    std::vector<wxString> unmounted;
    bool refuseUnmount = false;
    bool refuseTray = false;
};

// Records what would be opened on the desktop.
class RecordingDesktop : public OsServices
{
public:
    bool OpenUrl(const wxString& url) override { opened.push_back(url); return true; }
    bool OpenWithFileManager(const wxString& path, bool wait) override
    {
        opened.push_back(path);
        waited.push_back(wait);
        return true;
    }
    std::vector<wxString> opened;
    std::vector<bool> waited;
};

// Scripted answers that also note the parent window of every question.
class DvdPrompts : public ScriptedPrompts
{
public:
    int Message(const wxString& message, const wxString& caption, long style, wxWindow* parent) override
    {
        parents.push_back(parent);
        return ScriptedPrompts::Message(message, caption, style, parent);
    }
    wxArrayString ChooseFiles(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                              const wxString& defaultFile, const wxString& wildcard, long style) override
    {
        parents.push_back(parent);
        return ScriptedPrompts::ChooseFiles(parent, message, defaultDir, defaultFile, wildcard, style);
    }
    void Clear()
    {
        ScriptedPrompts::Clear();
        parents.clear();
    }
    std::vector<wxWindow*> parents;
};

// What stands of the second part of a split title set (see
// DvdWindowTest::SplitDvdFolder).
enum class SecondPart { WHOLE, MISSING, EMPTY };

// The mean of the red, green and blue values of a picture (0 to 255).
double MeanLevel(const wxImage& image);

class DvdWindowTest : public TempEnvTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The window over a DVD format file of the given text (none for null),
    // shown and on the screen.
    frmDVD* Build(const char* formats);
    // The shipped DVD format file.
    frmDVD* BuildWithShippedFormats();

    // cores/ of the working folder: the build's tools, or tools of the test.
    void UseRealTools();
    // One tool of the build in cores/ of the working folder.
    void UseRealTool(const wxString& name);
    void WriteTool(const wxString& name, const std::string& script);
    // A tool that writes its arguments, one a line, to <name>.args in the
    // working folder, then runs the rest of the script.
    void WriteRecordingTool(const wxString& name, const std::string& rest = "exit 0\n");
    std::vector<wxString> RecordedArgs(const wxString& name);

    bool WaitFor(const std::function<bool()>& done, int ms = kWaitBoundMs);
    void Pump();
    void Click(int id);
    // A left click on a cell of the row, as the grid sends it.
    void ClickCell(wxGrid* grid, int row);
    void SendMenu(int id);

    // Puts the folder into the field and presses Open Folder; the queued
    // title selection is handled too.
    void OpenFolder(const wxString& folder);

    // What the stand-in mplayer prints for a disc that fills every group of
    // the window: two titles, the second of 90 minutes with three chapters,
    // two audio streams and two subtitles, one of each in the language with
    // the longest name.
    static const char kFullIdentify[];
    // Checks "Show Chapter" as the user does: the chapter group shows.
    void ShowChapterGroup();
    // The window with that disc opened ("/dvd") and the chapter group
    // shown: every group of the window, on the screen.
    void BuildFullLayout();

    // The tiny DVD-Video folder (title 1: 3 s, one chapter; title 2: 9 s,
    // chapters at 0, 3 and 6 s; English audio). Empty when dvdauthor is
    // missing.
    static wxString DvdFolder();
    // A second disc: one black title of 6 s with chapters at 0 and 4.8 s,
    // audio in Scottish Gaelic (aid 128) and English (129), and a Gaelic
    // subtitle (sid 0), a white box across the lower part of every frame.
    // Empty when dvdauthor (with spumux) or ffmpeg is missing.
    static wxString SubtitleDvdFolder();
    // A disc of one title of that many seconds in the TV system ("pal" or
    // "ntsc") and display shape ("4:3", "16:9") given, whose picture's mean
    // level is 16 + 16 per second of the title. Empty when dvdauthor or
    // ffmpeg is missing.
    static wxString RampDvdFolder(const char* system, const char* aspect, int seconds);
    // A disc of one title whose information file and its backup are cut to
    // 1,000 bytes. Empty when dvdauthor or ffmpeg is missing.
    static wxString DamagedDvdFolder();
    // A disc of one title whose picture file VTS_01_1.VOB is gone, or (with
    // empty) cut to 0 bytes. Empty when dvdauthor or ffmpeg is missing.
    static wxString PictureLessDvdFolder(bool empty);
    // The tiny DVD-Video folder (DvdFolder) with its title VOB file split at
    // its middle into VTS_01_1.VOB and VTS_01_2.VOB, as the player reads a
    // title set of more than one file: title 1 lies wholly in the first
    // part, title 2 reaches into the second. The second part whole, gone, or
    // cut to 0 bytes. Empty when dvdauthor or ffmpeg is missing.
    static wxString SplitDvdFolder(SecondPart second);

    frmDVDParam param;
    wxFrame* mainWindow = nullptr;
    wxTextCtrl* mainOutputFolder = nullptr;
    frmDVD* window = nullptr;
    FakeDrives drives;
    OpticalDrive* drivesBefore = nullptr;
    RecordingDesktop desktop;
    OsServices* desktopBefore = nullptr;
    DvdPrompts prompts;
    wxString savedDocument;
};

#define SKIP_WITHOUT_DVD()                                              \
    do {                                                                \
        if (DvdFolder().empty())                                        \
            GTEST_SKIP() << "dvdauthor or ffmpeg is missing";           \
    } while (0)

#define SKIP_WITHOUT_SUBTITLE_DVD()                                     \
    do {                                                                \
        if (SubtitleDvdFolder().empty())                                \
            GTEST_SKIP() << "dvdauthor, spumux or ffmpeg is missing";   \
    } while (0)
