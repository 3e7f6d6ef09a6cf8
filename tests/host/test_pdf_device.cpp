// test_pdf_device.cpp: the PDF device through the graphics operations, its files read back with Poppler:
// pixels of each primitive, the clip and state written, text and its fonts, embedded pictures, and files
// that are complete (every cross-reference right) or not kept at all.
#include "gfx/cairo_image.h"
#include "gfx/fonts.h"
#include "gfx/gfx_context.h"
#include "gfx/gfx_ops.h"
#include "gfx/pdf_device.h"
#include "gfx/recorder.h"
#include "support/page_file_fixture.h"
#include "support/unwritable_pages.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <poppler.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace op = duv::ops;

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
constexpr uint32_t kBehind = 0x808080;  // under the page: shows where the page is not painted

// Reads in binary mode, since the tests compare byte offsets and inflate streams. A file that
// cannot be opened gives an empty string.
std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Pads to six digits, so that a failed comparison reads as a colour: kBlue prints as 0000FF. The
// value must fit in 24 bits; the buffer has room for seven characters and the NUL.
std::string hex(uint32_t rgb)
{
    char text[8];
    std::snprintf(text, sizeof text, "%06X", rgb);
    return text;
}

// ---- reading the files back -------------------------------------------------------------------

struct GObjectUnref {
    // Poppler hands over a reference with each document and page, and this deleter gives it back
    // when the unique_ptr goes.
    void operator()(void *object) const { g_object_unref(object); }
};

// A PDF file opened with Poppler, its first page drawn at 96 dpi over grey.
class ReadBack {
public:
    // The path must be absolute, as g_filename_to_uri makes a URI from nothing else. A page is
    // taken only if the document has exactly one, so ok() also stands for the page count; with
    // another count it is false while error() stays empty.
    explicit ReadBack(const std::string &path)
    {
        GError *error = nullptr;
        gchar *uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
        document_.reset(poppler_document_new_from_file(uri, nullptr, &error));
        g_free(uri);
        if (error) {
            // The message belongs to the GError and is copied before that is freed.
            error_ = error->message;
            g_error_free(error);
        }
        if (document_ && poppler_document_get_n_pages(document_.get()) == 1)
            page_.reset(poppler_document_get_page(document_.get(), 0));
    }

    bool ok() const { return page_ != nullptr; }
    const std::string &error() const { return error_; }
    PopplerDocument *document() const { return document_.get(); }
    PopplerPage *page() const { return page_.get(); }

    // Needs ok(). Poppler allocates the text for its caller, so it is copied into a string and
    // freed.
    std::string text() const
    {
        gchar *text = poppler_page_get_text(page_.get());
        std::string out = text ? text : "";
        g_free(text);
        return out;
    }

    // The page's pixels, 0xRRGGBB, `width` to a row.
    std::vector<uint32_t> pixels(int width, int height) const
    {
        cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t *cr = cairo_create(surface);
        // A page that failed to paint its own background would show this grey where the tests
        // expect white.
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        cairo_paint(cr);
        // PDF units are 1/72 inch. A device 100 pixels wide becomes a page of 75 units, and 75 *
        // 96 / 72 is 100 again, so a pixel drawn by a test is one pixel of this image.
        cairo_scale(cr, 96.0 / 72, 96.0 / 72);
        poppler_page_render(page_.get(), cr);
        cairo_destroy(cr);
        // Cairo may hold back drawing; the flush must come before the image data is read.
        cairo_surface_flush(surface);
        std::vector<uint32_t> out;
        // Cairo counts the stride in bytes; divided by 4 it steps through the 32-bit pixels. Rows
        // may be padded, so the width cannot stand in for it. The top byte of an RGB24 pixel is
        // unused and is masked off below.
        const int stride = cairo_image_surface_get_stride(surface) / 4;
        const auto *data = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(surface));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) out.push_back(data[y * stride + x] & 0xFFFFFF);
        cairo_surface_destroy(surface);
        return out;
    }

private:
    // Declared before the page, so that it is destroyed after it.
    std::unique_ptr<PopplerDocument, GObjectUnref> document_;
    std::unique_ptr<PopplerPage, GObjectUnref> page_;
    std::string error_;
};

struct Font {
    std::string name;
    bool embedded, subset;
    PopplerFontType type;
};

