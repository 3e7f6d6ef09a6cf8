/* shapes_bevel.cpp: the shapes with every look (plain, raised, sunken, drop
 * shadow): rectangle (2), ellipse (3), diamond with facets (14), rounded
 * rectangle (21); and the set-up every node shape shares. */
#include "draw/draw_internal.h"

#include <cmath>

namespace {

// A lower bound only. The radii and half extents computed here pass through it with a low limit of
// 1, which keeps them usable as divisors and as arc sizes even for a node with no width or height.
int32_t at_least(int32_t v, int32_t low)
{
    return v < low ? low : v;
}

// The types for which pfd_shape_init works out b and bv. For other types both stay 0 whatever the
// look, so a shape function that reads them must have its type listed here.
bool has_bevel_widths(int32_t type)
{
    return type == 2 || type == 3 || type == 14 || type == 21;
}

void set_color(host_color color)
{
    host_gfx_set_color(color);
}

/* An elliptic outline. On the output device a thick one is drawn as
 * concentric arcs of width 1 so that every device shows the same ring. */
void ellipse_outline(const pfd_shape *s, int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start,
                     int32_t extent, int32_t least_radius)
{
    // Off the output device, or with a line thinner than 2, a single arc in the line settings
    // already in force is enough.
    if (!s->env.output || s->line_width < 2) {
        pfd_arc(cx, cy, rx, ry, start, extent);
        return;
    }
    host_gfx_set_line(1, s->line_style, 3);
    // The rings are spread around the nominal radius: a width of 3 gives offsets -1, 0 and 1, a
    // width of 4 gives -2 to 1.
    const int32_t half = s->line_width / 2;
    for (int32_t i = 0; i < s->line_width; ++i)
        pfd_arc(cx, cy, at_least(rx - half + i, least_radius), at_least(ry - half + i, least_radius), start, extent);
    // Puts the shape's own width back, since the loop ran at width 1 and later drawing expects the
    // setting made by pfd_shape_fill_line.
    host_gfx_set_line(s->line_width, s->line_style, 3);
}

/* ---- 2: rectangle --------------------------------------------------------- */

void rect_bevel(const pfd_shape *s)
{
    // Works by overpainting, so the order matters: dark over the whole rectangle, a light band
    // over the left and top, the face last. What stays visible of the dark is the right and bottom
    // edge. Looks 2 and 4 take the same steps, and any difference between them comes from the
    // colours in roles.
    const int32_t b = s->b, bv = s->bv;
    set_color(s->roles.dark);
    pfd_fill_rect(s->x1, s->y1, s->w, s->h);
    set_color(s->env.background);
    pfd_fill_rect(s->x1 + b, s->y1 + b, s->w - 2 * b, s->h - 2 * bv);
    // An L along the left and top edges. The slanted ends, from (x2, y1) to (x2 - b, y1 + bv) and
    // from (x1 + b, y2 - bv) to (x1, y2), make the mitred corners where light meets dark.
    const host_point band[6] = {pfd_point(s->x1, s->y2),         pfd_point(s->x1, s->y1),
                                pfd_point(s->x2, s->y1),         pfd_point(s->x2 - b, s->y1 + bv),
                                pfd_point(s->x1 + b, s->y1 + bv), pfd_point(s->x1 + b, s->y2 - bv)};
    set_color(s->roles.light);
    pfd_polygon(&s->env, band, 6, 5);
    pfd_shape_fill_line(s);
    pfd_fill_rect(s->x1 + b, s->y1 + b, s->w - 2 * b, s->h - 2 * bv);
}

void rect_shadow(const pfd_shape *s)
{
    // The shadow is an L outside the outline, pushed out by half the line width. For a node from
    // (0, 0) to (100, 50) with b = bv = 4 and line width 2, g is 1: the L runs from (3, 51) to
    // (101, 51), up to (101, 3), and is 4 thick, ending at x = 105 and y = 55.
    const int32_t b = s->b, bv = s->bv, g = s->line_width / 2;
    const host_point l_shape[6] = {pfd_point(s->x1 + b - g, s->y2 + g),     pfd_point(s->x2 + g, s->y2 + g),
                                   pfd_point(s->x2 + g, s->y1 + bv - g),     pfd_point(s->x2 + g + b, s->y1 + bv - g),
                                   pfd_point(s->x2 + g + b, s->y2 + g + bv), pfd_point(s->x1 + b - g, s->y2 + g + bv)};
    set_color(s->roles.dark);
    pfd_polygon(&s->env, l_shape, 6, 5);
}

/* ---- 3: ellipse ------------------------------------------------------------ */

struct radii {
    int32_t rx, ry;
};

// Measured from the centre to the right and bottom edges, at least 1 each, so that a collapsed
// node still gives a drawable ellipse.
radii ellipse_radii(const pfd_shape *s)
{
    return radii{at_least(s->x2 - s->cx, 1), at_least(s->y2 - s->cy, 1)};
}

/* ---- 14: diamond with facets ------------------------------------------------ */

struct diamond {
    host_point p[4]; /* left, top, right, bottom */
};

// The order left, top, right, bottom is relied on by diamond_facets, which picks its triangles by
// index. The names describe the points before rotation.
diamond diamond_points(const pfd_shape *s)
{
    diamond d = {{pfd_point(s->x1, s->cy), pfd_point(s->cx, s->y1), pfd_point(s->x2, s->cy), pfd_point(s->cx, s->y2)}};
    pfd_rotate_points(d.p, 4, s->cx, s->cy, s->geom->rotation);
    return d;
}

/* How far the facets reach in x (j) and y (k) for a bevel width b. */
void facet_widths(const pfd_shape *s, int32_t *j, int32_t *k)
{
    // Both half extents are divisors below, hence the minimum of 1. The reach j is the horizontal
    // distance that gives a band b thick when measured square to the sloping side: half extents 30
    // and 40 with b = 4 give 4 * 50 / 40 = 5.
    const int32_t i = at_least(s->cx - s->x1, 1);
    const int32_t h = at_least(s->cy - s->y1, 1);
    *j = static_cast<int32_t>(std::lround(s->b * std::sqrt(double(i) * i + double(h) * h) / h));
    *k = at_least(static_cast<int32_t>(std::lround(s->env.res_ratio * (h / i) * *j)), 1);
}

void triangle(const pfd_shape *s, host_color color, host_point a, host_point b, host_point c)
{
    const host_point t[3] = {a, b, c};
    set_color(color);
    pfd_polygon(&s->env, t, 3, 5);
}

// Paints one triangle per side, each reaching to the centre in an unrotated diamond, then moves
// the corners in d inward. The caller must fill d afterwards: that smaller face covers the middle
// and leaves the triangles showing as a rim.
void diamond_facets(const pfd_shape *s, diamond *d)
{
    const host_point *p = d->p;
    triangle(s, s->roles.light, p[0], p[1], host_point{p[1].x, p[0].y});
    triangle(s, s->roles.third, p[2], host_point{p[1].x, p[2].y}, p[1]);
    triangle(s, s->roles.third, p[0], host_point{p[3].x, p[0].y}, p[3]);
    triangle(s, s->roles.dark, p[2], p[3], host_point{p[3].x, p[2].y});
    int32_t j = 0, k = 0;
    facet_widths(s, &j, &k);
    d->p[0].x = pfd_clamp16(d->p[0].x + j);
    d->p[2].x = pfd_clamp16(d->p[2].x - j);
    d->p[1].y = pfd_clamp16(d->p[1].y + k);
    d->p[3].y = pfd_clamp16(d->p[3].y - k);
}

// Returns a shifted copy, so the caller can still paint the face at the original place after the
// shadow.
diamond moved(const diamond &d, int32_t dx, int32_t dy)
{
    diamond m = d;
    for (host_point &p : m.p) p = pfd_point(p.x + dx, p.y + dy);
    return m;
}

/* ---- 21: rounded rectangle -------------------------------------------------- */

struct box {
    int32_t x1, y1, x2, y2;
};

// Scales the window's corner radius and falls back to 0, meaning square corners, when two corners
// do not fit side by side. A radius of 6 at sx 1.5 gives 9: a node 18 high keeps it, one 17 high
// gets 0. Without window info the radius becomes 1.
int32_t corner_radius(const pfd_shape *s)
{
    const host_window_info *info = host_win_info();
    const int32_t radius = info ? info->corner_radius : 0;
    const int32_t r = at_least(static_cast<int32_t>(std::lround(radius * s->env.sx)), 1);
    return (s->w < 2 * r || s->h < 2 * r) ? 0 : r;
}

/* Two overlapping bands and four quarter ellipses. */
void fill_rounded(const box &b, int32_t r)
{
    pfd_fill_rect(b.x1 + r, b.y1, b.x2 - b.x1 - 2 * r, b.y2 - b.y1);
    pfd_fill_rect(b.x1, b.y1 + r, b.x2 - b.x1, b.y2 - b.y1 - 2 * r);
    // With r = 0 the two bands are each the whole box, so there are no corners left to fill.
    if (r <= 0) return;
    pfd_pie(b.x2 - r, b.y1 + r, r, r, 0, 90 * PFD_DEG);
    pfd_pie(b.x1 + r, b.y1 + r, r, r, 90 * PFD_DEG, 90 * PFD_DEG);
    pfd_pie(b.x1 + r, b.y2 - r, r, r, 180 * PFD_DEG, 90 * PFD_DEG);
    pfd_pie(b.x2 - r, b.y2 - r, r, r, 270 * PFD_DEG, 90 * PFD_DEG);
}

void rounded_outline(const pfd_shape *s, int32_t r)
{
    pfd_line(s->x1 + r, s->y1, s->x2 - r, s->y1);
    pfd_line(s->x1 + r, s->y2 + 1, s->x2 - r, s->y2 + 1);
    pfd_line(s->x1, s->y1 + r, s->x1, s->y2 - r);
    pfd_line(s->x2 + 1, s->y1 + r, s->x2 + 1, s->y2 - r);
    if (r <= 0) return;
    // The low limit is 0 here, so inner rings of a thick line may shrink to nothing: r = 1 with
    // width 4 gives radii 0, 0, 1 and 2.
    ellipse_outline(s, s->x2 - r, s->y1 + r, r, r, 0, 90 * PFD_DEG, 0);
    ellipse_outline(s, s->x1 + r, s->y1 + r, r, r, 90 * PFD_DEG, 90 * PFD_DEG, 0);
    ellipse_outline(s, s->x1 + r, s->y2 - r, r, r, 180 * PFD_DEG, 90 * PFD_DEG, 0);
    ellipse_outline(s, s->x2 - r, s->y2 - r, r, r, 270 * PFD_DEG, 90 * PFD_DEG, 0);
}

} // namespace

