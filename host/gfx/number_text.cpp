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

void append_decimal(std::string &out, double value, int places)
{
    static constexpr int64_t kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    places = std::clamp(places, 0, 6);
    const int64_t scale = kScale[places];
    // In whole steps of the last decimal; nothing drawn comes near the limit,
    // which keeps the text short whatever comes.
    constexpr double kMostSteps = 9e15;
    double steps = std::round(value * static_cast<double>(scale));
    if (!std::isfinite(steps)) steps = 0;
    auto n = static_cast<int64_t>(std::clamp(steps, -kMostSteps, kMostSteps));
    if (n == 0) {
        out += '0';  // never "-0"
        return;
    }
    if (n < 0) {
        out += '-';
        n = -n;
    }
    append_int(out, n / scale);
    int64_t fraction = n % scale;
    if (fraction == 0) return;
    // The decimals without the zeros that end them.
    char digits[6];
    int count = places;
    for (int i = places - 1; i >= 0; --i, fraction /= 10) digits[i] = static_cast<char>('0' + fraction % 10);
    while (digits[count - 1] == '0') --count;
    out += '.';
    out.append(digits, static_cast<size_t>(count));
}

}  // namespace duv
