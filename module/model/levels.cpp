/* levels.cpp: sub-diagram depths of objects and the side of a node an arrow
 * end rests on. */
#include "model/model.h"

namespace {

/* The centre of the snap cell holding v: the nearest multiple of the step,
 * halves rounding up. Floor division, so negative coordinates snap the same
 * way as positive ones. */
int32_t snap_to(int32_t v, int32_t step)
{
    if (step <= 0) return v;
    const int64_t shifted = static_cast<int64_t>(v) + step / 2;
    int64_t cells = shifted / step;
    if (shifted % step != 0 && shifted < 0) --cells;
    return static_cast<int32_t>(cells * step);
}

/* Where `coordinate` lies along an edge from `low` to `high`; the middle of
 * an edge with no length. */
double along(int32_t coordinate, int32_t low, int32_t high)
{
    if (high == low) return 0.5;
    return static_cast<double>(coordinate - low) / static_cast<double>(high - low);
}

bool has_no_side(int32_t type) { return type == PFD_T_ARROW || type == PFD_T_TEXT || type == PFD_T_TITLE; }

int32_t distance(int32_t a, int32_t b)
{
    const int64_t d = static_cast<int64_t>(a) - b;
    return static_cast<int32_t>(d < 0 ? -d : d);
}

inline int32_t smaller(int32_t a, int32_t b) { return a < b ? a : b; }

}  // namespace

void pfd_set_levels(pfd_object *first, int32_t depth)
{
    for (pfd_object *object = first; object; object = object->next) {
        pfd_prefetch_side(object->next);
        object->level = depth;
        if (object->type == PFD_T_ARROW) {
            const pfd_arrow *arrow = static_cast<const pfd_arrow *>(object->geom);
            for (pfd_object *segment = arrow ? arrow->next_seg : nullptr; segment;) {
                segment->level = depth;
                const pfd_arrow *next = static_cast<const pfd_arrow *>(segment->geom);
                segment = next ? next->next_seg : nullptr;
            }
            continue;
        }
        if (object->subdiagram) pfd_set_levels(object->subdiagram->first, depth + 1);
    }
}

void pfd_attach_side(const pfd_defaults *defaults, const pfd_object *node, int32_t x, int32_t y, char *side,
                     double *position)
{
    char found_side = ' ';
    double found_position = -1;
    if (node && !has_no_side(node->type)) {
        int32_t left = node->rect[0], top = node->rect[1], right = node->rect[2], bottom = node->rect[3];
        if (const pfd_node_geom *geom = static_cast<const pfd_node_geom *>(node->geom)) {
            left = geom->left;
            top = geom->top;
            right = geom->right;
            bottom = geom->bottom;
        }
        const int32_t step = defaults ? defaults->snap : 0;
        const int32_t dl = distance(left, x), dr = distance(right, x);
        const int32_t dt = distance(top, y), db = distance(bottom, y);
        if (smaller(dl, dr) < smaller(dt, db)) {
            found_side = dl < dr ? 'L' : 'R';
            found_position = along(snap_to(y, step), top, bottom);
        } else {
            found_side = dt < db ? 'T' : 'B';
            found_position = along(snap_to(x, step), left, right);
        }
        if (defaults && defaults->center) found_position = 0.5;
    }
    if (side) *side = found_side;
    if (position) *position = found_position;
}
