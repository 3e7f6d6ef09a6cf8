// gfx_context.cpp: the graphics context: device selection, pointer shape and point-list ownership.
#include "gfx/gfx_context.h"

#include <algorithm>
#include <array>

namespace duv {

// Holds the state behind the drawing operations: the device records that decide where drawing
// goes, and the point lists and surfaces that callers know by raw pointer. Both are owned by maps
// keyed on that pointer, so releasing one is a lookup. Records are resolved again at each use, and
// releasing a surface also drops its point lists and its selection.
GfxContext::GfxContext()
    : default_(std::make_unique<RecorderDevice>(kDefaultWidth, kDefaultHeight))
{
}

GfxContext::~GfxContext() = default;

Device &GfxContext::current()
{
    if (Device *selected = Device::from(selected_)) return *selected;
    if (Device *window = Device::from(window_)) return *window;
    return *default_;
}

int32_t GfxContext::select(const host_device *record)
{
    if (record && !Device::from(record)) return HOST_E_RANGE;
    selected_ = record;
    return HOST_OK;
}

void GfxContext::set_window_device(Device *device)
{
    window_ = device ? device->record() : nullptr;
}

bool GfxContext::is_pointer_shape(int32_t shape)
{
    // The shapes the widget names: busy, normal, arrow-over, move-ready,
    // copy, the resize directions and move; -1 is the window class default.
    static constexpr std::array<int32_t, 10> shapes{-1, 1, 2, 3, 5, 6, 10, 11, 12, 16};
    return std::find(shapes.begin(), shapes.end(), shape) != shapes.end();
}

host_point *GfxContext::allocate_points(int32_t count, const host_device *owner)
{
    if (count < 1 || count > kMaxPoints) return nullptr;
    auto points = std::make_unique<host_point[]>(static_cast<size_t>(count));
    host_point *handed_out = points.get();
    // The move empties points, so the raw pointer was saved before it; it serves as both key and
    // result.
    point_lists_.emplace(handed_out, PointList{std::move(points), owner});
    return handed_out;
}

bool GfxContext::release_points(const void *points)
{
    // A second release of the same pointer erases nothing and gives false.
    return points && point_lists_.erase(points) == 1;
}

void GfxContext::release_points_of(const host_device *owner)
{
    // Lists in host memory are stored with a null owner, so a null argument would free those.
    std::erase_if(point_lists_, [owner](const auto &entry) { return entry.second.owner == owner; });
}

host_device *GfxContext::adopt_surface(std::unique_ptr<Device> surface)
{
    // The record is fetched before surface is moved into the map and becomes null.
    host_device *record = surface->record();
    surfaces_.emplace(record, std::move(surface));
    return record;
}

bool GfxContext::release_surface(const host_device *record)
{
    auto found = surfaces_.find(record);
    if (found == surfaces_.end()) return false;
    release_points_of(record);
    if (selected_ == record) selected_ = nullptr;
    surfaces_.erase(found);
    return true;
}

void GfxContext::reset()
{
    surfaces_.clear();
    recorder_surfaces_ = false;
    auto fresh = std::make_unique<RecorderDevice>(kDefaultWidth, kDefaultHeight);
    // After the swap fresh holds the old recorder, which is destroyed on return, when selected_
    // and window_ are already cleared.
    default_.swap(fresh);
    selected_ = nullptr;
    window_ = nullptr;
    pointer_shape_ = -1;
    point_lists_.clear();
}

GfxContext &gfx()
{
    static GfxContext context;
    return context;
}

}  // namespace duv
