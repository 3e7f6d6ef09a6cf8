/* hit_object.cpp: hit tests of one object: arrow segments under a point or
 * meeting a rectangle, free text and titles by their characters, nodes by
 * their border band (with the shape rules of the ellipse, the parallelogram,
 * the manual-input quadrilateral and the diamond with corners), the
 * characters of a text, and the drill-down marker.
 *
 * Index
 *   1. Small geometry
 *   2. Border band (pfd_attach_test)
 *   3. Text under a point (pfd_text_hit)
 *   4. Drill marker (pfd_drill_marker_hit)
 *   5. One object (pfd_hit_object)
 */
#include "interact/hit_object.h"

#include "interact/hit.h"

#include <cmath>
#include <cstdlib>

namespace {

/* ---- 1. Small geometry --------------------------------------------------------- */

constexpr int32_t k_band = 5;       /* half width of the border band */
// pfd_drill_marker_hit lays this box right and down from the corner that marker_of returns. Both
// ends count, so it covers 13 by 9 points.
constexpr int32_t k_marker_w = 12;  /* drill marker box */
constexpr int32_t k_marker_h = 8;

// A node's edges and stored centre widened to 32 bits, so that adding or subtracting a band or
// margin cannot wrap. Boxes made from text leave cx and cy at 0, so those must not be read there.
struct box {
    int32_t left, top, right, bottom, cx, cy;
};

// Casts geom without a check. The caller must have ruled out a null geom and arrows, whose geom is
// a pfd_arrow instead.
box box_of(const pfd_object *node)
{
    const auto *g = static_cast<const pfd_node_geom *>(node->geom);
    return box{g->left, g->top, g->right, g->bottom, g->cx, g->cy};
}

// Both ends belong to the range, and a range whose low end exceeds its high end contains nothing.
bool within(int32_t v, int32_t low, int32_t high) { return low <= v && v <= high; }

// Saturates instead of wrapping, so a point pushed past the 16-bit range stays at its edge rather
// than jumping to the opposite side.
int16_t clamp16(int64_t v) { return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v); }

/* v snapped to the nearest multiple of the SNAP step (integer division). */
int32_t snapped(const pfd_widget *widget, int32_t v)
{
    // A step of zero or less becomes 1, which leaves v unchanged and avoids dividing by zero. With
    // a step of 10, 17 gives (17 + 5) / 10 = 2 and so 20, while 14 gives 10.
    const int32_t s = widget->defaults->snap > 0 ? widget->defaults->snap : 1;
    return s * ((v + s / 2) / s);
}

// A side without length yields position 0 instead of a division by zero.
double fraction(double offset, double span) { return span != 0 ? offset / span : 0.0; }

bool is_text_kind(const pfd_object *o) { return o->type == PFD_T_TEXT || o->type == PFD_T_TITLE; }

/* The band result: side letter, point and position. */
int32_t on_band(pfd_attach_result *r, pfd_object *node, char side, int32_t x, int32_t y, double position)
{
    // r may be null when the caller only wants to know whether the band was hit, as pfd_hit_object
    // does. The return value is the same either way.
    if (r) {
        r->node = node;
        r->side = side;
        r->x = clamp16(x);
        r->y = clamp16(y);
        r->position = position;
    }
    return PFD_ATTACH_BAND;
}

/* A point on a vertical side ('L', 'R') at x: y and the position follow the
 * point (snapped) or the centre with CENTER. */
int32_t on_vertical_side(const pfd_widget *w, pfd_attach_result *r, pfd_object *node, const box &b, char side,
                         int32_t x, host_point p)
{
    if (w->defaults->center) return on_band(r, node, side, x, b.cy, 0.5);
    // The position is taken from the snapped y, so point and position agree. With top 100, bottom
    // 200 and step 10, a point at 147 snaps to 150 and gets position 0.5.
    const int32_t y = snapped(w, p.y);
    return on_band(r, node, side, x, y, fraction(y - b.top, b.bottom - b.top));
}

