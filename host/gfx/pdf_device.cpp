// pdf_device.cpp: the PDF device: the page, the graphics state and clip as written, each primitive as a path, text as glyphs, pictures.
//
// Index
//   1. The page: made, finished
//   2. State and clip
//   3. Primitives
//   4. Text
//   5. Pictures
#include "gfx/pdf_device.h"

#include "gfx/colors.h"
#include "gfx/fonts.h"
#include "gfx/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace duv {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalf = 0.5;  // pixel centres
// Miter joins reach at most half the miter limit (10, PDF's and Cairo's) times the width past a corner.
constexpr double kJoinReach = 5.0;
constexpr size_t kContentBlock = size_t{1} << 17;  // content deflated in pieces of about this much
constexpr int32_t kQuarterTurn64 = kFullTurn64 / 4;
// Cairo's synthetic bold widens each outline by a 24th of the em, which a
// stroke of that width along the outline does as well.
constexpr double kEmboldenPerEm = 1.0 / 24;

double radians_of(double angle64)
{
    return angle64 / 64.0 * kPi / 180.0;
}

// A colour operator; three decimals tell every 8-bit channel apart.
void append_rgb(std::string &out, uint32_t rgb, const char *op)
{
    for (int shift = 16; shift >= 0; shift -= 8) {
        append_decimal(out, ((rgb >> shift) & 0xFF) / 255.0, 3);
        out += ' ';
    }
    out += op;
    out += '\n';
}

}  // namespace

// ---- 1. The page: made, finished ----------------------------------------------------------

PdfDevice::PdfDevice(const std::string &path, int32_t width, int32_t height) : PageFileDevice(width, height)
{
    open_page(path, width, height, [&] { write_start(width, height); });
}

// The catalog, the page tree and the page, then the start of the content
// stream: the transform to pixels (y downward) and the white page, painted
// whole.
void PdfDevice::write_start(int32_t width, int32_t height)
{
    catalog_object_ = file_.reserve();
    const int32_t pages = file_.reserve(), page = file_.reserve();
    content_object_ = file_.reserve();
    length_object_ = file_.reserve();
    resources_object_ = file_.reserve();
    std::string &out = file_.text();
    file_.begin_object(catalog_object_);
    out += "<< /Type /Catalog /Pages ";
    append_reference(out, pages);
    out += " >>";
    file_.end_object();
    file_.begin_object(pages);
    out += "<< /Type /Pages /Kids [";
    append_reference(out, page);
    out += "] /Count 1 >>";
    file_.end_object();
    file_.begin_object(page);
    out += "<< /Type /Page /Parent ";
    append_reference(out, pages);
    out += " /MediaBox [0 0 ";
    append_number(out, width * kPointsPerPixel);
    out += ' ';
    append_number(out, height * kPointsPerPixel);
    out += "] /Resources ";
    append_reference(out, resources_object_);
    out += " /Contents ";
    append_reference(out, content_object_);
    out += " >>";
    file_.end_object();
    file_.begin_object(content_object_);
    out += "<< /Length ";
    append_reference(out, length_object_);
    out += " /Filter /FlateDecode >>\nstream\n";
    content_start_ = file_.offset();
    deflater_.start();

    content_.reserve(kContentBlock + kContentBlock / 4);
    append_number(content_, kPointsPerPixel);
    content_ += " 0 0 ";
    append_number(content_, -kPointsPerPixel);
    content_ += " 0 ";
    append_number(content_, height * kPointsPerPixel);
    content_ += " cm\n";
    use_fill(0xFFFFFF);
    content_ += "0 0 ";
    append_int(content_, width);
    content_ += ' ';
    append_int(content_, height);
    content_ += " re f\n";
}

PdfDevice::~PdfDevice()
{
    finish();
}

int32_t PdfDevice::finish()
{
    const bool first = !finished_;
    const int32_t rc = finish_page([&] { write_end(); });
    if (first) {
        content_ = std::string();
        pictures_ = std::vector<Picture>();
    }
    return rc;
}

