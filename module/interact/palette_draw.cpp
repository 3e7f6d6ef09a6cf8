/* palette_draw.cpp: drawing the tool palette strip: its background, the two
 * raised group boxes and every entry's icon (shape tools, the current value
 * of each drawing property, the go-back tool).
 *
 * Index
 *   1. The strip and its colours
 *   2. Icon pieces
 *   3. Icons by entry code
 *   4. Public routines
 */
#include "draw/draw_internal.h"
#include "interact/palette.h"

namespace {

// ---- 1. The strip and its colours --------------------------------------------

constexpr int32_t k_icon_left = 8;    /* icons start this far right of the strip's left edge */
// With the left offset of 8, icons span 8 to 28 from the strip's left edge, inside the group boxes
// that span 2 to 36.
constexpr int32_t k_icon_width = 20;
constexpr int32_t k_first_top = 5;    /* entry 0 starts this far below the window top */
// Lower edge of the first group box, measured from the strip's top; the second box starts 2 below
// it.
constexpr int32_t k_boxes_bottom = 132;

struct strip {
    int32_t left, top, width, height;
};

// The strip starts at the drawing area's upper left corner and is narrowed when the area is
// narrower than the palette. Its size may come out as zero or less, which paint checks.
strip strip_of(const pfd_widget *widget)
{
    const host_rect area = pfd_drawing_area(widget, 0);
    const int32_t width = area.x2 - area.x1;
    return strip{area.x1, area.y1, width < PFD_PALETTE_WIDTH ? width : PFD_PALETTE_WIDTH, area.y2 - area.y1};
}

host_color strip_background(const pfd_widget *widget)
{
    const pfd_defaults *d = widget->defaults;
    // The values 1 and 2 force white and black and take precedence over the window's colours.
    if (d->xopts == 1) return d->white;
    if (d->xopts == 2) return d->black;
    const host_window *window = widget->window;
    if (!window) return widget->background_color ? widget->background_color : d->white;
    // The flag on either the region or the window selects the window's explicit colour; otherwise
    // its class colour applies.
    const bool own = (widget->region && (widget->region->flags & 0x80000000u)) || (window->flags & 0x80000000u);
    return own ? window->explicit_color : window->class_color;
}

// A palette colour of 0 means not set, here and in face, and the fallback is used.
host_color foreground(const pfd_defaults *d)
{
    return d->palette_black ? d->palette_black : d->black;
}

host_color face(const pfd_defaults *d)
{
    return d->palette_grey ? d->palette_grey : d->white;
}

/* The current tool's icon shows the colour new nodes get. */
host_color tool_color(const pfd_widget *widget)
{
    const pfd_defaults *d = widget->defaults;
    host_color c = d->fill_color;
    if (c == HOST_NO_COLOR || c == 0) c = d->arrow_color;
    // Icons that are not highlighted are filled with the foreground, so a tool colour equal to it
    // would hide which tool is current. The contrast colour replaces it.
    if (c == foreground(d)) c = widget->contrast_color;
    return c;
}

/* A raised box drawn as a rectangle node of the palette's colours. */
void raised_box(pfd_widget *widget, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t style)
{
    // Builds a temporary node on the stack and passes it to the normal node drawing, so the boxes
    // look like real nodes. The node is local to this call, and its geom must live until the
    // drawing is done.
    const pfd_defaults *d = widget->defaults;
    pfd_node_geom geom = {};
    geom.left = pfd_clamp16(x1);
    geom.top = pfd_clamp16(y1);
    geom.right = pfd_clamp16(x2);
    geom.bottom = pfd_clamp16(y2);
    geom.cx = pfd_clamp16((x1 + x2) / 2);
    geom.cy = pfd_clamp16((y1 + y2) / 2);
    pfd_object box = {};
    box.type = PFD_T_RECT;
    box.geom = &geom;
    box.line_width = 1;
    box.style_width = 2;
    box.shape_style = static_cast<uint8_t>(style);
    // Style 2 takes the face colour for its line, the same as its fill; the other styles get a
    // foreground line.
    box.line_color = style == 2 ? face(d) : foreground(d);
    box.fill_color = face(d);
    box.s_color = d->palette_light ? d->palette_light : d->white;
    box.x_color = d->palette_dark ? d->palette_dark : d->black;
    box.z_color = foreground(d);
    box.text_color = foreground(d);
    pfd_draw_env env;
    // The environment must be set up before the shape, which is built from it and the node.
    pfd_draw_env_init(&env, widget);
    pfd_shape shape;
    pfd_shape_init(&shape, &env, &box, PFD_DRAW_NORMAL);
    pfd_draw_rect_node(&shape);
}

// ---- 2. Icon pieces ---------------------------------------------------------------

/* Where an entry's icon goes: its column and vertical span. */
struct icon {
    // Borrowed from the caller; it must outlive the icon.
    const pfd_draw_env *env;
    int32_t x, top, bottom, cy; /* x: left edge of the 20-pixel icon column */
    host_color ink, fill;
};

void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    pfd_line(x1, y1, x2, y2);
}

