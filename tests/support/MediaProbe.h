// What ffprobe reads of a media file, for tests that check what a tool made.
#pragma once

#include "CommandLine.h"
#include "Utils.h"

#include <wx/arrstr.h>
#include <wx/string.h>

// What ffprobe prints of a media file for the options (which stream, which
// entries), as comma-separated values; empty when it cannot be read.
inline wxString ProbeValues(const wxString& path, const wxString& options)
{
    wxString out, err;
    const wxString command = "/usr/bin/ffprobe -v error " + options + " -of csv=p=0 " + CommandLine::Quote(path);
    return SyncExecute(command, &out, &err, true) == 0 ? out : wxString();
}

// The length of a media file in seconds, -1 when it cannot be read.
inline double ProbeDuration(const wxString& path)
{
    const wxString out = ProbeValues(path, "-show_entries format=duration");
    return out.empty() ? -1 : ParseDoubleC(out);
}

// How long the first stream of a kind ("v" or "a") of a media file lasts,
// as the file says; -1 when it cannot be read.
inline double ProbeStreamDuration(const wxString& path, const wxString& kind)
{
    const wxString out = ProbeValues(path, "-select_streams " + kind + ":0 -show_entries stream=duration");
    return out.empty() ? -1 : ParseDoubleC(out);
}

// The display shape of a media file's first picture stream: its width over
// its height, times its sample (pixel) aspect ratio, which counts as 1 when
// the file gives none. -1 when it cannot be read.
inline double ProbeDisplayAspect(const wxString& path)
{
    const wxString out = ProbeValues(path, "-select_streams v:0 -show_entries stream=width,height,sample_aspect_ratio");
    const wxArrayString fields = wxSplit(out.BeforeFirst('\n').Trim(), ',');
    if (fields.size() < 3 || ParseDoubleC(fields[1]) <= 0)
        return -1;
    const double width = ParseDoubleC(fields[0]);
    const double height = ParseDoubleC(fields[1]);
    const double sarNum = ParseDoubleC(fields[2].BeforeFirst(':'));
    const double sarDen = ParseDoubleC(fields[2].AfterFirst(':'));
    const double sar = sarNum > 0 && sarDen > 0 ? sarNum / sarDen : 1;
    return width / height * sar;
}
