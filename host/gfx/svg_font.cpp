// svg_font.cpp: the family, size, weight, style and stretch Pango draws a description with, as SVG attributes.
#include "gfx/svg_font.h"

#include "gfx/pango_fonts.h"
#include "gfx/svg_writer.h"

#include <pango/pango.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

namespace duv {

namespace {

// Converts a host font description into SVG attribute text by building a Pango description from it
// and reading the settled fields back. Family and size are written for every font, while weight,
// style and stretch appear only when they differ from normal. The family passes through two layers
// of quoting: append_family builds a CSS value first, then escapes that for XML. A separate
// comparison tells callers when two descriptions would give the same attributes at one dpi.
constexpr double kPointsPerInch = 72.0;

struct DescriptionFree {
    void operator()(PangoFontDescription *d) const { pango_font_description_free(d); }
};

// Folds ASCII letters only, independent of the locale, so the bytes of a UTF-8 family name pass
// through unchanged.
std::string lowered(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The family as CSS: quoted, then the generic family a viewer without it
// should use; a generic alias (Sans, Monospace) is written as its CSS name.
void append_family(std::string &out, std::string_view family)
{
    static constexpr std::pair<std::string_view, std::string_view> kGeneric[] = {
        {"sans", "sans-serif"}, {"sans-serif", "sans-serif"}, {"serif", "serif"},
        {"monospace", "monospace"}, {"mono", "monospace"},
    };
    const std::string lower = lowered(family);
    // An alias must match the whole name, and is written unquoted because CSS treats a quoted
    // generic name as an ordinary family.
    for (const auto &[alias, css] : kGeneric)
        if (lower == alias) {
            out += css;
            return;
        }
    // "Sans Serif" contains "serif" too, so a name with "sans" in it is kept out of the serif
    // group.
    const bool serif = lower.find("serif") != std::string::npos && lower.find("sans") == std::string::npos;
    // "mono" is tested first: "DejaVu Sans Mono" falls back to monospace, "DejaVu Serif" to serif,
    // and a name with no hint to sans-serif.
    const char *generic = lower.find("mono") != std::string::npos ? "monospace" : serif ? "serif" : "sans-serif";
    std::string css = "'";
    for (char c : family) {
        // A quote or backslash would otherwise end or alter the CSS string; XML escaping comes
        // later, over the finished value.
        if (c == '\'' || c == '\\') css += '\\';
        css += c;
    }
    css += "',";
    css += generic;
    append_escaped(out, css);
}

const char *css_stretch(PangoStretch stretch)
{
    static constexpr const char *kNames[] = {"ultra-condensed", "extra-condensed", "condensed",
                                             "semi-condensed",  "normal",          "semi-expanded",
                                             "expanded",        "extra-expanded",  "ultra-expanded"};
    // The table follows the order of PangoStretch. A negative value becomes huge as size_t, so the
    // single bound check covers both ends.
    const auto at = static_cast<size_t>(stretch);
    return at < std::size(kNames) ? kNames[at] : "normal";
}

}  // namespace

std::string svg_font_attributes(const host_font_desc &desc, double dpi)
{
    std::unique_ptr<PangoFontDescription, DescriptionFree> d(pango_description(desc));
    if (!d) throw std::bad_alloc();
    // The string belongs to the description, so d must outlive its use.
    const char *family = pango_font_description_get_family(d.get());
    std::string out = " font-family=\"";
    append_family(out, family ? family : kDefaultFontFamily);
    out += "\" font-size=\"";
    // Pango stores sizes in units of 1/PANGO_SCALE point. A stored 10240 is 10 points, which at 96
    // dpi gives 10 * 96 / 72 = 13.33 pixels.
    const double points = pango_font_description_get_size(d.get()) / double(PANGO_SCALE);
    append_number(out, points * dpi / kPointsPerInch);
    out += '"';
    const int weight = pango_font_description_get_weight(d.get());
    if (weight != PANGO_WEIGHT_NORMAL) {
        out += " font-weight=\"";
        append_int(out, weight);
        out += '"';
    }
    const PangoStyle style = pango_font_description_get_style(d.get());
    if (style == PANGO_STYLE_ITALIC) out += " font-style=\"italic\"";
    if (style == PANGO_STYLE_OBLIQUE) out += " font-style=\"oblique\"";
    const PangoStretch stretch = pango_font_description_get_stretch(d.get());
    if (stretch != PANGO_STRETCH_NORMAL) {
        out += " font-stretch=\"";
        out += css_stretch(stretch);
        out += '"';
    }
    return out;
}

bool same_drawn_font(const host_font_desc &a, const host_font_desc &b)
{
    // The whole name field is compared, so bytes behind a terminator count as well.
    return std::memcmp(a.name, b.name, sizeof a.name) == 0 && a.family == b.family && a.points == b.points &&
           a.style == b.style && a.weight == b.weight && a.width == b.width;
}

}  // namespace duv
