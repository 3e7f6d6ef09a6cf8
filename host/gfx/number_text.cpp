// number_text.cpp: integers through std::to_chars, hexadecimal digits, and decimals as whole steps of their last place.
#include "gfx/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace duv {

void append_int(std::string &out, int64_t value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

void append_hex4(std::string &out, uint32_t value)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

namespace {

// The decimals of a number already in whole steps of its last place; the
// place count is a constant so that the divisions become multiplications
// (every coordinate of an SVG file passes here).
template <int Places>
char *put_steps(char *end, int64_t n)
{
    constexpr int64_t kScale = [] {
        int64_t scale = 1;
        for (int i = 0; i < Places; ++i) scale *= 10;
        return scale;
    }();
    if (n < 0) {  // n == 0 writes "0", never "-0"
        *end++ = '-';
        n = -n;
    }
    end = std::to_chars(end, end + 20, n / kScale).ptr;
    if constexpr (Places > 0) {
        int64_t fraction = n % kScale;
        if (fraction != 0) {
            // The decimals without the zeros that end them.
            int count = Places;
            while (fraction % 10 == 0) {
                fraction /= 10;
                --count;
            }
            *end++ = '.';
            for (int i = count - 1; i >= 0; --i, fraction /= 10) end[i] = static_cast<char>('0' + fraction % 10);
            end += count;
        }
    }
    return end;
}

}  // namespace

char *put_decimal(char *at, double value, int places)
{
    static constexpr double kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    // In whole steps of the last decimal; nothing drawn comes near the limit,
    // which keeps the text short whatever comes.
    constexpr double kMostSteps = 9e15;
    places = std::clamp(places, 0, 6);
    double steps = std::round(value * kScale[places]);
    if (!std::isfinite(steps)) steps = 0;
    const auto n = static_cast<int64_t>(std::clamp(steps, -kMostSteps, kMostSteps));
    switch (places) {
    case 0: return put_steps<0>(at, n);
    case 1: return put_steps<1>(at, n);
    case 2: return put_steps<2>(at, n);
    case 3: return put_steps<3>(at, n);
    case 4: return put_steps<4>(at, n);
    case 5: return put_steps<5>(at, n);
    default: return put_steps<6>(at, n);
    }
}

void append_decimal(std::string &out, double value, int places)
{
    char text[kDecimalRoom];
    out.append(text, put_decimal(text, value, places));
}

}  // namespace duv
