// cairo_device.cpp: the Cairo devices' shared work: state applied when it changes, and every primitive as a path.
#include "gfx/cairo_device.h"

#include "gfx/colors.h"
#include "gfx/fonts.h"
#include "gfx/pango_fonts.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace duv {

namespace {

// Turns drawing primitives into Cairo paths and paints them on the surface handed to attach().
// Each primitive gets a context from context_for_drawing(), has prepare() drop the old path and
// apply line or clip state that context has not yet received, builds its path and passes it to
// commit() with a paint kind and a colour. Derived devices redirect drawing by overriding
// context_for_drawing(), commit() and commit_text(). Until attach() succeeds, cr_ok_ is false and
// the primitives return HOST_OK without drawing.
constexpr double kPi = 3.14159265358979323846;
constexpr double kHalf = 0.5;  // pixel centres
constexpr double kMiterLimit = 10.0;

double radians_of(int32_t angle64)
{
    // Angles come in 64ths of a degree: 5760 / 64 is 90 degrees, which gives pi / 2.
    return angle64 / 64.0 * kPi / 180.0;
}

}  // namespace

CairoDevice::CairoDevice(int32_t width, int32_t height, DeviceKind kind, double dpi, Listing listing)
    : StatefulDevice(width, height, kind, listing), dpi_(dpi)
{
}

CairoDevice::~CairoDevice()
{
    detach();
}

