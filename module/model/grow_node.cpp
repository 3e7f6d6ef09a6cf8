/* grow_node.cpp: growing a node about its centre to given half sizes, with
 * the arrow ends resting on it following its edges the way a resize moves
 * them. */
#include "draw/draw.h"
#include "model/lifecycle_internal.h"

namespace {

/* The axis a side position measures along: x for the top and bottom sides,
 * y for the left and right ones. An end without a side letter measures along
 * the axis on which it does not sit on an edge. */
enum class axis { none, x, y };

axis side_axis(const pfd_attachment *entry, int32_t x, int32_t y, const host_rect &old)
{
    if (entry->side == 'T' || entry->side == 'B') return axis::x;
    if (entry->side == 'L' || entry->side == 'R') return axis::y;
    if (x == old.x1 || x == old.x2) return axis::y;
    if (y == old.y1 || y == old.y2) return axis::x;
    return axis::none;
}

/* One coordinate of an arrow end when the span [lo, hi] becomes
 * [new_lo, new_hi]: an end on an edge moves with it, one inside keeps its
 * relative place (along its side, the side position, taken from the old span
 * when it had not been computed); one outside stays. */
int16_t follow(int16_t v, int32_t lo, int32_t hi, int32_t new_lo, int32_t new_hi, double *position)
{
    if (v == lo) return pfd_clamp16(new_lo);
    if (v == hi) return pfd_clamp16(new_hi);
    if (v < lo || v > hi) return v;
    const double old_span = static_cast<double>(hi) - lo;
    double fraction = (static_cast<double>(v) - lo) / old_span;
    if (position) {
        if (*position >= 0.0 && *position <= 1.0)
            fraction = *position;
        else
            *position = fraction;
    }
    const double new_span = static_cast<double>(new_hi) - new_lo;
    return pfd_clamp16(new_lo + static_cast<int64_t>(new_span * fraction));
}

void move_end(pfd_attachment *entry, const host_rect &old, const host_rect &now)
{
    pfd_object *segment = entry->segment;
    pfd_arrow *a = pfd_arrow_of(segment);
    const bool head = entry->end == PFD_END_HEAD;
    int16_t *x = head ? &a->head_x : &a->tail_x;
    int16_t *y = head ? &a->head_y : &a->tail_y;
    const axis along = side_axis(entry, *x, *y, old);
    *x = follow(*x, old.x1, old.x2, now.x1, now.x2, along == axis::x ? &entry->position : nullptr);
    *y = follow(*y, old.y1, old.y2, now.y1, now.y2, along == axis::y ? &entry->position : nullptr);
    /* The segment's text sits at its text position: it moves with the end. */
    if (segment->first_line) segment->layout_dirty = 1;
}

void set_edges(pfd_object *node, pfd_node_geom *g, const host_rect &e)
{
    g->left = node->rect[0] = e.x1;
    g->top = node->rect[1] = e.y1;
    g->right = node->rect[2] = e.x2;
    g->bottom = node->rect[3] = e.y2;
}

/* The edges of one dimension about its centre: the new half size when that
 * makes the node larger, else the present edges. */
bool grown(int32_t centre, int32_t half, int16_t *lo, int16_t *hi)
{
    if (half <= 0 || 2 * static_cast<int64_t>(half) <= static_cast<int64_t>(*hi) - *lo) return false;
    *lo = pfd_clamp16(static_cast<int64_t>(centre) - half);
    *hi = pfd_clamp16(static_cast<int64_t>(centre) + half);
    return true;
}

}  // namespace

void pfd_ends_follow_resize(pfd_widget *widget, pfd_object *node, const host_rect *old, int32_t redraw)
{
    const pfd_node_geom *g = node && old ? pfd_geom_of(node) : nullptr;
    if (!g) return;
    const host_rect now = {g->left, g->top, g->right, g->bottom};
    for (pfd_attachment *entry = node->attachments; entry; entry = entry->next) {
        pfd_arrow *a = pfd_arrow_of(entry->segment);
        if (!a) continue;
        pfd_object *first = a->first_seg ? a->first_seg : entry->segment;
        if (redraw) pfd_draw_object(widget, first, PFD_DRAW_ERASE, 1);
        move_end(entry, *old, now);
        if (redraw) pfd_draw_object(widget, first, PFD_DRAW_NORMAL, 1);
    }
}

int32_t pfd_grow_node(pfd_widget *widget, pfd_object *node, int32_t half_width, int32_t half_height, int32_t redraw)
{
    pfd_node_geom *g = widget && node ? pfd_geom_of(node) : nullptr;
    if (!g) return 1;
    const host_rect old = {g->left, g->top, g->right, g->bottom};
    host_rect now = old;
    const bool wider = grown(g->cx, half_width, &now.x1, &now.x2);
    const bool taller = grown(g->cy, half_height, &now.y1, &now.y2);
    if (!wider && !taller) return 1;

    const bool framed = redraw && pfd_is_selected(node);
    if (framed) pfd_draw_handles(widget, node, 4);
    if (redraw) pfd_draw_object(widget, node, PFD_DRAW_ERASE, 1);
    set_edges(node, g, now);
    pfd_ends_follow_resize(widget, node, &old, redraw);
    /* Drawing the frame draws the node too. */
    if (framed)
        pfd_draw_handles(widget, node, 3);
    else if (redraw)
        pfd_draw_object(widget, node, PFD_DRAW_NORMAL, 1);
    return 0;
}
