// pango_fonts.cpp: font descriptions as Pango fonts; measuring and drawing Latin-1 text with PangoCairo.
#include "gfx/pango_fonts.h"

#include "lists/latin1.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace duv {

namespace {

constexpr double kMaxPoints = 1000.0;

// ---- Owning handles for the GLib objects used here --------------------------

struct GObjectUnref {
    void operator()(void *object) const { g_object_unref(object); }
};
struct DescriptionFree {
    void operator()(PangoFontDescription *d) const { pango_font_description_free(d); }
};
struct MetricsUnref {
    void operator()(PangoFontMetrics *m) const { pango_font_metrics_unref(m); }
};
struct FontOptionsFree {
    void operator()(cairo_font_options_t *o) const { cairo_font_options_destroy(o); }
};

using ContextPtr = std::unique_ptr<PangoContext, GObjectUnref>;
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;
using DescriptionPtr = std::unique_ptr<PangoFontDescription, DescriptionFree>;
using MetricsPtr = std::unique_ptr<PangoFontMetrics, MetricsUnref>;
using FontOptionsPtr = std::unique_ptr<cairo_font_options_t, FontOptionsFree>;

// ---- Reading a description ------------------------------------------------

std::string_view trimmed(const char *field, size_t size)
{
    std::string_view text(field, size);
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    size_t end = text.find_last_not_of(' ');
    if (end == std::string_view::npos) return {};
    size_t start = text.find_first_not_of(' ');
    return text.substr(start, end + 1 - start);
}

double points_of(const host_font_desc &desc)
{
    double points = desc.points;
    if (!std::isfinite(points) || points <= 0) return kDefaultFontPoints;
    return std::min(points, kMaxPoints);
}

double checked_scale(double scale)
{
    return std::isfinite(scale) && scale > 0 ? std::min(scale, 100.0) : 1.0;
}

PangoStyle style_of(const host_font_desc &desc)
{
    switch (desc.style) {
        case 1: return PANGO_STYLE_ITALIC;
        case 2: return PANGO_STYLE_OBLIQUE;
        default: return PANGO_STYLE_NORMAL;
    }
}

int weight_of(const host_font_desc &desc)
{
    if (desc.weight <= 0) return PANGO_WEIGHT_NORMAL;
    return std::clamp(desc.weight, 100, 1000);
}

PangoStretch stretch_of(const host_font_desc &desc)
{
    if (desc.width < 1 || desc.width > 9) return PANGO_STRETCH_NORMAL;
    return static_cast<PangoStretch>(PANGO_STRETCH_ULTRA_CONDENSED + (desc.width - 1));
}

const char *family_by_code(int32_t code)
{
    switch (code) {
        case 1: return "DejaVu Serif";
        case 3: return "DejaVu Sans Mono";
        default: return kDefaultFontFamily;
    }
}

bool equal_ascii_nocase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return g_ascii_tolower(x) == g_ascii_tolower(y);
           });
}

std::string lowered(std::string_view name)
{
    std::string out(name);
    for (char &c : out) c = g_ascii_tolower(c);
    return out;
}

// Families fontconfig knows, lower-cased; read once per thread (fonts are not
// installed while the host runs).
const std::unordered_set<std::string> &installed_families()
{
    thread_local std::unique_ptr<std::unordered_set<std::string>> families;
    if (families) return *families;
    auto names = std::make_unique<std::unordered_set<std::string>>();
    PangoFontFamily **list = nullptr;
    int count = 0;
    pango_font_map_list_families(pango_cairo_font_map_get_default(), &list, &count);
    for (int i = 0; i < count; ++i) names->insert(lowered(pango_font_family_get_name(list[i])));
    g_free(list);
    families = std::move(names);
    return *families;
}

int32_t ceil_to_int(double units)
{
    if (!(units > 0)) return 0;
    const double up = std::ceil(units - 1e-6);
    if (up >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(up);
}

// The description at a size in device units.
DescriptionPtr scaled_description(const host_font_desc &desc, double scale)
{
    DescriptionPtr d(pango_description(desc));
    if (!d) throw std::bad_alloc();
    pango_font_description_set_absolute_size(d.get(), points_of(desc) * checked_scale(scale) * PANGO_SCALE);
    return d;
}

// Outline positions, not hinted ones, so that a text measures the same at
// every place and on every device.
void unhinted_metrics(PangoContext *context)
{
    FontOptionsPtr options(cairo_font_options_create());
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options.get());
}

// The fields that choose a scaled description: equal keys, equal fonts.
// Every byte is a field (no padding), so keys compare and hash as bytes.
struct FontKey {
    char name[sizeof(host_font_desc::name)];
    int32_t family, style, weight, width;
    double points, scale;

