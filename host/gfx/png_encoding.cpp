// png_encoding.cpp: PNG chunks with their CRCs, the head and end of the file, and row filtering.
#include "gfx/png_encoding.h"

#include <zlib.h>

#include <algorithm>

namespace duv::png {

namespace {

// Frames bytes as PNG chunks and turns 32-bit pixel rows into filtered RGB. The head goes out
// first and the end last, with the caller's deflated rows in chunks between them. Filtering keeps
// no state, so the caller passes the previous row as unfiltered pixels, or null.
enum Filter : uint8_t { kSub = 1, kUp = 2 };

// Most significant byte first, as PNG requires: 800 (0x320) becomes 00 00 03 20.
void put32(uint8_t *at, uint32_t v)
{
    at[0] = static_cast<uint8_t>(v >> 24);
    at[1] = static_cast<uint8_t>(v >> 16);
    at[2] = static_cast<uint8_t>(v >> 8);
    at[3] = static_cast<uint8_t>(v);
}

}  // namespace

bool write_chunk(Sink &out, const char type[4], const uint8_t *data, size_t size)
{
    uint8_t head[8];
    put32(head, static_cast<uint32_t>(size));
    for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<uint8_t>(type[i]);
    uLong crc = crc32(0, head + 4, 4);
    // Skipped when empty: zlib answers a null buffer with the initial CRC, which would lose the
    // type's.
    if (size) crc = crc32_z(crc, data, size);
    uint8_t tail[4];
    put32(tail, static_cast<uint32_t>(crc));
    return out.write(head, 8) && (size == 0 || out.write(data, size)) && out.write(tail, 4);
}

bool write_head(Sink &out, int32_t width, int32_t height)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The last three bytes stay zero: deflate, standard filtering, no interlacing.
    uint8_t header[13] = {};
    put32(header, static_cast<uint32_t>(width));
    put32(header + 4, static_cast<uint32_t>(height));
    header[8] = 8;  // bits per sample
    header[9] = 2;  // RGB
    return out.write(kSignature, 8) && write_chunk(out, "IHDR", header, sizeof header);
}

bool write_end(Sink &out)
{
    return write_chunk(out, "IEND", nullptr, 0);
}

void filter_row(const uint32_t *row, const uint32_t *above, int32_t width, uint8_t *out)
{
    if (above && std::equal(row, row + width, above)) {
        out[0] = kUp;
        std::fill_n(out + 1, static_cast<size_t>(width) * 3, uint8_t{0});
        return;
    }
    out[0] = kSub;
    uint32_t left = 0;
    uint8_t *at = out + 1;
    for (int32_t x = 0; x < width; ++x, at += 3) {
        const uint32_t p = row[x];
        // Differences wrap modulo 256: red 0x01 after 0xFF gives 2, and the decoder's 0xFF + 2
        // wraps back to 0x01.
        at[0] = static_cast<uint8_t>((p >> 16) - (left >> 16));
        at[1] = static_cast<uint8_t>((p >> 8) - (left >> 8));
        at[2] = static_cast<uint8_t>(p - left);
        left = p;
    }
}

}  // namespace duv::png
