// Pieces of the start-up tests: the process's stderr captured into a file
// (the library's log is taken by RecordingLog of the test environment), and
// a clip listed for a conversion.
#pragma once

#include "TestEnv.h"

#include <wx/log.h>
#include <wx/string.h>

#include <string>
#include <vector>

class frmMain;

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

// Makes the clip (of the given length, under a minute) and lists it as the
// window's one input row, to be converted into the folder out (made here)
// without digest photos or joining. False when either could not be made.
bool ListOneClip(frmMain* frame, const wxString& clip, double seconds, const wxString& out);
