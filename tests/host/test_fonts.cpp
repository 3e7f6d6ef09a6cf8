// test_fonts.cpp: font handles (one per description, reference counted), descriptions as host
// lists, and measuring text with Pango.
#include "gfx/fonts.h"
#include "gfx/gfx_ops.h"
#include "gfx/pango_fonts.h"
#include "gfx/recorder.h"
#include "lists/list_store.h"
#include "lists/missing.h"
#include "support/host_fixture.h"
#include "support/model_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using testsupport::HostTest;
namespace op = duv::ops;

// Builds on the default description, so two descriptions made here differ only in name and size.
// The name's length is not checked against the field, so callers must pass one that fits it.
host_font_desc desc_named(const char *name, double points = 10)
{
    host_font_desc desc = duv::default_font_desc();
    // The blanks must go in before the copy, which writes no terminator. Without them a shorter
    // name would keep the tail of the default one: "Monospace" over "DejaVu Sans" would read
    // "Monospacens".
    std::memset(desc.name, ' ', sizeof desc.name);
    std::memcpy(desc.name, name, std::strlen(name));
    desc.points = points;
    return desc;
}

// Asks the handle which family it is really drawn in, which may differ from the name in its
// description. A failure becomes the text "<error>", so that a comparison reports it instead of
// building a string from a negative length.
std::string realised_name(host_font *font)
{
    char name[40] = {};
    int32_t family = -1, weight = -1, style = -1;
    // The length that comes back is that of the whole name even when the buffer cuts it, so the
    // buffer must be large enough for each family the tests expect.
    const int32_t length = op::host_font_info(font, &family, &weight, &style, name, sizeof name);
    return length < 0 ? "<error>" : std::string(name, static_cast<size_t>(length));
}

class FontTest : public HostTest {};

TEST_F(FontTest, TheDefaultDescriptionIsDejaVuSansAtTenPoints)
{
    host_font_desc desc{};
    ASSERT_EQ(op::host_font_default_desc(&desc), HOST_OK);
    // The field is padded and not terminated, so exactly the 11 characters of the name are taken.
    EXPECT_EQ(std::string(desc.name, 11), "DejaVu Sans");
    EXPECT_EQ(desc.name[11], ' ') << "blank padded";
    EXPECT_EQ(desc.points, 10);
    EXPECT_EQ(op::host_font_default_desc(nullptr), HOST_E_RANGE);
}

TEST_F(FontTest, TheSameDescriptionRealisedTwiceGivesOneHandleCountedTwice)
{
    host_font_desc asked = desc_named("DejaVu Sans", 12);
    host_font *first = op::host_font_realise(&asked, nullptr);
    ASSERT_NE(first, nullptr);

    // Padding and the case of the name do not make another font.
    host_font_desc same = asked;
    // The same name in its other spelling: zero bytes instead of blanks as padding, and capitals
    // instead of mixed case.
    std::memset(same.name, 0, sizeof same.name);
    std::memcpy(same.name, "DEJAVU SANS", 11);
    // The first call passed no device and this one names the device. Both must lead to the same
    // handle, so the count goes from 1 to 2.
    host_font *second = op::host_font_realise(&same, op::host_gfx_device());
    EXPECT_EQ(second, first);
    EXPECT_EQ(duv::fonts().references(first), 2);

    // The size is part of what makes a font. 14 points instead of 12 gives a second handle, and
    // two are live although three were asked for.
    host_font_desc bigger = asked;
    bigger.points = 14;
    host_font *other = op::host_font_realise(&bigger, nullptr);
    EXPECT_NE(other, first);
    EXPECT_EQ(duv::fonts().live_count(), 2u);

    // The releases take the count from 2 to 1 to 0. Only the last one ends the handle, and after
    // that its pointer serves merely as a value to look up.
    EXPECT_EQ(op::host_font_release(nullptr, first), HOST_OK);
    EXPECT_TRUE(duv::fonts().live(first)) << "one reference is still held";
    EXPECT_EQ(op::host_font_release(nullptr, first), HOST_OK);
    EXPECT_FALSE(duv::fonts().live(first));
    EXPECT_EQ(op::host_font_release(nullptr, first), HOST_E_RANGE) << "released past its last reference";
    // Nothing usable lies at this address, so the release has to recognise its handles by pointer
    // value before it reads through them.
    EXPECT_EQ(op::host_font_release(nullptr, reinterpret_cast<host_font *>(0x1000)), HOST_E_RANGE);
    EXPECT_EQ(op::host_font_release(nullptr, other), HOST_OK);
    EXPECT_EQ(duv::fonts().live_count(), 0u);
}

