/* route_orthogonal.cpp: replacing a straight arrow segment by an orthogonal
 * route: the side codes of its ends, the new segments with the attributes
 * they copy, their place in the chain and the object list, the text and the
 * joined arrows they take over, and the removal of the old segment.
 *
 * Index
 *   1. Side codes of the two ends
 *   2. A segment that is already good
 *   3. New segments: allocation and attributes
 *   4. Linking the route in place of the old segment
 *   5. Text and joined arrows
 *   6. The router and its list helper
 */
#include "route/route.h"

#include "interact/bend.h"
#include "model/model.h"
#include "route/move.h"
#include "route/route_internal.h"
#include "route/route_plan.h"

#include <string.h>

namespace {

/* ---- 1. Side codes of the two ends ----------------------------------------------- */

const pfd_attachment *entry_for(const pfd_object *node, const pfd_object *segment, int32_t end)
{
    for (const pfd_attachment *e = node->attachments; e; e = e->next)
        if (e->segment == segment && e->end == end) return e;
    return nullptr;
}

bool horizontal(const pfd_arrow *a) { return a->tail_y == a->head_y; }

/* An end on another arrow leaves or enters across that arrow: vertically
 * off a horizontal target, horizontally off any other. */
int32_t tail_code(const pfd_object *s, const pfd_arrow *a)
{
    if (!a->tail_node) return PFD_SIDE_FREE_TAIL;
    if (const pfd_arrow *target = route_arrow(a->tail_node)) {
        if (horizontal(target)) return a->tail_y < a->head_y ? PFD_SIDE_BOTTOM : PFD_SIDE_TOP;
        return a->tail_x < a->head_x ? PFD_SIDE_RIGHT : PFD_SIDE_LEFT;
    }
    const pfd_attachment *entry = entry_for(a->tail_node, s, PFD_END_TAIL);
    return pfd_side_code(entry ? entry->side : ' ');
}

int32_t head_code(const pfd_object *s, const pfd_arrow *a)
{
    if (!a->head_node) return PFD_SIDE_FREE_HEAD;
    if (const pfd_arrow *target = route_arrow(a->head_node)) {
        if (horizontal(target)) return a->tail_y < a->head_y ? PFD_SIDE_TOP : PFD_SIDE_BOTTOM;
        return a->tail_x < a->head_x ? PFD_SIDE_LEFT : PFD_SIDE_RIGHT;
    }
    const pfd_attachment *entry = entry_for(a->head_node, s, PFD_END_HEAD);
    return pfd_side_code(entry ? entry->side : ' ');
}

pfd_route_input route_input(const pfd_widget *widget, const pfd_object *s, const pfd_arrow *a)
{
    pfd_route_input in = {};
    in.xt = a->tail_x;
    in.yt = a->tail_y;
    in.xh = a->head_x;
    in.yh = a->head_y;
    in.tail_code = tail_code(s, a);
    in.head_code = head_code(s, a);
    in.join_type = widget->join_type;
    in.tail_space = widget->tail_space;
    in.next_space = widget->next_space;
    in.head_space = widget->head_space;
    in.snap = widget->defaults->snap;
    if (const pfd_object *tail = a->tail_node; tail && tail->type != PFD_T_ARROW) {
        in.has_tail_rect = 1;
        in.tail_top = tail->rect[1];
        in.tail_bottom = tail->rect[3];
    }
    return in;
}

/* ---- 2. A segment that is already good ------------------------------------------- */

/* The arrows joined onto s get their join positions measured again from
 * their own end points. */
int32_t keep_segment(pfd_widget *widget, pfd_object *s, const pfd_arrow *a)
{
    widget->current_object = route_chain_first(s);
    const bool vertical = a->tail_x == a->head_x;
    for (pfd_attachment *entry = s->attachments; entry; entry = entry->next) {
        pfd_arrow *joined = route_arrow(entry->segment);
        if (!joined) continue;
        const bool at_head = entry->end == PFD_END_HEAD;
        const int32_t x = at_head ? joined->head_x : joined->tail_x;
        const int32_t y = at_head ? joined->head_y : joined->tail_y;
        double position = 0;
        if (!vertical)
            position = static_cast<double>(x - a->tail_x) / (a->head_x - a->tail_x);
        else if (a->head_y != a->tail_y)
            position = static_cast<double>(y - a->tail_y) / (a->head_y - a->tail_y);
        if (position > 0) joined->join_pos = entry->position = position;
    }
    return PFD_ROUTE_GOOD;
}

/* ---- 3. New segments: allocation and attributes ---------------------------------- */

struct route_segments {
    int32_t count;
    pfd_object *object[PFD_ROUTE_MAX_SEGMENTS];
};

void free_segments(pfd_widget *widget, route_segments &made)
{
    pfd_defaults *d = widget->defaults;
    for (int32_t i = 0; i < made.count; ++i) {
        pfd_object *o = made.object[i];
        pfd_drop_object_refs(widget, o);
        pfd_free_record(d, PFD_REC_ARROW, o->geom);
        pfd_free_record(d, PFD_REC_OBJECT, o);
    }
    made.count = 0;
}

/* The same colour and font entries as s, one more reference each. */
bool share_refs(pfd_widget *widget, const pfd_object *s, pfd_object *o)
{
    if (s->line_color_ref && !(o->line_color_ref = pfd_color_ref(widget, o->line_color))) return false;
    if (s->text_color_ref && !(o->text_color_ref = pfd_color_ref(widget, o->text_color))) return false;
    if (s->font_ref && !(o->font_ref = pfd_font_ref(widget, o->font))) return false;
    return true;
}

/* What every piece of the route shares with the segment it replaces. */
void copy_attributes(const pfd_object *s, const pfd_arrow *a, pfd_object *o, pfd_arrow *g)
{
    o->type = PFD_T_ARROW;
    o->geom = g;
    o->level = s->level;
    o->sub_parent = s->sub_parent;
    o->view = s->view;
    o->line_width = s->line_width;
    o->line_style = s->line_style;
    o->line_color = s->line_color;
    o->fill_color = s->fill_color;
    o->fill_color2 = o->s_color = o->x_color = o->z_color = HOST_NO_COLOR;
    o->trckhot = s->trckhot;
    o->drillable = s->drillable;
    o->removeable = s->removeable;
    o->editable = s->editable;
    o->moveable = s->moveable;
    o->copyable = s->copyable;
    o->psable = s->psable;
    o->growable = s->growable;
    o->pasteable = s->pasteable;
    o->max_in = s->max_in;
    o->max_out = s->max_out;
    o->font = s->font;
    o->font_desc = s->font_desc;
    o->text_color = s->text_color;
    o->justify_h = s->justify_h;
    o->justify_v = s->justify_v;
    o->label_length = s->label_length;
    memcpy(o->label, s->label, PFD_LABEL_LEN);
    o->text_pos = 0.5;
    o->selected = s->selected;
    o->draw_state = s->draw_state;
    g->head_style = a->head_style;
    g->corner = a->corner;
    g->arrow_type = a->arrow_type;
    g->arrow_length = a->arrow_length;
    g->arrow_width = a->arrow_width;
    g->head_id = g->tail_id = -1;
}

/* All `count` segments with their records and references, or none. */
bool make_segments(pfd_widget *widget, const pfd_object *s, const pfd_arrow *a, int32_t count,
                   route_segments &made)
{
    pfd_defaults *d = widget->defaults;
    made.count = 0;
    for (int32_t i = 0; i < count; ++i) {
        auto *o = static_cast<pfd_object *>(pfd_alloc(d, PFD_REC_OBJECT));
        auto *g = static_cast<pfd_arrow *>(pfd_alloc(d, PFD_REC_ARROW));
        if (!o || !g) {
            if (o) pfd_free_record(d, PFD_REC_OBJECT, o);
            if (g) pfd_free_record(d, PFD_REC_ARROW, g);
            free_segments(widget, made);
            return false;
        }
        copy_attributes(s, a, o, g);
        made.object[made.count++] = o;
        if (!share_refs(widget, s, o)) {
            free_segments(widget, made);
            return false;
        }
    }
    return true;
}

/* ---- 4. Linking the route in place of the old segment ---------------------------- */

void place_points(route_segments &made, const pfd_route_plan &plan)
{
    for (int32_t i = 0; i < made.count; ++i) {
        auto *g = static_cast<pfd_arrow *>(made.object[i]->geom);
        g->tail_x = plan.x[i];
        g->tail_y = plan.y[i];
        g->head_x = plan.x[i + 1];
        g->head_y = plan.y[i + 1];
        route_place_segment(made.object[i]);
    }
}

/* The chain runs ... prev, new 0 .. new n-1, next ...; the first new segment
 * starts a chain of its own when s was first. */
void link_chain(route_segments &made, const pfd_arrow *a)
{
    pfd_object *first_new = made.object[0], *last_new = made.object[made.count - 1];
    pfd_object *chain_first = a->prev_seg ? a->first_seg : first_new;
    for (int32_t i = 0; i < made.count; ++i) {
        auto *g = static_cast<pfd_arrow *>(made.object[i]->geom);
        g->prev_seg = i > 0 ? made.object[i - 1] : a->prev_seg;
        g->next_seg = i + 1 < made.count ? made.object[i + 1] : a->next_seg;
        g->first_seg = chain_first;
    }
    if (pfd_arrow *prev = route_arrow(a->prev_seg)) prev->next_seg = first_new;
    if (pfd_arrow *next = route_arrow(a->next_seg)) next->prev_seg = last_new;
}

/* The end objects of s with their attachment entries go to the end pieces;
 * an end on an arrow gets its join position measured again. */
void take_over_ends(route_segments &made, const pfd_object *s, const pfd_arrow *a)
{
    pfd_object *first_new = made.object[0], *last_new = made.object[made.count - 1];
    auto *first = static_cast<pfd_arrow *>(first_new->geom);
    auto *last = static_cast<pfd_arrow *>(last_new->geom);
    first->tail_node = a->tail_node;
    last->head_node = a->head_node;
    struct end_move {
        pfd_object *node;
        int32_t end;
        pfd_object *piece;
        pfd_arrow *g;
        int32_t x, y;
    };
    const end_move moves[] = {
        {a->tail_node, PFD_END_TAIL, first_new, first, a->tail_x, a->tail_y},
        {a->head_node, PFD_END_HEAD, last_new, last, a->head_x, a->head_y},
    };
    for (const end_move &m : moves) {
        if (!m.node) continue;
        pfd_attachment *entry = const_cast<pfd_attachment *>(entry_for(m.node, s, m.end));
        if (entry) entry->segment = m.piece;
        if (m.node->type != PFD_T_ARROW) continue;
        m.g->join_pos = pfd_join_position(m.node, m.x, m.y);
        if (entry) entry->position = m.g->join_pos;
    }
}

/* s, cut loose from everything it gave away, goes back to its free lists
 * with its references; its label lives on in the new pieces. */
void delete_old_segment(pfd_widget *widget, pfd_object *s, pfd_arrow *a)
{
    a->prev_seg = a->next_seg = nullptr;
    a->first_seg = s;
    a->tail_node = a->head_node = nullptr;
    s->attachments = nullptr;
    memset(s->label, ' ', PFD_LABEL_LEN);
    s->label_length = 0;
    s->text = nullptr;
    s->text_size = 0;
    s->first_line = s->last_line = nullptr;
    s->line_count = 0;
    pfd_delete_object(widget, s, 0);
}

/* ---- 5. Text and joined arrows --------------------------------------------------- */

bool passes_through(const pfd_object *piece, int32_t x, int32_t y)
{
    const pfd_arrow *g = route_arrow(piece);
    return (g->tail_x == g->head_x && g->tail_x == x) || (g->tail_y == g->head_y && g->tail_y == y);
}

/* The text stays where it was drawn: on the first piece, or on the second
 * when only that one runs through the text's anchor. */
void move_text(pfd_widget *widget, pfd_object *s, route_segments &made)
{
    pfd_object *to = made.object[0];
    if (made.count > 1 && passes_through(made.object[1], s->anchor_x, s->anchor_y) &&
        !passes_through(made.object[0], s->anchor_x, s->anchor_y))
        to = made.object[1];
    to->text = s->text;
    to->text_size = s->text_size;
    to->first_line = s->first_line;
    to->last_line = s->last_line;
    to->line_count = s->line_count;
    if (s->text || s->first_line) {
        to->anchor_x = s->anchor_x;
        to->anchor_y = s->anchor_y;
        to->layout_dirty = 1;
    }
    if (widget->caret.object == s) widget->caret.object = to;
    made.object[0]->notes = s->notes;
    s->notes = nullptr;
}

int32_t span_lo(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t span_hi(int32_t a, int32_t b) { return a < b ? b : a; }

bool same_extent(const pfd_arrow *p, const pfd_arrow *q)
{
    const bool same_x = span_lo(p->tail_x, p->head_x) == span_lo(q->tail_x, q->head_x) &&
                        span_hi(p->tail_x, p->head_x) == span_hi(q->tail_x, q->head_x);
    const bool same_y = span_lo(p->tail_y, p->head_y) == span_lo(q->tail_y, q->head_y) &&
                        span_hi(p->tail_y, p->head_y) == span_hi(q->tail_y, q->head_y);
    return same_x || same_y;
}

/* Arrows that ended on s now end on the first piece, or on the second when
 * the first joined arrow lies along the first piece. Returns the receiver. */
pfd_object *move_joined_arrows(pfd_object *s, route_segments &made)
{
    if (!s->attachments) return nullptr;
    pfd_object *to = made.object[0];
    const pfd_arrow *first_joined = route_arrow(s->attachments->segment);
    if (made.count > 1 && first_joined && same_extent(first_joined, route_arrow(to))) to = made.object[1];
    to->attachments = s->attachments;
    s->attachments = nullptr;
    for (pfd_attachment *entry = to->attachments; entry; entry = entry->next) {
        pfd_arrow *joined = route_arrow(entry->segment);
        if (!joined) continue;
        if (entry->end == PFD_END_HEAD)
            joined->head_node = to;
        else
            joined->tail_node = to;
    }
    return to;
}

/* One move of the receiving piece onto its own point changes no geometry but
 * brings every arrow joined onto it along (the move updates all of them). */
void settle_joined_arrows(pfd_widget *widget, pfd_object *receiver, const route_segments &made)
{
    if (!receiver) return;
    const pfd_arrow *g = route_arrow(receiver);
    if (receiver == made.object[0])
        pfd_move_object(widget, receiver, host_point{g->head_x, g->head_y}, PFD_MOVE_HEAD, nullptr);
    else
        pfd_move_object(widget, receiver, host_point{g->tail_x, g->tail_y}, PFD_MOVE_TAIL, nullptr);
}

void mark_orthogonal(pfd_object *chain_first)
{
    for (pfd_object *s = chain_first; route_arrow(s); s = route_arrow(s)->next_seg) {
        pfd_arrow *g = route_arrow(s);
        g->first_seg = chain_first;
        g->perp = 1;
    }
}

}  // namespace

/* ---- 6. The router and its list helper ------------------------------------------- */

void route_take_list_place(pfd_widget *widget, pfd_object *s, pfd_object *by)
{
    pfd_object *before = s->prev;
    pfd_object *after = s->next;
    if (by) {
        by->prev = before;
        by->next = after;
    }
    pfd_object *follower = by ? by : after;
    if (before) before->next = follower;
    if (after) after->prev = by ? by : before;
    if (!before) {
        if (widget->first_object == s) widget->first_object = follower;
        pfd_object *parent = s->sub_parent;
        if (parent && parent->type != PFD_T_ARROW && parent->subdiagram && parent->subdiagram->first == s)
            parent->subdiagram->first = follower;
        for (pfd_view *entry = widget->drill_stack; entry; entry = entry->link)
            if (entry->first == s) entry->first = follower;
    }
    s->prev = s->next = nullptr;
}

int32_t pfd_route_orthogonal(pfd_widget *widget, pfd_object *segment)
{
    pfd_arrow *a = route_arrow(segment);
    if (!widget || !widget->defaults || !a) return PFD_ROUTE_NOT_SEGMENT;
    const pfd_route_input in = route_input(widget, segment, a);
    const pfd_route_plan plan = pfd_plan_route(&in);
    if (plan.count == 0) return keep_segment(widget, segment, a);

    route_segments made = {};
    if (!make_segments(widget, segment, a, plan.count, made)) return PFD_ROUTE_NO_MEMORY;
    place_points(made, plan);
    const bool was_first = a->prev_seg == nullptr;
    link_chain(made, a);
    take_over_ends(made, segment, a);
    move_text(widget, segment, made);
    pfd_object *receiver = move_joined_arrows(segment, made);

    pfd_object *chain_first = was_first ? made.object[0] : a->first_seg;
    if (was_first) route_take_list_place(widget, segment, made.object[0]);
    delete_old_segment(widget, segment, a);
    pfd_sync_view_head(widget);
    mark_orthogonal(chain_first);

    pfd_object *last_new = made.object[made.count - 1];
    const pfd_arrow *last = route_arrow(last_new);
    if (last->next_seg && pfd_segments_collinear(last_new, last->next_seg))
        pfd_remove_bend(widget, last_new, host_point{last->head_x, last->head_y}, 0);
    settle_joined_arrows(widget, receiver, made);
    widget->current_object = chain_first;
    return PFD_ROUTE_DONE;
}
