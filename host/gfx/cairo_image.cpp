// cairo_image.cpp: the raster device: image surfaces, the exclusive-or overlay, copies between devices, PNG output.
#include "gfx/cairo_image.h"

#include "gfx/pango_fonts.h"
#include "gfx/png_writer.h"

#include <algorithm>
#include <cmath>

namespace duv {

namespace {

// Keeps a picture in memory with exclusive-or feedback in a separate layer above it. Ordinary
// primitives paint the RGB24 surface; feedback goes into a scratch mask, from which
// toggle_overlay() flips the covered pixels of an A8 overlay. Readers get both layers combined
// through shown_pixels(), whose cached result shown_ must be cleared by whatever changes either
// layer. Painting the background is put off through unfilled_, so fill_if_unfilled() has to run
// before the picture is drawn on or read.
cairo_surface_t *new_surface(cairo_format_t format, int32_t width, int32_t height)
{
    cairo_surface_t *s = cairo_image_surface_create(format, width, height);
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) return s;
    // Cairo reports failure through an error surface, not a null pointer; it is turned into null
    // here so callers have one thing to test.
    cairo_surface_destroy(s);
    return nullptr;
}

void fill_with(cairo_surface_t *surface, Rgb8 c)
{
    // A context of its own covers the whole surface, whatever clip or line state the device's main
    // context holds.
    cairo_t *cr = cairo_create(surface);
    cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
}

bool side_ok(int32_t v)
{
    return v >= 1 && v <= CairoImageDevice::kMaxSide;
}

}  // namespace

CairoImageDevice::CairoImageDevice(int32_t width, int32_t height, Rgb8 background, bool antialias, Listing listing)
    : CairoDevice(width, height, DeviceKind::raster, kDpi, listing), background_(background), antialias_(antialias)
{
    // Failure does not throw: the device exists but is marked unable to draw.
    if (!make_surfaces(width, height)) set_cannot_draw(true);
}

CairoImageDevice::~CairoImageDevice()
{
    // Only the feedback surfaces are released here; the base class destructor releases the
    // picture.
    release_masks();
}

void CairoImageDevice::release_masks()
{
    if (mask_context_.cr) cairo_destroy(mask_context_.cr);
    mask_context_ = Context{};
    if (mask_) cairo_surface_destroy(mask_);
    if (overlay_) cairo_surface_destroy(overlay_);
    mask_ = overlay_ = nullptr;
    // A count of zero also tells shown_pixels() and snapshot() not to touch the overlay, which is
    // now null.
    overlay_count_ = 0;
}

bool CairoImageDevice::make_surfaces(int32_t width, int32_t height)
{
    // The sizes are checked and the new picture is made before anything is released, so a false
    // return from these two steps leaves the old surfaces in place.
    if (!side_ok(width) || !side_ok(height)) return false;
    cairo_surface_t *picture = new_surface(CAIRO_FORMAT_RGB24, width, height);
    if (!picture) return false;
    // Filled when first drawn on or looked at: a surface made and never used
    // (a widget's double buffer while nothing is buffered) costs no memory.
    unfilled_ = true;
    // The masks have the old picture's size; they are made again at the new size when feedback is
    // next drawn.
    release_masks();
    attach(picture, 1.0, antialias_);
    set_size(width, height);
    shown_.clear();
    return drawing_ok();
}

