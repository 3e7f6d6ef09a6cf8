// svg_writer.h: the pieces of SVG text: numbers, colours, escaped text, base64.
#pragma once

#include "gfx/number_text.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace duv {

// Appenders: each adds to the end of `out` and may throw std::bad_alloc.

// Numbers: append_int and append_number (number_text.h).

// "#rgb" when each channel repeats its digit, else "#rrggbb"; 0xRRGGBB.
void append_color(std::string &out, uint32_t rgb);
// UTF-8 text with &, <, > and " as entities, for content and attributes.
void append_escaped(std::string &out, std::string_view utf8);
// Bytes in base64 (data URIs).
void append_base64(std::string &out, std::string_view bytes);

}  // namespace duv
