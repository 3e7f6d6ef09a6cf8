// clip_region.cpp: the clip rebuilt in page units, and the test of a box against it.
#include "gfx/clip_region.h"

namespace duv {

bool ClipRegion::active(const DrawState &state, double dx, double dy, int32_t width, int32_t height)
{
    if (!stale_) return cuts_;
    std::vector<PageBox> boxes;
    bool cuts = !state.clip.empty();
    for (const host_rect &r : state.clip) {
        if (r.x2 < r.x1 || r.y2 < r.y1) continue;
        const PageBox b{r.x1 + dx, r.y1 + dy, r.x2 + dx + 1, r.y2 + dy + 1};
        // A rectangle over the whole page cuts nothing the page does not.
        if (b.x1 <= 0 && b.y1 <= 0 && b.x2 >= width && b.y2 >= height) cuts = false;
        boxes.push_back(b);
    }
    boxes_.swap(boxes);
    cuts_ = cuts;
    stale_ = false;
    ++generation_;
    return cuts_;
}

ClipRegion::Cut ClipRegion::cut(const PageBox &box) const
{
    bool touches = false;
    for (const PageBox &c : boxes_) {
        if (box.x1 >= c.x1 && box.y1 >= c.y1 && box.x2 <= c.x2 && box.y2 <= c.y2) return Cut::nothing;
        touches = touches || (box.x1 < c.x2 && c.x1 < box.x2 && box.y1 < c.y2 && c.y1 < box.y2);
    }
    return touches ? Cut::part : Cut::all;
}

}  // namespace duv
