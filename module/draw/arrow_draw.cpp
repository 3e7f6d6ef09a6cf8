/* arrow_draw.cpp: drawing an arrow whole from its first segment: lines with
 * their corners, highlight bands, heads, junction dots and segment texts. */
#include "draw/arrow_internal.h"
#include "model/model.h"
#include "text/label_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// Treats geom as arrow data without looking at the type. pfd_paint_arrow checks type and geom on
// the object it is given; segments reached through next_seg must carry arrow data as well.
pfd_arrow *arrow_of(const pfd_object *segment)
{
    return static_cast<pfd_arrow *>(segment->geom);
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int32_t rounded(double v)
{
    return static_cast<int32_t>(std::lround(v));
}

// At compress_level 0 the texts show unless arrow_text_off is set; at another level disptext must
// be set too, and without defaults they stay hidden. Layout in pfd_paint_arrow and drawing in
// draw_segment_text both ask here, so the two agree.
bool texts_shown(const pfd_widget *widget)
{
    const bool compressed_ok = widget->compress_level == 0 || (widget->defaults && widget->defaults->disptext);
    return compressed_ok && !widget->arrow_text_off;
}

// The order of the steps matters: contrast is settled before main, which may borrow it, and heads
// before rounding, which depends on it. The drag case comes last because it overrides values set
// above.
pfd_arrow_draw settings_of(pfd_widget *widget, pfd_object *first)
{
    pfd_arrow_draw ad = {};
    pfd_draw_env_init(&ad.env, widget);
    const pfd_arrow *a = arrow_of(first);
    const pfd_defaults *d = widget->defaults;
    ad.first = first;
    // A draw_state outside 1 to 4 is drawn as normal.
    ad.mode = first->draw_state >= 1 && first->draw_state <= 4 ? int32_t{first->draw_state} : int32_t{PFD_DRAW_NORMAL};
    ad.width = static_cast<int32_t>(pfd_drawn_width(first->line_width) * ad.env.sx);
    if (ad.width < 0) ad.width = 0;
    // Compression shrinks the radius before the scale is applied: corner_radius 12 at
    // compress_level 1 (k = 2) and sx 1.5 gives 12 / 2 * 1.5 = 9.
    ad.radius = static_cast<int32_t>(((d ? d->corner_radius : 0) / ad.env.k) * ad.env.sx);
    ad.contrast = widget->contrast_color ? widget->contrast_color : (d ? d->black : HOST_NO_COLOR);
    const host_color own = first->line_color == HOST_NO_COLOR || first->line_color == 0 ? ad.contrast : first->line_color;
    // Erasing changes just the colour. Width, corners and heads are worked out as for a normal
    // draw, so the background paint follows the same shapes.
    ad.main = ad.mode == PFD_DRAW_ERASE ? ad.env.background : own;
    ad.heads = !pfd_is_selected(first) && ad.mode != PFD_DRAW_HIGHLIGHT && ad.mode != PFD_DRAW_UNHIGHLIGHT;
    ad.corner = a->corner;
    ad.perp = a->perp;
    // Since this needs heads, an arrow whose first segment is selected is drawn with sharp
    // corners.
    ad.rounding = a->perp && (a->corner == 0 || a->corner == 1) && ad.heads;
    ad.line_style = first->line_style >= 0 && first->line_style <= 2 ? first->line_style : 0;
    ad.ratio = ad.env.res_ratio > 0.0 ? 1.0 / ad.env.res_ratio : 1.0;
    // While dragging with a negative psinc the arrow is reduced to lines one pixel wide, with no
    // heads and no rounded corners.
    if (widget->dragging && widget->psinc < 0.0) {
        ad.rounding = 0;
        ad.heads = 0;
        ad.width = 1;
    }
    return ad;
}

// Moves the stored, unscaled end points of the whole chain. The widget's offsets are not reset
// here, so another call with the same offsets moves the arrow again. Each coordinate is clamped by
// itself: 32760 + 20 stops at 32767.
void apply_pending_move(const pfd_widget *widget, pfd_object *first)
{
    const int32_t dx = widget->move_dx, dy = widget->move_dy;
    if (!dx && !dy) return;
    for (pfd_object *seg = first; seg; seg = arrow_of(seg)->next_seg) {
        pfd_arrow *a = arrow_of(seg);
        a->tail_x = pfd_clamp16(a->tail_x + dx);
        a->head_x = pfd_clamp16(a->head_x + dx);
        a->tail_y = pfd_clamp16(a->tail_y + dy);
        a->head_y = pfd_clamp16(a->head_y + dy);
    }
}

/* A segment's end points on the device. */
struct ends {
    host_point t, h;
};

// Model coordinates times the scale, rounded and kept within 16 bits: x = 7 at sx 1.5 is 10.5 and
// lands on 11.
ends scaled_ends(const pfd_draw_env *env, const pfd_object *segment)
{
    const pfd_arrow *a = arrow_of(segment);
    return ends{pfd_point(rounded(a->tail_x * env->sx), rounded(a->tail_y * env->sy)),
                pfd_point(rounded(a->head_x * env->sx), rounded(a->head_y * env->sy))};
}

// Is 0 when both ends fall on the same pixel; draw_corner counts on that to end up with radius 0
// before it divides by a length.
double length_of(const ends &e)
{
    return std::hypot(double(e.h.x - e.t.x), double(e.h.y - e.t.y));
}

// Tests the cross product of the two directions for zero. Coordinate differences can reach 65535,
// whose products overflow 32 bits, hence int64_t. (10, 0) and (0, 5) give 50, a real corner; a
// segment of length 0 counts as collinear with any other.
bool collinear(const ends &a, const ends &b)
{
    const int64_t ax = a.h.x - a.t.x, ay = a.h.y - a.t.y, bx = b.h.x - b.t.x, by = b.h.y - b.t.y;
    return ax * by - ay * bx == 0;
}

int32_t sign(int32_t v)
{
    return (v > 0) - (v < 0);
}

/* The corner between this segment (ending at its head) and the next one:
 * the segment stops short by r, the next starts r after the corner, and an
 * arc (corner style 0) or a diagonal (style 1) joins them. Returns the next
 * segment's shortened start and sets `stop` to where this one ends. */
host_point draw_corner(const pfd_arrow_draw *ad, const ends &cur, const ends &next, host_point *stop)
{
    // Half of the shorter segment is the limit, so the corners at both ends of one segment can't
    // overlap: radius 10 between segments of 12 and 40 becomes 6.
    const double r_max = std::fmin(ad->radius, std::fmin(length_of(cur) / 2.0, length_of(next) / 2.0));
    const int32_t r = static_cast<int32_t>(r_max);
    const host_point corner = cur.h;
    // Leaves a sharp corner when there is no room, and keeps a zero length out of the divisions
    // below.
    if (r <= 0) {
        *stop = corner;
        return corner;
    }
    const double l1 = length_of(cur), l2 = length_of(next);
    // Unit directions of both segments. With the corner at (100, 50), r = 8, arriving rightward
    // and leaving downward, u is (1, 0) and v is (0, 1): this segment stops at (92, 50) and the
    // next resumes at (100, 58).
    const double ux = (cur.h.x - cur.t.x) / l1, uy = (cur.h.y - cur.t.y) / l1;
    const double vx = (next.h.x - next.t.x) / l2, vy = (next.h.y - next.t.y) / l2;
    *stop = pfd_point(rounded(corner.x - r * ux), rounded(corner.y - r * uy));
    const host_point resume = pfd_point(rounded(corner.x + r * vx), rounded(corner.y + r * vy));
    // A quarter circle fits only between axis-parallel segments, so slanted ones get the diagonal
    // even in corner style 0. draw_lines has already ruled out collinear pairs, which leaves a
    // right angle here.
    const bool square_turn = (uy == 0.0 || ux == 0.0) && (vx == 0.0 || vy == 0.0);
    if (ad->corner == 1 || !square_turn) {
        pfd_line(stop->x, stop->y, resume.x, resume.y);
        return resume;
    }
    /* The quarter of the circle that faces the corner from its centre. */
    const int32_t qx = sign(rounded(ux - vx)), qy = sign(rounded(uy - vy));
    // Start 0 is the upper right quarter, y being downward. In the example above qx is 1 and qy is
    // -1, so no branch applies and the arc joins (100, 58) to (92, 50).
    int32_t start = 0;
    if (qx < 0 && qy < 0) start = 90;
    else if (qx < 0 && qy > 0) start = 180;
    else if (qx > 0 && qy > 0) start = 270;
    // The centre lies r back along this segment and r forward along the next: (92, 58) in the
    // example.
    const int32_t cx = rounded(corner.x - r * ux + r * vx), cy = rounded(corner.y - r * uy + r * vy);
    pfd_arc(cx, cy, r, r, start * PFD_DEG, 90 * PFD_DEG);
    return resume;
}

/* Step 3.3: the lines of a segment in modes 1 and 2. Returns where the next
 * segment starts. */
host_point draw_lines(const pfd_arrow_draw *ad, const pfd_object *seg, host_point start, const ends &e)
{
    const pfd_arrow *a = arrow_of(seg);
    // Code 3 is used just where a solid segment of a perp arrow follows another one and the corner
    // between them is not rounded.
    const int32_t join = (ad->line_style == 0 && a->prev_seg && !ad->rounding && ad->perp) ? 3 : 0;
    host_gfx_set_color(ad->main);
    host_gfx_set_line(ad->width, ad->line_style, join);
    // The last solid segment is drawn twice: the half next to its start with the join chosen
    // above, then the full length with code 1. The far end is thus drawn with code 1 only.
    if (!a->next_seg && ad->line_style == 0) {
        pfd_line(start.x, start.y, (start.x + e.h.x) / 2, (start.y + e.h.y) / 2);
        host_gfx_set_line(ad->width, 0, 1);
        pfd_line(start.x, start.y, e.h.x, e.h.y);
        return e.h;
    }
    // The corner is drawn from here, before the next segment's turn, and the returned point makes
    // that segment begin behind the corner.
    if (ad->rounding && a->next_seg) {
        const ends next = scaled_ends(&ad->env, a->next_seg);
        if (!collinear(e, next)) {
            host_point stop = e.h;
            const host_point resume = draw_corner(ad, e, next, &stop);
            pfd_line(start.x, start.y, stop.x, stop.y);
            return resume;
        }
    }
    pfd_line(start.x, start.y, e.h.x, e.h.y);
    return e.h;
}

// The half side is cut to an integer: a side of 11 begins 5 pixels left of and above the point.
void centred_square(host_point p, int32_t side, int32_t fill)
{
    host_gfx_rect(pfd_clamp16(p.x - side / 2), pfd_clamp16(p.y - side / 2), side, side, fill);
}

// Only a negative count is empty. A count of 0 already is a selection, and the handles are then
// neither drawn nor cleared.
bool selection_empty(const pfd_widget *widget)
{
    return widget->selection_count < 0;
}

/* Step 3.4: a hollow band along the segment, with handles on its ends. */
void draw_highlight(const pfd_arrow_draw *ad, const pfd_object *seg, const ends &e)
{
    const host_color bg = ad->env.background;
    host_gfx_set_color(ad->contrast);
    // The background line is 2 pixels narrower than the one below it, which leaves a rim of one
    // pixel on each side: for width 2, a line of 10 over one of 12.
    host_gfx_set_line(ad->width + 10, 2, 0);
    pfd_line(e.t.x, e.t.y, e.h.x, e.h.y);
    host_gfx_set_color(bg);
    host_gfx_set_line(ad->width + 8, 0, 0);
    pfd_line(e.t.x, e.t.y, e.h.x, e.h.y);
    if (!selection_empty(ad->env.widget)) return;
    host_gfx_set_line(1, 0, 0);
    host_gfx_set_back_color(bg);
    const int32_t side = ad->width + 10;
    const bool last = !arrow_of(seg)->next_seg;
    // A segment marks its tail, and the last one its head too, so a shared corner gets one handle,
    // not two.
    for (int i = 0; i < (last ? 2 : 1); ++i) {
        const host_point p = i == 0 ? e.t : e.h;
        host_gfx_set_color(bg);
        centred_square(p, side, 1);
        host_gfx_set_color(ad->contrast);
        centred_square(p, side, 50);
    }
}

/* Step 3.5: the band and handles painted over in the background colour. */
void remove_highlight(const pfd_arrow_draw *ad, const pfd_object *seg, const ends &e)
{
    host_gfx_set_color(ad->env.background);
    // Four pixels wider than the band, so 2 pixels to spare on each side. The segment's own line
    // is covered as well and needs a normal draw to show again.
    host_gfx_set_line(ad->width + 14, 0, 0);
    pfd_line(e.t.x, e.t.y, e.h.x, e.h.y);
    if (!selection_empty(ad->env.widget)) return;
    host_gfx_set_line(1, 0, 0);
    centred_square(e.t, ad->width + 14, 1);
    if (!arrow_of(seg)->next_seg) centred_square(e.h, ad->width + 14, 1);
}

// Only the last segment can carry this head. An arrow of one segment with style 'B' passes this
// test and head_at_tail, and gets both heads in one draw_segment call.
bool head_at_head(const pfd_arrow *a)
{
    return !a->next_seg && (a->head_style == 'H' || a->head_style == 'B');
}

bool head_at_tail(const pfd_arrow *a)
{
    return !a->prev_seg && (a->head_style == 'T' || a->head_style == 'B');
}

/* Step 3.7: a dot where the arrow starts on another arrow. */
void draw_junction(const pfd_arrow_draw *ad, const pfd_object *seg, const ends &e)
{
    const pfd_arrow *a = arrow_of(seg);
    if (!a->tail_node || a->tail_node->type != PFD_T_ARROW) return;
    // Styles 'T' and 'B' put a head on this end, so the dot is left out.
    if (a->head_style != ' ' && a->head_style != 0 && a->head_style != 'H') return;
    // The minimum of 1 keeps the dot visible at small scales: 3 * 0.1 rounds to 0 and becomes 1.
    const int32_t rx = std::max(rounded(3 * ad->env.sx), 1), ry = std::max(rounded(3 * ad->env.sy), 1);
    host_gfx_set_color(ad->main);
    host_gfx_set_line(1, 0, 1);
    pfd_pie(e.t.x, e.t.y, rx, ry, 0, PFD_FULL_TURN);
}

/* Step 3.8: the segment's text over cleared boxes. */
void draw_segment_text(const pfd_arrow_draw *ad, pfd_object *seg)
{
    pfd_widget *widget = ad->env.widget;
    if (!seg->first_line || !texts_shown(widget)) return;
    // For output the segment is laid out again, now that set_anchor has stored its anchor for this
    // draw; otherwise the layout made in pfd_paint_arrow stands.
    if (ad->env.output) pfd_label_layout(widget, seg);
    // Must come before the metrics are read, as they belong to the selected font. The first
    // segment's font serves the whole arrow.
    pfd_select_font(widget, ad->first);
    int32_t ascent = 0, descent = 0, cell = 0, margin = 0;
    host_gfx_text_metrics(&ascent, &descent, &cell, &margin);
    host_gfx_set_color(ad->env.background);
    host_gfx_set_line(1, 0, 1);
    const pfd_text_line *first = seg->first_line;
    // The cleared boxes join without gaps. With ascent 12, descent 4 and one line at y 100, this
    // strip covers y 83 to 88, the line's box 88 to 104, and the last strip starts at 104.
    pfd_fill_rect(first->x - 10, first->y - ascent - 5, first->width + 20, 5);
    const pfd_text_line *last_filled = nullptr;
    for (const pfd_text_line *line = first; line; line = line->next) {
        // Empty lines get no box, and last_filled puts the lower strip under the last line that
        // has text.
        if (line->length <= 0) continue;
        pfd_fill_rect(line->x - 10, line->y - ascent, line->width + 20, ascent + descent);
        last_filled = line;
    }
    if (last_filled) pfd_fill_rect(last_filled->x - 10, last_filled->y + descent, last_filled->width + 20, 5);
    // In the other modes the boxes are cleared and no text is written.
    if (ad->mode != PFD_DRAW_NORMAL) return;
    host_color text = ad->first->text_color;
    if (text == 0 || text == HOST_NO_COLOR) text = ad->contrast;
    host_gfx_set_color(text);
    pfd_draw_lines(seg);
}

// text_pos runs from 0 at the tail to 1 at the head: with x from 100 to 300, 0.25 gives 150. The
// anchor is in device pixels and is stored anew on every draw, whatever the mode.
void set_anchor(pfd_object *seg, const ends &e)
{
    const double p = seg->text_pos;
    seg->anchor_x = pfd_clamp16(static_cast<int32_t>(e.t.x + p * (e.h.x - e.t.x)));
    seg->anchor_y = pfd_clamp16(static_cast<int32_t>(e.t.y + p * (e.h.y - e.t.y)));
}

// Later steps paint over earlier ones, so the order counts: heads follow the lines because bar
// heads clear the line beneath them, and the text boxes come last.
void draw_segment(const pfd_arrow_draw *ad, pfd_object *seg, host_point *start)
{
    const pfd_arrow *a = arrow_of(seg);
    const ends e = scaled_ends(&ad->env, seg);
    set_anchor(seg, e);
    // Later segments take over the start their predecessor returned, so the chain has to be drawn
    // in order from the first segment.
    if (!a->prev_seg) *start = e.t;
    switch (ad->mode) {
    case PFD_DRAW_HIGHLIGHT: draw_highlight(ad, seg, e); break;
    case PFD_DRAW_UNHIGHLIGHT: remove_highlight(ad, seg, e); break;
    default: *start = draw_lines(ad, seg, *start, e); break;
    }
    if (ad->heads) {
        if (head_at_tail(a)) pfd_draw_arrow_head(ad, seg, e.t, e.h, PFD_TAIL_END);
        if (head_at_head(a)) pfd_draw_arrow_head(ad, seg, e.t, e.h, PFD_HEAD_END);
    }
    if (ad->mode == PFD_DRAW_NORMAL || ad->mode == PFD_DRAW_ERASE) draw_junction(ad, seg, e);
    draw_segment_text(ad, seg);
}

} // namespace

void pfd_paint_arrow(pfd_widget *widget, pfd_object *arrow)
{
    if (!widget || !arrow || arrow->type != PFD_T_ARROW || !arrow->geom) return;
    // Any segment of the arrow may be passed in; drawing begins at the first one.
    pfd_object *first = arrow_of(arrow)->first_seg ? arrow_of(arrow)->first_seg : arrow;
    if (!pfd_can_draw(widget)) return;
    // The move comes first, since layout and drawing read the stored end points.
    apply_pending_move(widget, first);
    if (texts_shown(widget)) pfd_label_layout(widget, first);
    const pfd_arrow_draw ad = settings_of(widget, first);
    host_point start = {0, 0};
    for (pfd_object *seg = first; seg; seg = arrow_of(seg)->next_seg) draw_segment(&ad, seg, &start);
    if (arrow_of(first)->curve) pfd_paint_arrow_curve(widget, first, ad.mode, 0);
    // Not put back to its earlier value: a caller that still needs the old current object has to
    // save it.
    widget->current_object = widget->first_object;
}
