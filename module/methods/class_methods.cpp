/* class_methods.cpp: the diagram class's own methods -1 to -35, numbered in
 * the order of the class's method list. Most run one command code of the
 * edit-mode handler; the others share the command routines. */
#include "methods/methods.h"

#include "methods/commands.h"
#include "methods/method_support.h"
#include "model/model.h"

namespace {

/* A method without arguments that runs one code. */
struct plain_method {
    int32_t number;
    int32_t code;
};

// Searched before k_repainting and special(), so a number listed here never reaches either. Method
// -5, for example, runs code 78 and -28 runs code 86. The numbers missing here are in the next
// table or in the switch of special(), and together the three cover -1 to -35 once each.
const plain_method k_plain[] = {
    {-1, 42}, {-5, 78}, {-6, 81}, {-7, 16}, {-15, 67}, {-17, 70}, {-18, 77}, {-19, 66},
    {-20, 54}, {-21, 55}, {-22, 49}, {-23, 69}, {-24, 82}, {-25, 83}, {-26, 84}, {-27, 85}, {-28, 86},
};

/* Methods that run a code and ask for a full repaint (erasing first or not). */
struct repaint_method {
    int32_t number;
    int32_t code;
    uint8_t erase;
};

const repaint_method k_repainting[] = {{-11, 28, 1}, {-12, 73, 0}, {-13, 23, 1}};

// Zero is both the lowest and the highest argument count allowed, so the return code of pfd_fetch
// is the whole check. Callers return it before running their code, which keeps a refused call from
// changing the diagram.
int32_t no_arguments(host_args *args) { return pfd_fetch(args, 0, 0, nullptr, nullptr, 0); }

/* An optional name argument: 0 with the object it names (the current object
 * when none is given), 98 when it is too long. */
int32_t named_or_current(pfd_widget *w, const host_arg_out &out, pfd_object **object)
{
    // An argument left out and an empty name both fall back to the current object; only a name
    // with at least one character is looked up.
    if (!out.given) {
        *object = w->current_object;
        return PFD_RC_HANDLED;
    }
    pfd_name name;
    // *object is not written on this path. Callers start it at null, so a refused name cannot
    // leave them with a stray pointer.
    if (pfd_take_name(out.text, out.length, &name) != PFD_RC_HANDLED) return PFD_RC_BAD_VALUE;
    *object = name.length > 0 ? pfd_object_named(w, &name) : w->current_object;
    // Success means only that the name was acceptable. The object can still be null, from a lookup
    // without a match or because there is no current object, so callers test it before use.
    return PFD_RC_HANDLED;
}

// Limits each coordinate before narrowing it to 16 bits: 40000 becomes 32767, where a plain cast
// would wrap it to -25536 and put the point on the other side of the diagram.
host_point point_of(int32_t x, int32_t y)
{
    auto c = [](int32_t v) { return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v); };
    return host_point{c(x), c(y)};
}

int32_t save_as(pfd_widget *w, host_args *args)
{
    host_arg_out outs[3] = {pfd_arg(HOST_T_NUM), pfd_arg(HOST_T_LIST), pfd_arg(HOST_T_NUM)};
    if (const int32_t rc = pfd_fetch(args, 0, 3, nullptr, outs, 3); rc != HOST_OK) return rc;
    double code = 0, subs = 1;
    const bool has_code = pfd_arg_number(outs[0], &code);
    host_list *list = outs[1].given ? host_list_from_id(outs[1].list) : nullptr;
    // A list argument whose id leads to no list is refused here. Passed on as null it would look
    // like a call without a list, and pfd_cmd_save_as would then run code 75.
    if (outs[1].given && !list) return PFD_RC_BAD_VALUE;
    const bool has_subs = pfd_arg_number(outs[2], &subs);
    // Null stands for an argument that was not given, so 0 stays usable as a real code or flag.
    // The final true makes the command put code, page, xopts and subs back afterwards, where the
    // _SAVEAS_ command leaves them changed.
    return pfd_cmd_save_as(w, has_code ? &code : nullptr, list, has_subs ? &subs : nullptr, true);
}