// Counterpart of on_vertical_side with the axes exchanged: y is given by the caller, since on an
// ellipse it is not the box edge, and the position runs from the left edge.
int32_t on_horizontal_side(const pfd_widget *w, pfd_attach_result *r, pfd_object *node, const box &b, char side,
                           int32_t y, host_point p)
{
    if (w->defaults->center) return on_band(r, node, side, b.cx, y, 0.5);
    const int32_t x = snapped(w, p.x);
    return on_band(r, node, side, x, y, fraction(x - b.left, b.right - b.left));
}

// The first test of each shape rule. Later tests rely on it and often check one bound only,
// because the other is already guaranteed here.
bool in_grown(const box &b, host_point p, int32_t g)
{
    return within(p.x, b.left - g, b.right + g) && within(p.y, b.top - g, b.bottom + g);
}

/* Which side a band point is nearest: vertical ('L'/'R') or horizontal
 * ('T'/'B'); ties go to the horizontal sides, to 'R' and to 'B'. */
char nearest_side(const box &b, host_point p)
{
    // Distances go to the lines through the edges. For a box 100 wide and 40 high, the point 3
    // from the left and 2 from the top is nearer to the top and yields 'T'.
    const int32_t dl = std::abs(p.x - b.left), dr = std::abs(p.x - b.right);
    const int32_t dt = std::abs(p.y - b.top), db = std::abs(p.y - b.bottom);
    const int32_t horizontal = dl < dr ? dl : dr;
    const int32_t vertical = dt < db ? dt : db;
    if (horizontal < vertical) return dl < dr ? 'L' : 'R';
    return dt < db ? 'T' : 'B';
}

/* ---- 2. Border band -------------------------------------------------------------- */

int32_t rectangle_rule(const pfd_widget *w, pfd_object *node, host_point p, pfd_attach_result *r)
{
    const box b = box_of(node);
    if (!in_grown(b, p, k_band)) return PFD_ATTACH_MISS;
    // The point is already within 5 outside the box, so this leaves a ring around the border. With
    // left at 100, x from 95 to 104 is band and 105 is inside.
    const bool band = p.x < b.left + k_band || p.x > b.right - k_band || p.y < b.top + k_band ||
                      p.y > b.bottom - k_band;
    if (!band) return PFD_ATTACH_INSIDE;
    const char side = nearest_side(b, p);
    if (side == 'L' || side == 'R') return on_vertical_side(w, r, node, b, side, side == 'L' ? b.left : b.right, p);
    return on_horizontal_side(w, r, node, b, side, side == 'T' ? b.top : b.bottom, p);
}

// Tests the point against two ellipses, one grown and one shrunk by the band. The ring between
// them is the band, and the attachment point is then computed on the true outline.
int32_t ellipse_rule(const pfd_widget *w, pfd_object *node, host_point p, pfd_attach_result *r)
{
    const box b = box_of(node);
    // A box at most 5 wide or high gets no band: with a = 0 both ellipses coincide, so a point is
    // either outside or inside.
    const int32_t a = (b.right - b.left > k_band && b.bottom - b.top > k_band) ? k_band : 0;
    const double hw = b.right - b.cx, hh = b.bottom - b.cy;
    const double dx = p.x - b.cx, dy = p.y - b.cy;
    if (!in_grown(b, p, a)) return PFD_ATTACH_MISS;
    // Keeps the divisors below away from zero, for example when a half axis equals the band width.
    auto at_least_1 = [](double v) { return v < 1 ? 1.0 : v; };
    // The left side of the ellipse equation for the grown ellipse, where 1 or more means outside.
    // With both half axes 50 and dx = 52, dy = 0, outer is 2704 / 3025 = 0.89 and inner is 2704 /
    // 2025 = 1.34, so the point is on the band.
    const double outer = dx * dx / at_least_1((hw + a) * (hw + a)) + dy * dy / at_least_1((hh + a) * (hh + a));
    if (outer >= 1) return PFD_ATTACH_MISS;
    const double inner = dx * dx / at_least_1((hw - a) * (hw - a)) + dy * dy / at_least_1((hh - a) * (hh - a));
    if (inner <= 1) return PFD_ATTACH_INSIDE;
    const char side = nearest_side(b, p);
    if (side == 'L' || side == 'R') {
        // Solves the ellipse equation for the horizontal distance at the point's height. With hw =
        // hh = 50 and dy = 30, s is 0.6 and off is 40. The cap at 1 matters because a band point
        // may lie beyond hh, where the root would be of a negative number.
        double s = at_least_1(std::fabs(dy)) / at_least_1(hh);
        if (s > 1) s = 1;
        const double off = hw * std::sqrt(1 - s * s);
        return on_vertical_side(w, r, node, b, side, static_cast<int32_t>(side == 'L' ? b.cx - off : b.cx + off), p);
    }
    // The same solution with the axes exchanged: the vertical distance of the outline from the
    // centre at the point's x.
    double s = at_least_1(std::fabs(dx)) / at_least_1(hw);
    if (s > 1) s = 1;
    const double off = hh * std::sqrt(1 - s * s);
    return on_horizontal_side(w, r, node, b, side, static_cast<int32_t>(side == 'T' ? b.cy - off : b.cy + off), p);
}

