// font.h: the host's font handle record (what host_font points at).
#pragma once

#include "host_types.h"

#include <string_view>

// A font handle: the description it was made from. Realising it on a real
// device (glyphs, metrics) is added by the devices that draw text; the
// recorder draws every font with its fixed metrics and needs nothing more.
// Fields are appended, never reordered.
struct host_font {
    host_font_desc desc;  // the description asked for (blank-padded texts)
};

namespace duv {

// The font's name without its blank (or NUL) padding.
inline std::string_view font_name(const host_font &font)
{
    std::string_view name(font.desc.name, sizeof font.desc.name);
    size_t end = name.find_last_not_of(std::string_view(" \0", 2));
    return end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
}

}  // namespace duv