/* A small filled head with its tip at (x, y) pointing right (dir 1) or left (-1). */
void head(const icon &i, int32_t x, int32_t y, int32_t dir)
{
    const host_point t[3] = {pfd_point(x, y), pfd_point(x - 5 * dir, y - 3), pfd_point(x - 5 * dir, y + 3)};
    pfd_polygon(i.env, t, 3, 5);
}

void down_head(const icon &i, int32_t x, int32_t y)
{
    const host_point t[3] = {pfd_point(x, y), pfd_point(x - 3, y - 5), pfd_point(x + 3, y - 5)};
    pfd_polygon(i.env, t, 3, 5);
}

// The outline comes second so that the fill cannot cover it. The ink stays the current colour
// afterwards.
void filled_outlined_polygon(const icon &i, const host_point *p, int32_t n)
{
    host_gfx_set_color(i.fill);
    pfd_polygon(i.env, p, n, 5);
    host_gfx_set_color(i.ink);
    pfd_polygon_outline(i.env, p, n);
}

// ---- 3. Icons by entry code ----------------------------------------------------------

void shape_icon(const icon &i, int32_t code)
{
    // A frame 20 wide and 14 high around the entry's middle. The diamond and the circle use their
    // own heights.
    const int32_t x1 = i.x, x2 = i.x + k_icon_width, y1 = i.cy - 7, y2 = i.cy + 7;
    switch (code) {
    case 2: {
        const host_point p[4] = {pfd_point(x1, y1), pfd_point(x2, y1), pfd_point(x2, y2), pfd_point(x1, y2)};
        filled_outlined_polygon(i, p, 4);
        return;
    }
    // A rectangle whose corners are cut off by 4, which gives eight points.
    case 21: {
        const host_point p[8] = {pfd_point(x1 + 4, y1), pfd_point(x2 - 4, y1), pfd_point(x2, y1 + 4),
                                 pfd_point(x2, y2 - 4), pfd_point(x2 - 4, y2), pfd_point(x1 + 4, y2),
                                 pfd_point(x1, y2 - 4), pfd_point(x1, y1 + 4)};
        filled_outlined_polygon(i, p, 8);
        return;
    }
    case 14: {
        const int32_t cx = i.x + k_icon_width / 2;
        // The diamond reaches 10 above and below the middle, making it as high as it is wide.
        const host_point p[4] = {pfd_point(x1, i.cy), pfd_point(cx, i.cy - 10), pfd_point(x2, i.cy),
                                 pfd_point(cx, i.cy + 10)};
        filled_outlined_polygon(i, p, 4);
        return;
    }
    case 3: {
        const int32_t cx = i.x + k_icon_width / 2;
        host_gfx_set_color(i.fill);
        pfd_pie(cx, i.cy, 6, 6, 0, PFD_FULL_TURN);
        host_gfx_set_color(i.ink);
        pfd_arc(cx, i.cy, 6, 6, 0, PFD_FULL_TURN);
        return;
    }
    default:
        return; /* 24: the embedded object tool has no icon */
    }
}

void arrow_head_icon(const icon &i, char choice)
{
    const int32_t x1 = i.x, x2 = i.x + k_icon_width;
    // The line is drawn for each choice; one other than 'H', 'T' or 'B' shows it without a head.
    line(x1, i.cy, x2, i.cy);
    if (choice == 'H' || choice == 'B') head(i, x2, i.cy, 1);
    if (choice == 'T' || choice == 'B') head(i, x1, i.cy, -1);
}

