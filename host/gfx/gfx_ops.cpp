// gfx_ops.cpp: graphics operations of tables 10, 11, 12 and 14: check the arguments, then the current device.
//
// Index
//   1. Argument checks
//   2. Table 10: devices
//   3. Table 11: drawing state, primitives and point lists
//   4. Table 12: text
//   5. Table 14: pointer
#include "gfx/gfx_ops.h"

#include "gfx/colors.h"
#include "gfx/device.h"
#include "gfx/gfx_context.h"
#include "gfx/op_guard.h"

#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

namespace duv {

// ---- 1. Argument checks -----------------------------------------------------

namespace {

// Validates the arguments of the graphics operations and forwards good calls to a device. A
// drawing operation first works out whether its arguments are acceptable and gives the verdict to
// draw_if, which refuses bad ones before touching a device and otherwise runs the call on the
// context's current device, with exceptions turned into codes. Operations that take a device
// record resolve it themselves. Point lists and the pointer shape are kept by the context, not by
// a device.
bool is_coord(int32_t v)
{
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

bool is_coord(int32_t x, int32_t y)
{
    return is_coord(x) && is_coord(y);
}

// Widths, heights and radii: 16-bit and not negative.
bool is_extent(int32_t v)
{
    // Zero is a valid extent, and 32767 is the largest.
    return v >= 0 && v <= std::numeric_limits<int16_t>::max();
}

bool is_fill(int32_t fill)
{
    return fill == kFillOutline || fill == kFillSolid || fill == kFillBackOutlined;
}

bool is_live_color(host_color color)
{
    // A colour counts as live when the colour table can give its RGB value.
    return colors().rgb8(color).has_value();
}

// Runs a drawing call on the current device, or answers HOST_E_RANGE when
// the arguments were found bad.
template <class Call>
int32_t draw_if(bool arguments_ok, Call &&call)
{
    if (!arguments_ok) return HOST_E_RANGE;
    // The device is looked up anew for each call, so a selection takes effect with the next
    // drawing call. The lookup sits inside the guard, so an exception from it becomes a code as
    // well.
    return guarded([&] { return call(gfx().current()); });
}

int32_t arc_or_pie(bool pie, int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64,
                   int32_t extent64)
{
    // Only the centre and radii are checked; the two angles reach the device as given, whatever
    // their value.
    bool ok = is_coord(cx, cy) && is_extent(rx) && is_extent(ry);
    return draw_if(ok, [&](Device &device) {
        return pie ? device.pie(cx, cy, rx, ry, start64, extent64)
                   : device.arc(cx, cy, rx, ry, start64, extent64);
    });
}

}  // namespace

// ---- 2. Table 10: devices ---------------------------------------------------

host_device *ops::host_gfx_device(void)
{
    // With nothing selected this is the record of the window's device, or else of the default
    // recorder.
    return guarded_or<host_device *>(nullptr, [] { return gfx().current().record(); });
}

int32_t ops::host_gfx_device_info(host_device *device, host_device_info *info)
{
    Device *resolved = Device::from(device);
    if (!resolved || !info) return HOST_E_RANGE;
    return guarded([&] {
        resolved->info(*info);
        return HOST_OK;
    });
}

int32_t ops::host_gfx_select_device(host_device *device)
{
    // Null is passed on, as it means going back to the window's device; select itself refuses a
    // record that is not live.
    return guarded([&] { return gfx().select(device); });
}

// ---- 3. Table 11: drawing state, primitives and point lists -----------------

int32_t ops::host_gfx_set_color(host_color color)
{
    return draw_if(is_live_color(color), [&](Device &d) { return d.set_color(color); });
}

int32_t ops::host_gfx_set_back_color(host_color color)
{
    return draw_if(is_live_color(color), [&](Device &d) { return d.set_back_color(color); });
}

int32_t ops::host_gfx_set_line(int32_t width, int32_t style, int32_t mode)
{
    // The width shares the extent limits, so 0 is accepted; mode only has to be non-negative.
    bool ok = is_extent(width) && style >= kLineSolid && style <= kLineDotted && mode >= 0;
    return draw_if(ok, [&](Device &d) { return d.set_line(width, style, mode); });
}

int32_t ops::host_gfx_draw_mode(int32_t mode)
{
    bool ok = mode == kDrawNormal || mode == kDrawXor;
    return draw_if(ok, [&](Device &d) { return d.draw_mode(mode); });
}

int32_t ops::host_gfx_clip(const host_rect *rects, int32_t count)
{
    // No rectangles at all is a valid request, even with a null pointer, and reaches the device as
    // an empty span.
    bool ok = count == 0 || (count > 0 && rects);
    return draw_if(ok, [&](Device &d) {
        return d.clip(std::span<const host_rect>(rects, count > 0 ? static_cast<size_t>(count) : 0));
    });
}

int32_t ops::host_gfx_set_origin(int32_t x, int32_t y)
{
    return draw_if(is_coord(x, y), [&](Device &d) { return d.set_origin(x, y); });
}

int32_t ops::host_gfx_rect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t fill)
{
    // Each value is checked by itself: x 32000 with width 1000 passes although the right edge,
    // 33000, lies beyond 16 bits.
    bool ok = is_coord(x, y) && is_extent(width) && is_extent(height) && is_fill(fill);
    return draw_if(ok, [&](Device &d) { return d.rect(x, y, width, height, fill); });
}

int32_t ops::host_gfx_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    bool ok = is_coord(x1, y1) && is_coord(x2, y2);
    return draw_if(ok, [&](Device &d) { return d.line(x1, y1, x2, y2); });
}

