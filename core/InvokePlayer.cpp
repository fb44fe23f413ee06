#include "InvokePlayer.h"

#include "CommandLine.h"
#include "ExecProcBase.h"
#include "ToolChildren.h"

#include <wx/utils.h>

InvokePlayer::InvokePlayer(const wxString& player, const wxString& file, bool verbatim)
    : wxProcess(nullptr, -1), pid(-1)
{
    m_command = CommandLine::Quote(player) + " " + (verbatim ? file : CommandLine::QuotePath(file));
    try {
        const wxArrayString args = CommandLine::PrepareArgs(m_command);
        long result = 0;
        if (ExecProcBase::CanStart(args)) {
            const CommandLine::ArgumentBytes argv(args);
            // The user's player: it may go on once the program has gone.
            const ToolChildren::Launch player(ToolChildren::Kind::PROGRAM);
            result = wxExecute(argv.Get(), wxEXEC_ASYNC);
        }
        pid = result;
    } catch (...) {
        // A failed player launch is not reported.
    }
}

void InvokePlayer::OnTerminate(int, int)
{
}
