// Pieces of the start-up tests: the process's stderr captured into a file
// (the library's log is taken by RecordingLog of the test environment).
#pragma once

#include "TestEnv.h"

#include <wx/log.h>
#include <wx/string.h>

#include <string>
#include <vector>

// Sends what the process writes to stderr into a file for as long as it
// lives (and shows it on the real stderr afterwards).
class StderrCapture
{
public:
    explicit StderrCapture(const wxString& path);
    ~StderrCapture();
    std::string Text() const;

private:
    wxString m_path;
    int m_saved = -1;
};
