// png_writer.cpp: an RGB PNG from Cairo RGB24 pixels, to a file or to memory: rows filtered, deflated, written in chunks.
#include "gfx/png_writer.h"

#include "gfx/deflater.h"
#include "gfx/png_encoding.h"
#include "gfx/unfinished_file.h"

#include "host_types.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace duv {
namespace {

constexpr size_t kChunkBytes = 1 << 20;  // IDAT chunks of about this much (a row's more at most)

struct CloseFile {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

using png::FileSink;
using png::Sink;
using png::write_chunk;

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

// Deflates the filtered rows (deflater.h: igzip's fastest level, several
// times faster than zlib's on pictures, where deflating is most of the time
// a PNG takes) into IDAT chunks of about kChunkBytes.
class Encoder {
public:
    explicit Encoder(Sink &out) : out_(out) { deflated_.reserve(kChunkBytes + kChunkBytes / 8); }

    void start() { deflater_.start(); }

    // Deflates `size` bytes (the last call with `last`), writing full chunks.
    bool add(const uint8_t *data, size_t size, bool last)
    {
        if (!deflater_.add(data, size, last, deflated_)) return false;
        if (deflated_.size() < kChunkBytes && !last) return true;
        const bool written = deflated_.empty() ||
                             write_chunk(out_, "IDAT", reinterpret_cast<const uint8_t *>(deflated_.data()),
                                         deflated_.size());
        deflated_.clear();
        return written;
    }

private:
    Sink &out_;
    Deflater deflater_;
    std::string deflated_;
};

bool encode(Sink &out, const uint32_t *pixels, int32_t stride_words, int32_t width, int32_t height)
{
    if (!png::write_head(out, width, height)) return false;

    std::vector<uint8_t> filtered(png::filtered_row_size(width));
    Encoder encoder(out);
    encoder.start();
    const uint32_t *above = nullptr;
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t *row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride_words);
        png::filter_row(row, above, width, filtered.data());
        if (!encoder.add(filtered.data(), filtered.size(), y + 1 == height)) return false;
        above = row;
    }
    return png::write_end(out);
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
