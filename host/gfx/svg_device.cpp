// svg_device.cpp: the SVG device: state, runs of elements sharing a style, the clip, and each primitive as an element.
//
// Index
//   1. The page: made, finished
//   2. State
//   3. Styles, runs and the clip
//   4. Primitives
//   5. Text
//   6. Pictures
#include "gfx/svg_device.h"

#include "gfx/colors.h"
#include "gfx/fonts.h"
#include "gfx/pango_fonts.h"
#include "gfx/png_writer.h"
#include "gfx/svg_font.h"
#include "gfx/svg_writer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <new>

namespace duv {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalf = 0.5;  // pixel centres
// Miter joins reach at most half the miter limit (10) times the width past a corner.
constexpr double kJoinReach = 5.0;

// The reference to <clipPath> number `clip`; nothing for 0 (no clip).
void append_clip(std::string &out, int32_t clip)
{
    if (!clip) return;
    out += " clip-path=\"url(#c";
    append_int(out, clip);
    out += ")\"";
}

}  // namespace

// ---- 1. The page: made, finished -------------------------------------------------------

SvgDevice::SvgDevice(const std::string &path, int32_t width, int32_t height) : PageFileDevice(width, height)
{
    open_page(path, width, height, [&] { write_head(width, height); });
}

// The document's root and the white page (the PDF device paints one too).
// The root sets once what every element shares: the fill rule and miter
// limit of the Cairo devices, blanks kept in text, and the host's default
// font, in which most text is drawn and which it then need not name.
void SvgDevice::write_head(int32_t width, int32_t height)
{
    fonts_.push_back(svg_font_attributes(drawn_font_desc(nullptr), kDpi));
    std::string &out = file_.text();
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\"";
    out += " width=\"";
    append_int(out, width);
    out += "px\" height=\"";
    append_int(out, height);
    out += "px\" viewBox=\"0 0 ";
    append_int(out, width);
    out += ' ';
    append_int(out, height);
    out += "\" fill-rule=\"evenodd\" stroke-miterlimit=\"10\" xml:space=\"preserve\"";
    out += fonts_.front();
    out += ">\n<rect width=\"";
    append_int(out, width);
    out += "\" height=\"";
    append_int(out, height);
    out += "\" fill=\"#fff\"/>\n";
}

SvgDevice::~SvgDevice()
{
    finish();
}

int32_t SvgDevice::finish()
{
    return finish_page([&] {
        end_run();
        file_.text() += "</svg>\n";
    });
}

// ---- 2. State ---------------------------------------------------------------------------

// The clip is written again, when next needed, once it or the origin changed.
void SvgDevice::clip_changed()
{
    clip_.changed();
}

// ---- 3. Styles, runs and the clip ----------------------------------------------------------

SvgDevice::Style SvgDevice::fill_style(host_color color) const
{
    Style style;
    style.paint = Paint::fill;
    style.rgb = rgb_of(color);
    return style;
}

SvgDevice::Style SvgDevice::stroke_style() const
{
    const StrokeLook look = state_.stroke();
    Style style;
    style.paint = Paint::stroke;
    style.rgb = rgb_of(state_.color);
    style.width = look.width;
    style.dash_on = look.dash_on;
    style.dash_off = look.dash_off;
    style.cap = look.cap;
    return style;
}

void SvgDevice::append_style(std::string &out, const Style &style) const
{
    switch (style.paint) {
        case Paint::fill:
            break;
        case Paint::stroke:
            out += " fill=\"none\" stroke=\"";
            append_color(out, style.rgb);
            out += '"';
            if (style.width != 1) {
                out += " stroke-width=\"";
                append_int(out, style.width);
                out += '"';
            }
            if (style.cap == LineCap::square) out += " stroke-linecap=\"square\"";
            if (style.cap == LineCap::round) out += " stroke-linecap=\"round\"";
            if (style.dash_on != 0) {
                out += " stroke-dasharray=\"";
                append_int(out, style.dash_on);
                out += ',';
                append_int(out, style.dash_off);
                out += '"';
            }
            break;
        case Paint::text:
            if (style.font != 0) out += fonts_[static_cast<size_t>(style.font)];
            break;
    }
    // Black is what SVG fills with when nothing is said.
    if (style.paint != Paint::stroke && style.rgb != 0) {
        out += " fill=\"";
        append_color(out, style.rgb);
        out += '"';
    }
    append_clip(out, style.clip);
}

