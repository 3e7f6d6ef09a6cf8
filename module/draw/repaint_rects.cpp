/* repaint_rects.cpp: repainting window rectangles: grid, page breaks, the
 * objects in their passes, the title, the palette strip, the caret, the
 * marker cursors, and the copy from the off-screen surface.
 *
 * Index
 *   1. Helpers: which objects meet a rectangle
 *   2. Grid and page breaks
 *   3. Object passes and the title
 *   4. Marker cursors
 *   5. pfd_repaint_rects
 */
#include "draw/draw_internal.h"
#include "interact/palette.h"
#include "model/model.h"
#include "text/label_edit.h"

namespace {

// ---- 1. Helpers: which objects meet a rectangle ---------------------------

struct box {
    // Wider than the 16-bit coordinates they are filled from, so a box can be grown without
    // wrapping.
    int32_t x1, y1, x2, y2;
};

// Edges count as inside: a box ending at x 20 meets a rectangle starting at x 20.
bool meets(const box &a, const host_rect &r)
{
    return a.x1 <= r.x2 && a.x2 >= r.x1 && a.y1 <= r.y2 && a.y2 >= r.y1;
}

box grown(box b, int32_t by)
{
    return box{b.x1 - by, b.y1 - by, b.x2 + by, b.y2 + by};
}

box joined(const box &a, const box &b)
{
    return box{a.x1 < b.x1 ? a.x1 : b.x1, a.y1 < b.y1 ? a.y1 : b.y1, a.x2 > b.x2 ? a.x2 : b.x2,
               a.y2 > b.y2 ? a.y2 : b.y2};
}

// An extent of four zeros means no text area yet, the same rule erase_extent follows.
bool has_extent(const pfd_object *o)
{
    const int16_t *e = o->extent;
    return e[2] >= e[0] && e[3] >= e[1] && (e[0] || e[1] || e[2] || e[3]);
}

/* Everything a node may paint: its rectangle with outline, shadow, ticks and
 * marker, and its text. */
box node_reach(const pfd_widget *widget, const pfd_object *o)
{
    const auto *g = static_cast<const pfd_node_geom *>(o->geom);
    const int32_t shadow = pfd_drawn_width(o->style_width);
    const int32_t sw = widget->defaults ? pfd_drawn_width(widget->defaults->style_width) : 0;
    // The larger of the object's own shading width and the widget's default counts, since a drop
    // shadow uses the default. Line width 3 with shadows 2 and 4 gives 1 + 4 + 16 = 21.
    const int32_t reach = pfd_drawn_width(o->line_width) / 2 + (shadow > sw ? shadow : sw) + 16;
    box b = grown(box{g->left, g->top, g->right, g->bottom}, reach);
    // Text may stick out of its node, so its extent widens the box. An object without an extent
    // must skip this, or the box would stretch to the origin.
    if (has_extent(o)) b = joined(b, grown(box{o->extent[0], o->extent[1], o->extent[2], o->extent[3]}, 16));
    return b;
}

/* An arrow meets the rectangle when a segment's box, grown by its band, its
 * head and its text, does. */
bool arrow_meets(const pfd_widget *widget, const pfd_object *first, const host_rect &r)
{
    const pfd_defaults *d = widget->defaults;
    const int32_t head = d ? pfd_drawn_width(d->arrow_length > d->arrow_width ? d->arrow_length : d->arrow_width) : 0;
    const int32_t reach = pfd_drawn_width(first->line_width) + 16 + head;
    // Walks forward from the given segment, so it has to be the first one for the whole arrow to
    // be tested. Each later segment must have its geometry, as only the first is checked by
    // object_meets.
    for (const pfd_object *seg = first; seg; seg = static_cast<const pfd_arrow *>(seg->geom)->next_seg) {
        const auto *a = static_cast<const pfd_arrow *>(seg->geom);
        // A segment may run in any direction, so its ends are sorted into a proper box first.
        const box b = {a->tail_x < a->head_x ? a->tail_x : a->head_x, a->tail_y < a->head_y ? a->tail_y : a->head_y,
                       a->tail_x > a->head_x ? a->tail_x : a->head_x, a->tail_y > a->head_y ? a->tail_y : a->head_y};
        if (meets(grown(b, reach), r)) return true;
        if (has_extent(seg) && meets(grown(box{seg->extent[0], seg->extent[1], seg->extent[2], seg->extent[3]}, 16), r))
            return true;
    }
    return false;
}

bool object_meets(const pfd_widget *widget, const pfd_object *o, const host_rect &r)
{
    if (!o->geom) return false;
    if (o->type == PFD_T_ARROW) return arrow_meets(widget, o, r);
    return meets(node_reach(widget, o), r);
}

host_rect whole_area(const pfd_widget *widget)
{
    // With strip 0 the area includes the tool strip.
    return pfd_drawing_area(widget, 0);
}

// ---- 2. Grid and page breaks ---------------------------------------------------

int32_t smaller(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

int32_t larger(int32_t a, int32_t b)
{
    return a > b ? a : b;
}

void draw_grid(const pfd_widget *widget, const host_rect &r, const host_rect &area)
{
    const int32_t g = widget->defaults ? widget->defaults->grid : 0;
    // A grid of 0 must leave here, because the lines below divide by it.
    if (g <= 0 || !widget->grid_visible || widget->compress_level != 0) return;
    const int32_t ox = area.x1, oy = area.y1;
    const int32_t strip_gap = widget->palette_visible ? 0 : g * (35 / g);
    // Starts at a multiple of the grid past both the rectangle's left edge and the strip. For grid
    // 10 and origin 0 the strip term is 40 with the palette showing; hidden, strip_gap takes off
    // 30 and leaves 10. A rectangle starting at 57 gives 60.
    const int32_t x_from = larger(g * (r.x1 / g + 1), g * ((ox + 35) / g + 1) - strip_gap);
    const int32_t x_to = smaller(r.x2, area.x2);
    const int32_t y_from = larger(g * (r.y1 / g + 1), g * (oy / g + 1));
    const int32_t y_to = smaller(r.y2, area.y2);
    host_gfx_set_color(widget->contrast_color);
    for (int32_t y = y_from; y <= y_to; y += g)
        for (int32_t x = x_from; x <= x_to; x += g) host_gfx_point(x, y);
}

void draw_page_breaks(const pfd_widget *widget, const host_rect &r, const host_rect &area)
{
    const int32_t level = widget->compress_level;
    // A factor of 100 or more would make the divisor below zero or negative.
    if (level <= 0 || !widget->defaults || !widget->defaults->dispbrks || widget->factor >= 100.0) return;
    // Factor 50 at level 1 gives 2, at level 2 it gives 4.
    const double f = 100.0 / (100.0 - widget->factor) * level;
    // Written as a negation so that a NaN also leaves here.
    if (!(f > 0.0)) return;
    const int32_t width = area.x2 - area.x1, height = area.y2 - area.y1;
    const int32_t ox = area.x1, oy = area.y1;
    // An area 800 wide with f 2 makes a page step of 400 + 35 = 435; the height gets no such
    // addition.
    const int32_t page_w = static_cast<int32_t>(width / f) + 35;
    const int32_t page_h = static_cast<int32_t>(height / f);
    // Both steps are divisors and loop increments below, so neither may be 0.
    if (page_w <= 0 || page_h <= 0) return;
    host_gfx_set_color(widget->contrast_color);
    host_gfx_set_line(1, 2, 0);
    const int32_t y_end = smaller(r.y2, oy + height), x_end = smaller(r.x2, ox + width);
    const int32_t x_first = larger(page_w * (r.x1 / page_w + 1), page_w * ((ox + 35) / page_w + 1));
    // Horizontal breaks start right of the tool strip while it shows.
    const int32_t left = widget->palette_visible ? ox + PFD_STRIP_SHOWN : ox;
    for (int32_t y = larger(page_h * (oy / page_h + 1), page_h * (r.y1 / page_h + 1)); y < y_end; y += page_h) {
        for (int32_t x = x_first; x < x_end; x += page_w) pfd_line(x, oy, x, oy + height);
        pfd_line(left, y, ox + width, y);
    }
}

// ---- 3. Object passes and the title ---------------------------------------------

enum pass { k_arrows, k_hollow, k_filled };

/* The pass an object is drawn in; -1 for the title, which is drawn by itself. */
int32_t pass_of(const pfd_object *o)
{
    if (o->type == PFD_T_ARROW) return k_arrows;
    // No pass has the value -1, so the title is left out by both ways of walking in draw_passes.
    if (o->type == PFD_T_TITLE) return -1;
    return (o->shape_style & 1) != 0 ? k_hollow : k_filled;
}

void draw_listed(pfd_widget *widget, pfd_object *o, const host_rect &clip)
{
    // Set again for each object, because pfd_draw_handles replaces the clip with the whole drawing
    // area and the next object would otherwise paint outside the rectangle.
    pfd_clip_to(&clip);
    // pfd_draw_handles paints the object as well as its frame. During a drag the selected objects
    // are drawn plain.
    if (pfd_is_selected(o) && !widget->dragging)
        pfd_draw_handles(widget, o, 3);
    else
        pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 0);
}

/* The objects that meet the rectangle, in list order, each with its pass:
 * gathered in one walk along the list, so that a large diagram costs one
 * cache miss per object instead of one per object and pass. */
struct passed {
    // Borrowed from the widget's object list; freeing the gathered array leaves the objects alone.
    pfd_object *object;
    int32_t pass;
};

// Returns false when no room can be had. The array gathered so far then stays in *list, and the
// caller must free it.
bool gather_passes(pfd_widget *widget, const host_rect &r, passed **list, int32_t *count)
{
    int32_t capacity = 0;
    for (pfd_object *o = widget->first_object; o; o = o->next) {
        const int32_t p = pass_of(o);
        if (p < 0 || !object_meets(widget, o, r)) continue;
        // Growth works on a copy that is stored back only on success, so *list still holds the
        // earlier array after a failure.
        void *grown = *list;
        if (!pfd_room_for_one(widget->defaults, &grown, *count, &capacity, sizeof(passed))) return false;
        *list = static_cast<passed *>(grown);
        (*list)[(*count)++] = passed{o, p};
    }
    return true;
}

void draw_passes(pfd_widget *widget, const host_rect &r, const host_rect &clip)
{
    const bool nodes_on_top = widget->defaults && widget->defaults->nodes_on_top;
    const pass on_top[3] = {k_arrows, k_hollow, k_filled};
    const pass below[3] = {k_hollow, k_filled, k_arrows};
    // What is drawn last lies on top, so nodes_on_top puts the arrows first and the other order
    // puts them last.
    const pass *order = nodes_on_top ? on_top : below;
    passed *list = nullptr;
    int32_t count = 0;
    // Without defaults there is no pool to take the list from, and the walk per pass is used as
    // well.
    if (widget->defaults && gather_passes(widget, r, &list, &count)) {
        for (int i = 0; i < 3; ++i)
            for (int32_t k = 0; k < count; ++k)
                if (list[k].pass == order[i]) draw_listed(widget, list[k].object, clip);
    } else {
        /* No memory for the list: a walk per pass draws the same. */
        for (int i = 0; i < 3; ++i)
            for (pfd_object *o = widget->first_object; o; o = o->next)
                if (pass_of(o) == order[i] && object_meets(widget, o, r)) draw_listed(widget, o, clip);
    }
    // Also frees a partly filled list after a failed gathering. A list exists only if the defaults
    // do, so the pool can be reached here.
    if (list) host_mem_pool_free(widget->defaults->record_pool, list);
}

void draw_title(pfd_widget *widget, const host_rect &r, const host_rect &clip, bool buffered)
{
    pfd_object *title = widget->title_object;
    const pfd_defaults *d = widget->defaults;
    if (!title || !d || !d->title_on || widget->dragging || buffered) return;
    // The same rule as for node text: a compressed diagram shows it only when disptext is on.
    if (widget->compress_level != 0 && !d->disptext) return;
    if (object_meets(widget, title, r)) draw_listed(widget, title, clip);
}

// ---- 4. Marker cursors ------------------------------------------------------------

constexpr host_point k_pointer[8] = {{0, 0}, {0, 15}, {3, 11}, {6, 18}, {9, 17}, {6, 10}, {10, 10}, {0, 0}};

void draw_markers(const pfd_widget *widget, const pfd_draw_env *env)
{
    const pfd_defaults *d = widget->defaults;
    if (!d) return;
    for (const pfd_marker &m : widget->markers) {
        // State 1 is the white pointer, state 2 the black one mirrored left to right; other values
        // draw nothing.
        if (m.shown != 1 && m.shown != 2) continue;
        host_point shape[8];
        for (int i = 0; i < 8; ++i) {
            // The tip stays at the marker's position in both forms: the corner 10 to the side
            // lands at 110 or at 90 for a marker at 100.
            const int32_t x = m.shown == 1 ? m.x + k_pointer[i].x : m.x - k_pointer[i].x;
            shape[i] = pfd_point(x, m.y + k_pointer[i].y);
        }
        host_gfx_set_line(1, 0, 0);
        host_gfx_set_color(m.shown == 1 ? d->white : d->black);
        // The fill takes 7 points, without the repeated first one; the outline takes all 8 to
        // close itself. It is drawn after the fill in the opposite colour, so the pointer stands
        // out on light and dark ground.
        pfd_polygon(env, shape, 7, 5);
        host_gfx_set_color(m.shown == 1 ? d->black : d->white);
        pfd_polygon(env, shape, 8, 1);
    }
}

// Rectangles that do not overlap give a reversed result: 0 to 10 with 20 to 30 becomes 20 to 10,
// which is passed on as it is.
host_rect intersection(const host_rect &a, const host_rect &b)
{
    return host_rect{pfd_clamp16(larger(a.x1, b.x1)), pfd_clamp16(larger(a.y1, b.y1)), pfd_clamp16(smaller(a.x2, b.x2)),
                     pfd_clamp16(smaller(a.y2, b.y2))};
}

/* Double buffering pays only when the picture is copied to the window at
 * the end, which happens while the palette shows; otherwise draw directly. */
bool use_offscreen(const pfd_widget *widget)
{
    return widget->offscreen_device && widget->palette_visible && !widget->output_device;
}

// A window_device means that drawing goes to the off-screen surface and must be copied at the end;
// null means it goes straight to the device.
void repaint_one(pfd_widget *widget, const pfd_draw_env *env, const host_rect &r, host_device *window_device)
{
    const bool buffered = window_device != nullptr;
    const host_rect area = whole_area(widget);
    // From here on the order is back to front: grid and breaks lie under the objects, while the
    // palette, caret and pointers come last.
    draw_grid(widget, r, area);
    draw_page_breaks(widget, r, area);
    /* Objects are drawn whole, so the clip keeps them off what lies
     * outside the rectangle as well as off the tool strip. */
    const host_rect drawing = pfd_drawing_area(widget, pfd_strip_width(widget) + 2);
    // The drawing area starts 2 pixels past the strip, at 39 with the palette showing. A rectangle
    // from 0 to 100 in an area starting at 0 is thus clipped to 39 to 100.
    const host_rect clip = intersection(drawing, r);
    draw_passes(widget, r, clip);
    draw_title(widget, r, clip, buffered);
    // Replaces the clip left by the last object, which could cut off the caret and pointers.
    pfd_clip_drawing_area(widget, 0);
    if (widget->palette_visible) {
        // The palette lies in the strip, which the drawing area's clip shuts out, so the rectangle
        // itself becomes the clip.
        pfd_clip_to(&r);
        pfd_palette_paint(widget, &r);
    }
    if (widget->caret.shown) pfd_caret_draw(widget, 1);
    draw_markers(widget, env);
    if (buffered) {
        host_gfx_clip(nullptr, 0);
        const host_rect copy = {area.x1, area.y1, area.x2, area.y2};
        // Copies the whole area to the same position in the window, however small the rectangle
        // was.
        host_gfx_copy_area(widget->offscreen_device, &copy, window_device, host_point{area.x1, area.y1});
    }
}

} // namespace

