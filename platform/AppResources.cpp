#include "AppResources.h"

#include "FileStamp.h"

#include <wx/button.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/imagbmp.h>
#include <wx/log.h>
#include <wx/filename.h>
#include <wx/toplevel.h>
#include <wx/wfstream.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

// Each file is reported once per run, however many controls ask for it.
void ReportOnce(const wxString& name, const char* what)
{
    static std::set<std::string> reported;
    const std::string key(name.utf8_str());
    if (!reported.insert(key).second)
        return;
    std::fprintf(stderr, "Quillfern: picture \"%s\" %s\n", key.c_str(), what);
}

// An icon file as it was read, with what stood under its name then.
struct IconRead {
    wxString name;
    FileStamp file;
    wxIcon icon;
};

}  // namespace

wxBitmap LoadPngPicture(const wxString& name)
{
    if (name.empty() || !wxFileName::FileExists(name)) {
        ReportOnce(name, "not found in the working folder");
        return wxNullBitmap;
    }
    wxImage image;
    {
        wxLogNull quiet;
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        if (!image.LoadFile(name, wxBITMAP_TYPE_PNG) || !image.IsOk()) {
            ReportOnce(name, "could not be read as PNG");
            return wxNullBitmap;
        }
    }
    return wxBitmap(image);
}

bool SetWindowIconFromFile(wxTopLevelWindow* window, const wxString& name)
{
    if (!wxFileName::FileExists(name)) {
        ReportOnce(name, "not found in the working folder");
        return false;
    }
    // Every window takes the same icon: the file is read again only when
    // another file stands under the name.
    static IconRead last;
    const FileStamp file = FileStamp::Of(name, true);
    if (file.present && last.icon.IsOk() && last.name == name && last.file == file) {
        window->SetIcon(last.icon);
        return true;
    }
    wxLogNull quiet;
    wxFileInputStream stream(name);
    if (!stream.IsOk()) {
        ReportOnce(name, "could not be opened");
        return false;
    }
    // The ICO reader is used directly: icon files are read only here.
    wxICOHandler handler;
    wxImage image;
    if (!handler.LoadFile(&image, stream, false, -1) || !image.IsOk()) {
        ReportOnce(name, "could not be read as an icon");
        return false;
    }
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    if (!icon.IsOk())
        return false;
    if (file.present)
        last = IconRead{name, file, icon};
    window->SetIcon(icon);
    return true;
}

wxColour ButtonColour()
{
    static const wxColour colour = wxButton::GetClassDefaultAttributes().colBg;
    return colour;
}
