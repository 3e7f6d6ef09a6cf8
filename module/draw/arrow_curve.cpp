/* arrow_curve.cpp: an arrow of two or more segments drawn as a sequence of
 * curves, each tracing about a quarter of an ellipse through a bend. */
#include "draw/draw_internal.h"

namespace {

/* Each step turns the tracing vector by epsilon = pi / 200. */
constexpr double k_epsilon = 3.14159265358979323846 / 200.0;
constexpr double k_half_epsilon = 0.007853981633974483;
constexpr double k_cos_half = 0.9999691570106016; /* sqrt(1 - (epsilon / 2)^2) */
constexpr int k_steps = 99;

pfd_arrow *arrow_of(const pfd_object *segment)
{
    return static_cast<pfd_arrow *>(segment->geom);
}

void mark(host_point p)
{
    pfd_frame_rect(p.x - 2, p.y - 2, 4, 4);
}

/* One curve from s through the bend k towards e. */
void one_curve(host_point s, host_point k, host_point e, int32_t width)
{
    host_gfx_set_line(width > 0 ? width : 0, 0, 0);
    host_gfx_move_to(s.x, s.y);
    double ax = k.x - e.x, ay = k.y - e.y;
    double ux = (k.x - s.x) * k_cos_half - k_half_epsilon * ax;
    double uy = (k.y - s.y) * k_cos_half - k_half_epsilon * ay;
    const bool bends = (ux != 0.0 || ax != 0.0) && (uy != 0.0 || ay != 0.0);
    if (bends) {
        for (int i = 0; i < k_steps; ++i) {
            ux -= k_epsilon * ax;
            uy -= k_epsilon * ay;
            ax += k_epsilon * ux;
            ay += k_epsilon * uy;
            host_gfx_line_to(pfd_clamp16(static_cast<int32_t>(s.x - (k.x - e.x) + ax)),
                             pfd_clamp16(static_cast<int32_t>(s.y - (k.y - e.y) + ay)));
        }
    } else {
        host_gfx_line_to(e.x, e.y);
    }
    host_gfx_set_line(1, 0, 0);
    mark(s);
    mark(k);
    mark(e);
}

/* The chain as curves: each from the tail of a segment through its head
 * (the bend) to the end of the next segment, or the middle of the next one
 * when more follow; the next curve then starts where this one ended. */
void curves_from(const pfd_object *first)
{
    host_point s = {arrow_of(first)->tail_x, arrow_of(first)->tail_y};
    for (const pfd_object *seg = first; seg; seg = arrow_of(seg)->next_seg) {
        const pfd_arrow *a = arrow_of(seg);
        if (!a->next_seg) return;
        const pfd_arrow *n = arrow_of(a->next_seg);
        const bool more = n->next_seg != nullptr;
        const host_point k = {a->head_x, a->head_y};
        const host_point e = more ? pfd_point((n->tail_x + n->head_x) / 2, (n->tail_y + n->head_y) / 2)
                                  : host_point{n->head_x, n->head_y};
        one_curve(s, k, e, pfd_drawn_width(first->line_width));
        if (!more) return;
        s = e;
    }
}

} // namespace

void pfd_paint_arrow_curve(pfd_widget *widget, pfd_object *first, int32_t mode, int32_t erase_first)
{
    if (!widget || !first || first->type != PFD_T_ARROW || !first->geom) return;
    pfd_arrow *a = arrow_of(first);
    a->curve = 0;
    if (!a->next_seg) return;
    if (erase_first) pfd_draw_object(widget, first, PFD_DRAW_ERASE, 0);
    if (pfd_can_draw(widget)) {
        const host_color own = first->line_color == HOST_NO_COLOR || first->line_color == 0 ? widget->contrast_color
                                                                                           : first->line_color;
        host_gfx_set_color(mode == PFD_DRAW_ERASE || mode == PFD_DRAW_UNHIGHLIGHT ? pfd_background_color(widget)
                                                                                 : own);
        curves_from(first);
    }
    a->curve = 1;
}