int32_t print_options(pfd_widget *w, host_args *args)
{
    host_arg_out out = pfd_arg(HOST_T_LIST);
    if (const int32_t rc = pfd_fetch(args, 0, 1, nullptr, &out, 1); rc != HOST_OK) return rc;
    host_list *list = out.given ? host_list_from_id(out.list) : nullptr;
    if (out.given && !list) return PFD_RC_BAD_VALUE;
    // Set only after the arguments have been accepted, so the early returns above need no
    // clean-up. A return added between here and the line that clears it would leave repainting
    // suspended.
    w->repaint_suspended = 1;
    pfd_cmd_print_options(w, list);
    w->repaint_suspended = 0;
    return PFD_RC_HANDLED;
}

int32_t move(pfd_widget *w, host_args *args)
{
    host_arg_out outs[4] = {pfd_arg(HOST_T_INT), pfd_arg(HOST_T_INT), pfd_arg(HOST_T_INT), pfd_arg(HOST_T_INT)};
    int32_t given = 0;
    if (const int32_t rc = pfd_fetch(args, 2, 4, &given, outs, 4); rc != HOST_OK) return rc;
    // Three values lie inside the 2 to 4 that pfd_fetch lets through, but they make one point and
    // a half, so the count has to be checked separately.
    if (given == 3) return PFD_RC_BAD_VALUE;
    // With two values they are the destination and the move starts at the widget's pointer; the
    // {0, 0} only fills the place of the start and is not read.
    if (given == 2) return pfd_cmd_move(w, true, host_point{0, 0}, point_of(outs[0].integer, outs[1].integer));
    return pfd_cmd_move(w, false, point_of(outs[0].integer, outs[1].integer),
                        point_of(outs[2].integer, outs[3].integer));
}

int32_t go_back(pfd_widget *w, host_args *args)
{
    host_arg_out out = pfd_arg(HOST_T_INT);
    if (const int32_t rc = pfd_fetch(args, 0, 1, nullptr, &out, 1); rc != HOST_OK) return rc;
    w->repaint_suspended = 1;
    // A nonzero argument asks for the way back to the top; zero or no argument asks for a single
    // step.
    pfd_cmd_go_back(w, out.given && out.integer != 0);
    w->repaint_suspended = 0;
    return PFD_RC_HANDLED;
}

int32_t drill_down(pfd_widget *w, host_args *args)
{
    if (const int32_t rc = no_arguments(args); rc != HOST_OK) return rc;
    pfd_run_code(w, 6);
    // Methods that default to the current object find none after this until another object is
    // chosen. This extra step is why code 6 is not a row of k_plain.
    w->current_object = nullptr;
    return PFD_RC_HANDLED;
}

int32_t tools(pfd_widget *w, host_args *args)
{
    if (const int32_t rc = no_arguments(args); rc != HOST_OK) return rc;
    // Outside edit mode the call counts as handled and changes nothing. The argument check comes
    // first, so surplus arguments are refused in either mode.
    if (w->edit_mode != 1) return PFD_RC_HANDLED;
    pfd_run_code(w, 64);
    // Written after the code has run, so all three end up on whatever code 64 left in them, and
    // before the repaint, which has to draw from the new values.
    w->palette_visible = w->palette_tracking = w->grid_visible = 1;
    pfd_full_repaint(w, 0);
    return PFD_RC_HANDLED;
}

