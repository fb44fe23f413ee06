// Help > Manual of the main window and of the DVD window, with the desktop's
// own opener replaced by a stand-in first in PATH that keeps running (as
// xdg-open does when it runs the viewer itself): the handler returns at
// once, the opener goes on, and the windows stay usable.
#include "AppHarness.h"

#include "SettingsStore.h"
#include "TestWait.h"
#include "frmdvd.h"
#include "frmmain.h"

#include <gtest/gtest.h>

#include <wx/utils.h>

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
        // it go, then says that it has ended.
        const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + Started().utf8_string() + "'\n" +
                                   ShellWaitWhile("[ ! -e '" + Release().utf8_string() + "' ]") + ": > '" +
                                   Ended().utf8_string() + "'\n";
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
        for (const wxString& file : {Started(), Release(), Ended()}) {
            if (wxFileExists(file))
                wxRemoveFile(file);
        }
        wxCommandEvent menu(wxEVT_MENU, c.item);
        menu.SetEventObject(c.target);
        c.target->GetEventHandler()->ProcessEvent(menu);
        // The handler is over; the opener has the manual and still runs.
        ASSERT_TRUE(PumpUntil([&] { return wxFileExists(Started()); }));
        EXPECT_FALSE(wxFileExists(Ended()));
        EXPECT_EQ(ReadFileBytes(Started()), env.Work().utf8_string() + "/manual.pdf\n");
        ASSERT_TRUE(WriteFileBytes(Release(), ""));
        EXPECT_TRUE(PumpUntil([&] { return wxFileExists(Ended()); }));
    }
}

}  // namespace