std::vector<Font> fonts_of(PopplerDocument *document)
{
    std::vector<Font> fonts;
    PopplerFontInfo *info = poppler_font_info_new(document);
    PopplerFontsIter *iter = nullptr;
    // Goes through the document a page at a time. A step can succeed without handing back an
    // iterator, and is then passed over.
    while (poppler_font_info_scan(info, 1, &iter)) {
        if (!iter) continue;
        // The iterator already stands on the first font when it arrives, so the font is read
        // before moving on. The full name keeps the subset prefix, which the text test looks at.
        do {
            fonts.push_back(Font{poppler_fonts_iter_get_full_name(iter), poppler_fonts_iter_is_embedded(iter) != 0,
                                 poppler_fonts_iter_is_subset(iter) != 0, poppler_fonts_iter_get_font_type(iter)});
        } while (poppler_fonts_iter_next(iter));
        poppler_fonts_iter_free(iter);
        // Cleared after freeing, so that the test for a missing iterator cannot see the old
        // pointer on the next round.
        iter = nullptr;
    }
    poppler_font_info_free(info);
    return fonts;
}

// The page's content stream, inflated.
std::string content_of(const std::string &file)
{
    // Follows the page's reference: "/Contents 5 0 R" leads to the line "5 0 obj".
    const std::regex head(R"(/Contents (\d+) 0 R)");
    std::smatch m;
    if (!std::regex_search(file, m, head)) return {};
    // The newline in front keeps a search for object 5 from stopping at "15 0 obj".
    const size_t object = file.find("\n" + m[1].str() + " 0 obj\n");
    // The 7 steps over the word stream and its newline, to the first compressed byte.
    const size_t start = file.find("stream\n", object) + 7;
    const size_t end = file.find("\nendstream", start);
    if (object == std::string::npos || end == std::string::npos) return {};
    z_stream z{};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(file.data() + start));
    z.avail_in = static_cast<uInt>(end - start);
    std::string out;
    char buffer[1 << 14];
    int rc = Z_OK;
    // Inflates up to 16384 bytes a round for as long as zlib reports progress. Data that breaks
    // off early ends the loop with an error code, never with Z_STREAM_END.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        // What zlib left of the buffer is subtracted, so a last round that fills only part of it
        // adds only that part.
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    // Only a stream inflated to its end is returned; a damaged one gives an empty string, and the
    // counts of expected operators then fail.
    return rc == Z_STREAM_END ? out : std::string();
}

// Counts matches that do not overlap, going on after the end of each. The text looked for must not
// be empty, or the search would not advance.
size_t count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// ---- the fixture -------------------------------------------------------------------------------

class PdfDeviceTest : public testsupport::PageFileTest {
protected:
    PdfDeviceTest() : PageFileTest("pdf") {}

    // A width x height page drawn on by `draw` and finished.
    void page(const std::function<void()> &draw, int width = 100, int height = 80)
    {
        duv::PdfDevice device(path, width, height);
        // A device that could not open its file or start its page must not get as far as drawing.
        ASSERT_EQ(device.record()->flags & HOST_DEV_CANNOT_DRAW, 0u);
        // A failed ASSERT leaves this function only; the calling test goes on and meets the file
        // as it is.
        ASSERT_EQ(duv::gfx().select(device.record()), HOST_OK);
        draw();
        // The graphics context is shared between tests, so it must let go of the device before the
        // local object is destroyed.
        duv::gfx().select(nullptr);
        EXPECT_EQ(device.finish(), HOST_OK);
    }

    // The page drawn by `draw`, as pixels (100 x 80).
    std::vector<uint32_t> pixels_of(const std::function<void()> &draw)
    {
        page(draw);
        ReadBack pdf(path);
        EXPECT_TRUE(pdf.ok()) << pdf.error();
        // An unreadable file gives 8000 black pixels, so that callers can still index any spot of
        // the 100 x 80 page and report it by name.
        return pdf.ok() ? pdf.pixels(100, 80) : std::vector<uint32_t>(100 * 80, 0);
    }
};

// ---- primitives -------------------------------------------------------------------------------

struct Spot {
    int x, y;
    uint32_t rgb;
};