    static FontKey of(const host_font_desc &desc, double scale)
    {
        FontKey key;
        std::memcpy(key.name, desc.name, sizeof key.name);
        key.family = desc.family;
        key.style = desc.style;
        key.weight = desc.weight;
        key.width = desc.width;
        key.points = points_of(desc);
        key.scale = checked_scale(scale);
        return key;
    }
    bool operator==(const FontKey &other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
    std::string_view bytes() const { return {reinterpret_cast<const char *>(this), sizeof *this}; }
};
static_assert(sizeof(FontKey) == sizeof(host_font_desc::name) + 4 * sizeof(int32_t) + 2 * sizeof(double),
              "a font key is its fields and nothing else");

// The description a layout was last given: most texts come in the font of
// the text before them, so the description is made again only when the font
// changes (making one looks the family up among the installed ones).
struct LastFont {
    bool known = false;
    FontKey key{};

    // Gives `layout` the font of `desc` at `scale` unless it has it already.
    void apply(PangoLayout *layout, const host_font_desc &desc, double scale)
    {
        const FontKey wanted = FontKey::of(desc, scale);
        if (known && wanted == key) return;
        DescriptionPtr d = scaled_description(desc, scale);
        pango_layout_set_font_description(layout, d.get());
        key = wanted;
        known = true;
    }
};

// A Pango context with unhinted metrics and a one-line layout on it, made
// at first use, and the font the layout was last given.
struct TextLayout {
    ContextPtr context;
    LayoutPtr layout;
    LastFont font;

    void make_once()
    {
        if (context) return;
        context.reset(pango_font_map_create_context(pango_cairo_font_map_get_default()));
        if (!context) throw std::bad_alloc();
        unhinted_metrics(context.get());
        layout.reset(pango_layout_new(context.get()));
        if (!layout) throw std::bad_alloc();
        pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    }
};

// The measuring layout of this thread, with the widths already measured:
// diagrams measure the same labels over and over (every layout of a text,
// every repaint of a node), and shaping a text is the slow part.
struct Measurer : TextLayout {
    static constexpr size_t kMostWidths = 1 << 16;  // then forget them all and start again

    std::map<std::tuple<std::string, int, int, int, double>, TextMetrics> metrics;
    // The metrics last asked for: a diagram asks again and again for one
    // font, and finding it in the map means naming its family first.
    std::optional<std::pair<FontKey, TextMetrics>> last_metrics;
    std::unordered_map<std::string, int32_t> widths;     // font key bytes, then the text
    std::unordered_map<std::string, ShapedText> shapes;  // the same keys
};

Measurer &measurer()
{
    thread_local Measurer m;
    m.make_once();
    return m;
}

// The drawing layout of this thread. Each text brings the context up to date
// with the Cairo context it is drawn on (its transformation and font
// options); the layout notices and lays out again.
TextLayout &drawer()
{
    thread_local TextLayout d;
    d.make_once();
    return d;
}

void set_layout_text(PangoLayout *layout, std::string_view latin1)
{
    const std::string utf8 = utf8_as_drawn(latin1);
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(std::min<size_t>(utf8.size(), INT32_MAX)));
}

}  // namespace

// ---- Public routines ---------------------------------------------------------

// Control bytes would make Pango break the line or draw hex boxes; they show
// as blanks so that every byte stays one character of one line.
std::string utf8_as_drawn(std::string_view latin1)
{
    std::string printable(latin1);
    for (char &c : printable) c = static_cast<char>(character_as_drawn(c));
    std::string utf8;
    latin1_to_utf8(printable, utf8);
    return utf8;
}

bool pango_family_installed(std::string_view utf8_name)
{
    static constexpr std::string_view kAliases[] = {"sans", "sans-serif", "serif", "monospace", "mono"};
    for (std::string_view alias : kAliases)
        if (equal_ascii_nocase(alias, utf8_name)) return true;
    return installed_families().count(lowered(utf8_name)) != 0;
}

std::string pango_family_for(const host_font_desc &desc)
{
    std::string_view name = trimmed(desc.name, sizeof desc.name);
    if (name.empty()) return family_by_code(desc.family);
    std::string utf8;
    latin1_to_utf8(name, utf8);
    return pango_family_installed(utf8) ? utf8 : std::string(kDefaultFontFamily);
}

