// device.cpp: device records, the registry of live devices, and the screen-like default info.
#include "gfx/device.h"

#include <unordered_map>

namespace duv {

namespace {

// Every live listed device by its record. Never destroyed, so devices that
// outlive other statics (the default recorder) can still unregister at exit.
// Used on the host's thread only (unlisted devices are the ones made elsewhere).
std::unordered_map<const host_device *, Device *> &live_devices()
{
    static auto *devices = new std::unordered_map<const host_device *, Device *>;
    return *devices;
}

// Every drawing operation finds its device: the one found last is
// remembered until a device goes.
const host_device *g_last_record = nullptr;
Device *g_last_device = nullptr;

constexpr int32_t kColourDepth = 24;
constexpr double kScreenDpi = 96.0;

}  // namespace

Device::Device(int32_t width, int32_t height, DeviceKind kind, Listing listing) : listing_(listing)
{
    record_.width = width;
    record_.height = height;
    record_.colour_depth = kColourDepth;
    record_.kind = static_cast<int32_t>(kind);
    record_.impl = this;
    if (listing_ == Listing::listed) live_devices().emplace(&record_, this);
}

Device::~Device()
{
    if (listing_ == Listing::listed) live_devices().erase(&record_);
    if (g_last_record == &record_) g_last_record = nullptr;
}

Device *Device::from(const host_device *record)
{
    if (!record) return nullptr;
    if (record == g_last_record) return g_last_device;
    auto found = live_devices().find(record);
    if (found == live_devices().end()) return nullptr;
    g_last_record = record;
    g_last_device = found->second;
    return found->second;
}

void Device::info(host_device_info &out) const
{
    out = host_device_info{};
    out.res_x = kScreenDpi;
    out.res_y = kScreenDpi;
    out.pixel_width = 1;
    out.pixel_height = 1;
    out.width = record_.width;
    out.height = record_.height;
}

int32_t Device::copy_from(const Device &, const host_rect &, host_point)
{
    return HOST_E_UNAVAILABLE;
}

int32_t Device::resize(int32_t, int32_t)
{
    return HOST_E_UNAVAILABLE;
}

bool Device::pixels(const uint32_t **, int32_t *) const
{
    return false;
}

void Device::set_size(int32_t width, int32_t height)
{
    record_.width = width;
    record_.height = height;
}

void Device::set_cannot_draw(bool cannot)
{
    if (cannot)
        record_.flags |= HOST_DEV_CANNOT_DRAW;
    else
        record_.flags &= ~HOST_DEV_CANNOT_DRAW;
}

}  // namespace duv
