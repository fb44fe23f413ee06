// The main window under Xvfb: controls and layout, the settings it keeps
// between runs, the version check, the faults it must survive, shut-down
// clean-up and the about box.
#include "TestEnv.h"
#include "TestWait.h"
#include "support/OnScreen.h"
#include "support/ProfileFile.h"
#include "WindowFit.h"
#include "support/ProgramProcess.h"

#include "frmabout.h"
#include "frmconfig.h"
#include "frmdvd.h"
#include "frmmain.h"
#include "framepreview.h"

#include "FFmpegConverter.h"
#include "OsServices.h"
#include "ProfileItem.h"
#include "Prompts.h"
#include "SettingsStore.h"
#include "Utils.h"

#include "AspectFixResizeParam.h"
#include "DigestPhotoParam.h"
#include "ExtSettingParam.h"
#include "FFmpegZrParam.h"
#include "FileNameParam.h"
#include "QualityParam.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/sizer.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dir.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/mediactrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/tooltip.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <chrono>
#include <functional>
#include <vector>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

// One message-box request as the recording handler received it. Tests read the caption (for
// example "ERROR") and test bits of the style, such as wxICON_ERROR, rather than comparing the
// whole style.
struct RecordedMessage {
    wxString text;
    wxString caption;
    long style;
};

// SetUp installs this handler in place of the previous one, so no real box or dialog opens during
// a test. Each message is kept in call order. Each file, folder or text dialog only counts up
// `dialogs` and gives the answer of a cancelled dialog.
class RecordingPrompts : public Prompts::Handler
{
public:
    // The parent is ignored; only the text, caption and style are kept for the test to inspect.
    int Message(const wxString& message, const wxString& caption, long style, wxWindow* parent) override
    {
        messages.push_back({message, caption, style});
        // Any style with wxYES_NO is answered wxNO, so code that asks a question takes its
        // refusing branch. For example, wxYES_NO | wxICON_QUESTION gives wxNO, and wxOK |
        // wxICON_ERROR gives wxOK.
        return (style & wxYES_NO) ? wxNO : wxOK;
    }
    // An empty array is what a cancelled file dialog returns, so callers add nothing. The count
    // lets a test prove that no dialog was asked for at all.
    wxArrayString ChooseFiles(wxWindow*, const wxString&, const wxString&, const wxString&, const wxString&,
                              long) override
    {
        ++dialogs;
        return wxArrayString();
    }
    // An empty folder reads as a cancelled folder dialog.
    wxString ChooseFolder(wxWindow*, const wxString&, const wxString&, long) override
    {
        ++dialogs;
        return wxString();
    }
    // False, with the output string left untouched, reads as a cancelled text-entry dialog.
    bool EnterText(wxWindow*, const wxString&, const wxString&, const wxString&, long, wxString*) override
    {
        ++dialogs;
        return false;
    }

    // All messages in call order; tests clear this vector themselves when one test creates the
    // window several times.
    std::vector<RecordedMessage> messages;
    // Counts the file, folder and text dialogs together; message boxes are not counted here.
    int dialogs = 0;
};

// Replaces the operating system's services for the length of each test. URLs and paths are
// recorded instead of being handed to a browser or a file manager. Each call reports success, so
// callers go on as after a real open. The `wait` flag is ignored.
class RecordingOs : public OsServices
{
public:
    bool OpenUrl(const wxString& url) override
    {
        urls.push_back(url);
        return true;
    }
    bool OpenWithFileManager(const wxString& path, bool wait) override
    {
        opened.push_back(path);
        return true;
    }
    // URLs in call order; the version-check and Help menu tests index them directly.
    std::vector<wxString> urls;
    std::vector<wxString> opened;
};

// The page expected after a version change when no WebHost setting is stored. Its `ver=1_5_1` is
// the same text the window writes under the "Version" key.
const char* const kUpdateUrl = "https://www.quillfern.example/quillfern/quillfern-update/?app=windows&ver=1_5_1";

// FindWindow searches the parent and its descendants by id. The dynamic_cast yields nullptr both
// when no window has the id and when the window is of another type, so a null result does not tell
// the two apart.
template <class T>
T* Find(wxWindow* parent, int id)
{
    wxWindow* w = parent->FindWindow(id);
    return dynamic_cast<T*>(w);
}

// An empty string when no tip is set, so controls without a tip compare equal to "".
wxString ToolTipOf(wxWindow* w)
{
    return w->GetToolTip() ? w->GetToolTip()->GetTip() : wxString();
}

// All direct children of the frame that are static texts with this label.
wxStaticText* FindCaption(wxWindow* frame, const wxString& label)
{
    // Only the frame's direct children are searched, in creation order. The loop stops at the
    // first match, so with two equal labels the earlier child is returned.
    for (wxWindow* child : frame->GetChildren()) {
        auto* text = dynamic_cast<wxStaticText*>(child);
        if (text && text->GetLabel() == label)
            return text;
    }
    return nullptr;
}

// Direct children only, in creation order; the label must match exactly, case and spacing
// included. Yields nullptr when no box carries it.
wxStaticBox* FindBox(wxWindow* frame, const wxString& label)
{
    for (wxWindow* child : frame->GetChildren()) {
        auto* box = dynamic_cast<wxStaticBox*>(child);
        if (box && box->GetLabel() == label)
            return box;
    }
    return nullptr;
}

// Runs the event loop until the condition holds; false when it never did
// within a bound that only a failure reaches.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = kWaitBoundMs)
{
    // The deadline is fixed once before the loop, so time spent in slow event handling counts
    // against the same bound.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // Yield(true) returns at once when a yield is already in progress instead of nesting, so a
        // condition that itself yields cannot recurse here.
        wxTheApp->Yield(true);
        // Idle processing is where the toolkit deletes windows queued by Close or Destroy. The
        // checks that FindWindowById returns null after a close depend on this call.
        wxTheApp->ProcessIdle();
        // The condition is tested before the deadline. A condition that turns true on the last
        // pass still counts, and a zero timeout still gets one full pass.
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        // A short sleep keeps the loop from spinning the processor while a child process or a
        // timer catches up.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Each test gets a fresh temporary environment, a profile file with five entries, and the
// recording handlers. Tests call Create, which may be called again to simulate a restart. TearDown
// deletes any frame still held and then puts the earlier handlers back.
class MainWindowTest : public TempEnvTest
{
protected:
    // The PNG check makes registration happen once per process. Without it, each test would add a
    // further set of handlers to the toolkit's global list.
    void SetUp() override
    {
        // The image formats that the application registers at start.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) {
            wxImage::AddHandler(new wxXPMHandler);
            wxImage::AddHandler(new wxPNGHandler);
            wxImage::AddHandler(new wxJPEGHandler);
            wxImage::AddHandler(new wxGIFHandler);
        }
        // Five profiles make index 3 exist, which the first-start test expects as the default
        // selection. The test with two profiles shows the fallback to index 0.
        WriteProfiles(5);
        // Install and Set return the handler they replace, which TearDown restores.
        oldPrompts = Prompts::Install(&prompts);
        oldOs = OsServices::Set(&os);
    }

    void TearDown() override
    {
        // The frame is deleted before the handlers are restored, so anything it does while being
        // deleted still reaches the recording objects.
        Destroy();
        // Resets the screen-height override so that a height set by one test (600, 699 and so on)
        // does not reach the next.
        frmMain::SetScreenHeightForTesting(0);
        Prompts::Install(oldPrompts);
        OsServices::Set(oldOs);
    }

    void WriteProfiles(int count)
    {
        // The file goes into the working folder under the name the window loads its profiles from.
        // The grid test shows the titles run "Profile 0" to "Profile 4" for a count of five.
        ASSERT_TRUE(WriteFileBytes(env.Work() + "/Transcoding_default.xml", ProfileFile(count)));
    }

    frmMain* Create()
    {
        // A second Create in one test first deletes the earlier window. The new one then starts
        // from the settings the old one saved, which is how the restart tests work.
        Destroy();
        // The title argument is what ControlsCarryTheirIdsLabelsAndToolTips reads back with
        // GetTitle.
        frame = new frmMain(nullptr, frmMain::ID_FRMMAIN, "frmMain", wxDefaultPosition, wxDefaultSize, SYMBOL_FRMMAIN_STYLE);
        return frame;
    }

    void Destroy()
    {
        // Deleted directly rather than through Destroy, so the destructor has run when this
        // returns. Tests read the settings store and the temporary folder right after it.
        delete frame;
        frame = nullptr;
    }

    // Values written straight into the per-user settings file.
    void Store(const std::map<wxString, wxString>& values)
    {
        // A store is opened per call. Flush puts the values in the file, so a frame created
        // afterwards reads them through its own store.
        SettingsStore store;
        for (const auto& [key, value] : values)
            store.Write(key, value);
        store.Flush();
    }

    // Writes a number rather than text; the index keys such as "choTransformProfile" and
    // "SizeIndex" are written this way.
    void StoreLong(const wxString& key, long value)
    {
        SettingsStore store;
        store.Write(key, value);
        store.Flush();
    }

    wxString StoredText(const wxString& key)
    {
        SettingsStore store;
        // The "<missing>" default tells a key that was never written apart from one stored as an
        // empty string.
        return store.Read(key, wxString("<missing>"));
    }

    RecordingPrompts prompts;
    RecordingOs os;
    Prompts::Handler* oldPrompts = nullptr;
    OsServices* oldOs = nullptr;
    // Owned by the fixture. Tests that end the window through Close or Exit set this to nullptr
    // once it is gone, so Destroy does not delete it a second time.
    frmMain* frame = nullptr;
};

