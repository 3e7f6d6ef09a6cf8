/* handles.cpp: the selection frame of a node, with its resize ticks, drawn
 * (mode 3) or erased (mode 4); arrows are highlighted instead. */
#include "draw/draw_internal.h"

namespace {

// Shows or removes the selection frame around a node, then draws the node again in normal mode.
// pfd_draw_handles takes the rectangle from frame_of for both modes, so erasing meets the same
// pixels as long as geometry and line width have not changed in between. An arrow has no frame and
// is passed to pfd_draw_object with the mode itself.
constexpr uint32_t k_bordered = 0x80000u;
constexpr int32_t k_tick = 10;
constexpr int32_t k_tick_width = 3; /* the erasing frame is as wide, so ticks go with it */

struct frame {
    int32_t x1, y1, x2, y2;
};

frame frame_of(const pfd_object *o)
{
    const auto *g = static_cast<const pfd_node_geom *>(o->geom);
    // Half the outline plus a gap of 5: a line width of 4 gives a margin of 7. A border of width 4
    // adds 3 more, one of width 1 adds nothing.
    int32_t m = pfd_drawn_width(o->line_width) / 2 + 5;
    if (g->embedded && (g->embedded->flags & k_bordered)) m += g->embedded->border_width - 1;
    return frame{g->left - m, g->top - m, g->right + m, g->bottom + m};
}

bool free_text_busy(const pfd_widget *widget, const pfd_object *o)
{
    return o->type == PFD_T_TEXT && widget->caret.object == o;
}

bool gets_ticks(const pfd_widget *widget, const pfd_object *o)
{
    return o->growable && o->type != PFD_T_TEXT && o->type != PFD_T_TITLE && widget->selection_count < 1;
}

void draw_ticks(const frame &f)
{
    // Replaces the frame's line settings but keeps the contrast colour set by the caller.
    host_gfx_set_line(k_tick_width, 0, 0);
    const int32_t mx = (f.x1 + f.x2) / 2, my = (f.y1 + f.y2) / 2;
    /* Two along the edges at each corner. */
    pfd_line(f.x1, f.y1, f.x1 + k_tick, f.y1);
    pfd_line(f.x1, f.y1, f.x1, f.y1 + k_tick);
    pfd_line(f.x2 - k_tick, f.y1, f.x2, f.y1);
    pfd_line(f.x2, f.y1, f.x2, f.y1 + k_tick);
    pfd_line(f.x1, f.y2 - k_tick, f.x1, f.y2);
    pfd_line(f.x1, f.y2, f.x1 + k_tick, f.y2);
    pfd_line(f.x2, f.y2 - k_tick, f.x2, f.y2);
    pfd_line(f.x2 - k_tick, f.y2, f.x2, f.y2);
    /* One at the middle of each edge. */
    pfd_line(f.x1, my - k_tick / 2, f.x1, my + k_tick / 2);
    // The middle ticks reach 5 to either side, so they are as long as the corner ones.
    pfd_line(f.x2, my - k_tick / 2, f.x2, my + k_tick / 2);
    pfd_line(mx - k_tick / 2, f.y1, mx + k_tick / 2, f.y1);
    pfd_line(mx - k_tick / 2, f.y2, mx + k_tick / 2, f.y2);
}

} // namespace

void pfd_draw_handles(pfd_widget *widget, pfd_object *object, int32_t mode)
{
    if (!object || !object->geom || !pfd_can_draw(widget)) return;
    if (mode != 3 && mode != 4) return;
    if (object->type == PFD_T_ARROW) {
        pfd_draw_object(widget, object, mode, 1);
        return;
    }
    const bool single = widget->selection_count < 1;
    // Leaving out the frame applies to drawing alone; mode 4 erases it for titles and text being
    // edited as well.
    const bool no_frame = mode == 3 && single &&
                          (object->type == PFD_T_TITLE || free_text_busy(widget, object));
    if (!no_frame) {
        pfd_clip_drawing_area(widget, 0);
        const frame f = frame_of(object);
        if (mode == 4) {
            host_gfx_set_color(pfd_background_color(widget));
            host_gfx_set_line(k_tick_width, 0, 0);
            pfd_frame_rect(f.x1, f.y1, f.x2 - f.x1, f.y2 - f.y1);
        } else {
            host_gfx_set_color(widget->contrast_color);
            host_gfx_set_line(1, 2, 0);
            pfd_frame_rect(f.x1, f.y1, f.x2 - f.x1, f.y2 - f.y1);
            if (gets_ticks(widget, object)) draw_ticks(f);
        }
    }
    // Runs even when no frame was drawn: callers such as draw_listed use this function in place of
    // pfd_draw_object and count on the node being painted.
    pfd_draw_object(widget, object, PFD_DRAW_NORMAL, 1);
}