void corner_icon(const icon &i, int32_t corner)
{
    const int32_t x1 = i.x + 2, x2 = i.x + k_icon_width - 4, y1 = i.top + 3, y2 = i.bottom - 3;
    const int32_t r = 5;
    switch (corner) {
    case 0:
        line(x1, y1, x2 - r, y1);
        // The quarter circle is centred r left of and r below the corner, so it ends exactly where
        // the two lines start.
        pfd_arc(x2 - r, y1 + r, r, r, 0, 90 * PFD_DEG);
        line(x2, y1 + r, x2, y2);
        return;
    case 1:
        line(x1, y1, x2 - r, y1);
        // A straight cut between the same two points that the arc joins in case 0.
        line(x2 - r, y1, x2, y1 + r);
        line(x2, y1 + r, x2, y2);
        return;
    default:
        line(x1, y1, x2, y1);
        line(x2, y1, x2, y2);
        return;
    }
}

void justify_icon(const icon &i, char justify)
{
    // Three different lengths, so that the alignment shows. The lines lie 6 apart around the
    // middle.
    const int32_t widths[3] = {16, 10, 13};
    for (int32_t n = 0; n < 3; ++n) {
        const int32_t w = widths[n], y = i.cy - 6 + 6 * n;
        int32_t x = i.x;
        // With a length of 10, 'M' starts 5 and 'R' 10 right of the column's edge. Any other value
        // keeps the left alignment.
        if (justify == 'M') x = i.x + (k_icon_width - w) / 2;
        if (justify == 'R') x = i.x + k_icon_width - w;
        line(x, y, x + w, y);
    }
}

void center_icon(const icon &i, int32_t centred)
{
    const int32_t bx = i.x + 10, y1 = i.cy - 7;
    pfd_frame_rect(bx, y1, 10, 14);
    // The arrow meets the frame's left side at mid height when centred, otherwise 3 below its top.
    const int32_t y = centred ? i.cy : y1 + 3;
    line(i.x, y, bx, y);
    head(i, bx, y, 1);
}

void perp_icon(const icon &i, int32_t perp)
{
    const int32_t x1 = i.x, y1 = i.top + 3, x2 = i.x + k_icon_width - 2, y2 = i.bottom - 3;
    switch (perp) {
    case 0:
        line(x1, y1, x2, y2);
        head(i, x2, y2, 1);
        return;
    case 1:
        // The bend stays 4 left of x2, which leaves room for the 3 on each side of the downward
        // head.
        line(x1, y1, x2 - 4, y1);
        line(x2 - 4, y1, x2 - 4, y2);
        down_head(i, x2 - 4, y2);
        return;
    default:
        // A quarter ellipse centred at the lower left. It runs from the upper left to the point
        // where the head sits.
        pfd_arc(x1, y2, x2 - 4 - x1, y2 - y1, 0, 90 * PFD_DEG);
        down_head(i, x2 - 4, y2);
        return;
    }
}

void fixed_icon(const icon &i, bool fixed)
{
    const int32_t y1 = i.top + 2, y2 = i.bottom - 6;
    pfd_frame_rect(i.x, y1, 5, 4);
    pfd_frame_rect(i.x + k_icon_width - 5, y2, 5, 4);
    // The connection starts and ends at the middle of the frames' facing sides, 2 below their
    // tops.
    const int32_t sx = i.x + 5, sy = y1 + 2, ex = i.x + k_icon_width - 5, ey = y2 + 2;
    if (fixed) {
        // The fixed form bends twice at the midpoint and enters the second frame from the side.
        const int32_t mx = (sx + ex) / 2;
        line(sx, sy, mx, sy);
        line(mx, sy, mx, ey);
        line(mx, ey, ex, ey);
    } else {
        line(sx, sy, ex - 3, sy);
        line(ex - 3, sy, ex - 3, ey);
    }
}

void xdrag_icon(const icon &i, bool on)
{
    const int32_t cx = i.x + k_icon_width / 2;
    pfd_arc(cx, i.cy, 6, 6, 0, PFD_FULL_TURN);
    // The same ring in both states; a filled disc of half the radius marks it as on.
    if (on) pfd_pie(cx, i.cy, 3, 3, 0, PFD_FULL_TURN);
}

