// window.cpp: host windows: regions, child regions, invalidation and repaint.
#include "window/window.h"

#include "gfx/device.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace duv {

namespace {
// Keeps the record, widget region and child regions of each window, and collects the rectangles
// that need repainting. Windows enter a shared address registry when constructed, and children
// when added, so window_of can get from a bare region or window record back to its Window.
// Invalidation only queues clipped rectangles; flush later merges them and calls the painter once.
// Coordinates are 16-bit and both corners of a rectangle belong to it.
Window *g_current = nullptr;
// Keys are addresses of window records and regions alike, so one map serves both window_of
// overloads. Whatever is registered must be erased before its storage goes away.
std::map<const void *, Window *> &registry()
{
    static std::map<const void *, Window *> windows;
    return windows;
}

// Saturates instead of wrapping: 40000 becomes 32767, not a negative coordinate.
int16_t clamp16(int32_t v)
{
    return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}
}  // namespace

// Corners may arrive in either order: {10, 5, 2, 8} comes back as {2, 5, 10, 8}.
host_rect normalised(const host_rect &r)
{
    host_rect n;
    n.x1 = std::min(r.x1, r.x2);
    n.x2 = std::max(r.x1, r.x2);
    n.y1 = std::min(r.y1, r.y2);
    n.y2 = std::max(r.y1, r.y2);
    return n;
}

// Corners are inclusive, so x1 == x2 is still one pixel wide; only an inverted rectangle is empty.
bool empty_rect(const host_rect &r) { return r.x2 < r.x1 || r.y2 < r.y1; }

Window::Window(int width, int height, std::unique_ptr<Device> device) : device_(std::move(device))
{
    record_.width = width;
    record_.height = height;
    record_.virtual_width = width;
    record_.virtual_height = height;
    record_.device = device_ ? device_->record() : nullptr;
    record_.impl = this;
    region_.x1 = 0;
    region_.y1 = 0;
    // Inclusive edge: a width of 640 gives x2 = 639.
    region_.x2 = clamp16(width - 1);
    region_.y2 = clamp16(height - 1);
    region_.window = &record_;
    region_.pointer_shape = -1;
    region_.impl = this;
    region_.scroll_max[0] = clamp16(width * 4);
    region_.scroll_max[1] = clamp16(height * 4);
    region_.page[0] = width;
    region_.page[1] = height;
    info.cell_width = 8;
    info.cell_height = 16;
    info.current_region = &region_;
    // The map holds addresses of members, which stay valid because a Window can be neither copied
    // nor moved.
    registry()[&record_] = this;
    registry()[&region_] = this;
}

Window::~Window()
{
    registry().erase(&record_);
    registry().erase(&region_);
    // The children are still alive here, since members are destroyed only after this body has run.
    for (auto &c : children_) registry().erase(c.get());
    if (g_current == this) g_current = nullptr;
}

void Window::set_device(std::unique_ptr<Device> device)
{
    device_ = std::move(device);
    // The record holds a raw pointer into the device, so it has to be refreshed whenever the
    // device changes.
    record_.device = device_ ? device_->record() : nullptr;
}

// Ownership of the old device passes to the caller, who can restore it with a second swap.
std::unique_ptr<Device> Window::swap_device(std::unique_ptr<Device> device)
{
    std::unique_ptr<Device> old = std::move(device_);
    device_ = std::move(device);
    record_.device = device_ ? device_->record() : nullptr;
    return old;
}

