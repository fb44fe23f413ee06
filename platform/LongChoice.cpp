#include "LongChoice.h"

#include "Toolkit.h"
#include "WindowPlacement.h"

#include <wx/listbox.h>
#include <wx/utils.h>
#include <wx/popupwin.h>

#include <algorithm>
#include <memory>

LongChoice::LongChoice(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxChoice(parent, id, pos, size)
{
}

LongChoice::~LongChoice()
{
    if (m_keysFrom)
        m_keysFrom->Unbind(wxEVT_CHAR_HOOK, &LongChoice::OnListKey, this);
    if (m_popup)
        m_popup->Destroy();
}

void LongChoice::TakeOverPopUp()
{
    m_takenOver = Toolkit::TakeOverChoicePopUp(this, [this] { CallAfter(&LongChoice::PopUpList); });
    if (!m_takenOver)
        return;
    m_keysFrom = wxGetTopLevelParent(this);
    if (m_keysFrom)
        m_keysFrom->Bind(wxEVT_CHAR_HOOK, &LongChoice::OnListKey, this);
    m_asList = true;
}

void LongChoice::PopUpList()
{
    if (!m_asList || (m_popup && m_popup->IsShown()) || !IsEnabled() || !IsShownOnScreen())
        return;
    // The list of an earlier opening was only hidden when it closed (its
    // own handlers may have closed it).
    if (m_popup)
        m_popup->Destroy();
    auto* popup = new wxPopupTransientWindow(this, wxBORDER_SIMPLE);
    m_popup = popup;
    m_list = new wxListBox(popup, wxID_ANY);
    m_list->Set(GetStrings());
    const int selected = GetSelection();
    if (selected != wxNOT_FOUND) {
        m_list->SetSelection(selected);
        m_list->EnsureVisible(selected);
    }
    const wxRect area = DisplayAreaOf(this);
    m_list->SetSize(std::max(GetSize().x, 100), std::max(100, area.height / 2));
    popup->SetClientSize(m_list->GetSize());
    popup->Position(GetScreenPosition(), wxSize(0, GetSize().y));

    // A click chooses. The keys go to the window that has the keyboard: the
    // list where the pop-up has it, else (under a window manager, which
    // gives no pop-up the keyboard) the window of the control.
    popup->Bind(wxEVT_CHAR_HOOK, &LongChoice::OnListKey, this);
    // A click on the entry that is chosen already only closes the list.
    m_list->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        event.Skip();
        CallAfter([this] {
            if (m_popup && m_popup->IsShown() && m_list->GetSelection() == GetSelection())
                m_popup->Dismiss();
        });
    });
    // Enter in the list itself activates the entry.
    const auto choose = [this](wxCommandEvent& event) { Choose(event.GetInt()); };
    m_list->Bind(wxEVT_LISTBOX, choose);
    m_list->Bind(wxEVT_LISTBOX_DCLICK, choose);
    popup->Popup(m_list);
}

void LongChoice::OnListKey(wxKeyEvent& event)
{
    wxListBox* list = OpenList();
    if (!list) {
        event.Skip();
        return;
    }
    const int count = static_cast<int>(list->GetCount());
    const int page = std::max(1, list->GetClientSize().y / std::max(1, list->GetCharHeight() + 6) - 1);
    int at = list->GetSelection();
    switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
        m_popup->Dismiss();
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        Choose(at);
        return;
    case WXK_UP:
    case WXK_NUMPAD_UP: at = at == wxNOT_FOUND ? 0 : at - 1; break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: at = at == wxNOT_FOUND ? 0 : at + 1; break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: at -= page; break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: at = at == wxNOT_FOUND ? page : at + page; break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: at = 0; break;
    case WXK_END:
    case WXK_NUMPAD_END: at = count - 1; break;
    default:
        event.Skip();
        return;
    }
    if (count == 0)
        return;
    at = std::clamp(at, 0, count - 1);
    list->SetSelection(at);
    list->EnsureVisible(at);
}

wxListBox* LongChoice::OpenList() const
{
    return m_popup && m_popup->IsShown() ? m_list : nullptr;
}

void LongChoice::Choose(int n)
{
    if (m_popup)
        m_popup->Dismiss();
    if (n < 0 || n >= static_cast<int>(GetCount()))
        return;
    SetSelection(n);
    wxCommandEvent event(wxEVT_CHOICE, GetId());
    event.SetEventObject(this);
    event.SetInt(n);
    event.SetString(GetString(n));
    ProcessWindowEvent(event);
}

int LongChoice::DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos, void** clientData,
                              wxClientDataType type)
{
#ifdef __WXGTK__
    const unsigned count = static_cast<unsigned>(items.GetCount());
    // Entries with data of their own, and sorted lists, go the library's way.
    if (!Toolkit::HasChoiceList(this) || count < 2 || clientData || IsSorted())
        return wxChoice::DoInsertItems(items, pos, clientData, type);

    const int selected = GetSelection();
    GTKDisableEvents();
    if (GetCount() + count > LONG_LIST && !m_asList)
        TakeOverPopUp();
    Toolkit::InsertChoiceTexts(this, pos, items, m_stringCellIndex);
    m_clientData.Insert(nullptr, pos, count);
    if (selected != wxNOT_FOUND)
        SetSelection(selected >= static_cast<int>(pos) ? selected + static_cast<int>(count) : selected);
    GTKEnableEvents();
    InvalidateBestSize();
    return static_cast<int>(pos + count - 1);
#else
    return wxChoice::DoInsertItems(items, pos, clientData, type);
#endif
}
