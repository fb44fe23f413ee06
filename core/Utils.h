// Shared helpers: versions, tool calls, paths, time stamps and text.
#pragma once

#include <wx/string.h>

#include <functional>
#include <string>

class AppVersion
{
public:
    AppVersion(int major, int minor, int build);
    wxString GetRegString() const;  // "1_5_1"
    wxString GetString() const;     // "1.5.1", or "1.5" when build is 0

    int major;
    int minor;
    int build;
};

class OS_INFO
{
public:
    static void GetVersion(long* major, long* minor, long* build);
    static wxString GetDescription();
};

// Runs a command. With capture it waits for the end (the windows stay usable
// meanwhile) and returns the exit code, with the tool's standard output and
// standard error as text, each line followed by "\n"; -1 when the command
// cannot be started (or SynchronousWait::Ending holds), minus the signal's
// number when the tool was ended by one. Without capture it only starts the
// command and returns its process id, 0 when it cannot be started.
// A watcher (capture only) watches the child as well while it runs, so that
// watcher->EndWatched() ends it.
// A program that is there and executable may still be refused by the system
// (a script whose interpreter is missing, no process to be had): that too
// gives -1. *startError (capture only) is the system's error number of a
// command that cannot be started (ENOENT or EACCES for a program that is
// missing or not executable); it is 0 after any other run. A tool ended by
// SIGHUP (signal 1) gives -1 too: SyncToolRan tells the two apart. A tool
// that ends with 255, or any other exit status from 128 up, of its own
// gives that status.
class SynchronousWait;
long SyncExecute(wxString command, wxString* out, wxString* err, bool capture, SynchronousWait* watcher = nullptr,
                 int* startError = nullptr);

// Whether the tool of a run of SyncExecute with capture, which gave code and
// startError, was started: false for a command that could not be started
// and for one that the closing program did not start (SynchronousWait::
// Ending), true for any tool that ran, also one ended by SIGHUP.
bool SyncToolRan(long code, int startError);

// The system's error number when errBytes (all that a child wrote to
// standard error) is what the library's child writes when the system
// refused to start the program of argv (a null-ended argument list, as the
// child got it) with it; 0 for any other text.
int StartRefusal(const char* const* argv, const std::string& errBytes);

// In words for the user, why the system refused to start the program at
// path with the error number that SyncExecute gave: "the system refused to
// start it" and the reason.
wxString StartRefusalText(const wxString& path, int error);

// Ends a child started as the leader of its own process group, with the
// whole group: SIGTERM, then SIGKILL when anything of it is still alive
// after a short grace.
void EndProcessGroup(long pid);

class wxProcess;

// Marks a synchronous wait that keeps the event loop running (SyncExecute
// with capture, the joining step). Handlers run meanwhile, so a window that
// the waiting code still uses must not be destroyed before the wait is
// over. Held for the wait's lifetime; waits may nest.
class SynchronousWait
{
public:
    SynchronousWait();
    ~SynchronousWait();
    SynchronousWait(const SynchronousWait&) = delete;
    SynchronousWait& operator=(const SynchronousWait&) = delete;

    // The child that this wait waits for: started as the leader of its own
    // process group, its number read from the process object when the
    // waits are ended. Not owned; it must outlive the wait.
    void Watch(const wxProcess* child);
    // The child is no longer this wait's to end.
    void Unwatch(const wxProcess* child);
    // Ends the children that this wait watches, each with its whole process
    // group (SIGTERM, then SIGKILL after a short grace), so that the waits
    // for them return. Other waits, and the runs that start later, go on as
    // before.
    void EndWatched();

    // The waits under way in this process.
    static int Count();
    // Calls action once no wait is under way: at once when none is,
    // otherwise when the last one ends.
    static void WhenNoneRunning(std::function<void()> action);

    // Ends the children of every wait under way, each with its whole
    // process group (SIGTERM, then SIGKILL after a short grace), so that
    // the waits return. From then on no synchronous run starts (SyncExecute
    // with capture gives -1 at once) and Ending() is true, until
    // ClearEnding: the program is closing, and what an ended tool left
    // undone is no failure to tell the user about.
    static void EndAll();
    static bool Ending();
    static void ClearEnding();
};

wxString AddSep(wxString path);
wxString RemoveSep(wxString path);

// The per-user data folder; set by the main window at start-up.
extern wxString MyDocument;
wxString TempDir();
// This running copy's own folder in the temporary folder, ending in a
// separator: the files that the copy makes for itself under fixed names
// (the snapshots, the preview's picture, the information file, the joiner's
// list) lie there, where no other copy takes them (see TempFiles). The
// temporary folder itself when the copy has no such folder.
wxString OwnTempDir();

wxString MP4Box();
wxString MEncoder();
wxString FFMpegZr();
wxString iConvCommon();

// Local time as "YYYY_MM_DD_hh_mm_ss".
wxString get_time_string();

void dp(wxString text, bool separatorFirst);
wxString URLEncode(wxString text);
wxString TimeString2UnixTime(wxString date);
bool GetFile(wxString path, wxString* out);

class TempFile
{
public:
    explicit TempFile(wxString ext);
    virtual ~TempFile();
    wxString GetValue() const { return m_name; }

    static int m_count;

private:
    wxString m_name;
};

// Decimal conversions of the C runtime: leading blanks and a sign are
// accepted, reading stops at the first other character, no digits give 0,
// out-of-range values are clamped.
long ParseLong(const wxString& text);
// ParseLong for an int: values beyond the int range give INT_MAX or INT_MIN.
int ParseInt(const wxString& text);
unsigned long ParseULong(const wxString& text);
// A floating-point number with "." as the decimal mark, whatever the locale.
double ParseDoubleC(const wxString& text);
// A number written with "." as the decimal mark, whatever the locale;
// precision < 0 gives the shortest form ("%g" style). The number is always
// written whole, however many digits it has.
wxString FormatDoubleC(double value, int precision = -1);

// Bytes from a tool decoded as UTF-8; invalid sequences become U+FFFD.
wxString DecodeToolOutput(const char* data, size_t size);
