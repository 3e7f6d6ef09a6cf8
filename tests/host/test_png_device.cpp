// test_png_device.cpp: the PNG device draws in bands exactly the pixels the raster device writes, and leaves no broken file.
#include "gfx/cairo_image.h"
#include "gfx/gfx_context.h"
#include "gfx/gfx_ops.h"
#include "gfx/png_device.h"
#include "support/host_fixture.h"
#include "support/unwritable_pages.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace op = duv::ops;
namespace fs = std::filesystem;

std::string temp_path(const std::string &name)
{
    return (fs::temp_directory_path() / ("trelvex-png-" + std::to_string(getpid()) + "-" + name)).string();
}

host_font_desc font_desc(const char *name, double points, int32_t style, int32_t weight)
{
    host_font_desc desc{};
    op::host_font_default_desc(&desc);
    std::memset(desc.name, ' ', sizeof desc.name);
    std::memcpy(desc.name, name, std::strlen(name));
    desc.points = points;
    desc.style = style;
    desc.weight = weight;
    return desc;
}

void text(int x, int y, const std::string &bytes)
{
    op::host_gfx_text(x, y, bytes.data(), static_cast<int32_t>(bytes.size()));
}

// A picture that uses every primitive, every line style and fill, several
// fonts, clips, origins and feedback, with shapes crossing many band edges
// (dashed outlines and routes too, which Cairo draws by a way of its own),
// drawn on the selected device through the graphics operations. Its colours
// and fonts are released before the picture is written, one colour number
// is reused for another colour meanwhile, and the picture copied in is
// changed and gone by then.
void draw_scene(host_device *target, int width, int height)
{
    const host_color red = op::host_color_alloc_rgb(0xFFFF, 0, 0, nullptr);
    const host_color teal = op::host_color_alloc_rgb(0, 0x8000, 0x8000, nullptr);
    const host_color gold = op::host_color_alloc_rgb(0xFFFF, 0xD700, 0, nullptr);
    const host_font_desc descs[] = {font_desc("DejaVu Serif", 14, 0, 700), font_desc("DejaVu Sans Mono", 9, 1, 400),
                                    font_desc("", 40, 0, 400)};
    std::vector<host_font *> fonts;
    for (const host_font_desc &d : descs) fonts.push_back(op::host_font_realise(&d, target));

    op::host_gfx_set_color(teal);
    op::host_gfx_rect(0, 0, width, height / 3, 1);
    for (int i = 0; i < 24; ++i) {
        const int x = (i * 37) % (width + 20) - 10, y = (i * 53) % (height + 20) - 10;
        op::host_gfx_set_color(i % 3 == 0 ? red : i % 3 == 1 ? gold : teal);
        op::host_gfx_set_back_color(i % 2 ? gold : red);
        op::host_gfx_set_line(i % 6, i % 3, i % 4);
        op::host_gfx_rect(x, y, 30 + i, 17 + i % 9, (i % 3 == 2) ? 50 : i % 2);
        op::host_gfx_line(x, y, width - x, y + 90);
        op::host_gfx_arc(x + 20, y + 20, 15 + i, 9 + i % 5, i * 900, 5000 + i * 700);
        op::host_gfx_pie(width - x, y + 10, 12, 20 + i, -i * 1100, i % 2 ? 23040 : -9000);
        const host_point star[] = {{static_cast<int16_t>(x), static_cast<int16_t>(y)},
                                   {static_cast<int16_t>(x + 40), static_cast<int16_t>(y + 70)},
                                   {static_cast<int16_t>(x - 20), static_cast<int16_t>(y + 25)},
                                   {static_cast<int16_t>(x + 50), static_cast<int16_t>(y + 25)},
                                   {static_cast<int16_t>(x - 10), static_cast<int16_t>(y + 70)}};
        op::host_gfx_polygon(star, 5, i % 2 ? 5 : 1);
        op::host_gfx_point(x + 3, y + 60);
        op::host_gfx_move_to(x, y + 40);
        op::host_gfx_line_to(x + 60, y + 5);
        op::host_gfx_line_to(x + 70, y + 80);
        if (i % 3 != 1) continue;  // text here and there: bands find edges between texts
        op::host_gfx_set_font(i % 6 == 1 ? nullptr : fonts[static_cast<size_t>(i % 2)]);
        text(x, y + 30, i % 2 ? "Flow \xE9t\xE9 \xDF" : "Tank 7 (gj)");
    }
    // A dashed route of level and upright legs, down most of the page.
    const host_point route[] = {{12, 4},
                                {12, static_cast<int16_t>(height - 9)},
                                {static_cast<int16_t>(width / 2), static_cast<int16_t>(height - 9)},
                                {static_cast<int16_t>(width / 2), 33},
                                {static_cast<int16_t>(width - 5), 33}};
    op::host_gfx_set_color(gold);
    op::host_gfx_set_line(2, 1, 0);
    op::host_gfx_polygon(route, 5, 1);
    // Clips of one, two and no usable rectangles, moved by the origin.
    const host_rect two[] = {{5, 5, 60, 40}, {80, 30, 140, 120}};
    const host_rect inverted = {50, 50, 10, 10};
    op::host_gfx_set_origin(7, -11);
    op::host_gfx_clip(two, 2);
    op::host_gfx_set_color(red);
    op::host_gfx_set_line(3, 0, 3);
    op::host_gfx_pie(60, 60, 90, 70, 0, 23040);
    op::host_gfx_clip(&inverted, 1);
    op::host_gfx_rect(0, 0, width, height, 1);
    op::host_gfx_clip(nullptr, 0);
    op::host_gfx_set_origin(-30, 40);
    op::host_gfx_set_font(fonts[2]);
    text(40, height / 2, "Band edges");
    // Feedback, some of it drawn twice (gone again), under normal drawing.
    op::host_gfx_draw_mode(6);
    op::host_gfx_set_line(2, 1, 0);
    op::host_gfx_rect(50, 20, 120, height - 40, 0);
    op::host_gfx_pie(100, 100, 40, 30, 0, 23040);
    op::host_gfx_pie(100, 100, 40, 30, 0, 23040);
    text(60, height - 30, "drag");
    op::host_gfx_draw_mode(3);
    op::host_gfx_set_origin(0, 0);
    // A colour released while its number is still drawn with, and the number taken again.
    op::host_color_release(gold);
    const host_color plum = op::host_color_alloc_rgb(0x8E00, 0x4500, 0x8500, nullptr);
    op::host_gfx_set_color(plum);
    op::host_gfx_line(0, height - 1, width - 1, 0);

    // A picture copied in, partly from beyond its edges, then changed and gone.
    {
        duv::CairoImageDevice source(40, 30, duv::Rgb8{200, 220, 240});
        op::host_gfx_select_device(source.record());
        op::host_gfx_set_color(red);
        op::host_gfx_rect(5, 5, 20, 10, 1);
        op::host_gfx_select_device(target);
        const host_rect part = {-5, 2, 50, 36};
        op::host_gfx_copy_area(source.record(), &part, target, host_point{static_cast<int16_t>(width / 2), 15});
        op::host_gfx_select_device(source.record());
        op::host_gfx_rect(0, 0, 40, 30, 1);
        op::host_gfx_select_device(target);
    }
    // A route whose first leg ends at a corner just as a dash does, on top of everything.
    const host_point hook[] = {{200, 50}, {226, 50}, {226, 25}, {280, 25}, {280, 55}, {295, 55}};
    op::host_gfx_set_line(2, 1, 0);
    op::host_gfx_polygon(hook, 6, 1);
    for (host_font *f : fonts) op::host_font_release(target, f);
    for (host_color c : {red, teal, plum}) op::host_color_release(c);
}