// The rest of the content stream and its length, the fonts and pictures,
// the resources naming them, and the cross-reference table.
void PdfDevice::write_end()
{
    if (clip_open_) close_clip();
    if (!deflater_.add(content_.data(), content_.size(), true, file_.text())) file_.fail();
    content_.clear();
    const uint64_t length = file_.offset() - content_start_;
    file_.text() += "\nendstream";
    file_.end_object();
    file_.begin_object(length_object_);
    append_int(file_.text(), static_cast<int64_t>(length));
    file_.end_object();

    std::vector<int32_t> fonts, pictures;
    fonts_.write(file_, deflater_, fonts);
    write_pictures(pictures);
    file_.begin_object(resources_object_);
    std::string &out = file_.text();
    out += "<<";
    auto dictionary = [&](const char *key, const char *prefix, const std::vector<int32_t> &numbers) {
        if (numbers.empty()) return;
        out += key;
        out += " <<";
        for (size_t i = 0; i < numbers.size(); ++i) {
            out += prefix;
            append_int(out, static_cast<int64_t>(i + 1));
            out += ' ';
            append_reference(out, numbers[i]);
        }
        out += " >>";
    };
    dictionary(" /Font", " /F", fonts);
    dictionary(" /XObject", " /Im", pictures);
    out += " >>";
    file_.end_object();
    file_.end_file(catalog_object_);
}

void PdfDevice::content_written()
{
    if (content_.size() < kContentBlock) return;
    if (!deflater_.add(content_.data(), content_.size(), false, file_.text())) file_.fail();
    content_.clear();
    file_.written();
}

// ---- 2. State and clip ----------------------------------------------------------------------

void PdfDevice::number(double value)
{
    append_number(content_, value);
    content_ += ' ';
}

void PdfDevice::point_op(double x, double y, char op)
{
    number(x);
    number(y);
    content_ += op;
    content_ += ' ';
}

void PdfDevice::use_fill(uint32_t rgb)
{
    if (written_.fill == rgb) return;
    append_rgb(content_, rgb, "rg");
    written_.fill = rgb;
}

void PdfDevice::use_stroke_as(uint32_t rgb, double width)
{
    if (written_.stroke != rgb) {
        append_rgb(content_, rgb, "RG");
        written_.stroke = rgb;
    }
    if (written_.width != width) {
        append_decimal(content_, width, 3);
        content_ += " w\n";
        written_.width = width;
    }
}

void PdfDevice::use_stroke()
{
    const StrokeLook look = state_.stroke();
    use_stroke_as(rgb_of(state_.color), look.width);
    if (written_.dash_on != look.dash_on || written_.dash_off != look.dash_off) {
        if (look.dash_on == 0) {
            content_ += "[] 0 d\n";
        } else {
            content_ += '[';
            append_int(content_, look.dash_on);
            content_ += ' ';
            append_int(content_, look.dash_off);
            content_ += "] 0 d\n";
        }
        written_.dash_on = look.dash_on;
        written_.dash_off = look.dash_off;
    }
    if (written_.cap != look.cap) {
        // PDF numbers the ends as LineCap orders them: butt, round, square.
        append_int(content_, static_cast<int>(look.cap));
        content_ += " J\n";
        written_.cap = look.cap;
    }
}

void PdfDevice::use_font(int32_t font, double size)
{
    if (written_.font == font && written_.font_size == size) return;
    content_ += "/F";
    append_int(content_, font + 1);
    content_ += ' ';
    append_decimal(content_, size, 3);
    content_ += " Tf\n";
    written_.font = font;
    written_.font_size = size;
}

void PdfDevice::use_render(int32_t mode)
{
    if (written_.render == mode) return;
    append_int(content_, mode);
    content_ += " Tr\n";
    written_.render = mode;
}

// The clip is built again, when next needed, once it or the origin changed.
void PdfDevice::clip_changed()
{
    clip_.changed();
}

bool PdfDevice::place(const PageBox &box)
{
    if (!clip_.active(state_, ox(), oy(), record()->width, record()->height)) {
        if (clip_open_) close_clip();
        return true;
    }
    const bool current = clip_open_ && clip_open_for_ == clip_.generation();
    switch (clip_.cut(box)) {
        case ClipRegion::Cut::nothing:
            // Inside the clip: the clip open for it does no harm, an older one would.
            if (clip_open_ && !current) close_clip();
            return true;
        case ClipRegion::Cut::all: return false;
        case ClipRegion::Cut::part: break;
    }
    if (current) return true;
    if (clip_open_) close_clip();
    open_clip();
    return true;
}

