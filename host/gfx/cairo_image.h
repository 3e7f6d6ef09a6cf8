// cairo_image.h: the raster device: a Cairo image surface with an exclusive-or overlay, written as PNG.
#pragma once

#include "gfx/cairo_device.h"
#include "gfx/color_names.h"

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace duv {

// Pixels at 96 dpi. Exclusive-or drawing (draw mode 6) never touches the
// picture itself: it toggles the pixels it covers in an overlay, and what the
// device shows (pixel(), pixels(), write_png(), copies to other devices) is
// the picture with the overlay's pixels inverted. Drawing the same feedback
// twice therefore leaves exactly the picture there was.
class CairoImageDevice : public CairoDevice {
public:
    static constexpr double kDpi = 96.0;
    static constexpr int32_t kMaxSide = 32767;

    // A picture of width x height pixels filled with `background`. Sizes
    // below 1 or above kMaxSide, or storage refused, give a device that
    // cannot draw (HOST_DEV_CANNOT_DRAW). `antialias` smooths edges (for
    // pictures that are only looked at; exact erasing needs it off).
    // `listing`: unlisted for surfaces the host draws on other threads.
    CairoImageDevice(int32_t width, int32_t height, Rgb8 background = Rgb8{255, 255, 255}, bool antialias = false,
                     Listing listing = Listing::listed);
    ~CairoImageDevice() override;

    int32_t copy_from(const Device &source, const host_rect &rect, host_point at) override;
    // The same copy from a picture given as its pixels: width x height rows
    // of Cairo's RGB24 format, `stride_words` words apart (only read).
    int32_t copy_pixels(const uint32_t *pixels, int32_t stride_words, int32_t width, int32_t height,
                        const host_rect &rect, host_point at);
    int32_t resize(int32_t width, int32_t height) override;
    bool pixels(const uint32_t **data, int32_t *stride_words) const override;
    bool keeps_pixels() const override { return surface() != nullptr; }

    // What the device shows at a pixel; nothing outside the picture.
    std::optional<Rgb8> pixel(int32_t x, int32_t y) const;
    // The picture as a PNG file. HOST_E_IO when it cannot be written.
    int32_t write_png(const std::string &path) const;
    // Back to the background over `rows` rows from `first_row` (the other
    // rows keep what they hold), with no feedback showing and the drawing
    // state kept: a surface used again for another picture, or a part of one.
    void clear(int32_t first_row = 0, int32_t rows = kMaxSide);
    // Pixels the exclusive-or overlay holds.
    size_t overlay_pixels() const { return overlay_count_; }
    // A surface showing what the device shows (the caller destroys it): the
    // picture itself while no feedback shows, else a copy with it.
    cairo_surface_t *snapshot() const;

protected:
    Context &context_for_drawing() override;
    void commit(Context &ctx, Paint paint, host_color color) override;
    void commit_text(Context &ctx, double x, double y, std::string_view bytes, host_color color) override;

private:
    bool make_surfaces(int32_t width, int32_t height);
    bool make_masks();
    void release_masks();
    void toggle_overlay(double x1, double y1, double x2, double y2);
    const uint32_t *shown_pixels(int32_t *stride_words) const;
    void fill_if_unfilled() const;
    void paint_picture(cairo_surface_t *picture, const host_rect &rect, host_point at);

    Rgb8 background_;
    bool antialias_;
    cairo_surface_t *overlay_ = nullptr;  // A8: 0xFF where feedback shows
    cairo_surface_t *mask_ = nullptr;     // A8 scratch: all zero between primitives
    Context mask_context_;
    size_t overlay_count_ = 0;
    mutable std::vector<uint32_t> shown_;  // the picture with the overlay applied
    mutable bool unfilled_ = false;        // the background is not painted yet
};

}  // namespace duv
