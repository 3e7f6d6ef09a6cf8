/* commands.cpp: the command method (119): the command name, at most 40
 * characters and upper-cased, is compared with each command of the table in
 * order over the command's own length; the first match runs with the other
 * arguments as its parameters. */
#include "methods/commands.h"

#include "interact/handlers.h"
#include "methods/method_support.h"
#include "model/model.h"
#include "text/fixed_text.h"

#include <cmath>
#include <cstring>

namespace {

// Finds a command by its name and runs it with the remaining arguments. These are gathered in a
// list that pfd_command owns and deletes on each way out, so commands may read it but must not
// keep it. Each table row pairs a name with a function and a code, which lets commands that differ
// only in their code share one function. While a command runs, pfd_command holds push_labels at 0
// and, unless a label is being edited, suspends repainting. The argument count includes the name,
// so item n exists only when the count is at least n + 1.
constexpr int32_t k_name_capacity = 40;

/* The parameters: every argument after the name, as items 1, 2, ... */
struct params {
    host_list *items;
    int32_t count;                   /* method arguments, the name included */
};

bool number_at(const params &p, int32_t n, double *v)
{
    double x = 0;
    // Infinite and not-a-number values are refused along with missing items. *v is not written
    // then, so the caller's starting value serves as the default.
    if (!p.items || host_list_get_num_at(p.items, n, &x) != HOST_OK || !std::isfinite(x)) return false;
    *v = x;
    return true;
}

bool list_at(const params &p, int32_t n, host_list_id *id)
{
    host_list_id x = 0;
    // The id must lead to an existing list, so callers can use host_list_from_id on the result
    // without testing it again.
    if (!p.items || host_list_get_list_at(p.items, n, &x) != HOST_OK || !host_list_from_id(x)) return false;
    *id = x;
    return true;
}

/* Item n as an object name: 0 with the object (the current one when the
 * item is absent), 98 when the name is too long. */
int32_t object_at(pfd_widget *w, const params &p, int32_t n, pfd_object **out)
{
    char text[PFD_LABEL_LEN + 1];
    int32_t length = 0;
    // Any item that cannot be read as text, not only an absent one, selects the current object.
    if (!p.items || host_list_get_char_at(p.items, n, text, sizeof text, &length) != HOST_OK) {
        *out = w->current_object;
        return PFD_RC_HANDLED;
    }
    pfd_name name;
    // A length above the buffer size means the text was cut; looking up the cut name could find
    // the wrong object.
    if (length > static_cast<int32_t>(sizeof text) ||
        pfd_take_name(text, length, &name) != PFD_RC_HANDLED)
        return PFD_RC_BAD_VALUE;
    *out = name.length > 0 ? pfd_object_named(w, &name) : w->current_object;
    // The object may be null here, when the name matches nothing or no object is current, so
    // callers test it separately from the return code.
    return PFD_RC_HANDLED;
}

/* ---- The commands ---------------------------------------------------------------- */

typedef int32_t (*command_fn)(pfd_widget *w, const params &p, int32_t code);

/* Every code runs through the edit-mode handler, whatever the mode. */
int32_t run_code(pfd_widget *w, const params &, int32_t code)
{
    pfd_edit_event(w, 1024, code);
    return PFD_RC_HANDLED;
}

/* Codes that must not redraw the caret while they run, even while a label
 * is being edited. */
int32_t run_code_suspended(pfd_widget *w, const params &p, int32_t code)
{
    // Needed because pfd_command leaves the flag alone while a label is being edited. It is not
    // cleared here: pfd_command does that after each command.
    w->repaint_suspended = 1;
    return run_code(w, p, code);
}

int32_t code_and_repaint(pfd_widget *w, const params &, int32_t code)
{
    /* The repaint byte: fonts, lines and condense erase first. */
    return pfd_cmd_code_repaint(w, code, code == 28 || code == 23 || code == 67 ? 1 : 0);
}

int32_t save_as(pfd_widget *w, const params &p, int32_t)
{
    double code = 0, subs = 0;
    const bool has_code = number_at(p, 1, &code);
    host_list_id id = 0;
    // Three arguments are the name, the code and the list. The list is looked for only when the
    // call is long enough to hold it.
    const bool has_list = p.count >= 3 && list_at(p, 2, &id);
    const bool has_subs = p.count >= 4 && number_at(p, 3, &subs);
    // The final false keeps the code and the settings read from the list as the new defaults,
    // where the class method puts the old ones back.
    return pfd_cmd_save_as(w, has_code ? &code : nullptr, has_list ? host_list_from_id(id) : nullptr,
                           has_subs ? &subs : nullptr, false);
}

int32_t print_options(pfd_widget *w, const params &p, int32_t)
{
    host_list_id id = 0;
    // A missing or unusable list becomes null, and pfd_cmd_print_options then sends code 79
    // instead of reading settings.
    return pfd_cmd_print_options(w, list_at(p, 1, &id) ? host_list_from_id(id) : nullptr);
}

int32_t move(pfd_widget *w, const params &p, int32_t)
{
    double v[4] = {0, 0, 0, 0};
    // A count of 3 is the name and one point. Any other count must supply four numbers, so a call
    // with three coordinates fails at the fourth.
    const int32_t needed = p.count == 3 ? 2 : 4;
    for (int32_t i = 0; i < needed; ++i)
        if (!number_at(p, i + 1, &v[i])) return PFD_RC_BAD_VALUE;
    auto point = [](double x, double y) {
        // Limited before the cast, because converting a double outside the 16-bit range is
        // undefined. A fraction is dropped: 12.7 becomes 12.
        auto c = [](double d) { return static_cast<int16_t>(d < INT16_MIN ? INT16_MIN : d > INT16_MAX ? INT16_MAX : d); };
        return host_point{c(x), c(y)};
    };
    if (p.count == 3) return pfd_cmd_move(w, true, host_point{0, 0}, point(v[0], v[1]));
    return pfd_cmd_move(w, false, point(v[0], v[1]), point(v[2], v[3]));
}

int32_t dialog_print(pfd_widget *w, const params &, int32_t) { return pfd_cmd_dialog_print(w); }

int32_t print(pfd_widget *w, const params &p, int32_t)
{
    double v = 0;
    // Without a usable number the value is 0, which leads to code 78; a nonzero number leads to
    // 3045.
    return pfd_cmd_print(w, number_at(p, 1, &v) ? v : 0);
}

int32_t refresh_node(pfd_widget *w, const params &p, int32_t)
{
    pfd_object *o = nullptr;
    // The object name is the second parameter here, not the first; without it the current object
    // is redrawn.
    if (object_at(w, p, 2, &o) != PFD_RC_HANDLED) return PFD_RC_BAD_VALUE;
    return o ? pfd_cmd_refresh_node(w, o) : PFD_RC_HANDLED;
}

int32_t go_back(pfd_widget *w, const params &p, int32_t)
{
    double v = 0;
    return pfd_cmd_go_back(w, number_at(p, 1, &v) && v != 0);
}

int32_t drill_down(pfd_widget *w, const params &, int32_t)
{
    pfd_edit_event(w, 1024, 6);
    w->current_object = nullptr;
    return PFD_RC_HANDLED;
}

int32_t tools(pfd_widget *w, const params &, int32_t) { return pfd_cmd_tools(w); }

int32_t find(pfd_widget *w, const params &p, int32_t)
{
    char text[PFD_LABEL_LEN + 1];
    int32_t length = 0;
    // Without a name nothing is scrolled; unlike most commands that take an object, this one does
    // not fall back to the current one.
    if (!p.items || host_list_get_char_at(p.items, 1, text, sizeof text, &length) != HOST_OK) return PFD_RC_HANDLED;
    pfd_name name;
    if (length > static_cast<int32_t>(sizeof text) || pfd_take_name(text, length, &name) != PFD_RC_HANDLED)
        return PFD_RC_BAD_VALUE;
    pfd_object *o = pfd_object_named(w, &name);
    return o ? pfd_cmd_find(w, o) : PFD_RC_HANDLED;
}

int32_t remove(pfd_widget *w, const params &p, int32_t)
{
    host_list_id id = 0;
    // A list as first parameter is taken as the list of names, and the parameters after it are
    // ignored.
    if (list_at(p, 1, &id)) return pfd_cmd_remove_names(w, host_list_from_id(id));
    if (p.count >= 2) {
        /* One name: the parameter list holds it as its first item. */
        host_list *names = p.items;
        char first[1];
        int32_t length = 0;
        // Read with a capacity of 0 just to learn whether the first item is text. If it is, the
        // parameter list itself serves as the list of names, so several names in a row work too.
        if (host_list_get_char_at(names, 1, first, 0, &length) == HOST_OK) return pfd_cmd_remove_names(w, names);
    }
    // With no usable name the removal code still runs, on whatever is selected already.
    return pfd_cmd_remove_names(w, nullptr);
}

// Takes no notice of its parameters: a request of 0 switches to the other mode each time.
int32_t edit(pfd_widget *w, const params &, int32_t) { return pfd_cmd_edit(w, 0); }

int32_t hscroll(pfd_widget *w, const params &p, int32_t)
{
    double v = 0;
    // A missing amount is ignored and reported as handled, while the class method for the same
    // scroll answers with a bad value.
    if (number_at(p, 1, &v)) pfd_scroll_by(w, 0, v);
    return PFD_RC_HANDLED;
}

int32_t vscroll(pfd_widget *w, const params &p, int32_t)
{
    double v = 0;
    // The amount alone scrolls the window vertically. A second parameter turns the command into a
    // shift of the arrow ends on that object's sides, for which object and amount must both be
    // usable.
    if (p.count < 3) {
        if (number_at(p, 1, &v)) pfd_scroll_by(w, 1, v);
        return PFD_RC_HANDLED;
    }
    pfd_object *o = nullptr;
    if (object_at(w, p, 2, &o) != PFD_RC_HANDLED || !o || !number_at(p, 1, &v)) return PFD_RC_BAD_VALUE;
    return pfd_cmd_shift_attachments(w, o, v);
}

int32_t set_selected(pfd_widget *w, const params &p, int32_t)
{
    double flag = 0;
    // The result is not tested on purpose of the default: a missing flag stays 0 and deselects.
    number_at(p, 1, &flag);
    pfd_object *o = nullptr;
    if (object_at(w, p, 2, &o) != PFD_RC_HANDLED) return PFD_RC_BAD_VALUE;
    // With count true the selection count, the current object and the popup target follow the
    // change, unlike the class method that only sets the marks.
    return o ? pfd_cmd_set_selected(w, o, flag, true) : PFD_RC_HANDLED;
}

int32_t get_subdiagram(pfd_widget *w, const params &p, int32_t)
{
    host_list_id id = 0;
    if (!list_at(p, 1, &id)) return PFD_RC_HANDLED;
    double subs = 1;
    // Sub-diagrams are included unless this parameter is a usable 0. The object name comes third,
    // after the flag.
    if (p.count >= 3) number_at(p, 2, &subs);
    pfd_object *o = nullptr;
    if (object_at(w, p, 3, &o) != PFD_RC_HANDLED) return PFD_RC_BAD_VALUE;
    return pfd_cmd_get_subdiagram(w, o, host_list_from_id(id), subs != 0);
}

int32_t set_subdiagram(pfd_widget *w, const params &p, int32_t)
{
    host_list_id id = 0;
    if (!list_at(p, 1, &id)) return PFD_RC_HANDLED;
    pfd_object *o = nullptr;
    if (object_at(w, p, 2, &o) != PFD_RC_HANDLED) return PFD_RC_BAD_VALUE;
    // Passes the id, not the list, because the loader reads from an id.
    return o ? pfd_cmd_set_subdiagram(w, o, id) : PFD_RC_HANDLED;
}

struct command {
    const char *name;
    command_fn run;
    // Handed to run as its last argument. Rows whose function ignores it hold 0.
    int32_t code;
};

/* In table order: "_REFRESH_NODE_" before "_REFRESH_", "_PRINT_OPTS_" before
 * "_PRINT_". */
const command k_commands[] = {
    {"_COMPRESS_", run_code, 42},
    {"_SAVEAS_", save_as, 0},
    {"_PRINT_OPTS_", print_options, 0},
    {"_MOVE_", move, 0},
    {"_DLGPRT_", dialog_print, 0},
    {"_PRINT_", print, 0},
    {"_HELP_", run_code, 81},
    {"_REFRESH_NODE_", refresh_node, 0},
    {"_REFRESH_", run_code, 16},
    {"_GOBACK_", go_back, 0},
    {"_DRILLDOWN_", drill_down, 0},
    {"_TOOLS_", tools, 0},
    {"_FONTS_", code_and_repaint, 28},
    {"_COLORS_", code_and_repaint, 73},
    {"_LINES_", code_and_repaint, 23},
    {"_ARROW_", run_code, 48},
    {"_CONDENSE_", code_and_repaint, 67},
    {"_FIND_", find, 0},
    {"_REMOVE_", remove, 0},
    {"_ATTR_", run_code_suspended, 87},
    {"_PASTE_", run_code_suspended, 77},
    {"_ABSORB_", run_code, 70},
    {"_COPY_", run_code, 66},
    {"_LOWER_", run_code_suspended, 54},
    {"_RAISE_", run_code_suspended, 55},
    {"_OPTIONS_", run_code, 49},
    {"_DETACH_", run_code, 69},
    {"_MCURSOR1_", run_code, 82},
    {"_MCURSOR2_", run_code, 83},
    {"_MCURSOR3_", run_code, 84},
    {"_MCURSOR4_", run_code, 85},
    {"_MCURSOR5_", run_code, 86},
    {"_EDIT_", edit, 0},
    {"_HSCROLL_", hscroll, 0},
    {"_VSCROLL_", vscroll, 0},
    {"_SET_SELECTED_", set_selected, 0},
    {"_GET_SUBDIAGRAM_", get_subdiagram, 0},
    {"_SET_SUBDIAGRAM_", set_subdiagram, 0},
};

const command *find_command(const char buffer[k_name_capacity])
{
    // Only the length of the table name is compared, so text after it does not matter: "_COPY_X"
    // runs _COPY_. This is also why a longer name must stand before a shorter one that begins it,
    // as "_PRINT_" would otherwise catch "_PRINT_OPTS_". Names in the table must stay within the
    // 40 characters of the buffer.
    for (const command &c : k_commands)
        if (std::memcmp(buffer, c.name, std::strlen(c.name)) == 0) return &c;
    return nullptr;
}

} // namespace

