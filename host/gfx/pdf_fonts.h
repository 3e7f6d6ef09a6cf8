// pdf_fonts.h: the fonts of a PDF page: Pango's fonts as embedded fonts, the glyphs drawn in each, and the objects that embed them subset.
#pragma once

#include "gfx/pango_fonts.h"

#include <pango/pango.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace duv {

class Deflater;
class PdfFile;

// Every font face drawn with is embedded once, whatever its sizes: a Type0
// font (Identity-H, two-byte codes that are the glyph numbers) over a
// CIDFontType2 (TrueType outlines) or CIDFontType0 (CFF outlines, as
// OpenType) subset to the glyphs drawn, glyph numbers kept; its widths,
// its descriptor read from the font's tables, and a ToUnicode map giving
// back the characters each glyph was drawn for, so text can be searched
// and copied. A face that cannot be subset is embedded whole.
class PdfFonts {
public:
    // How text in one Pango font is written.
    struct Use {
        int32_t font = -1;  // embedded font (resource /F<font + 1>); -1: none (nothing is written)
        double size = 0;    // the em, in device units
        // The glyph transform fontconfig asks for (a slant for a style
        // the family lacks): x' = xx x + xy y, y' = yx x + yy y, y upward.
        double xx = 1, xy = 0, yx = 0, yy = 1;
        bool embolden = false;  // outlines made bolder (a weight the family lacks)
    };

    PdfFonts();
    ~PdfFonts();
    PdfFonts(const PdfFonts &) = delete;
    PdfFonts &operator=(const PdfFonts &) = delete;

    // How to write text in `font`. Throws std::bad_alloc.
    const Use &use(PangoFont *font);
    // Glyph `id` of embedded font `font` drawn for `drawn` (bytes of the
    // text; none for a further glyph of a cluster): its advance in
    // thousandths of the em as the widths give it, or -1 when the font has
    // no such glyph (it is not drawn then). Throws std::bad_alloc.
    int32_t take_glyph(int32_t font, uint32_t id, std::string_view drawn);
    size_t size() const { return faces_.size(); }

    // Writes the objects of every font; numbers[i] is the object number of
    // font i's Type0 dictionary. Throws std::bad_alloc.
    void write(PdfFile &file, Deflater &deflater, std::vector<int32_t> &numbers) const;

private:
    struct Face;

    int32_t face_number(hb_face_t *face);

    std::unordered_map<PangoFont *, Use> uses_;
    std::vector<FontRef> held_;  // keeps the fonts of uses_ alive, so their addresses stay theirs
    std::vector<std::unique_ptr<Face>> faces_;
};

}  // namespace duv
