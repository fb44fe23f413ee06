// The DVD window as a frame: creation from the shared record and the DVD
// format file, closing (which hands the folder and the format back), the
// way back to the main window and the launcher events it binds.
#include "frmdvd.h"

#include "DVDConverter.h"
#include "LongChoice.h"
#include "OnScreen.h"
#include "ProcLauncherBase.h"
#include "ReadTranscoding.h"
#include "TestEnv.h"
#include "TestWait.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/listbox.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace {

const char* const kPictures[] = {
    "eject.png", "Quillfern21.png", "dvd_stop_off.png", "dvd_stop_dis.png", "dvd_rec_off.png", "dvd_rec_dis.png",
};

const char kFormats[] =
    "; formats for the test\r\n"
    "[one]\r\n"
    "Title=DivX AVI\r\n"
    "Command0=cores/mencoder <%input%> -o \"<%output%>.avi\"\r\n"
    "[two]\r\n"
    "Command0=cores/mencoder <%input%> -o \"<%output%>.mp4\"\r\n"
    "[three]\r\n"
    "Title=MPEG-2 (DVD)\r\n";

// A format file of that many formats, each titled with its number.
std::string ManyFormats(unsigned count)
{
    std::string text;
    for (unsigned k = 0; k < count; ++k)
        text += "[f" + std::to_string(k) + "]\r\nTitle=Format " + std::to_string(k) +
                "\r\nCommand0=cores/mencoder <%input%> -o \"<%output%>.avi\"\r\nCommand1=\r\n";
    return text;
}

// The processor time this thread has used, in seconds: what other programs
// on a loaded machine do adds nothing to it.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

class FrmDvdTest : public TempEnvTest
{
protected:
    void SetUp() override
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        // The window's pictures, as in the program's working folder.
        for (const char* name : kPictures)
            ASSERT_TRUE(wxCopyFile(RunDir() + "/" + name, env.Work() + "/" + name)) << name;
        ASSERT_TRUE(wxCopyFile(RunDir() + "/lang.txt", env.Work() + "/lang.txt"));
        // The main window comes first, with its ID.
        mainWindow = new wxFrame(nullptr, 10000, "main");
    }
    void TearDown() override
    {
        delete window;
        mainWindow->Destroy();
        wxTheApp->ProcessIdle();
    }

    frmDVD* Build(const char* formats = kFormats)
    {
        if (formats) {
            EXPECT_TRUE(WriteFileBytes(env.Work() + "/Transcoding_dvd.ini", formats));
        }
        window = new frmDVD(mainWindow, &param, frmDVD::ID_FRMDVD, _("frmDVD"), wxDefaultPosition,
                            wxSize(610, 630), wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
        // The controls are built as the first show builds them, for the
        // tests that look into the hidden window.
        window->BuildControls();
        return window;
    }

    // Handles an event the way the library would deliver it to the window.
    bool Deliver(wxEvent& event) { return window->GetEventHandler()->ProcessEvent(event); }

    void Click(wxWindow* control)
    {
        wxCommandEvent click(wxEVT_BUTTON, control->GetId());
        click.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(click);
    }

    frmDVDParam param;
    wxFrame* mainWindow = nullptr;
    frmDVD* window = nullptr;
};

TEST_F(FrmDvdTest, IsAHiddenTopLevelFrameWithTheGivenIdTitleAndStyle)
{
    Build();
    EXPECT_EQ(window->GetParent(), nullptr);
    EXPECT_TRUE(window->IsTopLevel());
    EXPECT_EQ(window->GetId(), 10064);
    EXPECT_EQ(window->GetTitle(), "frmDVD");
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(window->dvdParam, &param);
    EXPECT_NE(window->dvdConverter, nullptr);
    EXPECT_FALSE(window->dvdConverter->IsRunning());

    const long style = window->GetWindowStyleFlag();
    for (long flag : {wxCAPTION, wxSYSTEM_MENU, wxMINIMIZE_BOX, wxCLOSE_BOX})
        EXPECT_EQ(style & flag, flag) << std::hex << flag;
    EXPECT_EQ(style & wxRESIZE_BORDER, 0);
    EXPECT_EQ(style & wxMAXIMIZE_BOX, 0);

    // The frame is fitted to its contents, not left at 610 x 630.
    EXPECT_NE(window->GetSize(), wxSize(610, 630));
    EXPECT_EQ(window->GetMinSize(), window->GetSize());
}

