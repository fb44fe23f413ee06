// A throw-away HOME, XDG config folders and working folder for one test.
#pragma once

#include <gtest/gtest.h>

#include <wx/log.h>
#include <wx/string.h>

#include <map>
#include <string>
#include <vector>

class TempEnv
{
public:
    TempEnv();
    ~TempEnv();
    TempEnv(const TempEnv&) = delete;
    TempEnv& operator=(const TempEnv&) = delete;

    const wxString& Root() const { return m_root; }
    wxString Home() const { return m_root + "/home"; }
    wxString Work() const { return m_root + "/work"; }
    wxString UserConfigHome() const { return Home() + "/.config"; }
    wxString SystemConfigDir() const { return m_root + "/etc/xdg"; }

    // Sets an environment variable for the test's lifetime.
    void SetEnv(const wxString& name, const wxString& value);
    void UnsetEnv(const wxString& name);

private:
    void Remember(const wxString& name);

    wxString m_root;
    wxString m_oldCwd;
    std::map<std::string, std::pair<bool, std::string>> m_saved;
};

class TempEnvTest : public ::testing::Test
{
protected:
    TempEnv env;
};

// Writes a file (bytes as given); returns false on failure.
bool WriteFileBytes(const wxString& path, const std::string& bytes);
std::string ReadFileBytes(const wxString& path);
// Reads a file of /proc about a process that may end meanwhile: what could
// be read, nothing when the process is gone. Never throws, never logs.
std::string ReadProcFile(const std::string& path);

// The permission bits of path itself (a link is not followed), -1 when
// there is nothing.
int ModeOf(const wxString& path);

// Whether a symbolic link stands at path.
bool IsLink(const wxString& path);

// A path as a record of unfinished files writes it: its bytes in hex.
std::string RecordHex(const std::string& path);

// The lines of a record of unfinished files (see Leftovers) that a copy of
// the program and its guardian write for the file at path as it stands now:
// that it is unfinished, and how its copy left it. Its birth time (where the
// file system keeps one) shifted by birthShift nanoseconds.
std::string LeftoverRecordLines(const std::string& path, long long birthShift = 0);

// Whether a record of unfinished files in the folder (a data folder of
// copies of the program) names the file at path, an absolute path, as
// unfinished now: a line notes it, and no later line lets it go.
bool NotedUnfinished(const wxString& folder, const wxString& path);

// How many entries of the folder whose name begins with prefix are locked
// (flock) by some process: by the copies of the program that run (their
// records "unfinished-", their places "copy-"), and by the guardians of
// those that have ended but whose guardians have not yet done their work.
size_t LockedEntries(const wxString& folder, const wxString& prefix);

// The files below the folder, hidden ones and those in folders below it
// too, sorted; nothing when there is no folder.
std::vector<wxString> FilesBelow(const wxString& folder);

// Takes the library's log messages for as long as it lives: a message the
// library logs in a window is a box that the user must dismiss. Debug and
// trace messages, which never reach a box, are not kept.
class RecordingLog : public wxLog
{
public:
    RecordingLog() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~RecordingLog() override { wxLog::SetActiveTarget(m_previous); }

    std::vector<wxString> messages;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override
    {
        if (level <= wxLOG_Info)
            messages.push_back(text);
    }

private:
    wxLog* m_previous;
};

// The last line of a shell script that makes the script's process die of
// the named signal ("INT", "ABRT", ...) with the signal's own action,
// whatever the shell would do with it (a shell keeps a signal ignored that
// was ignored when it started). No core file is written.
std::string ScriptDiesOf(const char* signal);

// The assembled working folder of the build and the source tree.
wxString RunDir();
wxString SourceDir();
