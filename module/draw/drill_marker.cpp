/* drill_marker.cpp: the drill-down marker of nodes with a sub-diagram: two
 * outline squares sharing their top-left corner, placed by node type. */
#include "draw/draw_internal.h"

#include <cmath>

namespace {

// Marks a node that has a sub-diagram with two nested outline squares. pfd_draw_marker_of takes a
// prepared shape, lets marker_of choose place and size by node type, and hands the result to
// draw_squares. An embedded object goes through embedded_marker instead, because its corner also
// depends on its first text line. pfd_draw_drill_marker prepares a shape of its own and works at
// the end of the last text line, or just clears the marker's place for an embedded object.
constexpr double k_half_root2 = 0.70710678118654752440;

struct marker {
    int32_t x, y;       /* shared top-left corner */
    int32_t big, small; /* sides of the two squares */
    bool clear_behind;  /* fill a background square first */
    bool known;         /* the type has a marker */
};

// Rounds to the nearest integer, halves away from zero: 6 at scale 1.25 is 7.5 and gives 8.
int32_t scaled(double v, double s)
{
    return static_cast<int32_t>(std::lround(v * s));
}

// Offset along one axis of the point at 45 degrees on a circle or ellipse, cut toward zero: a half
// axis of 20 gives 14.
int32_t trunc_half_root2(int32_t v)
{
    return static_cast<int32_t>(v * k_half_root2);
}

// The types whose marker measures marker_of multiplies by the device scale; the line width must
// follow the same list.
bool scales_with_device(int32_t type)
{
    return type == 2 || type == 3 || type == 14 || type == 21;
}

int32_t larger(int32_t a, int32_t b)
{
    return a > b ? a : b;
}

/* Corner of the embedded object's marker: right of the node, or right of
 * its first text line when that reaches further. */
void embedded_corner(const pfd_shape *s, int32_t *o, int32_t *t)
{
    const int32_t k = s->env.k;
    *o = s->x2 + 4 / k;
    *t = s->y2 + 4 / k;
    const pfd_text_line *line = s->object->first_line;
    // Uncompressed, k is 1, so the plain 4 is the same gap as above. Only the x coordinate can
    // move outward for the text.
    if (s->env.widget->compress_level == 0 && line && line->length > 0) {
        *o = larger(s->x2 + 4, line->x + line->width + 4);
        *t = s->y2 + 4;
    }
}

marker at_text_end(const pfd_object *o, int32_t k)
{
    const pfd_text_line *line = o->last_line;
    if (!line) return marker{0, 0, 0, 0, false, false};
    return marker{line->x + line->width + 4, line->y + 4, 8 / k, 6 / k, false, true};
}

// Types 8, 9, 10, 11, 20 and 21 rely on the shape's own measures d, m or r, which must be set
// before this is called.
marker marker_of(const pfd_shape *s)
{
    const int32_t k = s->env.k;
    const double sc = s->env.sx;
    // A shadow look has widths too, but they do not move the marker inward.
    const bool bevelled = s->look == 2 || s->look == 4;
    const int32_t b = bevelled ? s->b : 0, bv = bevelled ? s->bv : 0;
    // Scaled first, then divided as integers: scale 2 and k 3 give sides 16 / 3 = 5 and 12 / 3 =
    // 4.
    const int32_t big = scaled(8, sc) / k, small = scaled(6, sc) / k;
    switch (s->object->type) {
    case 2:
        return marker{s->x2 - (b + scaled(12, sc)) / k, s->y2 - (bv + scaled(12, sc)) / k, big, small, false, true};
    case 3: {
        // Half axes count as at least 1. With 50, scale 1 and k 1 the corner lies 35 + 4 = 39 from
        // the centre.
        const int32_t rx = s->x2 - s->cx > 1 ? s->x2 - s->cx : 1, ry = s->y2 - s->cy > 1 ? s->y2 - s->cy : 1;
        return marker{s->cx + trunc_half_root2(rx) + scaled(4, sc) / k, s->cy + trunc_half_root2(ry) + scaled(4, sc) / k,
                      big, small, true, true};
    }
    case 4:
        return at_text_end(s->object, k);
    case 6:
    case 19:
        return marker{s->x2 - s->w / 7 + 6, s->y2 - 10, 8, 6, false, true};
    case 7:
    case 15:
    case 17:
        return marker{s->x2 - 12, s->y2 - 12, 8, 6, false, true};
    case 8:
    case 16:
        return marker{s->x2 - s->d + 16, s->y2 - 10, 8, 6, false, true};
    case 9:
        return marker{s->x2 - s->m + trunc_half_root2(s->m) + 4, s->cy + trunc_half_root2(s->r) + 4, 8, 6, false, true};
    case 10:
        return marker{s->x2 - s->m - 8, s->y2 - 12, 8, 6, false, true};
    case 11:
        return marker{s->x1 + s->m - 2, s->y2 - 12, 8, 6, false, true};
    case 12:
    case 13:
        return marker{s->x2 - 12, s->cy - 8, 8, 6, false, true};
    case 14:
        return marker{s->cx + scaled(16, sc) / k, s->y2 - scaled(10, sc) / k, big, small, true, true};
    case 18:
        return marker{s->cx + 16, s->y2 - 10, 8, 6, false, true};
    case 20:
        return marker{s->x2 - 12, s->y2 - s->m - 12, 8, 6, false, true};
    case 21: {
        // A small corner radius still leaves 12 scaled units, enough to hold the big square of 8.
        const int32_t reach = larger(s->r, scaled(12, sc));
        return marker{s->x2 - (b + reach) / k, s->y2 - (bv + reach) / k, big, small, false, true};
    }
    case 23:
        return marker{s->cx + 4 / k + trunc_half_root2(s->x2 - s->cx), s->cy + 4 / k + trunc_half_root2(s->y2 - s->cy),
                      8 / k, 6 / k, false, true};
    default:
        return marker{0, 0, 0, 0, false, false};
    }
}

void draw_squares(const marker &m, host_color ink, host_color background)
{
    if (m.clear_behind) {
        host_gfx_set_color(background);
        // One pixel more on each side: a square of 8 at 100 clears 10 pixels from 99. It must come
        // before the frames, which it would cover.
        pfd_fill_rect(m.x - 1, m.y - 1, m.big + 2, m.big + 2);
    }
    host_gfx_set_color(ink);
    pfd_frame_rect(m.x, m.y, m.big, m.big);
    pfd_frame_rect(m.x, m.y, m.small, m.small);
}

void embedded_marker(const pfd_shape *s, host_color ink, bool squares)
{
    const int32_t k = s->env.k;
    int32_t o = 0, t = 0;
    embedded_corner(s, &o, &t);
    host_gfx_set_color(s->env.background);
    // At k 1 this clears 12 by 12 pixels, a margin of 2 around the big square.
    pfd_fill_rect(o - 2 / k, t - 2 / k, 12 / k, 12 / k);
    if (squares) draw_squares(marker{o, t, 8 / k, 6 / k, false, true}, ink, s->env.background);
}

} // namespace

