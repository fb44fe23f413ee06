#include "LongChoice.h"

#include "WindowPlacement.h"

#include <wx/listbox.h>
#include <wx/utils.h>
#include <wx/popupwin.h>

#include <algorithm>
#include <memory>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

namespace {

#ifdef __WXGTK__
// The toolkit's own calls, looked up in the running program (the GUI
// library has loaded GTK), so that building needs no GTK headers.
struct Toolkit
{
    void* (*getModel)(void* combo) = nullptr;
    void (*setModel)(void* combo, void* model) = nullptr;
    void* (*ref)(void* object) = nullptr;
    void (*unref)(void* object) = nullptr;
    void (*insertWithValues)(void* store, void* iter, int position, ...) = nullptr;
    void* (*newCss)() = nullptr;
    int (*loadCss)(void* provider, const char* data, long length, void** error) = nullptr;
    void* (*styleContext)(void* widget) = nullptr;
    void (*addProvider)(void* context, void* provider, unsigned priority) = nullptr;
    void (*invalidate)(void* context) = nullptr;
    void* (*newPress)(void* widget) = nullptr;
    void (*setPhase)(void* controller, int phase) = nullptr;
    int (*setState)(void* gesture, int state) = nullptr;
    unsigned long (*connect)(void* instance, const char* signal, void* handler, void* data, void* destroy,
                             int flags) = nullptr;
    void (*disconnect)(void* instance, unsigned long handler) = nullptr;
    void (*stopEmission)(void* instance, const char* signal) = nullptr;

    bool Complete() const
    {
        return getModel && setModel && ref && unref && insertWithValues && newCss && loadCss && styleContext &&
               addProvider && invalidate && newPress && setPhase && setState && connect && disconnect &&
               stopEmission;
    }
};

template <class F>
void Find(F& function, const char* name)
{
    function = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

const Toolkit& Gtk()
{
    static const Toolkit toolkit = [] {
        Toolkit t;
        Find(t.getModel, "gtk_combo_box_get_model");
        Find(t.setModel, "gtk_combo_box_set_model");
        Find(t.ref, "g_object_ref");
        Find(t.unref, "g_object_unref");
        Find(t.insertWithValues, "gtk_list_store_insert_with_values");
        Find(t.newCss, "gtk_css_provider_new");
        Find(t.loadCss, "gtk_css_provider_load_from_data");
        Find(t.styleContext, "gtk_widget_get_style_context");
        Find(t.addProvider, "gtk_style_context_add_provider");
        Find(t.invalidate, "gtk_style_context_invalidate");
        Find(t.newPress, "gtk_gesture_multi_press_new");
        Find(t.setPhase, "gtk_event_controller_set_propagation_phase");
        Find(t.setState, "gtk_gesture_set_state");
        Find(t.connect, "g_signal_connect_data");
        Find(t.disconnect, "g_signal_handler_disconnect");
        Find(t.stopEmission, "g_signal_stop_emission_by_name");
        return t;
    }();
    return toolkit;
}

const unsigned kApplicationPriority = 600;  // GTK_STYLE_PROVIDER_PRIORITY_APPLICATION
const int kCapturePhase = 1;                 // GTK_PHASE_CAPTURE
const int kClaimed = 1;                      // GTK_EVENT_SEQUENCE_CLAIMED

// A press on the control, seen before the control's own button: taken, and
// the program's list opens instead of the toolkit's.
void OnPressed(void* gesture, int, double, double, void* data)
{
    Gtk().setState(gesture, kClaimed);
    auto* choice = static_cast<LongChoice*>(data);
    choice->CallAfter(&LongChoice::PopUpList);
}

// The control's request for its pop-up (Alt+Down and the like).
void OnPopupRequest(void* combo, void* data)
{
    Gtk().stopEmission(combo, "popup");
    auto* choice = static_cast<LongChoice*>(data);
    choice->CallAfter(&LongChoice::PopUpList);
}
#endif

}  // namespace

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
#ifdef __WXGTK__
    if (m_popupHandler && m_widget)
        Gtk().disconnect(m_widget, m_popupHandler);
    if (m_gesture)
        Gtk().unref(m_gesture);
#endif
}

void LongChoice::TakeOverPopUp()
{
#ifdef __WXGTK__
    const Toolkit& gtk = Gtk();
    // The toolkit's list pop-up is made of the whole list at once, taller
    // than a window may be: its menu is left out for a list, not its list
    // put up.
    void* provider = gtk.newCss();
    if (!provider)
        return;
    void* context = gtk.styleContext(m_widget);
    const bool loaded = gtk.loadCss(provider, "combobox { -GtkComboBox-appears-as-list: 1; }", -1, nullptr);
    if (loaded) {
        gtk.addProvider(context, provider, kApplicationPriority);
        // At once, not when the toolkit next looks at its styles: a control
        // that is already realized would otherwise keep its menu and give
        // it an entry for each item.
        gtk.invalidate(context);
    }
    gtk.unref(provider);
    if (!loaded)
        return;
    m_gesture = gtk.newPress(m_widget);
    if (m_gesture) {
        gtk.setPhase(m_gesture, kCapturePhase);
        gtk.connect(m_gesture, "pressed", reinterpret_cast<void*>(&OnPressed), this, nullptr, 0);
    }
    m_popupHandler = gtk.connect(m_widget, "popup", reinterpret_cast<void*>(&OnPopupRequest), this, nullptr, 0);
    m_keysFrom = wxGetTopLevelParent(this);
    if (m_keysFrom)
        m_keysFrom->Bind(wxEVT_CHAR_HOOK, &LongChoice::OnListKey, this);
    m_asList = true;
#endif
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
    const Toolkit& gtk = Gtk();
    const unsigned count = static_cast<unsigned>(items.GetCount());
    void* model = m_widget && gtk.Complete() ? gtk.getModel(m_widget) : nullptr;
    // Entries with data of their own, and sorted lists, go the library's way.
    if (!model || count < 2 || clientData || IsSorted())
        return wxChoice::DoInsertItems(items, pos, clientData, type);

    const int selected = GetSelection();
    GTKDisableEvents();
    if (GetCount() + count > LONG_LIST && !m_asList)
        TakeOverPopUp();
    // Off the control, the list takes its entries without the control
    // reworking its pop-up for each; it does so once it has the list back.
    gtk.ref(model);
    gtk.setModel(m_widget, nullptr);
    for (unsigned k = 0; k < count; ++k)
        gtk.insertWithValues(model, nullptr, static_cast<int>(pos + k), m_stringCellIndex,
                             static_cast<const char*>(items[k].utf8_str()), -1);
    gtk.setModel(m_widget, model);
    gtk.unref(model);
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
