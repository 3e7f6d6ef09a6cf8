// stateful_device.cpp: the state calls of the devices that draw.
#include "gfx/stateful_device.h"

namespace duv {

// Keeps each setting in state_ for later drawing, and calls line_changed or clip_changed only when
// a new line, clip, origin or page corner really differs. The other settings change without notice
// to the derived device.
int32_t StatefulDevice::set_color(host_color color)
{
    state_.set_color(color);
    return HOST_OK;
}

int32_t StatefulDevice::set_back_color(host_color color)
{
    state_.set_back_color(color);
    return HOST_OK;
}

int32_t StatefulDevice::set_line(int32_t width, int32_t style, int32_t mode)
{
    if (state_.set_line(width, style, mode)) line_changed();
    return HOST_OK;
}

int32_t StatefulDevice::draw_mode(int32_t mode)
{
    state_.set_draw_mode(mode);
    return HOST_OK;
}

int32_t StatefulDevice::clip(std::span<const host_rect> rects)
{
    if (state_.set_clip(rects)) clip_changed();
    return HOST_OK;
}

int32_t StatefulDevice::set_origin(int32_t x, int32_t y)
{
    if (state_.set_origin(x, y)) clip_changed();
    return HOST_OK;
}

void StatefulDevice::set_page_corner(int32_t left, int32_t top)
{
    // The corner shifts ox() and oy() just as the origin does, so a new one makes the applied clip
    // stale: origin 10 with corner 100 gives an offset of -90.
    if (corner_.x == left && corner_.y == top) return;
    corner_ = Corner{left, top};
    clip_changed();
}

int32_t StatefulDevice::set_font(const host_font *font)
{
    state_.set_font(font);
    return HOST_OK;
}

int32_t StatefulDevice::move_to(int32_t x, int32_t y)
{
    state_.pen = host_point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    return HOST_OK;
}

int32_t StatefulDevice::line_to(int32_t x, int32_t y)
{
    // The old pen is saved before it is overwritten, since it is where the line starts.
    const host_point from = state_.pen;
    state_.pen = host_point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    return line(from.x, from.y, x, y);
}

}  // namespace duv
