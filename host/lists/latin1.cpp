// latin1.cpp: Latin-1 <-> UTF-8 conversion and a UTF-8 check for error messages.
#include "lists/latin1.h"

#include <cstring>

namespace duv {

// Eight bytes at a time: every name and text read from a file comes through here.
bool all_ascii(std::string_view text)
{
    const char *p = text.data();
    size_t n = text.size();
    uint64_t high = 0;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t word = 0;
        std::memcpy(&word, p, 8);
        high |= word;
    }
    for (; n > 0; ++p, --n) high |= static_cast<unsigned char>(*p);
    return (high & 0x8080808080808080ull) == 0;
}

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence starting at text[i] and its code point;
// 0 when the bytes there are not valid UTF-8 (overlong forms, surrogates and
// values above U+10FFFF included).
size_t utf8_sequence(std::string_view text, size_t i, uint32_t &code_point)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return 0;
    static constexpr uint32_t lead_mask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    static constexpr uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    uint32_t value = lead & lead_mask[length];
    for (size_t k = 1; k < length; ++k) {
        if (!continuation(byte(i + k))) return 0;
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    code_point = value;
    return length;
}
}  // namespace

void latin1_to_utf8(std::string_view latin1, std::string &out)
{
    if (all_ascii(latin1)) {
        out.assign(latin1);
        return;
    }
    out.clear();
    out.reserve(latin1.size() * 2);
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string_view utf8_view_of_latin1(std::string_view latin1, std::string &scratch)
{
    if (all_ascii(latin1)) return latin1;
    latin1_to_utf8(latin1, scratch);
    return scratch;
}

bool utf8_to_latin1(std::string_view utf8, std::string &out, uint32_t &bad)
{
    if (all_ascii(utf8)) {
        out.assign(utf8);
        return true;
    }
    out.clear();
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        uint32_t code_point = 0;
        size_t length = utf8_sequence(utf8, i, code_point);
        if (length == 0) {
            bad = 0xFFFFFFFFu;
            return false;
        }
        if (code_point > 0xFF) {
            bad = code_point;
            return false;
        }
        out.push_back(static_cast<char>(code_point));
        i += length;
    }
    return true;
}

size_t first_invalid_utf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        uint32_t code_point = 0;
        size_t length = utf8_sequence(text, i, code_point);
        if (length == 0) return i;
        i += length;
    }
    return std::string_view::npos;
}

}  // namespace duv
