/* repaint.cpp: repainting the region, resizing it, and the host's mode notices. */
#include "entry/callbacks.h"
#include "entry/instance.h"
#include "draw/draw.h"
#include "interact/palette.h"
#include "text/label_layout.h"

#include <algorithm>

namespace {

// Draws the widget's region for the host and keeps the palette strip, title and off-screen surface
// in step with it. pfd_repaint chooses the background, repaints fully when both the region and the
// defaults ask for it, shifts the title by the scroll difference and then has pfd_repaint_rects
// draw the clip. pfd_resize records the new size, and pfd_mode_notice hides or restores the
// palette. The widget record carries the last background, the scroll origin and the saved palette
// bytes from one call to the next.
int32_t palette_width(const pfd_widget *widget)
{
    return widget->palette_visible ? PFD_PALETTE_WIDTH : 0;
}

/* The colour behind the diagram: the print colour option, else the window's own. */
host_color choose_background(const pfd_widget *widget)
{
    const pfd_defaults *d = widget->defaults;
    if (d->xopts == 1) return d->white;
    if (d->xopts == 2) return d->black;
    const host_window *window = widget->window;
    // Without a window the last background is returned, so pfd_repaint sees no colour change.
    if (!window) return widget->background_color;
    return (window->flags & 0x80000000u) ? window->explicit_color : window->class_color;
}

/* Repaint everything: a marked child lets the host repaint it, otherwise the
 * area right of the palette is filled with the background. */
void full_repaint(pfd_widget *widget, host_region *region, host_color background, host_rect *clip)
{
    host_region *marked = nullptr;
    // The loop does not stop at a match, so with several marked children the last one in the list
    // is used.
    for (host_region *c = region->child; c; c = c->sibling)
        if (c->repaint_flags & 0x200u) marked = c;
    if (marked) {
        host_rect r = {marked->x1, marked->y1, marked->x2, marked->y2};
        pfd_invalidate_region(widget, &r);
    } else {
        host_gfx_clip(nullptr, 0);
        host_gfx_set_color(background);
        const int32_t x = region->scroll_x + palette_width(widget);
        // Coordinates are inclusive, hence the + 1. With scroll_x 0, x1 0, x2 199 and the palette
        // shown, x is 37 and the width 163; with x2 29 the width is -7 and nothing is filled.
        const int32_t width = region->scroll_x + (region->x2 - region->x1) + 1 - x;
        const int32_t height = region->y2 - region->y1 + 1;
        if (width > 0 && height > 0) host_gfx_rect(x, region->scroll_y, width, height, 1);
    }
    // Clears the request so that the next repaint is not full again. The clip then becomes the
    // whole visible region in scrolled coordinates, replacing whatever the host passed.
    widget->defaults->repaint = 0;
    *clip = host_rect{region->scroll_x, region->scroll_y, static_cast<int16_t>(region->scroll_x + region->x2 - region->x1),
                      static_cast<int16_t>(region->scroll_y + region->y2 - region->y1)};
}

void redraw_palette_strip(pfd_widget *widget, host_region *region)
{
    // A region narrower than the palette limits the strip to its own width.
    const int16_t width = static_cast<int16_t>(std::min<int32_t>(region->x2 - region->x1, PFD_PALETTE_WIDTH));
    const host_rect strip = {region->scroll_x, region->scroll_y, static_cast<int16_t>(region->scroll_x + width),
                             static_cast<int16_t>(region->scroll_y + region->y2 - region->y1)};
    pfd_palette_draw(widget, &strip, 1);
}

/* The title keeps its place in the window while the view scrolls. */
void keep_title_in_place(pfd_widget *widget, const host_region *region)
{
    pfd_object *title = widget->title_object;
    if (!title) return;
    // Pending layout is done first, so the shift below applies to current line positions.
    if (title->layout_dirty) pfd_label_layout(widget, title);
    // The shift is the scroll since the last recorded origin: going from y 100 to y 140 moves the
    // title down by 40 in diagram coordinates, which leaves it still in the window.
    const int32_t dx = region->scroll_x - widget->saved_scroll.x;
    const int32_t dy = region->scroll_y - widget->saved_scroll.y;
    if (dx || dy) {
        for (pfd_text_line *line = title->first_line; line; line = line->next) {
            line->x = static_cast<int16_t>(line->x + dx);
            line->y = static_cast<int16_t>(line->y + dy);
        }
        if (auto *g = static_cast<pfd_node_geom *>(title->geom)) {
            g->left = static_cast<int16_t>(g->left + dx);
            g->right = static_cast<int16_t>(g->right + dx);
            g->top = static_cast<int16_t>(g->top + dy);
            g->bottom = static_cast<int16_t>(g->bottom + dy);
            g->cx = static_cast<int16_t>(g->cx + dx);
            g->cy = static_cast<int16_t>(g->cy + dy);
            // rect repeats the geometry's edges and must move with them; extent below holds x
            // values at even indexes and y values at odd ones.
            title->rect[0] = g->left;
            title->rect[1] = g->top;
            title->rect[2] = g->right;
            title->rect[3] = g->bottom;
        }
        for (int i = 0; i < 4; ++i)
            title->extent[i] = static_cast<int16_t>(title->extent[i] + (i % 2 == 0 ? dx : dy));
    }
    // Without recording the origin, the same shift would be added again at the next repaint.
    widget->saved_scroll.x = region->scroll_x;
    widget->saved_scroll.y = region->scroll_y;
}

} // namespace

