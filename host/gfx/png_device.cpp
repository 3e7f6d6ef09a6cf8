// png_device.cpp: the PNG device's recording: each primitive with the state it was drawn with and the rows it can touch.
#include "gfx/png_device.h"

#include "gfx/cairo_image.h"
#include "gfx/colors.h"
#include "gfx/fonts.h"
#include "gfx/pango_fonts.h"
#include "gfx/png_bands.h"

#include <algorithm>
#include <new>
#include <thread>

namespace duv {

namespace {

constexpr int64_t kBandBytes = int64_t{16} << 20;  // pixels of a band: fewer shapes cross band edges
constexpr int32_t kFewestBandRows = 8;
constexpr int32_t kBandsPerThread = 4;  // enough that threads finish close together
constexpr int32_t kMiterReach = 5;      // a mitred corner reaches at most this many line widths (limit 10)

bool side_ok(int32_t v)
{
    return v >= 1 && v <= PngDevice::kMaxSide;
}

int32_t threads_for(int32_t asked)
{
    if (asked > 0) return asked;
    return std::max(1, static_cast<int32_t>(std::thread::hardware_concurrency()));
}

int32_t band_rows_for(int32_t asked, int32_t width, int32_t height, int32_t threads)
{
    if (asked > 0) return asked;
    const int64_t by_size = kBandBytes / (int64_t{width} * 4);
    const int64_t by_threads = (height + int64_t{threads} * kBandsPerThread - 1) / (int64_t{threads} * kBandsPerThread);
    return static_cast<int32_t>(std::max<int64_t>(kFewestBandRows, std::min(by_size, by_threads)));
}

bool same_clip(const DrawState::Clip &a, const DrawState::Clip &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const host_rect &r, const host_rect &s) {
        return r.x1 == s.x1 && r.y1 == s.y1 && r.x2 == s.x2 && r.y2 == s.y2;
    });
}

bool same_settings(const RecordedState &a, const RecordedState &b)
{
    return a.color == b.color && a.back_color == b.back_color && a.line_width == b.line_width &&
           a.line_style == b.line_style && a.line_mode == b.line_mode && a.draw_mode == b.draw_mode &&
           a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.clip == b.clip && a.font == b.font;
}

}  // namespace

PngDevice::PngDevice(const std::string &path, int32_t width, int32_t height, Bands bands)
    : StatefulDevice(width, height, DeviceKind::raster), path_(path), threads_(threads_for(bands.threads))
{
    if (!side_ok(width) || !side_ok(height)) {
        set_cannot_draw(true);
        return;
    }
    page_.width = width;
    page_.height = height;
    band_rows_ = std::min(height, band_rows_for(bands.rows, width, height, threads_));
}

PngDevice::~PngDevice()
{
    release_held();
}

int32_t PngDevice::finish()
{
    if (finished_) return HOST_E_IO;
    finished_ = true;
    int32_t rc = HOST_E_IO;
    if (!(record()->flags & HOST_DEV_CANNOT_DRAW)) {
        try {
            page_.cut_into_bands(band_rows_);
            rc = write_banded_png(path_, page_, threads_);
        } catch (const std::bad_alloc &) {
            rc = HOST_E_NOMEM;
        }
    }
    page_ = Recording{};
    release_held();
    return rc;
}

// ---- state ------------------------------------------------------------------------

int32_t PngDevice::set_font(const host_font *font)
{
    metrics_known_ = false;
    return StatefulDevice::set_font(font);
}

host_color PngDevice::held(host_color color)
{
    const std::optional<Rgb8> rgb = colors().rgb8(color);
    // A number that is no colour draws the default ink, now and later.
    if (!rgb) return HOST_NO_COLOR;
    if (held_colors_.empty()) held_colors_.resize(size_t{HOST_NO_COLOR} + 1);
    if (held_colors_[color]) return color;
    held_color_list_.reserve(held_color_list_.size() + 1);
    const host_color again = colors().allocate(*rgb);  // the same number, one more reference
    if (again != color) {
        if (again != HOST_NO_COLOR) colors().release(again);
        return color;
    }
    held_colors_[color] = true;
    held_color_list_.push_back(color);
    return color;
}

const host_font *PngDevice::held(const host_font *font)
{
    if (!font || !fonts().live(font)) return nullptr;  // drawn in the default font, now and later
    if (held_fonts_.count(font)) return font;
    held_fonts_.reserve(held_fonts_.size() + 1);
    const host_font *again = fonts().realise(font->desc);  // the same handle, one more reference
    if (again != font) {
        fonts().release(again);
        return font;
    }
    held_fonts_.insert(font);
    return font;
}

