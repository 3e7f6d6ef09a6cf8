// number_text.h: numbers written as short decimal text, for the files the host writes (SVG, PDF).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace duv {

// Appenders: each adds to the end of `out` and may throw std::bad_alloc.

// An integer in decimal.
void append_int(std::string &out, int64_t value);
// A number rounded to `places` decimals (0 to 6), written without needless
// ones ("12", "12.5", "-0.25"; never "-0").
void append_decimal(std::string &out, double value, int places);
// The same text written at `at`, which has room for kDecimalRoom characters;
// returns its end (for writers that put a whole attribute in one piece).
inline constexpr size_t kDecimalRoom = 32;
char *put_decimal(char *at, double value, int places);
// The low 16 bits as four hexadecimal digits, upper case ("00E9").
void append_hex4(std::string &out, uint32_t value);
// A number rounded to hundredths, as append_decimal does: coordinates in
// pixels need no finer steps.
inline void append_number(std::string &out, double value)
{
    append_decimal(out, value, 2);
}
inline char *put_number(char *at, double value) { return put_decimal(at, value, 2); }

}  // namespace duv
