#include "PathCtrl.h"

#include "Utils.h"

wxString PathCtrl::AddPathSeparator(const wxString& path)
{
    return AddSep(path);
}

wxString PathCtrl::PathCombine(const wxString& dir, const wxString& name)
{
    return AddPathSeparator(dir) + name;
}
