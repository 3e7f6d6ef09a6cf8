// png_bands.cpp: bands of a recorded page drawn on worker threads, each deflated as a part of one stream, written in order.
#include "gfx/png_bands.h"

#include "gfx/cairo_image.h"
#include "gfx/deflater.h"
#include "gfx/png_encoding.h"
#include "gfx/unfinished_file.h"

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

namespace duv {

namespace {

constexpr size_t kPartsAheadPerThread = 2;  // parts drawn but not yet written, at most
constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
// A zlib stream's header: deflate, 32 KB window, fastest level.
constexpr uint8_t kZlibHeader[2] = {0x78, 0x01};

struct CloseFile {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

// A band's rows filtered and deflated: a part of the picture's stream, with
// the Adler-32 and length of the filtered rows it holds.
struct Part {
    std::string bytes;
    uint32_t adler = 1;
    uint64_t length = 0;
    bool ready = false;
};

// What one thread draws and deflates its bands with.
class BandDrawer {
public:
    explicit BandDrawer(const Recording &page) : page_(page), filtered_(png::filtered_row_size(page.width)) {}

    // The part of band `band`: HOST_OK, HOST_E_NOMEM or HOST_E_IO.
    int32_t make(size_t band, Part &part)
    {
        try {
            if (!surface_for(band)) return HOST_E_NOMEM;
            draw(band);
            return encode(band, part);
        } catch (const std::bad_alloc &) {
            return HOST_E_NOMEM;
        }
    }

private:
    // A surface holding the band's surface rows, made again only when the
    // one there is too small. One taller than asked is moved up at the
    // page's foot (no surface reaches past the page), and only the rows
    // asked for are painted afresh.
    bool surface_for(size_t band)
    {
        const BandSurface &asked = page_.surfaces[band];
        if (!surface_ || rows_ < asked.rows) {
            surface_.reset();
            surface_ = std::make_unique<CairoImageDevice>(page_.width, asked.rows, Rgb8{255, 255, 255}, false,
                                                          Listing::unlisted);
            rows_ = asked.rows;
            if (surface_->record()->flags & HOST_DEV_CANNOT_DRAW) {
                surface_.reset();
                return false;
            }
        }
        top_ = std::min(asked.top, page_.height - rows_);
        surface_->clear(asked.top - top_, asked.rows);
        return true;
    }

    void draw(size_t band)
    {
        band_ = band;
        surface_->set_page_corner(0, top_);
        uint32_t applied = kNone;
        applied_clip_ = kNone;
        for (uint32_t index : page_.bands[band]) {
            const RecordedShape &shape = page_.shapes[index];
            if (shape.state != applied) {
                apply(page_.states[shape.state]);
                applied = shape.state;
            }
            draw_shape(shape, page_.states[shape.state]);
        }
    }

    // Each setting is taken only when it differs from the surface's.
    void apply(const RecordedState &state)
    {
        CairoImageDevice &surface = *surface_;
        surface.set_color(state.color);
        surface.set_back_color(state.back_color);
        surface.set_line(state.line_width, state.line_style, state.line_mode);
        surface.draw_mode(state.draw_mode);
        if (state.clip != applied_clip_) {
            surface.clip(page_.clips[state.clip]);
            applied_clip_ = state.clip;
        }
        surface.set_origin(state.origin.x, state.origin.y);
        surface.set_font(state.font);
    }

