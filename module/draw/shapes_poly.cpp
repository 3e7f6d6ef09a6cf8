/* shapes_poly.cpp: the straight-edged node shapes (diamond 5, parallelogram 6,
 * quadrilateral 7, hexagon 8, pentagons 15 to 18, trapezoid 19), the display
 * shapes 12 and 13, and rotating point lists. Their looks are plain and drop
 * shadow; raised and sunken draw as plain. */
#include "draw/draw_internal.h"

#include <cmath>
#include <initializer_list>

namespace {

// Room for the largest point list below, the hexagon's six, with two to spare. The set lambda in
// points_of does not check the limit, so a longer list needs a larger value.
enum { k_most_points = 8 };

struct outline {
    host_point p[k_most_points];
    int32_t count;
};

int32_t smaller(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

int32_t at_least(int32_t v, int32_t low)
{
    return v < low ? low : v;
}

// Type 5 is left out, so points_of returns that diamond unrotated whatever the node's rotation.
bool rotates(int32_t type)
{
    return (type >= 6 && type <= 9) || type == 14 || (type >= 15 && type <= 19);
}

/* The points of a straight-edged shape, by the shape catalogue. */
outline points_of(pfd_shape *s)
{
    const int32_t x1 = s->x1, y1 = s->y1, x2 = s->x2, y2 = s->y2, cx = s->cx, cy = s->cy;
    const int32_t w = s->w, h = s->h;
    outline o = {};
    auto set = [&o](std::initializer_list<host_point> pts) {
        o.count = 0;
        for (host_point p : pts) o.p[o.count++] = p;
    };
    auto P = pfd_point;
    switch (s->object->type) {
    case 5:
        set({P(x1, cy), P(cx, y1), P(x2, cy), P(cx, y2)});
        break;
    case 6:
        // The slant is a seventh of the width: with w = 70 the top edge starts 10 in from the left
        // and the bottom edge ends 10 short of the right.
        s->m = w / 7;
        set({P(x1 + s->m, y1), P(x2, y1), P(x2 - s->m, y2), P(x1, y2)});
        break;
    case 7:
        set({P(x1, cy), P(x2, y1), P(x2, y2), P(x1, y2)});
        break;
    case 8:
        // The side points take up to half the height but no more than a third of the width, which
        // leaves a flat top: 90 by 40 gives 20, 30 by 40 gives 10.
        s->d = smaller(h / 2, w / 3);
        set({P(x1 + s->d, y1), P(x2 - s->d, y1), P(x2, cy), P(x2 - s->d, y2), P(x1 + s->d, y2), P(x1, cy)});
        break;
    case 15:
        // The four pentagons share this depth and differ in where the tip lies: top for 15, right
        // for 16, left for 17, bottom for 18. A 100 by 40 node has a tip 20 deep.
        s->d = smaller(w / 2, h / 2);
        set({P(x1, y2), P(x1, y1 + s->d), P(cx, y1), P(x2, y1 + s->d), P(x2, y2)});
        break;
    case 16:
        s->d = smaller(w / 2, h / 2);
        set({P(x2 - s->d, y1), P(x2, cy), P(x2 - s->d, y2), P(x1, y2), P(x1, y1)});
        break;
    case 17:
        s->d = smaller(w / 2, h / 2);
        set({P(x1 + s->d, y1), P(x2, y1), P(x2, y2), P(x1 + s->d, y2), P(x1, cy)});
        break;
    case 18:
        s->d = smaller(w / 2, h / 2);
        set({P(x2, y1), P(x2, y2 - s->d), P(cx, y2), P(x1, y2 - s->d), P(x1, y1)});
        break;
    case 19:
        s->m = w / 7;
        set({P(x1, y1), P(x2, y1), P(x2 - s->m, y2), P(x1 + s->m, y2)});
        break;
    // The count stays 0, which tells pfd_draw_polygon_node to draw nothing.
    default:
        break;
    }
    // Comes after the switch, so the m and d stored in the shape are measured on the unrotated
    // box.
    if (rotates(s->object->type)) pfd_rotate_points(o.p, o.count, cx, cy, s->geom->rotation);
    return o;
}

outline moved(const outline &o, int32_t by)
{
    outline m = o;
    for (int32_t i = 0; i < m.count; ++i) m.p[i] = pfd_point(m.p[i].x + by, m.p[i].y + by);
    return m;
}

/* ---- 12, 13: pointed at one end, round at the other ------------------------ */

struct display {
    // The sixth point repeats the first and closes the body along the flat side where the cap is
    // attached.
    host_point p[6];
    int32_t cap_x, cap_y, rx, ry, cap_start;
};

// Type 12 has its tip on the left and the cap on the right, the other type the reverse. A 120 by
// 40 node gets m = 20 and a cap 20 wide and 40 high.
display display_of(pfd_shape *s)
{
    const int32_t x1 = s->x1, y1 = s->y1, x2 = s->x2, y2 = s->y2, cy = s->cy;
    const int32_t h2 = at_least(s->h / 2, 1);
    const int32_t m = at_least(smaller(s->w / 3, h2), 1);
    s->m = m;
    auto P = pfd_point;
    if (s->object->type == 12)
        return display{{P(x2 - m, y2), P(x1 + m, y2), P(x1, cy), P(x1 + m, y1), P(x2 - m, y1), P(x2 - m, y2)},
                       x2 - m, cy, m, h2, 270 * PFD_DEG};
    return display{{P(x1 + m, y1), P(x2 - m, y1), P(x2, cy), P(x2 - m, y2), P(x1 + m, y2), P(x1 + m, y1)},
                   x1 + m, cy, m, h2, 90 * PFD_DEG};
}

void fill_display(const pfd_shape *s, const display &d, int32_t by)
{
    host_point p[6];
    for (int i = 0; i < 6; ++i) p[i] = pfd_point(d.p[i].x + by, d.p[i].y + by);
    pfd_polygon(&s->env, p, 6, 5);
    pfd_pie(d.cap_x + by, d.cap_y + by, d.rx, d.ry, d.cap_start, 180 * PFD_DEG);
}

} // namespace

void pfd_rotate_points(host_point *points, int32_t count, int32_t cx, int32_t cy, int32_t degrees)
{
    int32_t a = degrees % 360;
    // The remainder keeps the sign of degrees, so -90 becomes 270 and reaches the exact case
    // below.
    if (a < 0) a += 360;
    if (a == 0) return;
    double c, s;
    switch (a) {
    // Quarter turns use exact values because the results are truncated to integers: a tiny error
    // from cos or sin could turn 100 into 99.
    case 90: c = 0.0, s = 1.0; break;
    case 180: c = -1.0, s = 0.0; break;
    case 270: c = 0.0, s = -1.0; break;
    default: {
        const double rad = a * 3.14159265358979323846 / 180.0;
        c = std::cos(rad);
        s = std::sin(rad);
    }
    }
    for (int32_t i = 0; i < count; ++i) {
        const double dx = points[i].x - cx, dy = points[i].y - cy;
        // Changes the points in place. At 90 degrees a point 10 to the right of the centre moves
        // to 10 below it, as y grows downward.
        points[i] = pfd_point(static_cast<int32_t>(cx + c * dx - s * dy), static_cast<int32_t>(cy + s * dx + c * dy));
    }
}

void pfd_draw_polygon_node(pfd_shape *s)
{
    const outline o = points_of(s);
    // Leaves before anything is painted or any line setting is changed.
    if (o.count == 0) return;
    // Type 5 goes its own way: no shadow, the dark colour as fill, an outline in looks 0 and 6
    // alone, and no marker.
    const bool diamond = s->object->type == 5;
    pfd_shape_begin(s);
    pfd_polygon(&s->env, o.p, o.count, 5);
    if (s->look == 6 && !diamond) {
        // A moved copy, because o is still needed for the face and the outline.
        const outline shadow = moved(o, pfd_shadow_offset(s));
        host_gfx_set_color(s->roles.dark);
        pfd_polygon(&s->env, shadow.p, shadow.count, 5);
    }
    pfd_shape_fill_line(s);
    /* The plain diamond is filled in the dark role, hollow or not. */
    if (diamond) host_gfx_set_color(s->roles.dark);
    pfd_polygon(&s->env, o.p, o.count, 5);
    if (!diamond || s->look == 0 || s->look == 6) {
        host_gfx_set_color(s->roles.outline);
        pfd_polygon_outline(&s->env, o.p, o.count);
    }
    if (!diamond) pfd_draw_marker_of(s);
}

void pfd_draw_display_node(pfd_shape *s)
{
    const display d = display_of(s);
    pfd_shape_begin(s);
    // This first pass is in the background colour and clears the area. The shadow and then the
    // face go over it.
    fill_display(s, d, 0);
    if (s->look == 6) {
        host_gfx_set_color(s->roles.dark);
        fill_display(s, d, pfd_shadow_offset(s));
    }
    pfd_shape_fill_line(s);
    fill_display(s, d, 0);
    host_gfx_set_color(s->roles.outline);
    // Five points leave out the one that leads back along the flat side. The arc drawn next closes
    // the shape there.
    pfd_polygon(&s->env, d.p, 5, 1);
    pfd_arc(d.cap_x, d.cap_y, d.rx, d.ry, d.cap_start, 180 * PFD_DEG);
    pfd_draw_marker_of(s);
}
