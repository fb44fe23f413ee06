/*
 * Supports the main-window tests with a recording set of OS services that notes URLs and paths
 * instead of opening them, helpers that pump the event loop, screen capture and test-clip making
 * through external commands, and the AppHarness fixture. SetUp fills the working folder with links
 * to what the build put in RunDir and installs the recording services, saving the previous ones.
 * TearDown destroys the frame and puts those previous services back. Create and Destroy manage the
 * one frame. UseTool and HoldTool replace a single tool under cores/ with a shell script while
 * leaving the build's copy untouched.
 */
#include "AppHarness.h"

#include "CommandLine.h"
#include "SettingsStore.h"
#include "TestWait.h"
#include "Utils.h"
#include "frmmain.h"

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include <chrono>
#include <memory>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

// Nothing is opened; returning true makes the program carry on as if it had been.
bool RecordingOs::OpenUrl(const wxString& url)
{
    urls.push_back(url);
    return true;
}

// The wait flag is ignored, since nothing is launched.
bool RecordingOs::OpenWithFileManager(const wxString& path, bool)
{
    opened.push_back(path);
    return true;
}

void Pump(int milliseconds)
{
    // The condition never holds, so this always runs for the whole time.
    PumpUntil([] { return false; }, milliseconds);
}

// The condition is checked after each round of events, so it is checked at least once even with a
// timeout of 0. Rounds are 10 ms apart.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    while (true) {
        // Passing true makes a nested call return quietly instead of complaining about reentry.
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

wxImage ScreenPicture(const wxRect& rect)
{
    if (rect.IsEmpty())
        return wxImage();
    // The toolkit's screen device context reads nothing back on GTK 3: the
    // X server's picture is taken with ImageMagick's import instead.
    const wxString shot = wxFileName::CreateTempFileName("qf_screen");
    wxString out, err;
    // A rectangle at 10,20 of 300x200 gives the crop "300x200+10+20". The "png:" prefix sets the
    // format, since the temporary name has no .png extension.
    SyncExecute("import -window root -crop " +
                    wxString::Format("%dx%d+%d+%d", rect.GetWidth(), rect.GetHeight(), rect.GetX(), rect.GetY()) +
                    " " + CommandLine::Quote("png:" + shot),
                &out, &err, true);
    wxImage image;
    {
        // If import failed, the load error is kept silent and an empty image is returned.
        wxLogNull quiet;
        image.LoadFile(shot, wxBITMAP_TYPE_PNG);
    }
    wxRemoveFile(shot);
    return image;
}

bool PumpUntilHandled(wxWindow* window, int timeoutMilliseconds)
{
    // Shared: the call may come after a wait that gave up.
    const auto handled = std::make_shared<bool>(false);
    // The call is queued behind the events already waiting, so once it has run, those events have
    // been handled.
    window->CallAfter([handled] { *handled = true; });
    return PumpUntil([handled] { return *handled; }, timeoutMilliseconds);
}

bool MakeClip(const wxString& path, double seconds, const wxString& size, bool audio, int rate)
{
    wxArrayString args;
    wxString command = "/usr/bin/ffmpeg -v error -y -f lavfi -i " +
                       wxString::Format("testsrc=size=%s:rate=%d:duration=%s", size, rate,
                                        FormatDoubleC(seconds));
    if (audio)
        command += " -f lavfi -i " + wxString::Format("sine=frequency=440:sample_rate=44100:duration=%s",
                                                      FormatDoubleC(seconds));
    command += " -pix_fmt yuv420p -c:v mpeg4 -q:v 5";
    if (audio)
        command += " -c:a aac -b:a 64k";
    // -shortest ends the output with its shortest input.
    command += " -shortest " + CommandLine::Quote(path);
    wxString out, err;
    // Success needs both a zero exit status and the output file on disk.
    return SyncExecute(command, &out, &err, true) == 0 && wxFileName::FileExists(path);
}

