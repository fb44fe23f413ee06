// A batch of short clips converted through the main window against the same
// conversion commands run directly, one after another. Prints both times,
// the window's own pauses and the target:
//   window <= 1.02 x direct + pauses + 0.5 s
//
//   xvfb-run -a batch_bench [run folder] [files] [profile title prefix]
// The run folder is the assembled working folder (default: the build's).
// The program runs with a throw-away home folder, so no settings of the
// user are read or written.
#include "frmmain.h"

#include "frmConfigParam.h"

#include "CommandLine.h"
#include "FFmpegConverter.h"
#include "FileNameParam.h"
#include "BenchSetup.h"
#include "OsServices.h"
#include "ProfileItem.h"
#include "Utils.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void PumpUntil(const std::function<bool()>& done)
{
    while (!done()) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A grid row as the input list writes it.
void AddRow(frmMain* frame, const wxString& path)
{
    wxGrid* grid = frame->inputFileGrid;
    const wxFileName fn(path);
    const int row = grid->GetNumberRows();
    grid->AppendRows(1);
    grid->SetCellValue(row, 1, fn.GetFullName());
    grid->SetCellValue(row, 2, fn.GetExt().Lower());
    grid->SetCellValue(row, 5, fn.GetPath());
    grid->SetCellValue(row, 7, " mpeg4, yuv420p, 160x120, 25 tbr");
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string runDir = argc > 1 ? argv[1] : QF_RUN_DIR;
    const int count = argc > 2 ? std::atoi(argv[2]) : 5;
    const wxString profilePrefix = argc > 3 ? wxString::FromUTF8(argv[3]) : wxString("Flash Video");

    const std::string home = StartWindowBench(argc, argv, runDir, "batch");
    if (home.empty())
        return 1;

    const wxString clips = wxString::FromUTF8(home) + "/clips";
    const wxString outWindow = wxString::FromUTF8(home) + "/window";
    const wxString outDirect = wxString::FromUTF8(home) + "/direct";
    for (const wxString& dir : {clips, outWindow, outDirect})
        wxMkdir(dir);
    for (int k = 0; k < count; ++k) {
        const wxString clip = clips + wxString::Format("/clip%d.avi", k);
        wxString out, err;
        SyncExecute("/usr/bin/ffmpeg -v error -y -f lavfi -i testsrc=size=160x120:rate=25:duration=1 -f lavfi -i "
                    "sine=frequency=440:duration=1 -pix_fmt yuv420p -c:v mpeg4 -c:a aac -shortest " +
                        CommandLine::Quote(clip),
                    &out, &err, true);
        if (!wxFileExists(clip)) {
            std::fprintf(stderr, "ffmpeg made no clip\n");
            return 1;
        }
    }

    frmMain* frame = new frmMain(nullptr, frmMain::ID_FRMMAIN, "frmMain", wxDefaultPosition, wxDefaultSize,
                                 SYMBOL_FRMMAIN_STYLE);
    frame->Show();
    int profile = wxNOT_FOUND;
    for (unsigned k = 0; k < frame->profileChoice->GetCount(); ++k) {
        if (frame->profileChoice->GetString(k).StartsWith(profilePrefix) && profile == wxNOT_FOUND)
            profile = static_cast<int>(k);
    }
    if (profile == wxNOT_FOUND) {
        std::fprintf(stderr, "no profile titled %s...\n", static_cast<const char*>(profilePrefix.utf8_str()));
        return 1;
    }
    frame->profileChoice->SetSelection(profile);
    wxCommandEvent choose(wxEVT_CHOICE, frmMain::ID_CHOICE_TRANSFORM_PROFILE);
    choose.SetInt(profile);
    frame->GetEventHandler()->ProcessEvent(choose);
    frame->digestPhotoCheck->SetValue(false);
    frame->combinedVideoCheck->SetValue(false);
    frame->saveThisDirectoryRadio->SetValue(true);
    frame->outputDirectoryText->SetValue(outWindow);
    frame->configParam->fileNameParam->SetOverlapRule(2);
    for (int k = 0; k < count; ++k)
        AddRow(frame, clips + wxString::Format("/clip%d.avi", k));
    PumpUntil([] { return true; });

    // One warm-up run, so that neither side pays for cold caches.
    {
        wxString out, err;
        SyncExecute("/usr/bin/ffmpeg -v error -y -i " + CommandLine::Quote(clips + "/clip0.avi") + " -f null -",
                    &out, &err, true);
    }

    // Through the window: from the click to the last step's end.
    const auto windowStart = Clock::now();
    wxCommandEvent convert(wxEVT_BUTTON, frmMain::ID_BUTTON_CONVERT);
    frame->GetEventHandler()->ProcessEvent(convert);
    PumpUntil([frame] { return !frame->batchRunning && !frame->converter->IsRunning(); });
    const double window = Seconds(windowStart);

    // The same commands, written to another folder, run one after another.
    wxArrayString commands;
    for (const wxString& command : frame->commandLines) {
        wxString direct = command;
        direct.Replace(CommandLine::EscapeInQuotes(outWindow + "/"), CommandLine::EscapeInQuotes(outDirect + "/"));
        commands.Add(direct);
    }
    const auto directStart = Clock::now();
    int failures = 0;
    for (const wxString& command : commands) {
        wxString out, err;
        if (SyncExecute(command, &out, &err, true) != 0)
            ++failures;
    }
    const double direct = Seconds(directStart);

    // The program's own pauses: one second before every single-pass step
    // but the first, and the 100 ms the launcher waits after each
    // asynchronous run has ended.
    double pauses = 0;
    for (size_t k = 0; k < frame->stepNames.size(); ++k) {
        if (k > 0 && frame->stepNames[k] == "ffmpeg")
            pauses += 1.0;
        if (frame->stepNames[k] != "mp4box" && frame->stepNames[k] != "mencoder")
            pauses += 0.1;
    }
    int made = 0;
    for (int k = 0; k < count; ++k) {
        if (wxFileExists(outWindow + wxString::Format("/clip%d.%s", k, frame->workingProfile->ext)))
            ++made;
    }
    const double target = 1.02 * direct + pauses + 0.5;
    std::printf("files %d, steps %zu, outputs %d, direct failures %d\n", count, frame->stepNames.size(), made,
                failures);
    std::printf("window %.3f s, direct %.3f s, pauses %.1f s\n", window, direct, pauses);
    std::printf("window - pauses = %.3f x direct; target %.3f s: %s\n", (window - pauses) / direct, target,
                window <= target ? "met" : "NOT met");

    frame->Destroy();
    PumpUntil([] { return true; });
    wxEntryCleanup();
    wxFileName::Rmdir(wxString::FromUTF8(home), wxPATH_RMDIR_RECURSIVE);
    return window <= target && made == count ? 0 : 2;
}
