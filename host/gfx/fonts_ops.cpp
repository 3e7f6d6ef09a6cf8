// fonts_ops.cpp: the font operations of table 12 (contracts in fonts.h).
#include "gfx/device.h"
#include "gfx/fonts.h"
#include "gfx/gfx_ops.h"
#include "gfx/op_guard.h"
#include "lists/list_store.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace duv {

// Checks the pointers of the font operations and passes the work to the shared font registry or
// the list conversions, inside guards that turn exceptions into error codes, null or 0. Handles
// are counted by the registry, and one given for information is looked up there before it is read.
host_font *ops::host_font_realise(const host_font_desc *desc, host_device *device)
{
    if (!desc || (device && !Device::from(device))) return nullptr;
    return guarded_or<host_font *>(nullptr, [&] { return fonts().realise(*desc); });
}

int32_t ops::host_font_release(host_device *, host_font *font)
{
    return guarded([&] { return fonts().release(font); });
}

int32_t ops::host_font_default_desc(host_font_desc *desc)
{
    if (!desc) return HOST_E_RANGE;
    *desc = default_font_desc();
    return HOST_OK;
}

int32_t ops::host_font_info(host_font *font, int32_t *family, int32_t *weight, int32_t *style, char *name,
                            int32_t capacity)
{
    // Liveness is tested first because font is dereferenced below. A null name is accepted with
    // capacity 0, which asks for the length alone.
    if (!fonts().live(font) || capacity < 0 || (!name && capacity > 0)) return HOST_E_RANGE;
    const host_font_desc &realised = font->realised;
    if (family) *family = realised.family;
    if (weight) *weight = realised.weight;
    if (style) *style = realised.style;
    std::string_view family_name(realised.name, sizeof realised.name);
    // For an all-padding name npos + 1 wraps to 0, giving an empty view.
    family_name = family_name.substr(0, family_name.find_last_not_of(std::string_view(" \0", 2)) + 1);
    const int32_t length = static_cast<int32_t>(family_name.size());
    if (name && capacity > 0) {
        const int32_t copied = std::min(length, capacity);
        std::memcpy(name, family_name.data(), static_cast<size_t>(copied));
        // An 11-byte name with capacity 8 is cut to 8 bytes without a NUL, yet 11 is returned.
        if (copied < capacity) name[copied] = '\0';
    }
    return length;
}

host_list_id ops::host_font_to_list(const host_font_desc *desc)
{
    if (!desc) return 0;
    return guarded_or<host_list_id>(0, [&] { return font_desc_to_list(*desc); });
}

int32_t ops::host_font_from_list(host_list *list, host_font_desc *desc)
{
    if (!desc) return HOST_E_RANGE;
    if (!lists().alive(list)) return HOST_E_BADLIST;
    return guarded([&] { return font_desc_from_list(*list, *desc); });
}

}  // namespace duv