int32_t pfd_repaint(host_widget_object *hwo, host_instance *instance, host_region *region, const host_rect *clip_in)
{
    pfd_widget *widget = pfd_widget_of(instance);
    if (!widget || !region || !widget->defaults) return 0;
    // Done before the set-up check, so the host records are kept even when nothing can be drawn
    // yet.
    pfd_record_host(widget, hwo, region);
    if (!widget->defaults->record_pool) return 0; /* not set up yet: nothing to draw */

    const host_color background = choose_background(widget);
    // With no clip given, the inverted rectangle draws nothing unless full_repaint replaces it.
    host_rect clip = clip_in ? *clip_in : host_rect{0, 0, -1, -1};
    if (!widget->repaint_suspended) {
        if ((region->repaint_flags & 8u) && widget->defaults->repaint) full_repaint(widget, region, background, &clip);
        // Cleared even when no full repaint took place; in that case defaults->repaint keeps its
        // value.
        region->repaint_flags &= ~8u;
        if (background != widget->background_color) {
            // The strip is redrawn with the palette marked hidden, and the byte is put back
            // straight afterwards. background_color still holds the old colour during that call.
            const uint8_t visible = widget->palette_visible;
            widget->palette_visible = 0;
            redraw_palette_strip(widget, region);
            widget->palette_visible = visible;
        }
        widget->background_color = background;
        widget->contrast_color = pfd_contrast_color(widget, background);
        keep_title_in_place(widget, region);
    }
    /* An empty or inverted clip draws nothing. */
    if (clip.x2 >= clip.x1 && clip.y2 >= clip.y1) pfd_repaint_rects(widget, &clip, 1);
    widget->repaint_pending = 0;
    return 0;
}

int32_t pfd_resize(host_widget_object *hwo, host_instance *instance, host_region *region, int32_t reason, int32_t)
{
    // The host's default handling runs first, and its failure ends the call before the widget is
    // touched.
    if (host_obj_default(hwo, 0, 0) != 0) return 1;
    pfd_widget *widget = pfd_widget_of(instance);
    if (!widget || !region || reason != 1) return 0;
    pfd_record_host(widget, hwo, region);
    const int32_t old_height = widget->region_height;
    widget->region_height = region->y2 - region->y1;
    widget->region_width = region->x2 - region->x1;
    if (widget->offscreen_device && widget->region_height > old_height) {
        const host_window_info *info = host_win_info();
        // Falling back to 1 avoids a division by zero when the window information is missing or
        // has no cell size. The + 1 below covers a partial cell: width 805 with cells of 10 gives
        // 81 columns.
        const int32_t cw = info && info->cell_width > 0 ? info->cell_width : 1;
        const int32_t ch = info && info->cell_height > 0 ? info->cell_height : 1;
        if (host_gfx_resize_surface(widget->offscreen_device, widget->region_width / cw + 1,
                                    widget->region_height / ch + 1) != 0) {
            // A surface that could not be resized is released, and the null pointer means there is
            // no off-screen surface from then on.
            host_gfx_release(widget->offscreen_device);
            widget->offscreen_device = nullptr;
        }
    }
    if (widget->defaults && widget->defaults->record_pool) redraw_palette_strip(widget, region);
    return 0;
}

int32_t pfd_mode_notice(void *, host_instance *instance, host_region *region, int32_t code)
{
    pfd_widget *widget = pfd_widget_of(instance);
    if (!widget) return 0;
    if (region) widget->region = region;
    if (code == 8) {
        // Saving only while the palette is visible keeps a repeated notice 8 from overwriting the
        // saved bytes with the zeros set below.
        if (widget->palette_visible) {
            widget->saved_palette_visible = widget->palette_visible;
            widget->saved_palette_tracking = widget->palette_tracking;
        }
        widget->palette_visible = widget->palette_tracking = 0;
        widget->palette_suspended = 1;
        return 0;
    }
    // Undoes notice 8 from the saved bytes, then requests a repaint so that the palette shows
    // again.
    if (code == 7) {
        widget->palette_visible = widget->saved_palette_visible;
        widget->palette_tracking = widget->saved_palette_tracking;
        widget->palette_suspended = 0;
        pfd_request_full_repaint(widget, 1);
        return 0;
    }
    pfd_request_full_repaint(widget, 0);
    return 0;
}
