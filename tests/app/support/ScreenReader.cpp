#include "ScreenReader.h"

#include "CommandLine.h"
#include "Utils.h"

#include <wx/control.h>
#include <wx/intl.h>
#include <wx/tokenzr.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <set>

#include <unistd.h>

namespace {

// A field as the reader writes it, its backslashes undone.
wxString Unescaped(const wxString& field)
{
    wxString text;
    for (size_t i = 0; i < field.length(); ++i) {
        wxUniChar c = field[i];
        if (c == '\\' && i + 1 < field.length()) {
            c = field[++i];
            if (c == 't')
                c = '\t';
            else if (c == 'n')
                c = '\n';
        }
        text += c;
    }
    return text;
}

// The names of a labels field: each one followed by an unescaped "|".
std::vector<wxString> SplitLabels(const wxString& field)
{
    std::vector<wxString> labels;
    wxString current;
    for (size_t i = 0; i < field.length(); ++i) {
        if (field[i] == '\\' && i + 1 < field.length()) {
            current << field[i] << field[i + 1];
            ++i;
        } else if (field[i] == '|') {
            labels.push_back(Unescaped(current));
            current.clear();
        } else {
            current << field[i];
        }
    }
    return labels;
}

bool ParseLine(const wxString& line, Accessible* object)
{
    const wxArrayString fields = wxSplit(line, '\t', '\0');
    if (fields.size() != 6)
        return false;
    long depth = 0;
    if (!fields[0].ToLong(&depth))
        return false;
    object->depth = static_cast<int>(depth);
    object->role = fields[1].utf8_string();
    object->name = Unescaped(fields[2]);
    object->focusable = fields[3].Contains("F");
    object->showing = fields[3].Contains("S");
    object->enabled = fields[3].Contains("E");
    const wxArrayString place = wxSplit(fields[4], ',', '\0');
    long x = 0, y = 0, width = 0, height = 0;
    if (place.size() == 4 && place[0].ToLong(&x) && place[1].ToLong(&y) && place[2].ToLong(&width) &&
        place[3].ToLong(&height))
        object->place = wxRect(x, y, width, height);
    object->labels = SplitLabels(fields[5]);
    return true;
}

}  // namespace

bool OnTheAccessibilityBus()
{
    wxString asked;
    return wxGetEnv("QF_TEST_ACCESSIBILITY", &asked) && !asked.empty() && wxGetEnv("DBUS_SESSION_BUS_ADDRESS", nullptr);
}

std::vector<Accessible> ReadOwnTree(std::string* error, const wxString& title)
{
    std::vector<Accessible> tree;
    // The reader is a program of its own: the bridge answers it from this
    // program's event loop, which runs while the reader reads.
    wxString command = CommandLine::Quote(QF_ACCESSIBLE_TREE) + " " + wxString::Format("%ld", static_cast<long>(getpid()));
    if (!title.empty())
        command += " " + CommandLine::Quote(title);
    wxString out, err;
    const long code = SyncExecute(command, &out, &err, true);
    if (code != 0) {
        *error = wxString::Format("the reader ended with %ld: %s", code, err).utf8_string();
        return tree;
    }
    for (const wxString& line : wxSplit(out, '\n', '\0')) {
        if (line.empty())
            continue;
        Accessible object;
        if (!ParseLine(line, &object)) {
            *error = "the reader wrote a line that cannot be read: " + line.utf8_string();
            return std::vector<Accessible>();
        }
        tree.push_back(object);
    }
    if (tree.empty())
        *error = "the reader found nothing of this program";
    return tree;
}

std::string Describe(const Accessible& object)
{
    wxString text = wxString::Format("%s \"%s\" at %d,%d %dx%d", object.role, object.name, object.place.x,
                                     object.place.y, object.place.width, object.place.height);
    if (!object.labels.empty()) {
        text << ", labelled by";
        for (const wxString& label : object.labels)
            text << " \"" << label << "\"";
    }
    return text.utf8_string();
}

