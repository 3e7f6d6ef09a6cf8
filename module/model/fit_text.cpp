/* fit_text.cpp: growing a node about its centre until its text fits, with
 * the arrow ends resting on it following its edges. */
#include "draw/draw.h"
#include "model/lifecycle_internal.h"

namespace {

struct edges {
    int32_t left, top, right, bottom;
};

/* What the node's text needs: W the widest line, M the height of all lines. */
struct text_need {
    int64_t width;
    int64_t height;
};

text_need measure(const pfd_widget *widget, const pfd_object *node, bool want_width, bool want_height)
{
    text_need need{0, 0};
    if (want_width)
        for (const pfd_text_line *line = node->first_line; line; line = line->next)
            if (line->width > need.width) need.width = line->width;
    if (!want_height) return need;

    host_font *font = node->font ? node->font : widget->current_font;
    if (font) host_gfx_set_font(font);
    int32_t ascent = 0, descent = 0, cell = 0, margin = 0;
    if (host_gfx_text_metrics(&ascent, &descent, &cell, &margin) != HOST_OK) ascent = descent = 0;
    const int64_t spacing = (ascent + 1) / 3 > descent ? (ascent + 1) / 3 : descent;
    const int64_t lines = node->line_count > 0 ? node->line_count : 0;
    need.height = (spacing * 2 + ascent) * lines;
    return need;
}

/* One coordinate of an arrow end following the node's edges from [lo, hi]
 * to [new_lo, new_hi]: an end on an edge stays on it, one between the edges
 * stays and takes its new place along the side, any other goes to its side
 * position. */
void follow(int16_t *v, int32_t lo, int32_t hi, int32_t new_lo, int32_t new_hi, double *position)
{
    const int64_t span = static_cast<int64_t>(new_hi) - new_lo;
    if (*v == lo) {
        *v = pfd_clamp16(new_lo);
    } else if (*v == hi) {
        *v = pfd_clamp16(new_hi);
    } else if (*v > lo && *v < hi) {
        if (span > 0) *position = static_cast<double>(*v - new_lo) / static_cast<double>(span);
    } else if (*position >= 0 && *position <= 1) {
        *v = pfd_clamp16(new_lo + static_cast<int64_t>(static_cast<double>(span) * *position));
    }
}

void move_attached_ends(pfd_widget *widget, pfd_object *node, const edges &old, const edges &now, bool redraw)
{
    for (pfd_attachment *entry = node->attachments; entry; entry = entry->next) {
        pfd_object *segment = entry->segment;
        pfd_arrow *a = pfd_arrow_of(segment);
        if (!a) continue;
        pfd_object *first = a->first_seg ? a->first_seg : segment;
        if (redraw) pfd_draw_object(widget, first, PFD_DRAW_ERASE, 1);
        const bool head = entry->end == PFD_END_HEAD;
        follow(head ? &a->head_x : &a->tail_x, old.left, old.right, now.left, now.right, &entry->position);
        follow(head ? &a->head_y : &a->tail_y, old.top, old.bottom, now.top, now.bottom, &entry->position);
        pfd_text_pos_from_point(segment, segment->anchor_x, segment->anchor_y);
        if (redraw) pfd_draw_object(widget, first, PFD_DRAW_NORMAL, 1);
    }
}

void set_edges(pfd_object *node, pfd_node_geom *g, const edges &e)
{
    g->left = pfd_clamp16(e.left);
    g->top = pfd_clamp16(e.top);
    g->right = pfd_clamp16(e.right);
    g->bottom = pfd_clamp16(e.bottom);
    node->rect[0] = g->left;
    node->rect[1] = g->top;
    node->rect[2] = g->right;
    node->rect[3] = g->bottom;
}

}  // namespace

/* A square node measures and grows both ways even when only one is asked,
 * so that it stays square. */
int32_t pfd_fit_to_text(pfd_widget *widget, pfd_object *node, int32_t width, int32_t height, int32_t redraw)
{
    if (!widget || !widget->defaults || !node) return 1;
    pfd_node_geom *g = pfd_geom_of(node);
    if (!g || widget->defaults->fixed) return 1;

    const bool square = g->square != 0;
    const int64_t s = widget->defaults->snap > 0 ? widget->defaults->snap : 1;
    const edges old{g->left, g->top, g->right, g->bottom};
    const int64_t w = static_cast<int64_t>(old.right) - old.left;
    const int64_t h = static_cast<int64_t>(old.bottom) - old.top;
    const text_need need = measure(widget, node, width || square, height || square);
    const bool grow_width = width && need.width >= w;
    const bool grow_height = height && need.height >= h;
    if (!grow_width && !grow_height) {
        if (redraw) pfd_draw_object(widget, node, PFD_DRAW_NORMAL, 1);
        return 1;
    }

    if (redraw) {
        pfd_draw_handles(widget, node, 4);
        pfd_draw_object(widget, node, PFD_DRAW_ERASE, 1);
    }
    const bool rebuild_width = grow_width || square;
    const bool rebuild_height = grow_height || square;
    int64_t u = rebuild_width ? s * (need.width / 2 / s + 3) : w / 2;
    int64_t v = rebuild_height ? s * ((s + need.height) / 2 / s) : h / 2;
    if (square) u = v = u > v ? u : v;
    edges now = old;
    if (rebuild_width) {
        now.left = pfd_clamp16(g->cx - u);
        now.right = pfd_clamp16(g->cx + u);
    }
    if (rebuild_height) {
        now.top = pfd_clamp16(g->cy - v);
        now.bottom = pfd_clamp16(g->cy + v);
    }
    set_edges(node, g, now);
    move_attached_ends(widget, node, old, now, redraw != 0);

    if (redraw) {
        pfd_draw_handles(widget, node, 3);
        pfd_draw_object(widget, node, PFD_DRAW_NORMAL, 1);
    }
    widget->current_object = node;
    return 0;
}
