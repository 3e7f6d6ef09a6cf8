/* chains.cpp: after the arrow ends of a loaded diagram are linked, further
 * segments leave the object list and every chain is made whole: one first
 * segment that all its segments name, ends held only where a chain may hold
 * them, and the font the first segment lacked. Then the perpendicular flag
 * of every arrow is settled. */
#include "store/store_internal.h"

#include "route/route.h"

namespace {

void mark_chain(pfd_object *first)
{
    for (pfd_object *segment = first; segment; segment = pfd_store_next_segment(segment))
        pfd_store_arrow(segment)->first_seg = first;
}

/* Every chain that starts somewhere names its first segment. The reader
 * made each segment its own first, so a further segment still naming
 * itself afterwards is on a chain that closes on itself. */
void mark_chains(pfd_object *first, pfd_object *end)
{
    for (pfd_object *o = first; o && o != end; o = o->next) {
        pfd_prefetch_side(o->next);
        const pfd_arrow *a = pfd_store_arrow(o);
        if (a && !a->prev_seg) mark_chain(o);
    }
}

void settle_chain(pfd_widget *widget, pfd_object *first);

/* One walk over the list (each walk over a large diagram is paid in cache
 * misses): chains that close on themselves (only ill-made data links them
 * so) are opened where the walk meets them, further segments leave the list
 * (they stay in their chains), and every chain is settled. */
void take_out_further_segments(pfd_widget *widget, pfd_object **first, pfd_object *end)
{
    pfd_object *head = nullptr, *tail = nullptr;
    pfd_object *before = (*first) ? (*first)->prev : nullptr;
    for (pfd_object *o = *first; o && o != end;) {
        pfd_object *next = o->next;
        pfd_prefetch_side(next);
        pfd_arrow *a = pfd_store_arrow(o);
        if (a && a->prev_seg && a->first_seg == o) {
            pfd_store_arrow(a->prev_seg)->next_seg = nullptr;
            a->prev_seg = nullptr;
            mark_chain(o);
        }
        if (a && a->prev_seg) {
            o->prev = o->next = nullptr;
        } else {
            o->prev = tail;
            if (tail) tail->next = o; else head = o;
            tail = o;
            if (a) settle_chain(widget, o);
        }
        o = next;
    }
    pfd_object *joined = head ? head : end;
    if (tail) tail->next = end;
    if (end) end->prev = tail ? tail : before;
    if (before) before->next = joined; else if (widget->first_object == *first) widget->first_object = joined;
    if (head) head->prev = before;
    *first = joined;
    pfd_sync_view_head(widget);
}

/* An end that is not at the chain's end would break the attachment rule:
 * a middle segment lets its end node go. */
void settle_chain(pfd_widget *widget, pfd_object *first)
{
    for (pfd_object *segment = first; segment; segment = pfd_store_next_segment(segment)) {
        pfd_arrow *a = pfd_store_arrow(segment);
        segment->sub_parent = first->sub_parent;
        if (a->next_seg && a->head_node) {
            pfd_detach(widget, a->head_node, segment, PFD_END_HEAD);
            a->head_node = nullptr;
        }
        if (segment != first && a->tail_node) {
            pfd_detach(widget, a->tail_node, segment, PFD_END_TAIL);
            a->tail_node = nullptr;
        }
        if (segment == first || first->font || !segment->font) continue;
        /* The first segment takes the font another segment has. */
        pfd_font_entry *entry = pfd_font_ref(widget, segment->font);
        if (!entry) continue;
        if (first->font_ref) pfd_font_unref(widget, first->font);
        first->font = segment->font;
        first->font_ref = entry;
        first->font_desc = segment->font_desc;
    }
}

/* ---- Perpendicular arrows ------------------------------------------------------------------ */

enum orientation { VERTICAL, HORIZONTAL };

bool has_orientation(const pfd_arrow *a, orientation o)
{
    return o == VERTICAL ? a->tail_x == a->head_x : a->tail_y == a->head_y;
}

/* A chain whose first segment is vertical or horizontal and whose segments
 * then alternate. */
bool alternates(const pfd_object *first)
{
    const pfd_arrow *a = pfd_store_arrow(first);
    orientation o = has_orientation(a, VERTICAL) ? VERTICAL : HORIZONTAL;
    if (!has_orientation(a, o)) return false;
    for (const pfd_object *segment = pfd_store_next_segment(first); segment; segment = pfd_store_next_segment(segment)) {
        o = o == VERTICAL ? HORIZONTAL : VERTICAL;
        if (!has_orientation(pfd_store_arrow(segment), o)) return false;
    }
    return true;
}

void set_perp(pfd_object *first, uint8_t perp)
{
    for (pfd_object *segment = first; segment; segment = pfd_store_next_segment(segment))
        pfd_store_arrow(segment)->perp = perp;
}

void normalise_arrow(pfd_widget *widget, pfd_object *first)
{
    pfd_arrow *a = pfd_store_arrow(first);
    if (a->perp) {
        /* Stored as perpendicular: route it again. The router names the
         * arrow's first segment (the same, or the new one) as current. */
        a->perp = 0;
        const int32_t rc = pfd_route_orthogonal(widget, first);
        if (rc != PFD_ROUTE_DONE && rc != PFD_ROUTE_GOOD) return;
        first = widget->current_object;
        if (!pfd_store_arrow(first)) return;
    }
    /* A chain that alternates horizontal and vertical is perpendicular. */
    set_perp(first, alternates(first) ? 1 : 0);
}

/* Every arrow of a list and of the sub-diagrams below it that `enter` names.
 * The walk goes on from the object after the arrow, which routing may
 * replace. */
void normalise_list(pfd_widget *widget, pfd_object *first, int32_t enter)
{
    pfd_store_walk walk = pfd_store_walk_begin(first, enter, 0);
    while (pfd_object *object = walk.object) {
        if (object->type != PFD_T_ARROW) {
            pfd_store_walk_next(&walk, nullptr);
            continue;
        }
        /* Step past the arrow first: routing may free its first segment. */
        pfd_store_walk_next(&walk, nullptr);
        normalise_arrow(widget, object);
    }
}

}  // namespace

void pfd_build_chains(pfd_widget *widget, pfd_object **first, pfd_object *end)
{
    mark_chains(*first, end);
    take_out_further_segments(widget, first, end);
}

bool pfd_chain_alternates(const pfd_object *first) { return alternates(first); }

void pfd_normalise_arrows(pfd_widget *widget, pfd_object *first)
{
    if (!widget || !widget->defaults) return;
    normalise_list(widget, first, PFD_ENTER_ALL);
}

/* The objects just loaded (from `first` up to `end`) and their inline
 * sub-diagrams; those read from entries of their own were settled by their
 * own load. */
void pfd_normalise_loaded(pfd_widget *widget, pfd_object *first, pfd_object *end)
{
    for (pfd_object *o = first; o && o != end;) {
        pfd_object *next = o->next;
        pfd_prefetch_side(next);
        if (o->type == PFD_T_ARROW) {
            normalise_arrow(widget, o);
        } else if (const pfd_view *view = pfd_store_view(o); view && view->first) {
            if (!pfd_store_linked(view)) normalise_list(widget, view->first, PFD_ENTER_INLINE);
        }
        o = next;
    }
}
