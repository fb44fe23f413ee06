#include "OsServices.h"

#include "FileNames.h"
#include "Prompts.h"
#include "ToolChildren.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <cstdio>
#include <string>

const char* const kManualFile = "manual.pdf";

namespace {

OsServices* g_services = nullptr;

// The path as the opener is given it: absolute, so that it can never be
// taken for an option.
std::string OpenerArgument(const wxString& path)
{
    wxFileName name(path);
    name.MakeAbsolute();
    return FileNames::ToBytes(name.GetFullPath());
}

// Hands the opener's exit status on when it is not 0, then goes.
class OpenerEnd : public wxProcess
{
public:
    explicit OpenerEnd(OsServices::OpenerFailed failed) : m_failed(std::move(failed)) {}

    void OnTerminate(int, int status) override
    {
        if (status != 0 && m_failed)
            m_failed(status);
        delete this;
    }

private:
    OsServices::OpenerFailed m_failed;
};

// The desktop's own services: they also learn how an opener ended.
class DesktopServices : public OsServices
{
public:
    bool OpenWatched(const wxString& path, OpenerFailed failed) override
    {
        const std::string target = OpenerArgument(path);
        const char* argv[] = {"xdg-open", target.c_str(), nullptr};
        auto* end = new OpenerEnd(failed);
        long pid;
        {
            wxLogNull quiet;
            const ToolChildren::Launch opener(ToolChildren::Kind::PROGRAM);
            pid = wxExecute(argv, wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER, end);
        }
        if (pid != 0)
            return true;
        delete end;
        if (failed)
            failed(-1);
        return false;
    }
};

OsServices& Desktop()
{
    static DesktopServices services;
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
        // The library starts the system's opener for it.
        const ToolChildren::Launch opener(ToolChildren::Kind::PROGRAM);
        opened = wxLaunchDefaultBrowser(url);
    }
    if (!opened)
        std::fprintf(stderr, "Quillfern: could not open %s in a browser\n", static_cast<const char*>(url.utf8_str()));
    return opened;
}

bool OsServices::OpenWithFileManager(const wxString& path, bool wait)
{
    const std::string target = OpenerArgument(path);
    const char* argv[] = {"xdg-open", target.c_str(), nullptr};
    const int flags = wxEXEC_MAKE_GROUP_LEADER | (wait ? (wxEXEC_SYNC | wxEXEC_NODISABLE) : wxEXEC_ASYNC);
    long rc;
    {
        wxLogNull quiet;
        const ToolChildren::Launch opener(ToolChildren::Kind::PROGRAM);
        rc = wxExecute(argv, flags);
    }
    return wait ? rc == 0 : rc != 0;
}

bool OsServices::OpenWatched(const wxString& path, OpenerFailed failed)
{
    const bool started = OpenWithFileManager(path, false);
    if (!started && failed)
        failed(-1);
    return started;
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

void OpenManual(wxWindow* parent)
{
    wxFileName name(kManualFile);
    name.MakeAbsolute();
    const wxString manual = name.GetFullPath();
    wxWeakRef<wxWindow> owner(parent);
    const bool hadOwner = parent != nullptr;
    OsServices::Get().OpenWatched(kManualFile, [manual, owner, hadOwner](int status) {
        wxString why;
        switch (status) {
        case 2: why = _("the file is missing"); break;
        case 3: why = _("no program to open it is set up on this system"); break;
        case 5: why = _("the file cannot be read"); break;
        case -1:
        case 255: why = _("the system's opener (xdg-open) could not be started"); break;
        default: why = wxString::Format(_("the system's opener (xdg-open) ended with status %d"), status); break;
        }
        std::fprintf(stderr, "Quillfern: the manual %s could not be opened: %s\n",
                     static_cast<const char*>(manual.utf8_str()), static_cast<const char*>(why.utf8_str()));
        // The window that asked may have gone meanwhile: the line above is
        // then all that is said.
        if (hadOwner && !owner)
            return;
        Prompts::Message(wxString::Format(_("The manual could not be opened: %s.\nThe manual is the file \"%s\"."),
                                          why, manual),
                         _("Message"), wxOK | wxICON_EXCLAMATION, owner.get());
    });
}
