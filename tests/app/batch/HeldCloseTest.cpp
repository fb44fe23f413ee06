// A close that has to wait for a tool: the status bar says so and the window
// stays; asked a second time, the window ends the tools it waits for (their
// whole process group) and closes without any failure box, taking back what
// an ended joiner had begun to write. And the tray request, which waits for
// the desktop's unmount tool, holds a close back as every other wait does.
#include "BatchSupport.h"

#include "OpticalDrive.h"
#include "SettingsStore.h"
#include "frmdvd.h"

#include <wx/app.h>
#include <wx/weakref.h>

namespace {

const char kHeldText[] = "The window closes when the running tool has ended.";

class HeldCloseTest : public CloseTest
{
protected:
    void SetUp() override
    {
        CloseTest::SetUp();
        RemoveIfThere(SettingsStore::DefaultLocalPath());
    }
};

TEST_F(HeldCloseTest, ASecondCloseEndsTheToolThatIsWaitedForAndTheWindowCloses)
{
    enum class What { JOINER, PREVIEW_GRAB, DVD_IDENTIFICATION };
    const struct {
        const char* name;
        What what;
    } cases[] = {
        {"joining step", What::JOINER},
        {"preview grab", What::PREVIEW_GRAB},
        {"identification of the DVD window", What::DVD_IDENTIFICATION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const wxString& file : {started, toolPid, helperPid, SettingsStore::DefaultLocalPath(),
                                     out + "/all.mp4"})
            RemoveIfThere(file);
        prompts.Clear();

        switch (c.what) {
        case What::JOINER:
            OpenWithHangingJoiner(Clip("a.avi", 0.2), Clip("b.avi", 0.2));
            break;
        case What::PREVIEW_GRAB:
            OpenWithHangingGrab();
            break;
        case What::DVD_IDENTIFICATION:
            Open(SINGLE);
            UseTool("mplayer", Hangs());
            // The hidden window's controls, as its first showing builds them.
            frame->dvdWindow->BuildControls();
            frame->dvdWindow->textDvdFolder->SetValue(env.Root());
            break;
        }
        CountCloseRequests();

        wxWeakRef<wxWindow> alive(frame);
        bool heldAndSaid = false;
        wxString statusWhileHeld;
        WhenReady closeOnce([&] { return wxFileExists(started); }, [&] { PressCloseBox(frame); });
        WhenReady closeAgain([&] { return closeRequests == 1; }, [&] {
            // The loop's next idle time, when windows that were closed go.
            wxTheApp->ProcessIdle();
            statusWhileHeld = Status();
            heldAndSaid = alive && frame->IsShown() && statusWhileHeld == kHeldText;
            PressCloseBox(frame);
        });
        Rescue rescue(toolPid);

        // The grab and the identification return when their tool has ended.
        switch (c.what) {
        case What::JOINER:
            ClickConvert();
            break;
        case What::PREVIEW_GRAB: {
            wxCommandEvent preview(wxEVT_BUTTON, frmMain::ID_BUTTON_PREVIEW);
            preview.SetEventObject(frame);
            frame->GetEventHandler()->ProcessEvent(preview);
            break;
        }
        case What::DVD_IDENTIFICATION: {
            frmDVD* dvd = frame->dvdWindow;
            wxCommandEvent openFolder(wxEVT_BUTTON, frmDVD::ID_BUTTON_OPEN_FOLDER);
            openFolder.SetEventObject(dvd);
            dvd->GetEventHandler()->ProcessEvent(openFolder);
            break;
        }
        }
        const bool gone = UntilGone(alive, rescue);
        ASSERT_TRUE(closeOnce.done) << "the tool never started";
        ASSERT_TRUE(closeAgain.done) << "the first close never reached the window";
        EXPECT_TRUE(heldAndSaid) << statusWhileHeld.utf8_string();
        EXPECT_FALSE(rescue.used) << "the second close did not end the tool";
        ASSERT_TRUE(gone);
        // The held close, the one that ended the tool, and the held close
        // carried out by the window itself.
        EXPECT_EQ(3, closeRequests);
        // The tool and its helper are gone, nothing was said in a box, the
        // cut-short joined file went and the settings were saved.
        EXPECT_TRUE(PumpUntil([&] { return HangingToolGone(); }));
        EXPECT_TRUE(Messages().empty()) << Messages()[0].utf8_string();
        EXPECT_FALSE(wxFileExists(out + "/all.mp4"));
        EXPECT_TRUE(SettingsSaved());
        // A window made afterwards runs its tools again.
        EXPECT_FALSE(SynchronousWait::Ending());
    }
}

// Drives of the test whose disc is mounted; the unmount is the computer's
// own (the desktop's tool first in PATH), the tray always moves.
class MountedDrive : public OpticalDrive
{
public:
    std::vector<Drive> Drives() override { return {{"/dev/sr0", "/media/DISC"}}; }
    bool MoveTray(const wxString&, bool) override
    {
        ++trayMoves;
        return true;
    }
    int trayMoves = 0;
};

TEST_F(HeldCloseTest, ClosingWhileTheTrayRequestUnmountsTheDiscWaitsForTheUnmount)
{
    // The desktop's unmount tool, first in PATH, waits until the test lets
    // it go (a minute at most).
    const wxString bin = env.Root() + "/bin";
    ASSERT_TRUE(wxMkdir(bin));
    ASSERT_TRUE(WriteScript(bin + "/udisksctl", WaitForRelease()));
    wxString path;
    wxGetEnv("PATH", &path);
    env.SetEnv("PATH", bin + ":" + path);
    MountedDrive drive;
    OpticalDrive* before = OpticalDrive::Set(&drive);

    Open(SINGLE);
    CountCloseRequests();
    frmDVD* dvd = frame->dvdWindow;
    wxWeakRef<wxWindow> alive(frame);
    wxWeakRef<wxWindow> dvdAlive(dvd);
    bool stayedDuringTheWait = false;
    CloseDuringTheWait closing(*this, [&] { PressCloseBox(frame); }, [&] {
        stayedDuringTheWait = alive && dvdAlive && frame->IsShown() && Status() == kHeldText;
    });
    // Returns when the tray request is over.
    dvd->BuildControls();
    dvd->textDvdFolder->SetValue("default value");
    wxCommandEvent eject(wxEVT_BUTTON, frmDVD::ID_BITMAPBUTTON_EJECT);
    eject.SetEventObject(dvd);
    dvd->GetEventHandler()->ProcessEvent(eject);

    ASSERT_TRUE(closing.releaseIt.done) << "the close request never reached the window";
    EXPECT_TRUE(stayedDuringTheWait);
    ASSERT_TRUE(dvdAlive);
    // The request went on to the tray once the disc was unmounted.
    EXPECT_EQ(1, drive.trayMoves);
    EXPECT_TRUE(dvd->doorOpen);

    ASSERT_TRUE(PumpUntil([&] { return !alive; }));
    frame = nullptr;
    EXPECT_FALSE(dvdAlive);
    EXPECT_TRUE(SettingsSaved());
    OpticalDrive::Set(before == &drive ? nullptr : before);
}

}  // namespace