TEST_F(FontTest, AFamilyThatIsNotInstalledIsDrawnInTheDefaultFamily)
{
    struct Case {
        const char *name;
        std::string realised;
    };
    // The second and third families are not installed and fall back to the default. The third also
    // carries Latin-1 bytes that are not valid UTF-8, which must not upset the font lookup.
    const Case cases[] = {
        {"DejaVu Serif", "DejaVu Serif"},
        {"No Such Font 42", "DejaVu Sans"},
        {"\xC9t\xE9 Font", "DejaVu Sans"},
        {"Monospace", "Monospace"},
    };
    for (const Case &c : cases) {
        host_font_desc desc = desc_named(c.name);
        host_font *font = op::host_font_realise(&desc, nullptr);
        ASSERT_NE(font, nullptr) << c.name;
        EXPECT_EQ(realised_name(font), c.realised) << c.name;
        // Only as many bytes as were asked for are compared, because blanks follow them in the
        // field. The fallback must change font->realised and leave font->desc alone.
        EXPECT_EQ(std::string(font->desc.name, std::strlen(c.name)), c.name) << "the handle keeps what was asked";
        const duv::TextMetrics m = duv::pango_metrics(font->realised, 1.0);
        EXPECT_GT(m.ascent, 0) << c.name;
        EXPECT_GT(m.descent, 0) << c.name;
    }
}

TEST_F(FontTest, BadRealiseAndInfoArgumentsFailWithoutACrash)
{
    host_font_desc desc = duv::default_font_desc();
    EXPECT_EQ(op::host_font_realise(nullptr, nullptr), nullptr);
    // A zeroed record differs from a null device: null is accepted as in the other tests, while a
    // record must name a real device.
    host_device stray{};
    EXPECT_EQ(op::host_font_realise(&desc, &stray), nullptr) << "a device record that names no device";
    // Not-a-number compares false with everything, so a plain range test could let it through.
    // Realising still succeeds, and the substitute size shows in font->realised.
    desc.points = std::nan("");
    host_font *font = op::host_font_realise(&desc, nullptr);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->realised.points, 10) << "an unusable size is drawn at the default size";
    char name[4];
    EXPECT_EQ(op::host_font_info(reinterpret_cast<host_font *>(0x2000), nullptr, nullptr, nullptr, name, 4),
              HOST_E_RANGE);
    // A missing text buffer with a length of 4 is refused, whereas the three missing number
    // outputs are fine, as the next call shows.
    EXPECT_EQ(op::host_font_info(font, nullptr, nullptr, nullptr, nullptr, 4), HOST_E_RANGE);
    // The result is 11, the length of "DejaVu Sans", although just 4 bytes are written and no
    // terminator is added. A caller can tell from this that the name was cut.
    EXPECT_EQ(op::host_font_info(font, nullptr, nullptr, nullptr, name, sizeof name), 11) << "cut, whole length";
    EXPECT_EQ(std::string(name, 4), "Deja");
}

// ---- Descriptions as lists -------------------------------------------------------------------

TEST_F(FontTest, ADescriptionSurvivesTheTripThroughAList)
{
    // 13.5 has an exact binary form, so the size can be compared for equality after the trip.
    host_font_desc desc = desc_named("DejaVu Serif", 13.5);
    std::memcpy(desc.option, "BOLD", 4);
    std::memcpy(desc.file, "serif.ttf", 9);
    std::memcpy(desc.priority, "HIGH", 4);
    desc.family = 1;
    desc.charset = 3;
    desc.style = 1;
    desc.weight = 700;
    desc.width = 3;
    desc.port = 9;
    const host_list_id id = op::host_font_to_list(&desc);
    ASSERT_NE(id, 0);
    host_list *list = duv::lists().get(id);
    ASSERT_NE(list, nullptr);
    // One item for each of the eleven fields given a value above: the name, three other texts, the
    // size and six whole numbers.
    EXPECT_EQ(list->size(), 11u);
    EXPECT_EQ(list->find_item("NAME")->value.text, "DejaVu Serif") << "texts without their padding";

    // The target starts zeroed, so whatever agrees with the original afterwards was put there by
    // the read.
    host_font_desc back{};
    ASSERT_EQ(op::host_font_from_list(list, &back), HOST_OK);
    EXPECT_TRUE(duv::same_font_desc(back, desc));
    EXPECT_EQ(back.points, 13.5);
    EXPECT_EQ(back.weight, 700);
}

