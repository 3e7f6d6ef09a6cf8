// loader.h: loads a module shared library the way the application host does.
#pragma once

#include "host_types.h"

#include <cstdint>
#include <string>

namespace duv {

class Host;

// The image-information record a module's mcn_main returns, as the host reads it.
struct ImageInfoView {
    const uint8_t *base = nullptr;
    std::string marker() const;
    uint32_t magic() const;
    uint32_t word28() const;
    std::string short_release() const;
    std::string full_release() const;
    std::string build_date() const;
    void *const *module_list() const;
    const char *notice() const;
    std::string level() const;
};

// The module descriptor reached through the image record's module list.
struct DescriptorView {
    const uint8_t *base = nullptr;
    std::string name() const;
    using EntryFn = int32_t (*)(uint32_t reason, host_entry_record *record);
    EntryFn entry() const;
    template <class T>
    T at(size_t offset) const
    {
        T v;
        __builtin_memcpy(&v, base + offset, sizeof v);
        return v;
    }
};

class LoadedModule {
public:
    LoadedModule() = default;
    ~LoadedModule();
    LoadedModule(const LoadedModule &) = delete;
    LoadedModule &operator=(const LoadedModule &) = delete;

    // dlopen the library, check that it is a host module, call mcn_main with
    // the host's service block and find the descriptor. On failure returns
    // false with a one-line message in `error` and holds nothing.
    bool load(Host &host, const std::string &path, std::string &error);
    void unload();

    ImageInfoView image() const { return image_; }
    DescriptorView descriptor() const { return descriptor_; }
    // The module's tkvercn1 export.
    int32_t version_table(void **entries26) const;
    // Call the descriptor's entry routine.
    int32_t call_entry(uint32_t reason, host_entry_record *record) const;
    void *handle() const { return handle_; }

private:
    void *handle_ = nullptr;
    int32_t (*tkvercn1_)(void **) = nullptr;
    ImageInfoView image_;
    DescriptorView descriptor_;
};

// Path of the trelvex module built beside the host.
std::string default_module_path();

}  // namespace duv
