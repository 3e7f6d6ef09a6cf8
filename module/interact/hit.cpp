/* hit.cpp: finding the object of a kind under a point or meeting a
 * rectangle (the overlap rule: selected objects first, later arrows over
 * earlier ones, the smallest node among overlapping ones), and the
 * segment-against-rectangle test (Cohen-Sutherland outcode clipping). One
 * object's own test is pfd_hit_object (hit_object.cpp). */
#include "interact/hit.h"

#include "interact/hit_object.h"
#include "model/model.h"

namespace {

/* Outcode bits of a point against a rectangle. */
enum : uint32_t { k_above = 1, k_below = 2, k_right = 4, k_left = 8 };

/* Each round clears at least one violated edge of the moved end; a few more
 * rounds absorb the truncation of moved coordinates. */
constexpr int k_max_rounds = 16;

struct bounds {
    int32_t x1, y1, x2, y2;
};

struct end_point {
    double x, y;
};

bounds normalised(const host_rect &rect)
{
    bounds b{rect.x1, rect.y1, rect.x2, rect.y2};
    if (b.x1 > b.x2) {
        const int32_t t = b.x1;
        b.x1 = b.x2;
        b.x2 = t;
    }
    if (b.y1 > b.y2) {
        const int32_t t = b.y1;
        b.y1 = b.y2;
        b.y2 = t;
    }
    return b;
}

/* With `border_outside` a point on the border counts as outside. */
uint32_t outcode(const end_point &p, const bounds &b, bool border_outside)
{
    uint32_t code = 0;
    if (border_outside) {
        if (p.y <= b.y1) code |= k_above;
        if (p.y >= b.y2) code |= k_below;
        if (p.x >= b.x2) code |= k_right;
        if (p.x <= b.x1) code |= k_left;
        return code;
    }
    if (p.y < b.y1) code |= k_above;
    if (p.y > b.y2) code |= k_below;
    if (p.x > b.x2) code |= k_right;
    if (p.x < b.x1) code |= k_left;
    return code;
}

double truncated(double v) { return static_cast<double>(static_cast<int64_t>(v)); }

/* Move `p` onto the first edge its code violates, along the segment p-q.
 * A vertical or horizontal segment moves along its own axis only. */
void clip_to_edge(end_point &p, const end_point &q, uint32_t code, const bounds &b)
{
    const bool vertical = p.x == q.x;
    const bool horizontal = p.y == q.y;
    const double slope = vertical ? 0.0 : (p.y - q.y) / (p.x - q.x);
    if (code & (k_above | k_below)) {
        const double edge = (code & k_above) ? b.y1 : b.y2;
        if (!vertical && !horizontal) p.x = truncated(p.x + (edge - p.y) / slope);
        p.y = edge;
        return;
    }
    const double edge = (code & k_right) ? b.x2 : b.x1;
    if (!vertical && !horizontal) p.y = truncated(p.y + slope * (edge - p.x));
    p.x = edge;
}

const pfd_arrow *arrow_of(const pfd_object *object)
{
    return object && object->type == PFD_T_ARROW ? static_cast<const pfd_arrow *>(object->geom) : nullptr;
}

host_point tail_of(const pfd_arrow *a) { return host_point{a->tail_x, a->tail_y}; }
host_point head_of(const pfd_arrow *a) { return host_point{a->head_x, a->head_y}; }

/* With a rectangle, the first segment in list order (walking each arrow's
 * chain) that meets it: the drop rules visit the arrows crossing a node in
 * that order. */
pfd_object *first_segment_meeting(pfd_object *first, const host_rect *rect)
{
    for (pfd_object *object = first; object; object = object->next) {
        for (pfd_object *s = object; arrow_of(s); s = arrow_of(s)->next_seg)
            if (pfd_segment_meets_rect(rect, tail_of(arrow_of(s)), head_of(arrow_of(s)), 1)) return s;
    }
    return nullptr;
}

bool candidate(const pfd_object *o, int32_t kind)
{
    switch (kind) {
    case PFD_HIT_ANY: return true;
    case PFD_HIT_NODES: return o->type != PFD_T_ARROW;
    case PFD_HIT_SELECTED: return pfd_is_selected(o) != 0;
    case PFD_HIT_UNSELECTED: return pfd_is_selected(o) == 0;
    default: return o->type == kind;
    }
}

/* Selected objects win at once for these kinds. */
bool selected_wins(int32_t kind)
{
    return kind == PFD_HIT_ANY || kind == PFD_HIT_NODES || kind == PFD_HIT_ARROWS;
}

int64_t node_area(const pfd_object *o)
{
    const auto *g = static_cast<const pfd_node_geom *>(o->geom);
    return static_cast<int64_t>(g->bottom - g->top) * (g->right - g->left);
}

/* The walk waits on memory, not on the tests: while one object is tested,
 * the record after the next and the next one's geometry are fetched (the
 * next record itself was asked for one step earlier). */
void prefetch_ahead(const pfd_object *o)
{
    const pfd_object *next = o->next;
    if (!next) return;
    __builtin_prefetch(next->next);
    __builtin_prefetch(next->geom);
}

}  // namespace

int32_t pfd_segment_meets_rect(const host_rect *rect, host_point a, host_point b, int32_t inclusive)
{
    if (!rect) return 0;
    const bounds box = normalised(*rect);
    end_point p{static_cast<double>(a.x), static_cast<double>(a.y)};
    end_point q{static_cast<double>(b.x), static_cast<double>(b.y)};
    bool border_outside = inclusive == 0;
    for (int round = 0; round < k_max_rounds; ++round) {
        const uint32_t code_p = outcode(p, box, border_outside);
        const uint32_t code_q = outcode(q, box, border_outside);
        border_outside = false;
        if (code_p == 0 || code_q == 0) return 1;
        if (code_p & code_q) return 0;
        clip_to_edge(p, q, code_p, box);
    }
    return 0;
}

pfd_object *pfd_hit_test(pfd_widget *widget, int32_t kind, pfd_object *first, host_point point, const host_rect *rect)
{
    if (!widget) return nullptr;
    if (rect && kind == PFD_HIT_ARROWS) return first_segment_meeting(first, rect);
    pfd_object *best = nullptr;
    int64_t best_area = INT32_MAX;
    for (pfd_object *o = first; o; o = o->next) {
        prefetch_ahead(o);
        if (!o->geom || !candidate(o, kind)) continue;
        pfd_object *hit = pfd_hit_object(widget, o, point, rect);
        if (!hit) continue;
        if (selected_wins(kind) && pfd_is_selected(o)) return hit;
        /* A later arrow lies over everything before it; among nodes the
         * smallest wins, the earlier of equal ones. */
        if (o->type == PFD_T_ARROW) {
            best = hit;
            continue;
        }
        const int64_t area = node_area(o);
        if (area < best_area) {
            best = hit;
            best_area = area;
        }
    }
    return best;
}
