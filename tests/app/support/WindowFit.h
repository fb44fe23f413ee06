// Checks that a window shows its controls whole and lies on the display,
// and a way to run test cases again on a display of another size.
#pragma once

#include "CommandLine.h"
#include "TestEnv.h"
#include "Utils.h"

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
#include <sys/stat.h>

// The part of the display that windows may take.
inline wxRect DisplayAreaOf(const wxWindow* window)
{
    const int display = wxDisplay::GetFromWindow(window);
    return wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
}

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
// left to the caller, as are the windows in skip; an empty text has nothing to show; GTK gives a text
// entry a preferred height that follows the height it was given, so only
// its width is compared.
inline void ExpectControlsWhole(wxTopLevelWindow* window, std::initializer_list<const wxWindow*> skip = {})
{
    const wxSize client = window->GetClientSize();
    const wxSize least = window->GetSizer()->GetMinSize();
    EXPECT_GE(client.x, least.x);
    EXPECT_GE(client.y, least.y);
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown() || std::find(skip.begin(), skip.end(), child) != skip.end() || wxDynamicCast(child, wxGrid) || wxDynamicCast(child, wxMenuBar) ||
            wxDynamicCast(child, wxStatusBar))
            continue;
        auto* text = wxDynamicCast(child, wxStaticText);
        if (text && text->GetLabel().empty())
            continue;
        const wxString what = wxString(child->GetClassInfo()->GetClassName()) + " \"" + child->GetLabel() + "\"";
        SCOPED_TRACE(what.utf8_string());
        child->InvalidateBestSize();
        const wxSize best = child->GetBestSize();
        const wxSize size = child->GetSize();
        EXPECT_GE(size.x, best.x);
        if (!wxDynamicCast(child, wxTextCtrl)) {
            EXPECT_GE(size.y, best.y);
        }
        const wxRect rect = child->GetRect();
        EXPECT_GE(rect.x, 0);
        EXPECT_GE(rect.y, 0);
        EXPECT_LE(rect.GetRight(), client.x - 1);
        EXPECT_LE(rect.GetBottom(), client.y - 1);
    }
}

// Set in a test program that runs on a display of another size: the size
// ("1024x768") that its display must have.
inline const char* kDisplaySizeVariable = "QF_TEST_DISPLAY_SIZE";

// In a run started by RunOnDisplay: the display has the size asked for.
inline void ExpectTheDisplayAskedFor()
{
    wxString wanted;
    if (!wxGetEnv(kDisplaySizeVariable, &wanted))
        return;
    const wxRect full = wxDisplay(0u).GetGeometry();
    EXPECT_EQ(wxString::Format("%dx%d", full.width, full.height), wanted);
}

// Runs the test cases that filter names in this test program again, on a
// virtual display of the given size ("1024x768") of their own; returns the
// program's exit code and its output.
inline int RunOnDisplay(const TempEnv& env, const wxString& size, const wxString& filter, wxString* output)
{
    const wxString script = env.Root() + "/on-display.sh";
    const std::string body =
        "#!/bin/sh\n"
        "dir=$(mktemp -d)\n"
        "Xvfb -displayfd 3 -screen 0 \"$1\"x24 -nolisten tcp 3>\"$dir/display\" >\"$dir/log\" 2>&1 &\n"
        "server=$!\n"
        "tries=0\n"
        "while [ ! -s \"$dir/display\" ]; do\n"
        "  tries=$((tries + 1))\n"
        "  if [ $tries -gt 600 ] || ! kill -0 $server 2>/dev/null; then cat \"$dir/log\"; kill $server; rm -rf \"$dir\"; exit 99; fi\n"
        "  sleep 0.05\n"
        "done\n"
        "DISPLAY=\":$(cat \"$dir/display\")\" " +
        std::string(kDisplaySizeVariable) +
        "=\"$1\" \"$2\" \"--gtest_filter=$3\" 2>&1\n"
        "rc=$?\n"
        "kill $server 2>/dev/null\n"
        "wait $server 2>/dev/null\n"
        "rm -rf \"$dir\"\n"
        "exit $rc\n";
    if (!WriteFileBytes(script, body) || chmod(script.fn_str(), 0755) != 0)
        return -1;
    const wxString program = wxStandardPaths::Get().GetExecutablePath();
    wxString err;
    const int rc = SyncExecute(CommandLine::Quote(script) + " " + CommandLine::Quote(size) + " " +
                                   CommandLine::Quote(program) + " " + CommandLine::Quote(filter),
                               output, &err, true);
    *output += err;
    return rc;
}
