/* arrow_build.cpp: making arrows from two end points: resolving the object
 * and side at each end, the attributes of a new segment, attaching its ends,
 * and placing it: a new arrow, the continuation of an arrow, or the new front
 * of an arrow it ends on.
 *
 * Index
 *   1. New segments
 *   2. Attaching ends
 *   3. Where a drawn segment goes
 *   4. The builders
 */
#include "route/route.h"

#include "interact/hit.h"
#include "model/model.h"
#include "route/route_internal.h"

#include <string.h>

namespace {

/* ---- 1. New segments ------------------------------------------------------------- */

/* A drawn arrow takes TEXT_COLOR for its text and is never drillable; one
 * added by a method writes its text in the arrow colour. */
enum class origin { drawn, given };

constexpr int32_t k_shortest_drag = 10;

void take_permissions(const pfd_defaults *d, pfd_object *o, origin from)
{
    o->trckhot = d->trckhot;
    o->drillable = from == origin::drawn ? 0 : d->drillable;
    o->removeable = d->removeable;
    o->editable = d->editable;
    o->moveable = d->moveable;
    o->copyable = d->copyable;
    o->psable = d->psable;
    o->growable = d->growable;
    o->pasteable = d->pasteable;
    o->max_in = d->max_in;
    o->max_out = d->max_out;
}

void take_attributes(const pfd_widget *widget, pfd_object *o, origin from)
{
    const pfd_defaults *d = widget->defaults;
    const host_color arrow_color = d->arrow_color == HOST_NO_COLOR ? widget->contrast_color : d->arrow_color;
    memset(o->label, ' ', PFD_LABEL_LEN);
    o->line_width = d->line_width;
    o->line_style = d->line_style;
    o->line_color = arrow_color;
    o->text_color = from == origin::drawn ? d->text_color : arrow_color;
    o->fill_color = o->fill_color2 = o->s_color = o->x_color = o->z_color = HOST_NO_COLOR;
    o->text_pos = 0.5;
    o->font = widget->current_font;
    o->font_desc = widget->current_font_desc;
    o->justify_h = d->justify_h;
    o->justify_v = d->justify_v;
    o->level = d->level;
    o->sub_parent = widget->view_node;
    take_permissions(d, o, from);
}

void take_geometry(const pfd_defaults *d, pfd_object *o, pfd_arrow *g, host_point tail, host_point head)
{
    g->tail_x = tail.x;
    g->tail_y = tail.y;
    g->head_x = head.x;
    g->head_y = head.y;
    g->first_seg = o;
    g->corner = d->arrow_corner;
    g->arrow_type = d->arrow_type;
    g->arrow_length = d->arrow_length;
    g->arrow_width = d->arrow_width;
    g->head_id = g->tail_id = -1;
    route_place_segment(o);
}

void discard_segment(pfd_widget *widget, pfd_object *o)
{
    pfd_drop_object_refs(widget, o);
    pfd_free_record(widget->defaults, PFD_REC_ARROW, o->geom);
    pfd_free_record(widget->defaults, PFD_REC_OBJECT, o);
}

bool take_refs(pfd_widget *widget, pfd_object *o)
{
    o->line_color_ref = pfd_color_ref(widget, o->line_color);
    o->text_color_ref = o->line_color_ref ? pfd_color_ref(widget, o->text_color) : nullptr;
    o->font_ref = o->text_color_ref ? pfd_font_ref(widget, o->font) : nullptr;
    return o->font_ref != nullptr;
}

/* An unnamed segment in no list, with its colour and font references;
 * null when memory is refused (nothing kept). */
pfd_object *new_segment(pfd_widget *widget, host_point tail, host_point head, origin from)
{
    pfd_defaults *d = widget->defaults;
    auto *o = static_cast<pfd_object *>(pfd_alloc(d, PFD_REC_OBJECT));
    auto *g = static_cast<pfd_arrow *>(pfd_alloc(d, PFD_REC_ARROW));
    if (!o || !g) {
        if (o) pfd_free_record(d, PFD_REC_OBJECT, o);
        if (g) pfd_free_record(d, PFD_REC_ARROW, g);
        return nullptr;
    }
    o->type = PFD_T_ARROW;
    o->geom = g;
    take_attributes(widget, o, from);
    take_geometry(d, o, g, tail, head);
    if (take_refs(widget, o)) return o;
    discard_segment(widget, o);
    return nullptr;
}

/* ---- 2. Attaching ends ----------------------------------------------------------- */

bool is_node(const pfd_object *object) { return object && object->type != PFD_T_ARROW && object->geom; }

/* The end rests on the object of `e` with its side and position; on an arrow
 * segment the position is where the point meets it, kept as join_pos (the
 * head end is attached last, so its value wins). */
bool attach_end(pfd_widget *widget, pfd_object *segment, int32_t end, const pfd_end *e, host_point at)
{
    if (!e || !e->object) return true;
    pfd_arrow *g = route_arrow(segment);
    char side = e->side;
    double position = e->position;
    if (e->object->type == PFD_T_ARROW) {
        side = ' ';
        position = g->join_pos = pfd_join_position(e->object, at.x, at.y);
    }
    if (!pfd_attach(widget, e->object, segment, end, side, position)) return false;
    if (end == PFD_END_TAIL)
        g->tail_node = e->object;
    else
        g->head_node = e->object;
    return true;
}

void detach_ends(pfd_widget *widget, pfd_object *segment)
{
    pfd_arrow *g = route_arrow(segment);
    if (g->tail_node) pfd_detach(widget, g->tail_node, segment, PFD_END_TAIL);
    if (g->head_node) pfd_detach(widget, g->head_node, segment, PFD_END_HEAD);
    g->tail_node = g->head_node = nullptr;
}

bool attach_both(pfd_widget *widget, pfd_object *segment, const pfd_end *tail_end, host_point tail,
                 const pfd_end *head_end, host_point head)
{
    if (attach_end(widget, segment, PFD_END_TAIL, tail_end, tail) &&
        attach_end(widget, segment, PFD_END_HEAD, head_end, head))
        return true;
    detach_ends(widget, segment);
    return false;
}

/* With XDRAG off an end on a node goes to the midpoint of the side its line
 * crosses: the head end first, against the start; then the start against
 * the moved head. */
void clip_ends(host_point *tail, pfd_end *tail_end, host_point *head, pfd_end *head_end)
{
    if (is_node(head_end->object)) {
        const host_rect rect = route_node_rect(route_node(head_end->object));
        head_end->side = pfd_clip_to_side(&rect, head, *tail);
        head_end->position = 0.5;
    }
    if (is_node(tail_end->object)) {
        const host_rect rect = route_node_rect(route_node(tail_end->object));
        tail_end->side = pfd_clip_to_side(&rect, tail, *head);
        tail_end->position = 0.5;
    }
}

/* ---- 3. Where a drawn segment goes ----------------------------------------------- */

bool in_chain(const pfd_object *object, pfd_object *chain_first)
{
    for (pfd_object *s = chain_first; route_arrow(s); s = route_arrow(s)->next_seg)
        if (s == object) return true;
    return false;
}

/* The arrow whose front the drawn segment becomes: the head rests on the
 * very start of another arrow that starts free. */
pfd_object *front_join_target(const pfd_end *head_end, host_point head, pfd_object *continued_first)
{
    pfd_object *target = head_end->object;
    const pfd_arrow *t = route_arrow(target);
    if (!t || t->prev_seg || t->tail_node || target == continued_first) return nullptr;
    return pfd_join_position(target, head.x, head.y) == 0 ? target : nullptr;
}

/* The target's arrow continues from the drawn segment: the segment becomes
 * its first segment (taking its name and list place) or, when the segment
 * itself continues an arrow, both arrows become one chain under the
 * continued arrow's first segment and the target leaves the list. */
void join_in_front(pfd_widget *widget, pfd_object *segment, pfd_object *target)
{
    pfd_arrow *g = route_arrow(segment), *t = route_arrow(target);
    g->head_x = t->tail_x;
    g->head_y = t->tail_y;
    route_place_segment(segment);
    g->head_node = nullptr;
    g->head_style = ' ';
    g->next_seg = target;
    t->prev_seg = segment;
    pfd_object *first = route_chain_first(segment);
    for (pfd_object *s = segment; route_arrow(s); s = route_arrow(s)->next_seg) route_arrow(s)->first_seg = first;
    if (first == segment) {
        segment->label_length = target->label_length;
        memcpy(segment->label, target->label, PFD_LABEL_LEN);
        route_take_list_place(widget, target, segment);
    } else {
        pfd_release_name(widget, target->label, target->label_length);
        for (pfd_object *s = target; route_arrow(s); s = route_arrow(s)->next_seg) {
            s->label_length = first->label_length;
            memcpy(s->label, first->label, PFD_LABEL_LEN);
        }
        route_take_list_place(widget, target, nullptr);
    }
    pfd_sync_view_head(widget);
}

void append_to_chain(pfd_object *segment, pfd_object *last)
{
    pfd_object *first = route_chain_first(last);
    pfd_arrow *g = route_arrow(segment);
    g->prev_seg = last;
    g->first_seg = first;
    route_arrow(last)->next_seg = segment;
    segment->label_length = first->label_length;
    memcpy(segment->label, first->label, PFD_LABEL_LEN);
}

/* The last segment of an arrow that may be continued: its head must be free. */
pfd_object *continuable_end(pfd_object *continued)
{
    if (!route_arrow(continued)) return nullptr;
    pfd_object *last = pfd_last_segment(route_chain_first(continued));
    return route_arrow(last)->head_node ? nullptr : last;
}

bool limits_refuse(pfd_widget *widget, const pfd_end *tail_end, const pfd_end *head_end, char style)
{
    if (!pfd_limits_enforced(widget)) return false;
    return pfd_end_refused(widget, tail_end->object, PFD_END_TAIL, style) ||
           pfd_end_refused(widget, head_end->object, PFD_END_HEAD, style);
}

}  // namespace

