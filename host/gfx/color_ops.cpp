// color_ops.cpp: the colour operations (table 13) over the process colour table.
#include "gfx/gfx_ops.h"

#include "gfx/color_names.h"
#include "gfx/colors.h"
#include "gfx/op_guard.h"

#include <algorithm>
#include <string_view>

namespace duv {

namespace {

constexpr int32_t kParsedLength = 8;

// 16-bit component to 8 bits, rounded to the nearest (v * 257 maps back to v).
uint8_t to8(uint16_t v)
{
    return static_cast<uint8_t>((uint32_t(v) + 128) / 257);
}

uint16_t to16(uint8_t v)
{
    return static_cast<uint16_t>(v * 257);
}

// `approximated` is optional: callers that do not care may pass null.
host_color allocate_reporting(Rgb8 rgb, int32_t *approximated)
{
    return guarded_or<host_color>(HOST_NO_COLOR, [&] {
        host_color color = colors().allocate(rgb);
        if (color != HOST_NO_COLOR && approximated) *approximated = colors().approximate() ? 1 : 0;
        return color;
    });
}

}  // namespace

int32_t ops::host_color_parse(const char *name, int32_t length, char *parsed8)
{
    if (!name || !parsed8 || length < 0) return HOST_E_RANGE;
    return guarded([&] {
        auto parsed = parse_color_name(std::string_view(name, static_cast<size_t>(length)));
        if (!parsed) return HOST_E_FORMAT;
        std::copy(parsed->begin(), parsed->end(), parsed8);
        return HOST_OK;
    });
}

// Every device of this host shows every colour, so the device is not asked.
host_color ops::host_color_alloc(const char *parsed8, host_device *, int32_t *approximated)
{
    if (!parsed8) return HOST_NO_COLOR;
    return guarded_or<host_color>(HOST_NO_COLOR, [&] {
        auto parsed = parse_color_name(std::string_view(parsed8, kParsedLength));
        auto rgb = parsed ? color_of_name(*parsed) : std::nullopt;
        return rgb ? allocate_reporting(*rgb, approximated) : HOST_NO_COLOR;
    });
}

host_color ops::host_color_alloc_rgb(uint16_t red, uint16_t green, uint16_t blue,
                                     int32_t *approximated)
{
    return allocate_reporting(Rgb8{to8(red), to8(green), to8(blue)}, approximated);
}

int32_t ops::host_color_release(host_color color)
{
    return colors().release(color);
}

int32_t ops::host_color_name(host_color color, char *name8)
{
    if (!name8) return HOST_E_RANGE;
    if (color == HOST_NO_COLOR) {
        std::fill_n(name8, kParsedLength, ' ');
        return HOST_OK;
    }
    auto rgb = colors().rgb8(color);
    if (!rgb) return HOST_E_RANGE;
    ColorName8 name = name_of_color(*rgb);
    std::copy(name.begin(), name.end(), name8);
    return HOST_OK;
}

int32_t ops::host_color_rgb(host_color color, uint16_t *red, uint16_t *green, uint16_t *blue)
{
    if (!red || !green || !blue) return HOST_E_RANGE;
    auto rgb = colors().rgb8(color);
    if (!rgb) return HOST_E_RANGE;
    *red = to16(rgb->r);
    *green = to16(rgb->g);
    *blue = to16(rgb->b);
    return HOST_OK;
}

}  // namespace duv