TEST_F(PdfDeviceTest, PrimitivesCoverThePixelsTheConventionsSay)
{
    struct Case {
        const char *what;
        std::function<void()> draw;
        std::vector<Spot> spots;
    };
    // Two squares in one path, the inner one a hole by the even-odd rule.
    const std::vector<host_point> framed = {{10, 10}, {50, 10}, {50, 50}, {10, 50}, {10, 10},
                                            {20, 20}, {40, 20}, {40, 40}, {20, 40}, {20, 20}};
    // Each row draws on a fresh page and then names pixels just inside and just outside the
    // expected shape. Angles are in 64ths of a degree, counter-clockwise from three o'clock: 0
    // with a sweep of 90 * 64 fills the upper right quarter, and -270 * 64 from the top runs
    // clockwise through three quarters.
    const Case cases[] = {
        {"the page is painted white", [] {}, {{0, 0, kWhite}, {99, 79, kWhite}}},
        {"filled rectangle covers x .. x+w-1", [] { op::host_gfx_rect(10, 20, 5, 3, 1); },
         {{10, 20, kRed}, {14, 22, kRed}, {9, 20, kWhite}, {15, 21, kWhite}, {12, 23, kWhite}}},
        {"outline runs through pixel centres, x .. x+w", [] { op::host_gfx_rect(10, 20, 5, 3, 0); },
         {{10, 20, kRed}, {15, 23, kRed}, {12, 21, kWhite}, {16, 23, kWhite}, {9, 20, kWhite}}},
        {"back colour inside, outline in the colour",
         [&] {
             op::host_gfx_set_back_color(blue);
             op::host_gfx_rect(10, 10, 20, 20, 50);
         },
         {{20, 20, kBlue}, {10, 20, kRed}, {30, 20, kRed}}},
        {"thin line includes both ends", [] { op::host_gfx_line(10, 20, 30, 20); },
         {{10, 20, kRed}, {30, 20, kRed}, {31, 20, kWhite}, {9, 20, kWhite}, {20, 21, kWhite}}},
        {"a line without length is a dot", [] { op::host_gfx_line(40, 40, 40, 40); },
         {{40, 40, kRed}, {41, 40, kWhite}}},
        {"wide line, mode 3 ends square",
         [] {
             // Width 5 about y = 40 covers rows 38 to 42. Mode 3 lengthens the line by half its
             // width at each end: from the centres of pixels 20 and 60 it reaches out to cover 18
             // to 62.
             op::host_gfx_set_line(5, 0, 3);
             op::host_gfx_line(20, 40, 60, 40);
         },
         {{18, 38, kRed}, {62, 42, kRed}, {17, 40, kWhite}, {63, 40, kWhite}, {40, 37, kWhite}, {40, 43, kWhite}}},
        {"wide line, other modes end flat",
         [] {
             // Flat ends stop at the centres of pixels 20 and 60, which are therefore only half
             // covered; the spots are taken one pixel further in, at 21 and 59.
             op::host_gfx_set_line(5, 0, 0);
             op::host_gfx_line(20, 40, 60, 40);
         },
         {{21, 40, kRed}, {59, 40, kRed}, {19, 40, kWhite}, {62, 40, kWhite}}},
        {"pen line", [] { op::host_gfx_move_to(5, 5); op::host_gfx_line_to(5, 15); },
         {{5, 5, kRed}, {5, 15, kRed}, {5, 16, kWhite}}},
        {"point", [] { op::host_gfx_point(7, 9); }, {{7, 9, kRed}, {8, 9, kWhite}, {7, 10, kWhite}}},
        {"quarter pie up and right", [] { op::host_gfx_pie(50, 40, 20, 20, 0, 90 * 64); },
         {{58, 32, kRed}, {42, 32, kWhite}, {58, 48, kWhite}, {42, 48, kWhite}}},
        {"three-quarter pie clockwise from the top",
         [] { op::host_gfx_pie(50, 40, 20, 20, 90 * 64, -270 * 64); },
         {{58, 32, kRed}, {58, 48, kRed}, {42, 48, kRed}, {42, 32, kWhite}}},
        {"half arc below, an ellipse", [] { op::host_gfx_arc(50, 40, 20, 10, 180 * 64, 180 * 64); },
         {{50, 50, kRed}, {50, 30, kWhite}, {50, 40, kWhite}}},
        {"even-odd polygon keeps its hole", [&] { op::host_gfx_polygon(framed.data(), 10, 5); },
         {{15, 30, kRed}, {45, 30, kRed}, {30, 30, kWhite}, {55, 30, kWhite}}},
        {"origin moves everything", [] { op::host_gfx_set_origin(5, 6); op::host_gfx_point(30, 30); },
         {{35, 36, kRed}, {30, 30, kWhite}}},
        {"exclusive-or feedback is not written",
         [] {
             // The rectangle would cover the whole page, so a single white pixel shows that it was
             // left out.
             op::host_gfx_draw_mode(6);
             op::host_gfx_rect(0, 0, 100, 80, 1);
         },
         {{50, 40, kWhite}}},
    };
    for (const Case &c : cases) {
        const std::vector<uint32_t> pixels = pixels_of([&] {
            // Colour and line are set anew for every row, before its own drawing, so a row can
            // change them without affecting the next.
            op::host_gfx_set_color(red);
            op::host_gfx_set_line(1, 0, 0);
            c.draw();
        });
        // The pixels lie row by row, 100 to a row, so spot (14, 22) is element 2214.
        for (const Spot &s : c.spots)
            EXPECT_EQ(hex(pixels[s.y * 100 + s.x]), hex(s.rgb)) << c.what << " at " << s.x << "," << s.y;
    }
}

