// A choice (or read-only combo box) that takes a long list of entries. GTK's
// drop-down list takes time that grows with the square of its length: each
// entry added one by one goes to the control's menu, and a menu of thousands
// of entries takes minutes to lay out and to show (and the toolkit's other
// pop-up, a list, cannot show more than about a thousand entries at all). The
// control takes all the entries of one Append (or Set) in one go, with the
// list taken off the control meanwhile; a list of more than LONG_LIST entries
// has no menu, and a click (or Alt+Down) opens a scrolled list of the
// program's own under the control instead, in which a click or Enter chooses
// an entry as the menu would, and Escape or a click elsewhere closes it
// without a choice.
#pragma once

#include "Toolkit.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/weakref.h>

class wxListBox;
class wxPopupTransientWindow;

// The long list on a control of the toolkit's drop-down kind: a choice, or
// a combo box (which on GTK is a choice with a text field of its own).
template <class Control>
class LongList : public Control
{
public:
    // Entries above which the list pops up as a scrolled list.
    static constexpr unsigned LONG_LIST = 1000;

    using Control::Control;
    ~LongList() override;

    // Whether the entries pop up as a scrolled list of the program's own.
    bool PopsUpAsList() const { return m_asList; }
    // Opens that list (a long list only); the list open now, or nullptr.
    void PopUpList();
    wxListBox* OpenList() const;

protected:
    int DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos, void** clientData,
                      wxClientDataType type) override;

private:
    void TakeOverPopUp();
    void Choose(int n);
    // The keys of an open list: arrows, pages, Home and End move, Enter
    // chooses, Escape closes.
    void OnListKey(wxKeyEvent& event);

    bool m_asList = false;
    // The toolkit's pop-up, taken over while the control lives.
    Toolkit::ChoicePopUpHold m_takenOver;
    wxWeakRef<wxPopupTransientWindow> m_popup;
    wxListBox* m_list = nullptr;
    // The window whose keys an open list takes.
    wxWeakRef<wxWindow> m_keysFrom;
};

class LongChoice : public LongList<wxChoice>
{
public:
    LongChoice(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize)
        : LongList(parent, id, pos, size)
    {
    }
};

// A read-only combo box of the same kind: a value is only ever chosen from
// its list, and a choice from the program's own list is told as the combo
// box's selection.
class LongComboBox : public LongList<wxComboBox>
{
public:
    LongComboBox(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize)
        : LongList(parent, id, wxEmptyString, pos, size, 0, nullptr, wxCB_READONLY)
    {
    }
};