TEST_F(FrmDvdTest, MenusAreFileCloseAndTheRetitledHelpManual)
{
    Build();
    wxMenuBar* bar = window->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 2u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "Help_Windows");
    EXPECT_EQ(bar->GetMenu(0), window->menuFile);
    EXPECT_EQ(bar->GetMenu(1), window->menuHelp);
    ASSERT_NE(window->menuFile->FindItem(10087), nullptr);
    EXPECT_EQ(window->menuFile->FindItem(10087)->GetItemLabel(), "&Close");
    ASSERT_NE(window->menuHelp->FindItem(10086), nullptr);
    EXPECT_EQ(window->menuHelp->FindItem(10086)->GetItemLabel(), "&Manual");
}

TEST_F(FrmDvdTest, FormatListHoldsEveryTitleOfTheFormatFileInOrder)
{
    param.transformProfile = 2;
    Build();
    wxComboBox* formats = window->comboboxFormat;
    ASSERT_EQ(formats->GetCount(), 3u);
    EXPECT_EQ(formats->GetString(0), "DivX AVI");
    EXPECT_EQ(formats->GetString(1), "");  // a section without a title
    EXPECT_EQ(formats->GetString(2), "MPEG-2 (DVD)");
    EXPECT_EQ(formats->GetSelection(), 2);
    EXPECT_TRUE(formats->HasFlag(wxCB_READONLY));
}

// The window reads its format file and lists the formats in a time that
// grows with the file's size alone. A file 16 times larger than a small one
// may take up to 4 times more than 16 times as long (and a second more); a
// cost that grows with the square of the size takes 256 times as long. Each
// size is measured at its quickest of three runs, which a busy moment of the
// machine does not lengthen.
TEST_F(FrmDvdTest, ReadingAndListingTheFormatsGrowWithTheFileAlone)
{
    const unsigned small = 1000;
    const unsigned large = 16 * small;
    const auto seconds = [&](unsigned count) {
        EXPECT_TRUE(WriteFileBytes(env.Work() + "/Transcoding_dvd.ini", ManyFormats(count)));
        double quickest = 1e9;
        for (int run = 0; run < 3; ++run) {
            delete window;
            window = nullptr;
            const double start = ThreadSeconds();
            Build(nullptr);
            quickest = std::min(quickest, ThreadSeconds() - start);
            EXPECT_EQ(window->comboboxFormat->GetCount(), count);
        }
        return quickest;
    };
    const double smallSeconds = seconds(small);
    const double largeSeconds = seconds(large);
    EXPECT_LE(largeSeconds, 16 * 4 * smallSeconds + 1.0) << "small " << smallSeconds << " s";
    ASSERT_EQ(window->comboboxFormat->GetCount(), large);
    for (unsigned k = 0; k < large; ++k) {
        if (window->comboboxFormat->GetString(k) != wxString::Format("Format %u", k)) {
            ADD_FAILURE() << "entry " << k << ": " << window->comboboxFormat->GetString(k);
            break;
        }
    }
}