void PdfDevice::open_clip()
{
    before_clip_ = written_;
    content_ += "q\n";
    for (const PageBox &b : clip_.boxes()) {
        number(b.x1);
        number(b.y1);
        number(b.x2 - b.x1);
        number(b.y2 - b.y1);
        content_ += "re\n";
    }
    content_ += "W n\n";
    clip_open_ = true;
    clip_open_for_ = clip_.generation();
}

// Q brings back the state the clip was opened in; what is written next
// starts from there.
void PdfDevice::close_clip()
{
    content_ += "Q\n";
    written_ = before_clip_;
    clip_open_ = false;
}

// ---- 3. Primitives ----------------------------------------------------------------------------

int32_t PdfDevice::rect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t fill)
{
    if (!drawing()) return HOST_OK;
    return guarded_write([&] {
        const double left = x + ox(), top = y + oy();
        if ((fill == kFillSolid || fill == kFillBackOutlined) && width > 0 && height > 0 &&
            place(PageBox{left, top, left + width, top + height})) {
            use_fill(rgb_of(fill == kFillSolid ? state_.color : state_.back_color));
            number(left);
            number(top);
            number(width);
            number(height);
            content_ += "re f\n";
        }
        if (fill != kFillSolid) outline(left + kHalf, top + kHalf, width, height);
        content_written();
    });
}

// An outline through the pixel centres from (x, y), width x height; one
// without area is still the closed path Cairo strokes.
void PdfDevice::outline(double x, double y, int32_t width, int32_t height)
{
    const double reach = state_.stroke().width;
    if (!place(PageBox{x - reach, y - reach, x + width + reach, y + height + reach})) return;
    use_stroke();
    number(x);
    number(y);
    number(width);
    number(height);
    content_ += "re S\n";
}

int32_t PdfDevice::line(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (!drawing()) return HOST_OK;
    return guarded_write([&] {
        const StrokeLook look = state_.stroke();
        const double ax = x1 + ox() + kHalf, ay = y1 + oy() + kHalf;
        const double bx = x2 + ox() + kHalf, by = y2 + oy() + kHalf;
        // Square caps reach half the width along the line and across it.
        const double reach = look.width;
        if (!place(PageBox{std::min(ax, bx) - reach, std::min(ay, by) - reach, std::max(ax, bx) + reach,
                           std::max(ay, by) + reach}))
            return;
        if (ax == bx && ay == by && look.cap == LineCap::square && look.dash_on == 0) {
            // PDF strokes no square caps on a line without length; Cairo
            // draws the square, so it is filled here.
            use_fill(rgb_of(state_.color));
            number(ax - look.width / 2.0);
            number(ay - look.width / 2.0);
            number(look.width);
            number(look.width);
            content_ += "re f\n";
        } else {
            use_stroke();
            point_op(ax, ay, 'm');
            point_op(bx, by, 'l');
            content_ += "S\n";
        }
        content_written();
    });
}

// The elliptical arc around (x, y) as cubic Béziers of at most a quarter
// turn each. Angles turn counter-clockwise on the screen (y down): the
// point at angle a is (x + rx cos a, y - ry sin a). A pie starts at the
// centre and is closed; a whole turn needs no centre.
void PdfDevice::ellipse_path(double x, double y, int32_t rx, int32_t ry, int32_t start64, int32_t extent64, bool pie)
{
    extent64 = std::clamp(extent64, -kFullTurn64, kFullTurn64);
    const bool whole = extent64 == kFullTurn64 || extent64 == -kFullTurn64;
    auto at = [&](double a, double &px, double &py) {
        px = x + rx * std::cos(a);
        py = y - ry * std::sin(a);
    };
    const int parts = (std::abs(extent64) + kQuarterTurn64 - 1) / kQuarterTurn64;
    const double step = radians_of(double(extent64) / parts);
    // Control points lie along the tangents, 4/3 tan(step / 4) of the way.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    double a = radians_of(start64);
    double px = 0, py = 0;
    at(a, px, py);
    if (pie && !whole) {
        point_op(x, y, 'm');
        point_op(px, py, 'l');
    } else {
        point_op(px, py, 'm');
    }
    for (int part = 0; part < parts; ++part) {
        const double b = a + step;
        double qx = 0, qy = 0;
        at(b, qx, qy);
        number(px - k * rx * std::sin(a));
        number(py - k * ry * std::cos(a));
        number(qx + k * rx * std::sin(b));
        number(qy + k * ry * std::cos(b));
        point_op(qx, qy, 'c');
        a = b;
        px = qx;
        py = qy;
    }
    if (pie) content_ += "h ";
}

