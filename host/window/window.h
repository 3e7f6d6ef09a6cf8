// window.h: host windows, their regions, invalidation and the repaint queue,
// scrolling, window modes and refresh suspension.
#pragma once

#include "host_types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace duv {

class Device;

// One host window: its record, its screen device and the widget region in it.
class Window {
public:
    Window(int width, int height, std::unique_ptr<Device> device);
    ~Window();
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    host_window *record() { return &record_; }
    host_region *region() { return &region_; }
    Device *device() { return device_.get(); }
    // Replace the screen device (the old one is destroyed).
    void set_device(std::unique_ptr<Device> device);
    // Replace the screen device and hand the old one back.
    std::unique_ptr<Device> swap_device(std::unique_ptr<Device> device);

    // A child region inside the widget's region, with a host object in it.
    host_region *add_child(const host_rect &rect, const char *name, int32_t item_number);
    void remove_child(host_region *child);
    host_object *child_object(host_region *child);

    // Invalidation: rectangles waiting to be repainted, in window pixels.
    void invalidate(const host_rect &rect);
    void invalidate_all();
    bool has_pending() const { return !pending_.empty(); }
    // Hand every pending rectangle (merged into their bounding box) to the
    // painter, unless refreshing is suspended. Returns the number painted.
    int flush(const std::function<void(const host_rect &)> &paint);

    int32_t mode = 0;                // current window mode
    int32_t refresh_suspended = 0;
    host_window_info info{};
    // Repaints a clip rectangle through the widget (set by the widget host).
    std::function<void(const host_rect &)> painter;
    int32_t autosaves = 0;                 // host_win_autosave calls
    int32_t focus = -1;                    // last host_win_focus_state value
    int32_t refuse_moves = 0;              // test switch: host_win_move_child refuses

private:
    host_window record_{};
    host_region region_{};
    std::unique_ptr<Device> device_;
    std::vector<host_rect> pending_;
    std::vector<std::unique_ptr<host_region>> children_;
    std::vector<std::unique_ptr<host_object>> child_objects_;
};

// The window operations reach the window of the widget that is being called.
// The widget layer sets it before every call into a widget.
Window *current_window();
void set_current_window(Window *window);
Window *window_of(const host_region *region);
Window *window_of(const host_window *window);

// Clamp a rectangle to 16-bit coordinates and order its corners.
host_rect normalised(const host_rect &rect);
bool empty_rect(const host_rect &rect);

}  // namespace duv
