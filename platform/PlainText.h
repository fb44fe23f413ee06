// A static text that labels no control: a heading over several fields, a
// hint, a sign between two fields. On GTK the library makes every static
// text the label of the control that follows it in the tab order, the one
// that a screen reader says with that control; this one it leaves out.
#pragma once

#include <wx/stattext.h>

class PlainText : public wxStaticText
{
public:
    using wxStaticText::wxStaticText;

protected:
#ifdef __WXGTK__
    bool GTKWidgetNeedsMnemonic() const override { return false; }
#endif
};