int32_t PdfDevice::arc(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64, int32_t extent64)
{
    if (!drawing() || rx <= 0 || ry <= 0 || extent64 == 0) return HOST_OK;
    return guarded_write([&] {
        const double x = cx + ox() + kHalf, y = cy + oy() + kHalf;
        const double reach = state_.stroke().width;
        if (!place(PageBox{x - rx - reach, y - ry - reach, x + rx + reach, y + ry + reach})) return;
        use_stroke();
        ellipse_path(x, y, rx, ry, start64, extent64, false);
        content_ += "S\n";
        content_written();
    });
}

int32_t PdfDevice::pie(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64, int32_t extent64)
{
    if (!drawing() || rx <= 0 || ry <= 0 || extent64 == 0) return HOST_OK;
    return guarded_write([&] {
        const double x = cx + ox() + kHalf, y = cy + oy() + kHalf;
        if (!place(PageBox{x - rx, y - ry, x + rx, y + ry})) return;
        use_fill(rgb_of(state_.color));
        ellipse_path(x, y, rx, ry, start64, extent64, true);
        content_ += "f*\n";
        content_written();
    });
}

int32_t PdfDevice::polygon(std::span<const host_point> points, int32_t kind)
{
    if (!drawing() || points.empty()) return HOST_OK;
    return guarded_write([&] {
        const bool filled = kind == kPolygonFilled;
        constexpr double kFar = std::numeric_limits<double>::max();
        PageBox box{kFar, kFar, -kFar, -kFar};
        for (const host_point &p : points) {
            const double x = p.x + ox() + kHalf, y = p.y + oy() + kHalf;
            box = PageBox{std::min(box.x1, x), std::min(box.y1, y), std::max(box.x2, x), std::max(box.y2, y)};
        }
        const double reach = filled ? 0 : kJoinReach * state_.stroke().width;
        if (!place(PageBox{box.x1 - reach, box.y1 - reach, box.x2 + reach, box.y2 + reach})) return;
        if (filled)
            use_fill(rgb_of(state_.color));
        else
            use_stroke();
        for (size_t i = 0; i < points.size(); ++i)
            point_op(points[i].x + ox() + kHalf, points[i].y + oy() + kHalf, i == 0 ? 'm' : 'l');
        content_ += filled ? "h f*\n" : "S\n";
        content_written();
    });
}

int32_t PdfDevice::point(int32_t x, int32_t y)
{
    if (!drawing()) return HOST_OK;
    return guarded_write([&] {
        const double left = x + ox(), top = y + oy();
        if (!place(PageBox{left, top, left + 1, top + 1})) return;
        use_fill(rgb_of(state_.color));
        number(left);
        number(top);
        content_ += "1 1 re f\n";
        content_written();
    });
}

int32_t PdfDevice::flush()
{
    // Blocks go to the file as they fill; nothing waits on a batch.
    return HOST_OK;
}

// ---- 4. Text ----------------------------------------------------------------------------------

int32_t PdfDevice::text(int32_t x, int32_t y, std::string_view bytes)
{
    if (!drawing() || bytes.empty()) return HOST_OK;
    return guarded_write([&] {
        const double left = x + ox(), baseline = y + oy();
        // Measured only when a clip may cut it; glyphs may reach a cell
        // beyond the measured box (overhangs, slanted styles).
        PageBox box{};
        if (clip_.active(state_, ox(), oy(), record()->width, record()->height)) {
            const TextMetrics m = text_metrics();
            const double reach = m.cell_width + m.margin;
            box = PageBox{left - reach, baseline - m.ascent - reach, left + text_width(bytes) + reach,
                          baseline + m.descent + reach};
        }
        if (!place(box)) return;
        const ShapedText &shaped = pango_shape_text(drawn_font_desc(state_.font), bytes, kScale);
        if (shaped.glyphs.empty()) return;
        use_fill(rgb_of(state_.color));
        content_ += "BT\n";
        for (const GlyphRun &run : shaped.runs) write_glyphs(left, baseline, shaped, run, bytes);
        content_ += "ET\n";
        content_written();
    });
}