void AppHarness::SetUp()
{
    // PNG serves as the marker, so handlers are added only once per process and never twice across
    // tests.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) {
        wxImage::AddHandler(new wxXPMHandler);
        wxImage::AddHandler(new wxPNGHandler);
        wxImage::AddHandler(new wxJPEGHandler);
        wxImage::AddHandler(new wxGIFHandler);
    }
    // The working folder: links to everything the build assembled, the
    // program itself aside; the profile file is copied so tests may change it.
    wxDir run(RunDir());
    ASSERT_TRUE(run.IsOpened()) << RunDir();
    wxString name;
    for (bool more = run.GetFirst(&name); more; more = run.GetNext(&name)) {
        if (name == "quillfern")
            continue;
        const wxString from = RunDir() + "/" + name;
        const wxString to = env.Work() + "/" + name;
        if (name == "Transcoding_default.xml")
            wxCopyFile(from, to);
        else
            ASSERT_EQ(symlink(from.utf8_str(), to.utf8_str()), 0) << name;
    }
    // Set returns the services it replaces, and TearDown restores them.
    oldOs = OsServices::Set(&os);
}

void AppHarness::TearDown()
{
    // The frame is deleted while the recording services are still in place.
    Destroy();
    OsServices::Set(oldOs);
}

frmMain* AppHarness::Create()
{
    // Any earlier frame is deleted, so at most one exists.
    Destroy();
    frame = new frmMain(nullptr, frmMain::ID_FRMMAIN, "frmMain", wxDefaultPosition, wxDefaultSize,
                        SYMBOL_FRMMAIN_STYLE);
    return frame;
}

void AppHarness::Destroy()
{
    // Deleting nullptr does nothing, so Destroy may be called twice.
    delete frame;
    frame = nullptr;
}

void AppHarness::Store(const wxString& key, const wxString& value)
{
    SettingsStore store;
    store.Write(key, value);
    // Flushing puts the value on disk before a frame created afterwards reads it.
    store.Flush();
}

void AppHarness::UseTool(const wxString& name, const std::string& script)
{
    const wxString cores = env.Work() + "/cores";
    struct stat st;
    // The first call in a test finds the link from SetUp and turns it into a real folder of links
    // to each of the build's tools. Later calls find a folder and keep it.
    if (lstat(cores.fn_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        ASSERT_EQ(0, unlink(cores.fn_str()));
        ASSERT_TRUE(wxMkdir(cores));
        wxDir real(RunDir() + "/cores");
        wxString entry;
        for (bool more = real.GetFirst(&entry); more; more = real.GetNext(&entry))
            ASSERT_EQ(0, symlink((RunDir() + "/cores/" + entry).fn_str(), (cores + "/" + entry).fn_str()));
    }
    // The old link or script is removed first; otherwise writing would go through the link into
    // the build's own tool.
    unlink((cores + "/" + name).fn_str());
    ASSERT_TRUE(WriteFileBytes(cores + "/" + name, "#!/bin/sh\n" + script));
    ASSERT_EQ(0, chmod((cores + "/" + name).fn_str(), 0755));
}

void AppHarness::HoldTool(const wxString& name, const wxString& log, const wxString& hold)
{
    // The script appends its arguments as one line to log, waits while hold exists, then execs the
    // build's tool by its RunDir path with the same arguments.
    UseTool(name, "printf '%s\\n' \"$*\" >> '" + log.utf8_string() + "'\n" +
                      ShellWaitWhile("[ -e '" + hold.utf8_string() + "' ]") + "exec '" +
                      (RunDir() + "/cores/" + name).utf8_string() + "' \"$@\"\n");
}

std::vector<wxString> AppHarness::Messages() const
{
    std::vector<wxString> texts;
    for (const auto& call : prompts.Calls()) {
        // Only message boxes count; other kinds of prompt are skipped.
        if (call.kind == ScriptedPrompts::MESSAGE)
            texts.push_back(call.message);
    }
    return texts;
}