void pfd_draw_marker_of(const pfd_shape *s)
{
    if (!s->object->subdiagram) return;
    const int32_t type = s->object->type;
    const int32_t width = scales_with_device(type) ? static_cast<int32_t>(std::lround(s->env.sx)) : 1;
    // A scale below one half rounds to width 0, which is raised to 1.
    host_gfx_set_line(width > 0 ? width : 1, 0, 3);
    const host_color ink = s->mode == PFD_DRAW_ERASE ? s->env.background : s->roles.text;
    if (type == PFD_T_EMBEDDED) {
        embedded_marker(s, ink, true);
        return;
    }
    const marker m = marker_of(s);
    if (m.known) draw_squares(m, ink, s->env.background);
}

void pfd_draw_drill_marker(pfd_widget *widget, pfd_object *object)
{
    if (!object || object->type == PFD_T_ARROW || !object->geom || !pfd_can_draw(widget)) return;
    pfd_draw_env env;
    pfd_draw_env_init(&env, widget);
    pfd_shape s;
    pfd_shape_init(&s, &env, object, object->draw_state ? int32_t{object->draw_state} : int32_t{PFD_DRAW_NORMAL});
    host_gfx_set_line(1, 0, 3);
    if (object->type == PFD_T_EMBEDDED) {
        embedded_marker(&s, env.background, false);
        return;
    }
    // After a draw in another mode the same squares are painted in the background colour, which
    // removes them.
    const host_color ink = object->draw_state == PFD_DRAW_NORMAL ? s.roles.text : env.background;
    const marker m = at_text_end(object, env.k);
    if (m.known) draw_squares(m, ink, env.background);
}