// The file's pixels as 0xRRGGBB words, row after row (nothing when it is no PNG).
std::vector<uint32_t> decoded(const std::string &path, int &width, int &height)
{
    cairo_surface_t *png = cairo_image_surface_create_from_png(path.c_str());
    std::vector<uint32_t> out;
    if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
        width = cairo_image_surface_get_width(png);
        height = cairo_image_surface_get_height(png);
        const int stride = cairo_image_surface_get_stride(png) / 4;
        const auto *data = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(png));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) out.push_back(data[static_cast<size_t>(y) * stride + x] & 0xFFFFFFu);
    }
    cairo_surface_destroy(png);
    return out;
}

// What the raster device shows, as 0xRRGGBB words row after row.
std::vector<uint32_t> shown(const duv::CairoImageDevice &raster)
{
    const uint32_t *pixels = nullptr;
    int32_t stride = 0;
    std::vector<uint32_t> out;
    if (!raster.pixels(&pixels, &stride)) return out;
    for (int32_t y = 0; y < raster.record()->height; ++y)
        for (int32_t x = 0; x < raster.record()->width; ++x) out.push_back(pixels[static_cast<size_t>(y) * stride + x] & 0xFFFFFFu);
    return out;
}

class PngFiles : public testsupport::HostTest {
protected:
    void TearDown() override
    {
        duv::gfx().select(nullptr);
        for (const std::string &path : paths) fs::remove(path);
        HostTest::TearDown();
    }

