/* compress.cpp: the compressed view: compress steps and going back from
 * them. A step divides every coordinate of the view on screen by the
 * factor f = 100 / (100 - COMPRESS_PCT) right of the palette's margin (or,
 * with SCALEOPT 1, fits the whole diagram into the window at once); the
 * scroll positions follow the scale. The objects themselves are
 * compress_objects.cpp's business. */
#include "interact/compress.h"

#include "interact/compress_objects.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double k_default_factor = 2; /* COMPRESS_PCT 50 */

/* f for the widget's COMPRESS_PCT. */
double step_factor(const pfd_widget *widget)
{
    const double percent = widget->factor;
    if (!(percent >= 0 && percent < 100)) return k_default_factor;
    return 100 / (100 - percent);
}

int32_t truncated(double v)
{
    if (!(v > INT32_MIN)) return INT32_MIN;
    if (v > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(v);
}

/* Scroll positions and page lengths of both axes scaled (by 1 / f while
 * compressing, by f^n while going back), then the scroll applied. The
 * axis range grows when a position would lie beyond it. */
void scale_scroll(pfd_widget *widget, double scale)
{
    host_region *r = widget->region;
    if (!r) return;
    for (int32_t axis = 0; axis < 2; ++axis) {
        const int32_t position = truncated((axis == 0 ? r->scroll_x : r->scroll_y) * scale);
        const int32_t page = truncated(r->page[axis] * scale);
        const int32_t range_end = std::max(r->scroll_max[axis], position);
        if (page > 0 || range_end != r->scroll_max[axis]) host_win_set_scroll_range(r, axis, range_end, page);
        host_win_scroll(r, 7, axis, position);
    }
    host_win_scroll_apply(r);
}

bool on_view(const pfd_widget *widget, const pfd_object *o)
{
    return o != widget->title_object && o->type != PFD_T_TITLE && o->geom;
}

struct box {
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    void take(int32_t x, int32_t y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    bool empty() const { return left > right; }
};

/* Every arrow segment's ends and every node's rectangle, the title aside. */
box diagram_box(const pfd_widget *widget)
{
    box b;
    for (const pfd_object *o = widget->first_object; o; o = o->next) {
        if (!on_view(widget, o)) continue;
        if (o->type != PFD_T_ARROW) {
            const auto *g = static_cast<const pfd_node_geom *>(o->geom);
            b.take(g->left, g->top);
            b.take(g->right, g->bottom);
            continue;
        }
        int32_t guard = 0;
        for (const pfd_object *s = o; s && guard < (1 << 20); ++guard) {
            const auto *a = static_cast<const pfd_arrow *>(s->geom);
            b.take(a->tail_x, a->tail_y);
            b.take(a->head_x, a->head_y);
            s = a->next_seg;
        }
    }
    return b;
}

/* The drawing area's width and height. */
void drawing_size(const pfd_widget *widget, int32_t *width, int32_t *height)
{
    if (const host_region *r = widget->region) {
        *width = r->x2 - r->x1;
        *height = r->y2 - r->y1;
        return;
    }
    *width = widget->region_width;
    *height = widget->region_height;
}

/* Fit to the window: the view goes to the scroll minimum, and when the
 * diagram does not fit already, COMPRESS_PCT is chosen so that one step
 * makes it fit. False when there is nothing to do. */
bool fit_factor(pfd_widget *widget, double *f)
{
    if (host_region *r = widget->region) {
        host_win_scroll(r, 7, 0, r->scroll_min[0]);
        host_win_scroll(r, 7, 1, r->scroll_min[1]);
        host_win_scroll_apply(r);
    }
    const box b = diagram_box(widget);
    if (b.empty()) return false;
    int32_t width = 0, height = 0;
    drawing_size(widget, &width, &height);
    if (b.right < width && b.bottom < height) return false;
    const double right = b.right + (b.left > 0 ? b.left : 0);
    const double bottom = b.bottom + (b.top > 0 ? b.top : 0);
    const double across = width > PFD_COMPRESS_MARGIN ? right / (width - PFD_COMPRESS_MARGIN) : right;
    const double down = height > 0 ? bottom / height : bottom;
    *f = std::max(across, down);
    if (!(*f >= 1)) *f = 1;
    widget->factor = 100 - 100 / *f;
    return true;
}

}  // namespace

void pfd_compress(pfd_widget *widget, int32_t first)
{
    if (!widget || !widget->defaults) return;
    double f = 0;
    if (widget->defaults->scaleopt == 1 && first) {
        if (!fit_factor(widget, &f)) return;
    } else {
        f = step_factor(widget);
        scale_scroll(widget, 1 / f);
    }
    const int32_t passes = widget->compress_level + 1;
    for (pfd_object *o = widget->first_object; o; o = o->next)
        if (on_view(widget, o)) pfd_compress_object(widget, o, f, passes);
    widget->compress_level = passes;
}

int32_t pfd_uncompress(pfd_widget *widget, int32_t level)
{
    if (!widget || !widget->defaults || widget->compress_level <= 0) return 1;
    const int32_t target = std::clamp(level, 0, widget->compress_level);
    const double f = step_factor(widget);
    scale_scroll(widget, std::pow(f, widget->compress_level - target));
    widget->compress_level = target;
    for (pfd_object *o = widget->first_object; o; o = o->next) {
        if (!on_view(widget, o)) continue;
        if (target == 0)
            pfd_uncompress_object(widget, o);
        else
            pfd_compress_object(widget, o, f, target);
    }
    return 0;
}
