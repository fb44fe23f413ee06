// Closing the main window while the program waits for a tool with the
// event loop running (the joining step, the DVD window's identification):
// the window stays until the wait is over, then the program ends as after
// any close. And a close during an ordinary step ends that step at once.
#include "BatchSupport.h"
#include "Keyboard.h"

#include "SettingsStore.h"
#include "frmdvd.h"

#include <wx/uiaction.h>
#include <wx/weakref.h>

namespace {

enum class CloseBy { CLOSE_BOX, EXIT_MENU, CTRL_Q };

const char* Name(CloseBy how)
{
    switch (how) {
    case CloseBy::CLOSE_BOX: return "close box";
    case CloseBy::EXIT_MENU: return "File > Exit";
    case CloseBy::CTRL_Q: return "Ctrl+Q";
    }
    return "";
}

class ClosingTest : public CloseTest
{
protected:
    // Asks the main window to close as the user does.
    void RequestClose(CloseBy how)
    {
        switch (how) {
        case CloseBy::CLOSE_BOX:
            PressCloseBox(frame);
            break;
        case CloseBy::EXIT_MENU: {
            wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
            exit.SetEventObject(frame);
            frame->GetEventHandler()->ProcessEvent(exit);
            break;
        }
        case CloseBy::CTRL_Q: {
            // The window has the keyboard (see TakeKeyboard).
            wxUIActionSimulator sim;
            sim.Char('q', wxMOD_CONTROL);
            break;
        }
        }
    }

    // Puts the window on the screen with the keyboard, so that a key the
    // test types reaches it.
    void TakeKeyboard() { ASSERT_TRUE(::TakeKeyboard(frame)) << "the window never got the keyboard"; }
};

TEST_F(ClosingTest, ClosingDuringTheJoiningStepWaitsForIt)
{
    for (CloseBy how : {CloseBy::CLOSE_BOX, CloseBy::EXIT_MENU, CloseBy::CTRL_Q}) {
        SCOPED_TRACE(Name(how));
        for (const wxString& file : {started, release, SettingsStore::DefaultLocalPath(), out + "/all.mp4"})
            RemoveIfThere(file);
        Open(SCRIPT);
        ASSERT_TRUE(WriteScript(env.Work() + "/tool.sh", "printf video > \"$last\"\n"));
        UseTool("mp4box", WaitForRelease() + "for a; do last=$a; done\nprintf joined > \"$last\"\n");
        AddRow(Clip("a.avi", 0.2));
        AddRow(Clip("b.avi", 0.2));
        frame->combinedVideoCheck->SetValue(true);
        prompts.AnswerText("all");
        CountCloseRequests();
        if (how == CloseBy::CTRL_Q) {
            TakeKeyboard();
            ASSERT_FALSE(HasFatalFailure());
        }

        wxWeakRef<wxWindow> alive(frame);
        bool stayedDuringTheWait = false;
        int requestsDuringTheWait = 0;
        CloseDuringTheWait closing(*this, [&] { RequestClose(how); }, [&] {
            stayedDuringTheWait = alive && frame->IsShown();
            requestsDuringTheWait = closeRequests;
        });
        ClickConvert();
        const bool gone = PumpUntil([&] { return !alive; });
        if (!gone) {
            // Let the joiner go, so that the next case starts clean.
            WriteFileBytes(release, "");
            WaitBatch();
        } else {
            frame = nullptr;
        }
        ASSERT_TRUE(closing.closeIt.done);
        ASSERT_TRUE(closing.releaseIt.done) << "the close request never reached the window";
        ASSERT_TRUE(gone);
        EXPECT_TRUE(stayedDuringTheWait);
        // The request was held back, then carried out by the window itself.
        EXPECT_EQ(1, requestsDuringTheWait);
        EXPECT_EQ(2, closeRequests);
        // The join ran to its end, and the window saved its settings.
        EXPECT_EQ("joined", ReadFileBytes(out + "/all.mp4"));
        EXPECT_TRUE(SettingsSaved());
    }
}

TEST_F(ClosingTest, ClosingDuringAnIdentificationOfTheDvdWindowWaitsForIt)
{
    Open(SINGLE);
    const wxString runs = env.Root() + "/mplayer-runs";
    UseTool("mplayer", "echo run >> '" + runs.utf8_string() + "'\n" + WaitForRelease() +
                           "printf 'ID_DVD_TITLES=1\\nID_DVD_TITLE_1_LENGTH=100\\n'\n");
    CountCloseRequests();
    RemoveIfThere(SettingsStore::DefaultLocalPath());

    frmDVD* dvd = frame->dvdWindow;
    wxWeakRef<wxWindow> alive(frame);
    wxWeakRef<wxWindow> dvdAlive(dvd);
    bool stayedDuringTheWait = false;
    CloseDuringTheWait closing(*this, [&] { PressCloseBox(frame); }, [&] { stayedDuringTheWait = alive && dvdAlive; });
    // Returns when the identification is over.
    dvd->BuildControls();
    dvd->textDvdFolder->SetValue(env.Root());
    wxCommandEvent openFolder(wxEVT_BUTTON, frmDVD::ID_BUTTON_OPEN_FOLDER);
    openFolder.SetEventObject(dvd);
    dvd->GetEventHandler()->ProcessEvent(openFolder);

    ASSERT_TRUE(closing.releaseIt.done) << "the close request never reached the window";
    EXPECT_TRUE(stayedDuringTheWait);
    ASSERT_TRUE(dvdAlive);
    // The window read the tool's answer before anything went away.
    EXPECT_EQ(1, dvd->gridTitle->GetNumberRows());

    ASSERT_TRUE(PumpUntil([&] { return !alive; }));
    frame = nullptr;
    EXPECT_FALSE(dvdAlive);
    EXPECT_TRUE(SettingsSaved());
    // The snapshot that the identification asked for was still queued when
    // the close went ahead: it started no tool under the going window.
    EXPECT_EQ("run\n", ReadFileBytes(runs));
}

// Nothing waits during an ordinary step: the window closes at once, the
// tool ends with it and its half-written output goes.
TEST_F(ClosingTest, ClosingDuringAConversionEndsItAndTakesBackItsOutput)
{
    Open(SCRIPT);
    const wxString pidFile = env.Root() + "/child.pid";
    ASSERT_TRUE(WriteScript(env.Work() + "/tool.sh", "printf partial > \"$last\"; sleep 300 & echo $! > '" +
                                                         pidFile.utf8_string() + "'; wait\n"));
    const wxString input = Clip("slow.avi", 0.2);
    const std::string bytes = ReadFileBytes(input);
    ASSERT_TRUE(WriteFileBytes(out + "/older.mp4", "older"));
    AddRow(input);
    ClickConvert();
    ASSERT_TRUE(PumpUntil([&] { return LineWritten(pidFile); }));
    long pid = 0;
    ASSERT_TRUE(wxString(ReadFileBytes(pidFile)).Trim().ToLong(&pid));

    wxWeakRef<wxWindow> alive(frame);
    PressCloseBox(frame);
    ASSERT_TRUE(PumpUntil([&] { return !alive; }));
    frame = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return ProcessGone(pid); }));
    EXPECT_FALSE(wxFileExists(out + "/slow.mp4"));
    EXPECT_EQ("older", ReadFileBytes(out + "/older.mp4"));
    EXPECT_EQ(bytes, ReadFileBytes(input));
}

}  // namespace
