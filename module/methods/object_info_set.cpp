/* object_info_set.cpp: _SET_INFO_ (method 298): an attribute list applied to
 * one object or to every object a selector walks, then the text laid out,
 * the node grown to its text and the change shown. */
#include "methods/methods.h"

#include "draw/draw.h"
#include "methods/object_info.h"
#include "model/model.h"
#include "text/label_layout.h"

namespace {

// Applies a list of attributes to objects and brings the display into line. pfd_set_info picks the
// target: the current object, a named one, the title, or a walk that sends the widget _SET_INFO_
// once per object with one argument, so that each comes back as the current object. apply_to
// counts the modification, has pfd_info_apply record in pfd_info_changes what was touched, and
// passes that record to show_change, which lays out, grows and redraws in that order.
pfd_node_geom *geom_of(const pfd_object *o) { return static_cast<pfd_node_geom *>(o->geom); }

bool fits_text_kind(const pfd_object *o)
{
    return o->type != PFD_T_ARROW && o->type != PFD_T_TEXT && o->type != PFD_T_TITLE && o->type != PFD_T_EMBEDDED;
}

/* Grow a GROWABLE node to its text where its size was not set explicitly
 * (or set negative), or where the text extends beyond it. */
void grow_to_text(pfd_widget *w, pfd_object *o, const pfd_info_changes &ch)
{
    const pfd_node_geom *g = geom_of(o);
    // Both overflow tests are made before any fitting, so a new width can't alter the decision on
    // height. With a node from 10 to 60 and text from 8 to 70, wider is true and the width is
    // fitted even though one was given.
    const bool wider = o->extent[0] < g->left || o->extent[2] > g->right;
    const bool taller = o->extent[1] < g->top || o->extent[3] > g->bottom;
    const bool width = !ch.width_given || ch.width_negative || wider;
    const bool height = !ch.height_given || ch.height_negative || taller;
    pfd_node_geom *geom = geom_of(o);
    const int32_t square = geom->square;
    // square is held at 0 while the two directions are fitted separately, then put back, so the
    // node keeps its setting.
    geom->square = 0;
    if (width) pfd_fit_to_text(w, o, 1, 0, 0);
    if (height) pfd_fit_to_text(w, o, 0, 1, 0);
    geom->square = square;
}

void move_host_object(pfd_object *o)
{
    const pfd_node_geom *g = geom_of(o);
    if (!g->embedded) return;
    // The embedded window takes the node's edges as its new rectangle.
    const host_rect r = {g->left, g->top, g->right, g->bottom};
    host_win_move_child(g->embedded, &r);
}

bool on_screen(const pfd_widget *w, const pfd_object *o)
{
    // Both tests are needed, since nodes on one level can each have a subdiagram, and only the one
    // under view_node is shown.
    return o->level == w->defaults->level && o->sub_parent == w->view_node;
}

void show_change(pfd_widget *w, pfd_object *o, const pfd_info_changes &ch)
{
    // Layout comes before growing because grow_to_text compares the text extent with the node's
    // edges.
    if (ch.layout) {
        pfd_label_layout(w, o);
        if (o->growable && fits_text_kind(o)) grow_to_text(w, o, ch);
    } else if (o->growable && o->type == PFD_T_EMBEDDED) {
        move_host_object(o);
    }
    if (on_screen(w, o)) {
        // Layout or repaint changes redraw the whole view; anything else draws just this object.
        // Objects outside the shown diagram are updated without drawing.
        if (ch.repaint || ch.layout) {
            pfd_full_repaint(w, 1);
            if (w->region) w->region->repaint_flags |= 0x100000u;
        } else {
            pfd_draw_object(w, o, 1, 1);
        }
    }
    // A selected current object is kept. Otherwise the changed object takes its place only if it
    // is selected while selection_count is 0; in other cases no object is current afterwards.
    pfd_object *current = w->current_object;
    if (!current || !pfd_is_selected(current))
        w->current_object = pfd_is_selected(o) && w->selection_count == 0 ? o : nullptr;
}

int32_t apply_to(pfd_widget *w, pfd_object *object, host_list *attributes)
{
    pfd_object *o = pfd_first_of(object);
    // An empty list doesn't count as a modification, and a walk adds one for each object it
    // reaches.
    if (host_list_count(attributes) > 0) ++w->modification_count;
    pfd_info_changes changes = {};
    pfd_info_apply(w, o, attributes, &changes);
    show_change(w, o, changes);
    return PFD_RC_HANDLED;
}

/* The same attribute list for each object of a walk, through the widget's
 * own _SET_INFO_. */
int32_t apply_by_send(pfd_widget *w, pfd_object *, void *context)
{
    host_arg arg = {};
    arg.type = HOST_T_LIST;
    arg.list = *static_cast<host_list_id *>(context);
    return pfd_send_self(w, "_SET_INFO_", &arg, 1);
}

} // namespace

int32_t pfd_set_info(pfd_widget *widget, host_args *args)
{
    host_arg_out outs[2] = {pfd_arg(HOST_T_LIST), pfd_arg(HOST_T_CHAR)};
    int32_t given = 0;
    if (const int32_t rc = pfd_fetch(args, 1, 2, &given, outs, 2); rc != HOST_OK) return rc;
    pfd_name name;
    if (given >= 2 && pfd_take_name(outs[1].text, outs[1].length, &name) != PFD_RC_HANDLED) return PFD_RC_BAD_VALUE;
    host_list *attributes = host_list_from_id(outs[0].list);
    if (!attributes) return PFD_RC_BAD_VALUE;

    if (given == 1) {
        pfd_object *current = widget->current_object;
        // Having no current object is not an error: the call is handled and changes nothing.
        return current ? apply_to(widget, current, attributes) : PFD_RC_HANDLED;
    }
    const pfd_selector selector = pfd_selector_of(&name, false);
    // Just these three selectors walk. Apart from the title, everything else is looked up as an
    // object name, and an unknown name is quietly handled.
    if (selector == PFD_SEL_ALL || selector == PFD_SEL_CURRENT || selector == PFD_SEL_SELECTED) {
        host_list_id id = outs[0].list;
        // The walk reads the id through a pointer to this local, so it must be done with it on
        // return. Its result goes back to the caller, unlike in _GET_INFO_.
        return pfd_visit_selected_objects(widget, selector, apply_by_send, &id, nullptr);
    }
    pfd_object *subject = selector == PFD_SEL_TITLE ? pfd_shown_title(widget) : pfd_object_named(widget, &name);
    return subject ? apply_to(widget, subject, attributes) : PFD_RC_HANDLED;
}
