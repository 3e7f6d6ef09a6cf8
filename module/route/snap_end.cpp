/* snap_end.cpp: catching an arrow end on the object under a point: the
 * nearest side of a node (with the rules of the ellipse, parallelogram,
 * manual-input and diamond shapes) or the line of an arrow segment.
 *
 * Index
 *   1. The probe and its result
 *   2. Arrow segments
 *   3. Ellipse, parallelogram, manual input, diamond
 *   4. Rectangle rule and the scan
 */
#include "route/geometry.h"

#include "interact/hit.h"
#include "route/route_internal.h"

namespace {

/* ---- 1. The probe and its result ------------------------------------------------- */

/* The point being caught with the settings that steer catching. */
struct probe {
    int32_t x, y;
    int32_t t;            /* click tolerance */
    int32_t g;            /* SNAP grid */
    bool center;          /* CENTER: ends sit at side midpoints */
};

/* What an object made of the point. */
struct catch_result {
    int32_t x, y;
    char side;
    double position;
};

enum class verdict { miss, found, stop };

bool near(int32_t a, int32_t b, int32_t t) { return route_abs(a - b) <= t; }

bool within_widened(const probe &p, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return p.x >= x1 - p.t && p.x <= x2 + p.t && p.y >= y1 - p.t && p.y <= y2 + p.t;
}

/* (v - from) / (to - from), or `empty` for a side without length. */
double fraction(int32_t v, int32_t from, int32_t to, double empty)
{
    if (to == from) return empty;
    return static_cast<double>(v - from) / (to - from);
}

verdict take(catch_result *out, int32_t x, int32_t y, char side, double position)
{
    *out = catch_result{x, y, side, position};
    return verdict::found;
}

/* ---- 2. Arrow segments ----------------------------------------------------------- */

/* The point moved onto the segment's line. Steep segments are met
 * horizontally and the others vertically, so the point never slides far
 * along a nearly vertical line. */
void onto_line(const pfd_arrow *a, int32_t &x, int32_t &y)
{
    const int64_t dx = a->head_x - a->tail_x, dy = a->head_y - a->tail_y;
    if (dx == 0) {
        x = a->tail_x;
        return;
    }
    if ((dy < 0 ? -dy : dy) > (dx < 0 ? -dx : dx)) {
        x = static_cast<int32_t>(a->tail_x + (y - a->tail_y) * dx / dy);
        return;
    }
    y = static_cast<int32_t>(a->tail_y + (x - a->tail_x) * dy / dx);
}

/* The point within the tolerance square meets the drawn segment. */
bool on_drawn_area(const probe &p, const pfd_arrow *a)
{
    const host_rect square{route_clamp16(p.x - p.t), route_clamp16(p.y - p.t), route_clamp16(p.x + p.t),
                           route_clamp16(p.y + p.t)};
    return pfd_segment_meets_rect(&square, host_point{a->tail_x, a->tail_y}, host_point{a->head_x, a->head_y},
                                  1) != 0;
}

/* One segment: its end points catch first, an orthogonal arrow also along
 * the lines through them (on the grid), then its line. */
verdict try_segment(const probe &p, const pfd_arrow *a, uint8_t perp, catch_result *out)
{
    const int32_t tx = a->tail_x, ty = a->tail_y, hx = a->head_x, hy = a->head_y;
    if (!within_widened(p, route_min(tx, hx), route_min(ty, hy), route_max(tx, hx), route_max(ty, hy)))
        return verdict::miss;
    int32_t x = p.x, y = p.y;
    bool at_tail_point = false, tail_case = false;
    double position = -1;
    if (near(x, tx, p.t) && near(y, ty, p.t)) {
        x = tx;
        y = ty;
        position = 0;
        at_tail_point = tail_case = true;
    } else if (perp && near(x, tx, p.t)) {
        x = tx;
        y = pfd_snap_coordinate(y, p.g);
        tail_case = true;
    }
    if (near(x, hx, p.t) && near(y, hy, p.t)) return take(out, hx, hy, ' ', 1);
    /* An end caught at the very tail point stays there: joining at position
     * 0 is what lets a drawn arrow become the front of this one. */
    if (perp && !at_tail_point && near(y, hy, p.t)) return take(out, pfd_snap_coordinate(x, p.g), hy, ' ', -1);
    if (tail_case) return take(out, x, y, ' ', position);
    if (!on_drawn_area(p, a)) return verdict::miss;
    x = p.x;
    y = p.y;
    onto_line(a, x, y);
    return take(out, x, y, ' ', -1);
}

/* An arrow attached to the excluded object is left alone altogether. */
bool chain_touches(pfd_object *first, const pfd_object *excluded)
{
    if (!excluded) return false;
    const pfd_arrow *a = route_arrow(first);
    if (a && a->tail_node == excluded) return true;
    for (pfd_object *s = first; route_arrow(s); s = route_arrow(s)->next_seg)
        if (!route_arrow(s)->next_seg) return route_arrow(s)->head_node == excluded;
    return false;
}

verdict try_arrow(const probe &p, pfd_object *first, const pfd_object *excluded, catch_result *out,
                  pfd_object **hit)
{
    if (!route_arrow(first) || chain_touches(first, excluded)) return verdict::miss;
    const uint8_t perp = route_arrow(first)->perp;
    for (pfd_object *s = first; s && route_arrow(s); s = route_arrow(s)->next_seg) {
        if (s == excluded) continue;
        if (try_segment(p, route_arrow(s), perp, out) != verdict::found) continue;
        *hit = s;
        return verdict::found;
    }
    return verdict::miss;
}

/* ---- 3. Ellipse, parallelogram, manual input, diamond ---------------------------- */

struct shape {
    int32_t x1, y1, x2, y2, cx, cy;
};

shape shape_of(const pfd_node_geom *g) { return shape{g->left, g->top, g->right, g->bottom, g->cx, g->cy}; }

double squared(double v) { return v * v; }

/* Only a band of the tolerance around the outline catches; a point inside
 * that band's inner edge or beyond its outer edge ends the search. */
verdict try_ellipse(const probe &p, const shape &s, catch_result *out)
{
    if (!within_widened(p, s.x1, s.y1, s.x2, s.y2)) return verdict::miss;
    const double rx = s.x2 - s.cx, ry = s.y2 - s.cy;
    const double dx = p.x - s.cx, dy = p.y - s.cy;
    const double outer_x = squared(rx + p.t), outer_y = squared(ry + p.t);
    const double outer = squared(dx) / (outer_x > 0 ? outer_x : 1) + squared(dy) / (outer_y > 0 ? outer_y : 1);
    if (outer > 1) return verdict::stop;
    const double inner_x = rx > p.t ? squared(rx - p.t) : 1, inner_y = ry > p.t ? squared(ry - p.t) : 1;
    if (squared(dx) / inner_x + squared(dy) / inner_y < 1) return verdict::stop;
    const int32_t dl = route_abs(p.x - s.x1), dr = route_abs(p.x - s.x2);
    const int32_t dt = route_abs(p.y - s.y1), db = route_abs(p.y - s.y2);
    if (route_min(dl, dr) < route_min(dt, db))
        return dl < dr ? take(out, s.x1, s.cy, 'L', 0.5) : take(out, s.x2, s.cy, 'R', 0.5);
    return dt < db ? take(out, s.cx, s.y1, 'T', 0.5) : take(out, s.cx, s.y2, 'B', 0.5);
}

/* Parallelogram: top edge from x1 + m to x2, bottom edge from x1 to x2 - m,
 * slanted sides leaning right, m = width / 7. */
verdict try_parallelogram(const probe &p, const shape &s, catch_result *out)
{
    const int32_t m = (s.x2 - s.x1) / 7;
    char side = ' ';
    if (near(p.y, s.y1, p.t) && p.x > s.x1 + m && p.x < s.x2)
        side = 'T';
    else if (near(p.y, s.y2, p.t) && p.x > s.x1 && p.x < s.x2 - m)
        side = 'B';
    else if (p.y >= s.y1 && p.y <= s.y2) {
        const double lean = m * fraction(p.y, s.y1, s.y2, 0);
        if (route_abs(p.x - static_cast<int32_t>(s.x2 - lean)) <= p.t)
            side = 'R';
        else if (route_abs(p.x - static_cast<int32_t>(s.x1 + m - lean)) <= p.t)
            side = 'L';
    }
    if (side == ' ') return verdict::miss;
    if (p.center) {
        switch (side) {
        case 'T': return take(out, s.cx, s.y1, 'T', 0.5);
        case 'B': return take(out, s.cx, s.y2, 'B', 0.5);
        case 'R': return take(out, s.x2 - m / 2, s.cy, 'R', 0.5);
        default: return take(out, s.x1 + m / 2, s.cy, 'L', 0.5);
        }
    }
    if (side == 'T' || side == 'B') {
        const int32_t x = pfd_snap_coordinate(p.x, p.g);
        return take(out, x, side == 'T' ? s.y1 : s.y2, side, fraction(x, s.x1, s.x2, 0.5));
    }
    const int32_t y = pfd_snap_coordinate(p.y, p.g);
    const double f = fraction(y, s.y1, s.y2, 0.5);
    const int32_t x = side == 'R' ? static_cast<int32_t>(s.x2 - m * f) : static_cast<int32_t>(s.x1 + m - m * f);
    return take(out, x, y, side, f);
}

/* Manual input: the left edge runs from the centre height down, the top edge
 * slants from (x1, cy) up to (x2, y1). */
verdict try_manual_input(const probe &p, const shape &s, catch_result *out)
{
    char side = ' ';
    if (near(p.x, s.x1, p.t) && p.y > s.cy && p.y < s.y2)
        side = 'L';
    else if (near(p.x, s.x2, p.t) && p.y > s.y1 && p.y < s.y2)
        side = 'R';
    else if (near(p.y, s.y2, p.t) && p.x > s.x1 && p.x < s.x2)
        side = 'B';
    else if (p.x >= s.x1 && p.x <= s.x2 && s.x2 > s.x1) {
        const double line_y = s.cy - static_cast<double>(s.cy - s.y1) * (p.x - s.x1) / (s.x2 - s.x1);
        if (route_abs(p.y - static_cast<int32_t>(line_y)) <= p.t) side = 'T';
    }
    if (side == ' ') return verdict::miss;
    if (p.center) {
        switch (side) {
        case 'L': return take(out, s.x1, (s.y2 + s.cy) / 2, 'L', 0.5);
        case 'R': return take(out, s.x2, s.cy, 'R', 0.5);
        case 'B': return take(out, s.cx, s.y2, 'B', 0.5);
        default: return take(out, s.cx, (s.y1 + s.cy) / 2, 'T', 0.5);
        }
    }
    const int32_t x = pfd_snap_coordinate(p.x, p.g), y = pfd_snap_coordinate(p.y, p.g);
    switch (side) {
    case 'L': return take(out, s.x1, y, 'L', fraction(y, s.cy, s.y2, 0.5));
    case 'R': return take(out, s.x2, y, 'R', fraction(y, s.y1, s.y2, 0.5));
    case 'B': return take(out, x, s.y2, 'B', fraction(x, s.x1, s.x2, 0.5));
    default: break;
    }
    const double slant_y = s.cy - static_cast<double>(s.cy - s.y1) * (x - s.x1) / (s.x2 - s.x1);
    return take(out, x, static_cast<int32_t>(slant_y), 'T', fraction(x, s.x1, s.x2, 0.5));
}

/* Diamond: ends sit on its four vertices only. A point near an edge goes to
 * the nearer vertex of that edge. */
verdict try_diamond(const probe &p, const shape &s, catch_result *out)
{
    if (near(p.x, s.cx, p.t) && near(p.y, s.y1, p.t)) return take(out, s.cx, s.y1, 'T', 0.5);
    if (near(p.x, s.cx, p.t) && near(p.y, s.y2, p.t)) return take(out, s.cx, s.y2, 'B', 0.5);
    if (near(p.x, s.x2, p.t) && near(p.y, s.cy, p.t)) return take(out, s.x2, s.cy, 'R', 0.5);
    if (near(p.x, s.x1, p.t) && near(p.y, s.cy, p.t)) return take(out, s.x1, s.cy, 'L', 0.5);
    const double half_right = s.x2 - s.cx, half_left = s.cx - s.x1;
    if (p.y >= s.y1 && p.y <= s.cy && s.cy > s.y1) {
        const double f = static_cast<double>(p.y - s.y1) / (s.cy - s.y1);
        if (p.x >= s.cx && route_abs(p.x - static_cast<int32_t>(s.cx + half_right * f)) <= p.t)
            return f < 0.5 ? take(out, s.cx, s.y1, 'T', 0.5) : take(out, s.x2, s.cy, 'R', 0.5);
        if (p.x <= s.cx && route_abs(p.x - static_cast<int32_t>(s.cx - half_left * f)) <= p.t)
            return f < 0.5 ? take(out, s.cx, s.y1, 'T', 0.5) : take(out, s.x1, s.cy, 'L', 0.5);
    }
    if (p.y >= s.cy && p.y <= s.y2 && s.y2 > s.cy) {
        const double f = static_cast<double>(p.y - s.cy) / (s.y2 - s.cy);
        if (p.x >= s.cx && route_abs(p.x - static_cast<int32_t>(s.x2 - half_right * f)) <= p.t)
            return f < 0.5 ? take(out, s.x2, s.cy, 'R', 0.5) : take(out, s.cx, s.y2, 'B', 0.5);
        if (p.x <= s.cx && route_abs(p.x - static_cast<int32_t>(s.x1 + half_left * f)) <= p.t)
            return f < 0.5 ? take(out, s.x1, s.cy, 'L', 0.5) : take(out, s.cx, s.y2, 'B', 0.5);
    }
    return verdict::miss;
}

/* ---- 4. Rectangle rule and the scan ---------------------------------------------- */

/* Every other shape: the nearest side of the rectangle, ties to top and
 * bottom, then to right and bottom. */
verdict try_rectangle(const probe &p, const shape &s, catch_result *out)
{
    if (!within_widened(p, s.x1, s.y1, s.x2, s.y2)) return verdict::miss;
    const int32_t dl = route_abs(p.x - s.x1), dr = route_abs(p.x - s.x2);
    const int32_t dt = route_abs(p.y - s.y1), db = route_abs(p.y - s.y2);
    if (route_min(dl, dr) < route_min(dt, db)) {
        const char side = dl < dr ? 'L' : 'R';
        const int32_t x = side == 'L' ? s.x1 : s.x2;
        if (p.center) return take(out, x, s.cy, side, 0.5);
        const int32_t y = pfd_snap_coordinate(p.y, p.g);
        return take(out, x, y, side, fraction(y, s.y1, s.y2, 0.5));
    }
    const char side = dt < db ? 'T' : 'B';
    const int32_t y = side == 'T' ? s.y1 : s.y2;
    if (p.center) return take(out, s.cx, y, side, 0.5);
    const int32_t x = pfd_snap_coordinate(p.x, p.g);
    return take(out, x, y, side, fraction(x, s.x1, s.x2, 0.5));
}

verdict try_node(const probe &p, const pfd_object *node, catch_result *out)
{
    const pfd_node_geom *g = route_node(node);
    if (!g) return verdict::miss;
    const shape s = shape_of(g);
    switch (node->type) {
    case PFD_T_ELLIPSE: return try_ellipse(p, s, out);
    case 6: return try_parallelogram(p, s, out);
    case 7: return try_manual_input(p, s, out);
    case 14: return try_diamond(p, s, out);
    default: return try_rectangle(p, s, out);
    }
}

bool passes(int32_t filter, int32_t type)
{
    if (type == PFD_T_TEXT || type == PFD_T_TITLE) return false;
    if (filter == PFD_SNAP_ANY) return true;
    if (filter == PFD_SNAP_NODES) return type != PFD_T_ARROW;
    return type == filter;
}

/* The list member the scan starts from: a later segment stands for its
 * chain, whose first segment is the one in the list. */
pfd_object *scan_start(pfd_widget *widget)
{
    pfd_object *current = widget->current_object;
    if (!current) return widget->first_object;
    return current->type == PFD_T_ARROW ? route_chain_first(current) : current;
}

}  // namespace

int32_t pfd_snap_end(pfd_widget *widget, int32_t filter, host_point *point, const pfd_object *excluded,
                     pfd_end *end)
{
    if (!widget || !widget->defaults || !point) return 1;
    const pfd_defaults *d = widget->defaults;
    const probe p{point->x, point->y, d->click_tolerance > 0 ? d->click_tolerance : 0, d->snap, d->center != 0};
    for (pfd_object *object = scan_start(widget); object; object = object->next) {
        if (!passes(filter, object->type)) continue;
        catch_result caught{};
        pfd_object *hit = object;
        const verdict v = object->type == PFD_T_ARROW ? try_arrow(p, object, excluded, &caught, &hit)
                          : object == excluded      ? verdict::miss
                                                    : try_node(p, object, &caught);
        if (v == verdict::stop) break;
        if (v == verdict::miss) continue;
        point->x = route_clamp16(caught.x);
        point->y = route_clamp16(caught.y);
        if (end) *end = pfd_end{hit, caught.side, caught.position};
        widget->current_object = object;
        return 0;
    }
    widget->current_object = widget->first_object;
    return 1;
}
