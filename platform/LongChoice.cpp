#include "LongChoice.h"

#include "Toolkit.h"
#include "WindowPlacement.h"

#include <wx/listbox.h>
#include <wx/utils.h>
#include <wx/popupwin.h>

#include <algorithm>
#include <memory>
#include <type_traits>

template <class Control>
LongList<Control>::~LongList()
{
    if (m_keysFrom)
        m_keysFrom->Unbind(wxEVT_CHAR_HOOK, &LongList::OnListKey, this);
    if (m_popup)
        m_popup->Destroy();
}

template <class Control>
void LongList<Control>::TakeOverPopUp()
{
    m_takenOver = Toolkit::TakeOverChoicePopUp(this, [this] { this->CallAfter(&LongList::PopUpList); });
    if (!m_takenOver)
        return;
    m_keysFrom = wxGetTopLevelParent(this);
    if (m_keysFrom)
        m_keysFrom->Bind(wxEVT_CHAR_HOOK, &LongList::OnListKey, this);
    m_asList = true;
}

template <class Control>
void LongList<Control>::PopUpList()
{
    if (!m_asList || (m_popup && m_popup->IsShown()) || !this->IsEnabled() || !this->IsShownOnScreen())
        return;
    // The list of an earlier opening was only hidden when it closed (its
    // own handlers may have closed it).
    if (m_popup)
        m_popup->Destroy();
    auto* popup = new wxPopupTransientWindow(this, wxBORDER_SIMPLE);
    m_popup = popup;
    m_list = new wxListBox(popup, wxID_ANY);
    m_list->Set(this->GetStrings());
    const int selected = this->GetSelection();
    if (selected != wxNOT_FOUND) {
        m_list->SetSelection(selected);
        m_list->EnsureVisible(selected);
    }
    const wxRect area = DisplayAreaOf(this);
    m_list->SetSize(std::max(this->GetSize().x, 100), std::max(100, area.height / 2));
    popup->SetClientSize(m_list->GetSize());
    popup->Position(this->GetScreenPosition(), wxSize(0, this->GetSize().y));

    // A click chooses. The keys go to the window that has the keyboard: the
    // list where the pop-up has it, else (under a window manager, which
    // gives no pop-up the keyboard) the window of the control.
    popup->Bind(wxEVT_CHAR_HOOK, &LongList::OnListKey, this);
    // A click on the entry that is chosen already only closes the list.
    m_list->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        event.Skip();
        this->CallAfter([this] {
            if (m_popup && m_popup->IsShown() && m_list->GetSelection() == this->GetSelection())
                m_popup->Dismiss();
        });
    });
    // Enter in the list itself activates the entry.
    const auto choose = [this](wxCommandEvent& event) { Choose(event.GetInt()); };
    m_list->Bind(wxEVT_LISTBOX, choose);
    m_list->Bind(wxEVT_LISTBOX_DCLICK, choose);
    popup->Popup(m_list);
}

template <class Control>
void LongList<Control>::OnListKey(wxKeyEvent& event)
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

template <class Control>
wxListBox* LongList<Control>::OpenList() const
{
    return m_popup && m_popup->IsShown() ? m_list : nullptr;
}

template <class Control>
void LongList<Control>::Choose(int n)
{
    if (m_popup)
        m_popup->Dismiss();
    if (n < 0 || n >= static_cast<int>(this->GetCount()))
        return;
    this->SetSelection(n);
    // The event the toolkit's own list sends for a choice of the control.
    const bool comboBox = std::is_base_of<wxComboBox, Control>::value;
    wxCommandEvent event(comboBox ? wxEVT_COMBOBOX : wxEVT_CHOICE, this->GetId());
    event.SetEventObject(this);
    event.SetInt(n);
    event.SetString(this->GetString(n));
    this->ProcessWindowEvent(event);
}

template <class Control>
int LongList<Control>::DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos, void** clientData,
                                     wxClientDataType type)
{
#ifdef __WXGTK__
    const unsigned count = static_cast<unsigned>(items.GetCount());
    // Entries with data of their own, and sorted lists, go the library's way.
    if (!Toolkit::HasChoiceList(this) || count < 2 || clientData || this->IsSorted())
        return Control::DoInsertItems(items, pos, clientData, type);

    const int selected = this->GetSelection();
    this->GTKDisableEvents();
    if (this->GetCount() + count > LONG_LIST && !m_asList)
        TakeOverPopUp();
    Toolkit::InsertChoiceTexts(this, pos, items, this->m_stringCellIndex);
    this->m_clientData.Insert(nullptr, pos, count);
    if (selected != wxNOT_FOUND)
        this->SetSelection(selected >= static_cast<int>(pos) ? selected + static_cast<int>(count) : selected);
    this->GTKEnableEvents();
    this->InvalidateBestSize();
    return static_cast<int>(pos + count - 1);
#else
    return Control::DoInsertItems(items, pos, clientData, type);
#endif
}

template class LongList<wxChoice>;
template class LongList<wxComboBox>;