void PngDevice::release_held()
{
    for (host_color color : held_color_list_) colors().release(color);
    for (const host_font *font : held_fonts_) fonts().release(font);
    held_color_list_.clear();
    held_colors_.clear();
    held_fonts_.clear();
}

// The clip as it stands becomes the current clip entry (a new one only
// when it differs from the last), with the rows it lets through.
void PngDevice::take_clip()
{
    clip_moved_ = false;
    const DrawState::Clip &now = state_.clip;
    uint32_t index = 0;
    if (!now.empty()) {
        index = settings_.clip;
        if (index == 0 || !same_clip(page_.clips[index], now)) {
            page_.clips.push_back(now);
            index = static_cast<uint32_t>(page_.clips.size() - 1);
        }
    }
    if (index == settings_.clip) return;
    settings_.clip = index;
    if (index == 0) {
        clip_rows_ = Rows{INT32_MIN, INT32_MAX};
        return;
    }
    // Empty rectangles let nothing through; with none left nothing is drawn.
    clip_rows_ = Rows{INT32_MAX, INT32_MIN};
    for (const host_rect &r : now) {
        if (r.x2 < r.x1 || r.y2 < r.y1) continue;
        clip_rows_.top = std::min<int64_t>(clip_rows_.top, r.y1);
        clip_rows_.bottom = std::max<int64_t>(clip_rows_.bottom, r.y2);
    }
}

uint32_t PngDevice::current_state()
{
    if (clip_moved_) take_clip();
    RecordedState asked = settings_;
    asked.color = state_.color;
    asked.back_color = state_.back_color;
    asked.line_width = state_.line_width;
    asked.line_style = state_.line_style;
    asked.line_mode = state_.line_mode;
    asked.draw_mode = state_.draw_mode;
    asked.origin = state_.origin;
    asked.font = state_.font;
    if (state_known_ && same_settings(asked, settings_)) return state_index_;

    RecordedState kept = asked;
    kept.color = held(asked.color);
    kept.back_color = held(asked.back_color);
    kept.font = held(asked.font);
    page_.states.push_back(kept);
    settings_ = asked;
    state_index_ = static_cast<uint32_t>(page_.states.size() - 1);
    state_known_ = true;
    return state_index_;
}

// ---- primitives ----------------------------------------------------------------

PngDevice::Rows PngDevice::stroked(int64_t top, int64_t bottom) const
{
    const int64_t reach = int64_t{kMiterReach} * std::max(1, state_.line_width) + 2;
    return Rows{top - reach, bottom + reach};
}

PngDevice::Rows PngDevice::visible(Rows rows)
{
    current_state();  // brings the clip's rows up to date
    const int64_t oy = state_.origin.y;
    return Rows{std::max(rows.top, clip_rows_.top) + oy, std::min(rows.bottom, clip_rows_.bottom) + oy};
}

void PngDevice::place(RecordedShape shape, Rows seen)
{
    const int64_t top = std::max<int64_t>(seen.top, 0), bottom = std::min<int64_t>(seen.bottom, page_.height - 1);
    if (top > bottom) return;
    shape.top = static_cast<int32_t>(top);
    shape.bottom = static_cast<int32_t>(bottom);
    page_.shapes.push_back(shape);
}

void PngDevice::keep(RecordedShape shape, Rows rows)
{
    shape.state = current_state();
    place(shape, visible(rows));
}

// Cairo strokes a dashed path of level and upright edges only in a way of
// its own, which depends on how much of it the surface (and the clip) lets
// through: a dash that ends at a corner is joined towards the next dash
// kept, and a band keeps fewer than the page. Such a stroke is drawn now on
// a surface holding all the page would draw of it (and no more), and kept
// as the runs of pixels it covers.
template <class Draw>
void PngDevice::keep_cut_stroke(Rows rows, int64_t left, int64_t right, Draw draw)
{
    const uint32_t state = current_state();
    const Rows seen = visible(rows);
    const int64_t ox = state_.origin.x;
    const int64_t x1 = std::max<int64_t>(left + ox, 0), x2 = std::min<int64_t>(right + ox, page_.width - 1);
    const int64_t y1 = std::max<int64_t>(seen.top, 0), y2 = std::min<int64_t>(seen.bottom, page_.height - 1);
    if (x1 > x2 || y1 > y2) return;
    CairoImageDevice part(static_cast<int32_t>(x2 - x1 + 1), static_cast<int32_t>(y2 - y1 + 1));
    const uint32_t *pixels = nullptr;
    int32_t stride = 0;
    if (part.record()->flags & HOST_DEV_CANNOT_DRAW) throw std::bad_alloc();
    part.set_page_corner(static_cast<int32_t>(x1), static_cast<int32_t>(y1));
    part.set_line(state_.line_width, state_.line_style, state_.line_mode);
    part.clip(state_.clip);
    part.set_origin(state_.origin.x, state_.origin.y);
    draw(part);  // in the default ink, black
    if (!part.pixels(&pixels, &stride)) throw std::bad_alloc();
    RecordedShape shape{ShapeKind::runs, state, {}, static_cast<uint32_t>(page_.runs.size())};
    for (int64_t y = 0; y <= y2 - y1; ++y) {
        const uint32_t *row = pixels + y * stride;
        for (int64_t x = 0; x <= x2 - x1; ++x) {
            if (row[x] & 0xFFFFFFu) continue;
            int64_t end = x;
            while (end < x2 - x1 && !(row[end + 1] & 0xFFFFFFu)) ++end;
            page_.runs.push_back(PixelRun{static_cast<int32_t>(y + y1), static_cast<int32_t>(x + x1),
                                          static_cast<int32_t>(end + x1)});
            x = end;
        }
    }
    shape.count = static_cast<uint32_t>(page_.runs.size() - shape.first);
    if (shape.count == 0) return;
    place(shape, Rows{page_.runs[shape.first].y, page_.runs.back().y});
}

