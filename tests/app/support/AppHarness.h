// Shared pieces of the main-window tests: a recording
// desktop, event pumping, and a fixture that lays out a working folder from
// the build's and creates the main window in it.
#pragma once

#include "MediaProbe.h"
#include "OnScreen.h"
#include "TestEnv.h"

#include "OsServices.h"
#include "Prompts.h"
#include "ScriptedPrompts.h"

#include <wx/arrstr.h>
#include <wx/image.h>
#include <wx/string.h>
#include <wx/window.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class frmMain;

class RecordingOs : public OsServices
{
public:
    bool OpenUrl(const wxString& url) override;
    bool OpenWithFileManager(const wxString& path, bool wait) override;

    std::vector<wxString> urls;
    std::vector<wxString> opened;
};

// Runs the event loop for a while, or until the condition holds; returns
// whether it holds. The default bound is one that only a failure reaches.
void Pump(int milliseconds);
bool PumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds = kWaitBoundMs);

// Runs the event loop until every event queued for the window so far has
// been handled (a call queued after them has come through).
bool PumpUntilHandled(wxWindow* window, int timeoutMilliseconds = kWaitBoundMs);

// What the screen shows in a rectangle (screen coordinates), as the display
// server has it; an empty picture when it cannot be read.
wxImage ScreenPicture(const wxRect& rect);

template <class T>
T* FindControl(wxWindow* parent, int id)
{
    return dynamic_cast<T*>(parent->FindWindow(id));
}

// Makes a test clip with ffmpeg's lavfi sources: a test pattern of the given
// size and length, with a sine tone unless audio is false. Returns false if
// ffmpeg failed.
bool MakeClip(const wxString& path, double seconds, const wxString& size = "160x120", bool audio = true,
              int rate = 25);


class AppHarness : public TempEnvTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The main window, created in the working folder.
    frmMain* Create();
    void Destroy();

    // Writes values straight into the per-user settings file.
    void Store(const wxString& key, const wxString& value);

    // cores/ of the working folder becomes a folder of its own: the build's
    // tools, with the named one replaced by a script (run with /bin/sh).
    void UseTool(const wxString& name, const std::string& script);

    // Replaces the named tool by a stand-in that notes each call (its
    // arguments, a line) in log and waits while the file hold exists (a
    // minute at most) before it runs the build's tool: what the test does
    // while it holds a call always comes during that call, however fast or
    // slow the machine.
    void HoldTool(const wxString& name, const wxString& log, const wxString& hold);

    // The texts of the message boxes asked so far.
    std::vector<wxString> Messages() const;

    ScriptedPrompts prompts;  // installed for the test's lifetime
    RecordingOs os;
    frmMain* frame = nullptr;

private:
    OsServices* oldOs = nullptr;
};
