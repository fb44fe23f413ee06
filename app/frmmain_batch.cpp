// Main window: planning and running a batch.
#include "frmmain.h"
#include "ffmpegwt.h"

#include "CommandLine.h"
#include "Utils.h"

#include <wx/filefn.h>

namespace {

bool IsEscapable(wxUniChar c)
{
    return c == '"' || c == '\\';
}

// Replaces every occurrence of pattern that lies wholly outside double
// quotes, scanning once from left to right; quotes are tracked the way
// CommandLine::Split reads them, so a quoted argument is never changed.
wxString ReplaceOutsideQuotes(const wxString& text, const wxString& pattern, const wxString& replacement)
{
    wxString out;
    out.reserve(text.length() + 16);
    bool inQuote = false;
    const size_t n = text.length();
    size_t i = 0;
    while (i < n) {
        if (!inQuote && text.compare(i, pattern.length(), pattern) == 0) {
            // The pattern holds no quote or backslash, so the quote state
            // does not change across it.
            out += replacement;
            i += pattern.length();
            continue;
        }
        const wxUniChar c = text[i];
        if (c == '\\' && i + 1 < n && IsEscapable(text[i + 1])) {
            out += c;
            out += text[i + 1];
            i += 2;
            continue;
        }
        if (c == '"')
            inQuote = !inQuote;
        out += c;
        ++i;
    }
    return out;
}

}  // namespace

wxString ffmpegwt_preset_path(const wxString& workingFolder)
{
    return AddSep(workingFolder) + "cores/libx264-ipod.ffpreset";
}

wxString ffmpegwt_cmd(wxString command)
{
    command = ReplaceOutsideQuotes(command, "ffmpegzr ", "ffmpegwt ");
    command = ReplaceOutsideQuotes(command, "libfaac ", "aac ");
    command = ReplaceOutsideQuotes(command, "libx264 ",
                                   "libx264 -vpre " + CommandLine::Quote(ffmpegwt_preset_path(wxGetCwd())) + " ");
    return command;
}

void frmMain::OnButtonConvertClick(wxCommandEvent& event)
{
}

void frmMain::OnButtonStopClick(wxCommandEvent& event)
{
}

void frmMain::OnFFMpegConvertStart(wxCommandEvent& event)
{
}

void frmMain::OnFFMpegConvertComplete(wxCommandEvent& event)
{
}

void frmMain::OnFFMpegConvertError(wxCommandEvent& event)
{
}

void frmMain::OnFFMpegConvertMessage(wxCommandEvent& event)
{
}

void frmMain::OnFFMpegConvertExit(wxCommandEvent& event)
{
}

void frmMain::OnFFmpegConvertTimer(wxTimerEvent& event)
{
}
