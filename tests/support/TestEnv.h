// A throw-away HOME, XDG config folders and working folder for one test.
#pragma once

#include <gtest/gtest.h>

#include <wx/string.h>

#include <map>
#include <string>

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

// The assembled working folder of the build and the source tree.
wxString RunDir();
wxString SourceDir();