// The overlay and its scratch mask are made when feedback is first drawn:
// pictures that never show any (files) do not pay for them.
bool CairoImageDevice::make_masks()
{
    // The context is set last, so its presence means that overlay and mask exist too.
    if (mask_context_.cr) return true;
    cairo_surface_t *picture = surface();
    if (!picture) return false;
    const int32_t w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    cairo_surface_t *overlay = new_surface(CAIRO_FORMAT_A8, w, h);
    // Both surfaces go into locals first, so the members are set together or not at all.
    cairo_surface_t *mask = overlay ? new_surface(CAIRO_FORMAT_A8, w, h) : nullptr;
    if (!mask) {
        if (overlay) cairo_surface_destroy(overlay);
        return false;
    }
    overlay_ = overlay;
    mask_ = mask;
    // Cairo hands out new image surfaces zeroed, so mask and overlay start with no pixel marked.
    mask_context_.cr = cairo_create(mask_);
    // Feedback toggles whole pixels, so it is never smoothed.
    cairo_set_antialias(mask_context_.cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(mask_context_.cr, CAIRO_FILL_RULE_EVEN_ODD);
    return true;
}

void CairoImageDevice::fill_if_unfilled() const
{
    // Runs from const readers as well, since the delayed fill changes only when the background is
    // painted, not what the picture shows.
    if (!unfilled_ || !surface()) return;
    unfilled_ = false;
    fill_with(surface(), background_);
}

CairoDevice::Context &CairoImageDevice::context_for_drawing()
{
    // The background must go in before the primitive, because a later fill would paint over it.
    fill_if_unfilled();
    // Without room for the overlay, feedback is drawn like anything else.
    if (state_.draw_mode == kDrawXor && make_masks()) return mask_context_;
    return main_context();
}

void CairoImageDevice::commit(Context &ctx, Paint paint, host_color color)
{
    // Either layer is about to change, so the combined copy is out of date.
    shown_.clear();
    // The context's address tells the two cases apart: only context_for_drawing() hands out the
    // mask context, and only for feedback.
    if (&ctx != &mask_context_) {
        CairoDevice::commit(ctx, paint, color);
        return;
    }
    // Feedback: the shape goes into the mask, then flips the overlay.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The extents have to be taken before commit, which consumes the path.
    if (paint == Paint::fill) cairo_fill_extents(ctx.cr, &x1, &y1, &x2, &y2);
    else cairo_stroke_extents(ctx.cr, &x1, &y1, &x2, &y2);
    // This paint covers the inside and the edge, so the box is the union of both: a fill from 10.5
    // to 20.5 with an edge from 10 to 21 gives 10 to 21.
    if (paint == Paint::fill_with_edge) {
        double fx1 = 0, fy1 = 0, fx2 = 0, fy2 = 0;
        cairo_fill_extents(ctx.cr, &fx1, &fy1, &fx2, &fy2);
        x1 = std::min(x1, fx1), y1 = std::min(y1, fy1), x2 = std::max(x2, fx2), y2 = std::max(y2, fy2);
    }
    // The caller's colour is dropped, as the A8 mask keeps coverage only and feedback inverts
    // whatever lies below.
    CairoDevice::commit(ctx, paint, HOST_NO_COLOR);
    toggle_overlay(x1, y1, x2, y2);
}

void CairoImageDevice::commit_text(Context &ctx, double x, double y, std::string_view bytes, host_color color)
{
    shown_.clear();
    if (&ctx != &mask_context_) {
        CairoDevice::commit_text(ctx, x, y, bytes, color);
        return;
    }
    // Any opaque ink marks the mask.
    const TextMetrics m = text_metrics();
    CairoDevice::commit_text(ctx, x, y, bytes, HOST_NO_COLOR);
    // There is no path to measure, so the box comes from the font: up from the baseline by the
    // ascent, down by the descent, widened by the margin. Ink outside it would stay in the mask
    // and flip along with a later primitive.
    toggle_overlay(x - m.margin, y - m.ascent - m.margin, x + text_width(bytes) + 2 * m.margin,
                   y + m.descent + m.margin);
}

// Every pixel the mask covers within the box flips in the overlay; the mask
// is cleared again for the next primitive.
void CairoImageDevice::toggle_overlay(double x1, double y1, double x2, double y2)
{
    // Cairo must finish its own drawing before the bytes are touched directly, and must be told
    // through mark_dirty afterwards.
    cairo_surface_flush(mask_);
    cairo_surface_flush(overlay_);
    const int32_t w = cairo_image_surface_get_width(mask_), h = cairo_image_surface_get_height(mask_);
    // One spare pixel on each side allows for rounding, and the clamps keep the loops inside the
    // surface. A box from 10.5 to 20.5 scans columns 9 to 21, since the right bound of 22 is
    // exclusive.
    const int32_t left = std::max(0, static_cast<int32_t>(std::floor(x1)) - 1);
    const int32_t top = std::max(0, static_cast<int32_t>(std::floor(y1)) - 1);
    const int32_t right = std::min(w, static_cast<int32_t>(std::ceil(x2)) + 1);
    const int32_t bottom = std::min(h, static_cast<int32_t>(std::ceil(y2)) + 1);
    unsigned char *mask = cairo_image_surface_get_data(mask_);
    unsigned char *overlay = cairo_image_surface_get_data(overlay_);
    // Mask and overlay share format and size, so one stride serves both.
    const int32_t stride = cairo_image_surface_get_stride(mask_);
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) {
            unsigned char &m = mask[y * stride + x];
            if (!m) continue;
            m = 0;
            unsigned char &o = overlay[y * stride + x];
            // Drawing the same shape twice brings each pixel back to 0. The count follows the
            // number of set pixels, so erasing the last feedback returns it to zero and readers
            // skip the overlay again.
            o = o ? 0 : 0xFF;
            if (o)
                ++overlay_count_;
            else
                --overlay_count_;
        }
    }
    cairo_surface_mark_dirty(mask_);
    cairo_surface_mark_dirty(overlay_);
}

