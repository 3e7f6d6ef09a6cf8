// surface_ops.cpp: table 10's off-screen surfaces: create, resize, release, copy between devices, pixels.
//
//   host_gfx_create_surface  a surface of the window's kind filled with the
//                            window's background (its explicit colour when
//                            flag 0x80000000 is set, else its class colour),
//                            which *background receives: a raster window gets
//                            a raster surface, a recorder window a recorder
//                            only when GfxContext::recorder_surfaces() is on,
//                            a vector window none. Null for a null window,
//                            sizes outside 1..32767, or storage refused.
//   host_gfx_resize_surface  a surface made here takes a new size (what was
//                            drawn stays at the top left). HOST_E_RANGE for
//                            other devices or bad sizes.
//   host_gfx_release         gives a surface made here back (with the point
//                            lists it lent); HOST_E_RANGE for anything else.
//   host_gfx_copy_area       copies rect (inclusive corners, either order) of
//                            one device to a point of another; HOST_E_RANGE
//                            for devices that are not live or a null rect,
//                            HOST_E_UNAVAILABLE when the target cannot take
//                            the source's pictures.
//   host_gfx_bitmap_data     the pixels of a raster device (ARGB rows; the
//                            stride in pixels); HOST_E_UNAVAILABLE for others.
#include "gfx/gfx_ops.h"

#include "gfx/cairo_image.h"
#include "gfx/colors.h"
#include "gfx/device.h"
#include "gfx/gfx_context.h"
#include "gfx/op_guard.h"
#include "gfx/recorder.h"

#include <algorithm>
#include <memory>

namespace duv {

namespace {

constexpr uint32_t kExplicitColour = 0x80000000u;

host_color window_background(const host_window &window)
{
    return (window.flags & kExplicitColour) ? window.explicit_color : window.class_color;
}

std::unique_ptr<Device> surface_like(const Device *screen, int32_t width, int32_t height, host_color background)
{
    if (!screen) return nullptr;
    switch (screen->kind()) {
    case DeviceKind::raster: {
        // A picture being written to a file keeps no pixels to show: a
        // buffer the size of the page would only take memory (an
        // off-screen copy serves windows, which do).
        if (!screen->keeps_pixels()) return nullptr;
        const Rgb8 fill = colors().rgb8(background).value_or(Rgb8{255, 255, 255});
        auto surface = std::make_unique<CairoImageDevice>(width, height, fill);
        if (surface->record()->flags & HOST_DEV_CANNOT_DRAW) return nullptr;
        return surface;
    }
    case DeviceKind::recorder:
        if (!gfx().recorder_surfaces()) return nullptr;
        return std::make_unique<RecorderDevice>(width, height);
    default:
        return nullptr;
    }
}

bool side_ok(int32_t v)
{
    return v >= 1 && v <= CairoImageDevice::kMaxSide;
}

}  // namespace

host_device *ops::host_gfx_create_surface(host_window *window, int32_t width, int32_t height, host_color *background)
{
    if (!window || !side_ok(width) || !side_ok(height)) return nullptr;
    return guarded_or<host_device *>(nullptr, [&]() -> host_device * {
        const host_color bg = window_background(*window);
        std::unique_ptr<Device> surface = surface_like(Device::from(window->device), width, height, bg);
        if (!surface) return nullptr;
        host_device *record = gfx().adopt_surface(std::move(surface));
        if (background) *background = bg;
        return record;
    });
}

int32_t ops::host_gfx_resize_surface(host_device *surface, int32_t width, int32_t height)
{
    if (!gfx().is_surface(surface) || !side_ok(width) || !side_ok(height)) return HOST_E_RANGE;
    return guarded([&] { return Device::from(surface)->resize(width, height); });
}

int32_t ops::host_gfx_release(host_device *surface)
{
    return guarded([&] { return gfx().release_surface(surface) ? HOST_OK : HOST_E_RANGE; });
}

int32_t ops::host_gfx_copy_area(host_device *source, const host_rect *rect, host_device *target, host_point at)
{
    Device *from = Device::from(source);
    Device *to = Device::from(target);
    if (!from || !to || !rect) return HOST_E_RANGE;
    const host_rect r{std::min(rect->x1, rect->x2), std::min(rect->y1, rect->y2), std::max(rect->x1, rect->x2),
                      std::max(rect->y1, rect->y2)};
    return guarded([&] { return to->copy_from(*from, r, at); });
}

int32_t ops::host_gfx_bitmap_data(host_device *surface, const uint32_t **pixels, int32_t *stride, int32_t *width,
                                  int32_t *height)
{
    Device *device = Device::from(surface);
    if (!device || !pixels || !stride || !width || !height) return HOST_E_RANGE;
    return guarded([&] {
        if (!device->pixels(pixels, stride)) return HOST_E_UNAVAILABLE;
        *width = device->record()->width;
        *height = device->record()->height;
        return HOST_OK;
    });
}

}  // namespace duv