TEST_F(PdfDeviceTest, DashedAndDottedLinesHaveTheirGaps)
{
    struct Case {
        int32_t style;
        int on, off;  // pixels, at width 1
    };
    // Style 1 is 5 pixels on and 3 off, style 2 is 1 on and 2 off.
    for (const Case c : {Case{1, 5, 3}, Case{2, 1, 2}}) {
        const std::vector<uint32_t> pixels = pixels_of([&] {
            op::host_gfx_set_color(red);
            op::host_gfx_set_line(1, c.style, 0);
            op::host_gfx_line(0, 10, 99, 10);
        });
        // Pixel x spans x - 0.5 .. x + 0.5 along the line (it starts at the
        // centre of pixel 0): red where dashes cover it, white where none
        // does, a blend where one ends.
        std::string seen, expected;
        // Starts at 1 because the line covers only half of pixel 0, which has no dash pattern to
        // show.
        for (int x = 1; x < 41; ++x) {
            const uint32_t p = pixels[10 * 100 + x];
            seen += p == kWhite ? '.' : p == kRed ? '#' : '+';
            double covered = 0;
            // Adds up how much of the pixel each dash covers. For style 1, pixel 5 spans 4.5 to
            // 5.5 and the dash 0 to 5 covers half of it, a blend; pixels 6 and 7 lie in the gap;
            // pixel 8 is half covered by the dash 8 to 13. The pattern is therefore "####+..+",
            // repeated.
            for (int start = 0; start < 45; start += c.on + c.off)
                covered += std::max(0.0, std::min(x + 0.5, double(start + c.on)) - std::max(x - 0.5, double(start)));
            // Exact comparison works here: every edge is a multiple of one half, which a double
            // holds without rounding.
            expected += covered == 0 ? '.' : covered == 1 ? '#' : '+';
        }
        EXPECT_EQ(seen, expected) << "style " << c.style;
    }
}

// ---- clip and state -------------------------------------------------------------------------------

TEST_F(PdfDeviceTest, ClipIsWrittenOnlyWhereItCutsAndStateOnlyWhenItChanges)
{
    // Both corners belong to the clip, so column 37 is the first that shows and 36 the last that
    // does not.
    const host_rect area = {37, 0, 99, 79};
    page([&] {
        op::host_gfx_set_color(blue);
        // The rectangles span x 40 to 98 and y 0 to 68 at most, all inside the clip. Setting the
        // same clip 500 times must therefore put no clip into the file.
        for (int i = 0; i < 500; ++i) {
            op::host_gfx_clip(&area, 1);
            op::host_gfx_rect(40 + i % 50, i % 60, 10, 10, 1);
        }
        // Spans x 30 to 49 and is cut at 37, so the clip has to be written here. The text after it
        // is cut by the same clip and must not cause a second one.
        op::host_gfx_rect(30, 30, 20, 20, 1);  // across the clip's edge
        op::host_gfx_text(30, 70, "across", 6);
        op::host_gfx_rect(0, 0, 30, 10, 1);  // wholly outside
        // The colour changes only for feedback that is not written, so this red must not reach the
        // file either.
        op::host_gfx_set_color(red);
        op::host_gfx_draw_mode(6);
        op::host_gfx_rect(60, 60, 5, 5, 1);
        op::host_gfx_draw_mode(3);
    });
    const std::string content = content_of(slurp(path));
    EXPECT_EQ(count(content, "W n"), 1u);
    EXPECT_EQ(count(content, " rg"), 2u);  // the white page, then blue once
    // One fill for the white page, 500 inside the clip and one across its edge make 502. The
    // rectangle wholly outside and the feedback add none.
    EXPECT_EQ(count(content, "re f"), 502u);
    EXPECT_EQ(count(content, "1 0 0 rg"), 0u);  // the red feedback is not in the file
    ReadBack pdf(path);
    ASSERT_TRUE(pdf.ok()) << pdf.error();
    const std::vector<uint32_t> pixels = pdf.pixels(100, 80);
    EXPECT_EQ(hex(pixels[35 * 100 + 36]), hex(kWhite));
    EXPECT_EQ(hex(pixels[35 * 100 + 37]), hex(kBlue));
    // Lies in the rectangle drawn wholly outside the clip, which must have left no trace.
    EXPECT_EQ(hex(pixels[5 * 100 + 10]), hex(kWhite));
}

