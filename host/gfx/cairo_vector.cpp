// cairo_vector.cpp: PDF pages through Cairo's PDF surface.
#include "gfx/cairo_vector.h"

#include "gfx/cairo_image.h"

#include <cairo-pdf.h>

namespace duv {

namespace {

bool side_ok(int32_t v)
{
    return v >= 1 && v <= CairoImageDevice::kMaxSide;
}

}  // namespace

CairoVectorDevice::CairoVectorDevice(const std::string &path, int32_t width, int32_t height)
    : CairoDevice(width, height, DeviceKind::vector, kDpi)
{
    if (!side_ok(width) || !side_ok(height)) {
        set_cannot_draw(true);
        finished_ = true;
        return;
    }
    // Vector output is for reading, so its edges are smooth.
    attach(cairo_pdf_surface_create(path.c_str(), width * kPointsPerPixel, height * kPointsPerPixel), kPointsPerPixel,
           true);
    if (drawing_ok()) paint_page();
}

// The page starts white, painted whole. Cairo keeps the area its vector
// operations cover as a region that grows with every drawing; one that
// starts as the whole page stays a single rectangle, so each drawing costs
// the same however many came before (without it a page of n objects costs
// in the order of n squared).
void CairoVectorDevice::paint_page()
{
    cairo_t *cr = main_context().cr;
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_restore(cr);
}

CairoVectorDevice::~CairoVectorDevice()
{
    finish();
}

int32_t CairoVectorDevice::finish()
{
    cairo_surface_t *s = surface();
    if (!s) return HOST_E_IO;
    if (!finished_) {
        finished_ = true;
        cairo_surface_finish(s);
        set_cannot_draw(true);
    }
    return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS ? HOST_OK : HOST_E_IO;
}

void CairoVectorDevice::commit(Context &ctx, Paint paint, host_color color)
{
    if (state_.draw_mode == kDrawXor || finished_) {
        cairo_new_path(ctx.cr);
        return;
    }
    CairoDevice::commit(ctx, paint, color);
}

void CairoVectorDevice::commit_text(Context &ctx, double x, double y, std::string_view bytes, host_color color)
{
    if (state_.draw_mode == kDrawXor || finished_) return;
    CairoDevice::commit_text(ctx, x, y, bytes, color);
}

int32_t CairoVectorDevice::copy_from(const Device &source, const host_rect &rect, host_point at)
{
    const auto *image = dynamic_cast<const CairoImageDevice *>(&source);
    if (!image) return HOST_E_UNAVAILABLE;
    if (!drawing_ok() || finished_) return HOST_OK;
    cairo_surface_t *picture = image->snapshot();
    if (!picture) return HOST_E_NOMEM;
    Context &ctx = main_context();
    prepare(ctx);
    const double ox = state_.origin.x, oy = state_.origin.y;
    cairo_set_source_surface(ctx.cr, picture, at.x + ox - rect.x1, at.y + oy - rect.y1);
    cairo_rectangle(ctx.cr, at.x + ox, at.y + oy, double(rect.x2) - rect.x1 + 1, double(rect.y2) - rect.y1 + 1);
    cairo_fill(ctx.cr);
    cairo_surface_destroy(picture);
    return HOST_OK;
}

}  // namespace duv
