// color_names.cpp: the named-colour table and the parsing and naming of colours.
#include "gfx/color_names.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace duv {

namespace {

// Converts between colour names and 8-bit RGB values, in both directions, using constant tables
// and no changing state. User text goes through parse_color_name, which trims and upper-cases it,
// swaps a long alias for its short form, checks that it stands for a colour and pads it with
// blanks. color_of_name takes that padded form, strips the padding and repeats the lookup: named
// colours first, then the CX form. name_of_color goes the other way and falls back to CX digits
// when no named colour matches.
struct NamedColor {
    std::string_view name;
    Rgb8 rgb;
};

// Where two names share an RGB, the first one is what name_of_color gives
// (GRAY before GREY, CYAN before AQUA, ...).
constexpr NamedColor kNamedColors[] = {
    {"BLACK", {0x00, 0x00, 0x00}},    {"WHITE", {0xFF, 0xFF, 0xFF}},
    {"RED", {0xFF, 0x00, 0x00}},      {"GREEN", {0x00, 0x80, 0x00}},
    {"BLUE", {0x00, 0x00, 0xFF}},     {"YELLOW", {0xFF, 0xFF, 0x00}},
    {"CYAN", {0x00, 0xFF, 0xFF}},     {"MAGENTA", {0xFF, 0x00, 0xFF}},
    {"GRAY", {0x80, 0x80, 0x80}},     {"GREY", {0x80, 0x80, 0x80}},
    {"LTGRAY", {0xD3, 0xD3, 0xD3}},   {"LTGREY", {0xD3, 0xD3, 0xD3}},
    {"DKGRAY", {0x40, 0x40, 0x40}},   {"DARKGRAY", {0x40, 0x40, 0x40}},
    {"DKGREY", {0x40, 0x40, 0x40}},   {"DARKGREY", {0x40, 0x40, 0x40}},
    {"ORANGE", {0xFF, 0xA5, 0x00}},   {"BROWN", {0xA5, 0x2A, 0x2A}},
    {"PINK", {0xFF, 0xC0, 0xCB}},     {"PURPLE", {0x80, 0x00, 0x80}},
    {"VIOLET", {0xEE, 0x82, 0xEE}},   {"NAVY", {0x00, 0x00, 0x80}},
    {"MAROON", {0x80, 0x00, 0x00}},   {"OLIVE", {0x80, 0x80, 0x00}},
    {"TEAL", {0x00, 0x80, 0x80}},     {"LIME", {0x00, 0xFF, 0x00}},
    {"SILVER", {0xC0, 0xC0, 0xC0}},   {"GOLD", {0xFF, 0xD7, 0x00}},
    {"BEIGE", {0xF5, 0xF5, 0xDC}},    {"TAN", {0xD2, 0xB4, 0x8C}},
    {"INDIGO", {0x4B, 0x00, 0x82}},   {"CRIMSON", {0xDC, 0x14, 0x3C}},
    {"CORAL", {0xFF, 0x7F, 0x50}},    {"SALMON", {0xFA, 0x80, 0x72}},
    {"KHAKI", {0xF0, 0xE6, 0x8C}},    {"IVORY", {0xFF, 0xFF, 0xF0}},
    {"LAVENDER", {0xE6, 0xE6, 0xFA}}, {"AQUA", {0x00, 0xFF, 0xFF}},
    {"FUCHSIA", {0xFF, 0x00, 0xFF}},
};

// Names too long for 8 characters that users write anyway, and the name
// they parse as.
struct LongName {
    std::string_view name;
    std::string_view parsed;
};
// parse_color_name returns the second name without looking it up, so it must be in kNamedColors
// and fit in 8 characters.
constexpr LongName kLongNames[] = {
    {"LIGHTGRAY", "LTGRAY"},
    {"LIGHTGREY", "LTGREY"},
};

constexpr size_t kNameLength = 8;
// An alias longer than this would be refused before kLongNames is searched.
constexpr size_t kLongestInput = 9;  // the long names above
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Characters past the eighth are dropped silently, so callers check the length first.
ColorName8 padded(std::string_view name)
{
    ColorName8 out;
    out.fill(' ');
    std::copy_n(name.begin(), std::min(name.size(), kNameLength), out.begin());
    return out;
}

// The result points into the argument's storage and must not outlive it. An all-blank name gives
// an empty view.
std::string_view trimmed(const ColorName8 &name)
{
    std::string_view view(name.data(), name.size());
    size_t end = view.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : view.substr(0, end + 1);
}

const NamedColor *find_named(std::string_view upper)
{
    for (const NamedColor &named : kNamedColors)
        if (named.name == upper) return &named;
    return nullptr;
}

// Lower-case digits give -1 too, so the text must already be upper-cased.
int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "CX" and six upper-case hexadecimal digits.
std::optional<Rgb8> parse_cx(std::string_view upper)
{
    // The exact length keeps the indexes below, 2 to 7, inside the text.
    if (upper.size() != kNameLength || upper.substr(0, 2) != "CX") return std::nullopt;
    uint8_t bytes[3];
    for (int i = 0; i < 3; ++i) {
        int high = hex_value(upper[2 + 2 * i]);
        int low = hex_value(upper[3 + 2 * i]);
        if (high < 0 || low < 0) return std::nullopt;
        // For "CXFFA500" the pairs give 15 * 16 + 15 = 255, 10 * 16 + 5 = 165 and 0.
        bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return Rgb8{bytes[0], bytes[1], bytes[2]};
}

std::optional<Rgb8> color_of_upper(std::string_view upper)
{
    if (const NamedColor *named = find_named(upper)) return named->rgb;
    return parse_cx(upper);
}

}  // namespace

std::optional<ColorName8> parse_color_name(std::string_view name)
{
    // The explicit length 2 keeps the NUL in the set; a plain literal would end at it.
    size_t end = name.find_last_not_of(std::string_view(" \0", 2));
    if (end == std::string_view::npos || end + 1 > kLongestInput) return std::nullopt;
    std::string upper(name.substr(0, end + 1));
    // The unsigned char parameter matters because toupper is undefined for negative values other
    // than EOF.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const LongName &alias : kLongNames)
        if (alias.name == upper) return padded(alias.parsed);
    // Nine characters pass the first length check for the aliases' sake; any other name that long
    // stops here, before padding could cut it.
    if (upper.size() > kNameLength || !color_of_upper(upper)) return std::nullopt;
    return padded(upper);
}

std::optional<Rgb8> color_of_name(const ColorName8 &name)
{
    return color_of_upper(trimmed(name));
}

ColorName8 name_of_color(Rgb8 rgb)
{
    // An exact match wins over the CX form, so a colour parsed from "CXFF0000" is named RED.
    for (const NamedColor &named : kNamedColors)
        if (named.rgb == rgb) return padded(named.name);
    ColorName8 out{'C', 'X'};
    const uint8_t bytes[3] = {rgb.r, rgb.g, rgb.b};
    for (int i = 0; i < 3; ++i) {
        // The high four bits come first: 0xA5 is written as 'A', then '5'.
        out[2 + 2 * i] = kHexDigits[bytes[i] >> 4];
        out[3 + 2 * i] = kHexDigits[bytes[i] & 0xF];
    }
    return out;
}

}  // namespace duv