TEST_F(FontTest, ReadingAListFillsMissingItemsFromTheDefaultAndRefusesBadOnes)
{
    struct Case {
        const char *what;
        const char *item;
        duv::ItemValue value;
        int32_t expected;
    };
    // Each case sets one item and leaves the rest to the default. The item "name" in small letters
    // must be found as NAME, since its wrong type is reported and not skipped.
    const Case cases[] = {
        {"points only", "POINTS", duv::ItemValue::of_number(20), HOST_OK},
        {"missing points", "POINTS", duv::ItemValue::of_number(duv::missing_value()), HOST_OK},
        {"weight as text", "WEIGHT", duv::ItemValue::of_text("bold"), HOST_E_TYPE},
        {"fractional style", "STYLE", duv::ItemValue::of_number(1.5), HOST_E_RANGE},
        {"huge port", "PORT", duv::ItemValue::of_number(1e12), HOST_E_RANGE},
        {"name too long", "NAME", duv::ItemValue::of_text(std::string(33, 'x')), HOST_E_RANGE},
        {"name as number", "name", duv::ItemValue::of_number(3), HOST_E_TYPE},
    };
    for (const Case &c : cases) {
        const host_list_id id = duv::lists().create();
        host_list *list = duv::lists().get(id);
        ASSERT_EQ(list->set(c.item, c.value), HOST_OK) << c.what;
        // A name and size unlike the default show whether a refused list left the output alone,
        // and whether an accepted one replaced both.
        host_font_desc out = desc_named("Untouched", 99);
        EXPECT_EQ(op::host_font_from_list(list, &out), c.expected) << c.what;
        if (c.expected != HOST_OK) {
            EXPECT_EQ(std::string(out.name, 9), "Untouched") << c.what;
            continue;
        }
        EXPECT_EQ(std::string(out.name, 11), "DejaVu Sans") << c.what;
        // The missing value is not equal to 20, so that case expects the default of 10 points,
        // just as if the item were absent.
        EXPECT_EQ(out.points, c.value.number == 20 ? 20 : 10) << c.what;
    }
    host_font_desc out{};
    EXPECT_EQ(op::host_font_from_list(nullptr, &out), HOST_E_BADLIST);
    // The address is real but belongs to a description, so a list pointer has to be checked as
    // such and not merely for null.
    EXPECT_EQ(op::host_font_from_list(reinterpret_cast<host_list *>(&out), &out), HOST_E_BADLIST);
    EXPECT_EQ(op::host_font_to_list(nullptr), 0);
}

// ---- Measuring with Pango ----------------------------------------------------------------------

TEST_F(FontTest, PangoMetricsArePositiveAndGrowWithThePointSize)
{
    const char *strings[] = {"M", "Hello, world", "\xE9t\xE9 \xE0 la plage", "tab\there"};
    for (const char *family : {"DejaVu Sans", "DejaVu Serif", "No Such Font"}) {
        // The earlier values start again at zero for each family, so the first size proves the
        // measures positive and the later ones prove that they grow.
        int32_t previous_ascent = 0;
        std::vector<int32_t> previous_widths(std::size(strings), 0);
        for (double points : {6.0, 10.0, 24.0, 72.0}) {
            const host_font_desc desc = desc_named(family, points);
            const duv::TextMetrics m = duv::pango_metrics(desc, 1.0);
            EXPECT_GT(m.ascent, previous_ascent) << family << " " << points;
            EXPECT_GT(m.descent, 0);
            EXPECT_GT(m.cell_width, 0);
            previous_ascent = m.ascent;
            for (size_t i = 0; i < std::size(strings); ++i) {
                const int32_t width = duv::pango_text_width(desc, strings[i], 1.0);
                EXPECT_GT(width, previous_widths[i]) << family << " " << points << " \"" << strings[i] << "\"";
                previous_widths[i] = width;
            }
        }
    }
}