PangoFontDescription *pango_description(const host_font_desc &desc)
{
    try {
        DescriptionPtr d(pango_font_description_new());
        if (!d) return nullptr;
        pango_font_description_set_family(d.get(), pango_family_for(desc).c_str());
        pango_font_description_set_size(d.get(), static_cast<gint>(points_of(desc) * PANGO_SCALE));
        pango_font_description_set_style(d.get(), style_of(desc));
        pango_font_description_set_weight(d.get(), static_cast<PangoWeight>(weight_of(desc)));
        pango_font_description_set_stretch(d.get(), stretch_of(desc));
        return d.release();
    } catch (...) {
        return nullptr;
    }
}

TextMetrics pango_metrics(const host_font_desc &desc, double scale)
{
    try {
        Measurer &m = measurer();
        const FontKey asked = FontKey::of(desc, scale);
        if (m.last_metrics && m.last_metrics->first == asked) return m.last_metrics->second;
        auto key = std::make_tuple(pango_family_for(desc), static_cast<int>(style_of(desc)), weight_of(desc),
                                   static_cast<int>(stretch_of(desc)), points_of(desc) * checked_scale(scale));
        if (auto found = m.metrics.find(key); found != m.metrics.end()) {
            m.last_metrics.emplace(asked, found->second);
            return found->second;
        }

        DescriptionPtr d = scaled_description(desc, scale);
        MetricsPtr metrics(pango_context_get_metrics(m.context.get(), d.get(), nullptr));
        if (!metrics) return {};
        TextMetrics out;
        out.ascent = ceil_to_int(pango_units_to_double(pango_font_metrics_get_ascent(metrics.get())));
        out.descent = ceil_to_int(pango_units_to_double(pango_font_metrics_get_descent(metrics.get())));
        out.cell_width = ceil_to_int(pango_units_to_double(pango_font_metrics_get_approximate_char_width(metrics.get())));
        out.margin = std::max(1, ceil_to_int(points_of(desc) * checked_scale(scale) / 10));
        m.metrics.emplace(std::move(key), out);
        m.last_metrics.emplace(asked, out);
        return out;
    } catch (...) {
        return {};
    }
}

int32_t pango_text_width(const host_font_desc &desc, std::string_view latin1, double scale)
{
    if (latin1.empty()) return 0;
    try {
        Measurer &m = measurer();
        std::string key(FontKey::of(desc, scale).bytes());
        key.append(latin1);
        if (auto found = m.widths.find(key); found != m.widths.end()) return found->second;
        m.font.apply(m.layout.get(), desc, scale);
        set_layout_text(m.layout.get(), latin1);
        PangoRectangle logical{};
        pango_layout_get_extents(m.layout.get(), nullptr, &logical);
        pango_layout_set_text(m.layout.get(), "", 0);
        const int32_t width = ceil_to_int(pango_units_to_double(logical.width));
        if (m.widths.size() >= Measurer::kMostWidths) m.widths.clear();
        m.widths.emplace(std::move(key), width);
        return width;
    } catch (...) {
        return 0;
    }
}

void pango_start_fonts()
{
    // Making this thread's font map is what starts the configuration read.
    pango_cairo_font_map_get_default();
}

void pango_forget_text_widths()
{
    try {
        Measurer &m = measurer();
        m.widths.clear();
        m.shapes.clear();
    } catch (...) {
    }
}

InkReach pango_ink_reach(const host_font_desc &desc, double scale)
{
    try {
        thread_local std::unordered_map<std::string, InkReach> known;  // by font key bytes
        std::string key(FontKey::of(desc, scale).bytes());
        if (auto found = known.find(key); found != known.end()) return found->second;
        std::string every(0x100 - 0x20, ' ');
        for (size_t i = 0; i < every.size(); ++i) every[i] = static_cast<char>(0x20 + i);
        Measurer &m = measurer();
        m.font.apply(m.layout.get(), desc, scale);
        set_layout_text(m.layout.get(), every);
        PangoRectangle ink{};
        pango_layout_get_extents(m.layout.get(), &ink, nullptr);
        const int baseline = pango_layout_get_baseline(m.layout.get());
        pango_layout_set_text(m.layout.get(), "", 0);
        const InkReach reach{ceil_to_int(pango_units_to_double(baseline - ink.y)),
                             ceil_to_int(pango_units_to_double(ink.y + ink.height - baseline))};
        known.emplace(std::move(key), reach);
        return reach;
    } catch (...) {
        return {};
    }
}

namespace {

// For each byte of UTF-8 text (and its end), the number of characters
// before it: the index of the Latin-1 byte a character came from.
void latin1_indices(const std::string &utf8, std::vector<uint32_t> &out)
{
    out.resize(utf8.size() + 1);
    uint32_t characters = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        out[i] = characters;
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) ++characters;
    }
    out[utf8.size()] = characters;
}

