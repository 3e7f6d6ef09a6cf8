// sql_text.cpp: Latin-1 to UTF-8 and back, the way back never failing.
#include "dataset/sql_text.h"

#include "lists/latin1.h"

#include <cstdint>

namespace duv {
namespace {

// Length of the UTF-8 sequence a lead byte starts (1 for a stray byte).
size_t sequence_length(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

// The code point of a well-formed sequence at `at`, or -1.
long decode(std::string_view text, size_t at, size_t length)
{
    if (length == 1 || at + length > text.size()) return -1;
    long code = static_cast<unsigned char>(text[at]) & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[at + i]);
        if ((c & 0xC0) != 0x80) return -1;
        code = (code << 6) | (c & 0x3F);
    }
    return code;
}

}  // namespace

std::string to_sql_text(std::string_view latin1)
{
    std::string out;
    latin1_to_utf8(latin1, out);
    return out;
}

void from_sql_text(std::string_view utf8, std::string &out)
{
    uint32_t bad = 0;
    if (utf8_to_latin1(utf8, out, bad)) return;
    out.clear();
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        const size_t length = sequence_length(lead);
        const long code = decode(utf8, i, length);
        out += (code >= 0 && code <= 0xFF) ? static_cast<char>(code) : '?';
        i += code >= 0 ? length : 1;
    }
}

}  // namespace duv
