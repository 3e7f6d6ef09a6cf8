// latin1.h: the host's byte texts (Latin-1) to and from UTF-8, for the JSON form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace duv {

// Replaces `out` by the UTF-8 form of Latin-1 bytes (each byte is the code
// point of the same number, so every byte string has exactly one form).
void latin1_to_utf8(std::string_view latin1, std::string &out);
// The UTF-8 form of Latin-1 bytes without a copy where none is needed: the
// bytes themselves when all are ASCII, else their form made in `scratch`.
std::string_view utf8_view_of_latin1(std::string_view latin1, std::string &scratch);
inline std::string utf8_of_latin1(std::string_view latin1)
{
    std::string out;
    latin1_to_utf8(latin1, out);
    return out;
}

// True when every byte is below 0x80: the text is the same in UTF-8 and Latin-1.
bool all_ascii(std::string_view text);

// Replaces `out` by the Latin-1 bytes of a UTF-8 text. False when the text
// holds a character above U+00FF (`bad` receives it) or is not valid UTF-8
// (`bad` receives 0xFFFFFFFF); `out` is then unspecified.
bool utf8_to_latin1(std::string_view utf8, std::string &out, uint32_t &bad);

// Offset of the first byte that does not belong to valid UTF-8, or npos.
size_t first_invalid_utf8(std::string_view text);

}  // namespace duv