/* Any number of names, or one list whose items are names. */
int32_t remove_names(pfd_widget *w, host_args *args)
{
    host_arg_out one_list = pfd_arg(HOST_T_LIST);
    host_arg_out rest = pfd_arg(HOST_T_REST);
    // The single-list form is tried first. Any other call, such as two names, fails this fetch and
    // falls through to the second one, which gathers all the arguments into a new list.
    if (pfd_fetch(args, 1, 1, nullptr, &one_list, 1) == HOST_OK && one_list.given) {
        host_list *list = host_list_from_id(one_list.list);
        if (!list) return PFD_RC_BAD_VALUE;
        w->repaint_suspended = 1;
        pfd_cmd_remove_names(w, list);
        w->repaint_suspended = 0;
        return PFD_RC_HANDLED;
    }
    if (const int32_t rc = pfd_fetch(args, 0, -1, nullptr, &rest, 1); rc != HOST_OK) {
        // The gathered list belongs to this function and can exist even when the fetch fails, so
        // it is deleted on both ways out. A list passed in by the caller, as in the first form, is
        // left alone.
        if (rest.list) host_list_delete(rest.list);
        return rc;
    }
    w->repaint_suspended = 1;
    pfd_cmd_remove_names(w, host_list_from_id(rest.list));
    w->repaint_suspended = 0;
    if (rest.list) host_list_delete(rest.list);
    return PFD_RC_HANDLED;
}

int32_t edit(pfd_widget *w, host_args *args)
{
    host_arg_out out = pfd_arg(HOST_T_INT);
    if (const int32_t rc = pfd_fetch(args, 0, 1, nullptr, &out, 1); rc != HOST_OK) return rc;
    // Only 1 (on) and -1 (off) go through as they are. Anything else, 5 or a missing argument for
    // instance, becomes 0, which pfd_cmd_edit treats as a switch to the opposite mode.
    const int32_t request = out.given && (out.integer == 1 || out.integer == -1) ? out.integer : 0;
    return pfd_cmd_edit(w, request);
}

int32_t hscroll(pfd_widget *w, host_args *args)
{
    host_arg_out out = pfd_arg(HOST_T_NUM);
    if (const int32_t rc = pfd_fetch(args, 1, 1, nullptr, &out, 1); rc != HOST_OK) return rc;
    double v = 0;
    if (!pfd_arg_number(out, &v)) return PFD_RC_BAD_VALUE;
    pfd_scroll_by(w, 0, v);
    return PFD_RC_HANDLED;
}

int32_t shift_attachments(pfd_widget *w, host_args *args)
{
    host_arg_out outs[2] = {pfd_arg(HOST_T_NUM), pfd_arg(HOST_T_CHAR)};
    if (const int32_t rc = pfd_fetch(args, 1, 2, nullptr, outs, 2); rc != HOST_OK) return rc;
    double v = 0;
    pfd_object *o = nullptr;
    // Unlike the methods below, this one reports a missing object as a bad value, the same as a
    // missing amount or an overlong name.
    if (named_or_current(w, outs[1], &o) != PFD_RC_HANDLED || !o || !pfd_arg_number(outs[0], &v))
        return PFD_RC_BAD_VALUE;
    return pfd_cmd_shift_attachments(w, o, v);
}

int32_t selection_marks(pfd_widget *w, host_args *args)
{
    host_arg_out outs[2] = {pfd_arg(HOST_T_INT), pfd_arg(HOST_T_CHAR)};
    if (pfd_fetch(args, 0, 2, nullptr, outs, 2) != HOST_OK) return PFD_RC_HANDLED;
    pfd_object *o = nullptr;
    if (named_or_current(w, outs[1], &o) != PFD_RC_HANDLED || !o) return PFD_RC_HANDLED;
    // With count false only the object's mark and handles change; selection_count, current_object
    // and popup_target keep their values. A missing flag counts as 0 and clears the mark.
    return pfd_cmd_set_selected(w, o, outs[0].given ? outs[0].integer : 0, false);
}

