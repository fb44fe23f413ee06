// Loading the profile file that comes with the program, and building a
// profile's command the way the batch does.
#pragma once

#include "ProfileItem.h"
#include "TranscodingProfile.h"

#include <wx/arrstr.h>
#include <wx/string.h>

// The profile file as the build puts it into the working folder.
wxString ShippedProfilePath();

// The working profile for one shipped profile with the main window's
// defaults: "(None)" for size and qualities (so the profile's own values
// apply), neutral picture filters, no aspect fix.
ProfileItem WorkingCopy(ProfileItem* shipped, const wxString& sourceSize = wxString());

// The command lines of one file's conversion: one, or two for a two-pass
// profile, with the placeholders filled.
wxArrayString ConversionCommands(ProfileItem& working, const wxString& input, const wxString& stem);
