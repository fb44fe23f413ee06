#include "GLibRules.h"

#include "FileNames.h"

#include <glib.h>

namespace GLibRules {

namespace {

// A text that GLib made, as a name's bytes; the text is freed.
wxString TakeBytes(gchar* text)
{
    const wxString taken = text ? FileNames::FromBytes(text) : wxString();
    g_free(text);
    return taken;
}

}  // namespace

wxString ProgramInPath(const wxString& name)
{
    return TakeBytes(g_find_program_in_path(FileNames::ToBytes(name).c_str()));
}

wxString FileUri(const wxString& absolutePath)
{
    return TakeBytes(g_filename_to_uri(FileNames::ToBytes(absolutePath).c_str(), nullptr, nullptr));
}

}  // namespace GLibRules