void SvgDevice::begin_element(std::string_view tag)
{
    head_.clear();
    head_ += '<';
    head_ += tag;
    tail_ = "/>";
}

// Put together in a buffer and appended once: an SVG file is mostly these.
void SvgDevice::head_attribute(std::string_view name, double value)
{
    char text[16 + kDecimalRoom];
    assert(name.size() <= 12 && "attribute names are short");
    char *end = text;
    *end++ = ' ';
    end = std::copy(name.begin(), name.end(), end);
    *end++ = '=';
    *end++ = '"';
    end = put_number(end, value);
    *end++ = '"';
    head_.append(text, end);
}

// The first element of a run waits; a second of the same style opens a <g>
// for both (unless the style says nothing), and the run's end closes it. A
// lone element gets its style inline.
void SvgDevice::emit(const Style &style)
{
    if (run_size_ > 0 && style == run_style_) {
        std::string &out = file_.text();
        if (run_size_ == 1) {
            const size_t start = out.size();
            out += "<g";
            append_style(out, run_style_);
            run_grouped_ = out.size() > start + 2;
            if (run_grouped_)
                out += ">\n";
            else
                out.resize(start);
            out += pending_head_;
            out += pending_tail_;
            out += '\n';
        }
        out += head_;
        out += tail_;
        out += '\n';
        ++run_size_;
        file_.written();
        return;
    }
    end_run();
    pending_head_.swap(head_);
    pending_tail_.swap(tail_);
    run_style_ = style;
    run_size_ = 1;
}

void SvgDevice::end_run()
{
    if (run_size_ == 0) return;
    std::string &out = file_.text();
    if (run_size_ == 1) {
        out += pending_head_;
        append_style(out, run_style_);
        out += pending_tail_;
        out += '\n';
    } else if (run_grouped_) {
        out += "</g>\n";
    }
    run_size_ = 0;
    file_.written();
}

void SvgDevice::emit_unless_clipped(Style style, const Box &box)
{
    if (clip_for(box, style.clip)) emit(style);
}

bool SvgDevice::clip_active()
{
    return clip_.active(state_, ox(), oy(), record()->width, record()->height);
}

bool SvgDevice::clip_for(const Box &box, int32_t &clip)
{
    clip = 0;
    if (!clip_active()) return true;
    switch (clip_.cut(box)) {
        case ClipRegion::Cut::nothing: return true;
        case ClipRegion::Cut::all: return false;
        case ClipRegion::Cut::part: break;
    }
    clip = clip_number();
    return true;
}

int32_t SvgDevice::clip_number()
{
    if (clip_written_ && clip_written_for_ == clip_.generation()) return clip_written_;
    end_run();
    const int32_t number = clips_ + 1;
    std::string &out = file_.text();
    out += "<clipPath id=\"c";
    append_int(out, number);
    out += "\">";
    for (const Box &b : clip_.boxes()) {
        out += "<rect x=\"";
        append_number(out, b.x1);
        out += "\" y=\"";
        append_number(out, b.y1);
        out += "\" width=\"";
        append_number(out, b.x2 - b.x1);
        out += "\" height=\"";
        append_number(out, b.y2 - b.y1);
        out += "\"/>";
    }
    out += "</clipPath>\n";
    clips_ = clip_written_ = number;
    clip_written_for_ = clip_.generation();
    file_.written();
    return number;
}

// ---- 4. Primitives ----------------------------------------------------------------------------

int32_t SvgDevice::rect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t fill)
{
    if (!drawing()) return HOST_OK;
    return guarded_write([&] {
        const double left = x + ox(), top = y + oy();
        if ((fill == kFillSolid || fill == kFillBackOutlined) && width > 0 && height > 0) {
            begin_element("rect");
            head_attribute("x", left);
            head_attribute("y", top);
            head_attribute("width", width);
            head_attribute("height", height);
            emit_unless_clipped(fill_style(fill == kFillSolid ? state_.color : state_.back_color),
                                Box{left, top, left + width, top + height});
        }
        if (fill != kFillSolid) stroke_outline(left + kHalf, top + kHalf, width, height);
    });
}

