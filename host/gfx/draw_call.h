// draw_call.h: one recorded drawing call, its readable one-line form, and the primitive filter.
#pragma once

#include "host_types.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace duv {

enum class DrawOp : uint8_t {
    // state changes
    set_color,
    set_back_color,
    set_line,
    draw_mode,
    clip,
    set_origin,
    set_font,
    flush,
    // primitives
    rect,
    line,
    move_to,
    line_to,
    arc,
    pie,
    polygon,
    point,
    text,
    copy_area,
};

// The name a call is dumped under ("rect", "set_color", ...).
const char *op_name(DrawOp op);

// A call as the device received it. Unused integer slots stay 0, so two calls
// compare equal exactly when their arguments do. The integer slots hold the
// operation's arguments in order, except:
//   clip      v = {count}, the rectangles in `rects`
//   polygon   v = {kind, count}, the points in `points`
//   text      v = {x, y, count}, the bytes in `text`
//   set_font  v = {points rounded}, the name in `text`, the handle in `font` (null: the default font)
//   copy_area v = {x1, y1, x2, y2, at x, at y, source kind}: a rectangle of
//             another device copied here
struct DrawCall {
    DrawOp op = DrawOp::flush;
    int32_t v[8] = {};                // integer arguments in call order; colours as numbers
    std::string text;                 // text: the bytes drawn; set_font: the font's name
    std::vector<host_point> points;   // polygon: the points
    std::vector<host_rect> rects;     // clip: the rectangles
    const host_font *font = nullptr;  // set_font: the handle selected (identity only)

    // Drawing calls; everything else (colours, line, mode, clip, origin,
    // font, flush) changes only what later calls look like.
    bool is_primitive() const { return op >= DrawOp::rect; }
    bool is_state_change() const { return !is_primitive(); }

    // One readable line: "rect 10 20 30 40 fill=1".
    std::string to_string() const;

    friend bool operator==(const DrawCall &a, const DrawCall &b);
};

// The primitives of a call list, in order (state changes dropped).
std::vector<DrawCall> primitives_only(const std::vector<DrawCall> &calls);

// One call per line, each ended by '\n'.
std::string dump(const std::vector<DrawCall> &calls);

// For test failure messages.
std::ostream &operator<<(std::ostream &out, const DrawCall &call);

}  // namespace duv