// A long format list opens as a scrolled list at the chosen format, and a
// format chosen there is chosen as from the combo box's own list: the bit
// rates go back to their defaults.
TEST_F(FrmDvdTest, ALongFormatListOpensAsAListToChooseFrom)
{
    param.transformProfile = 1500;
    Build(ManyFormats(2000).c_str());
    auto* formats = dynamic_cast<LongComboBox*>(window->comboboxFormat);
    ASSERT_NE(formats, nullptr);
    EXPECT_TRUE(formats->PopsUpAsList());
    EXPECT_TRUE(formats->HasFlag(wxCB_READONLY));
    // The format group, as an opened disc shows it.
    window->sizerTop->Show(window->sizerEncodeGroup, true);
    window->GetSizer()->Fit(window);
    window->Show(true);
    ASSERT_TRUE(WaitUntilOnScreen(window)) << ScreenState(window);
    ASSERT_TRUE(WaitUntil([&] { return formats->IsShownOnScreen(); }));
    window->comboboxVideoBitrate->SetValue("1024");

    wxUIActionSimulator user;
    const wxRect rect = formats->GetScreenRect();
    user.MouseMove(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
    user.MouseClick();
    ASSERT_TRUE(WaitUntil([&] { return formats->OpenList() != nullptr; }));
    wxListBox* list = formats->OpenList();
    EXPECT_EQ(list->GetCount(), 2000u);
    EXPECT_EQ(list->GetSelection(), 1500);
    ASSERT_TRUE(WaitUntil([&] { return list->HasFocus(); }));
    user.Char(WXK_DOWN);
    ASSERT_TRUE(WaitUntil([&] { return list->GetSelection() == 1501; }));
    user.Char(WXK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return formats->OpenList() == nullptr; }));
    HandlePendingEvents();
    EXPECT_EQ(formats->GetSelection(), 1501);
    EXPECT_EQ(formats->GetValue(), "Format 1501");
    EXPECT_EQ(window->comboboxVideoBitrate->GetValue(), "default value");
}

TEST_F(FrmDvdTest, StoredFormatOutsideTheListSelectsNothingAndClosingHandsBackMinusOne)
{
    const struct {
        long stored;
        const char* formats;
    } cases[] = {{3, kFormats}, {-1, kFormats}, {1000, kFormats}, {0, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        if (!c.formats)
            wxRemoveFile(env.Work() + "/Transcoding_dvd.ini");
        param.transformProfile = c.stored;
        Build(c.formats);
        EXPECT_EQ(window->comboboxFormat->GetSelection(), wxNOT_FOUND);
        window->Close();
        EXPECT_EQ(param.transformProfile, -1);
        delete window;
        window = nullptr;
    }
}

TEST_F(FrmDvdTest, MissingFormatFileGivesAnEmptyListAndTheWindowAllTheSame)
{
    Build(nullptr);
    EXPECT_EQ(window->comboboxFormat->GetCount(), 0u);
    EXPECT_EQ(window->transCoding->Count(), 0u);
    EXPECT_FALSE(window->IsShown());
}

TEST_F(FrmDvdTest, FolderFieldShowsTheStoredFolderOrTheDefaultWord)
{
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"", "default value"},
        {"/media/cdrom/VIDEO_TS", "/media/cdrom/VIDEO_TS"},
        {"Standardwert", "Standardwert"},  // another language's word is a folder here
        {"default value", "default value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        param.rootFolder = c.stored;
        Build();
        EXPECT_EQ(window->textDvdFolder->GetValue(), c.shown);
        EXPECT_EQ(window->textDvdFolder->GetId(), 10083);
        delete window;
        window = nullptr;
    }
}

TEST_F(FrmDvdTest, ClosingHandsBackFolderAndFormatAndOnlyHides)
{
    param.rootFolder = "/old";
    param.transformProfile = 0;
    Build();
    window->Show(true);

    window->textDvdFolder->SetValue("/media/dvd it's \"mine\"/VIDEO_TS");
    window->comboboxFormat->SetSelection(2);
    EXPECT_TRUE(window->Close());
    wxTheApp->ProcessIdle();

    EXPECT_EQ(param.rootFolder, "/media/dvd it's \"mine\"/VIDEO_TS");
    EXPECT_EQ(param.transformProfile, 2);
    EXPECT_FALSE(window->IsShown());
    EXPECT_FALSE(window->IsBeingDeleted());
    EXPECT_NE(wxTopLevelWindows.Find(window), nullptr);

    // Shown again, it is as it was left.
    window->Show(true);
    EXPECT_EQ(window->textDvdFolder->GetValue(), "/media/dvd it's \"mine\"/VIDEO_TS");
    EXPECT_EQ(window->comboboxFormat->GetSelection(), 2);
}