void back_icon(const icon &i, bool can_go_back)
{
    const int32_t cx = i.x + k_icon_width / 2;
    if (!can_go_back) {
        /* Nothing to go back to: a crossed-out ring. */
        pfd_arc(cx, i.cy, 7, 7, 0, PFD_FULL_TURN);
        line(cx - 5, i.cy + 5, cx + 5, i.cy - 5);
        return;
    }
    // The bow is drawn with width 2, and the width goes back to 1 before the head so that it does
    // not carry over.
    host_gfx_set_line(2, 0, 0);
    pfd_arc(cx, i.cy + 2, 7, 7, 0, 180 * PFD_DEG);
    host_gfx_set_line(1, 0, 0);
    // The head's base is at the left end of the half circle, at i.cy + 2, and its tip is 5 lower.
    down_head(i, cx - 7, i.cy + 7);
}

void style_icon(pfd_widget *widget, const icon &i)
{
    // Keeps the low three bits, so the style stays within 0 to 7; a value of 10 would show as 2.
    const int32_t style = widget->defaults->shape_style & 7;
    raised_box(widget, i.x + 2, i.cy - 7, i.x + k_icon_width - 4, i.cy + 5, style);
}

int32_t entry_index(const pfd_defaults *d, int32_t code)
{
    // Bounded by the table's capacity as well as by the count, so a larger count cannot read past
    // it.
    for (int32_t n = 0; n < d->palette_count && n < PFD_PALETTE_ENTRIES; ++n)
        if (d->palette_table[n].code == code) return n;
    return -1;
}

void draw_entry(pfd_widget *widget, const pfd_draw_env *env, int32_t code, bool highlighted)
{
    const pfd_defaults *d = widget->defaults;
    const int32_t n = entry_index(d, code);
    // A code that is not in the table draws nothing.
    if (n < 0) return;
    const strip s = strip_of(widget);
    // The table stores only bottoms, relative to the strip's top, so an entry begins where the
    // previous one ends.
    const int32_t top = s.top + (n == 0 ? k_first_top : d->palette_table[n - 1].bottom);
    const int32_t bottom = s.top + d->palette_table[n].bottom;
    const host_color ink = foreground(d);
    const icon i = {env, s.left + k_icon_left, top, bottom, (top + bottom) / 2, ink,
                    highlighted ? tool_color(widget) : ink};
    host_gfx_set_line(1, 0, 0);
    host_gfx_set_color(face(d));
    // Clears the old icon with the box colour, 2 wider on each side, so an entry can be redrawn
    // alone.
    pfd_fill_rect(i.x - 2, top, k_icon_width + 4, bottom - top);
    host_gfx_set_color(ink);
    switch (code) {
    case 2: case 21: case 14: case 3: case 24: shape_icon(i, code); break;
    case 35: style_icon(widget, i); break;
    case 34: perp_icon(i, d->perp); break;
    case 33: center_icon(i, d->center); break;
    case 32: justify_icon(i, d->justify_h); break;
    case 31: corner_icon(i, d->arrow_corner); break;
    case 30: arrow_head_icon(i, widget->arrow_head_choice); break;
    case 29: fixed_icon(i, !widget->reroute_free); break;
    case 28: xdrag_icon(i, d->xdrag != 0); break;
    case 27: back_icon(i, widget->view_node || widget->drill_stack || widget->compress_level > 0); break;
    default: break;
    }
}

// Edges count, so rectangles that merely touch also meet.
bool meets(const host_rect &r, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return r.x1 <= x2 && r.x2 >= x1 && r.y1 <= y2 && r.y2 >= y1;
}

