/* attributes.cpp: the attributes dialog (method 276): an embedded host
 * object's own dialog when the popup was opened on one, else the host's
 * attribute dialog on the widget options. */
#include "methods/methods.h"

#include "methods/method_support.h"
#include "methods/options.h"
#include "model/model.h"

namespace {

/* Taken over as a child, as the window's children are outside passive mode. */
void mark_host_object(host_object *object)
{
    object->flags2 |= 0x1000u;
    object->flags |= 0x10000u;
    if (object->flags & 0x80000u) return;
    object->flags |= 0x4080100u;
    object->control[0] = 1;
    object->control[1] = 0;
}

/* The host object's name comes back as the node's name. */
void take_name(pfd_widget *w, pfd_object *node, host_object *object)
{
    host_list *list = host_list_from_id(object->list);
    char name[PFD_LABEL_LEN + 1];
    int32_t length = 0, full = 0;
    if (!list || host_list_get_char(list, host_obj_std_name(3), HOST_NAME_NUL, name, sizeof name, &full) != HOST_OK)
        return;
    length = full < static_cast<int32_t>(sizeof name) ? full : static_cast<int32_t>(sizeof name);
    pfd_name taken;
    if (full > PFD_LABEL_LEN + 1 || pfd_take_name(name, length, &taken) != PFD_RC_HANDLED || taken.length == 0) return;
    pfd_set_label(w, node, taken.text, taken.length);
}

} // namespace

int32_t pfd_attributes_dialog(pfd_widget *widget)
{
    pfd_object *target = widget->popup_target;
    if (!target || target->type != PFD_T_EMBEDDED || !target->geom) {
        pfd_options_export(widget);
        return PFD_RC_NOT_HANDLED;
    }
    host_object *object = static_cast<pfd_node_geom *>(target->geom)->embedded;
    if (!object) {
        host_msg_issue(widget->hwo, 555, 300);
        return PFD_RC_HANDLED;
    }
    if (!object->list) {
        pfd_options_export(widget);
        return PFD_RC_NOT_HANDLED;
    }
    host_obj_send(object->list, "_ATTRIBUTES_DIALOG_", 19);
    take_name(widget, target, object);
    if (!widget->passive) mark_host_object(object);
    return PFD_RC_HANDLED;
}