/* ---- 4. The builders ------------------------------------------------------------- */

int32_t pfd_resolve_drawn_end(pfd_widget *widget, host_point *point, pfd_end *end)
{
    if (end) *end = pfd_end{nullptr, ' ', -1};
    if (!widget || !widget->defaults || !point) return 1;
    if (widget->defaults->xdrag) {
        widget->current_object = widget->first_object;
        if (pfd_snap_end(widget, PFD_SNAP_NODES, point, nullptr, end) == 0) return 0;
        return pfd_snap_end(widget, PFD_SNAP_ARROWS, point, nullptr, end);
    }
    pfd_object *hit = pfd_hit_test(widget, PFD_HIT_ANY, widget->first_object, *point, nullptr);
    if (!hit) return 1;
    if (end) *end = pfd_end{hit, ' ', 0.5};
    return 0;
}

int32_t pfd_build_drawn_arrow(pfd_widget *widget, host_point *tail, pfd_end *tail_end, host_point *head,
                              pfd_end *head_end, pfd_object *continued)
{
    if (!widget || !widget->defaults || !tail || !tail_end || !head || !head_end) return PFD_ARROW_NONE;
    pfd_object *last = continuable_end(continued);
    pfd_object *continued_first = last ? route_chain_first(last) : nullptr;
    if (last) {
        *tail = host_point{route_arrow(last)->head_x, route_arrow(last)->head_y};
        *tail_end = pfd_end{nullptr, ' ', -1};
        if (in_chain(head_end->object, continued_first)) return PFD_ARROW_NONE;
    }
    const char style = last ? route_arrow(last)->head_style : widget->arrow_head_choice;
    if (limits_refuse(widget, tail_end, head_end, style)) return PFD_ARROW_REFUSED;
    if (!widget->defaults->xdrag) clip_ends(tail, tail_end, head, head_end);
    if (tail_end->object && tail_end->object == head_end->object && tail_end->side == ' ' && head_end->side == ' ')
        return PFD_ARROW_NONE;

    pfd_object *segment = new_segment(widget, *tail, *head, origin::drawn);
    if (!segment) return PFD_ARROW_NONE;
    route_arrow(segment)->head_style = style;
    pfd_object *front_of = front_join_target(head_end, *head, continued_first);
    if (!attach_both(widget, segment, tail_end, *tail, front_of ? nullptr : head_end, *head)) {
        discard_segment(widget, segment);
        return PFD_ARROW_NONE;
    }
    if (last) append_to_chain(segment, last);
    if (front_of) join_in_front(widget, segment, front_of);
    if (!last && !front_of) {
        pfd_new_name(widget, &segment->label_length, segment->label);
        pfd_list_push_front(widget, segment);
    }
    ++widget->modification_count;
    widget->current_object = route_chain_first(segment);
    if (widget->defaults->perp) pfd_route_orthogonal(widget, segment);
    return PFD_ARROW_MADE;
}

