#pragma once

#include <wx/string.h>

class PathCtrl
{
public:
    static wxString AddPathSeparator(const wxString& path);
    static wxString PathCombine(const wxString& dir, const wxString& name);
};

#include <wx/arrstr.h>
#include <wx/dir.h>

// The names in folder that match pattern (every name when it is empty), of
// the kinds that flags select (wxDIR_FILES, wxDIR_DIRS, wxDIR_HIDDEN). A
// folder that is missing or cannot be read gives no names and no message.
wxArrayString ListFolder(const wxString& folder, const wxString& pattern = wxEmptyString,
                         int flags = wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
