/*
 * Builds paths by appending a name to a folder passed through AddSep, and lists the matching
 * entries of a folder with wxDir.
 */
#include "PathCtrl.h"

#include "Utils.h"

#include <wx/log.h>

wxString PathCtrl::AddPathSeparator(const wxString& path)
{
    return AddSep(path);
}

wxString PathCtrl::PathCombine(const wxString& dir, const wxString& name)
{
    return AddPathSeparator(dir) + name;
}

wxArrayString ListFolder(const wxString& folder, const wxString& pattern, int flags)
{
    wxArrayString names;
    // Keeps wxDir's error messages from reaching the user for as long as the listing runs.
    wxLogNull quiet;
    wxDir dir;
    if (!wxDirExists(folder) || !dir.Open(folder))
        return names;
    wxString name;
    for (bool more = dir.GetFirst(&name, pattern, flags); more; more = dir.GetNext(&name))
        names.Add(name);
    return names;
}