/* The parallelogram (6): its top edge runs from left + q to right, its
 * bottom edge from left to right - q, q = w / 7. */
int32_t parallelogram_rule(const pfd_widget *w, pfd_object *node, host_point p, pfd_attach_result *r)
{
    const box b = box_of(node);
    if (!in_grown(b, p, k_band)) return PFD_ATTACH_MISS;
    // Integer division, so a node 70 wide leans by 10 and one narrower than 7 has upright sides.
    const int32_t q = (b.right - b.left) / 7;
    // Top and bottom are tested before the slanted sides, so a point near a corner attaches to a
    // horizontal edge.
    if (within(p.y, b.top - k_band, b.top + k_band) && within(p.x, b.left + q, b.right))
        return on_horizontal_side(w, r, node, b, 'T', b.top, p);
    if (p.y >= b.bottom - k_band && within(p.x, b.left, b.right - q))
        return on_horizontal_side(w, r, node, b, 'B', b.bottom, p);
    // How far both slanted sides have moved left at the point's height: 0 at the top, q at the
    // bottom. With q = 10 and the point halfway down, slant is 5, so the right side runs at right
    // - 5 and the left one at left + 5.
    const double slant = fraction(p.y - b.top, b.bottom - b.top) * q;
    const bool right = p.x >= b.right - k_band - slant && p.x <= b.right + k_band - slant;
    const bool left = p.x >= b.left + q - k_band - slant && p.x <= b.left + q + k_band - slant;
    if (right || left) {
        const char side = right ? 'R' : 'L';
        // With CENTER the point is the middle of the slanted edge, which lies half of q in from
        // the box edge.
        if (w->defaults->center)
            return on_band(r, node, side, right ? b.right - q / 2 : b.left + q / 2, b.cy, 0.5);
        const int32_t y = snapped(w, p.y);
        const double pos = fraction(y - b.top, b.bottom - b.top);
        // x is computed again from the snapped y; keeping the pointer's own x would put the
        // attachment point off the slanted edge.
        const int32_t x = static_cast<int32_t>(right ? b.right - pos * q : b.left + q - pos * q);
        return on_band(r, node, side, x, y, pos);
    }
    // The columns between left + q and right - q are covered at every height, so no slant is
    // needed here. The next two lines handle the triangles on either side.
    if (p.x >= b.left + q && p.x <= b.right - q && p.y >= b.top + k_band && p.y <= b.bottom - k_band)
        return PFD_ATTACH_INSIDE;
    // In the left triangle, inside means right of the slanted side by at least the band. The line
    // after it is the mirror case.
    if (p.x < b.left + q && p.x >= b.left + q + k_band - slant) return PFD_ATTACH_INSIDE;
    if (p.x > b.right - q && p.x <= b.right - k_band - slant) return PFD_ATTACH_INSIDE;
    return PFD_ATTACH_MISS;
}

/* The manual-input quadrilateral (7): its left edge runs from the centre y
 * to the bottom, its top edge slants from (left, centre y) to (right, top). */
