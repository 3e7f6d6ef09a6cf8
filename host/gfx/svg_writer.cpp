// svg_writer.cpp: colours, XML escapes and base64 for SVG text.
#include "gfx/svg_writer.h"

#include <algorithm>
#include <iterator>

namespace duv {

// Appends colours, escaped text and base64 to a string that the caller owns, leaving what is
// already there untouched. The functions share no state and can be called in any order. A colour
// is split into three bytes and shortened to one digit each only if all three repeat their digit:
// 0x336699 becomes #369, while 0x336698 stays #336698.
void append_color(std::string &out, uint32_t rgb)
{
    static constexpr char kHex[] = "0123456789abcdef";
    const uint8_t channel[3] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                static_cast<uint8_t>(rgb)};
    const bool doubled = std::all_of(std::begin(channel), std::end(channel),
                                     [](uint8_t c) { return (c >> 4) == (c & 0xF); });
    out += '#';
    for (uint8_t c : channel) {
        out += kHex[c >> 4];
        if (!doubled) out += kHex[c & 0xF];
    }
}

void append_escaped(std::string &out, std::string_view utf8)
{
    // Start of the run not yet copied; ordinary bytes are appended in one piece when an entity or
    // the end is reached.
    size_t plain = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char *entity = nullptr;
        switch (utf8[i]) {
            case '&': entity = "&amp;"; break;
            case '<': entity = "&lt;"; break;
            case '>': entity = "&gt;"; break;
            case '"': entity = "&quot;"; break;
            // This continues the for loop, skipping the append below.
            default: continue;
        }
        out.append(utf8.substr(plain, i - plain));
        out += entity;
        plain = i + 1;
    }
    out.append(utf8.substr(plain));
}

void append_base64(std::string &out, std::string_view bytes)
{
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Going through unsigned char keeps bytes from 0x80 up from sign-extending into the
    // neighbouring bits.
    auto byte = [&](size_t at) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest == 0) return;
    // One or two bytes remain, padded with zero bits: "M" gives "TQ==" and "Ma" gives "TWE=".
    const uint32_t v = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += rest == 2 ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
}

}  // namespace duv