    void draw_shape(const RecordedShape &s, const RecordedState &state)
    {
        CairoImageDevice &surface = *surface_;
        const int32_t *v = s.v;
        switch (s.kind) {
        case ShapeKind::rect: surface.rect(v[0], v[1], v[2], v[3], v[4]); return;
        case ShapeKind::line: surface.line(v[0], v[1], v[2], v[3]); return;
        case ShapeKind::arc: surface.arc(v[0], v[1], v[2], v[3], v[4], v[5]); return;
        case ShapeKind::pie: surface.pie(v[0], v[1], v[2], v[3], v[4], v[5]); return;
        case ShapeKind::polygon:
            surface.polygon(std::span<const host_point>(page_.points).subspan(s.first, s.count), v[0]);
            return;
        case ShapeKind::point: surface.point(v[0], v[1]); return;
        case ShapeKind::text: surface.text(v[0], v[1], page_.text_of(s)); return;
        case ShapeKind::picture: {
            const RecordedPicture &picture = page_.pictures[s.first];
            surface.copy_pixels(picture.pixels.data(), picture.width, picture.width, picture.height,
                                 host_rect{static_cast<int16_t>(v[0]), static_cast<int16_t>(v[1]),
                                           static_cast<int16_t>(v[2]), static_cast<int16_t>(v[3])},
                                 host_point{static_cast<int16_t>(v[4]), static_cast<int16_t>(v[5])});
            return;
        }
        case ShapeKind::runs: {
            // Each run a row high, placed through the origin like any rectangle.
            const int32_t top = page_.band_top(band_), bottom = top + page_.band_height(band_);
            for (const PixelRun &run : std::span<const PixelRun>(page_.runs).subspan(s.first, s.count))
                if (run.y >= top && run.y < bottom)
                    surface.rect(run.x1 - state.origin.x, run.y - state.origin.y, run.x2 - run.x1 + 1, 1, kFillSolid);
            return;
        }
        }
    }

    int32_t encode(size_t band, Part &part)
    {
        const uint32_t *pixels = nullptr;
        int32_t stride = 0;
        if (!surface_->pixels(&pixels, &stride)) return HOST_E_NOMEM;
        pixels += static_cast<size_t>(page_.band_top(band) - top_) * stride;
        const int32_t rows = page_.band_height(band);
        part.bytes.clear();
        if (band == 0) part.bytes.append(reinterpret_cast<const char *>(kZlibHeader), sizeof kZlibHeader);
        deflater_.start_part(band + 1 == page_.band_count());
        uint32_t adler = 1;
        for (int32_t y = 0; y < rows; ++y) {
            const uint32_t *row = pixels + static_cast<size_t>(y) * stride;
            // The row above the first lies in another band: nothing to filter against.
            png::filter_row(row, y > 0 ? row - stride : nullptr, page_.width, filtered_.data());
            adler = isal_adler32(adler, filtered_.data(), filtered_.size());
            if (!deflater_.add(filtered_.data(), filtered_.size(), y + 1 == rows, part.bytes)) return HOST_E_IO;
        }
        part.adler = adler;
        part.length = static_cast<uint64_t>(rows) * filtered_.size();
        return HOST_OK;
    }

    const Recording &page_;
    std::unique_ptr<CairoImageDevice> surface_;
    int32_t rows_ = 0;  // of the surface
    int32_t top_ = 0;   // the page row at the surface's top
    Deflater deflater_;
    std::vector<uint8_t> filtered_;
    uint32_t applied_clip_ = kNone;
    size_t band_ = 0;
};

// Writes the parts in order, one IDAT chunk each; the last ends with the
// Adler-32 of the whole stream, made from the parts' own.
class PartWriter {
public:
    explicit PartWriter(png::Sink &out) : out_(out) {}

    bool write(Part &part, bool last)
    {
        adler_ = adler32_combine(adler_, part.adler, static_cast<z_off_t>(part.length));
        if (last)
            for (int shift = 24; shift >= 0; shift -= 8) part.bytes.push_back(static_cast<char>(adler_ >> shift));
        return png::write_chunk(out_, "IDAT", reinterpret_cast<const uint8_t *>(part.bytes.data()), part.bytes.size());
    }

private:
    png::Sink &out_;
    uLong adler_ = 1;
};

// Bands are taken in order by whichever thread is free; the calling thread
// also writes the parts, in order, as soon as they are ready. No thread
// takes a band more than a few ahead of the part last written.
class Pipeline {
public:
    Pipeline(size_t bands, size_t threads) : parts_(bands), most_ahead_(threads * kPartsAheadPerThread) {}

    // The other threads' loop.
    void work(BandDrawer &drawer)
    {
        std::unique_lock lock(mutex_);
        while (true) {
            room_.wait(lock, [&] { return error_ != HOST_OK || next_ >= parts_.size() || next_ < written_ + most_ahead_; });
            if (error_ != HOST_OK || next_ >= parts_.size()) return;
            if (!draw_next(drawer, lock)) return;
            done_.notify_all();
        }
    }

