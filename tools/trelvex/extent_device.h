// extent_device.h: a device that draws nothing and keeps only the box around
// what was drawn, for sizing a picture to its diagram.
#pragma once

#include "gfx/stateful_device.h"

#include <cstdint>

namespace trelvex {

// Measures text exactly as the picture devices (PNG, SVG, PDF) do, so that a
// widget laid out on it draws the same picture on them; keeps no calls, so
// measuring a diagram of a hundred thousand objects costs no memory. It
// passes for a recorder: the widget then buffers nothing in pictures of
// its window's size. Fills and lines across the whole device (a background,
// the page breaks of a compressed view) do not count.
class ExtentDevice : public duv::StatefulDevice {
public:
    explicit ExtentDevice(int32_t side);

    int32_t right() const { return right_; }
    int32_t bottom() const { return bottom_; }
    // Start the box again (what was drawn on the way to a view does not count).
    void forget() { right_ = bottom_ = 0; }

    int32_t flush() override { return HOST_OK; }
    int32_t rect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t fill) override;
    int32_t line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    int32_t move_to(int32_t x, int32_t y) override;
    int32_t line_to(int32_t x, int32_t y) override;
    int32_t arc(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t, int32_t) override { return take(cx + rx, cy + ry); }
    int32_t pie(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t, int32_t) override { return take(cx + rx, cy + ry); }
    int32_t polygon(std::span<const host_point> points, int32_t kind) override;
    int32_t point(int32_t x, int32_t y) override { return take(x, y); }
    int32_t text(int32_t x, int32_t y, std::string_view bytes) override;

    duv::TextMetrics text_metrics() const override;
    int32_t text_width(std::string_view bytes) const override;
    int32_t resize(int32_t width, int32_t height) override;

private:
    int32_t take(int32_t x, int32_t y);
    bool across(int32_t far) const { return far >= side_ - 1; }

    int32_t side_;
    int32_t right_ = 0, bottom_ = 0;
};

}  // namespace trelvex
