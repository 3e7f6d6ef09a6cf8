/* children.cpp: host objects placed in the widget's window become embedded-object nodes. */
#include "entry/callbacks.h"
#include "entry/instance.h"
#include "draw/draw.h"
#include "model/model.h"
#include "text/fixed_text.h"
#include "text/label_edit.h"

#include <cstring>

namespace {

// Keeps the diagram in step with host objects placed in the widget's window. pfd_child_notify
// sorts the notices by code: 1, 2 and 6 can lead to embed, which fits the child to the grid, moves
// it and appends a node that points at it, while 3 leads to removed, which detaches the node
// again. Child and node are matched by the object pointer, searched from the root list. Notices
// count only once PFD_INST_TRACKS_CHILDREN is set, and they are ignored while the embedding flag
// is up.
constexpr uint32_t k_child_marked = 0x800u;

/* The type-24 node holding a host object, searched through every sub-diagram. */
pfd_object *node_holding(pfd_object *first, const host_object *object)
{
    for (pfd_object *o = first; o; o = o->next) {
        if (o->type == PFD_T_EMBEDDED && o->geom && static_cast<pfd_node_geom *>(o->geom)->embedded == object)
            return o;
        // The search goes depth first: a sub-diagram is searched to its end before the next object
        // of the same list.
        if (o->subdiagram)
            if (pfd_object *found = node_holding(o->subdiagram->first, object)) return found;
    }
    return nullptr;
}

pfd_object *embedded_node(pfd_widget *widget, const host_object *object)
{
    // A null object must not reach the search, because it would match a node whose embedded
    // pointer removed has cleared.
    if (!object || !widget->defaults->record_pool) return nullptr;
    pfd_sync_view_head(widget);
    return node_holding(pfd_root_list(widget), object);
}

void mark_child(pfd_widget *widget, host_object *child)
{
    if (!child || widget->passive) return;
    child->flags |= 0x10000u;
    if (!(child->flags & 0x80000u)) {
        child->flags |= 0x4080100u;
        child->control[0] = 1;
        child->control[1] = 0;
    }
}

/* The node rectangle for a child: with a snap step other than 1 the centre
 * goes to the grid and the half sizes round up to half steps. */
host_rect node_rect_for(const pfd_widget *widget, const host_region *child)
{
    const int32_t g = widget->defaults->snap;
    int32_t cx = (child->x1 + child->x2) / 2;
    int32_t cy = (child->y1 + child->y2) / 2;
    int32_t hw = (child->x2 - child->x1) / 2;
    int32_t hh = (child->y2 - child->y1) / 2;
    // With snap 10, a child from 12 to 47 has centre 29, which becomes 10 * ((5 + 29) / 10) = 30,
    // and half size 5 * (36 / 10 + 1) = 20, so it ends up from 10 to 50. An exact multiple grows
    // as well: width 40 becomes 50. A step of 0 or less skips the divisions.
    if (g != 1 && g > 0) {
        const int32_t h = g / 2;
        if (h != 0) {
            cx = g * ((h + cx) / g);
            cy = g * ((h + cy) / g);
            hw = h * ((child->x2 - child->x1 + 1) / g + 1);
            hh = h * ((child->y2 - child->y1 + 1) / g + 1);
        }
    }
    return host_rect{static_cast<int16_t>(cx - hw), static_cast<int16_t>(cy - hh), static_cast<int16_t>(cx + hw),
                     static_cast<int16_t>(cy + hh)};
}

void deselect_all(pfd_widget *widget)
{
    for (pfd_object *o = widget->first_object; o; o = o->next) {
        o->selected = 0;
        // The further segments of an arrow hang from next_seg and carry their own selected mark,
        // so they are cleared along that chain.
        if (o->type == PFD_T_ARROW)
            for (pfd_object *s = static_cast<pfd_arrow *>(o->geom)->next_seg; s;
                 s = static_cast<pfd_arrow *>(s->geom)->next_seg)
                s->selected = 0;
    }
    widget->selection_count = -1;
}

void embed(pfd_widget *widget, host_instance *instance, host_region *child)
{
    host_object *object = child->object;
    mark_child(widget, object);
    child->repaint_flags |= 0x1000u;
    if (widget->embedding) {
        instance->flags |= PFD_INST_TRACKS_CHILDREN;
        return;
    }
    host_win_set_flag(child, k_child_marked, 1);
    pfd_label_end(widget);
    // A child that already has a node stops here, so a repeated notice does not add a second one.
    if (!widget->defaults->record_pool || embedded_node(widget, object)) return;

    if (object && object->item_number != 0 && !widget->passive) host_msg_issue(widget->hwo, 555, 317);
    const host_rect r = node_rect_for(widget, child);
    // Moving the child can make the host send further notices. The raised flag makes
    // pfd_child_notify pass over them, so embed is not entered again before the node exists. The
    // window mode is put back before the flag drops.
    widget->embedding = 1;
    int32_t saved = 0;
    host_win_set_mode(1, &saved);
    if (object) host_win_move_child(object, &r);
    host_win_set_mode(saved, nullptr);
    widget->embedding = 0;

    pfd_defaults *d = widget->defaults;
    for (int i = 0; i < d->palette_count; ++i) {
        if (d->palette_table[i].code != PFD_T_EMBEDDED) continue;
        d->palette_table[i].place_width = r.x2 - r.x1;
        d->palette_table[i].place_height = r.y2 - r.y1;
    }
    deselect_all(widget);
    pfd_object *node = pfd_create_node(widget, PFD_T_EMBEDDED, (r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2, r.x2 - r.x1,
                                       r.y2 - r.y1);
    if (!node) return;
    pfd_list_append(widget, node);
    const host_window_info *info = host_win_info();
    node->fill_color = node->s_color = node->x_color = node->z_color = HOST_NO_COLOR;
    if (info) node->line_color = info->color;
    node->justify_v = 'U';
    widget->current_object = node;
    auto *g = static_cast<pfd_node_geom *>(node->geom);
    // The node takes its edges from the same rectangle the child was moved to, so the two
    // coincide.
    g->left = r.x1;
    g->top = r.y1;
    g->right = r.x2;
    g->bottom = r.y2;
    g->embedded = object;
    if (host_list *list = host_list_from_id(widget->instance_list))
        host_list_set_ptr(list, child->name, child->name_length, node);
    if (object) pfd_set_label(widget, node, object->name, pfd_text_length(object->name, sizeof object->name));
    instance->flags |= PFD_INST_TRACKS_CHILDREN;
    // When the new node is selected, the count becomes 0 and not 1, since -1 stands for no
    // selection.
    if (widget->edit_mode == 1 || !pfd_frame_runs(widget)) {
        node->selected = 1;
        widget->selection_count = 0;
    }
}

void removed(pfd_widget *widget, host_region *child)
{
    host_win_set_flag(child, k_child_marked, 0);
    pfd_object *node = embedded_node(widget, child->object);
    if (!node) return;
    // The node is erased while it still has its old type and pointer, and drawn again after the
    // change. In a passive widget it turns into a plain rectangle; otherwise it stays an
    // embedded-object node with no object.
    pfd_draw_object(widget, node, PFD_DRAW_ERASE, 1);
    if (widget->passive) node->type = PFD_T_RECT;
    else static_cast<pfd_node_geom *>(node->geom)->embedded = nullptr;
    pfd_draw_object(widget, node, PFD_DRAW_NORMAL, 1);
}

} // namespace

int32_t pfd_child_notify(void *, host_instance *instance, void *, host_region *child, int32_t code)
{
    pfd_widget *widget = pfd_widget_of(instance);
    if (widget && child && !widget->embedding && (instance->flags & PFD_INST_TRACKS_CHILDREN)) {
        switch (code) {
        case 1:
            if (widget->embedding || embedded_node(widget, child->object)) {
                mark_child(widget, child->object);
                host_win_set_flag(child, k_child_marked, 1);
            } else {
                embed(widget, instance, child);
            }
            break;
        case 2:
            // A passive widget run by a frame takes no new node from this notice.
            if (!widget->passive || !pfd_frame_runs(widget)) embed(widget, instance, child);
            break;
        case 6: embed(widget, instance, child); break;
        case 3: removed(widget, child); break;
        default: break;
        }
    }
    // The host's default handling runs for ignored notices too, even when there is no widget.
    host_obj_default(widget ? widget->hwo : nullptr, -1, 0);
    return 0;
}
