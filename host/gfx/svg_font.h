// svg_font.h: a font description as the SVG attributes of the font Pango draws for it.
#pragma once

#include "host_types.h"

#include <string>

namespace duv {

// ` font-family="'DejaVu Sans',sans-serif" font-size="13.33"`, with
// font-weight, font-style and font-stretch where they are not normal: the
// family Pango draws the description with (then the generic family a viewer
// lacking it should use), the size in pixels at `dpi`. Each attribute starts
// with a blank. Throws std::bad_alloc.
std::string svg_font_attributes(const host_font_desc &desc, double dpi);

// Whether two descriptions give the same drawn font (the fields Pango reads).
bool same_drawn_font(const host_font_desc &a, const host_font_desc &b);

}  // namespace duv