    // The calling thread's loop: write what is ready, else draw a band,
    // else wait. HOST_OK once every part is written.
    int32_t lead(BandDrawer &drawer, PartWriter &writer)
    {
        std::unique_lock lock(mutex_);
        while (written_ < parts_.size() && error_ == HOST_OK) {
            if (parts_[written_].ready) {
                Part part = std::move(parts_[written_]);
                const bool last = written_ + 1 == parts_.size();
                lock.unlock();
                const int32_t rc = write(writer, part, last);
                lock.lock();
                ++written_;
                room_.notify_all();
                if (rc != HOST_OK) fail(rc);
            } else if (next_ < parts_.size() && next_ < written_ + most_ahead_) {
                draw_next(drawer, lock);
            } else {
                done_.wait(lock);
            }
        }
        return error_;
    }

private:
    // Takes the next band and draws it outside the lock; false (the run
    // failed) when it could not be drawn.
    bool draw_next(BandDrawer &drawer, std::unique_lock<std::mutex> &lock)
    {
        const size_t band = next_++;
        lock.unlock();
        Part part;
        const int32_t rc = drawer.make(band, part);
        lock.lock();
        if (rc != HOST_OK) {
            fail(rc);
            return false;
        }
        parts_[band] = std::move(part);
        parts_[band].ready = true;
        return true;
    }

    static int32_t write(PartWriter &writer, Part &part, bool last)
    {
        try {
            return writer.write(part, last) ? HOST_OK : HOST_E_IO;
        } catch (const std::bad_alloc &) {
            return HOST_E_NOMEM;
        }
    }

    void fail(int32_t rc)
    {
        if (error_ == HOST_OK) error_ = rc;
        room_.notify_all();
        done_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable room_;  // a band may be taken, or work is over
    std::condition_variable done_;  // a part is ready, or work is over
    std::vector<Part> parts_;
    size_t most_ahead_;
    size_t next_ = 0;     // the next band to take
    size_t written_ = 0;  // parts written so far
    int32_t error_ = HOST_OK;
};

int32_t write_parts(png::Sink &out, const Recording &page, int32_t threads)
{
    if (!png::write_head(out, page.width, page.height)) return HOST_E_IO;
    const size_t count = std::clamp<size_t>(static_cast<size_t>(std::max(threads, 1)), 1, page.band_count());
    std::vector<std::unique_ptr<BandDrawer>> drawers;
    for (size_t i = 0; i < count; ++i) drawers.push_back(std::make_unique<BandDrawer>(page));
    PartWriter writer(out);
    Pipeline pipeline(page.band_count(), count);
    std::vector<std::thread> helpers;
    helpers.reserve(count);  // nothing may throw once a thread runs
    for (size_t i = 1; i < count; ++i) {
        try {
            helpers.emplace_back([&pipeline, drawer = drawers[i].get()] { pipeline.work(*drawer); });
        } catch (const std::system_error &) {
            break;  // the threads there are do all the bands
        }
    }
    const int32_t rc = pipeline.lead(*drawers[0], writer);
    for (std::thread &helper : helpers) helper.join();
    if (rc != HOST_OK) return rc;
    return png::write_end(out) ? HOST_OK : HOST_E_IO;
}

}  // namespace

int32_t write_banded_png(const std::string &path, const Recording &page, int32_t threads)
{
    if (page.width < 1 || page.height < 1 || page.band_count() == 0) return HOST_E_IO;
    std::unique_ptr<std::FILE, CloseFile> out(std::fopen(path.c_str(), "wb"));
    if (!out) return HOST_E_IO;
    int32_t rc = HOST_E_NOMEM;
    try {
        png::FileSink sink(out.get());
        rc = write_parts(sink, page, threads);
    } catch (const std::bad_alloc &) {
        rc = HOST_E_NOMEM;
    }
    const bool closed = std::fclose(out.release()) == 0;
    if (rc == HOST_OK && !closed) rc = HOST_E_IO;
    if (rc != HOST_OK) remove_unfinished_file(path);
    return rc;
}

}  // namespace duv