// Where every control of the window lies, how large it is and what it
// holds, and the window's inside.
std::vector<std::string> Layout(frmDVD* w)
{
    std::vector<std::string> v;
    const wxSize inside = w->GetClientSize();
    const wxSize least = w->GetMinSize();
    v.push_back("inside " + std::to_string(inside.x) + "x" + std::to_string(inside.y) + " least " +
                std::to_string(least.x) + "x" + std::to_string(least.y));
    int n = 0;
    for (wxWindow* c : w->GetChildren()) {
        const wxRect r = c->GetRect();
        const wxSize min = c->GetMinSize();
        // Boxes without an ID of their own get one counted by the library.
        const std::string id = c->GetId() >= 0 ? std::to_string(c->GetId()) : "any";
        v.push_back("control " + std::to_string(n++) + " id " + id + " " +
                    (c->IsShown() ? "shown " : "hidden ") + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                    std::to_string(r.width) + "x" + std::to_string(r.height) + " least " + std::to_string(min.x) +
                    "x" + std::to_string(min.y) + " '" + c->GetLabel().utf8_string() + "'");
    }
    for (wxComboBox* combo : {w->comboboxFormat, w->comboboxVideoBitrate, w->comboboxAudioBitrate})
        v.push_back("combo " + std::to_string(combo->GetId()) + " " + std::to_string(combo->GetCount()) +
                    " entries, #" + std::to_string(combo->GetSelection()) + " '" + combo->GetValue().utf8_string() +
                    "'");
    v.push_back("folder '" + w->textDvdFolder->GetValue().utf8_string() + "'");
    for (wxGrid* grid : {w->gridTitle, w->gridChapter}) {
        for (int col = 0; col < grid->GetNumberCols(); ++col)
            v.push_back("column " + grid->GetColLabelValue(col).utf8_string() + " " +
                        std::to_string(grid->GetColSize(col)));
        v.push_back(std::string("editable ") + (grid->IsEditable() ? "yes" : "no"));
    }
    for (wxSizer* group : {static_cast<wxSizer*>(w->sizerTitleGroup), static_cast<wxSizer*>(w->sizerEncodeGroup),
                           static_cast<wxSizer*>(w->sizerStatusRow), static_cast<wxSizer*>(w->sizerChapterGroup)})
        v.push_back(std::string("group ") + (w->sizerTop->IsShown(group) ? "shown" : "hidden"));
    v.push_back(std::string("stop ") + (w->bitmapbuttonStop->IsEnabled() ? "usable" : "not usable"));
    return v;
}

