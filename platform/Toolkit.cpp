#include "Toolkit.h"

#include "FileNames.h"

#include <wx/arrstr.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace Toolkit {

// ---------------------------------------------------------------------------
// A choice's pop-up and its entries

class ChoicePopUp
{
public:
    explicit ChoicePopUp(std::function<void()> open) : open(std::move(open)) {}

    std::function<void()> open;
    GtkWidget* widget = nullptr;
    GtkGesture* gesture = nullptr;
    gulong popupHandler = 0;
};

namespace {

// A press on the control, seen before the control's own button: taken, and
// the program's list opens instead of the toolkit's.
void OnPressed(GtkGestureMultiPress* gesture, gint, gdouble, gdouble, gpointer data)
{
    gtk_gesture_set_state(GTK_GESTURE(gesture), GTK_EVENT_SEQUENCE_CLAIMED);
    static_cast<ChoicePopUp*>(data)->open();
}

// The control's request for its pop-up (Alt+Down and the like).
void OnPopupRequest(GtkComboBox* combo, gpointer data)
{
    g_signal_stop_emission_by_name(combo, "popup");
    static_cast<ChoicePopUp*>(data)->open();
}

}  // namespace

void ChoicePopUpRelease::operator()(ChoicePopUp* popUp) const
{
    if (popUp->popupHandler && popUp->widget)
        g_signal_handler_disconnect(popUp->widget, popUp->popupHandler);
    if (popUp->gesture) {
        g_signal_handlers_disconnect_by_data(popUp->gesture, popUp);
        g_object_unref(popUp->gesture);
    }
    delete popUp;
}

ChoicePopUpHold TakeOverChoicePopUp(wxChoice* choice, std::function<void()> open)
{
    GtkWidget* widget = choice ? choice->GetHandle() : nullptr;
    if (!widget)
        return {};
    // The toolkit's list pop-up is made of the whole list at once, taller
    // than a window may be: its menu is left out for a list, not its list
    // put up.
    GtkCssProvider* provider = gtk_css_provider_new();
    GtkStyleContext* context = gtk_widget_get_style_context(widget);
    const bool loaded =
        gtk_css_provider_load_from_data(provider, "combobox { -GtkComboBox-appears-as-list: 1; }", -1, nullptr);
    if (loaded) {
        gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(provider),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        // At once, not when the toolkit next looks at its styles: a control
        // that is already realized would otherwise keep its menu and give
        // it an entry for each item. (GTK marks the call deprecated.)
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_style_context_invalidate(context);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
    g_object_unref(provider);
    if (!loaded)
        return {};
    ChoicePopUpHold popUp(new ChoicePopUp(std::move(open)));
    popUp->widget = widget;
    popUp->gesture = gtk_gesture_multi_press_new(widget);
    if (popUp->gesture) {
        gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(popUp->gesture), GTK_PHASE_CAPTURE);
        g_signal_connect(popUp->gesture, "pressed", G_CALLBACK(OnPressed), popUp.get());
    }
    popUp->popupHandler = g_signal_connect(widget, "popup", G_CALLBACK(OnPopupRequest), popUp.get());
    return popUp;
}

namespace {

GtkListStore* ChoiceList(const wxChoice* choice)
{
    GtkWidget* widget = choice ? choice->GetHandle() : nullptr;
    if (!widget || !GTK_IS_COMBO_BOX(widget))
        return nullptr;
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(widget));
    return model && GTK_IS_LIST_STORE(model) ? GTK_LIST_STORE(model) : nullptr;
}

}  // namespace

bool HasChoiceList(const wxChoice* choice)
{
    return ChoiceList(choice) != nullptr;
}

void InsertChoiceTexts(wxChoice* choice, unsigned pos, const wxArrayStringsAdapter& texts, int column)
{
    GtkListStore* list = ChoiceList(choice);
    if (!list)
        return;
    GtkComboBox* combo = GTK_COMBO_BOX(choice->GetHandle());
    g_object_ref(list);
    gtk_combo_box_set_model(combo, nullptr);
    for (size_t k = 0; k < texts.GetCount(); ++k)
        gtk_list_store_insert_with_values(list, nullptr, static_cast<gint>(pos + k), column,
                                          static_cast<const char*>(texts[k].utf8_str()), -1);
    gtk_combo_box_set_model(combo, GTK_TREE_MODEL(list));
    g_object_unref(list);
}

// ---------------------------------------------------------------------------
// A notebook's tabs

int NotebookTabsWidth(wxNotebook* notebook)
{
    GtkWidget* widget = notebook ? notebook->GetHandle() : nullptr;
    if (!widget || !GTK_IS_NOTEBOOK(widget))
        return 0;
    GtkNotebook* tabs = GTK_NOTEBOOK(widget);
    const gboolean scrollable = gtk_notebook_get_scrollable(tabs);
    gint requestWidth = -1;
    gint requestHeight = -1;
    gtk_widget_get_size_request(widget, &requestWidth, &requestHeight);
    gtk_notebook_set_scrollable(tabs, FALSE);
    gtk_widget_set_size_request(widget, -1, -1);
    gint minimum = 0;
    gint natural = 0;
    gtk_widget_get_preferred_width(widget, &minimum, &natural);
    gtk_widget_set_size_request(widget, requestWidth, requestHeight);
    gtk_notebook_set_scrollable(tabs, scrollable);
    return minimum;
}