// Must run before any of the drawing functions, which read their box, widths, look and colours
// from the shape. The environment is copied, while object and geom remain pointers to the caller's
// data and have to outlive the shape.
void pfd_shape_init(pfd_shape *shape, const pfd_draw_env *env, pfd_object *object, int32_t mode)
{
    pfd_shape &s = *shape;
    s.env = *env;
    s.object = object;
    s.geom = static_cast<pfd_node_geom *>(object->geom);
    s.mode = mode;
    s.style = object->shape_style & 7;
    const pfd_widget *w = env->widget;
    // During a drag with a negative psinc the bevel types are forced to style 1. That makes the
    // look 0, so the bevel widths below stay 0 too.
    if (w->dragging && w->psinc < 0.0 && has_bevel_widths(object->type)) s.style = 1;
    // Clearing the low bit leaves a look of 0, 2, 4 or 6: style 5 becomes look 4. The full style,
    // low bit included, goes to pfd_node_roles, so it has to be settled before that call.
    s.look = s.style & ~1;
    s.roles = pfd_node_roles(env, object, mode, s.style);
    const pfd_node_geom *g = s.geom;
    s.x1 = g->left, s.y1 = g->top, s.x2 = g->right, s.y2 = g->bottom;
    s.cx = g->cx, s.cy = g->cy;
    s.w = s.x2 - s.x1;
    s.h = s.y2 - s.y1;
    s.b = s.bv = 0;
    // Filled in later by the shape functions that need them.
    s.d = s.m = s.r = 0;
    if (has_bevel_widths(object->type) && s.look != 0) {
        s.b = pfd_drawn_width(object->style_width);
        // bv is b converted to vertical units. With b = 4, a ratio of 0.5 gives 2, and a ratio of
        // 0.1 rounds to 0 and is raised to 1 so the bevel does not vanish.
        s.bv = at_least(static_cast<int32_t>(std::lround(s.b * env->res_ratio)), 1);
    }
    s.line_width = pfd_drawn_width(object->line_width);
    // A style outside 0 to 2 is replaced by 0.
    s.line_style = object->line_style >= 0 && object->line_style <= 2 ? object->line_style : 0;
    if ((object->type == 14 || object->type == 21) && s.line_width >= 2) s.line_style = 0;
}

