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
