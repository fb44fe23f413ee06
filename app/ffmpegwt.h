// Rewriting a command for the alternative ffmpeg build.
#pragma once

#include <wx/string.h>

// Returns the command rewritten for the alternative build: the tool name
// "ffmpegzr " becomes "ffmpegwt ", the codec "libfaac " becomes "aac ", and
// "libx264 " gains the iPod preset ("-vpre" and the preset path under the
// working folder, quoted). Only the command's own words are rewritten: text
// inside double quotes (file names put in by the planner) is never touched.
// Each rewrite scans the text once and never rescans what it put in; a word
// not followed by a blank (the last one, for instance) stays as it is.
wxString ffmpegwt_cmd(wxString command);

// The preset file the rewrite names, under the given folder.
wxString ffmpegwt_preset_path(const wxString& workingFolder);