// ---------------------------------------------------------------------------
// Controls and layout

TEST_F(MainWindowTest, ControlsCarryTheirIdsLabelsAndToolTips)
{
    // Each case gives an id, the label text without mnemonics, and the tool tip, with nullptr
    // where nothing is checked or no tip is expected.
    Create();
    struct Case {
        int id;
        const char* label;    // nullptr: not checked
        const char* toolTip;  // nullptr: none expected
    };
    const Case cases[] = {
        {frmMain::ID_BUTTON_INPUT_VIDEO_PLAY, "Input video load & play", "Input video load & play"},
        {frmMain::ID_BUTTON_INPUT_VIDEO_PLAYER, "Video Player", "Video Player"},
        {frmMain::ID_BUTTON_ADD_DIRECTORY, nullptr, "Add Directory"},
        {frmMain::ID_CHECKBOX_SUB_TREE, "Sub tree", "Sub tree"},
        {frmMain::ID_BUTTON_ADD_FILE, nullptr, "Add File"},
        {frmMain::ID_BUTTON_DELETE_FILE, nullptr, "Delete"},
        {frmMain::ID_BUTTON_DELETE_ALL, nullptr, "Delete All"},
        {frmMain::ID_BUTTON_STOP, nullptr, "Stop"},
        {frmMain::ID_BUTTON_CONVERT, nullptr, "Convert"},
        {frmMain::ID_RADIOBUTTON_SAVE_INPUT_DIRECTORY, "Save input file's same directory", "Save input file's same directory"},
        {frmMain::ID_RADIOBUTTON_SAVE_OUTPUT_DIRECTORY, "Save this Directory", "Save this Directory"},
        {frmMain::ID_TEXTCTRL_OUTPUT_DIRECTORY, nullptr, nullptr},
        {frmMain::ID_BUTTON_SELECT_OUTPUT_DIRECTORY, "select", nullptr},
        {frmMain::ID_BITMAPBUTTON_OUTPUT_FOLDER, nullptr, "Open dialog"},
        {frmMain::ID_BUTTON_OPEN_OUTPUT_DIR, "Open OutDir", nullptr},
        {frmMain::ID_CHECKBOX_ALTER_METHOD_IPOD, "alter method", "Use alter method (iPod)"},
        {frmMain::ID_CHECKBOX_CREATE_SHARP_IMAGE, "create sharp image", "create sharp image"},
        {frmMain::ID_CHECKBOX_CREATE_DIGEST_PHOTO, "Create Digest Photo", "Create Digest Photo"},
        {frmMain::ID_CHECKBOX_CREATE_COMBINED_VIDEO, "Create combined video", "Create combined video"},
        {frmMain::ID_CHECKBOX_ALTER_METHOD, "alter method", "Use alter method"},
        {frmMain::ID_BUTTON_DVD_TOOLS, nullptr, "Open DVD Panel"},
        {frmMain::ID_BITMAPBUTTON_PELORIN, nullptr, "Open Pelorin Lite"},
        {frmMain::ID_CHOICE_TRANSFORM_PROFILE, nullptr, nullptr},
        {frmMain::ID_CHOICE_VIDEO_SIZE, nullptr, nullptr},
        {frmMain::ID_CHOICE_VIDEO_QUALITY, nullptr, nullptr},
        {frmMain::ID_CHOICE_AUDIO_QUALITY, nullptr, nullptr},
        {frmMain::ID_BUTTON_CONFIG, nullptr, "Edit Current"},
        {frmMain::ID_BUTTON_PREVIEW, nullptr, "Preview"},
        {frmMain::ID_BUTTON_PREVIEW_LITE, "Preview", "Preview"},
        {frmMain::ID_GRID, nullptr, nullptr},
        {frmMain::ID_MEDIACTRL, nullptr, nullptr},
        {frmMain::ID_STATUSBAR, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        wxWindow* w = frame->FindWindow(c.id);
        // ASSERT ends the whole test at the first missing id, since the later checks would
        // dereference null.
        ASSERT_NE(w, nullptr);
        // Every listed control sits directly on the frame, not on a panel or a nested window.
        EXPECT_EQ(w->GetParent(), frame);
        // The text shown: an "&" of the label is a word, not a keyboard
        // marker.
        if (c.label) {
            EXPECT_EQ(wxControl::RemoveMnemonics(w->GetLabel()), c.label);
        }
        // A case with no tip expects the empty string that ToolTipOf gives when no tip is set.
        EXPECT_EQ(ToolTipOf(w), c.toolTip ? c.toolTip : "");
    }

    EXPECT_EQ(frame->GetId(), frmMain::ID_FRMMAIN);
    EXPECT_EQ(frame->GetTitle(), "frmMain");
    EXPECT_EQ(frame->GetName(), "frame");
    EXPECT_EQ(frame->mediaCtrl->GetName(), "mediaCtrl");
    EXPECT_EQ(Find<wxChoice>(frame, frmMain::ID_CHOICE_TRANSFORM_PROFILE), frame->profileChoice);
    // The least width of the profile list; the first-showing test checks it is never reduced below
    // this.
    EXPECT_EQ(frame->profileChoice->GetMinSize().x, 199);

    // Captions under the bitmap buttons and the group titles.
    for (const char* caption : {"Add Directory", "Add File", "Delete", "Delete All", "Stop", "Convert",
                                "Edit Current", "Style", "Image Size", "Video Quality when sized", "Audio Quality"})
        EXPECT_NE(FindCaption(frame, caption), nullptr) << caption;
    for (const char* box : {"Input Control", "Output Setting", "TOOLS", "Transform Configration"})
        EXPECT_NE(FindBox(frame, box), nullptr) << box;
    // The input group's box is reached both by its id and by its label, and both must give the
    // same window.
    EXPECT_EQ(frame->FindWindow(frmMain::ID_INPUT_CONTROL_BOX), FindBox(frame, "Input Control"));
    EXPECT_EQ(frame->FindWindow(frmMain::ID_OUTPUT_SETTING_BOX), frame->outputSettingBox);

    // Every control starts unchecked except the radio button of the default.
    for (wxCheckBox* check : {frame->subTreeCheck, frame->sharpImageCheck, frame->combinedVideoCheck,
                              frame->alterMethodCheck, frame->alterMethodIpodCheck})
        EXPECT_FALSE(check->GetValue()) << check->GetId();

    EXPECT_EQ(frame->statusBar->GetId(), frmMain::ID_STATUSBAR);
    // One field only; the status bar is also the frame's own status bar.
    EXPECT_EQ(frame->statusBar->GetFieldsCount(), 1);
    EXPECT_EQ(frame->GetStatusBar(), frame->statusBar);
}

TEST_F(MainWindowTest, MenusHoldTheirItemsAndTheHelpMenuIsRetitled)
{
    Create();
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // Exactly three menus, so an extra menu added to the bar fails here.
    ASSERT_EQ(bar->GetMenuCount(), 3u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Edit");
    // The third menu's title carries no mnemonic, unlike "&File" and "&Edit".
    EXPECT_EQ(bar->GetMenuLabel(2), "Help_Windows");
    EXPECT_EQ(bar->GetMenu(0), frame->fileMenu);
    EXPECT_EQ(bar->GetMenu(1), frame->editMenu);
    EXPECT_EQ(bar->GetMenu(2), frame->helpMenu);

    struct Item {
        wxMenu* menu;
        int id;  // wxID_SEPARATOR for a separator
        const char* label;
    };
    const std::vector<Item> items = {
        {frame->fileMenu, frmMain::ID_MENUITEM_INITIALIZE_SETTING, "&Initialize Setting"},
        {frame->fileMenu, wxID_SEPARATOR, ""},
        {frame->fileMenu, wxID_EXIT, "E&xit"},
        {frame->editMenu, frmMain::ID_MENUITEM_SETTING, "&Settings..."},
        {frame->editMenu, frmMain::ID_MENUITEM_PARAMS_ZR, "&Params_ZR ..."},
        {frame->editMenu, frmMain::ID_MENUITEM_ZR_SHARP, "&ZR_SHARP ..."},
        {frame->editMenu, frmMain::ID_MENUITEM_DIGEST_PHOTO, "&Digest Photo Setting ..."},
        {frame->editMenu, frmMain::ID_MENUITEM_INPUT_FILE_EXT_FILTER, "&InputFile Ext Filter Setting"},
        {frame->editMenu, frmMain::ID_MENUITEM_OUTPUT_FILENAME, "&Output FileName ..."},
        {frame->helpMenu, frmMain::ID_MENUITEM_MANUAL, "&Manual"},
        {frame->helpMenu, frmMain::ID_MENUITEM_SUPPORT, "&Support"},
        {frame->helpMenu, frmMain::ID_MENUITEM_UPDATE, "&Update"},
        {frame->helpMenu, wxID_SEPARATOR, ""},
        {frame->helpMenu, wxID_ABOUT, "&About"},
    };
    // Holds the next position to check in each menu. The list gives each menu's items in order, so
    // the post-increment yields 0, 1, 2, … separately for each menu.
    std::map<wxMenu*, size_t> position;
    for (const Item& item : items) {
        const size_t pos = position[item.menu]++;
        // Checked before FindItemByPosition so that a menu shorter than the list fails cleanly
        // rather than giving a null item.
        ASSERT_LT(pos, item.menu->GetMenuItemCount());
        wxMenuItem* mi = item.menu->FindItemByPosition(pos);
        SCOPED_TRACE(item.label);
        // A separator is checked only for being one; its id and label are not compared.
        if (item.id == wxID_SEPARATOR) {
            EXPECT_TRUE(mi->IsSeparator());
            continue;
        }
        EXPECT_EQ(mi->GetId(), item.id);
        EXPECT_EQ(mi->GetItemLabel(), item.label);
        EXPECT_EQ(mi->GetKind(), wxITEM_NORMAL);
        // The toolkit gives the standard items its own help text.
        if (item.id != wxID_EXIT && item.id != wxID_ABOUT) {
            EXPECT_TRUE(mi->GetHelp().empty());
        }
    }
    // After the loop each count is the number of listed items, so an item added at the end of a
    // menu also fails.
    for (const auto& [menu, count] : position)
        EXPECT_EQ(menu->GetMenuItemCount(), count);
}

TEST_F(MainWindowTest, HiddenAndDisabledControlsAtStart)
{
    Create();
    // The window is shown by its constructor, without the test calling Show.
    EXPECT_TRUE(frame->IsShown());
    EXPECT_FALSE(frame->stopButton->IsEnabled());
    EXPECT_TRUE(frame->convertButton->IsEnabled());
    // "Save this Directory" is the first start's choice, so the refresh
    // enables the (hidden) select button.
    EXPECT_TRUE(frame->selectButton->IsEnabled());

    // Never shown: the TOOLS group and its buttons, the extra logos, the
    // hidden buttons and the iPod checkbox.
    for (int id : {frmMain::ID_BUTTON_SELECT_OUTPUT_DIRECTORY, frmMain::ID_BUTTON_OPEN_OUTPUT_DIR, frmMain::ID_BUTTON_PREVIEW_LITE,
                   frmMain::ID_CHECKBOX_ALTER_METHOD_IPOD, frmMain::ID_BUTTON_DVD_TOOLS, frmMain::ID_BITMAPBUTTON_PELORIN})
        EXPECT_FALSE(frame->FindWindow(id)->IsShown()) << id;
    EXPECT_FALSE(FindBox(frame, "TOOLS")->IsShown());
    EXPECT_FALSE(FindCaption(frame, "DVD TOOL")->IsShown());
    EXPECT_FALSE(FindCaption(frame, "DL TOOL")->IsShown());
    // The tools column is hidden inside the output row's sizer, not only its controls.
    EXPECT_FALSE(frame->outputRowSizer->IsShown(frame->toolsSizer));
    EXPECT_FALSE(frame->logoDvdBitmap->IsShown());
    EXPECT_FALSE(frame->logoIpodBitmap->IsShown());
    EXPECT_FALSE(frame->IsCompactLayout());
    EXPECT_TRUE(frame->logo180Bitmap->IsShown());
    // The wide logo keeps its 180 by 28 size in the normal layout.
    EXPECT_EQ(frame->logo180Bitmap->GetSize(), wxSize(180, 28));
}

TEST_F(MainWindowTest, GridAndChoiceListsAreFilled)
{
    Create();
    wxGrid* grid = frame->inputFileGrid;
    EXPECT_EQ(grid->GetNumberRows(), 0);
    ASSERT_EQ(grid->GetNumberCols(), 9);
    // (The column widths follow the window's room: see the layout tests.)
    const char* const columns[] = {"status", "File Name", "Type", "FileSize", "Date",
                                   "Folder", "Length", "VQuality", "AQuality"};
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(grid->GetColLabelValue(c), columns[c]);
    // Cells are read-only, and the grid has no row labels.
    EXPECT_FALSE(grid->IsEditable());
    EXPECT_EQ(grid->GetRowLabelSize(), 0);
    EXPECT_EQ(grid->GetColLabelSize(), 25);
    EXPECT_EQ(grid->GetDefaultRowSize(), 20);
    // A click selects whole rows, not single cells.
    EXPECT_EQ(grid->GetSelectionMode(), wxGrid::wxGridSelectRows);
    // A drop target on the grid's own cell window lets files be dropped onto the list.
    EXPECT_NE(grid->GetGridWindow()->GetDropTarget(), nullptr);

    // Eighteen entries: "(None)" at 0, then the sizes from 176x144 at 1 up to 1920x1080 at 17. The
    // stored-index test relies on 17 being the last valid index.
    ASSERT_EQ(frame->sizeChoice->GetCount(), 18u);
    EXPECT_EQ(frame->sizeChoice->GetString(0), "(None)");
    EXPECT_EQ(frame->sizeChoice->GetString(1), "176x144");
    EXPECT_EQ(frame->sizeChoice->GetString(17), "1920x1080");
    // Four audio entries, valid indices 0 to 3; the entry at 0 is not checked here.
    EXPECT_EQ(frame->audioQualityChoice->GetCount(), 4u);
    EXPECT_EQ(frame->audioQualityChoice->GetString(1), "Low    (64kbps,  22050Hz,  stereo)");
    EXPECT_EQ(frame->audioQualityChoice->GetString(2), "Normal (128kbps, 44100kHz, stereo)");
    EXPECT_EQ(frame->audioQualityChoice->GetString(3), "High   (192kbps, 48000kHz, stereo)");
    // One entry per profile in the file written by SetUp.
    ASSERT_EQ(frame->profileChoice->GetCount(), 5u);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(frame->profileChoice->GetString(k), wxString::Format("Profile %d", k));
}

// The windows that start hidden are made as frames; what they hold is built
// when they are first shown (or asked for).
TEST_F(MainWindowTest, WindowsThatStartHiddenAreMadeWithoutTheirControls)
{
    Create();
    // Before the settings window is first shown, its six notebook pages exist but their controls
    // are still null.
    EXPECT_FALSE(frame->settingsWindow->ControlsBuilt());
    EXPECT_EQ(frame->settingsWindow->settingsNotebook->GetPageCount(), 6u);
    EXPECT_EQ(frame->settingsWindow->mirrorCheck, nullptr);
    EXPECT_FALSE(frame->dvdWindow->ControlsBuilt());
    EXPECT_EQ(frame->dvdWindow->textDvdFolder, nullptr);
    // The DVD window's converter exists even though its controls do not yet.
    EXPECT_NE(frame->dvdWindow->dvdConverter, nullptr);
    EXPECT_FALSE(frame->previewWindow->ControlsBuilt());
    EXPECT_EQ(frame->previewWindow->m_slider, nullptr);

    // The DVD button's command builds the DVD window's controls and shows it in one step.
    wxCommandEvent dvd(wxEVT_BUTTON, frmMain::ID_BUTTON_DVD_TOOLS);
    frame->ProcessWindowEvent(dvd);
    EXPECT_TRUE(frame->dvdWindow->ControlsBuilt());
    EXPECT_TRUE(frame->dvdWindow->IsShown());
    EXPECT_EQ(frame->dvdWindow->textDvdFolder->GetValue(), _("default value"));
    // Closed here so the next test does not start with the DVD window on screen.
    frame->dvdWindow->Close();
}

TEST_F(MainWindowTest, OwnsItsWindowsAndIsFoundById)
{
    Create();
    // The other windows hold controls with ID 10000 of their own; the
    // search over the top-level windows still finds the main window.
    EXPECT_EQ(wxWindow::FindWindowById(frmMain::ID_FRMMAIN), frame);

    ASSERT_NE(frame->previewWindow, nullptr);
    EXPECT_EQ(frame->previewWindow->GetId(), framePreview::ID_FRAMEPREVIEW);
    EXPECT_EQ(frame->previewWindow->GetParent(), frame);
    EXPECT_EQ(frame->previewWindow->GetTitle(), "framePreview");
    EXPECT_FALSE(frame->previewWindow->IsShown());

    ASSERT_NE(frame->settingsWindow, nullptr);
    // The settings window is a child of the main frame, so it closes with it.
    EXPECT_EQ(frame->settingsWindow->GetId(), 10035);
    EXPECT_EQ(frame->settingsWindow->GetParent(), frame);
    EXPECT_EQ(frame->settingsWindow->GetTitle(), "frmConfig");
    EXPECT_FALSE(frame->settingsWindow->IsShown());

    ASSERT_NE(frame->dvdWindow, nullptr);
    EXPECT_EQ(frame->dvdWindow->GetId(), 10064);
    // Unlike the preview and settings windows, the DVD window has no parent: it is a top-level
    // window of its own.
    EXPECT_EQ(frame->dvdWindow->GetParent(), nullptr);
    EXPECT_EQ(frame->dvdWindow->GetTitle(), "frmDVD");
    EXPECT_FALSE(frame->dvdWindow->IsShown());

    ASSERT_NE(frame->configParam, nullptr);
    // The settings record holds the very profile and quality objects the frame uses, not copies,
    // so edits made through one are seen by the other.
    EXPECT_EQ(frame->configParam->workingProfile, frame->workingProfile);
    EXPECT_EQ(frame->configParam->selectedProfile, frame->selectedProfile);
    EXPECT_EQ(frame->configParam->qualityParam, frame->qualityParam);
    EXPECT_NE(frame->configParam->fileNameParam, nullptr);

    // The per-user data folder is a global under the home folder, and its temp subfolder is made
    // at start-up.
    EXPECT_EQ(MyDocument, env.Home() + "/.Quillfern.dir");
    EXPECT_TRUE(wxDirExists(env.Home() + "/.Quillfern.dir/temp"));
    EXPECT_TRUE(prompts.messages.empty());
}

// Each picture file has its own width, so a button's pictures tell which
// file each state got.
TEST_F(MainWindowTest, BitmapButtonsShowTheirFourStates)
{
    const char* bases[] = {"addfolder", "addfile", "delete", "clear", "stop", "convert", "config", "preview"};
    const char* states[] = {"_off", "_sel", "_dis", "_on"};
    // Widths start at 10 and grow by one per file. The eight bases with four states use widths 10
    // to 41, for example addfolder _off 10, _sel 11, _dis 12, _on 13, then addfile_off 14. The
    // five single pictures take 42 to 46.
    int width = 10;
    std::map<wxString, int> widths;
    for (const char* base : bases) {
        for (const char* state : states) {
            const wxString name = wxString(base) + state + ".png";
            // Each picture is a blank image 8 pixels high; only its width matters.
            wxImage image(width, 8);
            ASSERT_TRUE(image.SaveFile(env.Work() + "/" + name, wxBITMAP_TYPE_PNG));
            widths[name] = width++;
        }
    }
    for (const char* name : {"folder.png", "dvd_off.png", "dvd_on.png", "pelo_off.png", "pelo_on.png"}) {
        wxImage image(width, 8);
        ASSERT_TRUE(image.SaveFile(env.Work() + "/" + name, wxBITMAP_TYPE_PNG));
        widths[name] = width++;
    }
    // The window is created after the pictures are written, so it loads them from the working
    // folder.
    Create();

    const std::pair<wxBitmapButton*, const char*> buttons[] = {
        {frame->addDirectoryButton, "addfolder"}, {frame->addFileButton, "addfile"},
        {frame->deleteButton, "delete"},          {frame->deleteAllButton, "clear"},
        {frame->stopButton, "stop"},              {frame->convertButton, "convert"},
        {frame->configButton, "config"},          {frame->previewButton, "preview"},
    };
    for (const auto& [button, base] : buttons) {
        SCOPED_TRACE(base);
        const wxString b(base);
        // Label, pressed, disabled and current (hover) states come from the _off, _sel, _dis and
        // _on files respectively.
        EXPECT_EQ(button->GetBitmapLabel().GetWidth(), widths[b + "_off.png"]);
        EXPECT_EQ(button->GetBitmapPressed().GetWidth(), widths[b + "_sel.png"]);
        EXPECT_EQ(button->GetBitmapDisabled().GetWidth(), widths[b + "_dis.png"]);
        EXPECT_EQ(button->GetBitmapCurrent().GetWidth(), widths[b + "_on.png"]);
        // Without wxBU_AUTODRAW the button draws only its pictures, with no native border; the
        // folder button below keeps the border.
        EXPECT_FALSE(button->HasFlag(wxBU_AUTODRAW));
    }
    EXPECT_EQ(frame->outputFolderButton->GetBitmapLabel().GetWidth(), widths["folder.png"]);
    EXPECT_TRUE(frame->outputFolderButton->HasFlag(wxBU_AUTODRAW));
    auto* dvd = Find<wxBitmapButton>(frame, frmMain::ID_BUTTON_DVD_TOOLS);
    ASSERT_NE(dvd, nullptr);
    EXPECT_EQ(dvd->GetBitmapLabel().GetWidth(), widths["dvd_off.png"]);
    EXPECT_EQ(dvd->GetBitmapCurrent().GetWidth(), widths["dvd_on.png"]);
    EXPECT_EQ(frame->pelorinButton->GetBitmapLabel().GetWidth(), widths["pelo_off.png"]);
    EXPECT_EQ(frame->pelorinButton->GetBitmapCurrent().GetWidth(), widths["pelo_on.png"]);

    // Names are exact.
    EXPECT_TRUE(frame->GetBitmapResource("folder.png").IsOk());
    // Lookup is by exact file name: case matters, the extension is needed, and an empty name or a
    // file not present gives an invalid bitmap.
    for (const char* name : {"Folder.png", "folder", "", "Quillfern128.png"})
        EXPECT_FALSE(frame->GetBitmapResource(name).IsOk()) << name;
    // No icon file was written, so the icon is invalid too.
    EXPECT_FALSE(frame->GetIconResource("Quillfern.ico").IsOk());
}

TEST_F(MainWindowTest, MissingAndBrokenPicturesGiveEmptyBitmapsWithoutABox)
{
    // A PNG name whose content is not a picture, and an icon name with text inside it.
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/convert_off.png", "not a picture"));
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/Quillfern.ico", "not an icon"));
    Create();
    EXPECT_FALSE(frame->convertButton->GetBitmapLabel().IsOk());
    // The add-file pictures were never written at all; both a broken file and a missing file leave
    // an invalid bitmap.
    EXPECT_FALSE(frame->addFileButton->GetBitmapLabel().IsOk());
    EXPECT_TRUE(frame->IsShown());
    // Neither failure shows a message box, and the window still opens.
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(MainWindowTest, CompactLayoutUpTo699Pixels)
{
    struct Case {
        int height;
        bool compact;
    };
    wxSize normalMin, compactMin;
    // Heights 700 and 699 sit on either side of the boundary: 699 and below give the compact
    // layout, 700 and above the normal one.
    for (const Case& c : {Case{700, false}, Case{699, true}, Case{480, true}, Case{1024, false}}) {
        SCOPED_TRACE(c.height);
        frmMain::SetScreenHeightForTesting(c.height);
        Create();
        EXPECT_EQ(frame->IsCompactLayout(), c.compact);
        EXPECT_EQ(frame->logo180Bitmap->IsShown(), !c.compact);
        EXPECT_EQ(frame->configCaption->IsShown(), !c.compact);
        EXPECT_EQ(frame->previewCaption->IsShown(), !c.compact);
        EXPECT_FALSE(frame->logoDvdBitmap->IsShown());
        // The video area's least size differs between layouts: 192 by 160 when compact, 240 by 259
        // otherwise.
        EXPECT_EQ(frame->mediaCtrl->GetMinSize(), c.compact ? wxSize(192, 160) : wxSize(240, 259));
        if (c.compact) {
            EXPECT_EQ(frame->inputFileGrid->GetMinSize(), wxSize(150, 150));
            EXPECT_EQ(frame->spacerText->GetMinSize(), wxSize(45, 10));
        }
        // Hidden in both layouts.
        EXPECT_FALSE(frame->previewLiteButton->IsShown());
        EXPECT_FALSE(frame->alterMethodIpodCheck->IsShown());
        EXPECT_FALSE(frame->outputRowSizer->IsShown(frame->toolsSizer));
        EXPECT_FALSE(frame->stopButton->IsEnabled());
        EXPECT_TRUE(frame->convertButton->IsEnabled());
        (c.compact ? compactMin : normalMin) = frame->GetMinSize();
    }
    // Shows that the compact layout actually asks for less height than the normal one.
    EXPECT_LT(compactMin.y, normalMin.y);
}

// The working folder the program really runs in: its pictures, profiles
// and catalogs.
void UseTheRunFolder(const TempEnv& env)
{
    // The test's own profile file is removed first, so the link to the real one can take its name.
    wxRemoveFile(env.Work() + "/Transcoding_default.xml");
    wxDir run(RunDir());
    ASSERT_TRUE(run.IsOpened());
    wxString name;
    for (bool more = run.GetFirst(&name); more; more = run.GetNext(&name)) {
        // Every other entry of the run folder is linked in, but not the program file.
        if (name != "quillfern") {
            // symlink returns 0 on success; on failure the entry's name is printed. An ASSERT here
            // returns from this helper only, not from the calling test.
            ASSERT_EQ(symlink((RunDir() + "/" + name).utf8_str(), (env.Work() + "/" + name).utf8_str()), 0) << name;
        }
    }
}

// Measures with the given font rather than the window's own, so label text and cell text are each
// measured in the font they are drawn with. The height is discarded.
int TextWidth(wxWindow* window, const wxFont& font, const wxString& text)
{
    int width = 0, height = 0;
    window->GetTextExtent(text, &width, &height, nullptr, nullptr, &font);
    return width;
}

// At its first showing the main window shows every control whole and every
// column of the list, keeps the layout's sizes as the least ones and lies on
// the display; in the normal and in the compact layout. Run again on a small
// and on a large display by the test below.
TEST_F(MainWindowTest, FirstShowingShowsEveryControlAndColumnWholeOnTheDisplay)
{
    ExpectTheDisplayAskedFor();
    UseTheRunFolder(env);
    // The given width of each of the nine columns, in column order; together they add up to 1330
    // pixels. They are checked only when the window did not stop at the display's edge.
    const int givenWidths[] = {50, 300, 40, 80, 80, 100, 80, 300, 300};
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "normal");
        // 600 is below the 700-pixel boundary and forces the compact layout; 0 leaves the screen's
        // own height in effect.
        frmMain::SetScreenHeightForTesting(compact ? 600 : 0);
        Create();
        EXPECT_TRUE(prompts.messages.empty());

        // As a window manager (if any) has placed and framed it; a window
        // refitted to the frame may first be shown at its earlier size.
        ASSERT_TRUE(WaitUntilOnScreen(frame)) << ScreenState(frame);
        // Its result is not asserted: this waits at most the bound, and the checks below report
        // any shortfall.
        WaitUntil([&] { return IsOnScreen(frame) && DisplayAreaOf(frame).Contains(frame->GetScreenRect()); });
        // A small screen takes the compact layout; so does a display that
        // does not take the normal one whole with a window manager's frame
        // around it, but a large one never.
        if (compact) {
            ASSERT_TRUE(frame->IsCompactLayout());
        } else if (DisplayAreaOf(frame).height >= 1000) {
            ASSERT_FALSE(frame->IsCompactLayout());
        }
        ExpectOnDisplay(frame);
        ExpectControlsWhole(frame);

        // The layout's own sizes stay the least ones.
        const bool small = frame->IsCompactLayout();
        // The grid's least size per layout, 150 by 150 compact and 200 by 200 normal; it may be
        // larger but never smaller.
        const wxSize gridLeast = small ? wxSize(150, 150) : wxSize(200, 200);
        EXPECT_GE(frame->inputFileGrid->GetMinSize().x, gridLeast.x);
        EXPECT_GE(frame->inputFileGrid->GetMinSize().y, gridLeast.y);
        EXPECT_EQ(frame->mediaCtrl->GetMinSize(), small ? wxSize(192, 160) : wxSize(240, 259));
        EXPECT_EQ(frame->logo180Bitmap->IsShown(), !small);
        EXPECT_EQ(frame->configCaption->IsShown(), !small);
        EXPECT_EQ(frame->previewCaption->IsShown(), !small);
        EXPECT_GE(frame->profileChoice->GetMinSize().x, 199);
        // The profile list is never squeezed below the width its entries need.
        EXPECT_GE(frame->profileChoice->GetSize().x, frame->profileChoice->GetBestSize().x);

        // Every column of the list is in view, none cuts its title, and the
        // status column holds the batch's texts whole.
        wxGrid* grid = frame->inputFileGrid;
        int total = 0;
        for (int c = 0; c < grid->GetNumberCols(); ++c) {
            SCOPED_TRACE(c);
            const int width = grid->GetColSize(c);
            total += width;
            // Strictly greater, so each title has at least one pixel to spare in the label font.
            EXPECT_GT(width, TextWidth(grid, grid->GetLabelFont(), grid->GetColLabelValue(c)));
        }
        // The status column must hold each status text whole in the cell font, not only its title.
        for (const char* status : {"Complete", "Failed", "convert", "------->"})
            EXPECT_GT(grid->GetColSize(0), TextWidth(grid, grid->GetDefaultCellFont(), status)) << status;
        // The columns together fit the grid's client width, so no horizontal scroll bar is needed.
        EXPECT_LE(total, grid->GetClientSize().x);
        // Also once a long list brings the vertical scroll bar.
        grid->AppendRows(100);
        EXPECT_LE(total, grid->GetClientSize().x);
        // Where the window did not stop at the display's edge, every column
        // has at least its given width.
        if (frame->GetSize().x < DisplayAreaOf(frame).width) {
            for (int c = 0; c < grid->GetNumberCols(); ++c)
                EXPECT_GE(grid->GetColSize(c), givenWidths[c]) << c;
        }
    }
}

TEST_F(MainWindowTest, SmallAndLargeDisplaysTakeTheWindowWhole)
{
    // Reruns the first-showing test on each listed display size. A pair with an empty second part
    // runs with no window manager, while the others run under the window manager it names.
    ExpectPassingOnDisplays("MainWindowTest.FirstShowing*", 1,
                            {{"1024x768", ""}, {"1920x1200", ""}, {"1024x768", "openbox"}, {"1280x1024", "openbox"},
                             {"1920x1080", "openbox"}});
}

TEST(FitColumns, ColumnsShareTheRoomDownToTheirFloors)
{
    struct Case {
        std::vector<int> widths, floors;
        int room;
        std::vector<int> fitted;
    };
    // Worked cases. 390 fits in 390 or 400, so nothing changes. A sum of 500 in 250 halves every
    // column. In the fourth case 40 scaled by 335/640 would fall below its floor of 35, so it
    // keeps 35 and the other two share 300, getting 150 each. In the fifth, 200/3 rounds to 67,
    // 67, 66.
    const Case cases[] = {
        // Room enough: unchanged.
        {{50, 300, 40}, {20, 60, 30}, 400, {50, 300, 40}},
        {{50, 300, 40}, {20, 60, 30}, 390, {50, 300, 40}},
        // One scale for all: half the room, half the widths.
        {{100, 300, 100}, {10, 10, 10}, 250, {50, 150, 50}},
        // A column that would go below its floor keeps it; the others share
        // the rest.
        {{40, 300, 300}, {35, 50, 50}, 335, {35, 150, 150}},
        // Rounding: the room is filled exactly.
        {{100, 100, 100}, {10, 10, 10}, 200, {67, 67, 66}},
        // Too little room even for the floors: every column at its floor.
        {{100, 300}, {60, 80}, 100, {60, 80}},
        // A floor above the given width never widens a column here.
        {{40, 300}, {50, 50}, 200, {40, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        // A static function, testable without a window.
        EXPECT_EQ(frmMain::FitColumns(c.widths, c.floors, c.room), c.fitted);
    }
}

// The main window and the windows that take a button's colour end with the
// theme's default colour of a button, not the grey the frame starts with.
TEST_F(MainWindowTest, WindowsTakeTheThemesButtonColour)
{
    Create();
    // The theme's default background for buttons, taken from the class attributes.
    const wxColour button = wxButton::GetClassDefaultAttributes().colBg;
    ASSERT_TRUE(button.IsOk());
    // Guards the test: if the theme's button colour were that same grey, the checks below could
    // not tell the two apart.
    EXPECT_NE(button, wxColour(192, 192, 192));
    EXPECT_EQ(frame->GetBackgroundColour(), button);
    EXPECT_EQ(frame->previewWindow->GetBackgroundColour(), button);
    EXPECT_EQ(frame->settingsWindow->GetBackgroundColour(), button);
    EXPECT_EQ(frame->dvdWindow->GetBackgroundColour(), button);
    // The about box is made only on demand, so a command creates it before its colour can be
    // checked.
    wxCommandEvent about(wxEVT_MENU, wxID_ABOUT);
    frame->ProcessWindowEvent(about);
    ASSERT_NE(frame->aboutWindow, nullptr);
    EXPECT_EQ(frame->aboutWindow->GetBackgroundColour(), button);
}

// ---------------------------------------------------------------------------
// Settings between runs

TEST_F(MainWindowTest, FirstStartUsesTheDefaults)
{
    Create();
    EXPECT_TRUE(frame->saveThisDirectoryRadio->GetValue());
    EXPECT_FALSE(frame->saveInputDirectoryRadio->GetValue());
    // No desktop folder in the fresh home: the home folder itself.
    EXPECT_EQ(frame->outputDirectoryText->GetValue(), env.Home());
    // With five profiles the first start selects index 3; with fewer than four it selects the
    // first.
    EXPECT_EQ(frame->profileChoice->GetSelection(), 3);
    EXPECT_EQ(frame->selectedProfile->title, "Profile 3");
    EXPECT_EQ(frame->workingProfile->title, "Profile 3");
    EXPECT_EQ(frame->qualityParam->GetVideoBitrate(), "103k");
    EXPECT_EQ(frame->sizeChoice->GetSelection(), 0);
    EXPECT_EQ(frame->videoQualityChoice->GetSelection(), 0);
    EXPECT_EQ(frame->audioQualityChoice->GetSelection(), 0);
    EXPECT_FALSE(frame->subTreeCheck->GetValue());
    EXPECT_FALSE(frame->sharpImageCheck->GetValue());
    EXPECT_TRUE(frame->inputDirectory.empty());
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(MainWindowTest, FewerThanFourProfilesStartWithTheFirst)
{
    // Only indices 0 and 1 exist, so the default index 3 is out of range.
    WriteProfiles(2);
    Create();
    EXPECT_EQ(frame->profileChoice->GetSelection(), 0);
    EXPECT_EQ(frame->workingProfile->title, "Profile 0");
}

TEST_F(MainWindowTest, SettingsSurviveARestart)
{
    Create();
    frame->profileChoice->SetSelection(2);
    frame->sizeChoice->SetSelection(5);
    frame->videoQualityChoice->SetSelection(1);
    frame->audioQualityChoice->SetSelection(2);
    frame->outputDirectoryText->SetValue(env.Root() + "/out dir");
    frame->subTreeCheck->SetValue(true);
    frame->sharpImageCheck->SetValue(true);
    frame->digestPhotoCheck->SetValue(true);
    frame->saveInputDirectoryRadio->SetValue(true);
    frame->inputDirectory = env.Root() + "/in";
    frame->dvdParam->rootFolder = "/media/dvd";
    frame->dvdParam->transformProfile = 1;
    // Only the working profile is edited; the selected profile stays as loaded from the file.
    frame->workingProfile->title = "Edited";
    frame->workingProfile->b = "777k";
    Destroy();

    // Deleting the window wrote the program's version and the working profile's fields, such as
    // "b", to the store.
    EXPECT_EQ(StoredText("Version"), "1_5_1");
    EXPECT_EQ(StoredText("b"), "777k");
    Create();
    EXPECT_EQ(frame->profileChoice->GetSelection(), 2);
    // The selected profile comes back from the file by its stored index, while the working profile
    // keeps its edited title from the store.
    EXPECT_EQ(frame->selectedProfile->title, "Profile 2");
    EXPECT_EQ(frame->workingProfile->title, "Edited");
    // The first refresh derives the bitrate from the restored size and
    // quality (368x208, Normal: 384k), and the settings window copies it
    // into the working profile.
    EXPECT_EQ(frame->workingProfile->b, "384k");
    EXPECT_EQ(frame->sizeChoice->GetSelection(), 5);
    EXPECT_EQ(frame->videoQualityChoice->GetSelection(), 1);
    EXPECT_EQ(frame->audioQualityChoice->GetSelection(), 2);
    EXPECT_EQ(frame->outputDirectoryText->GetValue(), env.Root() + "/out dir");
    EXPECT_TRUE(frame->subTreeCheck->GetValue());
    EXPECT_TRUE(frame->sharpImageCheck->GetValue());
    EXPECT_TRUE(frame->digestPhotoCheck->GetValue());
    EXPECT_TRUE(frame->saveInputDirectoryRadio->GetValue());
    EXPECT_FALSE(frame->saveThisDirectoryRadio->GetValue());
    EXPECT_EQ(frame->inputDirectory, env.Root() + "/in");
    EXPECT_EQ(frame->dvdParam->rootFolder, "/media/dvd");
    EXPECT_EQ(frame->dvdParam->transformProfile, 1);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(MainWindowTest, SettingsRecordsAreLoadedAndSaved)
{
    Create();
    // One value in each settings record, changed directly on the records rather than through the
    // settings window.
    frame->configParam->fileNameParam->SetFileNameString("<%IN_FILENAME%>_x");
    frame->configParam->ffmpegZrParam->SetSharp(7);
    frame->configParam->digestPhotoParam->SetPostfix("_sheet");
    frame->configParam->extSettingParam->SetPlayerPath3("/usr/bin/true");
    frame->configParam->aspectFixResizeParam->SetFixAspectMethod(0);
    Destroy();
    Create();
    EXPECT_EQ(frame->configParam->fileNameParam->GetFileNameString(), "<%IN_FILENAME%>_x");
    EXPECT_EQ(frame->configParam->ffmpegZrParam->GetSharp(), 7);
    EXPECT_EQ(frame->configParam->digestPhotoParam->GetPostfix(), "_sheet");
    EXPECT_EQ(frame->configParam->extSettingParam->GetPlayerPath3(), "/usr/bin/true");
    EXPECT_EQ(frame->configParam->aspectFixResizeParam->GetFixAspectMethod(), 0);
}

TEST_F(MainWindowTest, StoredWorkingProfileWithoutTitleBecomesTheChosenProfile)
{
    // An empty stored title means the stored working profile is not used. The chosen profile 1
    // replaces it, together with its own bitrate instead of the stored "999k".
    Store({{"title", ""}, {"b", "999k"}});
    StoreLong("choTransformProfile", 1);
    Create();
    EXPECT_EQ(frame->workingProfile->title, "Profile 1");
    EXPECT_EQ(frame->workingProfile->b, "101k");
}

TEST_F(MainWindowTest, MachineWideValuesAreUsed)
{
    // A machine-wide settings file in the system configuration folder, read when the user's own
    // store lacks a key.
    ASSERT_TRUE(wxFileName::Mkdir(env.SystemConfigDir() + "/Corvanta", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    // Its Version equals the program's, so no update page opens, and its output folder is used
    // because the user has none stored.
    ASSERT_TRUE(WriteFileBytes(env.SystemConfigDir() + "/Corvanta/Quillfern.conf",
                               "Version=1_5_1\ntxtOutputDirectory=/srv/videos\n"));
    Create();
    EXPECT_TRUE(os.urls.empty());
    EXPECT_EQ(frame->outputDirectoryText->GetValue(), "/srv/videos");
}

// ---------------------------------------------------------------------------
// Version check and web pages

TEST_F(MainWindowTest, UpdatePageOpensOnceAfterAVersionChange)
{
    // A first start has no stored Version, which counts as a change and opens the update page
    // once.
    Create();
    ASSERT_EQ(os.urls.size(), 1u);
    EXPECT_EQ(os.urls[0], kUpdateUrl);
    Destroy();

    // The second start finds its own version stored and opens nothing.
    os.urls.clear();
    Create();
    EXPECT_TRUE(os.urls.empty());
    Destroy();

    // A stored older version opens the page again.
    Store({{"Version", "1_4_9"}});
    Create();
    ASSERT_EQ(os.urls.size(), 1u);
    EXPECT_EQ(os.urls[0], kUpdateUrl);
}

TEST_F(MainWindowTest, WebHostIsASetting)
{
    // The host ends in a slash, and the paths are joined without doubling it.
    Store({{"Version", "1_5_1"}, {"WebHost", "https://mirror.example.org/"}});
    Create();
    EXPECT_TRUE(os.urls.empty());

    // The Update and Support menu commands each open one page on the configured host, in the order
    // they were sent.
    wxCommandEvent update(wxEVT_MENU, frmMain::ID_MENUITEM_UPDATE);
    frame->ProcessWindowEvent(update);
    wxCommandEvent support(wxEVT_MENU, frmMain::ID_MENUITEM_SUPPORT);
    frame->ProcessWindowEvent(support);
    ASSERT_EQ(os.urls.size(), 2u);
    EXPECT_EQ(os.urls[0], "https://mirror.example.org/quillfern/quillfern-update/?app=windows&ver=1_5_1");
    EXPECT_EQ(os.urls[1], "https://mirror.example.org/support/product.htm?k=pemo_01&app=windows");
}

// ---------------------------------------------------------------------------
// Faults

TEST_F(MainWindowTest, StoredProfileIndexOutsideTheListSelectsTheFirst)
{
    // With five profiles only 0 to 4 exist: 5 is the first index past the end, 7 lies further out,
    // and the negatives lie below the start.
    for (long stored : {7L, 5L, -1L, -100L}) {
        SCOPED_TRACE(stored);
        StoreLong("choTransformProfile", stored);
        // An empty title makes the working profile follow the selected one, so both titles can be
        // checked.
        Store({{"title", ""}});
        Create();
        EXPECT_EQ(frame->profileChoice->GetSelection(), 0);
        EXPECT_EQ(frame->selectedProfile->title, "Profile 0");
        EXPECT_EQ(frame->workingProfile->title, "Profile 0");
        EXPECT_TRUE(prompts.messages.empty());
        Destroy();
    }
}

TEST_F(MainWindowTest, WithoutProfilesTheWindowSaysSoAndGoesOnEmpty)
{
    // Five ways the profile file can fail: absent, empty, with no items, with another root
    // element, and cut off mid-element.
    const std::pair<const char*, const char*> files[] = {
        {"missing", nullptr},
        {"empty file", ""},
        {"no items", "<?xml version=\"1.0\"?><QuillfernProfile></QuillfernProfile>"},
        {"wrong root", "<?xml version=\"1.0\"?><Other><item><title>x</title></item></Other>"},
        {"malformed", "<QuillfernProfile><item>"},
    };
    for (const auto& [what, content] : files) {
        SCOPED_TRACE(what);
        // Removes the previous case's file, so the "missing" case and each written case start from
        // nothing.
        if (wxFileExists(env.Work() + "/Transcoding_default.xml"))
            wxRemoveFile(env.Work() + "/Transcoding_default.xml");
        if (content) {
            ASSERT_TRUE(WriteFileBytes(env.Work() + "/Transcoding_default.xml", content));
        }
        // A stored index that would be valid for five profiles, so the empty list is what leaves
        // no selection.
        StoreLong("choTransformProfile", 2);
        prompts.messages.clear();
        Create();
        // Exactly one error box per start, and it names the file.
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].caption, "ERROR");
        EXPECT_TRUE(prompts.messages[0].style & wxICON_ERROR);
        EXPECT_NE(prompts.messages[0].text.Find("Transcoding_default.xml"), wxNOT_FOUND);
        EXPECT_EQ(frame->profileChoice->GetCount(), 0u);
        EXPECT_EQ(frame->profileChoice->GetSelection(), wxNOT_FOUND);
        EXPECT_TRUE(frame->selectedProfile->title.empty());
        EXPECT_TRUE(frame->selectedProfile->exec.empty());
        EXPECT_TRUE(frame->IsShown());
        Destroy();
    }
}

TEST_F(MainWindowTest, StoredChoiceIndexOutsideItsListLeavesNoSelection)
{
    struct Case {
        const char* key;
        long stored;
        bool kept;
    };
    // The last valid indices are 17 for size, 2 for video quality and 3 for audio quality. One
    // past each, and negatives or huge values, must leave no selection.
    const Case cases[] = {
        {"SizeIndex", 17, true},         {"SizeIndex", 18, false},        {"SizeIndex", -1, false},
        {"VideoQualityIndex", 2, true},  {"VideoQualityIndex", 3, false}, {"VideoQualityIndex", -7, false},
        {"AudioQualityIndex", 3, true},  {"AudioQualityIndex", 4, false}, {"AudioQualityIndex", 1000000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString::Format("%s=%ld", c.key, c.stored));
        // All three indices are reset to 0 each round, so a value written by an earlier case does
        // not carry over.
        Store({{"SizeIndex", "0"}, {"VideoQualityIndex", "0"}, {"AudioQualityIndex", "0"}});
        StoreLong(c.key, c.stored);
        Create();
        wxChoice* choice = wxString(c.key) == "SizeIndex"           ? frame->sizeChoice
                           : wxString(c.key) == "VideoQualityIndex" ? frame->videoQualityChoice
                                                                    : frame->audioQualityChoice;
        EXPECT_EQ(choice->GetSelection(), c.kept ? static_cast<int>(c.stored) : wxNOT_FOUND);
        Destroy();
        // No selection is written back as -1.
        if (!c.kept) {
            EXPECT_EQ(StoredText(c.key), "-1");
        }
    }
}

TEST_F(MainWindowTest, ShutDownEmptiesTheTemporaryFolderWithoutFollowingLinks)
{
    Create();
    const wxString temp = env.Home() + "/.Quillfern.dir/temp";
    const wxString outside = env.Root() + "/outside";
    ASSERT_TRUE(wxFileName::Mkdir(outside + "/inner", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(WriteFileBytes(outside + "/keep.txt", "keep"));
    ASSERT_TRUE(WriteFileBytes(outside + "/inner/keep2.txt", "keep"));
    // Files at several depths, a hidden file, a link to a folder outside, a link to a file outside
    // and a link to nothing.
    ASSERT_TRUE(wxFileName::Mkdir(temp + "/sub/deeper", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(WriteFileBytes(temp + "/a.txt", "x"));
    ASSERT_TRUE(WriteFileBytes(temp + "/.hidden", "x"));
    ASSERT_TRUE(WriteFileBytes(temp + "/sub/b.txt", "x"));
    ASSERT_TRUE(WriteFileBytes(temp + "/sub/deeper/c.txt", "x"));
    ASSERT_EQ(symlink(outside.fn_str(), (temp + "/dirlink").fn_str()), 0);
    ASSERT_EQ(symlink((outside + "/keep.txt").fn_str(), (temp + "/sub/filelink").fn_str()), 0);
    ASSERT_EQ(symlink((env.Root() + "/nowhere").fn_str(), (temp + "/dangling").fn_str()), 0);
    // A file with this name in the working folder is removed at shut-down, while other pictures
    // there stay.
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/_snapshot_.jpg", "x"));
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/other.jpg", "x"));
    Destroy();

    // NO_FOLLOW tests the entry itself, so a dangling link still counts as present until it is
    // removed.
    for (const char* gone : {"/a.txt", "/.hidden", "/sub/b.txt", "/sub/deeper/c.txt"})
        EXPECT_FALSE(wxFileName::Exists(temp + gone, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW)) << gone;
    for (const char* link : {"/dirlink", "/sub/filelink", "/dangling"})
        EXPECT_FALSE(wxFileName::Exists(temp + link, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW)) << link;
    // The folders themselves, down to sub/deeper, stay; only files and links inside them are
    // removed.
    EXPECT_TRUE(wxDirExists(temp));
    EXPECT_TRUE(wxDirExists(temp + "/sub/deeper"));
    // Nothing reached through the links was touched.
    EXPECT_EQ(ReadFileBytes(outside + "/keep.txt"), "keep");
    EXPECT_EQ(ReadFileBytes(outside + "/inner/keep2.txt"), "keep");
    EXPECT_FALSE(wxFileExists(env.Work() + "/_snapshot_.jpg"));
    EXPECT_TRUE(wxFileExists(env.Work() + "/other.jpg"));
}

bool ProcessAlive(long pid)
{
    // Signal 0 only checks that the process exists and may be signalled. The pid > 0 guard matters
    // because kill with 0 or a negative pid addresses process groups.
    return pid > 0 && kill(static_cast<pid_t>(pid), 0) == 0;
}

TEST_F(MainWindowTest, ClosingWhileAToolRunsEndsTheTool)
{
    const wxString script = env.Work() + "/slowtool";
    // exec keeps the shell's pid for sleep, so the pid written to the file is the process that
    // must end.
    ASSERT_TRUE(WriteFileBytes(script, "#!/bin/sh\necho $$ > \"$0.pid\"\nexec sleep 300\n"));
    ASSERT_EQ(chmod(script.fn_str(), 0755), 0);
    Create();
    ConvertParam param;
    param.command = script;
    param.index = 0;
    frame->converter->Execute(&param);
    // The script writes its pid, then a line end.
    long pid = 0;
    // Waits for the line end so that a partly written pid is never parsed.
    ASSERT_TRUE(PumpUntil([&] { return wxString(ReadFileBytes(script + ".pid")).EndsWith("\n"); }));
    ASSERT_TRUE(wxString(ReadFileBytes(script + ".pid")).Trim().ToLong(&pid));
    ASSERT_TRUE(ProcessAlive(pid));

    // Close the window the way the user does; the timer and the end of the
    // child must not reach the destroyed window.
    frame->Close();
    // The window is gone once the idle processing in the pump has deleted it.
    EXPECT_TRUE(PumpUntil([] { return wxWindow::FindWindowById(frmMain::ID_FRMMAIN) == nullptr; }));
    // Already deleted by the toolkit, so the fixture must not delete it again.
    frame = nullptr;
    // Closing the window ended the child process.
    EXPECT_TRUE(PumpUntil([&] { return !ProcessAlive(pid); }));
    // Two ticks of a timer with the period of the window's own: a tick of
    // the window's timer would have come by then.
    int ticks = 0;
    wxTimer period;
    period.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++ticks; });
    // A one-second period, the same as the window's own timer.
    period.Start(1000);
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 2; }));
}

// ---------------------------------------------------------------------------
// Commands bound by the event table

TEST_F(MainWindowTest, ExitClosesAndSaves)
{
    Create();
    frame->outputDirectoryText->SetValue("/data/out");
    wxCommandEvent exitEvent(wxEVT_MENU, wxID_EXIT);
    frame->ProcessWindowEvent(exitEvent);
    // Exit closes the window through the normal path, and the idle processing in the pump deletes
    // it.
    EXPECT_TRUE(PumpUntil([] { return wxWindow::FindWindowById(frmMain::ID_FRMMAIN) == nullptr; }));
    frame = nullptr;
    // The close saved the edited output folder and the version.
    EXPECT_EQ(StoredText("txtOutputDirectory"), "/data/out");
    EXPECT_EQ(StoredText("Version"), "1_5_1");
}

TEST_F(MainWindowTest, HandlersOfLaterCommandsSayNothing)
{
    Create();
    // Events whose handlers exist but have nothing to do yet must neither
    // show a box nor disturb the window.
    for (int id : {30004, 30005}) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
    }
    EXPECT_TRUE(prompts.messages.empty());
    // Neither a message nor a dialog was requested.
    EXPECT_EQ(prompts.dialogs, 0);
    EXPECT_TRUE(frame->IsShown());
}

class EventTableProbe : public frmMain
{
public:
    // A subclass can reach the protected static event table that frmMain's event table macros
    // declare.
    static const wxEventTable& Table() { return sm_eventTable; }
};

TEST_F(MainWindowTest, EventTableHasEveryEntryInOrder)
{
    struct Entry {
        wxEventType type;
        int id;
    };
    const Entry expected[] = {
        {wxEVT_GRID_CELL_LEFT_DCLICK, wxID_ANY},
        {wxEVT_GRID_RANGE_SELECTED, wxID_ANY},
        {wxEVT_BUTTON, 10031}, {wxEVT_BUTTON, 10075}, {wxEVT_BUTTON, 10002}, {wxEVT_BUTTON, 10003},
        {wxEVT_BUTTON, 10023}, {wxEVT_BUTTON, 10041}, {wxEVT_BUTTON, 10016}, {wxEVT_BUTTON, 10011},
        {wxEVT_RADIOBUTTON, 10004}, {wxEVT_RADIOBUTTON, 10005},
        {wxEVT_BUTTON, 10007}, {wxEVT_BUTTON, 10073}, {wxEVT_BUTTON, 10054}, {wxEVT_BUTTON, 10065},
        {wxEVT_BUTTON, 10062},
        {wxEVT_CHOICE, 10010}, {wxEVT_CHOICE, 10013}, {wxEVT_CHOICE, 10017}, {wxEVT_CHOICE, 10018},
        {wxEVT_BUTTON, 10019}, {wxEVT_BUTTON, 10008}, {wxEVT_BUTTON, 10072},
        {wxEVT_MENU, 10028}, {wxEVT_MENU, 5006}, {wxEVT_MENU, 10170}, {wxEVT_MENU, 10025},
        {wxEVT_MENU, 10022}, {wxEVT_MENU, 10021}, {wxEVT_MENU, 10027}, {wxEVT_MENU, 10026},
        {wxEVT_MENU, 10042}, {wxEVT_MENU, 10029}, {wxEVT_MENU, 10061}, {wxEVT_MENU, 5014},
        {wxEVT_MENU, 30001}, {wxEVT_MENU, 30003}, {wxEVT_MENU, 30004}, {wxEVT_MENU, 30005},
        {wxEVT_MENU, 30006}, {wxEVT_MENU, 80001},
        {wxEVT_TIMER, 60001},
    };
    const wxEventTableEntry* entries = EventTableProbe::Table().entries;
    size_t n = 0;
    // The table ends with an entry whose handler is null.
    while (entries[n].m_fn)
        ++n;
    ASSERT_EQ(n, std::size(expected));
    for (size_t k = 0; k < n; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(entries[k].m_eventType, expected[k].type);
        EXPECT_EQ(entries[k].m_id, expected[k].id);
        // wxID_ANY as the last id marks an entry for a single id, not a range.
        EXPECT_EQ(entries[k].m_lastId, wxID_ANY);
    }
}

// ---------------------------------------------------------------------------
// About box

std::vector<frmAbout*> AboutBoxes(wxWindow* frame)
{
    // The frame's direct children that are about boxes, in creation order.
    std::vector<frmAbout*> boxes;
    for (wxWindow* child : frame->GetChildren())
        if (auto* box = dynamic_cast<frmAbout*>(child))
            boxes.push_back(box);
    return boxes;
}

TEST_F(MainWindowTest, EveryAboutCommandShowsANewBox)
{
    Create();
    wxCommandEvent about(wxEVT_MENU, wxID_ABOUT);
    frame->ProcessWindowEvent(about);
    // Each command makes a new box rather than reusing the earlier one; the frame's pointer
    // follows the latest.
    frame->ProcessWindowEvent(about);
    const std::vector<frmAbout*> boxes = AboutBoxes(frame);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0], boxes[1]);
    EXPECT_EQ(frame->aboutWindow, boxes[1]);
    for (frmAbout* box : boxes) {
        EXPECT_TRUE(box->IsShown());
        EXPECT_EQ(box->GetId(), frmAbout::ID_FRMABOUT);
        EXPECT_EQ(box->GetTitle(), "frmAbout");
        EXPECT_EQ(box->m_productText->GetLabel(), "Quillfern Ver.");
        EXPECT_EQ(box->m_versionText->GetLabel(), "1.5.1");
        EXPECT_EQ(box->m_closeButton->GetId(), wxID_OK);
        EXPECT_EQ(box->m_closeButton->GetLabel(), "&Close");
        EXPECT_EQ(box->m_logoBitmap->GetSize(), wxSize(128, 128));
        EXPECT_NE(box->GetSize(), wxSize(400, 300));
    }

    // Close hides the box; the main window stays.
    wxCommandEvent close(wxEVT_BUTTON, wxID_OK);
    close.SetEventObject(boxes[0]->m_closeButton);
    // The Close button hides only its own box; the box still exists, as the count below shows.
    boxes[0]->m_closeButton->ProcessWindowEvent(close);
    EXPECT_FALSE(boxes[0]->IsShown());
    EXPECT_TRUE(boxes[1]->IsShown());
    EXPECT_TRUE(frame->IsShown());

    // The close box destroys it.
    boxes[1]->Close();
    EXPECT_TRUE(PumpUntil([&] { return AboutBoxes(frame).size() == 1u; }));
    EXPECT_TRUE(frame->IsShown());
}

TEST_F(MainWindowTest, AboutBoxShowsTwoPartVersionWhenBuildIsZero)
{
    // With a build number of zero, the about box shows only the first two parts of the version.
    AppVersion version(2, 0, 0);
    frmAbout* box = new frmAbout(nullptr, &version, frmAbout::ID_FRMABOUT, "frmAbout", wxDefaultPosition,
                                 SYMBOL_FRMABOUT_SIZE, SYMBOL_FRMABOUT_STYLE);
    EXPECT_EQ(box->m_versionText->GetLabel(), "2.0");
    // The name is lower-case and no such file is in the working folder, so the bitmap is invalid.
    EXPECT_FALSE(box->GetBitmapResource("quillfern128.png").IsOk());
    // The weak reference clears when the box is really deleted, which Destroy defers to idle time.
    wxWeakRef<wxWindow> alive(box);
    box->Destroy();
    EXPECT_TRUE(PumpUntil([&] { return !alive; }));
}

// ---------------------------------------------------------------------------
// The program itself

// The program starts with an argument it does not know, shows its main
// window, and ends cleanly when that window is closed.
TEST_F(MainWindowTest, ProgramStartsAndIgnoresItsArguments)
{
    // The built program in the run folder; the test fails at once if it is absent.
    const wxString program = RunDir() + "/quillfern";
    ASSERT_TRUE(wxFileExists(program));
    // A stored version of this program: no browser is opened.
    Store({{"Version", "1_5_1"}});
    const wxString log = env.Root() + "/stderr.txt";
    wxArrayString arguments;
    arguments.Add("ignored-argument");
    // Its standard error goes to the log, which is printed whenever a check fails.
    ProgramProcess run(program, arguments, log);
    ASSERT_TRUE(run.Started());
    // However slow the start: its main window comes on the screen, or the
    // program ends.
    const Window window = run.WaitForWindow();
    EXPECT_FALSE(run.Ended()) << "the program ended at its start: " << ReadFileBytes(log);
    EXPECT_NE(window, None) << ReadFileBytes(log);
    EXPECT_TRUE(wxDirExists(env.Home() + "/.Quillfern.dir/temp"));

    // Closed, it ends by itself, with success.
    if (window != None) {
        // The window is closed the way a user would, and the program must then exit by itself.
        EXPECT_TRUE(run.CloseAndWaitForEnd(window)) << "the program did not end when its window was closed";
        if (run.Ended()) {
            EXPECT_TRUE(run.EndedWithSuccess()) << run.WaitStatus();
        }
    }
    // Kill is called whether or not the program has already ended.
    run.Kill();
    // "ssert" matches both "Assert" and "assert", so an assertion message of either case in the
    // error output fails the test.
    EXPECT_EQ(ReadFileBytes(log).find("ssert"), std::string::npos) << ReadFileBytes(log);
}

}  // namespace