int32_t manual_input_rule(const pfd_widget *w, pfd_object *node, host_point p, pfd_attach_result *r)
{
    const box b = box_of(node);
    if (!in_grown(b, p, k_band)) return PFD_ATTACH_MISS;
    const bool center = w->defaults->center;
    // The left edge exists only from the centre height down, so the position is measured over that
    // shorter edge and its middle is halfway between cy and bottom.
    if (within(p.x, b.left - k_band, b.left + k_band) && within(p.y, b.cy, b.bottom)) {
        if (center) return on_band(r, node, 'L', b.left, (b.bottom + b.cy) / 2, 0.5);
        const int32_t y = snapped(w, p.y);
        return on_band(r, node, 'L', b.left, y, fraction(y - b.cy, b.bottom - b.cy));
    }
    if (p.x >= b.right - k_band && within(p.y, b.top, b.bottom))
        return on_vertical_side(w, r, node, b, 'R', b.right, p);
    if (p.y >= b.bottom - k_band && within(p.x, b.left, b.right))
        return on_horizontal_side(w, r, node, b, 'B', b.bottom, p);
    // The climb of the top edge per unit of x. For a node 100 wide with cy 20 below the top, the
    // slope is 0.2, so halfway across rise is 10 and the edge lies 10 above cy.
    const double slope = fraction(b.cy - b.top, b.right - b.left);
    const double rise = slope * (p.x - b.left);
    // The band here is measured vertically from the slanted edge. The left, right and bottom edges
    // were tried earlier and win near their corners.
    if (p.y >= b.cy - k_band - rise && p.y <= b.cy + k_band - rise) {
        if (center) return on_band(r, node, 'T', b.cx, (b.top + b.cy) / 2, 0.5);
        const int32_t x = snapped(w, p.x);
        // y follows from the snapped x, which keeps the attachment point on the slanted edge.
        const int32_t y = static_cast<int32_t>(b.cy - slope * (x - b.left));
        return on_band(r, node, 'T', x, y, fraction(x - b.left, b.right - b.left));
    }
    if (p.y > b.cy + k_band - rise && p.y <= b.bottom - k_band) return PFD_ATTACH_INSIDE;
    return PFD_ATTACH_MISS;
}

/* The diamond with corners (14): its corners attach first, then its four
 * slanted edges. A slanted edge attaches on the side of its half: 'T' for
 * the upper edges, 'B' for the lower ones. */
int32_t diamond_rule(const pfd_widget *w, pfd_object *node, host_point p, pfd_attach_result *r)
{
    const box b = box_of(node);
    if (!in_grown(b, p, k_band)) return PFD_ATTACH_MISS;
    // A point near a corner goes exactly to that corner with position 0.5, without snapping and
    // regardless of CENTER.
    const bool near_cx = std::abs(p.x - b.cx) <= k_band, near_cy = std::abs(p.y - b.cy) <= k_band;
    if (near_cx && std::abs(p.y - b.top) <= k_band) return on_band(r, node, 'T', b.cx, b.top, 0.5);
    if (near_cx && p.y >= b.bottom - k_band) return on_band(r, node, 'B', b.cx, b.bottom, 0.5);
    if (near_cy && p.x >= b.right - k_band) return on_band(r, node, 'R', b.right, b.cy, 0.5);
    if (near_cy && std::abs(p.x - b.left) <= k_band) return on_band(r, node, 'L', b.left, b.cy, 0.5);

    // The height is snapped before any edge is tested, so the distance check and the returned
    // point use the same y.
    const int32_t y = snapped(w, p.y);
    // Measured on the right half but used for both, so the left edges are exact only while cx is
    // midway between left and right.
    const int32_t half = b.right - b.cx;
    const bool upper = y >= b.top + k_band && y <= b.cy;
    const bool lower = y >= b.cy && y <= b.bottom - k_band;
    const bool right = p.x >= b.cx && p.x <= b.right - k_band;
    const bool left = p.x >= b.left + k_band && p.x <= b.cx;
    // Heights within the band of the top or bottom tip, and columns within the band of the side
    // tips, belong to the corner tests above. What they did not take is a miss.
    if (!(upper || lower) || !(right || left)) return PFD_ATTACH_MISS;
    // In the upper half this is the distance of the edge from cx, in the lower half its distance
    // from the outer tip. With half 50 and y midway between top and cy, offset is 25 and the right
    // edge is at cx + 25.
    const double offset = (upper ? fraction(y - b.top, b.cy - b.top) : fraction(y - b.cy, b.bottom - b.cy)) * half;
    double edge;
    if (right) edge = upper ? b.cx + offset : b.right - offset;
    else edge = upper ? b.cx - offset : b.left + offset;
    // The position is the share of the node's whole height, although the side letter is 'T' or
    // 'B'.
    if (std::fabs(p.x - edge) <= k_band)
        return on_band(r, node, upper ? 'T' : 'B', static_cast<int32_t>(edge), y, fraction(y - b.top, b.bottom - b.top));
    const bool inner = right ? p.x < edge : p.x > edge;
    return inner ? PFD_ATTACH_INSIDE : PFD_ATTACH_MISS;
}

