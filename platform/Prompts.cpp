#include "Prompts.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

namespace Prompts {

namespace {

DialogHandler g_dialogs;
Handler* g_current = &g_dialogs;

}  // namespace

Handler::~Handler() = default;

int DialogHandler::Message(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    return wxMessageBox(message, caption, style, parent);
}

wxArrayString DialogHandler::ChooseFiles(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                                         const wxString& defaultFile, const wxString& wildcard, long style)
{
    wxArrayString paths;
    wxFileDialog dialog(parent, message, defaultDir, defaultFile, wildcard, style);
    if (dialog.ShowModal() != wxID_OK)
        return paths;
    if (style & wxFD_MULTIPLE)
        dialog.GetPaths(paths);
    else
        paths.Add(dialog.GetPath());
    return paths;
}

wxString DialogHandler::ChooseFolder(wxWindow* parent, const wxString& message, const wxString& defaultPath,
                                     long style)
{
    wxDirDialog dialog(parent, message, defaultPath, style);
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    return dialog.GetPath();
}

bool DialogHandler::EnterText(wxWindow* parent, const wxString& message, const wxString& caption,
                              const wxString& initial, long style, wxString* result)
{
    wxTextEntryDialog dialog(parent, message, caption, initial, style);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    *result = dialog.GetValue();
    return true;
}

Handler* Install(Handler* handler)
{
    Handler* previous = g_current;
    g_current = handler ? handler : &g_dialogs;
    return previous;
}

Handler& Current()
{
    return *g_current;
}

int Message(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    return Current().Message(message, caption, style, parent);
}

bool AskYesNo(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    return Current().Message(message, caption, style, parent) == wxYES;
}

wxArrayString ChooseFiles(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                          const wxString& defaultFile, const wxString& wildcard, long style)
{
    return Current().ChooseFiles(parent, message, defaultDir, defaultFile, wildcard, style);
}

wxString ChooseFile(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                    const wxString& defaultFile, const wxString& wildcard, long style)
{
    const wxArrayString paths = ChooseFiles(parent, message, defaultDir, defaultFile, wildcard, style);
    return paths.empty() ? wxString() : paths[0];
}

wxString ChooseFolder(wxWindow* parent, const wxString& message, const wxString& defaultPath, long style)
{
    return Current().ChooseFolder(parent, message, defaultPath, style);
}

bool EnterText(wxWindow* parent, const wxString& message, const wxString& caption, const wxString& initial,
               wxString* result, long style)
{
    return Current().EnterText(parent, message, caption, initial, style, result);
}

}  // namespace Prompts
