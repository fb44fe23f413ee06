// Prints what a screen reader reads of a running program through the
// accessibility bus (AT-SPI, with libatspi, as the screen readers do): every
// object of the program's tree, depth first, one a line:
//
//   depth TAB role TAB name TAB states TAB x,y,width,height TAB labels
//
// role is the bus's role name ("push button"), the states are letters (F
// focusable, S showing, E enabled), the rectangle is the object's place on
// the screen (empty for an object without one), and labels are the names of
// the objects that the bus says label this one (its labelled-by relation),
// each followed by "|". A tab, a line end, a "|" or a backslash in a name is
// written with a backslash before t, n, | or a backslash.
//
// Usage: qf_accessible_tree PID [TITLE]. It exits 0 after printing the tree
// of the program with that process id (with a title, of its top-level
// windows only those of that name, below the program's own line), 2 when no
// such program is on the bus (after looking for a while: a program that has
// only just started may not yet be there), 1 when the bus cannot be
// reached.
#include <atspi/atspi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

std::string Escaped(const char* text)
{
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        switch (*p) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '|': out += "\\|"; break;
        case '\\': out += "\\\\"; break;
        default: out += *p; break;
        }
    }
    return out;
}

// What a call gave, its error dropped: an object that went away meanwhile
// reads as empty.
std::string Take(gchar* text, GError* error)
{
    if (error)
        g_error_free(error);
    std::string out = Escaped(text);
    g_free(text);
    return out;
}

std::string NameOf(AtspiAccessible* object)
{
    GError* error = nullptr;
    gchar* name = atspi_accessible_get_name(object, &error);
    return Take(name, error);
}

std::string States(AtspiAccessible* object)
{
    std::string out;
    AtspiStateSet* states = atspi_accessible_get_state_set(object);
    if (!states)
        return out;
    if (atspi_state_set_contains(states, ATSPI_STATE_FOCUSABLE))
        out += 'F';
    if (atspi_state_set_contains(states, ATSPI_STATE_SHOWING))
        out += 'S';
    if (atspi_state_set_contains(states, ATSPI_STATE_ENABLED))
        out += 'E';
    g_object_unref(states);
    return out;
}

std::string Place(AtspiAccessible* object)
{
    AtspiComponent* component = atspi_accessible_get_component_iface(object);
    if (!component)
        return std::string();
    GError* error = nullptr;
    AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
    g_object_unref(component);
    std::string out;
    if (rect && !error)
        out = std::to_string(rect->x) + "," + std::to_string(rect->y) + "," + std::to_string(rect->width) + "," +
              std::to_string(rect->height);
    if (error)
        g_error_free(error);
    g_free(rect);
    return out;
}

std::string Labels(AtspiAccessible* object)
{
    std::string out;
    GError* error = nullptr;
    GArray* relations = atspi_accessible_get_relation_set(object, &error);
    if (error)
        g_error_free(error);
    if (!relations)
        return out;
    for (guint i = 0; i < relations->len; ++i) {
        AtspiRelation* relation = g_array_index(relations, AtspiRelation*, i);
        if (atspi_relation_get_relation_type(relation) == ATSPI_RELATION_LABELLED_BY) {
            for (gint k = 0; k < atspi_relation_get_n_targets(relation); ++k) {
                AtspiAccessible* label = atspi_relation_get_target(relation, k);
                out += NameOf(label) + "|";
                g_object_unref(label);
            }
        }
        g_object_unref(relation);
    }
    g_array_free(relations, TRUE);
    return out;
}

// Prints the object and, but for the windows below the program's object
// that title does not name (nullptr names all), what it holds.
void Print(AtspiAccessible* object, int depth, const char* title)
{
    GError* error = nullptr;
    gchar* role = atspi_accessible_get_role_name(object, &error);
    const std::string name = NameOf(object);
    if (depth == 1 && title && name != Escaped(title))
        return;
    std::printf("%d\t%s\t%s\t%s\t%s\t%s\n", depth, Take(role, error).c_str(), name.c_str(),
                States(object).c_str(), Place(object).c_str(), Labels(object).c_str());
    error = nullptr;
    const gint count = atspi_accessible_get_child_count(object, &error);
    if (error) {
        g_error_free(error);
        return;
    }
    for (gint i = 0; i < count; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, &error);
        if (error) {
            g_error_free(error);
            error = nullptr;
            continue;
        }
        if (child) {
            Print(child, depth + 1, title);
            g_object_unref(child);
        }
    }
}

// The program with the process id among those on the bus, nullptr when it
// is not there.
AtspiAccessible* ProgramOf(long pid)
{
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (!desktop)
        return nullptr;
    AtspiAccessible* found = nullptr;
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(desktop, &error);
    for (gint i = 0; !error && !found && i < count; ++i) {
        AtspiAccessible* program = atspi_accessible_get_child_at_index(desktop, i, &error);
        if (error || !program)
            continue;
        GError* pidError = nullptr;
        if (atspi_accessible_get_process_id(program, &pidError) == static_cast<guint>(pid) && !pidError)
            found = program;
        else
            g_object_unref(program);
        if (pidError)
            g_error_free(pidError);
    }
    if (error)
        g_error_free(error);
    g_object_unref(desktop);
    return found;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s PID [TITLE]\n", argv[0]);
        return 1;
    }
    const long pid = std::strtol(argv[1], nullptr, 10);
    if (atspi_init() > 1) {
        std::fprintf(stderr, "%s: the accessibility bus cannot be reached\n", argv[0]);
        return 1;
    }
    // A bound that only a program that never comes reaches.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    AtspiAccessible* program = ProgramOf(pid);
    while (!program && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        program = ProgramOf(pid);
    }
    if (!program) {
        std::fprintf(stderr, "%s: no program with process id %ld on the accessibility bus\n", argv[0], pid);
        return 2;
    }
    Print(program, 0, argc == 3 ? argv[2] : nullptr);
    g_object_unref(program);
    std::fflush(stdout);
    return 0;
}