// An outline through the pixel centres from (x, y), width x height; a
// rectangle without area is still the closed path Cairo strokes.
void SvgDevice::stroke_outline(double x, double y, int32_t width, int32_t height)
{
    const Style style = stroke_style();
    const double reach = style.width;
    const double right = x + width, bottom = y + height;
    if (width > 0 && height > 0) {
        begin_element("rect");
        head_attribute("x", x);
        head_attribute("y", y);
        head_attribute("width", width);
        head_attribute("height", height);
    } else {
        begin_element("polygon");
        head_ += " points=\"";
        const double corners[4][2] = {{x, y}, {right, y}, {right, bottom}, {x, bottom}};
        for (const auto &c : corners) {
            if (&c != &corners[0]) head_ += ' ';
            append_number(head_, c[0]);
            head_ += ',';
            append_number(head_, c[1]);
        }
        head_ += '"';
    }
    emit_unless_clipped(style, Box{x - reach, y - reach, right + reach, bottom + reach});
}

int32_t SvgDevice::line(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (!drawing()) return HOST_OK;
    return guarded_write([&] {
        const Style style = stroke_style();
        const double ax = x1 + ox() + kHalf, ay = y1 + oy() + kHalf;
        const double bx = x2 + ox() + kHalf, by = y2 + oy() + kHalf;
        begin_element("line");
        head_attribute("x1", ax);
        head_attribute("y1", ay);
        head_attribute("x2", bx);
        head_attribute("y2", by);
        // Square caps reach half the width along the line and across it.
        const double reach = style.width;
        emit_unless_clipped(style, Box{std::min(ax, bx) - reach, std::min(ay, by) - reach, std::max(ax, bx) + reach,
                                       std::max(ay, by) + reach});
    });
}

void SvgDevice::ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64, int32_t extent64, bool pie)
{
    extent64 = std::clamp(extent64, -kFullTurn64, kFullTurn64);
    const double x = cx + ox() + kHalf, y = cy + oy() + kHalf;
    const Style style = pie ? fill_style(state_.color) : stroke_style();
    if (extent64 == kFullTurn64 || extent64 == -kFullTurn64) {
        begin_element("ellipse");
        head_attribute("cx", x);
        head_attribute("cy", y);
        head_attribute("rx", rx);
        head_attribute("ry", ry);
    } else {
        // Angles turn counter-clockwise on the screen (y down): a point at
        // angle a is (x + rx cos a, y - ry sin a), and a positive extent
        // runs against SVG's sweep direction. More than half a turn goes
        // as two halves, so that an arc of almost a whole turn does not
        // end where it starts once the points are rounded.
        auto point_at = [&](double angle64) {
            const double a = angle64 / 64.0 * kPi / 180.0;
            append_number(head_, x + rx * std::cos(a));
            head_ += ' ';
            append_number(head_, y - ry * std::sin(a));
        };
        begin_element("path");
        head_ += " d=\"M";
        if (pie) {
            append_number(head_, x);
            head_ += ' ';
            append_number(head_, y);
            head_ += 'L';
        }
        point_at(start64);
        const int parts = std::abs(extent64) > kFullTurn64 / 2 ? 2 : 1;
        for (int part = 1; part <= parts; ++part) {
            head_ += 'A';
            append_int(head_, rx);
            head_ += ' ';
            append_int(head_, ry);
            head_ += extent64 > 0 ? " 0 0 0 " : " 0 0 1 ";
            point_at(start64 + double(extent64) * part / parts);
        }
        if (pie) head_ += 'Z';
        head_ += '"';
    }
    const double reach = pie ? 0 : style.width;
    emit_unless_clipped(style, Box{x - rx - reach, y - ry - reach, x + rx + reach, y + ry + reach});
}

int32_t SvgDevice::arc(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64, int32_t extent64)
{
    if (!drawing() || rx <= 0 || ry <= 0 || extent64 == 0) return HOST_OK;
    return guarded_write([&] { ellipse(cx, cy, rx, ry, start64, extent64, false); });
}

int32_t SvgDevice::pie(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64, int32_t extent64)
{
    if (!drawing() || rx <= 0 || ry <= 0 || extent64 == 0) return HOST_OK;
    return guarded_write([&] { ellipse(cx, cy, rx, ry, start64, extent64, true); });
}

int32_t SvgDevice::polygon(std::span<const host_point> points, int32_t kind)
{
    if (!drawing() || points.empty()) return HOST_OK;
    return guarded_write([&] {
        const bool filled = kind == kPolygonFilled;
        const Style style = filled ? fill_style(state_.color) : stroke_style();
        constexpr double kFar = std::numeric_limits<double>::max();
        Box box{kFar, kFar, -kFar, -kFar};
        begin_element(filled ? "polygon" : "polyline");
        head_ += " points=\"";
        for (size_t i = 0; i < points.size(); ++i) {
            const double x = points[i].x + ox() + kHalf, y = points[i].y + oy() + kHalf;
            box = Box{std::min(box.x1, x), std::min(box.y1, y), std::max(box.x2, x), std::max(box.y2, y)};
            if (i) head_ += ' ';
            append_number(head_, x);
            head_ += ',';
            append_number(head_, y);
        }
        head_ += '"';
        const double reach = filled ? 0 : kJoinReach * style.width;
        emit_unless_clipped(style, Box{box.x1 - reach, box.y1 - reach, box.x2 + reach, box.y2 + reach});
    });
}

