// A prompt handler for tests: answers from a script, records every question.
// Install it for a scope:  ScriptedPrompts prompts;  (it removes itself when
// it goes out of scope).
#pragma once

#include "Prompts.h"

#include <wx/defs.h>

#include <deque>
#include <vector>

class ScriptedPrompts : public Prompts::Handler
{
public:
    enum Kind { MESSAGE, FILES, FOLDER, TEXT };

    struct Call {
        Kind kind;
        wxString message;
        wxString caption;  // message box and text entry
        long style;
        wxString defaultDir;   // file dialogs: folder; folder dialog: start folder
        wxString defaultFile;  // file dialogs: file name; text entry: initial text
        wxString wildcard;
    };

    // One scripted answer. For a message box: button (wxOK, wxYES, wxNO,
    // wxCANCEL). For dialogs: ok false cancels; paths / text are the result.
    struct Answer {
        int button = wxOK;
        bool ok = true;
        wxArrayString paths;
        wxString text;
    };

    ScriptedPrompts() { m_previous = Prompts::Install(this); }
    ~ScriptedPrompts() override { Prompts::Install(m_previous); }

    void AnswerButton(int button) { Answer a; a.button = button; m_answers.push_back(a); }
    void AnswerPaths(const wxArrayString& paths) { Answer a; a.paths = paths; m_answers.push_back(a); }
    void AnswerPath(const wxString& path) { wxArrayString p; p.Add(path); AnswerPaths(p); }
    void AnswerText(const wxString& text) { Answer a; a.text = text; m_answers.push_back(a); }
    void AnswerCancel() { Answer a; a.ok = false; a.button = wxCANCEL; m_answers.push_back(a); }

    const std::vector<Call>& Calls() const { return m_calls; }
    void Clear() { m_calls.clear(); m_answers.clear(); }

    int Message(const wxString& message, const wxString& caption, long style, wxWindow*) override
    {
        m_calls.push_back({MESSAGE, message, caption, style, {}, {}, {}});
        if (m_answers.empty())  // unscripted: the harmless answer
            return (style & wxYES_NO) ? wxNO : (style & wxCANCEL) ? wxCANCEL : wxOK;
        return Next().button;
    }

    wxArrayString ChooseFiles(wxWindow*, const wxString& message, const wxString& defaultDir,
                              const wxString& defaultFile, const wxString& wildcard, long style) override
    {
        m_calls.push_back({FILES, message, {}, style, defaultDir, defaultFile, wildcard});
        if (m_answers.empty())
            return wxArrayString();
        const Answer a = Next();
        return a.ok ? a.paths : wxArrayString();
    }

    wxString ChooseFolder(wxWindow*, const wxString& message, const wxString& defaultPath, long style) override
    {
        m_calls.push_back({FOLDER, message, {}, style, defaultPath, {}, {}});
        if (m_answers.empty())
            return wxString();
        const Answer a = Next();
        return a.ok && !a.paths.empty() ? a.paths[0] : wxString();
    }

    bool EnterText(wxWindow*, const wxString& message, const wxString& caption, const wxString& initial,
                   long style, wxString* result) override
    {
        m_calls.push_back({TEXT, message, caption, style, {}, initial, {}});
        if (m_answers.empty())
            return false;
        const Answer a = Next();
        if (!a.ok)
            return false;
        *result = a.text;
        return true;
    }

private:
    Answer Next()
    {
        Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }

    Prompts::Handler* m_previous = nullptr;
    std::deque<Answer> m_answers;
    std::vector<Call> m_calls;
};