// Selects the background colour and a thin line. The drawing functions then paint their body once
// with it, which clears what lay beneath before any shadow or face goes on.
void pfd_shape_begin(const pfd_shape *shape)
{
    host_gfx_set_line(1, 0, 0);
    host_gfx_set_color(shape->env.background);
}

// Sets the line as well as the fill colour. The outline steps that follow change just the colour
// and depend on the width and style set here.
void pfd_shape_fill_line(const pfd_shape *shape)
{
    host_gfx_set_color(shape->roles.fill);
    host_gfx_set_line(shape->line_width, shape->line_style, 3);
}

void pfd_draw_rect_node(pfd_shape *s)
{
    pfd_shape_begin(s);
    pfd_fill_rect(s->x1, s->y1, s->w, s->h);
    if (s->look == 2 || s->look == 4) {
        rect_bevel(s);
    } else {
        // Before the face and frame, so that they lie on top wherever the shadow meets the border.
        if (s->look == 6) rect_shadow(s);
        pfd_shape_fill_line(s);
        pfd_fill_rect(s->x1, s->y1, s->w, s->h);
        set_color(s->roles.outline);
        pfd_frame_rect(s->x1, s->y1, s->w, s->h);
    }
    pfd_draw_marker_of(s);
}

void pfd_draw_ellipse_node(pfd_shape *s)
{
    const radii r = ellipse_radii(s);
    pfd_shape_begin(s);
    pfd_pie(s->cx, s->cy, r.rx, r.ry, 0, PFD_FULL_TURN);
    if (s->look == 2 || s->look == 4) {
        const int32_t inner_rx = at_least(r.rx - s->b, 1);
        set_color(s->roles.light);
        // Light on the left half, dark on the right half. The next two quarters, narrowed by b but
        // of full height, put dark at the lower left and light at the upper right. Once the face
        // covers the middle, the top and left rim is light and the bottom and right rim dark.
        pfd_pie(s->cx, s->cy, r.rx, r.ry, 90 * PFD_DEG, 180 * PFD_DEG);
        set_color(s->roles.dark);
        pfd_pie(s->cx, s->cy, r.rx, r.ry, 270 * PFD_DEG, 180 * PFD_DEG);
        pfd_pie(s->cx, s->cy, inner_rx, r.ry, 180 * PFD_DEG, 90 * PFD_DEG);
        set_color(s->roles.light);
        pfd_pie(s->cx, s->cy, inner_rx, r.ry, 0, 90 * PFD_DEG);
        pfd_shape_fill_line(s);
        pfd_pie(s->cx, s->cy, inner_rx, at_least(r.ry - s->bv, 1), 0, PFD_FULL_TURN);
    } else {
        if (s->look == 6) {
            set_color(s->roles.dark);
            pfd_pie(s->cx + s->b, s->cy + s->bv, r.rx, r.ry, 0, PFD_FULL_TURN);
            set_color(s->env.background);
            // Clears the body again, leaving the shadow visible just where it sticks out by b and
            // bv.
            pfd_pie(s->cx, s->cy, r.rx, r.ry, 0, PFD_FULL_TURN);
        }
        pfd_shape_fill_line(s);
        pfd_pie(s->cx, s->cy, r.rx, r.ry, 0, PFD_FULL_TURN);
        set_color(s->roles.outline);
        ellipse_outline(s, s->cx, s->cy, r.rx, r.ry, 0, PFD_FULL_TURN, 1);
    }
    pfd_draw_marker_of(s);
}