int32_t SvgDevice::point(int32_t x, int32_t y)
{
    if (!drawing()) return HOST_OK;
    return guarded_write([&] {
        const double left = x + ox(), top = y + oy();
        begin_element("rect");
        head_attribute("x", left);
        head_attribute("y", top);
        head_ += " width=\"1\" height=\"1\"";
        emit_unless_clipped(fill_style(state_.color), Box{left, top, left + 1, top + 1});
    });
}

int32_t SvgDevice::flush()
{
    // Blocks go to the file as they fill; nothing waits on a batch.
    return HOST_OK;
}

// ---- 5. Text --------------------------------------------------------------------------------

int32_t SvgDevice::font_number()
{
    const host_font_desc &desc = drawn_font_desc(state_.font);
    if (font_ >= 0 && same_drawn_font(desc, font_desc_)) return font_;
    std::string attributes = svg_font_attributes(desc, kDpi);
    auto found = std::find(fonts_.begin(), fonts_.end(), attributes);
    if (found == fonts_.end()) found = fonts_.insert(fonts_.end(), std::move(attributes));
    font_ = static_cast<int32_t>(found - fonts_.begin());
    font_desc_ = desc;
    return font_;
}

int32_t SvgDevice::text(int32_t x, int32_t y, std::string_view bytes)
{
    if (!drawing() || bytes.empty()) return HOST_OK;
    return guarded_write([&] {
        Style style;
        style.paint = Paint::text;
        style.rgb = rgb_of(state_.color);
        style.font = font_number();
        const double left = x + ox(), baseline = y + oy();
        // Measured only when a clip may cut it; glyphs may reach a cell
        // beyond the measured box (overhangs, slanted styles).
        if (clip_active()) {
            const TextMetrics m = text_metrics();
            const double reach = m.cell_width + m.margin;
            const Box box{left - reach, baseline - m.ascent - reach, left + text_width(bytes) + reach,
                          baseline + m.descent + reach};
            if (!clip_for(box, style.clip)) return;
        }
        begin_element("text");
        head_attribute("x", left);
        head_attribute("y", baseline);
        tail_.clear();
        tail_ += '>';
        append_escaped(tail_, utf8_as_drawn(bytes));
        tail_ += "</text>";
        emit(style);
    });
}

// ---- 6. Pictures --------------------------------------------------------------------------------

int32_t SvgDevice::copy_from(const Device &source, const host_rect &rect, host_point at)
{
    const uint32_t *pixels = nullptr;
    int32_t stride = 0;
    if (!source.pixels(&pixels, &stride)) return HOST_E_UNAVAILABLE;
    if (finished_) return HOST_OK;
    // Only the part of the rectangle inside the source has pixels.
    CopiedPart part{};
    if (!copied_part(source, rect, at, part)) return HOST_OK;
    const int32_t x1 = part.x1, y1 = part.y1, width = part.width, height = part.height;
    const double left = part.left, top = part.top;
    int32_t clip = 0;
    int32_t rc = HOST_OK;
    guarded_write([&] {
        if (!clip_for(Box{left, top, left + width, top + height}, clip)) return;
        std::string png;
        rc = encode_png_rgb(png, pixels + static_cast<size_t>(y1) * static_cast<size_t>(stride) + x1, stride, width,
                            height);
        if (rc != HOST_OK) return;
        end_run();
        std::string &out = file_.text();
        out += "<image";
        const double numbers[4] = {left, top, double(width), double(height)};
        const char *names[4] = {" x=\"", "\" y=\"", "\" width=\"", "\" height=\""};
        for (int i = 0; i < 4; ++i) {
            out += names[i];
            append_number(out, numbers[i]);
        }
        out += '"';
        append_clip(out, clip);
        out += " xlink:href=\"data:image/png;base64,";
        append_base64(out, png);
        out += "\"/>\n";
        file_.written();
    });
    return rc;
}

}  // namespace duv
