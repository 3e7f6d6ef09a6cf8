// png_encoding.h: what every PNG the host writes is made of: the head and end, chunks, and rows filtered for deflating.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace duv::png {

// Where encoded bytes go.
class Sink {
public:
    virtual ~Sink() = default;
    virtual bool write(const void *data, size_t size) = 0;
};

class FileSink : public Sink {
public:
    explicit FileSink(std::FILE *out) : out_(out) {}
    bool write(const void *data, size_t size) override { return std::fwrite(data, 1, size, out_) == size; }

private:
    std::FILE *out_;
};

// One chunk: length, type, data, CRC of type and data.
bool write_chunk(Sink &out, const char type[4], const uint8_t *data, size_t size);

// The signature and the header of an 8-bit RGB picture of width x height.
bool write_head(Sink &out, int32_t width, int32_t height);

// The chunk that ends the file.
bool write_end(Sink &out);

// Bytes of a filtered row: the filter byte, then three a pixel.
inline size_t filtered_row_size(int32_t width)
{
    return static_cast<size_t>(width) * 3 + 1;
}

// Filters a row of Cairo RGB24 pixels into `out` (filtered_row_size bytes).
// Diagrams are mostly flat colour: a row repeating the one `above` becomes
// all zeros ("up"); any other row (or one with nothing above) takes each
// byte's difference from the same byte of the pixel to its left ("sub"):
// zeros along every run of one colour.
void filter_row(const uint32_t *row, const uint32_t *above, int32_t width, uint8_t *out);

}  // namespace duv::png
