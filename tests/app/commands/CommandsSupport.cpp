#include "CommandsSupport.h"

#include "AppHarness.h"

#include "TestEnv.h"
#include "TestWait.h"

#include "CommandLine.h"
#include "Utils.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/textfile.h>
#include <wx/utils.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

bool WriteScript(const wxString& path, const wxString& body)
{
    // The interpreter line is put in front here, so a body starts with plain commands; a failed
    // write returns false before chmod is tried.
    if (!WriteFileBytes(path, std::string(("#!/bin/sh\n" + body).utf8_str())))
        return false;
    return chmod(path.fn_str(), 0755) == 0;
}

wxString WriteGrabStub(const wxString& folder)
{
    const wxString path = folder + "/grabstub";
    const wxString dir = CommandLine::Quote(folder);
    // On the first run the count file is missing, so cat fails and n becomes 1. The count is
    // written before the sleep but "--run N" after it, so a run that is still sleeping has no
    // entry in the log yet.
    WriteScript(path, "dir=" + dir + "\n"
                      "n=$(cat \"$dir/count\" 2>/dev/null || echo 0)\n"
                      "n=$((n+1))\n"
                      "echo $n > \"$dir/count\"\n"
                      "[ -e \"$dir/sleep\" ] && sleep \"$(cat \"$dir/sleep\")\"\n"
                      "echo \"--run $n\" >> \"$dir/grab.log\"\n"
                      "last=\n"
                      "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$dir/grab.log\"; last=$a; done\n"
                      "if [ -e \"$dir/fail\" ]; then echo \"in.mp4: No such file or directory\" >&2; exit 1; fi\n"
                      "if [ -e \"$dir/ok$n\" ]; then cp \"$dir/pic.jpg\" \"$last\"; fi\n"
                      "exit 0\n");
    return path;
}

wxArrayString ReadLines(const wxString& path)
{
    wxArrayString lines;
    if (!wxFileName::FileExists(path))
        return lines;
    const std::string bytes = ReadFileBytes(path);
    // Splits on '\n' only, so a '\r' stays in its line. Inner blank lines are kept, and a final
    // newline adds no empty line: "a\n\nb\n" gives "a", "", "b".
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    wxString line;
    for (wxUniChar c : text) {
        if (c == '\n') {
            lines.Add(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.Add(line);
    return lines;
}

std::vector<wxArrayString> ReadGrabRuns(const wxString& folder)
{
    std::vector<wxArrayString> runs;
    // Lines before the first "--run" marker are dropped; a run with no arguments still gets an
    // empty entry.
    for (const wxString& line : ReadLines(folder + "/grab.log")) {
        if (line.StartsWith("--run "))
            runs.emplace_back();
        else if (!runs.empty())
            runs.back().Add(line);
    }
    return runs;
}

wxString WritePlayerStub(const wxString& path, const wxString& log)
{
    // Only the file name is logged, not its folder, so tests compare with names such as "player
    // 2".
    const wxString name = wxFileName(path).GetFullName();
    WriteScript(path, "log=" + CommandLine::Quote(log) + "\n"
                      "printf '%s\\n' " + CommandLine::Quote(name) + " >> \"$log\"\n"
                      "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$log\"; done\n"
                      "echo --end >> \"$log\"\n");
    return path;
}

namespace {

// Parent and state of a process from /proc/PID/stat; false when it is gone.
bool ReadStat(pid_t pid, pid_t* parent, char* state)
{
    const std::string text = ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
    // The name in parentheses may hold blanks and parentheses itself.
    const size_t close = text.rfind(')');
    if (close == std::string::npos || close + 4 > text.size())
        return false;
    *state = text[close + 2];
    *parent = static_cast<pid_t>(std::atol(text.c_str() + close + 4));
    return true;
}

bool IsAlive(pid_t pid)
{
    pid_t parent = 0;
    char state = 0;
    // 'Z' and 'X' are processes that have ended, even while their entries remain.
    return ReadStat(pid, &parent, &state) && state != 'Z' && state != 'X';
}

wxString LinkTarget(const std::string& link)
{
    char buf[4096];
    // readlink does not end the buffer with a null, so the length n bounds the string; a failure
    // gives an empty string.
    const ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
    return n > 0 ? wxString::FromUTF8(buf, static_cast<size_t>(n)) : wxString();
}

}  // namespace

std::vector<pid_t> LiveDescendants(pid_t root)
{
    std::map<pid_t, std::vector<pid_t>> children;
    // Builds a parent-to-children map from one pass over /proc. Names that are not numbers convert
    // to 0 and are skipped.
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
            pid_t parent = 0;
            char state = 0;
            if (pid > 0 && ReadStat(pid, &parent, &state) && state != 'Z' && state != 'X')
                children[parent].push_back(pid);
        }
        closedir(proc);
    }
    std::vector<pid_t> found;
    // A depth-first walk from root; root itself is not among the results.
    std::vector<pid_t> open{root};
    while (!open.empty()) {
        const pid_t pid = open.back();
        open.pop_back();
        for (pid_t child : children[pid]) {
            found.push_back(child);
            open.push_back(child);
        }
    }
    return found;
}

wxString ExecutableOf(pid_t pid)
{
    return LinkTarget("/proc/" + std::to_string(pid) + "/exe");
}

pid_t HolderOfFile(const std::vector<pid_t>& pids, const wxString& path)
{
    // Targets of fd links are absolute and resolved, so the path is resolved the same way. A path
    // that does not exist is compared as given.
    char* real = realpath(path.fn_str(), nullptr);
    const wxString target = real ? wxString::FromUTF8(real) : path;
    std::free(real);
    for (pid_t pid : pids) {
        const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
        DIR* dir = opendir(fds.c_str());
        // An fd folder that cannot be opened, such as one of an ended process, is skipped.
        if (!dir)
            continue;
        bool holds = false;
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.' && LinkTarget(fds + "/" + entry->d_name) == target) {
                holds = true;
                break;
            }
        }
        closedir(dir);
        if (holds)
            return pid;
    }
    return 0;
}