void pfd_draw_facet_diamond(pfd_shape *s)
{
    diamond d = diamond_points(s);
    pfd_shape_begin(s);
    pfd_polygon(&s->env, d.p, 4, 5);
    if (s->look == 2 || s->look == 4) {
        // Shrinks d, so the fill below paints the inner face. In the other looks d keeps its full
        // size.
        diamond_facets(s, &d);
    } else if (s->look == 6) {
        int32_t j = 0, k = 0;
        facet_widths(s, &j, &k);
        // The shadow uses j for both directions, and k is not needed.
        const diamond shadow = moved(d, j, j);
        set_color(s->roles.dark);
        pfd_polygon(&s->env, shadow.p, 4, 5);
        set_color(s->env.background);
        pfd_polygon(&s->env, d.p, 4, 5);
    }
    pfd_shape_fill_line(s);
    pfd_polygon(&s->env, d.p, 4, 5);
    // The beveled looks have their facets as an edge and get no outline.
    if (s->look == 0 || s->look == 6) {
        set_color(s->roles.outline);
        pfd_polygon_outline(&s->env, d.p, 4);
    }
    pfd_draw_marker_of(s);
}

void pfd_draw_rounded_rect(pfd_shape *s)
{
    const int32_t r = corner_radius(s);
    s->r = r;
    const box whole = {s->x1, s->y1, s->x2, s->y2};
    pfd_shape_begin(s);
    fill_rounded(whole, r);
    if (s->look == 2 || s->look == 4) {
        // Three stacked fills: light over the whole, dark without the top and left strip, the face
        // inset on all sides. For x from 0 to 100 and b = 4, light shows from 0 to 4 and dark from
        // 96 to 100.
        set_color(s->roles.light);
        fill_rounded(whole, r);
        set_color(s->roles.dark);
        fill_rounded(box{s->x1 + s->b, s->y1 + s->bv, s->x2, s->y2}, r);
        pfd_shape_fill_line(s);
        fill_rounded(box{s->x1 + s->b, s->y1 + s->bv, s->x2 - s->b, s->y2 - s->bv}, r);
    } else {
        if (s->look == 6) {
            // The offset adds half the line width so that the outline does not hide the shadow:
            // width 3 and b = 4 give 1 + 4 = 5.
            const int32_t g = s->line_width / 2 + s->b;
            set_color(s->roles.dark);
            fill_rounded(box{s->x1 + g, s->y1 + g, s->x2 + g, s->y2 + g}, r);
            set_color(s->env.background);
            fill_rounded(whole, r);
        }
        pfd_shape_fill_line(s);
        fill_rounded(whole, r);
        set_color(s->roles.outline);
        rounded_outline(s, r);
    }
    pfd_draw_marker_of(s);
}
