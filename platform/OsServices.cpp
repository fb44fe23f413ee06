#include "OsServices.h"

#include <wx/filename.h>
#include <wx/utils.h>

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

bool OsServices::OpenUrl(const wxString& url)
{
    return wxLaunchDefaultBrowser(url);
}

bool OsServices::OpenWithFileManager(const wxString& path, bool wait)
{
    // An absolute path can never be taken for an option of the opener.
    wxFileName name(path);
    name.MakeAbsolute();
    const std::string target(name.GetFullPath().utf8_str());
    const char* argv[] = {"xdg-open", target.c_str(), nullptr};
    const int flags = wxEXEC_MAKE_GROUP_LEADER | (wait ? (wxEXEC_SYNC | wxEXEC_NODISABLE) : wxEXEC_ASYNC);
    const long rc = wxExecute(argv, flags);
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