/* ---- 3. Text under a point -------------------------------------------------------- */

/* Width of the first `count` bytes of a line. */
int32_t prefix_width(const char *text, int32_t count)
{
    // Measures with the font currently set, so select_font has to run first. An empty prefix is
    // not measured, and a negative result counts as 0.
    if (count <= 0) return 0;
    const int32_t w = host_gfx_text_width(text, count);
    return w > 0 ? w : 0;
}

/* The caret position within one line for x, or -1 when x is off the line. */
int32_t column_at(const char *text, int32_t length, int32_t line_x, int32_t margin, int32_t x)
{
    // The margin widens the line on both sides; an x in the left margin passes this test and
    // yields column 0.
    if (x < line_x - margin) return -1;
    int32_t before = 0;                         /* width of the characters before k */
    for (int32_t k = 0; k < length; ++k) {
        const int32_t after = prefix_width(text, k + 1);
        // The caret goes to the nearer edge of a character. With characters 10 wide from x = 100,
        // an x of 104 gives column 0 and 107 gives column 1. Columns count bytes.
        const double middle = line_x + (before + after) / 2.0;
        if (x <= middle) return k;
        before = after;
    }
    // Right of the last character's middle the caret goes behind the text, as long as x is no
    // further than the margin past its end.
    return x <= line_x + before + margin ? length : -1;
}

// Falls back to the widget's current font. If neither exists, the font set before stays in use.
void select_font(pfd_widget *widget, const pfd_object *object)
{
    host_font *font = object->font ? object->font : widget->current_font;
    if (font) host_gfx_set_font(font);
}

/* ---- 4. Drill marker ----------------------------------------------------------------- */

struct marker_corner {
    // False when the node has no marker; x and y, the upper left corner of the marker, then mean
    // nothing.
    bool exists;
    int32_t x, y;
};

const pfd_text_line *last_line(const pfd_object *o) { return o->last_line; }

int32_t line_end(const pfd_text_line *line) { return line->x + line->width; }

// Ratio of res_y to res_x, used to turn a horizontal frame width into a vertical one. Without a
// device, a successful query or positive values it is 1.
double device_aspect(const pfd_widget *widget)
{
    host_device_info info = {};
    if (!widget->draw_device || host_gfx_device_info(widget->draw_device, &info) != HOST_OK) return 1.0;
    return info.res_x > 0 && info.res_y > 0 ? info.res_y / info.res_x : 1.0;
}

