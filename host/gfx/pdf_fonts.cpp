// pdf_fonts.cpp: embedded fonts: faces and glyphs used, subsetting with hb-subset, widths, descriptors and ToUnicode maps.
//
// Index
//   1. Faces and uses
//   2. Subsetting
//   3. Writing a font's objects
#include "gfx/pdf_fonts.h"

#include "gfx/deflater.h"
#include "gfx/number_text.h"
#include "gfx/pdf_file.h"

#include <hb-ot.h>
#include <hb-subset.h>
#include <pango/pangofc-font.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

namespace duv {

namespace {

struct BlobFree {
    void operator()(hb_blob_t *b) const { hb_blob_destroy(b); }
};
struct FaceFree {
    void operator()(hb_face_t *f) const { hb_face_destroy(f); }
};
struct FontFree {
    void operator()(hb_font_t *f) const { hb_font_destroy(f); }
};
struct SubsetInputFree {
    void operator()(hb_subset_input_t *i) const { hb_subset_input_destroy(i); }
};
using BlobPtr = std::unique_ptr<hb_blob_t, BlobFree>;
using FacePtr = std::unique_ptr<hb_face_t, FaceFree>;
using HbFontPtr = std::unique_ptr<hb_font_t, FontFree>;

constexpr uint8_t kUnused = 0, kUsed = 1, kUsedWithCharacters = 2;
constexpr int32_t kNotLookedUp = INT32_MIN;

std::string_view blob_bytes(hb_blob_t *blob)
{
    unsigned int length = 0;
    const char *data = hb_blob_get_data(blob, &length);
    return data ? std::string_view(data, length) : std::string_view();
}

int32_t read_int16(std::string_view table, size_t at)
{
    if (at + 2 > table.size()) return 0;
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint8_t>(table[at]) << 8 |
                                                      static_cast<uint8_t>(table[at + 1])));
}

bool has_table(hb_face_t *face, const char *tag)
{
    BlobPtr table(hb_face_reference_table(face, hb_tag_from_string(tag, 4)));
    return hb_blob_get_length(table.get()) > 0;
}

// The PostScript name, kept to the characters a PDF name may hold plainly.
std::string postscript_name(hb_face_t *face)
{
    char name[128];
    unsigned int size = sizeof name;
    hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, name);
    std::string out;
    for (unsigned int i = 0; i < size && name[i]; ++i) {
        const char c = name[i];
        if (c > ' ' && c < 127 && std::string_view("()<>[]{}/%#").find(c) == std::string_view::npos) out += c;
    }
    return out.empty() ? std::string("Font") : out;
}

}  // namespace

// ---- 1. Faces and uses ------------------------------------------------------------------

// One embedded font: a face, the glyphs drawn in it, and what they stand for.
struct PdfFonts::Face {
    FacePtr face;
    HbFontPtr unscaled;  // at units per em: advances and metrics as the font file has them
    double per_mille = 1;  // thousandths of the em per font unit
    std::vector<int32_t> advances;  // by glyph, thousandths of the em; kNotLookedUp until asked
    std::vector<uint8_t> used;      // by glyph: kUnused, kUsed, kUsedWithCharacters
    std::vector<std::pair<uint32_t, std::string>> characters;  // glyph, the Latin-1 characters it first stood for

    explicit Face(hb_face_t *f) : face(hb_face_reference(f)), unscaled(hb_font_create(f))
    {
        const unsigned int glyphs = hb_face_get_glyph_count(f);
        per_mille = 1000.0 / std::max(1u, hb_face_get_upem(f));
        advances.assign(glyphs, kNotLookedUp);
        used.assign(glyphs, kUnused);
    }

    void write(PdfFile &file, Deflater &deflater, int32_t type0) const;
    BlobPtr font_file(bool &subset) const;
    std::string base_font(bool subset) const;
    void write_widths(std::string &out) const;
    void write_descriptor(PdfFile &file, int32_t number, const std::string &name, int32_t font_file,
                          bool cff) const;
    std::string to_unicode() const;
};

PdfFonts::PdfFonts() = default;
PdfFonts::~PdfFonts() = default;

int32_t PdfFonts::face_number(hb_face_t *face)
{
    for (size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i]->face.get() == face) return static_cast<int32_t>(i);
    faces_.push_back(std::make_unique<Face>(face));
    return static_cast<int32_t>(faces_.size() - 1);
}

