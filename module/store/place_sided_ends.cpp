/* place_sided_ends.cpp: arrow ends read with a side (_HSIDE_, _TSIDE_) and
 * no coordinates. Once the ends are linked, such an end whose node was found
 * goes to the middle of that side of the node, and an arrow with an end
 * placed so is routed orthogonally unless its chain already alternates
 * horizontal and vertical, so that it leaves and enters on the sides asked
 * for. An end whose node was not found stays where the reader put it; ends
 * read without a side keep their coordinates. */
#include "store/store_internal.h"

#include "route/route.h"

namespace {

/* Free text and titles have no sides: their attachments carry none (the
 * model's rule), and the router would take a missing side for the left. */
bool has_sides(const pfd_object *node) { return node->type != PFD_T_TEXT && node->type != PFD_T_TITLE; }

pfd_attachment *attachment_of(pfd_object *node, const pfd_object *segment, int32_t end)
{
    for (pfd_attachment *e = node->attachments; e; e = e->next)
        if (e->segment == segment && e->end == end) return e;
    return nullptr;
}

/* The middle of one side of the node's rectangle. */
void side_middle(const pfd_node_geom *g, char side, int16_t *x, int16_t *y)
{
    const bool across = side == 'L' || side == 'R';
    *x = side == 'L' ? g->left : side == 'R' ? g->right : g->cx;
    *y = across ? g->cy : side == 'T' ? g->top : g->bottom;
}

enum placed { NOT_PLACED, ON_SIDE, ON_SIDELESS_NODE };

/* Put one end of a segment on the middle of the given side of its node. */
placed place_end(pfd_object *segment, int32_t end, char side)
{
    pfd_arrow *a = pfd_store_arrow(segment);
    pfd_object *node = end == PFD_END_HEAD ? a->head_node : a->tail_node;
    const pfd_node_geom *g = pfd_store_geom(node);
    if (!side || !g) return NOT_PLACED;
    if (end == PFD_END_HEAD)
        side_middle(g, side, &a->head_x, &a->head_y);
    else
        side_middle(g, side, &a->tail_x, &a->tail_y);
    pfd_store_settle_segment(segment);
    if (!has_sides(node)) return ON_SIDELESS_NODE;
    if (pfd_attachment *entry = attachment_of(node, segment, end)) {
        entry->side = side;
        entry->position = 0.5;
    }
    return ON_SIDE;
}

/* Route one segment; the chain's first segment afterwards. */
pfd_object *routed(pfd_widget *widget, pfd_object *segment, pfd_object *chain)
{
    const int32_t rc = pfd_route_orthogonal(widget, segment);
    return rc == PFD_ROUTE_DONE || rc == PFD_ROUTE_GOOD ? widget->current_object : chain;
}

/* One arrow: the chain's outer ends are placed, the side letters of every
 * segment are spent. */
void place_arrow(pfd_widget *widget, pfd_object *first)
{
    pfd_object *last = pfd_last_segment(first);
    const char tail_side = pfd_store_arrow(first)->tail_side;
    const char head_side = pfd_store_arrow(last)->head_side;
    for (pfd_object *s = first; s; s = pfd_store_next_segment(s))
        pfd_store_arrow(s)->tail_side = pfd_store_arrow(s)->head_side = 0;

    const placed tail = place_end(first, PFD_END_TAIL, tail_side);
    const placed head = place_end(last, PFD_END_HEAD, head_side);
    if (tail == NOT_PLACED && head == NOT_PLACED) return;
    if (tail == ON_SIDELESS_NODE || head == ON_SIDELESS_NODE || pfd_chain_alternates(first)) return;

    /* The router names the arrow's first segment (perhaps a new one) as
     * current; the load leaves the current object as it was. */
    pfd_object *current = widget->current_object;
    pfd_object *chain = first;
    if (head == ON_SIDE) chain = routed(widget, last, chain);
    if (tail == ON_SIDE && (first != last || head != ON_SIDE)) chain = routed(widget, first, chain);
    widget->current_object = current;
    /* The router marks the chain orthogonal; whether it is stays for the
     * normalising step to judge from its shape, as for every loaded arrow. */
    for (pfd_object *s = chain; s; s = pfd_store_next_segment(s)) pfd_store_arrow(s)->perp = 0;
}

/* Every arrow of a list and of the inline sub-diagrams below it. The walk
 * steps past an arrow before routing may replace its first segment. */
void place_in_list(pfd_widget *widget, pfd_object *first)
{
    pfd_store_walk walk = pfd_store_walk_begin(first, PFD_ENTER_INLINE, 0);
    while (pfd_object *object = walk.object) {
        pfd_store_walk_next(&walk, nullptr);
        if (object->type == PFD_T_ARROW) place_arrow(widget, object);
    }
}

}  // namespace

void pfd_place_sided_ends(pfd_widget *widget, pfd_object *first, pfd_object *end)
{
    for (pfd_object *o = first; o && o != end;) {
        pfd_object *next = o->next;
        pfd_prefetch_side(next);
        if (o->type == PFD_T_ARROW) {
            place_arrow(widget, o);
        } else if (const pfd_view *view = pfd_store_view(o); view && view->first && !pfd_store_linked(view)) {
            place_in_list(widget, view->first);
        }
        o = next;
    }
}