int32_t pfd_draw_arrow_between(pfd_widget *widget, host_point tail, host_point head)
{
    if (!widget || !widget->defaults) return PFD_ARROW_REFUSED;
    const int32_t drag = route_abs(head.x - tail.x) + route_abs(head.y - tail.y);
    if (drag < k_shortest_drag) return PFD_ARROW_NONE;
    pfd_end tail_end, head_end;
    if (pfd_resolve_drawn_end(widget, &tail, &tail_end) != 0) return PFD_ARROW_REFUSED;
    pfd_resolve_drawn_end(widget, &head, &head_end);
    return pfd_build_drawn_arrow(widget, &tail, &tail_end, &head, &head_end, nullptr);
}

int32_t pfd_add_arrow_segment(pfd_widget *widget, host_point tail, const pfd_end *tail_end, host_point head,
                              const pfd_end *head_end)
{
    if (!widget || !widget->defaults) return 1;
    pfd_object *segment = new_segment(widget, tail, head, origin::given);
    if (!segment) return 1;
    route_arrow(segment)->head_style = widget->arrow_head_choice;
    if (!attach_both(widget, segment, tail_end, tail, head_end, head)) {
        discard_segment(widget, segment);
        return 1;
    }
    pfd_new_name(widget, &segment->label_length, segment->label);
    pfd_list_append(widget, segment);
    widget->current_object = segment;
    if (widget->defaults->perp) pfd_route_orthogonal(widget, segment);
    return 0;
}
