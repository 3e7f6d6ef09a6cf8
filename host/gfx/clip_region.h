// clip_region.h: the clip of a vector device in page units, and what it does to a box about to be drawn.
#pragma once

#include "gfx/draw_state.h"

#include <cstdint>
#include <vector>

namespace duv {

// A box in page units (pixels, y downward): what a drawing may paint.
struct PageBox {
    double x1, y1, x2, y2;
};

// File devices write a clip only where it cuts something: a drawing wholly
// inside the clip is written without it, one wholly outside is left out.
// The region is rebuilt from the drawing state's rectangles (moved by the
// device's offset: its origin, empty ones dropped) when next asked after a
// change.
class ClipRegion {
public:
    enum class Cut { nothing, part, all };

    // The clip or the offset changed.
    void changed() { stale_ = true; }
    // Whether the clip cuts anything of a page of width x height pixels,
    // the clip's rectangles moved by (dx, dy). May throw std::bad_alloc.
    bool active(const DrawState &state, double dx, double dy, int32_t width, int32_t height);
    // What the clip does to `box` (once active() said it cuts something).
    Cut cut(const PageBox &box) const;
    // The rectangles the clip lets through.
    const std::vector<PageBox> &boxes() const { return boxes_; }
    // Counts the rebuilds: a clip written for one generation is not the
    // clip of the next.
    uint64_t generation() const { return generation_; }

private:
    std::vector<PageBox> boxes_;
    bool stale_ = true;
    bool cuts_ = false;
    uint64_t generation_ = 0;
};

}  // namespace duv
