// svg_device.h: the SVG device: one page of plain SVG elements, written to the file as they are drawn.
#pragma once

#include "gfx/buffered_file.h"
#include "gfx/clip_region.h"
#include "gfx/page_file_device.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace duv {

// One page of width x height pixels at 96 dpi: an SVG document measured in
// pixels (width="200px" height="120px", a viewBox of the same numbers) on a
// white page. It draws what the Cairo devices draw (the conventions of
// cairo_device.h, smooth edges), each primitive as one plain element:
//   rect fill 1         <rect> covering x .. x+w-1 (x, y, w, h as given)
//   rect fill 0         <rect> outline through pixel centres (x+0.5 .. x+w+0.5)
//   rect fill 50        the filled <rect> in the back colour, then the outline
//   line, line_to       <line>, both ends at pixel centres
//   polygon 1 / 5       <polyline> stroked / <polygon> filled (even-odd)
//   arc / pie           <path> of elliptical arcs (a pie closed through its
//                       centre and filled); whole turns as <ellipse>
//   point               a 1 x 1 <rect>
//   text                <text> at the baseline start, in the family Pango
//                       draws it with (and a generic one after it), measured
//                       exactly as the Cairo devices measure it; no
//                       textLength: viewers with the font lay it out to the
//                       same outline widths, and without it a forced length
//                       would only stretch another font
//   copies of pictures  <image> holding a PNG data URI
// Strokes keep the line state: width (0 draws as 1), caps, dashes (5w 3w,
// dotted w 2w), miter joins. Exclusive-or feedback is never written.
//
// Consecutive elements painted alike share one <g> holding their style; a
// lone element carries its style itself, and text in the host's default
// font names no font (the root element does). The clip is written as a
// <clipPath> once it changes and cuts something: elements wholly inside it
// are written without one, elements wholly outside it are left out.
//
// The file is opened when the device is made and written in large blocks
// while drawing; finish() completes it. A device that cannot write the file
// (no such folder, bad size) cannot draw (HOST_DEV_CANNOT_DRAW).
class SvgDevice : public PageFileDevice<BufferedFile> {
public:
    SvgDevice(const std::string &path, int32_t width, int32_t height);
    ~SvgDevice() override;

    // Complete the file. HOST_OK, or HOST_E_IO when it could not be written
    // whole (it is removed then). Drawing afterwards writes nothing.
    int32_t finish();

    int32_t rect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t fill) override;
    int32_t line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    int32_t arc(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64, int32_t extent64) override;
    int32_t pie(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64, int32_t extent64) override;
    int32_t polygon(std::span<const host_point> points, int32_t kind) override;
    int32_t point(int32_t x, int32_t y) override;
    int32_t flush() override;
    int32_t text(int32_t x, int32_t y, std::string_view bytes) override;

    // Pictures of devices that have pixels (raster devices) are embedded.
    int32_t copy_from(const Device &source, const host_rect &rect, host_point at) override;

protected:
    void clip_changed() override;

private:
    enum class Paint : uint8_t { fill, stroke, text };

    // How an element is painted. Equal styles share a <g>.
    struct Style {
        Paint paint = Paint::fill;
        uint32_t rgb = 0;       // 0xRRGGBB
        int32_t width = 0;      // strokes: the line width drawn
        int32_t dash_on = 0;    // strokes: dash lengths (0 0: solid)
        int32_t dash_off = 0;
        LineCap cap = LineCap::butt;  // strokes
        int32_t font = 0;       // text: index in fonts_
        int32_t clip = 0;       // the <clipPath> applied (its number), 0 none
        bool operator==(const Style &) const = default;
    };

    using Box = PageBox;

    void write_head(int32_t width, int32_t height);
    Style fill_style(host_color color) const;
    Style stroke_style() const;

    // The clip number an element painting within `box` needs (0: none);
    // false when the clip lets none of it through.
    bool clip_for(const Box &box, int32_t &clip);
    bool clip_active();
    int32_t clip_number();

    // Elements: the part before the style goes in head_, the rest in tail_.
    void begin_element(std::string_view tag);
    void emit(const Style &style);
    void emit_unless_clipped(Style style, const Box &box);
    void end_run();
    void append_style(std::string &out, const Style &style) const;
    void head_attribute(std::string_view name, double value);

    void stroke_outline(double x, double y, int32_t width, int32_t height);
    void ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64, int32_t extent64, bool pie);
    int32_t font_number();



    // The run of elements being written: the first one waits in pending_*
    // until the next shows whether a <g> is worth it.
    Style run_style_;
    size_t run_size_ = 0;
    bool run_grouped_ = false;  // the run has a <g> to close
    std::string head_, tail_, pending_head_, pending_tail_;

    // The clip, and its <clipPath> once written (for the clip's generation).
    ClipRegion clip_;
    int32_t clip_written_ = 0;  // number of the clip's <clipPath>, 0: not written
    uint64_t clip_written_for_ = 0;
    int32_t clips_ = 0;         // <clipPath> elements written

    // Font attributes by number, and the description last looked up.
    std::vector<std::string> fonts_;
    host_font_desc font_desc_{};
    int32_t font_ = -1;
};

}  // namespace duv
