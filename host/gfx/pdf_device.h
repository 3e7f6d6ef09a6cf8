// pdf_device.h: the PDF device: one page whose content stream is deflated and written to the file as it is drawn.
#pragma once

#include "gfx/clip_region.h"
#include "gfx/deflater.h"
#include "gfx/pango_fonts.h"
#include "gfx/pdf_file.h"
#include "gfx/page_file_device.h"
#include "gfx/pdf_fonts.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace duv {

// One page of width x height pixels at 96 dpi (a MediaBox of width x height
// x 0.75 points) on a white page. It draws what the Cairo devices draw (the
// conventions of cairo_device.h, smooth edges): a y-flipping transform at
// the start of the content lets every primitive be written in pixels, as
// a path (rectangles as `re`, arcs and pies as cubic Béziers of at most a
// quarter turn) painted by stroking, or filling by the even-odd rule.
// Strokes keep the line state: width (0 draws as 1), caps, dashes (5w 3w,
// dotted w 2w), miter joins. Exclusive-or feedback is never written.
//
// Text is shaped by Pango as the Cairo devices shape it (pango_fonts.h) and
// written glyph by glyph in embedded, subset fonts (pdf_fonts.h), each run
// of glyphs one TJ with adjustments wherever Pango's positions differ from
// the font's advances, so glyphs land where Pango put them; the text can be
// searched and copied. Measuring is exactly as on the Cairo devices.
// Pictures of raster devices are embedded as RGB images.
//
// The graphics state (colours, line width, dashes, caps, font) is written
// only when it changes. The clip is applied (q, rectangles, W n) once it
// changes and cuts something, and stays until the clip changes again (Q,
// which also brings back the state before it); a drawing wholly inside the
// clip is written without it, one wholly outside it is left out.
//
// The file is opened when the device is made; the content stream is
// deflated and written in large blocks while drawing; finish() adds the
// fonts, pictures and the cross-reference table. A device that cannot write
// the file (no such folder, bad size) cannot draw (HOST_DEV_CANNOT_DRAW),
// and a file that could not be written whole is removed.
class PdfDevice : public PageFileDevice<PdfFile> {
public:
    static constexpr double kPointsPerPixel = 0.75;

    PdfDevice(const std::string &path, int32_t width, int32_t height);
    ~PdfDevice() override;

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
    // The graphics state as written to the content stream (PDF's initial
    // state to begin with: black, width 1, solid, flat caps, no font).
    struct Written {
        uint32_t fill = 0;    // 0xRRGGBB
        uint32_t stroke = 0;
        double width = 1;
        int32_t dash_on = 0, dash_off = 0;  // 0 0: solid
        LineCap cap = LineCap::butt;
        int32_t font = -1;  // resource /F<font + 1>
        double font_size = 0;
        int32_t render = 0;  // text rendering mode: 0 fill, 2 fill and stroke
    };

    // An embedded picture, written at the end.
    struct Picture {
        int32_t width, height;
        std::string deflated;  // RGB, 8 bits a channel, in the zlib format
    };

    void write_start(int32_t width, int32_t height);

    // State, written when it differs from what was written.
    void use_fill(uint32_t rgb);
    void use_stroke();
    void use_stroke_as(uint32_t rgb, double width);
    void use_font(int32_t font, double size);
    void use_render(int32_t mode);

    // Whether a drawing within `box` is written (false: clipped away); opens
    // or closes the clip it needs.
    bool place(const PageBox &box);
    void open_clip();
    void close_clip();

    void number(double value);
    void point_op(double x, double y, char op);
    void content_written();
    void outline(double x, double y, int32_t width, int32_t height);
    void ellipse_path(double x, double y, int32_t rx, int32_t ry, int32_t start64, int32_t extent64, bool pie);
    void write_glyphs(double left, double baseline, const ShapedText &shaped, const GlyphRun &run,
                      std::string_view bytes);
    void write_pictures(std::vector<int32_t> &numbers);
    void write_end();


    Deflater deflater_;
    std::string content_;  // the content stream not yet deflated
    int32_t content_object_ = 0, length_object_ = 0, resources_object_ = 0, catalog_object_ = 0;
    uint64_t content_start_ = 0;  // offset of the content stream's first byte

    Written written_;
    Written before_clip_;  // what Q brings back
    ClipRegion clip_;
    bool clip_open_ = false;
    uint64_t clip_open_for_ = 0;  // the clip generation the open clip is

    PdfFonts fonts_;
    std::vector<Picture> pictures_;
};

}  // namespace duv
