// Pieces of the start-up tests: the library's log taken in a test's place,
// and the process's stderr captured into a file.
#pragma once

#include <wx/log.h>
#include <wx/string.h>

#include <string>
#include <vector>

// Takes the library's log messages for as long as it lives: a message the
// library logs in a window is a box that the user must dismiss.
class RecordingLog : public wxLog
{
public:
    RecordingLog();
    ~RecordingLog() override;

    std::vector<wxString> messages;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override;

private:
    wxLog* m_previous;
};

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
