/* arrow_heads.cpp: arrow heads by arrow type: notched and plain triangles,
 * the half head, and the bar heads; sized by ARROW_LENGTH and ARROW_WIDTH and
 * growing with thick lines. */
#include "draw/arrow_internal.h"

#include <cmath>

namespace {

constexpr uint32_t k_bordered = 0x80000u;

/* The head's size and its outline in the head's own frame, whose x axis
 * points from the tip back along the segment. */
struct head_shape {
    double v, l;          /* half-width and length */
    double pts[4][2];     /* back corner, tip, other back corner, notch */
};

// Points are relative to the tip at (0, 0); the back of the head has negative x. Without defaults
// v and l are both 0 and every point falls on the tip.
head_shape shape_of(const pfd_arrow_draw *ad, int32_t arrow_type)
{
    const pfd_defaults *d = ad->env.defaults;
    const int32_t k = ad->env.k;
    const double sx = ad->env.sx;
    const double a = static_cast<double>((d ? d->arrow_width : 0) / k) * sx;
    const double b = static_cast<double>((d ? d->arrow_length : 0) / k) / ad->ratio * sx;
    head_shape s = {};
    if (a != 0.0) {
        // Half the line width is added to the half-width, and the length grows in proportion. With
        // a = 4, b = 12 and a line of width 2, v is 5 and l is 12 * 5 / 4 = 15. The test for 0
        // guards this division.
        s.v = ad->width * 0.5 + a;
        s.l = b * s.v / a;
    } else {
        s.v = 0.0;
        s.l = b;
    }
    double notch = 0.0;
    // The lower value wins. In the example that is min(-3, -11.1) = -11.1; a line of width 40
    // gives min(-60, -53.28) = -60, so thick lines push the notch further back. Type 2 puts it on
    // the back edge, making a plain triangle. Types 3 to 5 read only v and l.
    if (arrow_type == 1) notch = std::fmin(b - s.l, -0.74 * s.l);
    else if (arrow_type == 2) notch = -s.l;
    const double pts[4][2] = {{-s.l, -s.v}, {0.0, 0.0}, {-s.l, s.v}, {notch, 0.0}};
    for (int i = 0; i < 4; ++i) {
        s.pts[i][0] = pts[i][0];
        s.pts[i][1] = pts[i][1];
    }
    return s;
}

/* Places frame points at an end E of a segment from T to H. */
struct placer {
    double c, s, ratio;
    double ex, ey;
    bool tail;

    host_point at(double x, double y) const
    {
        // Mirrors the head so that it points away from the segment at the tail too. On a segment
        // from (0, 0) to (100, 0) with ratio 1, frame point (-15, 5) lands on (85, -5) at the head
        // and on (15, -5) at the tail.
        if (tail) x = -x;
        const double px = ex + x * c - y * ratio * s;
        const double py = ey - (x * s / ratio + y * c);
        return pfd_point(static_cast<int32_t>(std::lround(px)), static_cast<int32_t>(std::lround(py)));
    }
};

placer placer_for(const pfd_arrow_draw *ad, host_point t, host_point h, int32_t end)
{
    const double dx = h.x - t.x, dy = h.y - t.y;
    placer p = {};
    p.ratio = ad->ratio;
    if (dx != 0.0) {
        // The slope is corrected for unequal resolutions, and placer::at applies the ratio in
        // turn. atan covers only rightward directions, so both signs flip for a segment running
        // left.
        const double theta = std::atan(dy / dx * ad->ratio);
        p.c = dx > 0 ? std::cos(theta) : -std::cos(theta);
        p.s = dx > 0 ? -std::sin(theta) : std::sin(theta);
    } else {
        p.c = 0.0;
        // Avoids dividing by dx = 0. A segment of length 0 ends up here as well and gets a head
        // pointing up.
        p.s = dy > 0 ? -1.0 : 1.0;
    }
    const host_point e = end == PFD_HEAD_END ? h : t;
    p.ex = e.x;
    p.ey = e.y;
    p.tail = end == PFD_TAIL_END;
    return p;
}

// The type is checked before geom is read as node data; a missing node or embedded object counts
// as unbordered.
bool rests_on_bordered_object(const pfd_object *node)
{
    if (!node || node->type != PFD_T_EMBEDDED || !node->geom) return false;
    const host_object *embedded = static_cast<const pfd_node_geom *>(node->geom)->embedded;
    return embedded && (embedded->flags & k_bordered);
}

int32_t whole(double v)
{
    return static_cast<int32_t>(v);
}

/* Bars across the end, with a slash for type 5; axis-aligned whatever the
 * segment's direction. */
void bar_head(const pfd_arrow_draw *ad, host_point e, const head_shape &s, int32_t end, bool slash)
{
    const int32_t x = e.x, y = e.y, l = whole(s.l), v = whole(s.v);
    host_gfx_set_color(ad->env.background);
    // Clears the segment's line under the bars. With x = 100, l = 15 and v = 5 at the head end,
    // the box spans x 81 to 100, and the bars run from 83 to 98 at 2 pixels above and below y.
    if (end == PFD_HEAD_END)
        pfd_fill_rect(x - l - 4, y - v, l + 4, 2 * v);
    else
        pfd_fill_rect(x, y - v, l + 4, 2 * v);
    host_gfx_set_color(ad->main);
    const int32_t from = end == PFD_HEAD_END ? x - l - 2 : x + 2;
    const int32_t to = end == PFD_HEAD_END ? x - 2 : x + l + 2;
    pfd_line(from, y - v / 2, to, y - v / 2);
    pfd_line(from, y + v / 2, to, y + v / 2);
    if (!slash) return;
    if (end == PFD_HEAD_END)
        pfd_line(x - 2, y - v, x - l - 2, y + v);
    else
        pfd_line(x + l + 2, y - v, x + 2, y + v);
}

} // namespace

void pfd_draw_arrow_head(const pfd_arrow_draw *ad, const pfd_object *segment, host_point t, host_point h, int32_t end)
{
    const auto *a = static_cast<const pfd_arrow *>(segment->geom);
    const int32_t arrow_type = a->arrow_type;
    const head_shape s = shape_of(ad, arrow_type);
    const placer place = placer_for(ad, t, h, end);
    host_gfx_set_line(1, 0, 1);
    host_gfx_set_color(ad->main);
    const host_point e = end == PFD_HEAD_END ? h : t;
    switch (arrow_type) {
    case 3: {
        const host_point tip = place.at(0, 0);
        // Two strokes as thick as the segment, one side edge and the centre line, instead of a
        // filled outline.
        host_gfx_set_line(ad->width, 0, 1);
        const host_point corner = place.at(-s.l, s.v), middle = place.at(-s.l, 0);
        pfd_line(corner.x, corner.y, tip.x, tip.y);
        pfd_line(middle.x, middle.y, tip.x, tip.y);
        return;
    }
    case 4:
        bar_head(ad, e, s, end, false);
        return;
    case 5:
        bar_head(ad, e, s, end, true);
        return;
    default:
        break;
    }
    host_point outline[4];
    for (int i = 0; i < 4; ++i) outline[i] = place.at(s.pts[i][0], s.pts[i][1]);
    pfd_polygon(&ad->env, outline, 4, 5);
    const pfd_object *node = end == PFD_HEAD_END ? a->head_node : a->tail_node;
    // The first three outline points are one back corner, the tip and the other back corner, so
    // the open polygon traces the two front edges in the background colour over the filled head.
    if (rests_on_bordered_object(node)) {
        host_gfx_set_color(ad->env.background);
        pfd_polygon(&ad->env, outline, 3, 1);
    }
}
