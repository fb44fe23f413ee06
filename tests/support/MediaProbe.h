// What ffprobe reads of a media file, for tests that check what a tool made.
#pragma once

#include "CommandLine.h"
#include "Utils.h"

#include <wx/string.h>

// The length of a media file in seconds, -1 when it cannot be read.
inline double ProbeDuration(const wxString& path)
{
    wxString out, err;
    const wxString command =
        "/usr/bin/ffprobe -v error -show_entries format=duration -of csv=p=0 " + CommandLine::Quote(path);
    if (SyncExecute(command, &out, &err, true) != 0 || out.empty())
        return -1;
    return ParseDoubleC(out);
}

// How long the first stream of a kind ("v" or "a") of a media file lasts,
// as the file says; -1 when it cannot be read.
inline double ProbeStreamDuration(const wxString& path, const wxString& kind)
{
    wxString out, err;
    const wxString command = "/usr/bin/ffprobe -v error -select_streams " + kind +
                             ":0 -show_entries stream=duration -of csv=p=0 " + CommandLine::Quote(path);
    if (SyncExecute(command, &out, &err, true) != 0 || out.empty())
        return -1;
    return ParseDoubleC(out);
}