// The main window makes the window without its controls; shown for the
// first time, it is built, filled and fitted as a window whose controls
// were built at once.
TEST_F(FrmDvdTest, TheFirstShowBuildsFillsAndFitsAsAWindowBuiltAtOnce)
{
    param.rootFolder = "/media/cdrom/VIDEO_TS";
    param.transformProfile = 2;
    Build();  // built at once
    frmDVD* shownFirst = new frmDVD(mainWindow, &param, frmDVD::ID_FRMDVD, _("frmDVD"), wxDefaultPosition,
                                    wxSize(610, 630), wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
    EXPECT_FALSE(shownFirst->ControlsBuilt());
    EXPECT_EQ(shownFirst->textDvdFolder, nullptr);
    EXPECT_EQ(shownFirst->GetBackgroundColour(), window->GetBackgroundColour());
    // The values handed over at the start are the ones shown.
    param.rootFolder = "/elsewhere";
    param.transformProfile = 0;

    shownFirst->Show(true);
    window->Show(true);
    ASSERT_TRUE(shownFirst->ControlsBuilt());
    EXPECT_TRUE(WaitUntil([&] {
        return shownFirst->IsShownOnScreen() && window->IsShownOnScreen() && Layout(shownFirst) == Layout(window);
    }));
    EXPECT_EQ(Layout(shownFirst), Layout(window));
    EXPECT_EQ(shownFirst->textDvdFolder->GetValue(), "/media/cdrom/VIDEO_TS");
    EXPECT_EQ(shownFirst->comboboxFormat->GetSelection(), 2);
    shownFirst->Destroy();
}

// Closed without ever having been shown, the window hands back what it was
// given, as a window whose controls were built at once does.
TEST_F(FrmDvdTest, ClosingAWindowNeverShownHandsBackWhatItWasGiven)
{
    const struct {
        const char* folder;
        long format;
        wxString folderBack;
        long formatBack;
    } cases[] = {
        {"", 1, _("default value"), 1},
        {"/media/dvd/VIDEO_TS", 7, "/media/dvd/VIDEO_TS", -1},
    };
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/Transcoding_dvd.ini", kFormats));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        param.rootFolder = c.folder;
        param.transformProfile = c.format;
        window = new frmDVD(mainWindow, &param, frmDVD::ID_FRMDVD, _("frmDVD"), wxDefaultPosition,
                            wxSize(610, 630), wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
        EXPECT_TRUE(window->Close());
        EXPECT_EQ(param.rootFolder, c.folderBack);
        EXPECT_EQ(param.transformProfile, c.formatBack);
        EXPECT_FALSE(window->IsShown());
        delete window;
        window = nullptr;
    }
}

TEST_F(FrmDvdTest, FileMenuCloseRunsTheCloseSteps)
{
    Build();
    window->Show(true);
    window->textDvdFolder->SetValue("");
    window->comboboxFormat->SetSelection(1);

    wxCommandEvent menu(wxEVT_MENU, 10087);
    menu.SetEventObject(window);
    EXPECT_TRUE(Deliver(menu));
    wxTheApp->ProcessIdle();

    EXPECT_EQ(param.rootFolder, "");
    EXPECT_EQ(param.transformProfile, 1);
    EXPECT_FALSE(window->IsShown());
    EXPECT_NE(wxTopLevelWindows.Find(window), nullptr);
}

TEST_F(FrmDvdTest, DestroyingTheWindowHandsNothingBack)
{
    param.rootFolder = "/kept";
    param.transformProfile = 0;
    Build();
    window->textDvdFolder->SetValue("/changed");
    window->comboboxFormat->SetSelection(2);
    delete window;
    window = nullptr;
    EXPECT_EQ(param.rootFolder, "/kept");
    EXPECT_EQ(param.transformProfile, 0);
}

TEST_F(FrmDvdTest, ClosingStopsARunningConversion)
{
    Build();
    int completions = 0;
    window->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++completions; }, ID_DVD_CONVERT_COMPLETE);

    // A run that would last five minutes: it ends long before only when
    // the close stops it.
    DVDConvertParam run;
    run.command = "sleep 300";
    window->dvdConverter->Execute(&run);
    ASSERT_TRUE(window->dvdConverter->IsRunning());

    window->Close();
    const wxLongLong start = wxGetLocalTimeMillis();
    while ((window->dvdConverter->IsRunning() || completions == 0) && wxGetLocalTimeMillis() - start < kWaitBoundMs) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    EXPECT_FALSE(window->dvdConverter->IsRunning());
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(window->IsShown());
}

