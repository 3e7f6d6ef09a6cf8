/* route_plan.cpp: where the bends of an orthogonal route lie: the segment
 * count from the end sides and their relative position, and the bend points
 * of the two- to five-segment layouts. Arithmetic runs in 64 bits and each
 * coordinate is held within 16 bits at the end, so neighbouring points that
 * share a coordinate still share it after clamping. */
#include "route/route_plan.h"

#include "route/route_internal.h"

#include <initializer_list>
#include <utility>

namespace {

struct route_points {
    int32_t count;
    int64_t x[PFD_ROUTE_MAX_SEGMENTS + 1];
    int64_t y[PFD_ROUTE_MAX_SEGMENTS + 1];

    void bend(int32_t i, int64_t px, int64_t py)
    {
        x[i] = px;
        y[i] = py;
    }

    /* The bends P1, P2, ... in order. */
    void bends(std::initializer_list<std::pair<int64_t, int64_t>> points)
    {
        int32_t i = 1;
        for (const auto &point : points) bend(i++, point.first, point.second);
    }
};

bool pair(int32_t t, int32_t h, int32_t want_t, int32_t want_h) { return t == want_t && h == want_h; }

bool facing(int32_t t, int32_t h)
{
    return pair(t, h, PFD_SIDE_TOP, PFD_SIDE_BOTTOM) || pair(t, h, PFD_SIDE_BOTTOM, PFD_SIDE_TOP) ||
           pair(t, h, PFD_SIDE_LEFT, PFD_SIDE_RIGHT) || pair(t, h, PFD_SIDE_RIGHT, PFD_SIDE_LEFT);
}

/* Three segments for equal sides, free ends and facing sides; two for sides
 * at a right angle. */
int32_t base_count(int32_t t, int32_t h)
{
    return t == h || t < 0 || h < 0 || facing(t, h) ? 3 : 2;
}

/* The simple route would leave or enter a side the wrong way: it needs a
 * detour of two more segments. */
bool runs_backwards(const pfd_route_input &in)
{
    const int32_t xt = in.xt, yt = in.yt, xh = in.xh, yh = in.yh;
    switch (in.tail_code * 10 + in.head_code) {
    case 84: return yh < yt || xh < xt;
    case 82: return yh < yt;
    case 86: return yh < yt || xt < xh;
    case 26: return yt < yh || xt < xh;
    case 28: return yt < yh;
    case 24: return yt < yh || xh < xt;
    case 62: return xh < xt || yh < yt;
    case 68: return yt < yh || xh < xt;
    case 64: return xh < xt;
    case 42: return xt < xh || yh < yt;
    case 48: return yt < yh || xt < xh;
    case 46: return xt < xh;
    default: return false;
    }
}

int64_t mid(int64_t a, int64_t b) { return (a + b) / 2; }

/* The middle of a three-segment route: on the grid when the ends are more
 * than one grid step apart, else halfway. */
int64_t grid_middle(int64_t a, int64_t b, int64_t g)
{
    const int64_t apart = a < b ? b - a : a - b;
    if (apart > g) return g * (((a + b + g) / 2) / g);
    return mid(a, b);
}

void plan_two(const pfd_route_input &in, route_points &p)
{
    const bool vertical_first = in.tail_code == PFD_SIDE_TOP || in.tail_code == PFD_SIDE_BOTTOM;
    if (vertical_first)
        p.bend(1, in.xt, in.yh);
    else
        p.bend(1, in.xh, in.yt);
}

void plan_three(const pfd_route_input &in, route_points &p)
{
    const int64_t ts = in.tail_space;
    const bool vertical_first = in.tail_code == PFD_SIDE_TOP || in.tail_code == PFD_SIDE_BOTTOM;
    if (in.tail_code == in.head_code) {
        int64_t level = 0;
        switch (in.tail_code) {
        case PFD_SIDE_TOP: level = route_min(in.yt, in.yh) - ts; break;
        case PFD_SIDE_BOTTOM: level = route_max(in.yt, in.yh) + ts; break;
        case PFD_SIDE_LEFT: level = route_min(in.xt, in.xh) - ts; break;
        default: level = route_max(in.xt, in.xh) + ts; break;
        }
        if (vertical_first) {
            p.bend(1, in.xt, level);
            p.bend(2, in.xh, level);
        } else {
            p.bend(1, level, in.yt);
            p.bend(2, level, in.yh);
        }
        return;
    }
    if (vertical_first) {
        const int64_t ym = grid_middle(in.yt, in.yh, in.snap);
        p.bend(1, in.xt, ym);
        p.bend(2, in.xh, ym);
        return;
    }
    const int64_t xm = grid_middle(in.xt, in.xh, in.snap);
    p.bend(1, xm, in.yt);
    p.bend(2, xm, in.yh);
}

/* A detour round a corner: out of the tail side by the tail space, then
 * along, then into the head side. */
void plan_four(const pfd_route_input &in, route_points &p)
{
    const int64_t xt = in.xt, yt = in.yt, xh = in.xh, yh = in.yh, ts = in.tail_space;
    const int64_t xm_left = xt < xh ? mid(xt, xh) : xh - ts;     /* entering a left side */
    const int64_t xm_down = xt < xh ? mid(xt, xh) : xt + ts;     /* entering a bottom side from the right */
    const int64_t ym_top = yt < yh ? mid(yt, yh) : yh - ts;      /* entering a top side */
    switch (in.tail_code * 10 + in.head_code) {
    case 84:
        p.bends({{xt, yt + ts}, {xm_left, yt + ts}, {xm_left, yh}});
        return;
    case 86:
        p.bends({{xt, yt + ts}, {xh + ts, yt + ts}, {xh + ts, yh}});
        return;
    case 26:
        p.bends({{xt, yt - ts}, {xh + ts, yt - ts}, {xh + ts, yh}});
        return;
    case 24:
        p.bends({{xt, yt - ts}, {xm_left, yt - ts}, {xm_left, yh}});
        return;
    case 62:
        p.bends({{xt + ts, yt}, {xt + ts, ym_top}, {xh, ym_top}});
        return;
    case 68:
        p.bends({{xm_down, yt}, {xm_down, yh + ts}, {xh, yh + ts}});
        return;
    case 42:
        p.bends({{xt - ts, yt}, {xt - ts, ym_top}, {xh, ym_top}});
        return;
    default: /* 4, 8 */
        p.bends({{xt - ts, yt}, {xt - ts, yh + ts}, {xh, yh + ts}});
        return;
    }
}

/* Facing sides the wrong way round, or any facing sides under a join type:
 * out of both sides and across in the middle. A right-to-left route runs at
 * the join level: above or below the tail node by the next space. */
void plan_five(const pfd_route_input &in, route_points &p)
{
    const int64_t xt = in.xt, yt = in.yt, xh = in.xh, yh = in.yh, ts = in.tail_space;
    const int64_t xm = mid(xt, xh), ym = mid(yt, yh);
    switch (in.tail_code * 10 + in.head_code) {
    case 82:
        p.bends({{xt, yt + ts}, {xm, yt + ts}, {xm, yh - ts}, {xh, yh - ts}});
        return;
    case 28:
        p.bends({{xt, yt - ts}, {xm, yt - ts}, {xm, yh + ts}, {xh, yh + ts}});
        return;
    case 64: {
        int64_t level = ym;
        if (in.has_tail_rect && in.join_type == 1) level = static_cast<int64_t>(in.tail_top) - in.next_space;
        if (in.has_tail_rect && in.join_type == 2) level = static_cast<int64_t>(in.tail_bottom) + in.next_space;
        const int64_t entry = xh - in.head_space;
        p.bends({{xt + ts, yt}, {xt + ts, level}, {entry, level}, {entry, yh}});
        return;
    }
    default: /* 4, 6 */
        p.bends({{xt - ts, yt}, {xt - ts, ym}, {xh + ts, ym}, {xh + ts, yh}});
        return;
    }
}

int32_t segment_count(const pfd_route_input &in)
{
    const int32_t t = in.tail_code, h = in.head_code;
    /* A join type shapes only routes between facing sides; the others are
     * laid out as without one. */
    if (in.join_type != 0 && facing(t, h)) return 5;
    if (t != h && (in.xt == in.xh || in.yt == in.yh)) return 0;
    return base_count(t, h) + (runs_backwards(in) ? 2 : 0);
}

}  // namespace

int32_t pfd_side_code(char side)
{
    switch (side) {
    case 'T': return PFD_SIDE_TOP;
    case 'B': return PFD_SIDE_BOTTOM;
    case 'R': return PFD_SIDE_RIGHT;
    default: return PFD_SIDE_LEFT;
    }
}

pfd_route_plan pfd_plan_route(const pfd_route_input *in)
{
    pfd_route_plan plan = {};
    if (!in) return plan;
    pfd_route_input input = *in;
    if (input.snap < 1) input.snap = 1;
    route_points p = {};
    p.count = segment_count(input);
    if (p.count == 0) return plan;
    p.bend(0, input.xt, input.yt);
    p.bend(p.count, input.xh, input.yh);
    switch (p.count) {
    case 2: plan_two(input, p); break;
    case 3: plan_three(input, p); break;
    case 4: plan_four(input, p); break;
    default: plan_five(input, p); break;
    }
    plan.count = p.count;
    for (int32_t i = 0; i <= p.count; ++i) {
        plan.x[i] = route_clamp16(p.x[i]);
        plan.y[i] = route_clamp16(p.y[i]);
    }
    return plan;
}
