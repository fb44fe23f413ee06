// Modal questions and dialogs, behind one replaceable handler so that tests
// can answer them and see what was asked. The default handler shows the wx
// dialogs.
#pragma once

#include <wx/arrstr.h>
#include <wx/defs.h>
#include <wx/string.h>

#include <functional>

class wxWindow;

namespace Prompts {

class Handler
{
public:
    virtual ~Handler();

    // A message box as wxMessageBox shows it (style: wxOK, wxYES_NO,
    // wxCANCEL, wxICON_*). Returns wxOK, wxYES, wxNO or wxCANCEL.
    virtual int Message(const wxString& message, const wxString& caption, long style, wxWindow* parent) = 0;

    // A file dialog (style: wxFD_OPEN or wxFD_SAVE, wxFD_MULTIPLE,
    // wxFD_OVERWRITE_PROMPT, ...). Returns the chosen full paths, none when
    // cancelled.
    virtual wxArrayString ChooseFiles(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                                      const wxString& defaultFile, const wxString& wildcard, long style) = 0;

    // A folder dialog. Returns the chosen folder, empty when cancelled.
    virtual wxString ChooseFolder(wxWindow* parent, const wxString& message, const wxString& defaultPath,
                                  long style) = 0;

    // A text-entry dialog (style as wxTextEntryDialog's). Returns true and
    // fills *result when confirmed with OK.
    virtual bool EnterText(wxWindow* parent, const wxString& message, const wxString& caption,
                           const wxString& initial, long style, wxString* result) = 0;
};

// The wx dialogs.
class DialogHandler : public Handler
{
public:
    int Message(const wxString& message, const wxString& caption, long style, wxWindow* parent) override;
    wxArrayString ChooseFiles(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                              const wxString& defaultFile, const wxString& wildcard, long style) override;
    wxString ChooseFolder(wxWindow* parent, const wxString& message, const wxString& defaultPath,
                          long style) override;
    bool EnterText(wxWindow* parent, const wxString& message, const wxString& caption, const wxString& initial,
                   long style, wxString* result) override;
};

// The dialogs of DialogHandler when nobody will answer them (the program
// ends for a signal). Whether one of them shows now (its modal loop runs).
bool Showing();
// Calls action once no dialog of DialogHandler shows: at once when none
// does, otherwise when the last one has returned.
void WhenNoneShowing(std::function<void()> action);
// Cancels every dialog of DialogHandler that shows, as its Cancel (or the
// Escape key) does. From then on, until ClearEnding, DialogHandler shows
// none: a message goes to stderr and is answered as a cancelled box is,
// and no file, folder or text is chosen.
void EndAll();
void ClearEnding();

// Installs a handler (not owned) and returns the one before; nullptr puts
// the dialogs back.
Handler* Install(Handler* handler);
Handler& Current();

// Shorthands for the current handler.
int Message(const wxString& message, const wxString& caption, long style = wxOK, wxWindow* parent = nullptr);
// A Yes/No box; true for Yes.
bool AskYesNo(const wxString& message, const wxString& caption, long style = wxYES_NO | wxICON_QUESTION,
              wxWindow* parent = nullptr);
wxArrayString ChooseFiles(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                          const wxString& defaultFile, const wxString& wildcard, long style);
// The first chosen path, empty when cancelled.
wxString ChooseFile(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                    const wxString& defaultFile, const wxString& wildcard, long style);
wxString ChooseFolder(wxWindow* parent, const wxString& message, const wxString& defaultPath = wxString(),
                      long style = 0);
bool EnterText(wxWindow* parent, const wxString& message, const wxString& caption, const wxString& initial,
               wxString* result, long style = wxOK | wxCANCEL);

}  // namespace Prompts
