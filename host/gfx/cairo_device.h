// cairo_device.h: what every Cairo device shares: drawing state applied to a Cairo context, and the primitives.
//
// Pixel conventions (the ones the host's devices have always had):
//   - A filled rectangle (x, y, w, h) covers the pixels x .. x+w-1, y .. y+h-1.
//   - Outlines, lines and arcs run through pixel centres: a rectangle outline
//     (x, y, w, h) covers x .. x+w and y .. y+h; a line includes both ends.
//   - Polygons and pies are filled inside the path through the pixel centres
//     of their points (even-odd rule); on raster devices the fill also takes
//     the pixels its edge runs through, so it covers exactly what an outline
//     of the same points does, and more.
//   - Line width 0 draws as 1. Lines of width 1 and solid lines drawn with
//     mode 3 end square (past their end point by half the width); mode 2 ends
//     round; any other mode ends flat at the end point. Style 1 is dashed,
//     style 2 dotted, both with flat ends.
//   - Exclusive-or drawing (draw mode 6) is what each device says it is
//     (raster: an overlay erased exactly by drawing the same again).
// Text goes through Pango (pango_fonts.h) at the device's resolution.
#pragma once

#include "gfx/stateful_device.h"
#include "host_types.h"

#include <cairo.h>

#include <cstdint>
#include <span>
#include <string_view>

namespace duv {

class CairoDevice : public StatefulDevice {
public:
    ~CairoDevice() override;

    void info(host_device_info &out) const override;

    int32_t rect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t fill) override;
    int32_t line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    int32_t arc(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64, int32_t extent64) override;
    int32_t pie(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64, int32_t extent64) override;
    int32_t polygon(std::span<const host_point> points, int32_t kind) override;
    int32_t point(int32_t x, int32_t y) override;
    int32_t flush() override;
    int32_t text(int32_t x, int32_t y, std::string_view bytes) override;

    TextMetrics text_metrics() const override;
    int32_t text_width(std::string_view bytes) const override;

    // Device units per typographic point: the resolution over 72.
    double text_scale() const { return dpi_ / 72.0; }

protected:
    // One Cairo context the device draws through, with the versions of the
    // line and clip state it last received.
    struct Context {
        cairo_t *cr = nullptr;
        uint64_t line_version = 0;
        uint64_t clip_version = 0;
    };

    CairoDevice(int32_t width, int32_t height, DeviceKind kind, double dpi, Listing listing = Listing::listed);

    // Draw through a new context on `surface` (taken over), whose user
    // space is `unit` surface units per pixel. A surface in error leaves the
    // device unable to draw.
    void attach(cairo_surface_t *surface, double unit, bool antialias);
    void detach();
    cairo_surface_t *surface() const { return surface_; }
    Context &main_context() { return main_; }

    // The context a primitive is built on; the drawing mode decides.
    virtual Context &context_for_drawing() { return main_; }
    // How a path is painted: along it, inside it, or inside it and along
    // its edge (filled shapes whose edge an outline would also cover).
    enum class Paint { stroke, fill, fill_with_edge };
    // Paint the path built on `ctx` in `color`.
    virtual void commit(Context &ctx, Paint paint, host_color color);
    // Devices whose pixels are exact (no smoothing) fill shapes with their edge.
    // Text drawn on `ctx` with its baseline start at (x, y) in user space.
    virtual void commit_text(Context &ctx, double x, double y, std::string_view bytes, host_color color);

    // Bring a context's line and clip state up to date.
    void prepare(Context &ctx);
    static void set_source(cairo_t *cr, host_color color);
    // Stroke the path along its edge, one pixel wide, keeping the line state.
    static void stroke_edge(cairo_t *cr);
    Paint shape_fill() const;
    bool drawing_ok() const { return cr_ok_; }

    // Contexts take a new line or clip when they next draw.
    void line_changed() override { ++line_version_; }
    void clip_changed() override { ++clip_version_; }

private:
    void apply_line(cairo_t *cr) const;
    void apply_clip(cairo_t *cr) const;
    void ellipse_path(cairo_t *cr, int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64, int32_t extent64,
                      bool pie) const;
    const host_font_desc &font_desc() const;

    cairo_surface_t *surface_ = nullptr;
    Context main_;
    bool cr_ok_ = false;
    bool antialias_ = false;
    double dpi_;
    uint64_t line_version_ = 1;
    uint64_t clip_version_ = 1;
};

}  // namespace duv