TEST_F(FontTest, PangoWidthsScaleWithTheDeviceAndAddUpAlongALine)
{
    const host_font_desc desc = desc_named("DejaVu Sans Mono", 10);
    const int32_t one = duv::pango_text_width(desc, "abcdefghij", 1.0);
    const int32_t two = duv::pango_text_width(desc, "abcdefghij", 2.0);
    // Widths are whole numbers, and rounding at each scale can move them slightly, hence the
    // tolerance of 2.
    EXPECT_NEAR(two, 2 * one, 2);
    const int32_t a = duv::pango_text_width(desc, "abcde", 1.0);
    EXPECT_NEAR(one, 2 * a, 2) << "a monospaced font measures by the character";
    EXPECT_EQ(duv::pango_text_width(desc, "", 1.0), 0);
    EXPECT_EQ(duv::pango_text_width(desc, "abc", std::nan("")), duv::pango_text_width(desc, "abc", 1.0))
        << "an unusable scale counts as 1";
}

TEST_F(FontTest, PangoCopesWithHostileTexts)
{
    const host_font_desc desc = desc_named("DejaVu Sans", 10);
    // Holds each byte value once, the zero byte and the control characters included. The string
    // carries its own length, so the zero byte at the front does not end it.
    std::string all_bytes;
    for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
    EXPECT_GT(duv::pango_text_width(desc, all_bytes, 1.0), 0);
    const std::string line(20000, 'x');
    // More than 100000 for 20000 letters means over 5 units for each one, so the line was measured
    // whole and was neither cut nor wrapped.
    EXPECT_GT(duv::pango_text_width(desc, line, 1.0), 100000);
    const int32_t with_break = duv::pango_text_width(desc, std::string("ab\ncd", 5), 1.0);
    EXPECT_EQ(with_break, duv::pango_text_width(desc, "ab cd", 1.0)) << "a line end shows as a blank";

    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 32);
    cairo_t *cr = cairo_create(surface);
    duv::pango_draw_text(cr, desc, 2, 20, all_bytes, 1.0);
    duv::pango_draw_text(nullptr, desc, 2, 20, "x", 1.0);
    EXPECT_FALSE(cairo_has_current_point(cr)) << "the path is left empty";
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST_F(FontTest, DrawnTextInksPixelsNearTheBaseline)
{
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 80, 40);
    cairo_t *cr = cairo_create(surface);
    // Opaque black leaves its mark in the alpha channel alone, which is what the scan below reads.
    cairo_set_source_rgb(cr, 0, 0, 0);
    const host_font_desc desc = desc_named("DejaVu Sans", 12);
    duv::pango_draw_text(cr, desc, 4, 30, "Hx", 1.0);
    // Cairo may hold drawing back, so the surface must be flushed before its bytes are read
    // directly.
    cairo_surface_flush(surface);
    const unsigned char *data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const duv::TextMetrics m = duv::pango_metrics(desc, 1.0);
    // The bounds start crossed. If no pixel is inked, bottom stays at -1 and the check against 28
    // fails.
    int top = 40, bottom = -1;
    // A pixel takes 4 bytes and rows are stride bytes apart. Byte 3 is alpha on a little-endian
    // machine, and the threshold of 128 passes over the faint edges that smoothing leaves.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            if (data[y * stride + x * 4 + 3] > 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // Rows count downwards and the text was drawn with its baseline at 30, so ink standing on the
    // line ends at or just above that row.
    EXPECT_LE(bottom, 30) << "capitals and x-height letters stand on the baseline";
    EXPECT_GE(bottom, 28);
    EXPECT_GE(top, 30 - m.ascent) << "nothing rises above the ascent";
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// ---- Through a widget's font table ----------------------------------------------------------------

class FontTableTest : public testsupport::ModelTest {};

TEST_F(FontTableTest, TheSameDescriptionRealisedTwiceIsOneEntryOfTheFontTable)
{
    host_font_desc desc = desc_named("DejaVu Serif", 11);
    host_font *first = op::host_font_realise(&desc, nullptr);
    host_font *second = op::host_font_realise(&desc, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first, second);
    // The table counts on its own, apart from the handle's reference count: two calls with one
    // font give the same entry with a count of 2.
    pfd_font_entry *a = pfd_font_ref(widget, first);
    pfd_font_entry *b = pfd_font_ref(widget, second);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->count, 2);
    int32_t entries = 0;
    // Each comparison adds 0 or 1, so this counts the entries for the font along the whole chain
    // and would expose a duplicate.
    for (pfd_font_entry *e = widget->font_table; e; e = e->next) entries += e->font == first;
    EXPECT_EQ(entries, 1);
}

}  // namespace