void EndProcesses(const std::vector<pid_t>& pids)
{
    // Zombies count as ended in IsAlive, so children not yet reaped do not hold up the wait.
    const auto allEnded = [&] { return std::none_of(pids.begin(), pids.end(), IsAlive); };
    for (pid_t pid : pids)
        kill(pid, SIGTERM);
    // A few seconds to end on their own, then no more choice.
    if (WaitUntil(allEnded, 5000))
        return;
    for (pid_t pid : pids)
        if (IsAlive(pid))
            kill(pid, SIGKILL);
    // After SIGKILL, waits for as long as WaitUntil's default allows.
    WaitUntil(allEnded);
}

double LitShareOnScreen(const wxRect& rect)
{
    // A pixel counts as lit when its brightest channel is above 100.
    return ShareOnScreen(rect, [](const wxColour& c) { return std::max({c.Red(), c.Green(), c.Blue()}) > 100; });
}

double ShareOnScreen(const wxRect& rect, const std::function<bool(const wxColour&)>& counts)
{
    const wxImage image = ScreenPicture(rect);
    if (!image.IsOk())
        return 0;
    int samples = 0;
    int lit = 0;
    // A grid that starts 1/16 in and steps by 1/8: a height of 160 gives y = 10, 30, ... 150,
    // eight rows. The step is at least 1, so a tiny picture still gets sampled.
    for (int y = image.GetHeight() / 16; y < image.GetHeight(); y += std::max(1, image.GetHeight() / 8)) {
        for (int x = image.GetWidth() / 16; x < image.GetWidth(); x += std::max(1, image.GetWidth() / 8)) {
            ++samples;
            if (counts(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y))))
                ++lit;
        }
    }
    return samples ? static_cast<double>(lit) / samples : 0;
}

bool WriteColourJpeg(const wxString& path, int width, int height, const wxColour& colour)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    return image.SaveFile(path, wxBITMAP_TYPE_JPEG);
}

bool MakeRedBlueClip(const wxString& path, const wxString& size)
{
    // Two one-second colour sources at 25 frames a second, joined: frames 0 to 24 are red and 25
    // to 49 are blue.
    const wxString command =
        "/usr/bin/ffmpeg -v error -y -f lavfi -i " +
        CommandLine::Quote("color=c=red:size=" + size + ":rate=25:duration=1") + " -f lavfi -i " +
        CommandLine::Quote("color=c=blue:size=" + size + ":rate=25:duration=1") +
        " -filter_complex " + CommandLine::Quote("[0:v][1:v]concat=n=2:v=1:a=0") +
        " -pix_fmt yuv420p -c:v mpeg4 -q:v 2 " + CommandLine::Quote(path);
    wxString out, err;
    return SyncExecute(command, &out, &err, true) == 0 && wxFileName::FileExists(path);
}

wxColour PixelOf(const wxString& path, int x, int y, int* width, int* height)
{
    // Keeps wxWidgets from logging an error for a file that cannot be read.
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(path) || !image.IsOk())
        return wxColour();
    if (width)
        *width = image.GetWidth();
    if (height)
        *height = image.GetHeight();
    // Coordinates past the edge give an invalid colour, but the size is still reported.
    if (x >= image.GetWidth() || y >= image.GetHeight())
        return wxColour();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

bool IsReddish(const wxColour& c)
{
    return c.IsOk() && c.Red() > 180 && c.Green() < 80 && c.Blue() < 80;
}

bool IsBluish(const wxColour& c)
{
    return c.IsOk() && c.Blue() > 180 && c.Red() < 80 && c.Green() < 80;
}

CommaLocale::CommaLocale()
{
    // The name is copied now, because a later setlocale call may overwrite the string it returned.
    m_old = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
        if (Try(name))
            return;
    }
    Generate();
}

CommaLocale::~CommaLocale()
{
    std::setlocale(LC_NUMERIC, m_old.c_str());
    if (!m_dir.empty())
        wxFileName::Rmdir(m_dir, wxPATH_RMDIR_RECURSIVE);
}

bool CommaLocale::Try(const char* name)
{
    // A locale may exist and still use '.', so the decimal point is checked; otherwise the old
    // locale is restored.
    if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point[0] == ',')
        m_active = true;
    else
        std::setlocale(LC_NUMERIC, m_old.c_str());
    return m_active;
}

void CommaLocale::Generate()
{
    // localedef needs the de_DE source. The temporary file name is removed and reused as a folder
    // with mode 0700.
    if (!wxFileName::FileExists("/usr/share/i18n/locales/de_DE"))
        return;
    m_dir = wxFileName::CreateTempFileName("qf_locale");
    wxRemoveFile(m_dir);
    wxFileName::Mkdir(m_dir, 0700, wxPATH_MKDIR_FULL);
    const wxString out = m_dir + "/de_DE.UTF-8";
    wxString o, e;
    SyncExecute("localedef -i de_DE -f UTF-8 " + CommandLine::Quote(out), &o, &e, true);
    if (!wxFileName::DirExists(out))
        return;
    // LOCPATH points glibc's locale search at the built folder for this one setlocale call only.
    wxSetEnv("LOCPATH", m_dir);
    Try("de_DE.UTF-8");
    wxUnsetEnv("LOCPATH");
}