int32_t pfd_command(pfd_widget *widget, host_args *args)
{
    host_arg_out outs[2] = {pfd_arg(HOST_T_CHAR), pfd_arg(HOST_T_REST)};
    int32_t given = 0;
    if (const int32_t rc = pfd_fetch(args, 1, -1, &given, outs, 2); rc != HOST_OK) {
        // The list of remaining arguments can exist even when the fetch fails, so it is released
        // here too.
        if (outs[1].list) host_list_delete(outs[1].list);
        return rc;
    }
    const params p = {host_list_from_id(outs[1].list), given};
    int32_t rc = PFD_RC_BAD_VALUE;
    // A name of 40 characters is still accepted; 41 or more gives a bad value, while a name that
    // fits but matches no row gives PFD_RC_NOT_HANDLED.
    if (outs[0].length < k_name_capacity + 1) {
        char buffer[k_name_capacity];
        // Filled with blanks because the text is copied without a terminating zero and all 40
        // characters are then upper-cased and compared.
        std::memset(buffer, ' ', sizeof buffer);
        if (outs[0].text && outs[0].length > 0) std::memcpy(buffer, outs[0].text, static_cast<size_t>(outs[0].length));
        pfd_upcase(buffer, sizeof buffer);
        const command *c = find_command(buffer);
        rc = PFD_RC_NOT_HANDLED;
        if (c) {
            pfd_defaults *d = widget->defaults;
            const uint8_t push_labels = d->push_labels;
            // During a label edit repainting stays on, and commands that must not redraw the caret
            // suspend it themselves.
            if (!widget->label_edit) widget->repaint_suspended = 1;
            d->push_labels = 0;
            rc = c->run(widget, p, c->code);
            // The caller's push_labels comes back whatever the command returned. A command has no
            // other way out than its return code, so this needs no second copy.
            d->push_labels = push_labels;
            widget->repaint_suspended = 0;
        }
    }
    // Deleted only now, since p.items refers to this list while the command runs.
    if (outs[1].list) host_list_delete(outs[1].list);
    return rc;
}