// Gives the marker's corner by node type. The offsets place it near the lower right of the outline
// for many types, and after the text for type 4.
marker_corner marker_of(pfd_widget *widget, const pfd_object *node)
{
    const box b = box_of(node);
    // Divides the offsets in several cases, so they shrink as the compress level rises: 12 at
    // level 0 becomes 6 at level 1.
    const int32_t L = widget->compress_level + 1;
    const int32_t w = b.right - b.left, h = b.bottom - b.top;
    const uint8_t style = node->shape_style;
    // Only framed styles push the marker inwards by their frame, M across and G down. Styles 0, 1,
    // 6 and 7 add nothing.
    const bool framed = style != 0 && style != 1 && style != 6 && style != 7;
    const int32_t M = framed ? node->style_width : 0;
    int32_t G = 0;
    if (framed) {
        // With M = 3 and an aspect of 0.5, 1.5 rounds to 2. A framed style keeps at least 1.
        G = static_cast<int32_t>(std::lround(M * device_aspect(widget)));
        if (G < 1) G = 1;
    }
    // The smaller of a third of the width and half the height: a node 90 by 40 gives 20.
    const int32_t third = w / 3 < h / 2 ? w / 3 : h / 2;
    switch (node->type) {
    case 2: return {true, b.right - (M + 12) / L, b.bottom - (G + 12) / L};
    case 3:
        // 0.7071 is the cosine of 45 degrees, so the corner starts at the lower right of the
        // ellipse and moves 4 / L outwards.
        return {true, static_cast<int32_t>(b.cx + 0.7071 * (b.right - b.cx) + 4.0 / L),
                static_cast<int32_t>(b.cy + 0.7071 * (b.bottom - b.cy) + 4.0 / L)};
    case 4: {
        const pfd_text_line *line = last_line(node);
        if (!line) return {false, 0, 0};
        // The same offset from the end of the last line as in on_text_marker.
        return {true, line_end(line) + 4, line->y + 4};
    }
    case 6: case 19: return {true, b.right - w / 7 + 6, b.bottom - 10};
    case 7: case 15: case 17: return {true, b.right - 12, b.bottom - 12};
    case 8: return {true, b.right - third + 16, b.bottom - 10};
    case 9:
        return {true, static_cast<int32_t>(b.right - third + 0.7071 * third + 4),
                static_cast<int32_t>(b.cy + 0.7071 * h / 2 + 4)};
    case 10: return {true, b.right - third - 8, b.bottom - 12};
    case 11: return {true, b.left + third - 2, b.bottom - 12};
    case 12: case 13: return {true, b.right - 12, b.cy - 8};
    case 14: return {true, b.cx + 16 / L, b.bottom - 10 / L};
    case 16: return {true, b.right - (w / 2 < h / 2 ? w / 2 : h / 2) + 16, b.bottom - 10};
    case 18: return {true, b.cx + 16, b.bottom - 10};
    case 20: return {true, b.right - 12, b.bottom - (b.bottom - b.cy) / 5 - 12};
    case 21: {
        const host_window_info *info = host_win_info();
        // The window information may be null; the cell width then counts as 0 and the minimum of
        // 12 applies.
        int32_t F = info ? info->cell_width : 0;
        if (F < 12) F = 12;
        return {true, b.right - M - F, b.bottom - G - F};
    }
    case 24: {
        const pfd_text_line *first = node->first_line;
        // The label matters only at compress level 0 and when its first line is not empty.
        const bool text = widget->compress_level == 0 && first && first->end > first->start;
        if (!text) return {true, b.right + 4 / L, b.bottom + 4 / L};
        const int32_t end = line_end(first) + 4;
        // The marker must clear both the node and its label: with right at 200 and the label
        // ending at 220, it starts at 224.
        return {true, b.right + 4 > end ? b.right + 4 : end, b.bottom + 4};
    }
    default: return {false, 0, 0}; /* 5, 22, 23 and arrows have none */
    }
}

/* ---- 5. One object ------------------------------------------------------------------ */

pfd_arrow *arrow_of(pfd_object *o) { return static_cast<pfd_arrow *>(o->geom); }

// Accepts the two bounds in either order, since an arrow may run in any direction.
bool between(int32_t v, int32_t a, int32_t b) { return a <= b ? a <= v && v <= b : b <= v && v <= a; }

// Limits a click to the span between the segment's ends, because the tolerance square alone would
// also catch points just past them. On a horizontal or vertical segment only the long axis counts;
// otherwise a click 2 beside the line would fail.
bool within_extent(const pfd_arrow *a, host_point p)
{
    const bool in_x = between(p.x, a->tail_x, a->head_x);
    const bool in_y = between(p.y, a->tail_y, a->head_y);
    if (a->tail_x == a->head_x) return in_y;
    if (a->tail_y == a->head_y) return in_x;
    return in_x && in_y;
}

bool strictly_inside(const int16_t r[4], host_point p)
{
    return p.x > r[0] && p.x < r[2] && p.y > r[1] && p.y < r[3];
}

