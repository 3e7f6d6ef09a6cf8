/* draw_env.cpp: the environment of a draw (device, background, drawing area,
 * clip) and the primitives that keep within the host's argument rules. */
#include "draw/draw_internal.h"

namespace {

constexpr uint32_t k_own_background = 0x80000000u;

// Negative sizes become 0 and large ones stop at 32767.
int32_t clamp_size(int32_t v)
{
    return v < 0 ? 0 : v > INT16_MAX ? INT16_MAX : v;
}

/* Vertical over horizontal resolution of the device drawn on; 1 when the
 * host cannot say. */
double resolution_ratio()
{
    host_device_info info = {};
    host_device *device = host_gfx_device();
    if (!device || host_gfx_device_info(device, &info) != 0) return 1.0;
    // Written as a negated comparison so that NaN is turned away along with 0 and negative values.
    // The arrow code uses the inverse of the result.
    if (!(info.res_x > 0.0) || !(info.res_y > 0.0)) return 1.0;
    return info.res_y / info.res_x;
}

} // namespace

// Coordinates past the 16-bit range stick to its edge instead of wrapping to the other side: 40000
// becomes 32767, not -25536.
int16_t pfd_clamp16(int32_t v)
{
    return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

host_point pfd_point(int32_t x, int32_t y)
{
    return host_point{pfd_clamp16(x), pfd_clamp16(y)};
}

int32_t pfd_can_draw(const pfd_widget *widget)
{
    if (!widget || widget->repaint_suspended || !widget->draw_device) return 0;
    return (widget->draw_device->flags & HOST_DEV_CANNOT_DRAW) ? 0 : 1;
}

host_color pfd_background_color(const pfd_widget *widget)
{
    if (!widget) return HOST_NO_COLOR;
    const pfd_defaults *d = widget->defaults;
    // An output background of 0 falls through to the choices below, print options included.
    if (widget->output_device && widget->output_background) return widget->output_background;
    if (d && d->xopts == 1 && d->white) return d->white;
    if (d && d->xopts == 2 && d->black) return d->black;
    const host_window *window = widget->window;
    if (window) {
        // The flag on either the region or the window is enough to select the window's explicit
        // colour.
        const bool own = (widget->region && (widget->region->flags & k_own_background)) ||
                         (window->flags & k_own_background);
        return own ? window->explicit_color : window->class_color;
    }
    if (widget->background_color) return widget->background_color;
    return d && d->white ? d->white : HOST_NO_COLOR;
}

// Needs a widget that is not null. The resolution is read from the host's current graphics device,
// so that device has to be selected before this call.
void pfd_draw_env_init(pfd_draw_env *env, pfd_widget *widget)
{
    env->widget = widget;
    env->defaults = widget->defaults;
    env->background = pfd_background_color(widget);
    env->output = widget->output_device ? 1 : 0;
    env->res_ratio = resolution_ratio();
    // Scales that are not positive count as 1. Likewise k is at least 1, so callers can divide by
    // it: compress_level 2 gives 3.
    env->sx = widget->scale_x > 0.0 ? widget->scale_x : 1.0;
    env->sy = widget->scale_y > 0.0 ? widget->scale_y : 1.0;
    env->k = widget->compress_level > 0 ? widget->compress_level + 1 : 1;
}

int32_t pfd_strip_width(const pfd_widget *widget)
{
    return widget->palette_visible ? PFD_STRIP_SHOWN : PFD_STRIP_HIDDEN;
}

// The result is inclusive and in scrolled coordinates. A region 200 wide, scrolled by 50, with a
// strip of 30 gives x from 80 to 250. With neither region nor device the extents are 0.
host_rect pfd_drawing_area(const pfd_widget *widget, int32_t strip)
{
    const host_region *region = widget->region;
    int32_t ox = 0, oy = 0, width = 0, height = 0;
    if (region) {
        ox = region->scroll_x;
        oy = region->scroll_y;
        width = region->x2 - region->x1;
        height = region->y2 - region->y1;
    } else if (const host_device *device = widget->draw_device) {
        // Width and height are pixel counts, so the last inclusive pixel is one less.
        width = device->width - 1;
        height = device->height - 1;
    }
    // A strip wider than the area stops at the right edge, so the left edge never passes it.
    const int32_t left = strip < width ? strip : width;
    return host_rect{pfd_clamp16(ox + left), pfd_clamp16(oy), pfd_clamp16(ox + width), pfd_clamp16(oy + height)};
}

void pfd_clip_to(const host_rect *rect)
{
    // Inclusive corners that coincide still hold one pixel; only a reversed rectangle counts as
    // empty.
    if (rect->x2 < rect->x1 || rect->y2 < rect->y1) {
        /* Nothing may be drawn: a clip that holds no pixel. */
        const host_rect none = {INT16_MIN, INT16_MIN, INT16_MIN, INT16_MIN};
        host_gfx_clip(&none, 1);
        return;
    }
    host_gfx_clip(rect, 1);
}

// `extra` is added to the strip, moving the left edge of the clip further right.
void pfd_clip_drawing_area(const pfd_widget *widget, int32_t extra)
{
    const host_rect area = pfd_drawing_area(widget, pfd_strip_width(widget) + extra);
    pfd_clip_to(&area);
}

void pfd_fill_rect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    host_gfx_rect(pfd_clamp16(x), pfd_clamp16(y), clamp_size(width), clamp_size(height), 1);
}

void pfd_frame_rect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    host_gfx_rect(pfd_clamp16(x), pfd_clamp16(y), clamp_size(width), clamp_size(height), 0);
}

void pfd_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    host_gfx_line(pfd_clamp16(x1), pfd_clamp16(y1), pfd_clamp16(x2), pfd_clamp16(y2));
}

void pfd_pie(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64, int32_t extent64)
{
    host_gfx_pie(pfd_clamp16(cx), pfd_clamp16(cy), clamp_size(rx), clamp_size(ry), start64, extent64);
}

void pfd_arc(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64, int32_t extent64)
{
    host_gfx_arc(pfd_clamp16(cx), pfd_clamp16(cy), clamp_size(rx), clamp_size(ry), start64, extent64);
}

// The points are copied into a list borrowed from the host, which is handed back once the polygon
// is drawn; the caller keeps its own array. For output the list comes from the output device,
// otherwise from memory.
void pfd_polygon(const pfd_draw_env *env, const host_point *points, int32_t count, int32_t kind)
{
    if (count < 1) return;
    host_point *list = env->output ? host_gfx_poly_alloc(env->widget->output_device, count)
                                   : host_gfx_poly_alloc_mem(count);
    if (!list) {
        /* The host could not lend a list: draw from ours. */
        host_gfx_polygon(points, count, kind);
        return;
    }
    for (int32_t i = 0; i < count; ++i) list[i] = points[i];
    host_gfx_polygon(list, count, kind);
    host_gfx_poly_free(list);
}

void pfd_polygon_outline(const pfd_draw_env *env, const host_point *points, int32_t count)
{
    enum { k_most = 16 };
    // One slot is reserved for the repeated first point, so 15 points are the most; with more, or
    // with none, nothing is drawn.
    if (count < 1 || count >= k_most) return;
    host_point closed[k_most];
    for (int32_t i = 0; i < count; ++i) closed[i] = points[i];
    closed[count] = points[0];
    pfd_polygon(env, closed, count + 1, 1);
}
