// stateful_device.h: a device that keeps the drawing state in a DrawState and tells itself
// when the line or the clip changed.
#pragma once

#include "gfx/device.h"
#include "gfx/draw_state.h"

#include <cstdint>
#include <span>

namespace duv {

// The state calls of the devices that draw (Cairo's, the SVG writer): each
// setting is kept until changed, and a change of the line or of the clip
// (the clip is relative to the origin) is passed on to the device, which
// applies it to its backend when it next draws.
class StatefulDevice : public Device {
public:
    int32_t set_color(host_color color) override;
    int32_t set_back_color(host_color color) override;
    int32_t set_line(int32_t width, int32_t style, int32_t mode) override;
    int32_t draw_mode(int32_t mode) override;
    int32_t clip(std::span<const host_rect> rects) override;
    int32_t set_origin(int32_t x, int32_t y) override;
    int32_t set_font(const host_font *font) override;
    // The pen: a line to a point is the line from the pen's place.
    int32_t move_to(int32_t x, int32_t y) override;
    int32_t line_to(int32_t x, int32_t y) override;

    const DrawState &state() const { return state_; }

    // Draw a part of a larger page whose top-left corner lies at (left, top)
    // of the page: every position moves by (-left, -top) beyond the origin,
    // so a band of a picture drawn on its own surface comes out exactly as
    // those rows of the whole picture would.
    void set_page_corner(int32_t left, int32_t top);

protected:
    using Device::Device;

    virtual void line_changed() {}
    virtual void clip_changed() {}
    double ox() const { return state_.origin.x - corner_.x; }
    double oy() const { return state_.origin.y - corner_.y; }

    DrawState state_;

private:
    struct Corner {
        int32_t x = 0, y = 0;
    } corner_;
};

}  // namespace duv