bool NotebookTabShown(wxNotebook* notebook, std::size_t page, wxRect* area)
{
    *area = wxRect();
    GtkWidget* widget = notebook ? notebook->GetHandle() : nullptr;
    if (!widget || !GTK_IS_NOTEBOOK(widget))
        return false;
    GtkNotebook* tabs = GTK_NOTEBOOK(widget);
    GtkWidget* child = gtk_notebook_get_nth_page(tabs, static_cast<gint>(page));
    GtkWidget* tab = child ? gtk_notebook_get_tab_label(tabs, child) : nullptr;
    if (!tab)
        return false;
    GtkAllocation given;
    gtk_widget_get_allocation(tab, &given);
    *area = wxRect(given.x, given.y, given.width, given.height);
    return gtk_widget_get_child_visible(tab) && gtk_widget_get_mapped(tab);
}

// ---------------------------------------------------------------------------
// What the toolkit has laid out and put on the display

wxRect LaidOutArea(const wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget)
        return wxRect();
    GtkAllocation given;
    gtk_widget_get_allocation(widget, &given);
    return wxRect(given.x, given.y, given.width, given.height);
}

wxSize LaidOutClientSize(const wxWindow* window)
{
    // The library's widget of the window's inside: the one it draws the
    // client area in.
    GtkWidget* inside = window ? window->m_wxwindow : nullptr;
    if (!inside)
        return wxDefaultSize;
    return wxSize(gtk_widget_get_allocated_width(inside), gtk_widget_get_allocated_height(inside));
}

namespace {

// The X window of the window's widget, nullptr before it is realized.
GdkWindow* XWindowBehind(const wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    GdkWindow* shown = widget ? gtk_widget_get_window(widget) : nullptr;
    return shown && GDK_IS_X11_WINDOW(shown) ? shown : nullptr;
}

}  // namespace

unsigned long XWindowOf(const wxWindow* window)
{
    GdkWindow* shown = XWindowBehind(window);
    return shown ? gdk_x11_window_get_xid(shown) : 0;
}

_XDisplay* XDisplayOf(const wxWindow* window)
{
    GdkWindow* shown = XWindowBehind(window);
    return shown ? gdk_x11_display_get_xdisplay(gdk_window_get_display(shown)) : nullptr;
}

wxSize XWindowSize(const wxWindow* window)
{
    GdkWindow* shown = XWindowBehind(window);
    return shown ? wxSize(gdk_window_get_width(shown), gdk_window_get_height(shown)) : wxDefaultSize;
}

void CloseAsTheCloseBoxDoes(wxTopLevelWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (widget && GTK_IS_WINDOW(widget))
        gtk_window_close(GTK_WINDOW(widget));
}

// ---------------------------------------------------------------------------
// The keyboard focus

void LeaveFocusToTheInside(wxWindow* window)
{
    GtkWidget* inside = window ? window->m_wxwindow : nullptr;
    if (inside)
        gtk_widget_set_can_focus(inside, FALSE);
}

namespace {

// The innermost of window and those inside it whose widget is focus or
// holds it.
wxWindow* HolderOf(wxWindow* window, GtkWidget* focus)
{
    GtkWidget* widget = window->GetHandle();
    if (!widget || (widget != focus && !gtk_widget_is_ancestor(focus, widget)))
        return nullptr;
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel())
            continue;
        if (wxWindow* inner = HolderOf(child, focus))
            return inner;
    }
    return window;
}

}  // namespace

const void* FocusedPlace(wxTopLevelWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    return widget && GTK_IS_WINDOW(widget) ? gtk_window_get_focus(GTK_WINDOW(widget)) : nullptr;
}

wxWindow* FocusedWindow(wxTopLevelWindow* window)
{
    GtkWidget* focus = static_cast<GtkWidget*>(const_cast<void*>(FocusedPlace(window)));
    return focus ? HolderOf(window, focus) : nullptr;
}

// ---------------------------------------------------------------------------
// What a screen reader says of a control

void SetAccessibleName(wxWindow* control, const wxString& name)
{
    GtkWidget* widget = control ? control->GetHandle() : nullptr;
    if (!widget)
        return;
    const wxScopedCharBuffer text = name.utf8_str();
    // The control's own object, and those of the widgets inside it that
    // take the focus (the library's widget of its inside, a field's text in
    // its scrolled frame), which a screen reader says when it gets there.
    for (GtkWidget* place : {widget, control->m_wxwindow, control->m_focusWidget}) {
        if (place)
            atk_object_set_name(gtk_widget_get_accessible(place), text);
    }
    // A grid takes the focus in its window of cells, a window of its own;
    // its windows of titles are parts of it too.
    if (auto* grid = dynamic_cast<wxGrid*>(control)) {
        for (wxWindow* part : {grid->GetGridWindow(), grid->GetGridColLabelWindow(), grid->GetGridRowLabelWindow(),
                               grid->GetGridCornerLabelWindow()})
            SetAccessibleName(part, name);
    }
}

// ---------------------------------------------------------------------------
// Modal dialogs

void CancelDialog(wxDialog* dialog)
{
    if (!dialog)
        return;
    if (dialog->IsModal()) {
        dialog->EndModal(wxID_CANCEL);
        return;
    }
    // A message box is run by GTK itself (gtk_dialog_run), out of the
    // library's reach: its run ends with a response.
    GtkWidget* widget = dialog->GetHandle();
    if (widget && GTK_IS_DIALOG(widget))
        gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
}

// ---------------------------------------------------------------------------
// The user's folders

wxString UserDesktopFolder()
{
    const gchar* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP);
    return desktop ? FileNames::FromBytes(desktop) : wxString();
}

void ReadUserFoldersAgain()
{
    g_reload_user_special_dirs_cache();
}

}  // namespace Toolkit
