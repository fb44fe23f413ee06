#include "InvokePlayer.h"

#include "CommandLine.h"
#include "ExecProcBase.h"

#include <wx/utils.h>

#include <vector>

InvokePlayer::InvokePlayer(const wxString& player, const wxString& file, bool verbatim)
    : wxProcess(nullptr, -1), pid(-1)
{
    m_command = CommandLine::Quote(player) + " " + (verbatim ? file : CommandLine::Quote(file));
    try {
        const wxArrayString args = CommandLine::PrepareArgs(m_command);
        long result = 0;
        if (ExecProcBase::CanStart(args)) {
            std::vector<const wchar_t*> argv;
            for (const wxString& a : args)
                argv.push_back(a.wc_str());
            argv.push_back(nullptr);
            result = wxExecute(argv.data(), wxEXEC_ASYNC);
        }
        pid = result;
    } catch (...) {
        // A failed player launch is not reported.
    }
}

void InvokePlayer::OnTerminate(int, int)
{
}
