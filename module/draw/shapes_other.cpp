/* shapes_other.cpp: the objects without shading: free text (4), blank title
 * area (22), cycle symbol (23) and the frame of an embedded host object (24). */
#include "draw/draw_internal.h"

#include <cmath>

namespace {

constexpr uint32_t k_no_text_box_fill = 0x200u;
constexpr double k_pi = 3.14159265358979323846;

bool text_boxes_filled(const pfd_widget *widget)
{
    return !(widget->region && (widget->region->flags & k_no_text_box_fill));
}

void fill_line_boxes(const pfd_object *object)
{
    for (const pfd_text_line *line = object->first_line; line; line = line->next)
        pfd_fill_rect(line->x, line->y - line->ascent, line->width, line->ascent + line->descent);
}

/* 1/64 degree of an angle in radians, as the cycle symbol rounds it. */
int32_t angle64(double radians)
{
    return static_cast<int32_t>((radians * 180.0 / k_pi - 0.5) * 64.0);
}

/* A point at angle phi on a circle about (cx, cy); y grows downward. */
host_point on_circle(int32_t cx, int32_t cy, double radius, double phi)
{
    return pfd_point(static_cast<int32_t>(std::lround(cx + radius * std::cos(phi))),
                     static_cast<int32_t>(std::lround(cy - radius * std::sin(phi))));
}

bool strictly_inside(int32_t v, int32_t low, int32_t high)
{
    return v > low && v < high;
}

/* An embedded object that lies wholly inside the drawing area draws its own
 * frame; one the area's edge cuts through gets ours. */
bool cut_by_area_edge(const pfd_shape *s)
{
    const host_rect area = pfd_drawing_area(s->env.widget, 0);
    return strictly_inside(area.x1, s->x1, s->x2) || strictly_inside(area.x2, s->x1, s->x2) ||
           strictly_inside(area.y1, s->y1, s->y2) || strictly_inside(area.y2, s->y1, s->y2);
}

} // namespace

void pfd_draw_text_boxes(pfd_shape *s)
{
    host_gfx_set_line(1, 0, 0);
    if (text_boxes_filled(s->env.widget)) {
        host_gfx_set_color(s->env.background);
        fill_line_boxes(s->object);
    }
    pfd_draw_marker_of(s);
}

void pfd_draw_blank(pfd_shape *s)
{
    host_gfx_set_line(1, 0, 0);
    if (!text_boxes_filled(s->env.widget)) return;
    const int16_t *r = s->object->rect;
    host_gfx_set_color(s->env.background);
    pfd_fill_rect(r[0], r[1], r[2] - r[0], r[3] - r[1]);
}

void pfd_draw_cycle(pfd_shape *s)
{
    host_gfx_set_color(s->roles.outline); /* the background when erasing */
    host_gfx_set_line(s->line_width, s->line_style, 0);
    const int32_t r = s->x2 - s->cx > 1 ? s->x2 - s->cx : 1;
    const double t = s->line_width * 0.5 + 5.0;
    const double aspect = s->env.res_ratio > 0.0 ? 1.0 / s->env.res_ratio : 1.0; /* horizontal / vertical */
    double q = (15.0 / aspect) * t / 5.0 * 0.5 / r;
    q = q < -1.0 ? -1.0 : q > 1.0 ? 1.0 : q;
    const double delta = k_pi - 2.0 * std::acos(q);
    for (int i = 0; i < 3; ++i) {
        const double tip = k_pi / 3.0 + i * 2.0 * k_pi / 3.0;
        const double base = tip + delta;
        const host_point head[3] = {on_circle(s->cx, s->cy, r, tip), on_circle(s->cx, s->cy, r - t, base),
                                    on_circle(s->cx, s->cy, r + t, base)};
        pfd_polygon(&s->env, head, 3, 5);
        const int32_t start = angle64(base);
        pfd_arc(s->cx, s->cy, r, r, start, angle64(tip + 2.0 * k_pi / 3.0) - start);
    }
    pfd_draw_marker_of(s);
}

void pfd_draw_embedded_frame(pfd_shape *s)
{
    const pfd_object *o = s->object;
    const host_color ink = o->draw_state == PFD_DRAW_NORMAL ? o->text_color : s->env.background;
    host_gfx_set_line(1, 0, 3);
    const host_object *embedded = s->geom->embedded;
    if (embedded && s->mode == PFD_DRAW_ERASE) {
        const int32_t margin = embedded->border_width > 0 ? embedded->border_width : 0;
        host_gfx_set_color(s->env.background);
        pfd_fill_rect(s->x1 - margin, s->y1 - margin, s->w + 2 * margin, s->h + 2 * margin);
        fill_line_boxes(o);
    }
    if (!embedded || cut_by_area_edge(s)) {
        const int32_t k = s->env.k;
        host_gfx_set_color(ink);
        pfd_frame_rect((s->x1 - 1) / k, (s->y1 - 1) / k, (s->w + 2) / k, (s->h + 2) / k);
    }
    pfd_draw_marker_of(s);
}