const uint32_t *CairoImageDevice::shown_pixels(int32_t *stride_words) const
{
    cairo_surface_t *picture = surface();
    if (!picture) return nullptr;
    fill_if_unfilled();
    cairo_surface_flush(picture);
    const auto *data = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(picture));
    // Cairo gives the stride in bytes; callers count 32-bit pixels, and a row may be longer than
    // the width.
    const int32_t stride = cairo_image_surface_get_stride(picture) / 4;
    *stride_words = stride;
    // Without feedback the picture's own memory is returned uncopied, so the pointer follows later
    // drawing and ends with the surface.
    if (overlay_count_ == 0) return data;
    if (shown_.empty()) {
        const int32_t w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
        // The copy keeps the picture's stride, so callers see the same row layout in both cases.
        shown_.assign(data, data + static_cast<size_t>(stride) * h);
        const unsigned char *overlay = cairo_image_surface_get_data(overlay_);
        const int32_t overlay_stride = cairo_image_surface_get_stride(overlay_);
        // Under the overlay the three colour bytes are inverted and the top byte is kept:
        // 0xFFFF8000 is shown as 0xFF007FFF.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (overlay[y * overlay_stride + x]) shown_[static_cast<size_t>(y) * stride + x] ^= 0x00FFFFFFu;
    }
    return shown_.data();
}

bool CairoImageDevice::pixels(const uint32_t **data, int32_t *stride_words) const
{
    int32_t stride = 0;
    const uint32_t *shown = shown_pixels(&stride);
    if (!shown || !data || !stride_words) return false;
    *data = shown;
    *stride_words = stride;
    return true;
}

std::optional<Rgb8> CairoImageDevice::pixel(int32_t x, int32_t y) const
{
    const host_device *r = record();
    if (x < 0 || y < 0 || x >= r->width || y >= r->height) return std::nullopt;
    int32_t stride = 0;
    const uint32_t *shown = shown_pixels(&stride);
    if (!shown) return std::nullopt;
    const uint32_t v = shown[static_cast<size_t>(y) * stride + x];
    // The casts keep the low byte of each shift: 0xFF102030 gives red 0x10, green 0x20 and blue
    // 0x30.
    return Rgb8{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

cairo_surface_t *CairoImageDevice::snapshot() const
{
    cairo_surface_t *picture = surface();
    if (!picture) return nullptr;
    fill_if_unfilled();
    // With no feedback this is a new reference to the live picture, not a copy. The caller owns
    // one reference in either case and must destroy it.
    if (overlay_count_ == 0) {
        cairo_surface_flush(picture);
        return cairo_surface_reference(picture);
    }
    int32_t stride = 0;
    const uint32_t *shown = shown_pixels(&stride);
    const int32_t w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    cairo_surface_t *copy = new_surface(CAIRO_FORMAT_RGB24, w, h);
    if (!copy) return nullptr;
    cairo_surface_flush(copy);
    auto *dst = reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(copy));
    const int32_t dst_stride = cairo_image_surface_get_stride(copy) / 4;
    // The two surfaces may have different strides, so the rows are copied one at a time.
    for (int32_t y = 0; y < h; ++y)
        std::copy_n(shown + static_cast<size_t>(y) * stride, w, dst + static_cast<size_t>(y) * dst_stride);
    cairo_surface_mark_dirty(copy);
    return copy;
}

int32_t CairoImageDevice::write_png(const std::string &path) const
{
    const uint32_t *shown = nullptr;
    int32_t stride = 0;
    if (!pixels(&shown, &stride)) return HOST_E_IO;
    const int32_t rc = write_png_rgb(path, shown, stride, record()->width, record()->height);
    // Running out of memory keeps its own code; every other failure is reported as HOST_E_IO.
    return rc == HOST_E_NOMEM ? rc : rc == HOST_OK ? HOST_OK : HOST_E_IO;
}

int32_t CairoImageDevice::copy_from(const Device &source, const host_rect &rect, host_point at)
{
    // Only another raster device has pixels to copy from.
    const auto *image = dynamic_cast<const CairoImageDevice *>(&source);
    if (!image) return HOST_E_UNAVAILABLE;
    if (!drawing_ok()) return HOST_OK;
    // The snapshot includes the source's visible feedback, so the copy shows what the source
    // shows.
    cairo_surface_t *picture = image->snapshot();
    if (!picture) return HOST_E_NOMEM;
    paint_picture(picture, rect, at);
    cairo_surface_destroy(picture);
    return HOST_OK;
}

int32_t CairoImageDevice::copy_pixels(const uint32_t *pixels, int32_t stride_words, int32_t width, int32_t height,
                                      const host_rect &rect, host_point at)
{
    if (!pixels || width < 1 || height < 1 || stride_words < width) return HOST_E_RANGE;
    if (!drawing_ok()) return HOST_OK;
    // Cairo only reads a surface used as a source.
    auto *data = reinterpret_cast<unsigned char *>(const_cast<uint32_t *>(pixels));
    // This wraps the caller's pixels without copying them, so they have to stay valid until the
    // surface is destroyed below. The stride goes from words to bytes.
    cairo_surface_t *picture = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_RGB24, width, height, stride_words * 4);
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(picture);
        return HOST_E_NOMEM;
    }
    paint_picture(picture, rect, at);
    cairo_surface_destroy(picture);
    return HOST_OK;
}

