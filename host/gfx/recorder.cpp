// recorder.cpp: the recorder device: every call becomes a DrawCall, then the state follows.
#include "gfx/recorder.h"

#include "gfx/font.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace duv {

// Turns each drawing call into an entry of calls_: make packs the operation and its integers, the
// method adds points, rectangles or text where it has them, and keep appends the result. Setters
// and pen moves then bring state_ up to date. Coordinates are stored as passed in, neither shifted
// by the origin nor cut by the clip. Resizing and measuring text leave no entry.
RecorderDevice::RecorderDevice(int width, int height)
    : Device(width, height, DeviceKind::recorder)
{
}

DrawCall RecorderDevice::make(DrawOp op, std::initializer_list<int32_t> args)
{
    DrawCall call;
    call.op = op;
    // Bounded by the room in call.v: surplus arguments are dropped, and slots without an argument
    // stay as DrawCall made them.
    std::copy_n(args.begin(), std::min<size_t>(args.size(), std::size(call.v)), call.v);
    return call;
}

void RecorderDevice::keep(DrawCall &&call)
{
    // Tested before appending, so a limit of 3 admits three calls and refuses the fourth, and a
    // limit of 0 refuses the first.
    if (calls_.size() >= record_limit_) throw std::bad_alloc();
    calls_.push_back(std::move(call));
}

// ---- state ------------------------------------------------------------------

int32_t RecorderDevice::set_color(host_color color)
{
    keep(make(DrawOp::set_color, {static_cast<int32_t>(color)}));
    state_.set_color(color);
    return HOST_OK;
}

int32_t RecorderDevice::set_back_color(host_color color)
{
    keep(make(DrawOp::set_back_color, {static_cast<int32_t>(color)}));
    state_.set_back_color(color);
    return HOST_OK;
}

int32_t RecorderDevice::set_line(int32_t width, int32_t style, int32_t mode)
{
    keep(make(DrawOp::set_line, {width, style, mode}));
    state_.set_line(width, style, mode);
    return HOST_OK;
}

int32_t RecorderDevice::draw_mode(int32_t mode)
{
    keep(make(DrawOp::draw_mode, {mode}));
    state_.set_draw_mode(mode);
    return HOST_OK;
}

int32_t RecorderDevice::clip(std::span<const host_rect> rects)
{
    DrawCall call = make(DrawOp::clip, {static_cast<int32_t>(rects.size())});
    call.rects.assign(rects.begin(), rects.end());
    DrawState::Clip next(rects.begin(), rects.end());  // allocate before recording
    keep(std::move(call));
    // The swap allocates nothing, so once the call is kept the state can no longer fail to follow
    // it.
    state_.clip.swap(next);
    return HOST_OK;
}

int32_t RecorderDevice::set_origin(int32_t x, int32_t y)
{
    keep(make(DrawOp::set_origin, {x, y}));
    state_.set_origin(x, y);
    return HOST_OK;
}

int32_t RecorderDevice::set_font(const host_font *font)
{
    DrawCall call = make(DrawOp::set_font);
    call.font = font;
    if (font) {
        call.text = font_name(*font);
        // Halves round away from zero: 10.5 points is recorded as 11. A null font skips this and
        // leaves the name empty.
        call.v[0] = static_cast<int32_t>(std::lround(font->desc.points));
    }
    keep(std::move(call));
    state_.set_font(font);
    return HOST_OK;
}

int32_t RecorderDevice::flush()
{
    keep(make(DrawOp::flush));
    return HOST_OK;
}

// ---- primitives -------------------------------------------------------------

int32_t RecorderDevice::rect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t fill)
{
    keep(make(DrawOp::rect, {x, y, width, height, fill}));
    return HOST_OK;
}

int32_t RecorderDevice::line(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    keep(make(DrawOp::line, {x1, y1, x2, y2}));
    return HOST_OK;
}

int32_t RecorderDevice::move_to(int32_t x, int32_t y)
{
    keep(make(DrawOp::move_to, {x, y}));
    // The pen has 16-bit coordinates while the entry keeps the full arguments, so the two agree
    // only within -32768..32767.
    state_.pen = host_point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    return HOST_OK;
}

int32_t RecorderDevice::line_to(int32_t x, int32_t y)
{
    // Only the end point is recorded; the start is wherever the preceding move_to or line_to left
    // the pen.
    keep(make(DrawOp::line_to, {x, y}));
    state_.pen = host_point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    return HOST_OK;
}

int32_t RecorderDevice::arc(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64,
                            int32_t extent64)
{
    keep(make(DrawOp::arc, {cx, cy, rx, ry, start64, extent64}));
    return HOST_OK;
}

int32_t RecorderDevice::pie(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64,
                            int32_t extent64)
{
    keep(make(DrawOp::pie, {cx, cy, rx, ry, start64, extent64}));
    return HOST_OK;
}

int32_t RecorderDevice::polygon(std::span<const host_point> points, int32_t kind)
{
    // The points are copied, so the caller's array may go away afterwards; an empty polygon is
    // still recorded, with count 0.
    DrawCall call = make(DrawOp::polygon, {kind, static_cast<int32_t>(points.size())});
    call.points.assign(points.begin(), points.end());
    keep(std::move(call));
    return HOST_OK;
}

int32_t RecorderDevice::point(int32_t x, int32_t y)
{
    keep(make(DrawOp::point, {x, y}));
    return HOST_OK;
}

int32_t RecorderDevice::text(int32_t x, int32_t y, std::string_view bytes)
{
    // The third value counts bytes, not characters: a two-byte UTF-8 letter adds 2.
    DrawCall call = make(DrawOp::text, {x, y, static_cast<int32_t>(bytes.size())});
    call.text.assign(bytes);
    keep(std::move(call));
    return HOST_OK;
}

int32_t RecorderDevice::copy_from(const Device &source, const host_rect &rect, host_point at)
{
    // Of the source only its kind is noted, so the copy succeeds even from a device without
    // pixels.
    keep(make(DrawOp::copy_area,
              {rect.x1, rect.y1, rect.x2, rect.y2, at.x, at.y, static_cast<int32_t>(source.kind())}));
    return HOST_OK;
}

int32_t RecorderDevice::resize(int32_t width, int32_t height)
{
    set_size(width, height);
    return HOST_OK;
}

int32_t RecorderDevice::text_width(std::string_view bytes) const
{
    // Multiplied in 64 bits so that the range test sees the true width: 306783378 bytes give
    // 2147483646, which fits, and one byte more does not.
    int64_t width = static_cast<int64_t>(bytes.size()) * kCharWidth;
    if (width > std::numeric_limits<int32_t>::max()) return HOST_E_RANGE;
    return static_cast<int32_t>(width);
}

}  // namespace duv