bool PngDevice::dashed() const
{
    return state_.line_style != kLineSolid;
}

int32_t PngDevice::rect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t fill)
{
    if (!keeping()) return HOST_OK;
    const Rows rows = stroked(y, int64_t{y} + height + 1);
    if (fill == kFillSolid || !dashed()) {
        keep(RecordedShape{ShapeKind::rect, 0, {x, y, width, height, fill}}, rows);
        return HOST_OK;
    }
    if (fill == kFillBackOutlined && width > 0 && height > 0) {
        // The inside in the secondary colour, then the outline.
        RecordedState inside = page_.states[current_state()];
        inside.color = inside.back_color;
        page_.states.push_back(inside);
        place(RecordedShape{ShapeKind::rect, static_cast<uint32_t>(page_.states.size() - 1), {x, y, width, height, kFillSolid}},
              visible(Rows{y, int64_t{y} + height - 1}));
    }
    const int64_t reach = rows.bottom - (int64_t{y} + height + 1);
    keep_cut_stroke(rows, x - reach, int64_t{x} + width + 1 + reach,
                    [&](Device &d) { d.rect(x, y, width, height, kFillOutline); });
    return HOST_OK;
}

int32_t PngDevice::line(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (keeping()) keep(RecordedShape{ShapeKind::line, 0, {x1, y1, x2, y2}}, stroked(std::min(y1, y2), std::max(y1, y2) + 1));
    return HOST_OK;
}

int32_t PngDevice::arc(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64, int32_t extent64)
{
    if (keeping() && rx > 0 && ry > 0 && extent64 != 0)
        keep(RecordedShape{ShapeKind::arc, 0, {cx, cy, rx, ry, start64, extent64}}, stroked(int64_t{cy} - ry, int64_t{cy} + ry + 1));
    return HOST_OK;
}

int32_t PngDevice::pie(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64, int32_t extent64)
{
    if (keeping() && rx > 0 && ry > 0 && extent64 != 0)
        keep(RecordedShape{ShapeKind::pie, 0, {cx, cy, rx, ry, start64, extent64}}, stroked(int64_t{cy} - ry, int64_t{cy} + ry + 1));
    return HOST_OK;
}

namespace {

// Every edge level or upright (and more than one edge): a path Cairo strokes in its own way.
bool level_and_upright(std::span<const host_point> points)
{
    if (points.size() < 3) return false;
    for (size_t i = 1; i < points.size(); ++i)
        if (points[i].x != points[i - 1].x && points[i].y != points[i - 1].y) return false;
    return true;
}

}  // namespace

int32_t PngDevice::polygon(std::span<const host_point> points, int32_t kind)
{
    if (!keeping() || points.empty()) return HOST_OK;
    auto by_y = [](const host_point &a, const host_point &b) { return a.y < b.y; };
    auto by_x = [](const host_point &a, const host_point &b) { return a.x < b.x; };
    const auto [low, high] = std::minmax_element(points.begin(), points.end(), by_y);
    const Rows rows = stroked(low->y, high->y + 1);
    if (kind == kPolygonOpen && dashed() && level_and_upright(points)) {
        const auto [leftmost, rightmost] = std::minmax_element(points.begin(), points.end(), by_x);
        const int64_t reach = rows.bottom - (high->y + 1);
        keep_cut_stroke(rows, leftmost->x - reach, rightmost->x + 1 + reach,
                        [&](Device &d) { d.polygon(points, kPolygonOpen); });
        return HOST_OK;
    }
    RecordedShape shape{ShapeKind::polygon, 0, {kind}, static_cast<uint32_t>(page_.points.size()),
                        static_cast<uint32_t>(points.size())};
    page_.points.insert(page_.points.end(), points.begin(), points.end());
    const size_t before = page_.shapes.size();
    keep(shape, rows);
    if (page_.shapes.size() == before) page_.points.resize(shape.first);  // not kept: nor its points
    return HOST_OK;
}