// ---- 5. pfd_repaint_rects ----------------------------------------------------------

void pfd_repaint_rects(pfd_widget *widget, const host_rect *rects, int32_t count)
{
    // A count of 0 asks for the whole area and needs no rectangles. Leaving here keeps a pending
    // move, as it is cleared only at the end.
    if (!pfd_can_draw(widget) || count < 0 || (count > 0 && !rects)) return;
    host_device *const saved_device = widget->draw_device;
    // Each object drawn makes itself the current one, so the caller's choice is put back
    // afterwards.
    pfd_object *const saved_current = widget->current_object;
    const host_rect whole = whole_area(widget);
    const bool buffered = use_offscreen(widget);
    pfd_draw_env env;
    if (buffered) {
        host_gfx_select_device(widget->offscreen_device);
        widget->draw_device = widget->offscreen_device;
    }
    // Must follow the switch of device, because the environment describes the device being drawn
    // on.
    pfd_draw_env_init(&env, widget);
    if (buffered) {
        host_gfx_clip(nullptr, 0);
        host_gfx_set_color(env.background);
        const host_rect first = count > 0 ? rects[0] : whole;
        pfd_fill_rect(first.x1, first.y1, first.x2 - first.x1 + 1, first.y2 - first.y1 + 1);
    }
    host_device *const window_device = buffered ? saved_device : nullptr;
    if (count == 0) {
        repaint_one(widget, &env, whole, window_device);
    } else {
        for (int32_t i = 0; i < count; ++i) {
            const host_rect &r = rects[i];
            // Reversed rectangles are skipped; one with equal edges is a single pixel wide and
            // still counts.
            if (r.x2 < r.x1 || r.y2 < r.y1) continue;
            repaint_one(widget, &env, r, window_device);
        }
    }
    if (buffered) host_gfx_select_device(nullptr);
    widget->draw_device = saved_device;
    widget->current_object = saved_current;
    // The nodes drawn have taken the move into their own geometry, so leaving it set would shift
    // them again at the next repaint.
    widget->move_dx = widget->move_dy = 0;
}
