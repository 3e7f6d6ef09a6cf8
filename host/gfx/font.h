// font.h: the host's font handle record (what host_font points at).
#pragma once

#include "host_types.h"

#include <string_view>

// A font handle: the description it was made from. The font registry
// (fonts.h) hands handles out, one per distinct description, counting
// references; devices that draw text measure and draw with the description
// (pango_fonts.h); the recorder draws every font with its fixed metrics.
// Fields are appended, never reordered.
struct host_font {
    host_font_desc desc;      // the description asked for (blank-padded texts)
    host_font_desc realised;  // what is drawn: the installed family (the default
                              // when the name is unknown) and a usable size
    int32_t references = 0;   // realisations not yet released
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