pfd_object *segment_hit(pfd_widget *widget, pfd_object *segment, host_point p, const host_rect *rect)
{
    // Half the tolerance on each side of the point. A negative value would turn the square inside
    // out, so it becomes 0.
    int32_t t = widget->defaults->click_tolerance / 2;
    if (t < 0) t = 0;
    const host_rect square = {clamp16(p.x - t), clamp16(p.y - t), clamp16(p.x + t), clamp16(p.y + t)};
    // Follows the chain from the given segment and returns the first one hit, not the start of the
    // chain.
    for (pfd_object *s = segment; s && s->type == PFD_T_ARROW; s = arrow_of(s)->next_seg) {
        const pfd_arrow *a = arrow_of(s);
        const host_point tail = {a->tail_x, a->tail_y}, head = {a->head_x, a->head_y};
        // With a rectangle only the lines count; labels are not tested.
        if (rect) {
            if (pfd_segment_meets_rect(rect, tail, head, 1)) return s;
            continue;
        }
        if (pfd_segment_meets_rect(&square, tail, head, 1) && within_extent(a, p)) return s;
        // The extent check comes first because pfd_text_hit measures characters and overwrites the
        // caret.
        if (s->first_line && strictly_inside(s->extent, p) && pfd_text_hit(widget, s, p)) return s;
    }
    return nullptr;
}

/* The small box right of the end of a text's last line. */
bool on_text_marker(const pfd_object *o, host_point p)
{
    const pfd_text_line *line = o->last_line;
    if (!line) return false;
    const int32_t x = line_end(line) + 4, y = line->y + 4;
    return within(p.x, x, x + 8) && within(p.y, y, y + 8);
}

/* The rectangle meets a box's diagonals, or its own diagonal meets the box. */
bool rect_meets_box(const host_rect *rect, const box &inner, const box &grown)
{
    const host_point tl = {clamp16(inner.left), clamp16(inner.top)}, br = {clamp16(inner.right), clamp16(inner.bottom)};
    const host_point bl = {clamp16(grown.left), clamp16(grown.bottom)}, tr = {clamp16(grown.right), clamp16(grown.top)};
    // A small rectangle can lie between the diagonals. In a box from 0 to 100, one from (40, 5) to
    // (50, 10) touches neither, and the test of its own diagonal below finds it.
    if (pfd_segment_meets_rect(rect, tl, br, 1) || pfd_segment_meets_rect(rect, bl, tr, 1)) return true;
    const host_rect node_rect = {clamp16(inner.left), clamp16(inner.top), clamp16(inner.right), clamp16(inner.bottom)};
    return pfd_segment_meets_rect(&node_rect, host_point{rect->x1, rect->y1}, host_point{rect->x2, rect->y2}, 1) != 0;
}

box grown_box(const box &b, int32_t g) { return box{b.left - g, b.top - g, b.right + g, b.bottom + g, b.cx, b.cy}; }

// Extra reach for an embedded object whose flag 0x80000 is set. A border of width 3 adds 2.
int32_t border_growth(const pfd_object *node)
{
    const auto *g = static_cast<const pfd_node_geom *>(node->geom);
    if (node->type != PFD_T_EMBEDDED || !g->embedded || !(g->embedded->flags & 0x80000u)) return 0;
    return g->embedded->border_width - 1;
}

bool node_meets_rect(const pfd_object *node, const host_rect *rect)
{
    const box b = box_of(node);
    // A selected node reaches further out: a line width of 3 adds 1 + 5 = 6. The growth affects
    // only the second diagonal in rect_meets_box.
    const int32_t g = (node->selected ? node->line_width / 2 + 5 : 0) + border_growth(node);
    if (rect_meets_box(rect, b, grown_box(b, g))) return true;
    if (node->type != PFD_T_EMBEDDED || !node->first_line) return false;
    // The bounds start reversed so that the first line sets all four; the check above guarantees
    // at least one line.
    box text = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, 0, 0};
    for (const pfd_text_line *l = node->first_line; l; l = l->next) {
        if (l->x < text.left) text.left = l->x;
        if (line_end(l) > text.right) text.right = line_end(l);
        if (l->y - l->ascent < text.top) text.top = l->y - l->ascent;
        if (l->y + l->descent > text.bottom) text.bottom = l->y + l->descent;
    }
    const box grown = grown_box(text, 4);
    return rect_meets_box(rect, grown, grown);
}

// Uses the object's own rect, not its geom. The zero centre is harmless because rect_meets_box
// reads only the edges.
box text_box(const pfd_object *o) { return box{o->rect[0], o->rect[1], o->rect[2], o->rect[3], 0, 0}; }

} // namespace