namespace {

// Of the tree, the objects of the top-level window that are shown: the
// window's own object (the one its title names) and those below it.
std::vector<Accessible> ShownObjectsOf(const std::vector<Accessible>& tree, const wxTopLevelWindow* window)
{
    std::vector<Accessible> objects;
    const wxString title = window->GetTitle();
    for (size_t i = 0; i < tree.size(); ++i) {
        const Accessible& top = tree[i];
        if (top.depth != 1 || !top.showing || top.name != title)
            continue;
        objects.push_back(top);
        for (size_t k = i + 1; k < tree.size() && tree[k].depth > top.depth; ++k) {
            if (tree[k].showing)
                objects.push_back(tree[k]);
        }
        break;
    }
    return objects;
}

// Whether a screen reader takes the object for a control that the user
// works (a button, a field, a list, a slider, a tab...), by its role.
bool IsControlRole(const std::string& role)
{
    static const std::set<std::string> roles = {
        "push button", "toggle button", "check box", "radio button", "text", "entry", "password text",
        "combo box", "slider", "spin button", "list", "list box", "table", "tree table", "tree", "page tab",
        "scroll pane", "menu button", "link",
    };
    return roles.count(role) > 0;
}

// A text as it is compared: without keyboard markers, the colon that ends a
// caption and letter case.
wxString Plain(const wxString& text)
{
    wxString plain = wxControl::RemoveMnemonics(text);
    plain.Trim(true).Trim(false);
    while (plain.EndsWith(":"))
        plain.RemoveLast().Trim(true);
    return plain.Lower();
}

long Area(const wxRect& rect)
{
    return static_cast<long>(rect.width) * rect.height;
}

bool Holds(const std::vector<wxString>& names, const wxString& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Whether the label is one that the object may have: a text its name says
// too, or the title of a box that holds the object.
bool FitsAsLabel(const wxString& label, const Accessible& object, const std::vector<Accessible>& objects)
{
    if (!Plain(label).empty() && Plain(object.name).Contains(Plain(label)))
        return true;
    for (const Accessible& box : objects) {
        if (box.role == "panel" && !box.name.empty() && box.name == label && box.place.Contains(object.place))
            return true;
    }
    return false;
}

}  // namespace

SaidAs ByOwnLabel(const wxWindow* control)
{
    return {control, {wxControl::RemoveMnemonics(control->GetLabel())}};
}

wxString Said(const char* key)
{
    return wxGetTranslation(key);
}

void ExpectSaidAs(const wxTopLevelWindow* window, const std::vector<SaidAs>& table)
{
    ASSERT_TRUE(OnTheAccessibilityBus()) << "this test needs the accessibility bus (QF_TEST_ACCESSIBILITY)";
    std::string error;
    const std::vector<Accessible> tree = ReadOwnTree(&error, window->GetTitle());
    ASSERT_FALSE(tree.empty()) << error;
    const std::vector<Accessible> objects = ShownObjectsOf(tree, window);
    ASSERT_FALSE(objects.empty()) << "the window \"" << window->GetTitle().utf8_string() << "\" is not on the bus";

    std::vector<const SaidAs*> shown;
    for (const SaidAs& entry : table) {
        if (entry.control && entry.control->IsShownOnScreen())
            shown.push_back(&entry);
    }
    // The objects said for each control.
    std::vector<std::vector<const Accessible*>> said(shown.size());
    for (const Accessible& object : objects) {
        // A control, or any other object that takes the focus (a grid's
        // windows, the video picture).
        if (!(IsControlRole(object.role) || (object.focusable && object.role == "panel")) || object.place.IsEmpty())
            continue;
        SCOPED_TRACE(Describe(object));
        EXPECT_FALSE(Plain(object.name).empty()) << "a control said without a name";
        for (const wxString& label : object.labels)
            EXPECT_TRUE(FitsAsLabel(label, object, objects)) << "labelled by \"" << label.utf8_string() << "\"";
        // The innermost control of the table that holds it.
        size_t owner = shown.size();
        for (size_t k = 0; k < shown.size(); ++k) {
            const wxRect place = shown[k]->control->GetScreenRect();
            if (place.Contains(object.place) &&
                (owner == shown.size() || Area(place) < Area(shown[owner]->control->GetScreenRect())))
                owner = k;
        }
        if (owner == shown.size()) {
            ADD_FAILURE() << "a control that the table does not name";
            continue;
        }
        said[owner].push_back(&object);
    }
    for (size_t k = 0; k < shown.size(); ++k) {
        const SaidAs& entry = *shown[k];
        const wxRect place = entry.control->GetScreenRect();
        SCOPED_TRACE(wxString::Format("%s \"%s\" at %d,%d %dx%d", entry.control->GetClassInfo()->GetClassName(),
                                      entry.names.empty() ? wxString() : entry.names[0], place.x, place.y,
                                      place.width, place.height)
                         .utf8_string());
        EXPECT_FALSE(said[k].empty()) << "not on the bus";
        std::vector<wxString> names;
        for (const Accessible* object : said[k]) {
            names.push_back(object->name);
            EXPECT_TRUE(Holds(entry.names, object->name)) << Describe(*object);
        }
        for (const wxString& name : entry.names)
            EXPECT_TRUE(Holds(names, name)) << "nothing is said as \"" << name.utf8_string() << "\"";
    }
}
