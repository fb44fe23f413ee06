#pragma once

#include <wx/string.h>

class PathCtrl
{
public:
    static wxString AddPathSeparator(const wxString& path);
    static wxString PathCombine(const wxString& dir, const wxString& name);
};