TEST_F(PdfDeviceTest, ClipFollowsTheOriginAndTheStateItEndsComesBack)
{
    struct Case {
        const char *what;
        std::function<void()> draw;
        std::vector<Spot> spots;
    };
    const host_rect two[2] = {{10, 10, 19, 19}, {50, 50, 59, 59}};
    const host_rect left_half = {0, 0, 49, 79};
    const host_rect moved = {0, 0, 9, 9};
    const host_rect nothing = {20, 20, 10, 10};  // inverted: lets nothing through
    const Case cases[] = {
        {"two rectangles",
         [&] {
             op::host_gfx_clip(two, 2);
             op::host_gfx_rect(0, 0, 100, 80, 1);
         },
         {{10, 10, kRed}, {59, 59, kRed}, {20, 20, kWhite}, {30, 30, kWhite}}},
        {"moved by the origin",
         [&] {
             // The origin comes before the clip, which is then counted from it: 0 to 9 becomes x
             // 30 to 39 and y 20 to 29. The rectangle starts at -30, -20 to cover the whole page
             // all the same.
             op::host_gfx_set_origin(30, 20);
             op::host_gfx_clip(&moved, 1);
             op::host_gfx_rect(-30, -20, 100, 80, 1);
         },
         {{30, 20, kRed}, {39, 29, kRed}, {29, 20, kWhite}, {40, 29, kWhite}}},
        {"only empty rectangles let nothing through",
         [&] {
             op::host_gfx_clip(&nothing, 1);
             op::host_gfx_rect(0, 0, 100, 80, 1);
         },
         {{5, 5, kWhite}, {15, 15, kWhite}}},
        {"colour set inside a clip, the clip ended: still that colour",
         [&] {
             op::host_gfx_rect(0, 0, 5, 5, 1);  // red, outside any clip
             op::host_gfx_clip(&left_half, 1);
             // A PDF clip can be undone only by restoring a saved graphics state, and that brings
             // the old colour back too. The last rectangle comes out blue only if the colour is
             // written again after the clip has ended.
             op::host_gfx_set_color(blue);
             op::host_gfx_rect(40, 10, 20, 20, 1);  // cut by the clip
             // No rectangles at all ends the clipping, unlike a list of empty ones, which hides
             // everything. The rectangle at x = 70 lies outside the former clip and must appear.
             op::host_gfx_clip(nullptr, 0);
             op::host_gfx_rect(70, 50, 10, 10, 1);
         },
         {{2, 2, kRed}, {45, 15, kBlue}, {55, 15, kWhite}, {75, 55, kBlue}}},
    };
    for (const Case &c : cases) {
        const std::vector<uint32_t> pixels = pixels_of([&] {
            op::host_gfx_set_color(red);
            c.draw();
        });
        for (const Spot &s : c.spots)
            EXPECT_EQ(hex(pixels[s.y * 100 + s.x]), hex(s.rgb)) << c.what << " at " << s.x << "," << s.y;
    }
}

// ---- text -----------------------------------------------------------------------------------------

// The box of the pixels darker than mid grey.
struct Ink {
    // An inside-out box: the first dark pixel replaces all four edges. Without any ink it stays as
    // it is.
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
};

