// png_writer.cpp: an RGB PNG from Cairo RGB24 pixels, to a file or to memory: rows filtered, deflated, written in chunks.
#include "gfx/png_writer.h"

#include "gfx/unfinished_file.h"

#include "host_types.h"

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace duv {
namespace {

constexpr size_t kChunkBytes = 1 << 20;  // IDAT chunks of at most this much

enum Filter : uint8_t { kSub = 1, kUp = 2 };

struct CloseFile {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

// Where the encoded bytes go: a file, or a string in memory.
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

class StringSink : public Sink {
public:
    explicit StringSink(std::string &out) : out_(out) {}
    bool write(const void *data, size_t size) override
    {
        out_.append(static_cast<const char *>(data), size);
        return true;
    }

private:
    std::string &out_;
};

void put32(uint8_t *at, uint32_t v)
{
    at[0] = static_cast<uint8_t>(v >> 24);
    at[1] = static_cast<uint8_t>(v >> 16);
    at[2] = static_cast<uint8_t>(v >> 8);
    at[3] = static_cast<uint8_t>(v);
}

// One chunk: length, type, data, CRC of type and data.
bool write_chunk(Sink &out, const char type[4], const uint8_t *data, size_t size)
{
    uint8_t head[8];
    put32(head, static_cast<uint32_t>(size));
    for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<uint8_t>(type[i]);
    uLong crc = crc32(0, head + 4, 4);
    if (size) crc = crc32(crc, data, static_cast<uInt>(size));
    uint8_t tail[4];
    put32(tail, static_cast<uint32_t>(crc));
    return out.write(head, 8) && (size == 0 || out.write(data, size)) && out.write(tail, 4);
}

// Filters row `y` into `out` (filter byte first, then three bytes a pixel).
// A row like the one above becomes all zeros ("up"); any other row takes
// each byte's difference from the same byte of the pixel to its left
// ("sub"): zeros along every run of one colour.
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
        at[0] = static_cast<uint8_t>((p >> 16) - (left >> 16));
        at[1] = static_cast<uint8_t>((p >> 8) - (left >> 8));
        at[2] = static_cast<uint8_t>(p - left);
        left = p;
    }
}

// Deflates the filtered rows into IDAT chunks with ISA-L's igzip, whose
// fastest level runs several times faster than zlib's on pictures (deflating
// is most of the time a PNG takes) with files of about the same size.
class Encoder {
public:
    explicit Encoder(Sink &out) : out_(out) {}

    bool start()
    {
        isal_deflate_init(&z_);
        level_buffer_.resize(ISAL_DEF_LVL1_DEFAULT);
        z_.level = 1;
        z_.level_buf = level_buffer_.data();
        z_.level_buf_size = static_cast<uint32_t>(level_buffer_.size());
        z_.gzip_flag = IGZIP_ZLIB;
        buffer_.resize(kChunkBytes);
        z_.next_out = buffer_.data();
        z_.avail_out = static_cast<uint32_t>(buffer_.size());
        return true;
    }

    // Deflates `size` bytes (the last call with `last`), writing full chunks.
    bool add(const uint8_t *data, size_t size, bool last)
    {
        z_.next_in = const_cast<uint8_t *>(data);
        z_.avail_in = static_cast<uint32_t>(size);
        z_.end_of_stream = last ? 1 : 0;
        z_.flush = NO_FLUSH;
        while (true) {
            if (isal_deflate(&z_) != COMP_OK) return false;
            if (z_.avail_out == 0 && !emit()) return false;
            if (last ? z_.internal_state.state == ZSTATE_END : z_.avail_in == 0) break;
        }
        return !last || emit();
    }

private:
    bool emit()
    {
        const size_t size = buffer_.size() - z_.avail_out;
        if (size && !write_chunk(out_, "IDAT", buffer_.data(), size)) return false;
        z_.next_out = buffer_.data();
        z_.avail_out = static_cast<uint32_t>(buffer_.size());
        return true;
    }

    Sink &out_;
    isal_zstream z_{};
    std::vector<uint8_t> level_buffer_;
    std::vector<uint8_t> buffer_;
};

bool encode(Sink &out, const uint32_t *pixels, int32_t stride_words, int32_t width, int32_t height)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t header[13] = {};
    put32(header, static_cast<uint32_t>(width));
    put32(header + 4, static_cast<uint32_t>(height));
    header[8] = 8;  // bits per sample
    header[9] = 2;  // RGB
    if (!out.write(kSignature, 8) || !write_chunk(out, "IHDR", header, sizeof header)) return false;

    std::vector<uint8_t> filtered(static_cast<size_t>(width) * 3 + 1);
    Encoder encoder(out);
    if (!encoder.start()) return false;
    const uint32_t *above = nullptr;
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t *row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride_words);
        filter_row(row, above, width, filtered.data());
        if (!encoder.add(filtered.data(), filtered.size(), y + 1 == height)) return false;
        above = row;
    }
    return write_chunk(out, "IEND", nullptr, 0);
}

bool arguments_ok(const uint32_t *pixels, int32_t stride_words, int32_t width, int32_t height)
{
    return pixels && width >= 1 && height >= 1 && stride_words >= width;
}

}  // namespace

int32_t write_png_rgb(const std::string &path, const uint32_t *pixels, int32_t stride_words, int32_t width,
                      int32_t height)
{
    if (!arguments_ok(pixels, stride_words, width, height)) return HOST_E_RANGE;
    std::unique_ptr<std::FILE, CloseFile> out(std::fopen(path.c_str(), "wb"));
    if (!out) return HOST_E_IO;
    bool written = false;
    try {
        FileSink sink(out.get());
        written = encode(sink, pixels, stride_words, width, height);
    } catch (const std::bad_alloc &) {
        out.reset();
        remove_unfinished_file(path);
        return HOST_E_NOMEM;
    }
    written = std::fclose(out.release()) == 0 && written;
    if (written) return HOST_OK;
    remove_unfinished_file(path);
    return HOST_E_IO;
}

int32_t encode_png_rgb(std::string &out, const uint32_t *pixels, int32_t stride_words, int32_t width, int32_t height)
{
    if (!arguments_ok(pixels, stride_words, width, height)) return HOST_E_RANGE;
    const size_t before = out.size();
    try {
        StringSink sink(out);
        if (encode(sink, pixels, stride_words, width, height)) return HOST_OK;
    } catch (const std::bad_alloc &) {
        out.resize(before);
        return HOST_E_NOMEM;
    }
    out.resize(before);
    return HOST_E_NOMEM;  // in memory, only a refused allocation stops the encoder
}

}  // namespace duv
