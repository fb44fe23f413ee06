// Starts an external player on one file, detached and never tracked.
#pragma once

#include <wx/process.h>
#include <wx/string.h>

class InvokePlayer : public wxProcess
{
public:
    // Starts the player at once. With verbatim false the file is one
    // argument whatever it holds; with verbatim true the file text is
    // appended to the command as it is and may carry several arguments.
    InvokePlayer(const wxString& player, const wxString& file, bool verbatim);
    void OnTerminate(int pid, int status) override;

    // The command text that was started.
    const wxString& GetCommand() const { return m_command; }

    // -1 until the launch returns, then its result: the player's process
    // id, 0 when it could not be started. Nothing refers to the object after
    // the constructor; the caller may delete it at once.
    long pid;

private:
    wxString m_command;
};