Ink ink_of(const std::vector<uint32_t> &pixels, int width)
{
    Ink b;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t p = pixels[i];
        // The mean of the three channels decides, so the light fringe of smoothed glyphs does not
        // widen the box.
        if (((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3 >= 128) continue;
        const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
        b = Ink{std::min(b.x1, x), std::min(b.y1, y), std::max(b.x2, x), std::max(b.y2, y)};
    }
    return b;
}

TEST_F(PdfDeviceTest, TextIsCopiedAsDrawnInEmbeddedSubsetFontsAndPlacedAsOnTheRaster)
{
    struct Case {
        const char *what;
        host_font *font;
        // The text goes in as Latin-1 bytes and is expected back from Poppler as UTF-8, so "\xFC"
        // returns as "\xC3\xBC".
        std::string bytes, copied;
    };
    // Some literals are split after a hex escape because the escape takes in every hex digit that
    // follows: without the break the "e" after \xDF would become part of the number.
    const Case cases[] = {
        {"default font, characters PDF strings escape", nullptr, "a (b) c\\d", "a (b) c\\d"},
        {"Latin-1 letters", font("DejaVu Serif", 1, 12, 400, 0), "Gr\xFC\xDF" "e caf\xE9 \xC6on",
         "Gr\xC3\xBC\xC3\x9F" "e caf\xC3\xA9 \xC3\x86on"},
        {"bold italic, control bytes as blanks", font("DejaVu Sans", 2, 11, 700, 1), "Tank\x01" "7",
         "Tank 7"},
        {"a family without bold or italic faces: made bolder and slanted",
         font("DejaVu Math TeX Gyre", 2, 11, 700, 1), "Valve", "Valve"},
    };
    for (const Case &c : cases) {
        const auto size = static_cast<int32_t>(c.bytes.size());
        // The raster device supplies the reference: width, metrics and inked box of the same text
        // in the same font, measured before the PDF page is drawn.
        duv::CairoImageDevice raster(300, 60);
        ASSERT_EQ(duv::gfx().select(raster.record()), HOST_OK);
        op::host_gfx_set_font(c.font);
        const int32_t width = op::host_gfx_text_width(c.bytes.data(), size);
        int32_t metrics[4] = {};
        op::host_gfx_text_metrics(&metrics[0], &metrics[1], &metrics[2], &metrics[3]);
        op::host_gfx_text(10, 40, c.bytes.data(), size);
        const uint32_t *data = nullptr;
        int32_t stride = 0;
        ASSERT_TRUE(raster.pixels(&data, &stride));
        std::vector<uint32_t> drawn;
        // The stride counts pixels here. Copying row by row drops any padding, so that ink_of can
        // work out x and y from a width of 300.
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 300; ++x) drawn.push_back(data[y * stride + x] & 0xFFFFFF);
        const Ink expected = ink_of(drawn, 300);

        page(
            [&] {
                op::host_gfx_set_font(c.font);
                // Text measured for the raster must fit in the PDF as well, so width and metrics
                // have to be equal, not just close.
                EXPECT_EQ(op::host_gfx_text_width(c.bytes.data(), size), width) << c.what;
                int32_t m[4] = {};
                op::host_gfx_text_metrics(&m[0], &m[1], &m[2], &m[3]);
                EXPECT_EQ(std::vector<int32_t>(m, m + 4), std::vector<int32_t>(metrics, metrics + 4)) << c.what;
                op::host_gfx_text(10, 40, c.bytes.data(), size);
            },
            300, 60);
        ReadBack pdf(path);
        ASSERT_TRUE(pdf.ok()) << pdf.error();
        EXPECT_EQ(pdf.text(), c.copied) << c.what;

        const std::vector<Font> fonts = fonts_of(pdf.document());
        ASSERT_EQ(fonts.size(), 1u) << c.what;
        EXPECT_TRUE(fonts[0].embedded) << c.what;
        EXPECT_TRUE(fonts[0].subset) << c.what;
        // A subset font's name starts with a tag of six capitals and a plus sign; the whole name
        // must match, so the face has to be one of the DejaVu family.
        EXPECT_TRUE(std::regex_match(fonts[0].name, std::regex("[A-Z]{6}\\+DejaVu[A-Za-z-]+"))) << fonts[0].name;
        // TrueType outlines addressed by glyph number, which is not limited to 256 characters as a
        // simple font is.
        EXPECT_EQ(fonts[0].type, POPPLER_FONT_TYPE_CID_TYPE2) << c.what;

        // Glyphs where Pango put them: the same ink as on the raster, give or take a pixel.
        const Ink ink = ink_of(pdf.pixels(300, 60), 300);
        EXPECT_NEAR(ink.x1, expected.x1, 1) << c.what;
        EXPECT_NEAR(ink.x2, expected.x2, 1) << c.what;
        EXPECT_NEAR(ink.y1, expected.y1, 1) << c.what;
        EXPECT_NEAR(ink.y2, expected.y2, 1) << c.what;
    }
}

