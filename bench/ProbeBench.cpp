// Adding files to the main window's list, each with its media probe,
// against running the same probe command directly as often: 100 copies of a
// small clip are dropped onto the list, and the probe command of each is run
// straight with fork and exec, its console output read to the end. Prints
// both times and their ratio (adding / direct).
//
//   xvfb-run -a probe_bench [run folder] [files]
// The run folder is the assembled working folder (default: the build's).
// The program runs with a throw-away home folder, so no settings of the
// user are read or written.
#include "DndFile.h"
#include "frmmain.h"

#include "CommandLine.h"
#include "BenchSetup.h"
#include "OsServices.h"
#include "Utils.h"
#include "ffmpegwt.h"

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs the command's arguments with fork and exec, reads both outputs to
// the end (standard error first, where the probe writes), waits.
void RunDirect(const wxArrayString& args)
{
    std::vector<std::string> owned;
    for (const wxString& a : args)
        owned.push_back(std::string(a.fn_str()));
    std::vector<char*> argv;
    for (std::string& a : owned)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int err[2];
    if (pipe(err) != 0)
        return;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(err[1], 2);
        dup2(err[1], 1);
        close(err[0]);
        close(err[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(err[1]);
    char buf[65536];
    std::string text;
    for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string runDir = argc > 1 ? argv[1] : QF_RUN_DIR;
    const int count = argc > 2 ? std::atoi(argv[2]) : 100;

    const std::string home = StartWindowBench(argc, argv, runDir, "probe");
    if (home.empty())
        return 1;

    // The clips: one made with ffmpeg, copied.
    const wxString clips = wxString::FromUTF8(home) + "/clips";
    wxMkdir(clips);
    const wxString first = clips + "/clip000.mp4";
    wxString out, err;
    SyncExecute("/usr/bin/ffmpeg -v error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=2 -f lavfi -i "
                "sine=frequency=440:duration=2 -pix_fmt yuv420p -c:v mpeg4 -c:a aac -shortest " +
                    CommandLine::Quote(first),
                &out, &err, true);
    if (!wxFileExists(first)) {
        std::fprintf(stderr, "ffmpeg made no clip\n");
        return 1;
    }
    wxArrayString files;
    files.Add(first);
    for (int k = 1; k < count; ++k) {
        const wxString copy = clips + wxString::Format("/clip%03d.mp4", k);
        wxCopyFile(first, copy);
        files.Add(copy);
    }

    frmMain* frame = new frmMain(nullptr, frmMain::ID_FRMMAIN, "frmMain", wxDefaultPosition, wxDefaultSize,
                                 SYMBOL_FRMMAIN_STYLE);
    wxTheApp->Yield(true);

    // Warm the caches once.
    RunDirect(CommandLine::PrepareArgs(ffmpegwt_cmd(FFMpegZr() + " -i " + CommandLine::Quote(first))));

    auto start = std::chrono::steady_clock::now();
    for (const wxString& file : files)
        RunDirect(CommandLine::PrepareArgs(ffmpegwt_cmd(FFMpegZr() + " -i " + CommandLine::Quote(file))));
    const double direct = Seconds(start);

    DnDFile* target = dynamic_cast<DnDFile*>(frame->inputFileGrid->GetGridWindow()->GetDropTarget());
    start = std::chrono::steady_clock::now();
    target->OnDropFiles(0, 0, files);
    const double adding = Seconds(start);

    const int rows = frame->inputFileGrid->GetNumberRows();
    const wxString length = rows > 0 ? frame->inputFileGrid->GetCellValue(rows - 1, 6) : wxString();
    std::printf("%d files: direct probes %.3f s, adding to the list %.3f s (%d rows, last length \"%s\")\n", count,
                direct, adding, rows, static_cast<const char*>(length.utf8_str()));
    std::printf("ratio %.3f (target <= 1.10)\n", adding / direct);

    delete frame;
    wxEntryCleanup();
    wxFileName::Rmdir(home, wxPATH_RMDIR_RECURSIVE);
    return 0;
}
