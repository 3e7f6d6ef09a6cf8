// loader.cpp: dlopen a module, check its image record, find its descriptor.
#include "core/loader.h"

#include "core/host.h"

#include <cstring>
#include <dlfcn.h>

namespace duv {

namespace {
// Its 22 characters sit in a 24-byte field. marker() stops at the first zero byte, so the padding
// drops out before load compares the two.
constexpr char kMarker[] = "DUV_Image_Information=";
constexpr uint32_t kMagic = 0xB0BDEBEDu;

// Reads at most width bytes and stops early at a zero byte, so a field filled to its last byte
// needs no terminator.
std::string fixed_text(const uint8_t *p, size_t width)
{
    size_t n = 0;
    while (n < width && p[n]) ++n;
    return std::string(reinterpret_cast<const char *>(p), n);
}

template <class T>
T read_at(const uint8_t *base, size_t offset)
{
    // Copying the bytes out avoids any demand on the alignment of base + offset. There is no null
    // check, so base must be set.
    T v;
    std::memcpy(&v, base + offset, sizeof v);
    return v;
}
}  // namespace

// The fields abut: the marker ends at 24, two 4-byte words reach 32, and texts of 6, 20 and 30
// bytes end at 88, where the pointers start.
std::string ImageInfoView::marker() const { return fixed_text(base, 24); }
uint32_t ImageInfoView::magic() const { return read_at<uint32_t>(base, 24); }
uint32_t ImageInfoView::word28() const { return read_at<uint32_t>(base, 28); }
std::string ImageInfoView::short_release() const { return fixed_text(base + 32, 6); }
std::string ImageInfoView::full_release() const { return fixed_text(base + 38, 20); }
std::string ImageInfoView::build_date() const { return fixed_text(base + 58, 30); }
void *const *ImageInfoView::module_list() const { return read_at<void *const *>(base, 88); }
const char *ImageInfoView::notice() const { return read_at<const char *>(base, 96); }
std::string ImageInfoView::level() const { return fixed_text(base + 104, 8); }

std::string DescriptorView::name() const
{
    // Takes all 8 bytes, without stopping at a zero byte, so the result keeps any padding.
    return std::string(reinterpret_cast<const char *>(base + 12), 8);
}

DescriptorView::EntryFn DescriptorView::entry() const { return at<EntryFn>(24); }

LoadedModule::~LoadedModule() { unload(); }

void LoadedModule::unload()
{
    // The function pointer and the views can point into the library, so they are cleared along
    // with the handle. A second call then does nothing.
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
    tkvercn1_ = nullptr;
    image_ = {};
    descriptor_ = {};
}

bool LoadedModule::load(Host &host, const std::string &path, std::string &error)
{
    // Dropping the earlier module first means that a failed load leaves the object empty. The
    // members are set only after the last check, so each failure path closes h itself.
    unload();
    // RTLD_NOW makes an unresolved function fail here rather than at its first call.
    void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char *why = dlerror();
        error = path + ": cannot load the module: " + (why ? why : "unknown reason");
        return false;
    }
    using MainFn = void *(*)(host_services *, void *);
    auto main_fn = reinterpret_cast<MainFn>(dlsym(h, "mcn_main"));
    // This export is optional: when it is absent the load goes on, and version_table answers
    // HOST_E_UNAVAILABLE.
    auto ver_fn = reinterpret_cast<int32_t (*)(void **)>(dlsym(h, "tkvercn1"));
    if (!main_fn) {
        dlclose(h);
        error = path + ": not a host module (it exports no mcn_main)";
        return false;
    }
    const auto *info = static_cast<const uint8_t *>(main_fn(host.services(), h));
    ImageInfoView view{info};
    // The null test must come first, because marker() and magic() read through base.
    if (!info || view.marker() != kMarker || view.magic() != kMagic) {
        dlclose(h);
        error = path + ": not a host module (its image record has a wrong marker or magic)";
        return false;
    }
    void *const *list = view.module_list();
    if (!list || !list[0]) {
        dlclose(h);
        error = path + ": the module's image record lists no module descriptor";
        return false;
    }
    DescriptorView desc{static_cast<const uint8_t *>(list[0])};
    if (!desc.entry()) {
        dlclose(h);
        error = path + ": the module descriptor names no entry routine";
        return false;
    }
    handle_ = h;
    tkvercn1_ = ver_fn;
    image_ = view;
    descriptor_ = desc;
    return true;
}

int32_t LoadedModule::version_table(void **entries26) const
{
    if (!tkvercn1_) return HOST_E_UNAVAILABLE;
    return tkvercn1_(entries26);
}

int32_t LoadedModule::call_entry(uint32_t reason, host_entry_record *record) const
{
    // A set base implies a usable entry routine, since load refuses a descriptor without one.
    if (!descriptor_.base) return HOST_E_UNAVAILABLE;
    return descriptor_.entry()(reason, record);
}

std::string default_module_path()
{
#ifdef TRELVEX_MODULE_PATH
    return TRELVEX_MODULE_PATH;
#else
    // With no slash in the name, dlopen looks for it along the system's library search path.
    return "libtrelvex.so";
#endif
}

}  // namespace duv
