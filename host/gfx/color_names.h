// color_names.h: 8-character colour names: the named colours, the "CXrrggbb" form, parsing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace duv {

// A colour as 8-bit red, green and blue.
struct Rgb8 {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb8, Rgb8) = default;
};

// A parsed colour name: upper case, blank padded to 8 characters, no NUL.
using ColorName8 = std::array<char, 8>;

// Parses a colour name as a user or a stored file gives it: trailing blanks
// (and NULs) are dropped, the rest is upper-cased and must be a named colour
// (LIGHTGRAY is accepted and parses as LTGRAY, which fits in 8 characters) or
// "CX" followed by exactly six hexadecimal digits. Empty, blank, longer or
// unknown names give nothing.
std::optional<ColorName8> parse_color_name(std::string_view name);

// The colour a parsed name stands for; nothing for a name parse_color_name
// would refuse.
std::optional<Rgb8> color_of_name(const ColorName8 &name);

// The name of a colour: the first named colour with exactly this RGB, else
// "CXRRGGBB" in upper-case hexadecimal.
ColorName8 name_of_color(Rgb8 rgb);

}  // namespace duv