const PdfFonts::Use &PdfFonts::use(PangoFont *font)
{
    if (auto found = uses_.find(font); found != uses_.end()) return found->second;
    held_.emplace_back(font);
    Use use;
    hb_font_t *hb = font ? pango_font_get_hb_font(font) : nullptr;
    hb_face_t *face = hb ? hb_font_get_face(hb) : nullptr;
    if (face && hb_face_get_glyph_count(face) > 0) {
        use.font = face_number(face);
        PangoFontDescription *d = pango_font_describe_with_absolute_size(font);
        use.size = pango_font_description_get_size(d) / double(PANGO_SCALE);
        pango_font_description_free(d);
    }
    // Cairo draws what fontconfig asks for beyond the face: a slant, bolder outlines.
    if (PANGO_IS_FC_FONT(font)) {
        FcPattern *pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
        FcMatrix *m = nullptr;
        if (FcPatternGetMatrix(pattern, FC_MATRIX, 0, &m) == FcResultMatch && m) {
            use.xx = m->xx, use.xy = m->xy, use.yx = m->yx, use.yy = m->yy;
        }
        FcBool embolden = FcFalse;
        if (FcPatternGetBool(pattern, FC_EMBOLDEN, 0, &embolden) == FcResultMatch) use.embolden = embolden;
    }
    return uses_.emplace(font, use).first->second;
}

int32_t PdfFonts::take_glyph(int32_t font, uint32_t id, std::string_view drawn)
{
    Face &f = *faces_.at(static_cast<size_t>(font));
    if (id >= f.used.size()) return -1;
    int32_t &advance = f.advances[id];
    if (advance == kNotLookedUp)
        advance = static_cast<int32_t>(std::lround(hb_font_get_glyph_h_advance(f.unscaled.get(), id) * f.per_mille));
    uint8_t &used = f.used[id];
    if (used != kUsedWithCharacters) {
        used = kUsed;
        if (!drawn.empty()) {
            std::string characters;
            for (char byte : drawn) characters += static_cast<char>(character_as_drawn(byte));
            f.characters.emplace_back(id, std::move(characters));
            used = kUsedWithCharacters;
        }
    }
    return advance;
}

void PdfFonts::write(PdfFile &file, Deflater &deflater, std::vector<int32_t> &numbers) const
{
    numbers.clear();
    for (const auto &face : faces_) {
        numbers.push_back(file.reserve());
        face->write(file, deflater, numbers.back());
    }
}

// ---- 2. Subsetting ---------------------------------------------------------------------

