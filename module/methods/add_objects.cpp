/* add_objects.cpp: adding a node without the mouse (method 316); the
 * options list then goes through the widget's own _SET_INFO_, so every
 * object attribute can be given at creation, and a "PARENT" item connects
 * the node from its parent by "_ADD_ARROW_" (add_arrow.cpp). */
#include "methods/methods.h"

#include "methods/later_work.h"
#include "methods/method_support.h"
#include "methods/object_info.h"
#include "model/model.h"
#include "text/fixed_text.h"

#include <cstring>

namespace {

/* "TYPE" when it names a node type (1 < v <= 24, truncated), else the
 * current tool. */
int32_t node_type(const pfd_widget *w, host_list *options)
{
    double v = 0;
    if (options && pfd_item_number(options, "TYPE", &v) && v > 1 && v <= static_cast<double>(PFD_T_MAX)) return static_cast<int32_t>(v);
    return w->defaults->current_tool;
}

/* "RGATTR": a copy of the list stands in for the widget's default attribute
 * list of embedded objects while the node is placed. */
host_list_id rgattr_copy(host_list *options)
{
    host_list_id given = 0;
    if (!options || !pfd_item_list(options, "RGATTR", &given)) return 0;
    const host_list_id copy = host_list_create();
    host_list *target = host_list_from_id(copy);
    if (!target || host_list_copy(host_list_from_id(given), target) != HOST_OK) {
        if (copy) host_list_delete(copy);
        return 0;
    }
    return copy;
}

int32_t send_set_info(pfd_widget *w, host_list_id options)
{
    host_arg arg = {};
    arg.type = HOST_T_LIST;
    arg.list = options;
    return pfd_send_self(w, "_SET_INFO_", &arg, 1);
}

/* "PARENT": an arrow from the named object to the new node. */
int32_t connect_parent(pfd_widget *w, pfd_object *node, host_list *options, host_list_id id)
{
    char parent[PFD_NAME_LEN];
    int32_t length = 0;
    if (!pfd_item_text(options, "PARENT", parent, sizeof parent, &length, nullptr)) return PFD_RC_HANDLED;
    host_arg argv[3] = {};
    argv[0].type = HOST_T_CHAR;
    argv[0].text = parent;
    argv[0].length = length;
    argv[1].type = HOST_T_CHAR;
    argv[1].text = node->label;
    argv[1].length = pfd_text_length(node->label, node->label_length);
    argv[2].type = HOST_T_LIST;
    argv[2].list = id;
    return pfd_send_self(w, "_ADD_ARROW_", argv, 3);
}

} // namespace

int32_t pfd_add_node_method(pfd_widget *widget, host_args *args)
{
    host_arg_out outs[3] = {pfd_arg(HOST_T_NUM), pfd_arg(HOST_T_NUM), pfd_arg(HOST_T_LIST)};
    if (const int32_t rc = pfd_fetch(args, 2, 3, nullptr, outs, 3); rc != HOST_OK) return rc;
    double x = 0, y = 0;
    if (!pfd_arg_number(outs[0], &x) || !pfd_arg_number(outs[1], &y)) return PFD_RC_BAD_VALUE;
    if (x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX) return PFD_RC_BAD_VALUE;
    host_list *options = outs[2].given ? host_list_from_id(outs[2].list) : nullptr;
    if (outs[2].given && !options) return PFD_RC_BAD_VALUE;

    pfd_defaults *d = widget->defaults;
    const host_list_id default_rgattr = d->rgattr;
    const host_list_id own_rgattr = rgattr_copy(options);
    if (own_rgattr) d->rgattr = own_rgattr;
    widget->repaint_suspended = 1;
    const host_point at = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    pfd_object *node = pfd_place_node(widget, node_type(widget, options), at, nullptr, 1, 0, nullptr);
    if (node && widget->edit_mode == 1) {
        if (widget->first_object) pfd_deselect(widget, widget->first_object, 1);
        pfd_select(widget, node);
        widget->selection_count = 0;
    }
    widget->repaint_suspended = 0;
    host_msg_issue(widget->hwo, 554, 21);
    d->rgattr = default_rgattr;
    const bool kept = node && node->type == PFD_T_EMBEDDED && static_cast<pfd_node_geom *>(node->geom)->rgattr == own_rgattr;
    if (own_rgattr && !kept) host_list_delete(own_rgattr);
    if (!node) return PFD_RC_HANDLED;
    widget->current_object = node;
    widget->per_call = 1;

    if (options) {
        if (send_set_info(widget, outs[2].list) == PFD_RC_NOT_HANDLED) return PFD_RC_NOT_HANDLED;
        if (connect_parent(widget, node, options, outs[2].list) == PFD_RC_NOT_HANDLED) return PFD_RC_NOT_HANDLED;
    }
    pfd_full_repaint(widget, 1);
    widget->current_object = node;
    return PFD_RC_HANDLED;
}
