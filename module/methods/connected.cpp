/* connected.cpp: listing objects by label (method 311): the objects of a view
 * (with or without their sub-diagrams), the current object, or the nodes
 * connected to an object downstream or upstream. */
#include "methods/methods.h"

#include "methods/method_support.h"
#include "model/model.h"
#include "route/geometry.h"
#include "text/fixed_text.h"

namespace {

void add_label(host_list *list, const pfd_object *o)
{
    host_list_set_char_at(list, o->label, pfd_text_length(o->label, o->label_length));
}

/* Labels of a view's objects, arrows and titles aside; with `deep` each
 * node's sub-diagram follows right after the node. */
void list_view(host_list *list, pfd_object *first, bool deep)
{
    const pfd_object *top = first ? first->sub_parent : nullptr;
    for (pfd_object *o = first; o; o = pfd_walk_next(o, top, deep))
        if (o->type != PFD_T_ARROW && o->type != PFD_T_TITLE) add_label(list, o);
}

void list_walk(pfd_widget *w, host_list *list, pfd_object *object, bool upstream)
{
    pfd_object **nodes = nullptr;
    int32_t count = 0;
    if (upstream) pfd_walk_predecessors(w, object, &nodes, &count, 0);
    else pfd_walk_successors(w, object, &nodes, &count, 0);
    if (!nodes) return;
    for (int32_t i = 0; i < count; ++i)
        if (nodes[i]) add_label(list, nodes[i]);
    pfd_walk_free(w, nodes);
}

} // namespace

int32_t pfd_list_connected(pfd_widget *widget, host_args *args)
{
    host_arg_out outs[3] = {pfd_arg(HOST_T_LIST), pfd_arg(HOST_T_CHAR), pfd_arg(HOST_T_NUM)};
    int32_t given = 0;
    if (const int32_t rc = pfd_fetch(args, 1, 3, &given, outs, 3); rc != HOST_OK) return rc;
    pfd_name name;
    if (pfd_take_name(given >= 2 ? outs[1].text : nullptr, given >= 2 ? outs[1].length : 0, &name) !=
        PFD_RC_HANDLED)
        return PFD_RC_BAD_VALUE;
    host_list *list = host_list_from_id(outs[0].list);
    if (!list) return PFD_RC_BAD_VALUE;
    host_list_clear(list);

    if (pfd_name_is(&name, "_ALL_")) {
        list_view(list, pfd_synced_first(widget), true);
    } else if (pfd_name_is(&name, "_ROOT_")) {
        pfd_synced_first(widget);
        list_view(list, pfd_root_list(widget), true);
    } else if (pfd_name_is(&name, "_CURRENT_")) {
        list_view(list, widget->first_object, false);
    } else if (pfd_name_is(&name, ".")) {
        if (widget->current_object) add_label(list, pfd_first_of(widget->current_object));
    } else {
        pfd_object *object = name.length > 0 ? pfd_object_named(widget, &name) : widget->current_object;
        if (!object) return PFD_RC_HANDLED; /* nothing to list */
        double direction = 0;
        const bool upstream = given >= 3 && pfd_arg_number(outs[2], &direction) && direction == -1;
        list_walk(widget, list, pfd_first_of(object), upstream);
    }
    return PFD_RC_HANDLED;
}