host_region *Window::add_child(const host_rect &rect, const char *name, int32_t item_number)
{
    auto child = std::make_unique<host_region>();
    auto object = std::make_unique<host_object>();
    host_rect r = normalised(rect);
    child->x1 = r.x1;
    child->y1 = r.y1;
    child->x2 = r.x2;
    child->y2 = r.y2;
    child->parent = &region_;
    child->window = &record_;
    child->pointer_shape = -1;
    child->impl = this;
    // A longer name is cut to the field. The rest is filled with blanks and no terminator is
    // written, so readers need name_length.
    const size_t n = name ? std::min<size_t>(std::strlen(name), sizeof child->name) : 0;
    std::memset(child->name, ' ', sizeof child->name);
    if (n) std::memcpy(child->name, name, n);
    child->name_length = static_cast<int16_t>(n);
    child->item_number = item_number;
    std::memset(object->name, ' ', sizeof object->name);
    if (n) std::memcpy(object->name, name, std::min(n, sizeof object->name));
    object->item_number = item_number;
    object->window = &record_;
    object->shown = 1;
    object->region = child.get();
    object->impl = this;
    child->object = object.get();
    // New children go to the front of the sibling chain, so the list runs from newest to oldest.
    child->sibling = region_.child;
    region_.child = child.get();
    registry()[child.get()] = this;
    // Moving the unique_ptr leaves the region where it is, so the raw pointers stored above stay
    // valid even when the vector grows.
    children_.push_back(std::move(child));
    child_objects_.push_back(std::move(object));
    return children_.back().get();
}

void Window::remove_child(host_region *child)
{
    // Walking the links rather than the nodes lets the first child and later ones be unlinked in
    // the same way.
    for (host_region **link = &region_.child; *link; link = &(*link)->sibling) {
        if (*link == child) {
            *link = child->sibling;
            break;
        }
    }
    registry().erase(child);
    // The object must go first: the test reads child->object, and the next line frees the child.
    std::erase_if(child_objects_, [&](const auto &o) { return o.get() == child->object; });
    std::erase_if(children_, [&](const auto &c) { return c.get() == child; });
}

host_object *Window::child_object(host_region *child) { return child ? child->object : nullptr; }

void Window::invalidate(const host_rect &rect)
{
    host_rect r = normalised(rect);
    r.x1 = std::max<int16_t>(r.x1, 0);
    r.y1 = std::max<int16_t>(r.y1, 0);
    r.x2 = std::min<int16_t>(r.x2, clamp16(record_.width - 1));
    r.y2 = std::min<int16_t>(r.y2, clamp16(record_.height - 1));
    // A rectangle wholly outside becomes inverted by the clipping and is dropped: x 700 to 710 in
    // a 640 wide window turns into 700 to 639.
    if (empty_rect(r)) return;
    pending_.push_back(r);
}

void Window::invalidate_all()
{
    invalidate(host_rect{0, 0, clamp16(record_.width - 1), clamp16(record_.height - 1)});
}

int Window::flush(const std::function<void(const host_rect &)> &paint)
{
    // While refreshing is suspended the rectangles stay queued for a later flush.
    if (refresh_suspended || pending_.empty()) return 0;
    // The box also covers the space between the rectangles: {0, 0, 9, 9} and {100, 50, 120, 60}
    // give {0, 0, 120, 60}.
    host_rect box = pending_.front();
    for (const host_rect &r : pending_) {
        box.x1 = std::min(box.x1, r.x1);
        box.y1 = std::min(box.y1, r.y1);
        box.x2 = std::max(box.x2, r.x2);
        box.y2 = std::max(box.y2, r.y2);
    }
    // Cleared before painting, so anything the painter invalidates is kept for the next flush
    // instead of being lost.
    pending_.clear();
    paint(box);
    return 1;
}

Window *current_window() { return g_current; }
void set_current_window(Window *window) { g_current = window; }

Window *window_of(const host_region *region)
{
    if (!region) return nullptr;
    // Only the address is looked up and the region is not read, so an unregistered pointer gives
    // null.
    auto it = registry().find(region);
    return it == registry().end() ? nullptr : it->second;
}

Window *window_of(const host_window *window)
{
    if (!window) return nullptr;
    auto it = registry().find(window);
    return it == registry().end() ? nullptr : it->second;
}

}  // namespace duv
