// Checks that a window shows its controls whole and lies on the display,
// and a way to run test cases again on a display of another size.
#pragma once

#include "CommandLine.h"
#include "OnScreen.h"
#include "TestEnv.h"
#include "TestWait.h"
#include "Toolkit.h"
#include "Utils.h"
#include "WindowPlacement.h"

#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <initializer_list>
#include <string>

// All of the window lies on the display.
inline void ExpectOnDisplay(const wxTopLevelWindow* window)
{
    const wxRect area = DisplayAreaOf(window);
    const wxRect rect = window->GetScreenRect();
    EXPECT_TRUE(area.Contains(rect)) << "window " << rect.x << "," << rect.y << " " << rect.width << "x"
                                     << rect.height << " display area " << area.x << "," << area.y << " "
                                     << area.width << "x" << area.height;
}

// Every shown control of the window is as large as it wants to be, and
// lies inside the window: no text is cut, nothing is squeezed. A grid is
// left to the caller, as are the windows in skip; an empty text has nothing
// to show; GTK gives a text entry a preferred height that follows the
// height it was given, so only its width is compared.
inline void ExpectControlsWhole(wxTopLevelWindow* window, std::initializer_list<const wxWindow*> skip = {})
{
    const wxSize client = window->GetClientSize();
    const wxSize least = window->GetSizer()->GetMinSize();
    EXPECT_GE(client.x, least.x);
    EXPECT_GE(client.y, least.y);
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown() || std::find(skip.begin(), skip.end(), child) != skip.end() ||
            dynamic_cast<wxGrid*>(child) || dynamic_cast<wxMenuBar*>(child) || dynamic_cast<wxStatusBar*>(child))
            continue;
        auto* text = dynamic_cast<wxStaticText*>(child);
        if (text && text->GetLabel().empty())
            continue;
        const wxString what = wxString(child->GetClassInfo()->GetClassName()) + " \"" + child->GetLabel() + "\"";
        SCOPED_TRACE(what.utf8_string());
        child->InvalidateBestSize();
        const wxSize best = child->GetBestSize();
        const wxSize size = child->GetSize();
        EXPECT_GE(size.x, best.x);
        if (!dynamic_cast<wxTextCtrl*>(child)) {
            EXPECT_GE(size.y, best.y);
        }
        const wxRect rect = child->GetRect();
        EXPECT_GE(rect.x, 0);
        EXPECT_GE(rect.y, 0);
        EXPECT_LE(rect.GetRight(), client.x - 1);
        EXPECT_LE(rect.GetBottom(), client.y - 1);
    }
}

// The window as the display server shows it, judged once it is there and
// any refit for a window manager's frame is done: all of it, with the frame
// the manager put around it, lies within the display's work area, and its
// inside (as the toolkit laid it out) is no smaller than its layout's least
// size, so that nothing in it is squeezed or cut.
inline void ExpectWholeOnTheScreen(wxTopLevelWindow* window)
{
    const wxRect area = DisplayAreaOf(window);
    const auto whole = [window, &area] {
        const wxSize inside = Toolkit::LaidOutClientSize(window);
        const wxSize least = window->GetSizer()->GetMinSize();
        return IsOnScreen(window) && area.Contains(FramedOnScreen(window)) && inside.x >= least.x &&
               inside.y >= least.y;
    };
    WaitUntil(whole, kWaitBoundMs);
    const wxRect framed = FramedOnScreen(window);
    EXPECT_TRUE(area.Contains(framed)) << "framed " << framed.x << "," << framed.y << " " << framed.width << "x"
                                       << framed.height << " on a work area " << area.x << "," << area.y << " "
                                       << area.width << "x" << area.height << "; " << ScreenState(window);
    const wxSize inside = Toolkit::LaidOutClientSize(window);
    const wxSize least = window->GetSizer()->GetMinSize();
    EXPECT_GE(inside.x, least.x) << ScreenState(window);
    EXPECT_GE(inside.y, least.y) << ScreenState(window);
}

// Set in a test program that runs on a display of another size: the size
// ("1024x768") that its display must have, and the window manager, if any,
// that runs beside it.
inline const char* kDisplaySizeVariable = "QF_TEST_DISPLAY_SIZE";
inline const char* kWindowManagerVariable = "QF_TEST_WM";

// In a run started by RunOnDisplay: the display has the size asked for, and
// the window manager asked for runs on it.
inline void ExpectTheDisplayAskedFor()
{
    wxString wanted;
    if (!wxGetEnv(kDisplaySizeVariable, &wanted))
        return;
    const wxRect full = wxDisplay(0u).GetGeometry();
    EXPECT_EQ(wxString::Format("%dx%d", full.width, full.height), wanted);
    wxString manager;
    if (wxGetEnv(kWindowManagerVariable, &manager) && !manager.empty()) {
        EXPECT_TRUE(WindowManagerRuns()) << manager.utf8_string();
    }
}

// Whether this run is one that RunOnDisplay started.
inline bool OnADisplayOfItsOwn()
{
    wxString ignored;
    return wxGetEnv(kDisplaySizeVariable, &ignored);
}

// Runs the test cases that filter names in this test program again, on a
// virtual display of the given size ("1024x768") of their own, with the
// window manager command (for instance "openbox") beside them when one is
// named; returns the program's exit code and its output.
inline int RunOnDisplay(const wxString& size, const wxString& filter, wxString* output,
                        const wxString& windowManager = wxString())
{
    const wxString program = wxStandardPaths::Get().GetExecutablePath();
    const wxString display = SourceDir() + "/tests/support/with-display.sh";
    wxString command = "/usr/bin/env " + CommandLine::Quote("QF_SCREEN=" + size + "x24") + " " +
                       CommandLine::Quote(wxString(kDisplaySizeVariable) + "=" + size) + " " +
                       CommandLine::Quote(wxString(kWindowManagerVariable) + "=" + windowManager) + " " +
                       CommandLine::Quote(display) + " " + CommandLine::Quote(program) + " " +
                       CommandLine::Quote("--gtest_filter=" + filter);
    wxString err;
    const int rc = SyncExecute(command, output, &err, true);
    *output += err;
    return rc;
}

// A display that RunOnDisplay makes: its size ("1024x768") and the window
// manager beside it ("" for none).
struct TestDisplay {
    const char* size;
    const char* manager;
};

// Runs the test cases that filter names again on each of the displays;
// every run passes the given number of tests. Skipped in a run that is on
// a display of its own already.
inline void ExpectPassingOnDisplays(const wxString& filter, int tests, std::initializer_list<TestDisplay> displays)
{
    if (OnADisplayOfItsOwn())
        GTEST_SKIP() << "already on a display of its own";
    const wxString passed = wxString::Format("[  PASSED  ] %d test%s", tests, tests == 1 ? "" : "s");
    for (const TestDisplay& d : displays) {
        SCOPED_TRACE(std::string(d.size) + " " + d.manager);
        wxString output;
        EXPECT_EQ(RunOnDisplay(d.size, filter, &output, d.manager), 0) << output.utf8_string();
        EXPECT_TRUE(output.Contains(passed)) << output.utf8_string();
    }
}
