// draw_state.h: the drawing state a device keeps, with setters that say whether anything changed.
#pragma once

#include "host_types.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace duv {

// How a line ends: flat at its end point, round, or square past it by half the width.
enum class LineCap : uint8_t { butt, round, square };

// How the line state strokes, the same on every device that draws: the
// width drawn (0 draws as 1); solid lines of width 1 and solid lines of
// mode 3 end square, mode 2 round, others flat; dashes 5w on 3w off, dots w
// on 2w off, both with flat ends (dash lengths in pixels; 0 0: solid).
struct StrokeLook {
    int32_t width = 1;
    LineCap cap = LineCap::square;
    int32_t dash_on = 0, dash_off = 0;

    static StrokeLook of(int32_t line_width, int32_t line_style, int32_t line_mode)
    {
        StrokeLook look;
        look.width = std::max(1, line_width);
        look.cap = LineCap::butt;
        if (line_style == 0) {
            if (look.width <= 1 || line_mode == 3)
                look.cap = LineCap::square;
            else if (line_mode == 2)
                look.cap = LineCap::round;
            return look;
        }
        const bool dashed = line_style == 1;
        look.dash_on = (dashed ? 5 : 1) * look.width;
        look.dash_off = (dashed ? 3 : 2) * look.width;
        return look;
    }
};

// State stays until changed. A device applies a setting to its backend only
// when the matching setter returns true, so repeated state calls cost nothing.
struct DrawState {
    using Clip = std::vector<host_rect>;

    host_color color = HOST_NO_COLOR;       // none chosen yet: the device's default ink
    host_color back_color = HOST_NO_COLOR;  // secondary colour (fill code 50)
    int32_t line_width = 1;                 // pixels
    int32_t line_style = 0;                 // 0 solid, 1 dashed, 2 dotted feedback
    int32_t line_mode = 0;                  // join mode, passed on as given
    int32_t draw_mode = 3;                  // 3 normal, 6 exclusive-or
    host_point origin{0, 0};                // added to every coordinate
    Clip clip;                              // empty: no clipping
    const host_font *font = nullptr;        // null: the device's default font
    host_point pen{0, 0};                   // where move_to / line_to left off

    StrokeLook stroke() const { return StrokeLook::of(line_width, line_style, line_mode); }

    bool set_color(host_color c) { return update(color, c); }
    bool set_back_color(host_color c) { return update(back_color, c); }
    bool set_draw_mode(int32_t mode) { return update(draw_mode, mode); }
    bool set_font(const host_font *f) { return update(font, f); }

    bool set_line(int32_t width, int32_t style, int32_t mode)
    {
        bool changed = update(line_width, width);
        changed |= update(line_style, style);
        changed |= update(line_mode, mode);
        return changed;
    }

    bool set_origin(int32_t x, int32_t y)
    {
        bool changed = update(origin.x, static_cast<int16_t>(x));
        changed |= update(origin.y, static_cast<int16_t>(y));
        return changed;
    }

    // May throw std::bad_alloc; the state is unchanged then.
    bool set_clip(std::span<const host_rect> rects)
    {
        auto same = [](const host_rect &a, const host_rect &b) {
            return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
        };
        if (std::equal(clip.begin(), clip.end(), rects.begin(), rects.end(), same)) return false;
        clip.assign(rects.begin(), rects.end());
        return true;
    }

private:
    template <class T>
    static bool update(T &field, const T &value)
    {
        if (field == value) return false;
        field = value;
        return true;
    }
};

}  // namespace duv
