// png_device.h: the PNG device: drawing calls kept while the picture is drawn, then drawn band by band on every core.
#pragma once

#include "gfx/pango_fonts.h"
#include "gfx/png_recording.h"
#include "gfx/stateful_device.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace duv {

// How a PNG device cuts the page and draws it; 0 leaves the choice to the
// device (bands of some megabytes of pixels, at least four a thread; as many
// threads as there are cores).
struct PngBands {
    int32_t rows = 0;
    int32_t threads = 0;
};

// A PNG file of width x height pixels at 96 dpi whose pixels are exactly
// those a CairoImageDevice of the same size (white, not smoothed) would hold
// after the same calls, feedback (draw mode 6) showing inverted as there;
// text is measured as there too. No surface of the page's size is ever
// made: the calls are kept (texts and points copied, pictures copied from
// other devices), each primitive with its state and the rows it can touch,
// and finish() cuts the page into bands of rows, which threads draw on
// band-sized surfaces and deflate as independent parts of one stream,
// written to the file in order as they are done (png_bands.h).
//
// A device of a bad size cannot draw (HOST_DEV_CANNOT_DRAW). The file is
// only written by finish(); a file that could not be finished is removed.
class PngDevice : public StatefulDevice {
public:
    static constexpr double kDpi = 96.0;
    static constexpr int32_t kMaxSide = 32767;

    using Bands = PngBands;

    PngDevice(const std::string &path, int32_t width, int32_t height, Bands bands = {});
    ~PngDevice() override;

    // Draw and write the file. HOST_OK; HOST_E_IO when it cannot be written
    // (or the device cannot draw), HOST_E_NOMEM when storage is refused.
    // Drawing afterwards keeps nothing.
    int32_t finish();

    int32_t rect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t fill) override;
    int32_t line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    int32_t arc(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64, int32_t extent64) override;
    int32_t pie(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64, int32_t extent64) override;
    int32_t polygon(std::span<const host_point> points, int32_t kind) override;
    int32_t point(int32_t x, int32_t y) override;
    int32_t flush() override;
    int32_t text(int32_t x, int32_t y, std::string_view bytes) override;

    int32_t set_font(const host_font *font) override;

    TextMetrics text_metrics() const override;
    int32_t text_width(std::string_view bytes) const override;

    // Pictures of devices that have pixels (raster devices) are copied.
    int32_t copy_from(const Device &source, const host_rect &rect, host_point at) override;

protected:
    void clip_changed() override { clip_moved_ = true; }

private:
    // Device rows from `top` to `bottom`, inclusive.
    struct Rows {
        int64_t top, bottom;
    };

    bool keeping() const { return !finished_ && !(record()->flags & HOST_DEV_CANNOT_DRAW); }
    bool dashed() const;
    // Keeps a primitive that can touch `rows` (before the origin) with the
    // current state; nothing when it touches no row of the page.
    void keep(RecordedShape shape, Rows rows);
    // The device rows of `rows` (before the origin) the current clip lets through.
    Rows visible(Rows rows);
    // Keeps a shape with the page rows of `seen`; nothing when there are none.
    void place(RecordedShape shape, Rows seen);
    // A dashed stroke along level and upright edges, drawn now (see the .cpp).
    template <class Draw>
    void keep_cut_stroke(Rows rows, int64_t left, int64_t right, Draw draw);
    void measure_font() const;
    const InkReach &ink_reach() const;
    // The rows a stroke along a path between `top` and `bottom` can touch:
    // half the line's width, more at a mitred corner (at most five widths).
    Rows stroked(int64_t top, int64_t bottom) const;
    uint32_t current_state();
    void take_clip();
    // Colour numbers and font handles kept in a state stay live (one
    // reference each) until the page is written, so that they still mean
    // what they meant when drawn.
    host_color held(host_color color);
    const host_font *held(const host_font *font);
    void release_held();

    std::string path_;
    Recording page_;
    int32_t threads_;
    int32_t band_rows_ = 1;  // about this many rows a band
    bool finished_ = false;

    RecordedState settings_;  // what the state calls last asked for (the current clip index)
    uint32_t state_index_ = 0;
    bool state_known_ = false;
    bool clip_moved_ = true;
    Rows clip_rows_{INT32_MIN, INT32_MAX};  // of the current clip, before the origin

    std::vector<bool> held_colors_;
    std::vector<host_color> held_color_list_;
    std::unordered_set<const host_font *> held_fonts_;

    mutable const host_font *measured_font_ = nullptr;  // whose measures are below
    mutable TextMetrics metrics_{};
    mutable InkReach ink_{};
    mutable bool metrics_known_ = false;
};

}  // namespace duv