// Paints from back to front: background, group boxes, then entries. Changing that order would
// cover the icons.
void paint(pfd_widget *widget, const host_rect &r, bool every_box)
{
    const pfd_defaults *d = widget->defaults;
    const strip s = strip_of(widget);
    if (s.width <= 0 || s.height <= 0) return;
    const host_rect strip_rect = {pfd_clamp16(s.left), pfd_clamp16(s.top), pfd_clamp16(s.left + s.width),
                                  pfd_clamp16(s.top + s.height)};
    // The part of the rectangle that lies in the strip. The steps below draw over larger areas and
    // rely on this clip, which is still set on return.
    const host_rect clip = {pfd_clamp16(r.x1 > strip_rect.x1 ? r.x1 : strip_rect.x1),
                            pfd_clamp16(r.y1 > strip_rect.y1 ? r.y1 : strip_rect.y1),
                            pfd_clamp16(r.x2 < strip_rect.x2 ? r.x2 : strip_rect.x2),
                            pfd_clamp16(r.y2 < strip_rect.y2 ? r.y2 : strip_rect.y2)};
    pfd_clip_to(&clip);
    host_gfx_set_line(1, 0, 0);
    host_gfx_set_color(strip_background(widget));
    pfd_fill_rect(s.left, s.top, s.width + 1, s.height + 1);
    // Halving and doubling makes the height even, so the box's centre falls on a whole number.
    // Here it is 2 * 65 = 130, which ends the box at 132.
    const int32_t first_bottom = s.top + 2 + 2 * ((k_boxes_bottom - 2) / 2);
    if (every_box || meets(r, s.left + 2, s.top + 2, s.left + 36, first_bottom))
        raised_box(widget, s.left + 2, s.top + 2, s.left + 36, first_bottom, 2);
    const int32_t second_top = first_bottom + 2;
    // Ends the second box about 2 above the strip's bottom, again with an even height. With top 0
    // and height 301 it runs from 134 to 298. A short strip leaves no room for it, and the test
    // below then skips it.
    const int32_t second_bottom = second_top + 2 * ((s.top + s.height - 2 - second_top) / 2);
    if (second_bottom > second_top && (every_box || meets(r, s.left + 2, second_top, s.left + 36, second_bottom)))
        raised_box(widget, s.left + 2, second_top, s.left + 36, second_bottom, 2);
    pfd_draw_env env;
    pfd_draw_env_init(&env, widget);
    // Entries are drawn without testing them against r; the clip cuts off what lies outside.
    for (int32_t n = 0; n < d->palette_count && n < PFD_PALETTE_ENTRIES; ++n) {
        const int32_t code = d->palette_table[n].code;
        draw_entry(widget, &env, code, code == d->current_tool);
    }
}

host_rect whole_strip(const pfd_widget *widget)
{
    const strip s = strip_of(widget);
    return host_rect{pfd_clamp16(s.left), pfd_clamp16(s.top), pfd_clamp16(s.left + s.width),
                     pfd_clamp16(s.top + s.height)};
}

} // namespace

// ---- 4. Public routines -------------------------------------------------------------

void pfd_palette_draw_entry(pfd_widget *widget, int32_t code, int32_t highlighted)
{
    // Sets no clip of its own, so the clip already on the device applies.
    if (!widget || !widget->defaults || !pfd_can_draw(widget)) return;
    pfd_draw_env env;
    pfd_draw_env_init(&env, widget);
    draw_entry(widget, &env, code, highlighted != 0);
}

void pfd_palette_paint(pfd_widget *widget, const host_rect *rect)
{
    if (!widget || !widget->defaults || !rect || !pfd_can_draw(widget)) return;
    // Redraws only the group boxes that meet the rectangle, whereas off-screen painting draws
    // both.
    paint(widget, *rect, false);
}

void pfd_palette_draw(pfd_widget *widget, const host_rect *rects, int32_t count)
{
    // A null list is accepted only with count 0, which stands for the whole strip.
    if (!widget || !widget->defaults || !pfd_can_draw(widget) || count < 0 || (count > 0 && !rects)) return;
    const host_rect whole = whole_strip(widget);
    // While an output device is set, the off-screen surface is ignored and painting goes directly
    // to the current device.
    host_device *const offscreen = widget->output_device ? nullptr : widget->offscreen_device;
    // Off-screen painting goes on while the palette is hidden, so that surface stays current.
    if (!offscreen && !widget->palette_visible) return;
    // Saved before the switch below, because draw_device is overwritten and must be restored
    // before the copy.
    host_device *const window_device = widget->draw_device;
    if (offscreen) {
        // Both the selected device and the widget's field are switched, so code that uses either
        // one reaches the same surface.
        host_gfx_select_device(offscreen);
        widget->draw_device = offscreen;
    }
    if (count == 0) {
        paint(widget, whole, offscreen != nullptr);
    } else {
        for (int32_t n = 0; n < count; ++n) paint(widget, rects[n], offscreen != nullptr);
    }
    if (offscreen) {
        // The clip left by paint is lifted while the off-screen device is still selected.
        host_gfx_clip(nullptr, 0);
        host_gfx_select_device(nullptr);
        widget->draw_device = window_device;
        // Copies the whole strip, even when only some rectangles were painted.
        if (widget->palette_visible) host_gfx_copy_area(offscreen, &whole, window_device, host_point{whole.x1, whole.y1});
    }
}