int32_t get_subdiagram(pfd_widget *w, host_args *args)
{
    host_arg_out outs[3] = {pfd_arg(HOST_T_LIST), pfd_arg(HOST_T_INT), pfd_arg(HOST_T_CHAR)};
    if (pfd_fetch(args, 0, 3, nullptr, outs, 3) != HOST_OK) return PFD_RC_HANDLED;
    pfd_object *o = nullptr;
    if (named_or_current(w, outs[2], &o) != PFD_RC_HANDLED || !o || !outs[0].given) return PFD_RC_HANDLED;
    // Sub-diagrams are included unless the flag is given as 0. An id that leads to no list arrives
    // as null, and the command then returns without touching the widget.
    return pfd_cmd_get_subdiagram(w, o, host_list_from_id(outs[0].list), outs[1].given ? outs[1].integer != 0 : 1);
}

int32_t set_subdiagram(pfd_widget *w, host_args *args)
{
    host_arg_out outs[2] = {pfd_arg(HOST_T_LIST), pfd_arg(HOST_T_CHAR)};
    if (const int32_t rc = pfd_fetch(args, 0, 2, nullptr, outs, 2); rc != HOST_OK) return rc;
    pfd_object *o = nullptr;
    if (named_or_current(w, outs[1], &o) != PFD_RC_HANDLED) return PFD_RC_BAD_VALUE;
    // An overlong name was refused above, but a missing object or list ends quietly as handled.
    // The id is passed on rather than the list, as the loader takes an id.
    if (!o || !outs[0].given || !host_list_from_id(outs[0].list)) return PFD_RC_HANDLED;
    return pfd_cmd_set_subdiagram(w, o, outs[0].list);
}

int32_t refresh_node(pfd_widget *w, host_args *args)
{
    host_arg_out outs[2] = {pfd_arg(HOST_T_LIST), pfd_arg(HOST_T_CHAR)};
    if (pfd_fetch(args, 0, 2, nullptr, outs, 2) != HOST_OK) return PFD_RC_HANDLED;
    pfd_object *o = nullptr;
    if (named_or_current(w, outs[1], &o) != PFD_RC_HANDLED || !o) return PFD_RC_HANDLED;
    return pfd_cmd_refresh_node(w, o);
}

int32_t special(pfd_widget *w, host_args *args, int32_t number)
{
    switch (number) {
    case -2: return save_as(w, args);
    case -3: return print_options(w, args);
    case -4: return move(w, args);
    case -8: return go_back(w, args);
    case -9: return drill_down(w, args);
    case -10: return tools(w, args);
    // Method -14 runs no code; it only checks that it was called without arguments.
    case -14: return no_arguments(args);
    case -16: return remove_names(w, args);
    case -29: return edit(w, args);
    case -30: return hscroll(w, args);
    case -31: return shift_attachments(w, args);
    case -32: return selection_marks(w, args);
    case -33: return get_subdiagram(w, args);
    case -34: return set_subdiagram(w, args);
    case -35: return refresh_node(w, args);
    default: return PFD_RC_NOT_HANDLED;
    }
}

} // namespace

// The number is matched before the arguments are looked at, so an unknown number gives
// PFD_RC_NOT_HANDLED whatever its arguments.
int32_t pfd_class_method(pfd_widget *widget, host_args *args, int32_t number)
{
    for (const plain_method &m : k_plain) {
        if (m.number != number) continue;
        if (const int32_t rc = no_arguments(args); rc != HOST_OK) return rc;
        pfd_run_code(widget, m.code);
        return PFD_RC_HANDLED;
    }
    for (const repaint_method &m : k_repainting) {
        if (m.number != number) continue;
        if (const int32_t rc = no_arguments(args); rc != HOST_OK) return rc;
        pfd_run_code(widget, m.code);
        // The repaint follows the code so that it shows the result. Method -11, for example, runs
        // code 28 and then repaints with erase 1, while -12 runs 73 and repaints with 0.
        pfd_full_repaint(widget, m.erase);
        return PFD_RC_HANDLED;
    }
    return special(widget, args, number);
}
