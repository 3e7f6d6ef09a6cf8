/* geometry.cpp: grid snapping, clipping an arrow end to the side of a node
 * (Cohen-Sutherland), the collinearity test of the bend merge, and positions
 * along a segment. */
#include "route/geometry.h"

#include "route/route_internal.h"

#include <math.h>

namespace {

/* ---- Side clipping --------------------------------------------------------------- */

/* Outcode bits of a point against a rectangle. */
enum : uint32_t { k_above = 1, k_below = 2, k_right = 4, k_left = 8 };

/* Each round puts one point on an edge line; a line that reaches the
 * rectangle is settled within four rounds, one that misses it sooner. */
constexpr int k_clip_rounds = 8;

struct box {
    int32_t x1, y1, x2, y2;
};

struct spot {
    double x, y;
};

box normalised(const host_rect &r)
{
    return box{route_min(r.x1, r.x2), route_min(r.y1, r.y2), route_max(r.x1, r.x2), route_max(r.y1, r.y2)};
}

uint32_t outcode(const spot &p, const box &b)
{
    uint32_t code = 0;
    if (p.y < b.y1) code |= k_above;
    if (p.y > b.y2) code |= k_below;
    if (p.x > b.x2) code |= k_right;
    if (p.x < b.x1) code |= k_left;
    return code;
}

/* Move p along the line of slope k onto the first edge it lies beyond, in the
 * order top, bottom, right, left; the side of that edge. Without a slope (a
 * vertical or horizontal line) the point moves along its own axis only. */
char clip_point(spot &p, double k, bool sloped, const box &b)
{
    if (p.y < b.y1) {
        if (sloped) p.x -= (p.y - b.y1) / k;
        p.y = b.y1;
        return 'T';
    }
    if (p.y > b.y2) {
        if (sloped) p.x -= (p.y - b.y2) / k;
        p.y = b.y2;
        return 'B';
    }
    if (p.x > b.x2) {
        if (sloped) p.y -= (p.x - b.x2) * k;
        p.x = b.x2;
        return 'R';
    }
    if (sloped) p.y -= (p.x - b.x1) * k;
    p.x = b.x1;
    return 'L';
}

/* The clipped point lies on the side itself, not on its extension. */
bool within_side(char side, const spot &p, const box &b)
{
    if (side == 'T' || side == 'B') return p.x >= b.x1 && p.x <= b.x2;
    return p.y >= b.y1 && p.y <= b.y2;
}

host_point side_midpoint(char side, const box &b)
{
    const int32_t cx = (b.x1 + b.x2) / 2, cy = (b.y1 + b.y2) / 2;
    switch (side) {
    case 'T': return host_point{route_clamp16(cx), route_clamp16(b.y1)};
    case 'B': return host_point{route_clamp16(cx), route_clamp16(b.y2)};
    case 'R': return host_point{route_clamp16(b.x2), route_clamp16(cy)};
    default: return host_point{route_clamp16(b.x1), route_clamp16(cy)};
    }
}

}  // namespace

int32_t pfd_snap_coordinate(int32_t v, int32_t g)
{
    if (g < 1) return v;
    const int64_t snapped = static_cast<int64_t>(g) * ((static_cast<int64_t>(v) + g / 2) / g);
    return route_clamp16(snapped);
}

char pfd_clip_to_side(const host_rect *rect, host_point *moving, host_point fixed)
{
    if (!rect || !moving) return ' ';
    const box b = normalised(*rect);
    spot p{static_cast<double>(moving->x), static_cast<double>(moving->y)};
    spot q{static_cast<double>(fixed.x), static_cast<double>(fixed.y)};
    for (int round = 0; round < k_clip_rounds; ++round) {
        const uint32_t code_p = outcode(p, b), code_q = outcode(q, b);
        if (code_p & code_q) return ' ';
        if (!code_p && !code_q) return ' ';
        const bool sloped = p.x != q.x && p.y != q.y;
        const double k = sloped ? (p.y - q.y) / (p.x - q.x) : 0.0;
        /* An end outside is clipped first; from inside, the other end's
         * crossing names the side. */
        spot &clipped = code_p ? p : q;
        const char side = clip_point(clipped, k, sloped, b);
        if (!within_side(side, clipped, b)) continue;
        *moving = side_midpoint(side, b);
        return side;
    }
    return ' ';
}

int32_t pfd_segments_collinear(const pfd_object *a, const pfd_object *b)
{
    const pfd_arrow *sa = route_arrow(a), *sb = route_arrow(b);
    if (!sa || !sb) return 0;
    const pfd_arrow *first = route_arrow(sa->first_seg);
    if (first && first->curve) return 0;
    const int32_t dxa = sa->head_x - sa->tail_x, dya = sa->head_y - sa->tail_y;
    const int32_t dxb = sb->head_x - sb->tail_x, dyb = sb->head_y - sb->tail_y;
    if (dxa != 0 && dxb != 0) {
        const double slope_a = static_cast<double>(dya) / dxa, slope_b = static_cast<double>(dyb) / dxb;
        return fabs(slope_a - slope_b) < 1.053671212772351e-5 ? 1 : 0;
    }
    if (dxa != 0) return dyb == 0 ? 1 : 0;
    return dxb == 0 || dya == 0 ? 1 : 0;
}

double pfd_join_position(const pfd_object *segment, int32_t x, int32_t y)
{
    const pfd_arrow *a = route_arrow(segment);
    if (!a) return 0;
    if (a->head_x != a->tail_x) return static_cast<double>(x - a->tail_x) / (a->head_x - a->tail_x);
    if (a->head_y != a->tail_y) return static_cast<double>(y - a->tail_y) / (a->head_y - a->tail_y);
    return 0;
}
