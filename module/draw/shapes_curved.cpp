/* shapes_curved.cpp: the node shapes built from a body and elliptic ends:
 * stadium (9), horizontal drums (10, 11), vertical cylinder (20). Their looks
 * are plain and drop shadow. */
#include "draw/draw_internal.h"

namespace {

int32_t smaller(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

int32_t at_least(int32_t v, int32_t low)
{
    return v < low ? low : v;
}

// Arcs are given as start and extent, running counterclockwise from the right. A half turn from 90
// degrees therefore covers the left half, and one from 270 the right half.
constexpr int32_t k_half = 180 * PFD_DEG;
constexpr int32_t k_left_half = 90 * PFD_DEG;
constexpr int32_t k_right_half = 270 * PFD_DEG;

/* ---- 9: stadium ------------------------------------------------------------- */

struct stadium {
    host_point body;           /* top-left of the body, rotated */
    int32_t body_w, body_h;    /* kept unrotated */
    host_point left, right;    /* cap centres */
    host_point top_a, top_b, bottom_a, bottom_b;
    int32_t rx, ry, turn64;    /* cap radii; the rotation added to the caps' angles */
};

// The caps are half as high as the node and at most a third of its width. A 120 by 40 node gets rx
// = ry = 20, a 30 by 40 node rx = 10 and ry = 20, a narrower ellipse. Also stores m and r in the
// shape.
stadium stadium_of(pfd_shape *s)
{
    const int32_t r = at_least(s->h / 2, 1);
    const int32_t m = at_least(smaller(s->w / 3, r), 1);
    s->m = m;
    s->r = r;
    // The order must match the initializer below. The first and fourth points are equal: one
    // places the body, the other starts the top edge.
    host_point p[7] = {pfd_point(s->x1 + m, s->y1), pfd_point(s->x1 + m, s->cy), pfd_point(s->x2 - m, s->cy),
                       pfd_point(s->x1 + m, s->y1), pfd_point(s->x2 - m, s->y1), pfd_point(s->x1 + m, s->y2),
                       pfd_point(s->x2 - m, s->y2)};
    const int32_t a = s->geom->rotation;
    pfd_rotate_points(p, 7, s->cx, s->cy, a);
    return stadium{p[0], (s->x2 - m) - (s->x1 + m), s->h, p[1], p[2], p[3], p[4], p[5], p[6], m, r,
                   (a % 360) * PFD_DEG};
}

// Paints in the current colour, so the caller sets it first. The shift applies equally to x and y,
// with 0 for the node itself.
void fill_stadium(const stadium &t, int32_t by)
{
    pfd_fill_rect(t.body.x + by, t.body.y + by, t.body_w, t.body_h);
    pfd_pie(t.left.x + by, t.left.y + by, t.rx, t.ry, k_left_half + t.turn64, k_half);
    pfd_pie(t.right.x + by, t.right.y + by, t.rx, t.ry, k_right_half + t.turn64, k_half);
}

/* ---- 10, 11: drums ----------------------------------------------------------- */

struct drum {
    int32_t body_x, body_w;   /* body from body_x, body_w wide, full height */
    int32_t cap_x, cut_x;     /* centres of the round end and the concave cut */
    int32_t start;            /* both half-ellipses start here */
    int32_t edge_a, edge_b;   /* x range of the top and bottom edges */
    int32_t rx, ry;
};

// Type 10 has its round end on the left and the cut on the right, and type 11 is the mirror image.
// For type 11 with x from 0 to 120 and height 40, m is 20: the body spans 0 to 100, the cap is
// centred at 100 and the cut at 0.
drum drum_of(pfd_shape *s)
{
    const int32_t f = at_least(s->h / 2, 1);
    const int32_t m = at_least(smaller(s->w / 3, f), 1);
    s->m = m;
    if (s->object->type == 10)
        return drum{s->x1 + m, (s->x2 - 1) - (s->x1 + m), s->x1 + m, s->x2, k_left_half, s->x1 + m, s->x2, m, f};
    return drum{s->x1, (s->x2 - m) - s->x1, s->x2 - m, s->x1, k_right_half, s->x1, s->x2 - m, m, f};
}

void fill_drum(const pfd_shape *s, const drum &d, int32_t by, host_color cut_color)
{
    pfd_fill_rect(d.body_x + by, s->y1 + by, d.body_w, s->h);
    pfd_pie(d.cap_x + by, s->cy + by, d.rx, d.ry, d.start, k_half);
    // The cut is made by painting over the body, so it has to come after it. The cut colour is
    // then still selected, and the caller must set its own again before drawing more.
    host_gfx_set_color(cut_color);
    pfd_pie(d.cut_x + by, s->cy + by, d.rx, d.ry, d.start, k_half);
}

/* ---- 20: cylinder --------------------------------------------------------------- */

struct cylinder {
    int32_t m, rx;
};

// The body spans the centres of the two end ellipses. The top gets a full ellipse, the bottom its
// lower half, as the body already covers the rest.
void fill_cylinder(const pfd_shape *s, const cylinder &c, int32_t by)
{
    pfd_fill_rect(s->x1 + by, s->y1 + c.m + by, s->w, (s->y2 - c.m) - (s->y1 + c.m));
    pfd_pie(s->cx + by, s->y1 + c.m + by, c.rx, c.m, 0, PFD_FULL_TURN);
    pfd_pie(s->cx + by, s->y2 - c.m + by, c.rx, c.m, 180 * PFD_DEG, k_half);
}

} // namespace

// Clears, lays down the shadow, then paints the face over it and the outline last. A face painted
// before the shadow would be partly covered.
void pfd_draw_stadium(pfd_shape *s)
{
    const stadium t = stadium_of(s);
    pfd_shape_begin(s);
    fill_stadium(t, 0);
    if (s->look == 6) {
        host_gfx_set_color(s->roles.dark);
        fill_stadium(t, pfd_shadow_offset(s));
    }
    pfd_shape_fill_line(s);
    fill_stadium(t, 0);
    host_gfx_set_color(s->roles.outline);
    pfd_line(t.top_a.x, t.top_a.y, t.top_b.x, t.top_b.y);
    pfd_line(t.bottom_a.x, t.bottom_a.y, t.bottom_b.x, t.bottom_b.y);
    pfd_arc(t.left.x, t.left.y, t.rx, t.ry, k_left_half + t.turn64, k_half);
    pfd_arc(t.right.x, t.right.y, t.rx, t.ry, k_right_half + t.turn64, k_half);
    pfd_draw_marker_of(s);
}

void pfd_draw_drum(pfd_shape *s)
{
    const drum d = drum_of(s);
    const host_color bg = s->env.background;
    pfd_shape_begin(s);
    // Clears the whole rectangle, including the corners beside the cap and the hollow of the cut,
    // which the drum itself does not cover.
    pfd_fill_rect(s->x1, s->y1, s->w, s->h);
    if (s->look == 6) {
        host_gfx_set_color(s->roles.dark);
        // The shadow gets its cut in the background colour too, so the hollow end stays visible in
        // it.
        fill_drum(s, d, pfd_shadow_offset(s), bg);
    }
    pfd_shape_fill_line(s);
    fill_drum(s, d, 0, bg);
    host_gfx_set_color(s->roles.outline);
    pfd_line(d.edge_a, s->y1, d.edge_b, s->y1);
    pfd_line(d.edge_a, s->y2, d.edge_b, s->y2);
    // Cap and cut share the start angle, so both curves bulge the same way: outward at the cap,
    // into the body at the cut.
    pfd_arc(d.cap_x, s->cy, d.rx, d.ry, d.start, k_half);
    pfd_arc(d.cut_x, s->cy, d.rx, d.ry, d.start, k_half);
    pfd_draw_marker_of(s);
}

void pfd_draw_cylinder(pfd_shape *s)
{
    // The end ellipses are a fifth of the half height, at least 1: a node 100 high with its centre
    // at 50 gets m = 10.
    int32_t m = (s->y2 - s->cy) / 5;
    if (m <= 0) m = 1;
    const cylinder c = {m, at_least(s->x2 - s->cx, 1)};
    s->m = m;
    pfd_shape_begin(s);
    fill_cylinder(s, c, 0);
    if (s->look == 6) {
        host_gfx_set_color(s->roles.dark);
        fill_cylinder(s, c, pfd_shadow_offset(s));
    }
    pfd_shape_fill_line(s);
    fill_cylinder(s, c, 0);
    host_gfx_set_color(s->roles.outline);
    // The full ellipse shows the rim of the lid, while the bottom shows its front half alone. The
    // side lines join the two at their centre heights.
    pfd_arc(s->cx, s->y1 + m, c.rx, m, 0, PFD_FULL_TURN);
    pfd_arc(s->cx, s->y2 - m, c.rx, m, 180 * PFD_DEG, k_half);
    pfd_line(s->x1, s->y1 + m, s->x1, s->y2 - m);
    pfd_line(s->x2, s->y1 + m, s->x2, s->y2 - m);
    pfd_draw_marker_of(s);
}
