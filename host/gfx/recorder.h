// recorder.h: the recorder device, which keeps every drawing call in a plain buffer.
#pragma once

#include "gfx/device.h"
#include "gfx/draw_call.h"
#include "gfx/draw_state.h"

#include <cstddef>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace duv {

// Draws nothing and remembers everything, in order, so that drawing can be
// checked call by call and the host can run without a window. Every call is
// recorded, a repeated state change too: tests see exactly what was asked.
//
// Text uses a fixed-metric font whatever font is selected, so layouts are
// exact and do not depend on the fonts installed: every byte is 7 pixels
// wide, ascent 9, descent 3, cell width 7, margin 1.
class RecorderDevice : public Device {
public:
    static constexpr int32_t kCharWidth = 7;
    static constexpr TextMetrics kMetrics{9, 3, 7, 1};

    RecorderDevice(int width, int height);

    const std::vector<DrawCall> &calls() const { return calls_; }
    std::vector<DrawCall> primitives() const { return primitives_only(calls_); }
    // One call per line ("rect 10 20 30 40 fill=1"), for failure messages.
    std::string dump() const { return duv::dump(calls_); }
    void clear() { calls_.clear(); }

    // The state the calls so far have left.
    const DrawState &state() const { return state_; }

    // Storage-failure testing: once this many calls are held, further calls
    // throw std::bad_alloc as a full store would, and change nothing.
    void set_record_limit(size_t limit) { record_limit_ = limit; }

    int32_t set_color(host_color color) override;
    int32_t set_back_color(host_color color) override;
    int32_t set_line(int32_t width, int32_t style, int32_t mode) override;
    int32_t draw_mode(int32_t mode) override;
    int32_t clip(std::span<const host_rect> rects) override;
    int32_t set_origin(int32_t x, int32_t y) override;
    int32_t set_font(const host_font *font) override;

    int32_t rect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t fill) override;
    int32_t line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    int32_t move_to(int32_t x, int32_t y) override;
    int32_t line_to(int32_t x, int32_t y) override;
    int32_t arc(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64,
                int32_t extent64) override;
    int32_t pie(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64,
                int32_t extent64) override;
    int32_t polygon(std::span<const host_point> points, int32_t kind) override;
    int32_t point(int32_t x, int32_t y) override;
    int32_t flush() override;
    int32_t text(int32_t x, int32_t y, std::string_view bytes) override;

    // Records the copy (the recorder keeps no pixels to copy).
    int32_t copy_from(const Device &source, const host_rect &rect, host_point at) override;
    // Recorders used as off-screen surfaces take any size.
    int32_t resize(int32_t width, int32_t height) override;

    TextMetrics text_metrics() const override { return kMetrics; }
    int32_t text_width(std::string_view bytes) const override;

private:
    // A call with the given integer arguments, for the caller to complete.
    static DrawCall make(DrawOp op, std::initializer_list<int32_t> args = {});
    // Appends the call; throws std::bad_alloc (appending nothing) past the
    // record limit or when storage runs out. State is updated after this,
    // so a refused call leaves no trace.
    void keep(DrawCall &&call);

    std::vector<DrawCall> calls_;
    DrawState state_;
    size_t record_limit_ = std::numeric_limits<size_t>::max();
};

}  // namespace duv