// Three texts in two faces must give two fonts: the second text differs from the first only in
// size and in the order of its letters.
TEST_F(PdfDeviceTest, EachFaceIsEmbeddedOnceWithOnlyTheGlyphsDrawn)
{
    page([&] {
        op::host_gfx_text(5, 20, "abc", 3);
        op::host_gfx_set_font(font("", 2, 20, 0, 0));  // the same face, larger
        op::host_gfx_text(5, 50, "cab", 3);
        op::host_gfx_set_font(font("DejaVu Sans Mono", 3, 10, 0, 0));
        op::host_gfx_text(5, 70, "x", 1);
    });
    ReadBack pdf(path);
    ASSERT_TRUE(pdf.ok()) << pdf.error();
    const std::vector<Font> fonts = fonts_of(pdf.document());
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_NE(fonts[0].name, fonts[1].name);
    // Three glyphs of a face of thousands: the widths name only those, and
    // the font programs are a small part of the fonts' files.
    const std::string file = slurp(path);
    // One run of widths: a first glyph number, then exactly three widths, for a, b and c. Drawing
    // "cab" at another size must not add to it.
    EXPECT_TRUE(std::regex_search(file, std::regex(R"(/W \[\d+ \[\d+ \d+ \d+\]\])")));
    const std::regex program(R"(/Length1 (\d+))");
    size_t programs = 0;
    // Length1 is the size of a font program before compression, so each match stands for one
    // embedded program.
    for (auto it = std::sregex_iterator(file.begin(), file.end(), program); it != std::sregex_iterator(); ++it) {
        EXPECT_LT(std::stoul((*it)[1]), 20000u);
        ++programs;
    }
    EXPECT_EQ(programs, 2u);
    EXPECT_EQ(pdf.text(), "abc\ncab\nx");
}

// ---- pictures --------------------------------------------------------------------------------------

TEST_F(PdfDeviceTest, PicturesOfRasterDevicesAreEmbeddedWithTheirPixels)
{
    // A blue picture with a red patch at x 2 to 5, y 3 to 4. The patch sits off centre, so a
    // picture that is shifted, flipped or has its colours swapped fails at some spot.
    duv::CairoImageDevice raster(20, 10, duv::Rgb8{0, 0, 255});
    ASSERT_EQ(duv::gfx().select(raster.record()), HOST_OK);
    op::host_gfx_set_color(red);
    op::host_gfx_rect(2, 3, 4, 2, 1);
    duv::RecorderDevice recorder(20, 10);

    struct Case {
        const char *what;
        host_rect from;
        std::vector<Spot> spots;
    };
    // The origin 5, 5 moves the target 30, 40 to 35, 45. In the second row the source begins at
    // -5, -5, where the raster has nothing, so its pixel 0, 0 lands at 40, 50 and the red one at
    // 2, 3 lands at 42, 53.
    const Case cases[] = {
        {"whole picture at 35 45",
         {0, 0, 19, 9},
         {{35, 45, kBlue}, {54, 54, kBlue}, {37, 48, kRed}, {40, 49, kRed}, {34, 45, kWhite}, {55, 45, kWhite},
          {35, 55, kWhite}}},
        {"only the part the source has",
         {-5, -5, 9, 4},
         {{40, 50, kBlue}, {42, 53, kRed}, {49, 54, kBlue}, {39, 50, kWhite}, {50, 50, kWhite}, {45, 55, kWhite}}},
    };
    for (const Case &c : cases) {
        const std::vector<uint32_t> pixels = pixels_of([&] {
            op::host_gfx_set_origin(5, 5);
            EXPECT_EQ(op::host_gfx_copy_area(raster.record(), &c.from, op::host_gfx_device(), host_point{30, 40}),
                      HOST_OK);
            // The recorder is refused as a source in the middle of the page, and the page must
            // still finish and read back.
            EXPECT_EQ(op::host_gfx_copy_area(recorder.record(), &c.from, op::host_gfx_device(), host_point{0, 0}),
                      HOST_E_UNAVAILABLE);
        });
        for (const Spot &s : c.spots)
            EXPECT_EQ(hex(pixels[s.y * 100 + s.x]), hex(s.rgb)) << c.what << " at " << s.x << "," << s.y;
    }
}

// ---- files ---------------------------------------------------------------------------------------------

