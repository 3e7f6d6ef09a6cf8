// pango_fonts.h: measuring and drawing single-byte (Latin-1) text with Pango, for the devices that draw real text.
#pragma once

#include "gfx/device.h"
#include "host_types.h"

#include <cairo.h>
#include <pango/pango.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace duv {

// Every routine below takes `scale`: device units per typographic point
// (resolution / 72; 96.0 / 72 on a 96-dpi screen, 1.0 on a surface measured in
// points). A 10-point font at scale 2 is 20 device units high. A scale that is
// not a positive finite number counts as 1. Texts are bytes shown as Latin-1
// (every byte is one character; control bytes show as blanks); they are
// converted to UTF-8 for Pango here, so callers never convert.
//
// How a description becomes a Pango font:
//   name      the family; blank: by `family` (1 serif, 3 monospace, any other
//             value sans); a family that is not installed falls back to
//             DejaVu Sans, so every description gives a real font
//   points    size in points; not a positive finite number: 10; at most 1000
//   style     0 upright, 1 italic, 2 oblique
//   weight    100 (thin) .. 1000 (ultra heavy), 700 bold; 0 or less: normal (400)
//   width     1 (ultra condensed) .. 9 (ultra expanded), 5 normal; others: normal
// option, file, charset, priority and port are kept by the host but do not
// change the font Pango chooses.

inline constexpr const char *kDefaultFontFamily = "DejaVu Sans";
inline constexpr double kDefaultFontPoints = 10.0;

// A Pango description for the font description (family, size in points, style,
// weight, width). Unscaled: the size is the description's points. The caller
// frees it with pango_font_description_free. Null only when storage runs out.
PangoFontDescription *pango_description(const host_font_desc &desc);

// Ascent, descent, cell width (of an average character) and margin (a tenth
// of the size, at least 1), in device units rounded up, of the font at
// `scale`. All zero only if Pango fails.
TextMetrics pango_metrics(const host_font_desc &desc, double scale);

// Width in device units (rounded up) of the bytes set on one line.
int32_t pango_text_width(const host_font_desc &desc, std::string_view latin1, double scale);
// Has Pango start reading the font configuration now, on a thread of its
// own: the first text measured waits for it (some milliseconds on every
// start of a process), so a command that reads a file first starts it
// before and the two run side by side. Fonts are then ready on this thread.
void pango_start_fonts();
// Forgets the widths and glyphs this thread has measured (they are
// remembered per font and text): for measuring work as a fresh process
// would do it.
void pango_forget_text_widths();

// How far above and below the baseline the ink of any character bytes can
// show reaches in the font at `scale` (device units, rounded up): the rows
// a text's glyphs may touch, whatever its bytes. All zero if Pango fails.
struct InkReach {
    int32_t above = 0, below = 0;
};
InkReach pango_ink_reach(const host_font_desc &desc, double scale);

// Draws the bytes on one line with the start of the baseline at (x, baseline_y)
// in the cairo context's current user space, in its current source (colour).
// The context's path is left empty and its other state as it was.
void pango_draw_text(cairo_t *cr, const host_font_desc &desc, double x, double baseline_y,
                     std::string_view latin1, double scale);

// ---- Glyphs, for devices that place each glyph themselves (PDF) ----------------

// A counted reference to a Pango font (or none).
class FontRef {
public:
    FontRef() = default;
    explicit FontRef(PangoFont *font) : font_(font) { if (font_) g_object_ref(font_); }
    FontRef(const FontRef &other) : FontRef(other.font_) {}
    FontRef(FontRef &&other) noexcept : font_(std::exchange(other.font_, nullptr)) {}
    FontRef &operator=(FontRef other) noexcept
    {
        std::swap(font_, other.font_);
        return *this;
    }
    ~FontRef() { if (font_) g_object_unref(font_); }
    PangoFont *get() const { return font_; }

private:
    PangoFont *font_ = nullptr;
};

// A glyph where Pango placed it.
struct ShapedGlyph {
    uint32_t id = 0;     // glyph index in the font's face
    double x = 0;        // origin in device units from the baseline start,
    double y = 0;        //   y downward
    uint32_t first = 0;  // the bytes of the text it stands for: first ..
    uint32_t count = 0;  //   .. first + count (0: a further glyph of a cluster)
};

// Consecutive glyphs in one font.
struct GlyphRun {
    FontRef font;
    size_t first = 0;  // in ShapedText::glyphs
    size_t count = 0;
};

struct ShapedText {
    std::vector<GlyphRun> runs;
    std::vector<ShapedGlyph> glyphs;
};

// The glyphs of the bytes set on one line, in the fonts and at the places
// Pango gives them: laid out by the thread's measuring layout, so they span
// exactly the width pango_text_width measures (outline positions, the same
// on every device). Glyphs that show nothing (empty) or that no font has
// (Pango would draw a box of hex digits) are left out; none at all if Pango
// fails. Remembered per font and text, as widths are; the answer stays
// valid until the next call on the thread. Throws std::bad_alloc.
const ShapedText &pango_shape_text(const host_font_desc &desc, std::string_view latin1, double scale);

// The UTF-8 text drawn for the bytes: each byte the Latin-1 character of its
// number, control bytes (C0, DEL, C1) as blanks. Throws std::bad_alloc.
std::string utf8_as_drawn(std::string_view latin1);
// The character drawn for one byte, as above (its Unicode number).
inline uint32_t character_as_drawn(char byte)
{
    const auto b = static_cast<unsigned char>(byte);
    return b < 0x20 || (b >= 0x7F && b < 0xA0) ? 0x20 : b;
}

// The family Pango will use for the description: its name when that family
// is installed (or a generic alias such as "Sans" or "Monospace"), else the
// fallback above. Latin-1 names come back as UTF-8.
std::string pango_family_for(const host_font_desc &desc);

// True when fontconfig knows a family of that name (ASCII case ignored), or
// the name is a generic alias (sans, sans-serif, serif, monospace, mono).
bool pango_family_installed(std::string_view utf8_name);

}  // namespace duv
