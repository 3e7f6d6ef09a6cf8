// colors.h: the host's colour table: reference-counted colour numbers for RGB colours.
#pragma once

#include "gfx/color_names.h"
#include "host_types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace duv {

// Colour numbers are small positive integers, one per distinct RGB in use:
// allocating a colour that is already live gives its number again and counts
// one more reference; the number is free for reuse when the last reference
// is released. HOST_NO_COLOR (0xFFFF) and 0 are never colour numbers.
//
// The host draws in true colour, so no colour is ever approximated; a test
// switch makes every allocation say it was, for the callers' fallbacks.
class ColorTable {
public:
    static constexpr host_color kMaxColor = HOST_NO_COLOR - 1;

    // The number for the colour, or HOST_NO_COLOR when all numbers are in
    // use. May throw std::bad_alloc; the table is unchanged then.
    host_color allocate(Rgb8 rgb);
    // Drops one reference. HOST_E_RANGE for a number that is not live.
    int32_t release(host_color color);

    // The colour of a live number (for devices); nothing otherwise.
    std::optional<Rgb8> rgb8(host_color color) const;
    // References held on a number (0: not live).
    uint32_t references(host_color color) const;
    // Numbers currently live, for leak checks when a widget goes away.
    size_t live_count() const { return by_rgb_.size(); }

    void set_approximate(bool on) { approximate_ = on; }
    bool approximate() const { return approximate_; }

    // Forget every colour (tests).
    void reset();

private:
    struct Entry {
        Rgb8 rgb;
        uint32_t references = 0;  // 0: the number is free
    };

    static uint32_t key(Rgb8 rgb) { return uint32_t(rgb.r) << 16 | uint32_t(rgb.g) << 8 | rgb.b; }
    const Entry *live_entry(host_color color) const;
    host_color take_number();

    std::vector<Entry> entries_;                    // entries_[n - 1] is colour n
    std::unordered_map<uint32_t, host_color> by_rgb_;  // live colours by RGB
    std::set<host_color> free_;                     // released numbers, lowest reused first
    bool approximate_ = false;
};

// The one colour table of the process.
ColorTable &colors();

}  // namespace duv
