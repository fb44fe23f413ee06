// What a screen reader reads of the test's own windows: the tree that the
// toolkit's accessibility bridge puts on the accessibility bus, read back
// over the bus by a program of its own (qf_accessible_tree, with libatspi,
// as the screen readers read it). Needs the bus that with-display.sh starts
// with QF_TEST_ACCESSIBILITY.
#pragma once

#include <gtest/gtest.h>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <string>
#include <vector>

class wxTopLevelWindow;
class wxWindow;

// One object of the tree, as the bus has it.
struct Accessible {
    int depth = 0;
    std::string role;  // the bus's role name: "push button", "text", ...
    wxString name;
    bool focusable = false;
    bool showing = false;
    bool enabled = false;
    wxRect place;                 // on the screen; empty when it has none
    std::vector<wxString> labels;  // the names of what labels it (labelled-by)
};

// Whether this run has the accessibility bus (see with-display.sh).
bool OnTheAccessibilityBus();

// This program's tree, read over the bus while the event loop runs (the
// bridge answers from it): of its top-level windows only those with the
// title, when one is given. Empty, with the reason in *error, when it
// cannot be read.
std::vector<Accessible> ReadOwnTree(std::string* error, const wxString& title = wxString());

// One object for a message: its role, name, place and labels.
std::string Describe(const Accessible& object);

// A control of a window and what a screen reader should say for it: its
// name, or the names of its parts (a radio box's buttons, a notebook's
// tabs), each said by one of them.
struct SaidAs {
    const wxWindow* control;
    std::vector<wxString> names;
};

// A control said by its own label (without its keyboard marker).
SaidAs ByOwnLabel(const wxWindow* control);

// The text shown for a catalog key, as a screen reader says it.
wxString Said(const char* key);

// Reads the window from the bus and checks it as a screen reader meets it,
// for the controls of the table that are shown on the screen:
// - every control the window shows (a button, a field, a list...), and
//   every other object in it that takes the focus (a grid's windows, a
//   video picture), is said with a name, and is one of the table's: a
//   control the table leaves out fails;
// - each of them is said as the table says (an object is the innermost
//   control of the table that holds it);
// - a control is labelled only by texts that its name says too or by the
//   title of a box it stands in, never by a text that belongs to another
//   control.
void ExpectSaidAs(const wxTopLevelWindow* window, const std::vector<SaidAs>& table);