int32_t pfd_attach_test(pfd_widget *widget, pfd_object *node, host_point point, pfd_attach_result *result)
{
    if (!widget || !node || !node->geom || node->type == PFD_T_ARROW) return PFD_ATTACH_MISS;
    // Texts and titles never report a band; a point up to 4 outside the box still counts as
    // inside.
    if (is_text_kind(node)) return in_grown(box_of(node), point, k_band - 1) ? PFD_ATTACH_INSIDE : PFD_ATTACH_MISS;
    // The label is tried before the border, so a point on its characters never attaches, unless
    // label_edit is set. This call also changes the caret.
    if (node->type == PFD_T_EMBEDDED && !widget->label_edit && pfd_text_hit(widget, node, point))
        return PFD_ATTACH_INSIDE;
    switch (node->type) {
    case 3: return ellipse_rule(widget, node, point, result);
    case 6: return parallelogram_rule(widget, node, point, result);
    case 7: return manual_input_rule(widget, node, point, result);
    case 14: return diamond_rule(widget, node, point, result);
    default: return rectangle_rule(widget, node, point, result);
    }
}

int32_t pfd_text_hit(pfd_widget *widget, pfd_object *object, host_point point)
{
    if (!widget) return 0;
    // Reset before the other checks, so a miss never leaves the caret of an earlier hit.
    widget->caret.line = -1;
    widget->caret.offset = 0;
    if (!object || !object->text || !object->first_line) return 0;
    // The metrics and the widths measured below depend on this font.
    select_font(widget, object);
    int32_t ascent = 0, descent = 0, cell = 0, margin = 0;
    host_gfx_text_metrics(&ascent, &descent, &cell, &margin);
    int32_t index = 0;
    // The index advances for skipped lines too, so it stays the line's place in the list.
    for (const pfd_text_line *line = object->first_line; line; line = line->next, ++index) {
        const int32_t length = line->end - line->start;
        // Skips empty lines and those whose offsets fall outside the text, so no byte beyond
        // text_size is measured.
        if (length <= 0 || line->start < 0 || line->end > object->text_size) continue;
        // The zone reaches two descents below the baseline. With ascent 12, descent 3 and y = 100
        // it spans 88 to 106; where zones overlap, the earlier line wins.
        if (point.y < line->y - ascent || point.y > line->y + 2 * descent) continue;
        const int32_t column = column_at(object->text + line->start, length, line->x, margin, point.x);
        if (column < 0) continue;
        widget->caret.line = index;
        widget->caret.offset = line->start + column;
        return 1;
    }
    return 0;
}

int32_t pfd_drill_marker_hit(pfd_widget *widget, pfd_object *node, host_point point)
{
    if (!widget || !node || !node->geom || node->type == PFD_T_ARROW) return 0;
    if (!node->subdiagram && !node->notes) return 0;
    const marker_corner m = marker_of(widget, node);
    if (!m.exists) return 0;
    if (!within(point.x, m.x, m.x + k_marker_w) || !within(point.y, m.y, m.y + k_marker_h)) return 0;
    // This side effect also happens when the marker is hit through pfd_hit_object.
    widget->defaults->interaction_status = 99;
    return 1;
}

pfd_object *pfd_hit_object(pfd_widget *widget, pfd_object *object, host_point point, const host_rect *rect)
{
    if (!widget || !object || !object->geom) return nullptr;
    if (object->type == PFD_T_ARROW) return segment_hit(widget, object, point, rect);
    if (is_text_kind(object)) {
        const box b = text_box(object);
        if (rect) return rect_meets_box(rect, b, b) ? object : nullptr;
        // Inside the rect only a character counts; the marker is considered only for points
        // outside it or on its border.
        if (strictly_inside(object->rect, point)) return pfd_text_hit(widget, object, point) ? object : nullptr;
        return on_text_marker(object, point) ? object : nullptr;
    }
    if (rect) return node_meets_rect(object, rect) ? object : nullptr;
    // Inside and band both count as a hit. The marker is tried last because it can lie outside the
    // outline, so a point on both leaves the interaction status alone.
    if (pfd_attach_test(widget, object, point, nullptr) != PFD_ATTACH_MISS) return object;
    return pfd_drill_marker_hit(widget, object, point) ? object : nullptr;
}
