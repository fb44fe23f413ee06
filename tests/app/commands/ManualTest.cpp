// Help > Manual of the main window and of the DVD window, with the desktop's
// own opener replaced by a stand-in first in PATH that keeps running (as
// xdg-open does when it runs the viewer itself): the handler returns at
// once, the opener goes on, and the windows stay usable. An opener that
// fails is told to the user once it has ended.
#include "AppHarness.h"

#include "SettingsStore.h"
#include "TestWait.h"
#include "frmdvd.h"
#include "frmmain.h"

#include <gtest/gtest.h>

#include <wx/utils.h>

#include <string>

#include <signal.h>
#include <sys/stat.h>

namespace {

class ManualTest : public AppHarness
{
protected:
    void SetUp() override
    {
        AppHarness::SetUp();
        const wxString bin = env.Root() + "/bin";
        ASSERT_TRUE(wxMkdir(bin));
        // Says that it has started and with what, waits until the test lets
        // it go, then says that it has ended, and ends with the status the
        // release file holds (0 when it is empty), as xdg-open would.
        const std::string script = "#!/bin/sh\necho $$ > '" + Pid().utf8_string() + "'\n"
                                   "printf '%s\\n' \"$@\" > '" + Started().utf8_string() + "'\n" +
                                   ShellWaitWhile("[ ! -e '" + Release().utf8_string() + "' ]") +
                                   "status=$(cat '" + Release().utf8_string() + "')\n"
                                   "[ \"${status:-0}\" = 3 ] && echo \"xdg-open: no method available for opening '$1'\" >&2\n"
                                   ": > '" + Ended().utf8_string() + "'\nexit ${status:-0}\n";
        ASSERT_TRUE(WriteFileBytes(bin + "/xdg-open", script));
        ASSERT_EQ(chmod((bin + "/xdg-open").fn_str(), 0755), 0);
        wxString path;
        wxGetEnv("PATH", &path);
        env.SetEnv("PATH", bin + ":" + path);
        // The desktop's own services, which start the opener. This version
        // has started before, so the opener sees the manual alone, not the
        // update page of a first start.
        recorder = OsServices::Set(nullptr);
        SettingsStore store;
        store.Write("Version", "1_5_1");
        ASSERT_TRUE(store.Flush());
    }
    void TearDown() override
    {
        OsServices::Set(recorder);
        AppHarness::TearDown();
    }

    // Forgets what the last opener said, then chooses Help > Manual in the
    // window and waits until the opener has started.
    void ChooseManual(wxWindow* window, int item)
    {
        for (const wxString& file : {Pid(), Started(), Release(), Ended()}) {
            if (wxFileExists(file))
                wxRemoveFile(file);
        }
        prompts.Clear();
        wxCommandEvent menu(wxEVT_MENU, item);
        menu.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(menu);
        ASSERT_TRUE(PumpUntil([&] { return wxFileExists(Started()); }));
    }
    // The opener's process, while it runs and until its end is handled.
    pid_t Opener() const { return std::stoi(ReadFileBytes(Pid())); }

    wxString Pid() const { return env.Root() + "/pid"; }
    wxString Started() const { return env.Root() + "/started"; }
    wxString Release() const { return env.Root() + "/release"; }
    wxString Ended() const { return env.Root() + "/ended"; }

    OsServices* recorder = nullptr;
};

TEST_F(ManualTest, TheManualIsOpenedWithoutWaitingForTheOpener)
{
    Create();
    ASSERT_NE(frame, nullptr);
    const struct {
        const char* window;
        wxWindow* target;
        int item;
    } cases[] = {
        {"main window", frame, frmMain::ID_MENUITEM_MANUAL},
        {"DVD window", frame->dvdWindow, frmDVD::ID_MENUITEM_DVD_MANUAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        ChooseManual(c.target, c.item);
        // The handler is over; the opener has the manual and still runs.
        EXPECT_FALSE(wxFileExists(Ended()));
        EXPECT_EQ(ReadFileBytes(Started()), env.Work().utf8_string() + "/manual.pdf\n");
        const pid_t opener = Opener();
        ASSERT_TRUE(WriteFileBytes(Release(), ""));
        EXPECT_TRUE(PumpUntil([&] { return wxFileExists(Ended()); }));
        // An opener that opened the manual has nothing to say, also once
        // its end has been handled.
        EXPECT_TRUE(PumpUntil([&] { return kill(opener, 0) != 0; }));
        HandlePendingEvents();
        EXPECT_TRUE(Messages().empty());
    }
}

// When the opener cannot open the manual (xdg-open: no program for the
// file, the file missing, the program failing), the window that asked says
// so, why, and where the manual is, once the opener has ended; the windows
// were usable all the while.
TEST_F(ManualTest, AManualThatCannotBeOpenedIsToldWithWhereItIs)
{
    Create();
    ASSERT_NE(frame, nullptr);
    const struct {
        const char* window;
        int item;
        int status;
        const char* why;
    } cases[] = {
        {"main window", frmMain::ID_MENUITEM_MANUAL, 3, "no program to open it"},
        {"DVD window", frmDVD::ID_MENUITEM_DVD_MANUAL, 3, "no program to open it"},
        {"main window", frmMain::ID_MENUITEM_MANUAL, 2, "the file is missing"},
        {"main window", frmMain::ID_MENUITEM_MANUAL, 4, "ended with status 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + std::to_string(c.status));
        wxWindow* target = c.item == frmMain::ID_MENUITEM_MANUAL ? static_cast<wxWindow*>(frame) : frame->dvdWindow;
        ChooseManual(target, c.item);
        // Nothing is said while the opener runs.
        EXPECT_TRUE(Messages().empty());
        ASSERT_TRUE(WriteFileBytes(Release(), std::to_string(c.status)));
        ASSERT_TRUE(PumpUntil([&] { return !Messages().empty(); }));
        const auto messages = Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].Find("The manual could not be opened"), wxNOT_FOUND) << messages[0];
        EXPECT_NE(messages[0].Find(c.why), wxNOT_FOUND) << messages[0];
        EXPECT_NE(messages[0].Find(env.Work() + "/manual.pdf"), wxNOT_FOUND) << messages[0];
    }

    // The window has gone before its opener failed: nothing is shown.
    ChooseManual(frame, frmMain::ID_MENUITEM_MANUAL);
    const pid_t opener = Opener();
    Destroy();
    ASSERT_TRUE(WriteFileBytes(Release(), "3"));
    // Its end is handled when it is reaped: then no such process is left.
    ASSERT_TRUE(PumpUntil([&] { return kill(opener, 0) != 0; }));
    HandlePendingEvents();
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