TEST_F(FrmDvdTest, LauncherEventsAndTicksAreBound)
{
    Build();
    const wxString title = window->GetTitle();
    // Nothing posts these two; they are taken and change nothing.
    for (int id : {ID_DVD_CONVERT_CANCEL, ID_DVD_CONVERT_ERROR}) {
        wxCommandEvent event(wxEVT_MENU, id);
        EXPECT_TRUE(Deliver(event)) << id;
    }
    // A tick between runs has no progress to show.
    wxTimer timer(window, ID_DVD_CONVERT_TIMER);
    wxTimerEvent tick(timer);
    EXPECT_TRUE(Deliver(tick));
    EXPECT_EQ(window->GetTitle(), title);

    wxCommandEvent start(wxEVT_MENU, ID_DVD_CONVERT_START);
    start.SetString("mencoder");
    EXPECT_TRUE(Deliver(start));
    EXPECT_EQ(window->GetTitle(), "mencoder process started.");
    EXPECT_TRUE(window->bitmapbuttonStop->IsEnabled());
    EXPECT_FALSE(window->bitmapbuttonConvert->IsEnabled());
    EXPECT_FALSE(window->bitmapbuttonEject->IsEnabled());

    // A run that left its output behind.
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/out.avi", "data"));
    window->outputFile = env.Work() + "/out.avi";
    wxCommandEvent complete(wxEVT_MENU, ID_DVD_CONVERT_COMPLETE);
    EXPECT_TRUE(Deliver(complete));
    EXPECT_EQ(window->GetTitle(), "mencoder process completed.");
    EXPECT_FALSE(window->bitmapbuttonStop->IsEnabled());
    EXPECT_TRUE(window->bitmapbuttonConvert->IsEnabled());
    EXPECT_TRUE(window->bitmapbuttonEject->IsEnabled());

    // A title selection without titles selects nothing.
    wxCommandEvent select(wxEVT_MENU, ID_DVD_TITLE_SELECT);
    select.SetInt(1);
    EXPECT_TRUE(Deliver(select));

    // An ID the window does not know is not taken.
    wxCommandEvent other(wxEVT_MENU, 30106);
    EXPECT_FALSE(Deliver(other));
    EXPECT_FALSE(window->IsShown());
}

TEST_F(FrmDvdTest, MainPanelButtonShowsTheMainWindowNotTheRangeEndField)
{
    Build();
    window->Show(true);
    mainWindow->Show(false);
    ASSERT_NE(window->bitmapbuttonMain, nullptr);
    EXPECT_EQ(window->bitmapbuttonMain->GetId(), 10071);

    Click(window->bitmapbuttonMain);
    EXPECT_TRUE(mainWindow->IsShown());
    EXPECT_FALSE(mainWindow->IsIconized());
    EXPECT_TRUE(window->IsShown());
}

TEST_F(FrmDvdTest, PicturesAndIconComeFromTheWorkingFolder)
{
    ASSERT_TRUE(wxCopyFile(RunDir() + "/Quillfern.ico", env.Work() + "/Quillfern.ico"));
    ASSERT_TRUE(wxCopyFile(RunDir() + "/eject.png", env.Work() + "/EJECT.png"));
    Build();

    for (const char* name : kPictures)
        EXPECT_TRUE(window->GetBitmapResource(name).IsOk()) << name;
    for (const char* other : {"EJECT.png", "eject", "", "logo_180.png"})
        EXPECT_FALSE(window->GetBitmapResource(other).IsOk()) << other;
    EXPECT_FALSE(window->GetIconResource("Quillfern.ico").IsOk());
    EXPECT_TRUE(window->bitmapbuttonMain->GetBitmapLabel().IsOk());
    EXPECT_FALSE(window->GetIcons().IsEmpty());
}

TEST_F(FrmDvdTest, WithoutPicturesOrIconTheWindowIsBuiltAllTheSame)
{
    for (const char* name : kPictures)
        wxRemoveFile(name);
    wxLogNull quiet;  // the library's own load reports
    Build();
    EXPECT_TRUE(window->GetIcons().IsEmpty());
    EXPECT_NE(window->bitmapbuttonMain, nullptr);
    EXPECT_FALSE(window->IsShown());
}

}  // namespace