// Poppler mends a broken cross-reference table without a word, so the table
// is read here: every entry must point at its object.
TEST_F(PdfDeviceTest, FinishedFileHasThePageSizeAndEveryCrossReferenceRight)
{
    duv::CairoImageDevice raster(8, 8);
    {
        duv::PdfDevice device(path, 200, 120);
        ASSERT_EQ(duv::gfx().select(device.record()), HOST_OK);
        op::host_gfx_set_color(red);
        // Filled and outlined rectangles take turns, 20000 in all, so the content is too long to
        // be written in one go.
        for (int i = 0; i < 20000; ++i) op::host_gfx_rect(i % 190, i % 110, 10, 10, i % 2);  // several blocks
        op::host_gfx_text(10, 80, "PDF", 3);
        const host_rect all = {0, 0, 7, 7};
        op::host_gfx_copy_area(raster.record(), &all, op::host_gfx_device(), host_point{1, 1});
        EXPECT_EQ(device.finish(), HOST_OK);
        // Finishing sets the flag that page() requires to be clear on a new device. Drawing and a
        // second finish() are then accepted without changing a byte of the file.
        EXPECT_EQ(device.record()->flags & HOST_DEV_CANNOT_DRAW, HOST_DEV_CANNOT_DRAW);
        const std::string finished = slurp(path);
        op::host_gfx_rect(0, 0, 5, 5, 1);
        EXPECT_EQ(device.finish(), HOST_OK);
        EXPECT_EQ(slurp(path), finished);  // nothing drawn after the end
        duv::gfx().select(nullptr);
    }
    const std::string file = slurp(path);
    EXPECT_EQ(file.substr(0, 5), "%PDF-");
    // 200 x 120 pixels at 96 to the inch are 150 x 90 units of 1/72 inch.
    EXPECT_NE(file.find("/MediaBox [0 0 150 90]"), std::string::npos);
    std::smatch m;
    // The file must end with the offset of the cross-reference table, with nothing after the end
    // mark; the checks below start from that offset.
    ASSERT_TRUE(std::regex_search(file, m, std::regex(R"(startxref\n(\d+)\n%%EOF\n$)")));
    const size_t table = std::stoul(m[1]);
    ASSERT_EQ(file.compare(table, 7, "xref\n0 "), 0);
    std::istringstream entries(file.substr(table + 7));
    size_t size = 0;
    entries >> size;
    // Skips the newline after the count, so that the fixed reads of 20 bytes start exactly on an
    // entry.
    entries.ignore(1);
    ASSERT_GT(size, 10u);  // the page, the content, a font's five, a picture
    // Each entry is 20 bytes: a ten-digit offset, a five-digit generation, a letter for used or
    // free, and a two-byte line end.
    std::string entry(20, ' ');
    entries.read(entry.data(), 20);
    // Object 0 is never used; it heads the list of free objects with generation 65535.
    EXPECT_EQ(entry, "0000000000 65535 f \n");
    for (size_t number = 1; number < size; ++number) {
        entries.read(entry.data(), 20);
        ASSERT_EQ(entry.substr(10), " 00000 n \n") << number;
        const std::string object = std::to_string(number) + " 0 obj\n";
        // The offset must lead to the very start of the object's own heading, so a table that is
        // off by one byte or has two entries swapped fails.
        EXPECT_EQ(file.compare(std::stoul(entry.substr(0, 10)), object.size(), object), 0) << "object " << number;
    }
    // The size in the trailer counts object 0 too, so it equals the number of entries in the
    // table.
    EXPECT_NE(file.find("trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R >>"), std::string::npos);

    ReadBack pdf(path);
    ASSERT_TRUE(pdf.ok()) << pdf.error();
    double width = 0, height = 0;
    poppler_page_get_size(pdf.page(), &width, &height);
    EXPECT_EQ(width, 150);
    EXPECT_EQ(height, 90);
    EXPECT_EQ(pdf.text(), "PDF");

    // A page never finished is completed when the device goes.
    {
        duv::PdfDevice device(path, 50, 50);
        ASSERT_EQ(duv::gfx().select(device.record()), HOST_OK);
        op::host_gfx_rect(1, 1, 5, 5, 1);
        // finish() is not called; the device's destructor, run at the closing brace, has to write
        // what is left.
        duv::gfx().select(nullptr);
    }
    EXPECT_TRUE(ReadBack(path).ok());
}

TEST_F(PdfDeviceTest, FileThatCannotBeWrittenIsNotKept)
{
    // The check itself is a template over the device type, run here for the PDF device.
    testsupport::expect_unwritable_pages_not_kept<duv::PdfDevice>(path);
}

}  // namespace
