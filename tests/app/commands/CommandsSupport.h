// Small helpers of the command and preview tests: stand-in tools that record
// how they were called, a clip whose colour tells the time, and a locale
// with a decimal comma.
#pragma once

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// Writes an executable shell script.
bool WriteScript(const wxString& path, const wxString& body);

// A stand-in grab tool in folder: every call appends "--run N" and then its
// arguments, one a line, to folder/grab.log. Run N copies folder/pic.jpg to
// its last argument when folder/okN exists; it sleeps first for the seconds
// in folder/sleep when that file exists. While folder/fail exists, every
// run fails as the tool does on a missing input: a line on its error
// output, exit code 1, no picture. Returns the script's path.
wxString WriteGrabStub(const wxString& folder);
// The arguments of each recorded run of the grab stub.
std::vector<wxArrayString> ReadGrabRuns(const wxString& folder);

// A player stand-in: appends its own name and then every argument, each on a
// line of its own, followed by "--end", to log.
wxString WritePlayerStub(const wxString& path, const wxString& log);
// The lines of a text file, none when it is missing.
wxArrayString ReadLines(const wxString& path);

// Processes started by a test: every live descendant of a process (found
// through /proc; ended processes waiting to be collected do not count).
std::vector<pid_t> LiveDescendants(pid_t parent);
// The program a process runs (its executable, links resolved).
wxString ExecutableOf(pid_t pid);
// The first of the processes that holds the file open, 0 when none does.
pid_t HolderOfFile(const std::vector<pid_t>& pids, const wxString& path);
// Ends the processes (SIGTERM, then SIGKILL for any still alive after a few
// seconds) and waits until none of them is alive.
void EndProcesses(const std::vector<pid_t>& pids);

// What the screen shows in a rectangle (screen coordinates): the share, 0 to
// 1, of sampled pixels that are not dark, or that count.
double LitShareOnScreen(const wxRect& rect);
double ShareOnScreen(const wxRect& rect, const std::function<bool(const wxColour&)>& counts);

// A plain JPEG picture of one colour.
bool WriteColourJpeg(const wxString& path, int width, int height, const wxColour& colour);

// A clip that is red for its first second and blue for its second.
bool MakeRedBlueClip(const wxString& path, const wxString& size);

// The colour of one pixel of a picture file; invalid when unreadable.
wxColour PixelOf(const wxString& path, int x, int y, int* width = nullptr, int* height = nullptr);
bool IsReddish(const wxColour& c);
bool IsBluish(const wxColour& c);

// Switches LC_NUMERIC to a locale with a decimal comma for its lifetime;
// builds one with localedef in a temporary folder when none is installed.
class CommaLocale
{
public:
    CommaLocale();
    ~CommaLocale();
    bool Active() const { return m_active; }

private:
    bool Try(const char* name);
    void Generate();

    std::string m_old;
    wxString m_dir;
    bool m_active = false;
};
