/*
 * Routes every prompt through one current handler, which by default shows the wx dialogs modally.
 * While a DialogHandler dialog runs its modal loop it is held in a list of showing dialogs, and
 * when the last one returns, the actions queued by WhenNoneShowing run. EndAll sets an ending flag
 * and cancels the showing dialogs. Until ClearEnding, DialogHandler then answers without showing
 * anything. Install swaps the handler and hands back the previous one, so a caller can put it back
 * afterwards.
 */
#include "Prompts.h"

#include "Toolkit.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace Prompts {

namespace {

// The built-in handler. Install maps nullptr back to it, so g_current is never null.
DialogHandler g_dialogs;
Handler* g_current = &g_dialogs;

// The dialogs that show, innermost last, and what waits for none to show.
std::vector<wxDialog*> g_showing;
// Actions queued while a dialog shows. Each one runs once, when the list of showing dialogs
// becomes empty.
std::vector<std::function<void()>> g_whenNoneShowing;
// Set by EndAll and cleared only by ClearEnding; while it is set, every DialogHandler method
// returns its cancelled answer at once.
bool g_ending = false;

// Marks a dialog as showing for the time of its modal run.
class ShowingDialog
{
public:
    explicit ShowingDialog(wxDialog* dialog) : dialog(dialog) { g_showing.push_back(dialog); }
    ~ShowingDialog()
    {
        // The dialog is removed by value, so the list stays right even if nested dialogs return
        // out of order.
        g_showing.erase(std::remove(g_showing.begin(), g_showing.end(), dialog), g_showing.end());
        if (!g_showing.empty())
            return;
        // An action may show a dialog again: it is then counted and told
        // anew, never run from inside this list.
        std::vector<std::function<void()>> actions;
        actions.swap(g_whenNoneShowing);
        for (std::function<void()>& action : actions)
            action();
    }
    ShowingDialog(const ShowingDialog&) = delete;
    ShowingDialog& operator=(const ShowingDialog&) = delete;

private:
    wxDialog* dialog;
};

int ShowModal(wxDialog* dialog)
{
    // The guard lives through the whole modal run. Its destructor runs after ShowModal has
    // returned, so the queued actions run before the caller receives the result.
    const ShowingDialog showing(dialog);
    return dialog->ShowModal();
}

}  // namespace

Handler::~Handler() = default;

int DialogHandler::Message(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    if (g_ending) {
        // While ending, the message goes only to stderr and is answered as a cancelled box would
        // be.
        std::fprintf(stderr, "Quillfern: %s\n", static_cast<const char*>(message.utf8_str()));
        return wxCANCEL;
    }
    // As wxMessageBox shows it, with the dialog at hand while it shows.
    if (!(style & wxICON_NONE) && !(style & wxICON_MASK))
        style |= (style & wxYES) ? wxICON_QUESTION : wxICON_INFORMATION;
    wxMessageDialog dialog(parent, message, caption, style);
    // Maps the dialog's button id to the answer flags that wxMessageBox returns. Any other id,
    // such as wxID_CANCEL, gives wxCANCEL.
    switch (ShowModal(&dialog)) {
    case wxID_OK:
        return wxOK;
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    case wxID_HELP:
        return wxHELP;
    default:
        return wxCANCEL;
    }
}

wxArrayString DialogHandler::ChooseFiles(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                                         const wxString& defaultFile, const wxString& wildcard, long style)
{
    wxArrayString paths;
    if (g_ending)
        return paths;
    wxFileDialog dialog(parent, message, defaultDir, defaultFile, wildcard, style);
    if (ShowModal(&dialog) != wxID_OK)
        return paths;
    // Only a wxFD_MULTIPLE dialog reports several paths. Otherwise its single path is added, so a
    // confirmed choice always yields a one-element array.
    if (style & wxFD_MULTIPLE)
        dialog.GetPaths(paths);
    else
        paths.Add(dialog.GetPath());
    return paths;
}

wxString DialogHandler::ChooseFolder(wxWindow* parent, const wxString& message, const wxString& defaultPath,
                                     long style)
{
    if (g_ending)
        return wxString();
    wxDirDialog dialog(parent, message, defaultPath, style);
    if (ShowModal(&dialog) != wxID_OK)
        return wxString();
    return dialog.GetPath();
}

bool DialogHandler::EnterText(wxWindow* parent, const wxString& message, const wxString& caption,
                              const wxString& initial, long style, wxString* result)
{
    if (g_ending)
        return false;
    wxTextEntryDialog dialog(parent, message, caption, initial, style);
    if (ShowModal(&dialog) != wxID_OK)
        return false;
    *result = dialog.GetValue();
    return true;
}

bool Showing()
{
    return !g_showing.empty();
}

void WhenNoneShowing(std::function<void()> action)
{
    // With nothing showing, the action runs at once, in the caller's own stack.
    if (g_showing.empty())
        action();
    else
        g_whenNoneShowing.push_back(std::move(action));
}

void EndAll()
{
    // The flag is set before the dialogs are cancelled. A dialog that a queued action opens while
    // they unwind is therefore never shown.
    g_ending = true;
    // Innermost first: each returns once the event loop runs again.
    for (auto it = g_showing.rbegin(); it != g_showing.rend(); ++it)
        Toolkit::CancelDialog(*it);
}

void ClearEnding()
{
    g_ending = false;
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
    // Any answer other than wxYES gives false, including wxCANCEL while ending.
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
    // Only the first path counts; a cancelled dialog gives an empty string.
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