// The rectangle `rect` of the picture lands with its top-left at `at`;
// what of it lies outside the picture comes out black.
void CairoImageDevice::paint_picture(cairo_surface_t *picture, const host_rect &rect, host_point at)
{
    fill_if_unfilled();
    // Copies go into the picture itself through the main context, even in exclusive-or mode, and
    // the clip applies to them.
    Context &ctx = main_context();
    prepare(ctx);
    shown_.clear();
    // The offset puts the picture's origin where rect.x1 falls on at.x: with at.x = 100, rect.x1 =
    // 20 and no origin shift, the picture starts at 80.
    cairo_set_source_surface(ctx.cr, picture, at.x + ox() - rect.x1, at.y + oy() - rect.y1);
    cairo_rectangle(ctx.cr, at.x + ox(), at.y + oy(), double(rect.x2) - rect.x1 + 1, double(rect.y2) - rect.y1 + 1);
    cairo_save(ctx.cr);
    // The source operator replaces the target pixels; the default one would leave the old picture
    // showing where the source has none.
    cairo_set_operator(ctx.cr, CAIRO_OPERATOR_SOURCE);
    cairo_fill(ctx.cr);
    cairo_restore(ctx.cr);
    cairo_set_source_rgb(ctx.cr, 0, 0, 0);  // holds the picture no longer
}

void CairoImageDevice::clear(int32_t first_row, int32_t rows)
{
    // All feedback goes, even when only some of the rows are cleared.
    release_masks();
    shown_.clear();
    cairo_surface_t *picture = surface();
    if (!picture) return;
    const int32_t height = cairo_image_surface_get_height(picture);
    // The first row is clamped before the count, so the upper limit for rows cannot be negative:
    // at height 100, first row 90 with 50 rows clears 10.
    first_row = std::clamp(first_row, 0, height);
    rows = std::clamp(rows, 0, height - first_row);
    if (first_row == 0 && rows == height) {
        unfilled_ = true;  // painted when next drawn on or looked at
        return;
    }
    fill_if_unfilled();
    cairo_surface_flush(picture);
    auto *data = reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(picture));
    const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(picture)) / 4;
    const uint32_t pixel = 0xFF000000u | uint32_t{background_.r} << 16 | uint32_t{background_.g} << 8 | background_.b;
    // Writing the memory directly ignores the clip, and whole strides are filled, padding
    // included.
    std::fill_n(data + first_row * stride, rows * stride, pixel);
    cairo_surface_mark_dirty(picture);
}

int32_t CairoImageDevice::resize(int32_t width, int32_t height)
{
    // A bad size is refused before anything changes, so the device stays usable at its old size.
    if (!side_ok(width) || !side_ok(height)) return HOST_E_RANGE;
    // The reference keeps the old pixels alive while make_surfaces() lets go of the device's own.
    cairo_surface_t *old = snapshot();
    if (!make_surfaces(width, height)) {
        if (old) cairo_surface_destroy(old);
        set_cannot_draw(true);
        return HOST_E_NOMEM;
    }
    if (old) {
        // What was drawn stays where it was.
        fill_if_unfilled();
        // A fresh context paints past the device's clip. A smaller picture cuts the old one off at
        // the right and bottom; a larger one shows the background there.
        cairo_t *cr = cairo_create(surface());
        cairo_set_source_surface(cr, old, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(old);
    }
    return HOST_OK;
}

}  // namespace duv
