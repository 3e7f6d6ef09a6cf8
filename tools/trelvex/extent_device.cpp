// extent_device.cpp: the box around a drawing, taken call by call.
#include "extent_device.h"

#include "gfx/fonts.h"
#include "gfx/pango_fonts.h"
#include "gfx/png_device.h"

#include <algorithm>

namespace trelvex {

namespace {
// Takes the drawing calls without painting and keeps the farthest right and bottom positions they
// reach. The shapes end in take, which only lets the box grow from 0, after rect and line have
// dropped what spans the device. Text is measured through Pango in the current font at the scale
// below, so the font must be set before the text call.
constexpr double kScale = duv::PngDevice::kDpi / 72.0;  // pixels per point, as the picture devices draw
}

ExtentDevice::ExtentDevice(int32_t side) : StatefulDevice(side, side, duv::DeviceKind::recorder), side_(side) {}

int32_t ExtentDevice::take(int32_t x, int32_t y)
{
    right_ = std::max(right_, x);
    bottom_ = std::max(bottom_, y);
    return HOST_OK;
}

int32_t ExtentDevice::rect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t)
{
    // The size is tested, not the far edge: with a side of 1000, a fill 999 wide is left out
    // wherever it starts, while one 998 wide counts.
    if (across(width) || across(height)) return HOST_OK;
    return take(x + width, y + height);
}

int32_t ExtentDevice::line(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const int32_t x = std::max(x1, x2), y = std::max(y1, y2);
    if (across(x) || across(y)) return HOST_OK;
    return take(x, y);
}

int32_t ExtentDevice::move_to(int32_t x, int32_t y)
{
    StatefulDevice::move_to(x, y);
    return take(x, y);
}

int32_t ExtentDevice::line_to(int32_t x, int32_t y)
{
    StatefulDevice::line_to(x, y);
    return take(x, y);
}

int32_t ExtentDevice::polygon(std::span<const host_point> points, int32_t)
{
    for (const host_point &p : points) take(p.x, p.y);
    return HOST_OK;
}

int32_t ExtentDevice::text(int32_t x, int32_t y, std::string_view bytes)
{
    return take(x + text_width(bytes), y + text_metrics().descent);
}

duv::TextMetrics ExtentDevice::text_metrics() const
{
    return duv::pango_metrics(duv::drawn_font_desc(state_.font), kScale);
}

int32_t ExtentDevice::text_width(std::string_view bytes) const
{
    return duv::pango_text_width(duv::drawn_font_desc(state_.font), bytes, kScale);
}

int32_t ExtentDevice::resize(int32_t width, int32_t height)
{
    set_size(width, height);
    return HOST_OK;
}

}  // namespace trelvex