// The glyphs of one run, at `x` (device units) along the line.
void take_run(const PangoGlyphItem &run, double x, const std::vector<uint32_t> &latin1_at, ShapedText &out)
{
    const PangoGlyphString &glyphs = *run.glyphs;
    const auto run_start = static_cast<uint32_t>(run.item->offset);
    const auto run_end = static_cast<uint32_t>(run.item->offset + run.item->length);
    GlyphRun taken{FontRef(run.item->analysis.font), out.glyphs.size(), 0};
    for (int i = 0; i < glyphs.num_glyphs; ++i) {
        const PangoGlyphInfo &info = glyphs.glyphs[i];
        const double at = x + pango_units_to_double(info.geometry.x_offset);
        x += pango_units_to_double(info.geometry.width);
        if (info.glyph == PANGO_GLYPH_EMPTY || (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG)) continue;
        ShapedGlyph g;
        g.id = info.glyph;
        g.x = at;
        g.y = pango_units_to_double(info.geometry.y_offset - run.y_offset);
        const int cluster = glyphs.log_clusters[i];
        if (i == 0 || glyphs.log_clusters[i - 1] != cluster) {
            // The cluster runs to where the next one starts (left to right).
            uint32_t end = run_end;
            for (int j = i + 1; j < glyphs.num_glyphs; ++j) {
                const int next = glyphs.log_clusters[j];
                if (next == cluster) continue;
                if (next > cluster) end = run_start + static_cast<uint32_t>(next);
                break;
            }
            const uint32_t begin = run_start + static_cast<uint32_t>(cluster);
            g.first = latin1_at[std::min<size_t>(begin, latin1_at.size() - 1)];
            g.count = latin1_at[std::min<size_t>(end, latin1_at.size() - 1)] - g.first;
        }
        out.glyphs.push_back(g);
    }
    taken.count = out.glyphs.size() - taken.first;
    if (taken.count) out.runs.push_back(std::move(taken));
}

void shape(Measurer &m, const host_font_desc &desc, std::string_view latin1, double scale, ShapedText &out)
{
    m.font.apply(m.layout.get(), desc, scale);
    const std::string utf8 = utf8_as_drawn(latin1);
    thread_local std::vector<uint32_t> latin1_at;
    latin1_indices(utf8, latin1_at);
    pango_layout_set_text(m.layout.get(), utf8.data(), static_cast<int>(std::min<size_t>(utf8.size(), INT32_MAX)));
    struct Cleared {
        PangoLayout *layout;
        ~Cleared() { pango_layout_set_text(layout, "", 0); }
    } cleared{m.layout.get()};
    PangoLayoutLine *line = pango_layout_get_line_readonly(m.layout.get(), 0);
    if (!line) return;
    double x = 0;
    for (GSList *item = line->runs; item; item = item->next) {
        const auto *run = static_cast<const PangoGlyphItem *>(item->data);
        take_run(*run, x, latin1_at, out);
        x += pango_units_to_double(pango_glyph_string_get_width(run->glyphs));
    }
}

}  // namespace

const ShapedText &pango_shape_text(const host_font_desc &desc, std::string_view latin1, double scale)
{
    static const ShapedText kNothing;
    if (latin1.empty()) return kNothing;
    Measurer &m = measurer();
    std::string key(FontKey::of(desc, scale).bytes());
    key.append(latin1);
    if (auto found = m.shapes.find(key); found != m.shapes.end()) return found->second;
    ShapedText shaped;
    shape(m, desc, latin1, scale, shaped);
    if (m.shapes.size() >= Measurer::kMostWidths) m.shapes.clear();
    return m.shapes.emplace(std::move(key), std::move(shaped)).first->second;
}

void pango_draw_text(cairo_t *cr, const host_font_desc &desc, double x, double baseline_y,
                     std::string_view latin1, double scale)
{
    if (!cr || latin1.empty()) return;
    try {
        TextLayout &d = drawer();
        pango_cairo_update_context(cr, d.context.get());
        d.font.apply(d.layout.get(), desc, scale);
        set_layout_text(d.layout.get(), latin1);
        PangoLayoutLine *line = pango_layout_get_line_readonly(d.layout.get(), 0);
        if (line) {
            cairo_save(cr);
            cairo_new_path(cr);
            cairo_move_to(cr, x, baseline_y);
            pango_cairo_show_layout_line(cr, line);
            cairo_restore(cr);
            cairo_new_path(cr);
        }
        pango_layout_set_text(d.layout.get(), "", 0);
    } catch (...) {
    }
}

}  // namespace duv
