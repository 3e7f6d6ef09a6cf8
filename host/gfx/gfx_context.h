// gfx_context.h: the process-wide graphics context: current device, window device, pointer, point lists.
#pragma once

#include "gfx/device.h"
#include "gfx/recorder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace duv {

class Device;

// What the drawing operations act on. Devices are held by their records and
// resolved through Device::from, so a device that has gone away is simply
// no longer current: drawing falls back to the window's device, then to the
// default recorder.
class GfxContext {
public:
    static constexpr int32_t kDefaultWidth = 640;
    static constexpr int32_t kDefaultHeight = 480;
    static constexpr int32_t kMaxPoints = 65535;

    GfxContext();
    ~GfxContext();
    GfxContext(const GfxContext &) = delete;
    GfxContext &operator=(const GfxContext &) = delete;

    // The device drawing goes to: the selected one, else the window's, else
    // the default recorder. Never fails.
    Device &current();
    RecorderDevice &default_device() { return *default_; }

    // Make a device current; null goes back to the window's device.
    // HOST_E_RANGE when the record names no live device.
    int32_t select(const host_device *record);

    // The window layer names the device of the window being drawn (null:
    // none); selecting null comes back to it.
    void set_window_device(Device *device);
    Device *window_device() const { return Device::from(window_); }

    // The last shape given to host_gfx_set_pointer (-1: the class default).
    int32_t pointer_shape() const { return pointer_shape_; }
    void set_pointer_shape(int32_t shape) { pointer_shape_ = shape; }
    static bool is_pointer_shape(int32_t shape);

    // Point lists handed to the module: zeroed, 1..kMaxPoints points, owned
    // here until released or reset. `owner` is the device they were asked
    // of (null: host memory). Null when refused; may throw std::bad_alloc.
    host_point *allocate_points(int32_t count, const host_device *owner);
    // False when the pointer is not a list handed out here.
    bool release_points(const void *points);
    // A device that is released takes the point lists it handed out along.
    void release_points_of(const host_device *owner);
    size_t live_point_lists() const { return point_lists_.size(); }

    // Off-screen surfaces made for windows (host_gfx_create_surface), owned
    // here until released or reset. Adopting throws std::bad_alloc (the
    // surface is destroyed then).
    host_device *adopt_surface(std::unique_ptr<Device> surface);
    // False when the record names no surface made here.
    bool release_surface(const host_device *record);
    bool is_surface(const host_device *record) const { return surfaces_.count(record) != 0; }
    size_t live_surfaces() const { return surfaces_.size(); }
    // Windows drawn by a recorder get recorder surfaces only when this is on
    // (tests of double buffering); a recorder has no pixels to buffer.
    void set_recorder_surfaces(bool on) { recorder_surfaces_ = on; }
    bool recorder_surfaces() const { return recorder_surfaces_; }

    // Back to the state of a fresh process: a new default recorder, nothing
    // selected, no window device, class-default pointer, point lists and
    // surfaces freed.
    void reset();

private:
    struct PointList {
        std::unique_ptr<host_point[]> points;
        const host_device *owner;
    };

    std::unique_ptr<RecorderDevice> default_;
    const host_device *selected_ = nullptr;  // null: the window's device
    const host_device *window_ = nullptr;
    int32_t pointer_shape_ = -1;
    std::unordered_map<const void *, PointList> point_lists_;
    std::unordered_map<const host_device *, std::unique_ptr<Device>> surfaces_;
    bool recorder_surfaces_ = false;
};

// The one context of the process.
GfxContext &gfx();

}  // namespace duv
