/*
 * Delivers launcher reports to the owning window: each postEvent overload hands its values to one
 * helper, which puts the text, integer and extra long into a menu-selection command event and
 * queues it on the owner for later handling.
 */
#include "ProcLauncherBase.h"

ProcLauncherBase::ProcLauncherBase(wxEvtHandler* owner_) : owner(owner_)
{
}

ProcLauncherBase::~ProcLauncherBase() = default;

namespace {

void Post(wxEvtHandler* target, int id, const wxString& text, int value, long extra)
{
    // Null once the owner is destroyed; the report is then dropped.
    if (!target)
        return;
    wxCommandEvent event(wxEVT_COMMAND_MENU_SELECTED, id);
    event.SetString(text);
    event.SetInt(value);
    event.SetExtraLong(extra);
    target->AddPendingEvent(event);
}

}  // namespace

void ProcLauncherBase::postEvent(int id, const wxString& text, MessageType type, long extra)
{
    Post(owner.get(), id, text, static_cast<int>(type), extra);
}

void ProcLauncherBase::postEvent(int id, const wxString& text, int value, long extra)
{
    Post(owner.get(), id, text, value, extra);
}

void ProcLauncherBase::postEvent(int id, MessageType type, long extra)
{
    Post(owner.get(), id, wxString(), static_cast<int>(type), extra);
}