int32_t PngDevice::point(int32_t x, int32_t y)
{
    if (keeping()) keep(RecordedShape{ShapeKind::point, 0, {x, y}}, Rows{y, y});
    return HOST_OK;
}

int32_t PngDevice::flush()
{
    return HOST_OK;
}

int32_t PngDevice::text(int32_t x, int32_t y, std::string_view bytes)
{
    if (!keeping() || bytes.empty()) return HOST_OK;
    // Where any glyph of the font may draw, and a little more: hinting moves
    // outlines and smoothing spreads them by a pixel or so.
    const TextMetrics m = text_metrics();
    const InkReach &ink = ink_reach();
    constexpr int64_t kSpread = 3;
    RecordedShape shape{ShapeKind::text, 0, {x, y}, static_cast<uint32_t>(page_.text.size()),
                        static_cast<uint32_t>(bytes.size())};
    page_.text.append(bytes);
    const size_t before = page_.shapes.size();
    keep(shape, Rows{int64_t{y} - std::max(m.ascent, ink.above) - kSpread, int64_t{y} + std::max(m.descent, ink.below) + kSpread});
    if (page_.shapes.size() == before) page_.text.resize(shape.first);
    return HOST_OK;
}

// The source's pixels of the rectangle are copied now: the source may
// change or go before the page is drawn. Only the part of the rectangle on
// the source is kept; the rest comes out black, as it does on the surface.
int32_t PngDevice::copy_from(const Device &source, const host_rect &rect, host_point at)
{
    const uint32_t *pixels = nullptr;
    int32_t stride = 0;
    if (!source.pixels(&pixels, &stride)) return HOST_E_UNAVAILABLE;
    if (!keeping()) return HOST_OK;
    const int32_t source_width = source.record()->width, source_height = source.record()->height;
    // The part on the source; when there is none, one pixel just beside the rectangle.
    const int32_t left = std::clamp<int32_t>(rect.x1, 0, source_width - 1);
    const int32_t top = std::clamp<int32_t>(rect.y1, 0, source_height - 1);
    const int32_t right = std::clamp<int32_t>(rect.x2, 0, source_width - 1);
    const int32_t bottom = std::clamp<int32_t>(rect.y2, 0, source_height - 1);
    const bool any = rect.x1 <= right && left <= rect.x2 && rect.y1 <= bottom && top <= rect.y2;
    RecordedPicture picture;
    const int32_t x0 = any ? left : rect.x2 + 1, y0 = any ? top : rect.y1;
    picture.width = any ? right - left + 1 : 1;
    picture.height = any ? bottom - top + 1 : 1;
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
    if (any)
        for (int32_t y = 0; y < picture.height; ++y)
            std::copy_n(pixels + static_cast<size_t>(y0 + y) * stride + x0, picture.width,
                        picture.pixels.begin() + static_cast<size_t>(y) * picture.width);
    RecordedShape shape{ShapeKind::picture, 0,
                        {rect.x1 - x0, rect.y1 - y0, rect.x2 - x0, rect.y2 - y0, at.x, at.y},
                        static_cast<uint32_t>(page_.pictures.size())};
    page_.pictures.push_back(std::move(picture));
    const size_t before = page_.shapes.size();
    keep(shape, Rows{at.y, int64_t{at.y} + rect.y2 - rect.y1});
    if (page_.shapes.size() == before) page_.pictures.pop_back();
    return HOST_OK;
}

// ---- text measures: exactly as the raster device's ----------------------------------

TextMetrics PngDevice::text_metrics() const
{
    measure_font();
    return metrics_;
}

const InkReach &PngDevice::ink_reach() const
{
    measure_font();
    return ink_;
}

// The selected font's measures, remembered until another font is selected
// (or the one selected goes).
void PngDevice::measure_font() const
{
    const host_font *font = state_.font;
    if (metrics_known_ && measured_font_ == font && (!font || fonts().live(font))) return;
    const host_font_desc &desc = drawn_font_desc(font);
    metrics_ = pango_metrics(desc, kDpi / 72.0);
    ink_ = pango_ink_reach(desc, kDpi / 72.0);
    measured_font_ = font;
    metrics_known_ = true;
}

int32_t PngDevice::text_width(std::string_view bytes) const
{
    return pango_text_width(drawn_font_desc(state_.font), bytes, kDpi / 72.0);
}

}  // namespace duv
