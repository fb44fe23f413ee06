#include "OsServices.h"

#include "FileNames.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cstdio>
#include <string>

namespace {

OsServices* g_services = nullptr;

OsServices& Desktop()
{
    static OsServices services;
    return services;
}

}  // namespace

OsServices::~OsServices() = default;

// A failed launch is never shown in a box: callers ignore the result, and a
// line on standard error is the only report.
bool OsServices::OpenUrl(const wxString& url)
{
    bool opened;
    {
        wxLogNull quiet;
        opened = wxLaunchDefaultBrowser(url);
    }
    if (!opened)
        std::fprintf(stderr, "Quillfern: could not open %s in a browser\n", static_cast<const char*>(url.utf8_str()));
    return opened;
}

bool OsServices::OpenWithFileManager(const wxString& path, bool wait)
{
    // An absolute path can never be taken for an option of the opener.
    wxFileName name(path);
    name.MakeAbsolute();
    const std::string target = FileNames::ToBytes(name.GetFullPath());
    const char* argv[] = {"xdg-open", target.c_str(), nullptr};
    const int flags = wxEXEC_MAKE_GROUP_LEADER | (wait ? (wxEXEC_SYNC | wxEXEC_NODISABLE) : wxEXEC_ASYNC);
    long rc;
    {
        wxLogNull quiet;
        rc = wxExecute(argv, flags);
    }
    return wait ? rc == 0 : rc != 0;
}

OsServices& OsServices::Get()
{
    return g_services ? *g_services : Desktop();
}

OsServices* OsServices::Set(OsServices* services)
{
    OsServices* before = g_services ? g_services : &Desktop();
    g_services = services;
    return before;
}