// The font program to embed: the face subset to the glyphs drawn (glyph
// numbers kept, outlines only: no hinting, no layout tables), or the whole
// face when hb-subset cannot subset it.
BlobPtr PdfFonts::Face::font_file(bool &subset) const
{
    subset = false;
    std::unique_ptr<hb_subset_input_t, SubsetInputFree> input(hb_subset_input_create_or_fail());
    if (!input) throw std::bad_alloc();
    hb_set_t *glyphs = hb_subset_input_glyph_set(input.get());
    hb_set_add(glyphs, 0);
    for (size_t id = 0; id < used.size(); ++id)
        if (used[id] != kUnused) hb_set_add(glyphs, static_cast<hb_codepoint_t>(id));
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
    // Layout tables serve shaping, done already; without them no glyph
    // reachable by a substitution joins the subset.
    hb_set_t *dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char *tag : {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern", "morx", "kerx"})
        hb_set_add(dropped, hb_tag_from_string(tag, 4));
    if (FacePtr small{hb_subset_or_fail(face.get(), input.get())}) {
        BlobPtr blob(hb_face_reference_blob(small.get()));
        if (hb_blob_get_length(blob.get()) > 0) {
            subset = true;
            return blob;
        }
    }
    // The whole face, its tables gathered into a file of its own (the face
    // may be one of a collection).
    FacePtr builder(hb_face_builder_create());
    unsigned int count = hb_face_get_table_tags(face.get(), 0, nullptr, nullptr);
    std::vector<hb_tag_t> tags(count);
    hb_face_get_table_tags(face.get(), 0, &count, tags.data());
    for (unsigned int i = 0; i < count; ++i) {
        BlobPtr table(hb_face_reference_table(face.get(), tags[i]));
        hb_face_builder_add_table(builder.get(), tags[i], table.get());
    }
    return BlobPtr(hb_face_reference_blob(builder.get()));
}

// "ABCDEF+PostScriptName": six capitals drawn from the glyphs in a subset,
// so that different subsets of one face get different names.
std::string PdfFonts::Face::base_font(bool subset) const
{
    std::string name = postscript_name(face.get());
    if (!subset) return name;
    uint64_t hash = 14695981039346656037ull;
    for (size_t id = 0; id < used.size(); ++id)
        if (used[id] != kUnused) hash = (hash ^ id) * 1099511628211ull;
    std::string tag(7, '+');
    for (int i = 0; i < 6; ++i, hash /= 26) tag[static_cast<size_t>(i)] = static_cast<char>('A' + hash % 26);
    return tag + name;
}

// ---- 3. Writing a font's objects -----------------------------------------------------------

void PdfFonts::Face::write(PdfFile &file, Deflater &deflater, int32_t type0) const
{
    const int32_t cid_font = file.reserve(), descriptor = file.reserve(), program = file.reserve(),
                  unicode = file.reserve();
    bool subset = false;
    const BlobPtr blob = font_file(subset);
    const std::string_view bytes = blob_bytes(blob.get());
    const bool cff = has_table(face.get(), "CFF ") || has_table(face.get(), "CFF2");
    const std::string name = base_font(subset);

    file.begin_object(type0);
    std::string &out = file.text();
    out += "<< /Type /Font /Subtype /Type0 /BaseFont /";
    out += name;
    out += " /Encoding /Identity-H /DescendantFonts [";
    append_reference(out, cid_font);
    out += "] /ToUnicode ";
    append_reference(out, unicode);
    out += " >>";
    file.end_object();

    file.begin_object(cid_font);
    out += cff ? "<< /Type /Font /Subtype /CIDFontType0" : "<< /Type /Font /Subtype /CIDFontType2";
    out += " /BaseFont /";
    out += name;
    out += " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
    append_reference(out, descriptor);
    if (!cff) out += " /CIDToGIDMap /Identity";
    write_widths(out);
    out += " >>";
    file.end_object();

    // Without a program (none could be read) the viewer substitutes a font.
    write_descriptor(file, descriptor, name, bytes.empty() ? 0 : program, cff);
    std::string entries;
    if (cff) {
        entries = "/Subtype /OpenType";
    } else {
        entries = "/Length1 ";
        append_int(entries, static_cast<int64_t>(bytes.size()));
    }
    file.stream_object(program, entries, bytes, deflater);
    file.stream_object(unicode, {}, to_unicode(), deflater);
}

// /W: the advance of every glyph drawn, runs of consecutive glyphs together.
void PdfFonts::Face::write_widths(std::string &out) const
{
    out += " /W [";
    size_t id = 0;
    while (id < used.size()) {
        if (used[id] == kUnused) {
            ++id;
            continue;
        }
        append_int(out, static_cast<int64_t>(id));
        out += " [";
        for (bool first = true; id < used.size() && used[id] != kUnused; ++id, first = false) {
            if (!first) out += ' ';
            append_int(out, advances[id]);
        }
        out += "] ";
    }
    if (out.back() == ' ') out.pop_back();
    out += ']';
}

void PdfFonts::Face::write_descriptor(PdfFile &file, int32_t number, const std::string &name, int32_t font_file,
                                      bool cff) const
{
    hb_font_t *font = unscaled.get();
    auto metric = [&](hb_ot_metrics_tag_t tag, double otherwise) {
        hb_position_t position = 0;
        return hb_ot_metrics_get_position(font, tag, &position) ? position * per_mille : otherwise;
    };
    const double ascent = metric(HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, 800);
    const double descent = metric(HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, -200);
    const double cap_height = metric(HB_OT_METRICS_TAG_CAP_HEIGHT, ascent);
    const double italic_angle = hb_style_get_value(font, HB_STYLE_TAG_SLANT_ANGLE);
    const double weight = hb_style_get_value(font, HB_STYLE_TAG_WEIGHT);
    BlobPtr head(hb_face_reference_table(face.get(), HB_TAG('h', 'e', 'a', 'd')));
    BlobPtr post(hb_face_reference_table(face.get(), HB_TAG('p', 'o', 's', 't')));
    const std::string_view head_bytes = blob_bytes(head.get()), post_bytes = blob_bytes(post.get());
    const bool fixed_pitch = read_int16(post_bytes, 12) != 0 || read_int16(post_bytes, 14) != 0;
    // Symbolic: the glyphs are reached by number, not through a standard encoding.
    const int flags = 4 | (fixed_pitch ? 1 : 0) | (italic_angle != 0 ? 64 : 0);

    file.begin_object(number);
    std::string &out = file.text();
    out += "<< /Type /FontDescriptor /FontName /";
    out += name;
    out += " /Flags ";
    append_int(out, flags);
    out += " /FontBBox [";
    for (size_t at = 36; at <= 42; at += 2) {
        append_int(out, std::lround(read_int16(head_bytes, at) * per_mille));
        if (at < 42) out += ' ';
    }
    out += "] /ItalicAngle ";
    append_decimal(out, italic_angle, 2);
    out += " /Ascent ";
    append_int(out, std::lround(ascent));
    out += " /Descent ";
    append_int(out, std::lround(descent));
    out += " /CapHeight ";
    append_int(out, std::lround(cap_height));
    // The stem width is not in the font's tables; it grows with the weight.
    out += " /StemV ";
    append_int(out, std::lround(10 + 220 * std::max(0.0, weight - 50) / 900));
    if (font_file) {
        out += cff ? " /FontFile3 " : " /FontFile2 ";
        append_reference(out, font_file);
    }
    out += " >>";
    file.end_object();
}

// The characters each glyph was drawn for, as UTF-16 (Latin-1 characters
// are single units).
std::string PdfFonts::Face::to_unicode() const
{
    std::string out =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // At most 100 entries to a block.
    for (size_t start = 0; start < characters.size(); start += 100) {
        const size_t end = std::min(characters.size(), start + 100);
        append_int(out, static_cast<int64_t>(end - start));
        out += " beginbfchar\n";
        for (size_t i = start; i < end; ++i) {
            out += '<';
            append_hex4(out, characters[i].first);
            out += "> <";
            for (char c : characters[i].second) append_hex4(out, static_cast<unsigned char>(c));
            out += ">\n";
        }
        out += "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

}  // namespace duv