// One run of glyphs: the font, a text matrix at the first glyph, and the
// glyphs as two-byte codes (their numbers) in TJ, each moved by the
// thousandths of the em that take it from where the font's advance would
// put it to where Pango put it.
void PdfDevice::write_glyphs(double left, double baseline, const ShapedText &shaped, const GlyphRun &run,
                             std::string_view bytes)
{
    const PdfFonts::Use &use = fonts_.use(run.font.get());
    if (use.font < 0) return;
    const double size = std::round(use.size * 1000) / 1000;
    if (!(size > 0)) return;
    if (use.embolden) use_stroke_as(written_.fill, size * kEmboldenPerEm);
    use_render(use.embolden ? 2 : 0);
    use_font(use.font, size);
    // Device units along the baseline per thousandth of the em.
    const double unit = size * (use.xx > 0 ? use.xx : 1) / 1000;
    bool open = false;
    double pen = 0, line_y = 0;
    for (size_t i = run.first; i < run.first + run.count; ++i) {
        const ShapedGlyph &g = shaped.glyphs[i];
        const int32_t advance = fonts_.take_glyph(use.font, g.id, bytes.substr(g.first, g.count));
        if (advance < 0) continue;
        if (!open || g.y != line_y) {
            // The text space is the glyph space (y upward) turned into the
            // page's pixels (y downward), with any slant fontconfig asks for.
            if (open) content_ += ">]TJ\n";
            const double matrix[4] = {use.xx, -use.yx, use.xy, -use.yy};
            for (double v : matrix) {
                append_decimal(content_, v, 4);
                content_ += ' ';
            }
            number(left + g.x);
            number(baseline + g.y);
            content_ += "Tm\n[<";
            open = true;
            pen = g.x;
            line_y = g.y;
        } else if (const auto adjust = std::lround((pen - g.x) / unit); adjust != 0) {
            content_ += '>';
            append_int(content_, adjust);
            content_ += '<';
            pen -= adjust * unit;
        }
        append_hex4(content_, g.id);
        pen += advance * unit;
    }
    if (open) content_ += ">]TJ\n";
}

// ---- 5. Pictures --------------------------------------------------------------------------------

int32_t PdfDevice::copy_from(const Device &source, const host_rect &rect, host_point at)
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
    return guarded_write([&] {
        if (!place(PageBox{left, top, left + width, top + height})) return;
        Picture picture{width, height, {}};
        // The pixels are copied now: the source may change before the end.
        Deflater deflater;
        deflater.start();
        std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
        for (int32_t y = y1; y < y1 + height; ++y) {
            const uint32_t *p = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride) + x1;
            for (int32_t x = 0; x < width; ++x) {
                row[3 * size_t(x)] = static_cast<uint8_t>(p[x] >> 16);
                row[3 * size_t(x) + 1] = static_cast<uint8_t>(p[x] >> 8);
                row[3 * size_t(x) + 2] = static_cast<uint8_t>(p[x]);
            }
            if (!deflater.add(row.data(), row.size(), y == y1 + height - 1, picture.deflated)) {
                file_.fail();
                return;
            }
        }
        pictures_.push_back(std::move(picture));
        // The image's unit square, its first row at the top.
        content_ += "q ";
        number(width);
        content_ += "0 0 ";
        number(-height);
        number(left);
        number(top + height);
        content_ += "cm /Im";
        append_int(content_, static_cast<int64_t>(pictures_.size()));
        content_ += " Do Q\n";
        content_written();
    });
}

void PdfDevice::write_pictures(std::vector<int32_t> &numbers)
{
    numbers.clear();
    std::string entries;
    for (const Picture &p : pictures_) {
        numbers.push_back(file_.reserve());
        entries = "/Type /XObject /Subtype /Image /Width ";
        append_int(entries, p.width);
        entries += " /Height ";
        append_int(entries, p.height);
        entries += " /ColorSpace /DeviceRGB /BitsPerComponent 8";
        file_.deflated_object(numbers.back(), entries, p.deflated);
    }
}

}  // namespace duv
