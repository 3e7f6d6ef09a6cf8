// tracking.h: modal pointer tracking fed from a queue of positions (scripts and tests).
#pragma once

#include "host_types.h"

#include <vector>

namespace duv {

// The positions the pointer takes during one tracking gesture. A script or
// test loads them with the event; host_gfx_track and its kin consume them,
// calling the widget's feedback routine at each step, and the last position
// is the release.
class PointerTracking {
public:
    void load(const std::vector<host_point> &positions, host_point start);
    void clear();
    // The feedback routine and bounds given by host_gfx_track_setup.
    void setup(host_track_fn feedback, void *context, const host_rect *bounds);
    // Run the gesture: feedback for every step; the release point (the last
    // queued position, or the start when none was queued), clamped to the bounds.
    host_point run();
    int32_t steps_run() const { return steps_run_; }

private:
    host_point clamp(host_point p) const;

    std::vector<host_point> positions_;
    host_point start_{0, 0};
    host_track_fn feedback_ = nullptr;
    void *context_ = nullptr;
    bool has_bounds_ = false;
    host_rect bounds_{};
    int32_t steps_run_ = 0;
};

PointerTracking &tracking();

}  // namespace duv
