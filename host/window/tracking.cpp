// tracking.cpp: pointer tracking from queued positions, and the table-14 tracking operations.
#include "window/tracking.h"

#include "core/op_tables.h"
#include "window/window.h"

#include <algorithm>

namespace duv {

// Replays queued pointer positions as one modal tracking gesture. WidgetHost::event loads the
// positions before calling the widget and clears them afterwards; in between, the tracking
// operations call setup and then run on this one shared object. Feedback and bounds stay in force
// until the next setup or clear.
PointerTracking &tracking()
{
    static PointerTracking t;
    return t;
}

void PointerTracking::load(const std::vector<host_point> &positions, host_point start)
{
    positions_ = positions;
    start_ = start;
    steps_run_ = 0;
}

void PointerTracking::clear()
{
    // steps_run_ is left alone so it can still be read after the event; load resets it.
    positions_.clear();
    feedback_ = nullptr;
    context_ = nullptr;
    has_bounds_ = false;
}

void PointerTracking::setup(host_track_fn feedback, void *context, const host_rect *bounds)
{
    feedback_ = feedback;
    context_ = context;
    has_bounds_ = bounds != nullptr;
    // Copied, so the caller's rectangle need not outlive the call. std::clamp requires x1 <= x2
    // and y1 <= y2, hence normalised.
    if (bounds) bounds_ = normalised(*bounds);
}

host_point PointerTracking::clamp(host_point p) const
{
    if (!has_bounds_) return p;
    p.x = std::clamp(p.x, bounds_.x1, bounds_.x2);
    p.y = std::clamp(p.y, bounds_.y1, bounds_.y2);
    return p;
}

// Feedback gets phase 0 at the start, 1 for each position and 2 at the release. From (5,5) through
// (8,5) and (20,5) with bounds 0 to 10, the steps are 5 to 8 and 8 to 10, and the result is
// (10,5).
host_point PointerTracking::run()
{
    host_point previous = clamp(start_);
    if (feedback_) feedback_(context_, previous, previous, 0);
    for (const host_point &raw : positions_) {
        const host_point p = clamp(raw);
        ++steps_run_;
        if (feedback_) feedback_(context_, previous, p, 1);
        previous = p;
    }
    if (feedback_) feedback_(context_, previous, previous, 2);
    // A gesture is consumed once; the start of the next is where this ended.
    positions_.clear();
    // A second run in the same event therefore makes no steps and returns this point, clamped to
    // its own bounds.
    start_ = previous;
    return previous;
}

}  // namespace duv

namespace duv::ops {

int32_t host_gfx_track_setup(host_track_fn feedback, void *context, const host_rect *bounds)
{
    tracking().setup(feedback, context, bounds);
    return HOST_OK;
}

int32_t host_gfx_track_clip(const host_rect *) { return HOST_OK; }

int32_t host_gfx_track(host_point *release)
{
    if (!release) return HOST_E_RANGE;
    *release = tracking().run();
    return HOST_OK;
}

int32_t host_gfx_track_line(host_point start, const host_rect *bounds, host_point *end)
{
    if (!end) return HOST_E_RANGE;
    tracking().setup(nullptr, nullptr, bounds);
    (void)start;
    *end = tracking().run();
    return HOST_OK;
}

int32_t host_gfx_drag_box(int32_t width, int32_t height, const host_rect *bounds, host_rect *dropped)
{
    if (!dropped || width < 0 || height < 0) return HOST_E_RANGE;
    tracking().setup(nullptr, nullptr, bounds);
    const host_point c = tracking().run();
    // The release point is the box's centre. The far edges derive from x1 and y1 so that odd sizes
    // survive the halving: width 5 at x 10 gives 8 to 13.
    dropped->x1 = static_cast<int16_t>(c.x - width / 2);
    dropped->y1 = static_cast<int16_t>(c.y - height / 2);
    dropped->x2 = static_cast<int16_t>(dropped->x1 + width);
    dropped->y2 = static_cast<int16_t>(dropped->y1 + height);
    return HOST_OK;
}

int32_t host_gfx_drag_outline(const host_point *points, int32_t count, const host_rect *bounds, host_point *end)
{
    if (!end || count < 0 || (count > 0 && !points)) return HOST_E_RANGE;
    // The result is the release point itself, not an offset for the outline.
    tracking().setup(nullptr, nullptr, bounds);
    *end = tracking().run();
    return HOST_OK;
}

}  // namespace duv::ops