void CairoDevice::attach(cairo_surface_t *surface, double unit, bool antialias)
{
    detach();
    surface_ = surface;
    // A fresh Context has versions 0 while the device's counters start at 1, so the first
    // prepare() applies both line and clip.
    main_ = Context{};
    cr_ok_ = false;
    // A surface in error is still owned: it stays in surface_ and detach() releases it later.
    if (!surface_ || cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        set_cannot_draw(true);
        return;
    }
    main_.cr = cairo_create(surface_);
    if (cairo_status(main_.cr) != CAIRO_STATUS_SUCCESS) {
        set_cannot_draw(true);
        return;
    }
    // User space becomes pixels here, so primitives, clip and line widths need no knowledge of the
    // surface's own unit.
    if (unit != 1.0) cairo_scale(main_.cr, unit, unit);
    antialias_ = antialias;
    cairo_set_antialias(main_.cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(main_.cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_miter_limit(main_.cr, kMiterLimit);
    cr_ok_ = true;
    set_cannot_draw(false);
}

void CairoDevice::detach()
{
    // Nulling each pointer after its release lets attach() and the destructor call this in any
    // state, even twice.
    if (main_.cr) cairo_destroy(main_.cr);
    main_.cr = nullptr;
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = nullptr;
    cr_ok_ = false;
}

void CairoDevice::info(host_device_info &out) const
{
    Device::info(out);
    out.res_x = dpi_;
    out.res_y = dpi_;
}

void CairoDevice::apply_line(cairo_t *cr) const
{
    // Indexed by the numeric value of look.cap, so the order must follow that enum: flat, round,
    // square.
    static constexpr cairo_line_cap_t kCaps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
    const StrokeLook look = state_.stroke();
    cairo_set_line_width(cr, look.width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_line_cap(cr, kCaps[static_cast<int>(look.cap)]);
    // The context remembers its last dash pattern, so a solid line has to clear it explicitly.
    if (look.dash_on == 0) {
        cairo_set_dash(cr, nullptr, 0, 0);
        return;
    }
    const double dashes[2] = {double(look.dash_on), double(look.dash_off)};
    cairo_set_dash(cr, dashes, 2, 0);
}

void CairoDevice::apply_clip(cairo_t *cr) const
{
    // A Cairo clip can only be narrowed, so the old one is reset before the new rectangles go in.
    cairo_reset_clip(cr);
    cairo_new_path(cr);
    // An empty list means no clipping at all, unlike a list that holds only empty rectangles.
    if (state_.clip.empty()) return;
    for (const host_rect &r : state_.clip) {
        if (r.x2 < r.x1 || r.y2 < r.y1) continue;
        // Both corners are inclusive: x1 = 10 and x2 = 19 give a width of 10. Going to double
        // before subtracting keeps extreme coordinates from overflowing int32_t.
        cairo_rectangle(cr, r.x1 + ox(), r.y1 + oy(), double(r.x2) - r.x1 + 1, double(r.y2) - r.y1 + 1);
    }
    // A clip of only empty rectangles lets nothing through.
    cairo_clip(cr);
}

void CairoDevice::prepare(Context &ctx)
{
    cairo_new_path(ctx.cr);
    // Each context remembers the versions it last received, so a context left idle through several
    // changes catches up in one step, and an unchanged state costs one comparison.
    if (ctx.line_version != line_version_) {
        apply_line(ctx.cr);
        ctx.line_version = line_version_;
    }
    if (ctx.clip_version != clip_version_) {
        apply_clip(ctx.cr);
        ctx.clip_version = clip_version_;
    }
}

void CairoDevice::set_source(cairo_t *cr, host_color color)
{
    const auto rgb = colors().rgb8(color);
    // No colour chosen yet (or one since released): the device's default ink.
    const Rgb8 c = rgb ? *rgb : Rgb8{0, 0, 0};
    cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

void CairoDevice::commit(Context &ctx, Paint paint, host_color color)
{
    set_source(ctx.cr, color);
    switch (paint) {
    case Paint::stroke:
        cairo_stroke(ctx.cr);
        return;
    case Paint::fill:
        cairo_fill(ctx.cr);
        return;
    case Paint::fill_with_edge:
        // A plain fill would consume the path, and the edge stroke still needs it.
        cairo_fill_preserve(ctx.cr);
        stroke_edge(ctx.cr);
        return;
    }
}

void CairoDevice::stroke_edge(cairo_t *cr)
{
    // The save and restore keep the user's line width and dash in the context; prepare() would not
    // reapply them while the line version is unchanged.
    cairo_save(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
    cairo_restore(cr);
}

CairoDevice::Paint CairoDevice::shape_fill() const
{
    return antialias_ ? Paint::fill : Paint::fill_with_edge;
}

void CairoDevice::commit_text(Context &ctx, double x, double y, std::string_view bytes, host_color color)
{
    set_source(ctx.cr, color);
    pango_draw_text(ctx.cr, font_desc(), x, y, bytes, text_scale());
}

// ---- primitives -------------------------------------------------------------------

int32_t CairoDevice::rect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t fill)
{
    if (!cr_ok_) return HOST_OK;
    Context &ctx = context_for_drawing();
    prepare(ctx);
    if (fill == kFillSolid || fill == kFillBackOutlined) {
        // A width or height of zero or less has no inside to fill, but the outline below is still
        // drawn.
        if (width > 0 && height > 0) {
            cairo_rectangle(ctx.cr, x + ox(), y + oy(), width, height);
            commit(ctx, Paint::fill, fill == kFillSolid ? state_.color : state_.back_color);
        }
        if (fill == kFillSolid) return HOST_OK;
    }
    // The filled background comes first, so the outline lies over it. With x = 10 and width = 5
    // the left and right sides run at 10.5 and 15.5, covering pixel columns 10 and 15 at line
    // width 1.
    cairo_rectangle(ctx.cr, x + ox() + kHalf, y + oy() + kHalf, width, height);
    commit(ctx, Paint::stroke, state_.color);
    return HOST_OK;
}

int32_t CairoDevice::line(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (!cr_ok_) return HOST_OK;
    Context &ctx = context_for_drawing();
    prepare(ctx);
    cairo_move_to(ctx.cr, x1 + ox() + kHalf, y1 + oy() + kHalf);
    cairo_line_to(ctx.cr, x2 + ox() + kHalf, y2 + oy() + kHalf);
    commit(ctx, Paint::stroke, state_.color);
    return HOST_OK;
}

void CairoDevice::ellipse_path(cairo_t *cr, int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64,
                               int32_t extent64, bool pie) const
{
    // More than a full turn would trace the ellipse again, so the extent is held to one turn
    // either way.
    extent64 = std::clamp(extent64, -kFullTurn64, kFullTurn64);
    const double a1 = -radians_of(start64);
    const double a2 = -radians_of(start64 + extent64);
    const bool whole = extent64 == kFullTurn64 || extent64 == -kFullTurn64;
    // The scale turns a unit circle into the ellipse. It is undone before the path is painted;
    // otherwise the pen would be stretched along with the shape.
    cairo_save(cr);
    cairo_translate(cr, cx + ox() + kHalf, cy + oy() + kHalf);
    cairo_scale(cr, rx, ry);
    // A full pie leaves out the centre, so no radius line shows in its edge.
    if (pie && !whole) cairo_move_to(cr, 0, 0);
    // Counter-clockwise on the screen is the negative direction in Cairo's y-down space.
    if (extent64 >= 0)
        cairo_arc_negative(cr, 0, 0, 1, a1, a2);
    else
        cairo_arc(cr, 0, 0, 1, a1, a2);
    if (pie) cairo_close_path(cr);
    cairo_restore(cr);
}

int32_t CairoDevice::arc(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64, int32_t extent64)
{
    // A zero radius would give cairo_scale a matrix that cannot be inverted and put the context
    // into a lasting error state.
    if (!cr_ok_ || rx <= 0 || ry <= 0 || extent64 == 0) return HOST_OK;
    Context &ctx = context_for_drawing();
    prepare(ctx);
    ellipse_path(ctx.cr, cx, cy, rx, ry, start64, extent64, false);
    commit(ctx, Paint::stroke, state_.color);
    return HOST_OK;
}

int32_t CairoDevice::pie(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64, int32_t extent64)
{
    if (!cr_ok_ || rx <= 0 || ry <= 0 || extent64 == 0) return HOST_OK;
    Context &ctx = context_for_drawing();
    prepare(ctx);
    ellipse_path(ctx.cr, cx, cy, rx, ry, start64, extent64, true);
    commit(ctx, shape_fill(), state_.color);
    return HOST_OK;
}

int32_t CairoDevice::polygon(std::span<const host_point> points, int32_t kind)
{
    if (!cr_ok_ || points.empty()) return HOST_OK;
    Context &ctx = context_for_drawing();
    prepare(ctx);
    cairo_move_to(ctx.cr, points[0].x + ox() + kHalf, points[0].y + oy() + kHalf);
    for (size_t i = 1; i < points.size(); ++i)
        cairo_line_to(ctx.cr, points[i].x + ox() + kHalf, points[i].y + oy() + kHalf);
    // Any other kind stays open: its last point is not joined to the first.
    if (kind == kPolygonFilled) cairo_close_path(ctx.cr);
    commit(ctx, kind == kPolygonFilled ? shape_fill() : Paint::stroke, state_.color);
    return HOST_OK;
}

int32_t CairoDevice::point(int32_t x, int32_t y)
{
    if (!cr_ok_) return HOST_OK;
    Context &ctx = context_for_drawing();
    prepare(ctx);
    // A filled one-pixel square keeps the point independent of line width, caps and dashes.
    cairo_rectangle(ctx.cr, x + ox(), y + oy(), 1, 1);
    commit(ctx, Paint::fill, state_.color);
    return HOST_OK;
}

int32_t CairoDevice::flush()
{
    if (surface_) cairo_surface_flush(surface_);
    return HOST_OK;
}

int32_t CairoDevice::text(int32_t x, int32_t y, std::string_view bytes)
{
    if (!cr_ok_ || bytes.empty()) return HOST_OK;
    Context &ctx = context_for_drawing();
    prepare(ctx);
    // Text takes no half-pixel shift; y is the baseline.
    commit_text(ctx, x + ox(), y + oy(), bytes, state_.color);
    return HOST_OK;
}

// ---- text measures ------------------------------------------------------------------

const host_font_desc &CairoDevice::font_desc() const
{
    return drawn_font_desc(state_.font);
}

TextMetrics CairoDevice::text_metrics() const
{
    // Measuring uses the same font description and scale as drawing, and works without a context.
    return pango_metrics(font_desc(), text_scale());
}

int32_t CairoDevice::text_width(std::string_view bytes) const
{
    return pango_text_width(font_desc(), bytes, text_scale());
}

}  // namespace duv