    std::string path(const std::string &name)
    {
        paths.push_back(temp_path(name));
        return paths.back();
    }

    std::vector<std::string> paths;
};

TEST_F(PngFiles, DrawsTheRasterDevicesPixelsWhateverTheBands)
{
    struct Case {
        int width, height;
        duv::PngBands bands;
    };
    const Case cases[] = {
        {301, 211, {7, 2}},    // many edges crossed; the last band one row high
        {301, 211, {1, 3}},    // a band a row
        {301, 211, {13, 1}},   // one thread
        {301, 211, {211, 2}},  // one band
        {301, 211, {}},        // the device's choice
        {1, 1, {}},
    };
    for (const Case &c : cases) {
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " rows " +
                                 std::to_string(c.bands.rows) + " threads " + std::to_string(c.bands.threads);
        duv::CairoImageDevice raster(c.width, c.height, duv::Rgb8{255, 255, 255}, false);
        ASSERT_EQ(duv::gfx().select(raster.record()), HOST_OK);
        draw_scene(raster.record(), c.width, c.height);
        const std::string expected_path = path("raster" + std::to_string(&c - cases) + ".png");
        ASSERT_EQ(raster.write_png(expected_path), HOST_OK);

        duv::PngDevice banded(path("banded" + std::to_string(&c - cases) + ".png"), c.width, c.height, c.bands);
        ASSERT_EQ(duv::gfx().select(banded.record()), HOST_OK);
        draw_scene(banded.record(), c.width, c.height);
        duv::gfx().select(nullptr);
        ASSERT_EQ(banded.finish(), HOST_OK) << what;

        int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
        const std::vector<uint32_t> expected = decoded(expected_path, w1, h1);
        const std::vector<uint32_t> got = decoded(paths.back(), w2, h2);
        ASSERT_EQ(got.size(), static_cast<size_t>(c.width) * c.height) << what;
        ASSERT_EQ(expected, shown(raster)) << what;  // the encoding both files share is right
        EXPECT_EQ(w2, w1);
        EXPECT_EQ(h2, h1);
        size_t differing = 0, first = 0, inked = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            if (got[i] != expected[i] && differing++ == 0) first = i;
            inked += expected[i] != 0xFFFFFFu;
        }
        EXPECT_EQ(differing, 0u) << what << ": first at " << first % c.width << "," << first / c.width;
        if (c.width > 1) {
            EXPECT_GT(inked, got.size() / 3) << what;  // the scene is really there
        }
    }
}

TEST_F(PngFiles, MeasuresTextAsTheRasterDevice)
{
    duv::CairoImageDevice raster(50, 50);
    duv::PngDevice banded(path("m.png"), 50, 50);
    for (const host_font_desc &d : {font_desc("DejaVu Serif", 14, 0, 700), font_desc("No Such Face", 9, 1, 400)}) {
        host_font *font = op::host_font_realise(&d, raster.record());
        for (duv::Device *device : {static_cast<duv::Device *>(&raster), static_cast<duv::Device *>(&banded)})
            device->set_font(font);
        const duv::TextMetrics a = raster.text_metrics(), b = banded.text_metrics();
        EXPECT_EQ(std::tie(a.ascent, a.descent, a.cell_width, a.margin), std::tie(b.ascent, b.descent, b.cell_width, b.margin));
        EXPECT_EQ(raster.text_width("Flow \xE9t\xE9"), banded.text_width("Flow \xE9t\xE9"));
        op::host_font_release(raster.record(), font);
    }
}

TEST_F(PngFiles, LeavesNoFileItCouldNotFinish)
{
    testsupport::expect_unwritable_pages_not_kept<duv::PngDevice>(path("p.png"));
}

}  // namespace