int32_t ops::host_gfx_move_to(int32_t x, int32_t y)
{
    return draw_if(is_coord(x, y), [&](Device &d) { return d.move_to(x, y); });
}

int32_t ops::host_gfx_line_to(int32_t x, int32_t y)
{
    return draw_if(is_coord(x, y), [&](Device &d) { return d.line_to(x, y); });
}

int32_t ops::host_gfx_arc(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64,
                          int32_t extent64)
{
    return arc_or_pie(false, cx, cy, rx, ry, start64, extent64);
}

int32_t ops::host_gfx_pie(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64,
                          int32_t extent64)
{
    return arc_or_pie(true, cx, cy, rx, ry, start64, extent64);
}

host_point *ops::host_gfx_poly_alloc(host_device *device, int32_t count)
{
    if (!Device::from(device)) return nullptr;
    // The list is recorded under this device, so releasing a surface frees the lists asked of it.
    // A count outside 1 to kMaxPoints gives null from allocate_points.
    return guarded_or<host_point *>(nullptr, [&] { return gfx().allocate_points(count, device); });
}

host_point *ops::host_gfx_poly_alloc_mem(int32_t count)
{
    // The null owner keeps the list apart from every surface, so it outlives their release and
    // goes with host_gfx_poly_free or a reset.
    return guarded_or<host_point *>(nullptr, [&] { return gfx().allocate_points(count, nullptr); });
}

int32_t ops::host_gfx_polygon(const host_point *points, int32_t count, int32_t kind)
{
    // Unlike clipping, a null pointer is refused here even for a count of 0. The upper limit
    // equals the largest list the context hands out.
    bool ok = points && count >= 0 && count <= GfxContext::kMaxPoints &&
              (kind == kPolygonOpen || kind == kPolygonFilled);
    return draw_if(ok, [&](Device &d) {
        // The cast relies on the check above: a count of -1 would become an enormous size.
        return d.polygon(std::span<const host_point>(points, static_cast<size_t>(count)), kind);
    });
}

int32_t ops::host_gfx_point(int32_t x, int32_t y)
{
    return draw_if(is_coord(x, y), [&](Device &d) { return d.point(x, y); });
}

int32_t ops::host_gfx_flush(void)
{
    return draw_if(true, [](Device &d) { return d.flush(); });
}

int32_t ops::host_gfx_poly_free(host_point *points)
{
    // The pointer must be the start of a list that is still held; freeing it twice gives
    // HOST_E_RANGE the second time.
    return guarded([&] { return gfx().release_points(points) ? HOST_OK : HOST_E_RANGE; });
}

// ---- 4. Table 12: text ------------------------------------------------------

int32_t ops::host_gfx_set_font(host_font *font)
{
    // Null selects the device's default font.
    return draw_if(true, [&](Device &d) { return d.set_font(font); });
}

int32_t ops::host_gfx_text(int32_t x, int32_t y, const char *text, int32_t count)
{
    // The length comes from count alone, so the text needs no terminating NUL, and a count of 0
    // passes an empty view.
    bool ok = is_coord(x, y) && text && count >= 0;
    return draw_if(ok, [&](Device &d) {
        return d.text(x, y, std::string_view(text, static_cast<size_t>(count)));
    });
}

int32_t ops::host_gfx_text_metrics(int32_t *ascent, int32_t *descent, int32_t *cell_width,
                                   int32_t *margin)
{
    bool ok = ascent && descent && cell_width && margin;
    return draw_if(ok, [&](Device &d) {
        // The metrics are fetched whole before the first output is written, so a device that
        // throws leaves all four outputs untouched.
        TextMetrics metrics = d.text_metrics();
        *ascent = metrics.ascent;
        *descent = metrics.descent;
        *cell_width = metrics.cell_width;
        *margin = metrics.margin;
        return HOST_OK;
    });
}

int32_t ops::host_gfx_text_width(const char *text, int32_t count)
{
    bool ok = text && count >= 0;
    // Nothing is drawn, but the width is still asked of the current device, so it can change with
    // the selection.
    return draw_if(ok, [&](Device &d) {
        return d.text_width(std::string_view(text, static_cast<size_t>(count)));
    });
}

int32_t ops::host_gfx_line_end(host_device *device)
{
    Device *resolved = Device::from(device);
    if (!resolved) return HOST_E_RANGE;
    // The cast keeps the result within 0 to 255: a byte of 0x85 comes back as 133, where a signed
    // char would give -123.
    return static_cast<unsigned char>(resolved->line_end());
}

// ---- 5. Table 14: pointer ---------------------------------------------------

int32_t ops::host_gfx_set_pointer(int32_t shape)
{
    if (!GfxContext::is_pointer_shape(shape)) return HOST_E_RANGE;
    return guarded([&] {
        // The shape is only stored in the context here; no device is called.
        gfx().set_pointer_shape(shape);
        return HOST_OK;
    });
}

}  // namespace duv
