// test_cairo_devices.cpp: the Cairo devices through the graphics operations: pixels, feedback, clip, files, surfaces, bad input.
#include "gfx/cairo_image.h"
#include "gfx/png_device.h"
#include "gfx/colors.h"
#include "gfx/gfx_context.h"
#include "gfx/gfx_ops.h"
#include "support/host_fixture.h"
#include "window/window.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace op = duv::ops;
using duv::Rgb8;

// Draws through the graphics operations onto Cairo image devices and then reads the pixels back to
// see what landed where. The fixture selects a 100 by 80 device before a test starts, and its
// helpers turn the picture into one colour, a box around the ink or a raw copy. A device must be
// deselected before it is destroyed, because the graphics context works on the record inside it.
// The later tests make windows with devices of their own and follow off-screen surfaces from
// creation through copy and resize to release.
constexpr Rgb8 kWhite{255, 255, 255}, kRed{255, 0, 0}, kBlue{0, 0, 255};

// Both corners are inclusive. The default is inside out, so the first pixel put in sets all four
// sides, and a default box stands for "nothing drawn" in the expectations.
struct Box {
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
    bool operator==(const Box &) const = default;
};

// Lets a failed box comparison print its corners.
std::ostream &operator<<(std::ostream &out, const Box &b)
{
    return out << "[" << b.x1 << " " << b.y1 << " " << b.x2 << " " << b.y2 << "]";
}

// Holds one image device and three allocated colours. Tests that need a clean picture or another
// size swap the device with use().
class CairoDevices : public testsupport::HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // Channels are given in 16 bits and read back in 8, so 0xFFFF here is the 255 of kRed.
        red = op::host_color_alloc_rgb(0xFFFF, 0, 0, nullptr);
        blue = op::host_color_alloc_rgb(0, 0, 0xFFFF, nullptr);
        white = op::host_color_alloc_rgb(0xFFFF, 0xFFFF, 0xFFFF, nullptr);
        use(std::make_unique<duv::CairoImageDevice>(100, 80));
    }

    // Undoes SetUp() in reverse: deselect, destroy the device, then let the base fixture clean up.
    void TearDown() override
    {
        duv::gfx().select(nullptr);
        image.reset();
        HostTest::TearDown();
    }

    // Makes the device the current one and takes ownership of it. The ASSERT leaves this helper
    // alone on failure, so the calling test would carry on.
    void use(std::unique_ptr<duv::CairoImageDevice> device)
    {
        // Must come before the assignment, which destroys the old device while it could still be
        // the selected one.
        duv::gfx().select(nullptr);
        image = std::move(device);
        ASSERT_EQ(duv::gfx().select(image->record()), HOST_OK);
    }

    // A point without a pixel gives {1, 2, 3}, which equals none of the three constants, so a
    // wrong coordinate cannot pass for white, red or blue.
    Rgb8 at(int x, int y) const { return image->pixel(x, y).value_or(Rgb8{1, 2, 3}); }

    // The box around every pixel that is not white.
    Box inked() const
    {
        // A single inked pixel at (7, 9) ends as {7, 9, 7, 9}; a wholly white picture returns this
        // starting value.
        Box b;
        for (int y = 0; y < image->record()->height; ++y)
            for (int x = 0; x < image->record()->width; ++x) {
                // The comparison is exact, so a faintly tinted edge pixel counts as ink and widens
                // the box.
                if (at(x, y) == kWhite) continue;
                b.x1 = std::min(b.x1, x), b.y1 = std::min(b.y1, y);
                b.x2 = std::max(b.x2, x), b.y2 = std::max(b.y2, y);
            }
        return b;
    }

    // Copies the pixels, so the result stays as it was when drawing goes on. The stride counts
    // 32-bit pixels, not bytes, and whole rows are taken. The result is empty when the device
    // gives no pixels.
    std::vector<uint32_t> picture() const
    {
        const uint32_t *p = nullptr;
        int32_t stride = 0;
        if (!image->pixels(&p, &stride)) return {};
        return std::vector<uint32_t>(p, p + static_cast<size_t>(stride) * image->record()->height);
    }

    // The process id keeps test processes running at the same time from sharing a file; within one
    // process the same name gives the same path.
    static std::string temp_path(const std::string &name)
    {
        return (std::filesystem::temp_directory_path() / ("trelvex-cairo-" + std::to_string(getpid()) + "-" + name))
            .string();
    }

    host_color red = 0, blue = 0, white = 0;
    // Owns the device whose record is selected; replace it through use(), which deselects first.
    std::unique_ptr<duv::CairoImageDevice> image;
};

// ---- pixel conventions -----------------------------------------------------------

TEST_F(CairoDevices, PrimitivesCoverThePixelsTheConventionsSay)
{
    // The drawing is kept as a function so that it can run after a fresh device has been selected.
    struct Case {
        const char *what;
        std::function<void()> draw;
        Box expected;
    };
    const std::vector<host_point> triangle = {{10, 10}, {30, 10}, {10, 30}};
    // A filled rectangle 5 wide from x 10 covers 10 to 14, while its outline runs to 10 + 5 = 15.
    // Angles are in 64ths of a degree, from the right and counterclockwise: 0 to 90 * 64 around
    // (50, 40) with radius 10 reaches x 60 and y 30. The half arc starts at the left and passes
    // below the centre, down to 40 + 5 = 45.
    const Case cases[] = {
        {"filled rectangle", [] { op::host_gfx_rect(10, 20, 5, 3, 1); }, {10, 20, 14, 22}},
        {"outline rectangle", [] { op::host_gfx_rect(10, 20, 5, 3, 0); }, {10, 20, 15, 23}},
        {"thin line with both ends", [] { op::host_gfx_line(10, 20, 30, 20); }, {10, 20, 30, 20}},
        {"point", [] { op::host_gfx_point(7, 9); }, {7, 9, 7, 9}},
        {"pen line", [] { op::host_gfx_move_to(5, 5); op::host_gfx_line_to(5, 15); }, {5, 5, 5, 15}},
        {"open polyline", [&] { op::host_gfx_polygon(triangle.data(), 3, 1); }, {10, 10, 30, 30}},
        {"zero-sized filled rectangle", [] { op::host_gfx_rect(10, 20, 0, 3, 1); }, {}},
        {"quarter pie up and right",
         [] { op::host_gfx_pie(50, 40, 10, 10, 0, 90 * 64); }, {50, 30, 60, 40}},
        {"half arc below", [] { op::host_gfx_arc(50, 40, 10, 5, 180 * 64, 180 * 64); }, {40, 40, 60, 45}},
    };
    for (const Case &c : cases) {
        // A new white picture for each case, or the box would also take in the ink of the cases
        // before it.
        use(std::make_unique<duv::CairoImageDevice>(100, 80));
        // Colour and line are set after the switch, so no case rests on what a newly selected
        // device starts with.
        op::host_gfx_set_color(red);
        op::host_gfx_set_line(1, 0, 0);
        c.draw();
        EXPECT_EQ(inked(), c.expected) << c.what;
    }
}

TEST_F(CairoDevices, ThickLinesAreCentredOnTheirPath)
{
    op::host_gfx_set_color(red);
    op::host_gfx_set_line(5, 0, 3);
    op::host_gfx_line(20, 40, 60, 40);
    const Box b = inked();
    // Width 5 around y 40 takes two rows on either side: 38 to 42.
    EXPECT_EQ(b.y1, 38);
    EXPECT_EQ(b.y2, 42);
    EXPECT_EQ(b.x1, 18);  // mode 3 ends square, half the width past the end
    EXPECT_EQ(b.x2, 62);
}

TEST_F(CairoDevices, FilledPolygonAndItsOutlineShareTheEdge)
{
    // The fifth point repeats the first. The fill below passes four points, while the outline
    // passes all five because kind 1 draws an open line.
    const host_point diamond[5] = {{10, 40}, {40, 10}, {70, 40}, {40, 70}, {10, 40}};
    op::host_gfx_set_color(blue);
    op::host_gfx_polygon(diamond, 4, 5);
    // Taken before the outline is drawn, so the later comparison shows that the outline adds
    // nothing outside the fill.
    const Box filled = inked();
    op::host_gfx_set_color(red);
    op::host_gfx_polygon(diamond, 5, 1);
    EXPECT_EQ(inked(), filled);
    // The centre keeps the fill colour and the left corner has turned red, so the outline really
    // was drawn, on pixels the fill had covered.
    EXPECT_EQ(at(40, 40), kBlue);
    EXPECT_EQ(at(10, 40), kRed);
}

TEST_F(CairoDevices, SecondaryColourFillsAndTheColourOutlines)
{
    op::host_gfx_set_color(red);
    op::host_gfx_set_back_color(blue);
    // Fill 50 paints the inside in the secondary colour and the border in the main one. The border
    // spans 10 to 10 + 20 = 30, which is why x 30 is checked as red.
    op::host_gfx_rect(10, 10, 20, 20, 50);
    EXPECT_EQ(at(20, 20), kBlue);
    EXPECT_EQ(at(10, 20), kRed);
    EXPECT_EQ(at(30, 20), kRed);
}

TEST_F(CairoDevices, DottedAndDashedLinesHaveGaps)
{
    for (int32_t style : {1, 2}) {
        // Each style gets a clean picture, or the second line would fall into the gaps of the
        // first.
        use(std::make_unique<duv::CairoImageDevice>(100, 80));
        op::host_gfx_set_color(red);
        op::host_gfx_set_line(1, style, 0);
        op::host_gfx_line(0, 10, 99, 10);
        int gaps = 0;
        // Counts the starts of gaps: a white pixel whose left neighbour is not white. A solid line
        // would give 0, and so would a line that was not drawn.
        for (int x = 1; x < 99; ++x) gaps += at(x, 10) == kWhite && !(at(x - 1, 10) == kWhite);
        EXPECT_GT(gaps, 5) << "style " << style;
    }
}

TEST_F(CairoDevices, ClipAndOriginApplyToEveryPrimitive)
{
    // Clip corners are inclusive: the first box lets through x 10 to 19, so (20, 20) stays white
    // and (59, 59) is painted.
    const host_rect clip[2] = {{10, 10, 19, 19}, {50, 50, 59, 59}};
    op::host_gfx_set_color(red);
    op::host_gfx_clip(clip, 2);
    op::host_gfx_rect(0, 0, 100, 80, 1);
    EXPECT_EQ(at(10, 10), kRed);
    EXPECT_EQ(at(59, 59), kRed);
    EXPECT_EQ(at(20, 20), kWhite);
    // This point lies between the two boxes, so it would turn red if the clip were their common
    // bounding box.
    EXPECT_EQ(at(30, 30), kWhite);
    // A null list with count 0 lifts the clip; a null list with a count above 0 is an error.
    op::host_gfx_clip(nullptr, 0);
    op::host_gfx_set_origin(5, 6);
    op::host_gfx_point(30, 30);
    // The origin is added to the coordinates: 30 + 5 and 30 + 6.
    EXPECT_EQ(at(35, 36), kRed);
    const host_rect nothing = {20, 20, 10, 10};  // inverted: lets nothing through
    op::host_gfx_clip(&nothing, 1);
    op::host_gfx_set_origin(0, 0);
    op::host_gfx_rect(0, 0, 100, 80, 1);
    // No earlier drawing reached this point, so white here shows that the inverted clip held back
    // the whole rectangle.
    EXPECT_EQ(at(70, 5), kWhite);
}

// ---- exclusive-or feedback ------------------------------------------------------------

TEST_F(CairoDevices, FeedbackShowsInvertedAndDrawingItAgainRestoresThePictureExactly)
{
    op::host_gfx_set_color(blue);
    // Leaves the picture half blue and half white, so the feedback crosses both grounds.
    op::host_gfx_rect(0, 0, 50, 80, 1);
    const std::vector<uint32_t> before = picture();
    op::host_gfx_set_color(red);
    // Mode 6 is the exclusive-or drawing, mode 3 the ordinary one.
    op::host_gfx_draw_mode(6);
    // Both calls must make the same strokes to cancel out, so the line style is set inside: the
    // first call ends with width 3, and the second would otherwise begin with it.
    auto feedback = [] {
        op::host_gfx_set_line(1, 2, 0);
        op::host_gfx_rect(20, 20, 40, 30, 0);
        op::host_gfx_set_line(3, 0, 0);
        op::host_gfx_line(5, 70, 90, 5);
        op::host_gfx_pie(70, 60, 8, 8, 0, 23040);
        op::host_gfx_text(10, 60, "drag", 4);
    };
    feedback();
    EXPECT_GT(image->overlay_pixels(), 100u);
    EXPECT_NE(picture(), before);
    // The pie's centre lies right of the blue half, which ends at x 49. The result is black
    // although the drawing colour is red.
    EXPECT_EQ(at(70, 60), (Rgb8{0, 0, 0}));  // white shown inverted
    feedback();
    // Zero means that every pixel marked by the first pass was cleared by the second.
    EXPECT_EQ(image->overlay_pixels(), 0u);
    EXPECT_EQ(picture(), before);
    op::host_gfx_draw_mode(3);
}

TEST_F(CairoDevices, NormalDrawingUnderFeedbackSurvivesItsRemoval)
{
    op::host_gfx_set_color(red);
    op::host_gfx_draw_mode(6);
    op::host_gfx_rect(10, 10, 30, 30, 1);
    op::host_gfx_draw_mode(3);
    op::host_gfx_set_color(blue);
    // Drawn while the feedback is showing. Had the feedback been mixed into the picture itself,
    // blue would overwrite it here and the second pass would leave (15, 15) inverted.
    op::host_gfx_rect(0, 0, 20, 20, 1);
    op::host_gfx_set_color(red);
    op::host_gfx_draw_mode(6);
    op::host_gfx_rect(10, 10, 30, 30, 1);
    // (15, 15) lies in both rectangles and keeps the blue; (30, 30) was covered by the feedback
    // alone and goes back to white.
    EXPECT_EQ(at(15, 15), kBlue);
    EXPECT_EQ(at(30, 30), kWhite);
}

// ---- text ----------------------------------------------------------------------------------

TEST_F(CairoDevices, TextIsDrawnAboveItsBaselineWithinItsMeasures)
{
    use(std::make_unique<duv::CairoImageDevice>(200, 60));
    int32_t ascent = 0, descent = 0, cell = 0, margin = 0;
    ASSERT_EQ(op::host_gfx_text_metrics(&ascent, &descent, &cell, &margin), HOST_OK);
    EXPECT_GT(ascent, 5);
    EXPECT_GT(descent, 0);
    const int32_t width = op::host_gfx_text_width("Hello", 5);
    // A loose lower bound that does not depend on the font: five letters must be wider than two
    // cells.
    EXPECT_GT(width, 4 * cell / 2);
    op::host_gfx_set_color(red);
    op::host_gfx_text(20, 40, "Hello", 5);
    const Box b = inked();
    // The margin allows for glyphs that reach a little outside their advance width.
    EXPECT_GE(b.x1, 20 - margin);
    EXPECT_LE(b.x2, 20 + width + margin);
    EXPECT_GE(b.y1, 40 - ascent);
    EXPECT_LE(b.y2, 40);  // nothing below the baseline in "Hello"
    // The ink must also reach into the lower half of the ascent, so text hung too high above its
    // baseline fails.
    EXPECT_GT(b.y2, 40 - ascent / 2);
}

// ---- files -----------------------------------------------------------------------------------

TEST_F(CairoDevices, PngHoldsThePictureAtItsSize)
{
    op::host_gfx_set_color(red);
    op::host_gfx_rect(10, 10, 5, 5, 1);
    const std::string path = temp_path("p.png");
    ASSERT_EQ(image->write_png(path), HOST_OK);
    // Reads the file back with Cairo, so the check covers the stored file and not the device's
    // memory.
    cairo_surface_t *back = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(back), 100);
    EXPECT_EQ(cairo_image_surface_get_height(back), 80);
    const auto *data = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(back));
    // Cairo gives the stride in bytes; dividing by 4 turns it into 32-bit pixels for the indexing
    // below.
    const int stride = cairo_image_surface_get_stride(back) / 4;
    // The mask drops the top byte, which holds no colour. (12, 12) is inside the rectangle from 10
    // to 14, (30, 30) outside it.
    EXPECT_EQ(data[12 * stride + 12] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(data[30 * stride + 30] & 0xFFFFFF, 0xFFFFFFu);
    cairo_surface_destroy(back);
    std::filesystem::remove(path);
    EXPECT_EQ(image->write_png("/no/such/folder/p.png"), HOST_E_IO);
    EXPECT_EQ(image->write_png("/dev/full"), HOST_E_IO);         // opens, but the writes fail
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));  // and a device is never removed
}

// ---- devices, resolutions, sizes ------------------------------------------------------------------

TEST_F(CairoDevices, DevicesReportTheirResolutionAndWhetherTheyCanDraw)
{
    host_device_info info{};
    ASSERT_EQ(op::host_gfx_device_info(image->record(), &info), HOST_OK);
    EXPECT_EQ(info.res_x, 96.0);
    EXPECT_EQ(info.res_y, 96.0);
    EXPECT_EQ(info.width, 100);
    EXPECT_EQ(image->record()->flags & HOST_DEV_CANNOT_DRAW, 0u);
    // Zero, negative and too large: 40000 is above the 32767 pixels Cairo allows for one side of
    // an image.
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, -1}, std::pair{40000, 10}}) {
        duv::CairoImageDevice bad(w, h);
        EXPECT_EQ(bad.record()->flags & HOST_DEV_CANNOT_DRAW, HOST_DEV_CANNOT_DRAW) << w << "x" << h;
        ASSERT_EQ(duv::gfx().select(bad.record()), HOST_OK);
        // Drawing on a device without a picture succeeds and does nothing, so callers need no
        // check before each call; writing its file does report an error.
        EXPECT_EQ(op::host_gfx_rect(0, 0, 5, 5, 1), HOST_OK);
        EXPECT_EQ(op::host_gfx_text(0, 9, "x", 1), HOST_OK);
        // Selects the good device again before bad goes out of scope at the end of this pass.
        duv::gfx().select(image->record());
        EXPECT_EQ(bad.write_png(temp_path("bad.png")), HOST_E_IO);
    }
}

TEST_F(CairoDevices, BadArgumentsAreRefusedOrDrawnCleanly)
{
    struct Case {
        const char *what;
        std::function<int32_t()> call;
        int32_t rc;
    };
    const std::vector<host_point> none;
    // Coordinates must fit in signed 16 bits: 32767 is accepted, 40000 refused. A full turn is 360
    // * 64 = 23040, and larger sweeps are accepted. The cases share one device and run in order,
    // so the accepted line widths carry over from case to case.
    const Case cases[] = {
        {"negative width", [] { return op::host_gfx_rect(10, 10, -5, 5, 1); }, HOST_E_RANGE},
        {"inverted rectangle corner", [] { return op::host_gfx_rect(10, 10, 0, 0, 0); }, HOST_OK},
        {"beyond 16 bits", [] { return op::host_gfx_line(0, 0, 40000, 0); }, HOST_E_RANGE},
        {"at the 16-bit limits", [] { return op::host_gfx_line(-32768, -32768, 32767, 32767); }, HOST_OK},
        {"rectangle at the limits", [] { return op::host_gfx_rect(32767, 32767, 32767, 32767, 1); }, HOST_OK},
        {"line width 0", [] { return op::host_gfx_set_line(0, 0, 0); }, HOST_OK},
        {"huge line width", [] { return op::host_gfx_set_line(32767, 0, 3); }, HOST_OK},
        {"line too wide", [] { return op::host_gfx_set_line(70000, 0, 3); }, HOST_E_RANGE},
        {"unknown colour", [] { return op::host_gfx_set_color(54321); }, HOST_E_RANGE},
        {"zero radius", [] { return op::host_gfx_arc(10, 10, 0, 5, 0, 23040); }, HOST_OK},
        {"more than a full turn", [] { return op::host_gfx_pie(50, 40, 5, 5, 0, 23040 * 5); }, HOST_OK},
        {"no points", [&] { return op::host_gfx_polygon(none.data(), 0, 5); }, HOST_E_RANGE},
        {"unknown polygon kind", [] { const host_point p{1, 1}; return op::host_gfx_polygon(&p, 1, 3); }, HOST_E_RANGE},
        {"unknown fill", [] { return op::host_gfx_rect(0, 0, 5, 5, 7); }, HOST_E_RANGE},
        {"null clip list", [] { return op::host_gfx_clip(nullptr, 2); }, HOST_E_RANGE},
    };
    op::host_gfx_set_color(red);
    // The refused colour must leave red in force, because the pixels below are expected to be red
    // without its being set again.
    for (const Case &c : cases) EXPECT_EQ(c.call(), c.rc) << c.what;
    // The huge line width still draws, and everything is clipped to the picture.
    op::host_gfx_set_line(32767, 0, 3);
    // Half of 32767 reaches more than 16000 pixels to each side, so this short line covers the
    // picture to its corners.
    EXPECT_EQ(op::host_gfx_line(50, 40, 51, 40), HOST_OK);
    EXPECT_EQ(at(0, 0), kRed);
    EXPECT_EQ(at(99, 79), kRed);
    op::host_gfx_set_line(0, 0, 0);  // draws as 1
    // The old picture is covered in red, so the width 0 line needs a new one to be measured on.
    use(std::make_unique<duv::CairoImageDevice>(100, 80));
    op::host_gfx_set_color(red);
    op::host_gfx_set_line(0, 0, 0);
    op::host_gfx_line(10, 10, 20, 10);
    EXPECT_EQ(inked(), (Box{10, 10, 20, 10}));
}

// ---- off-screen surfaces -----------------------------------------------------------------------------

TEST_F(CairoDevices, SurfacesOfARasterWindowCopyToTheWindow)
{
    duv::Window window(100, 80, std::make_unique<duv::CairoImageDevice>(100, 80));
    // Set before the surface is made, because the surface takes its background from it.
    window.record()->class_color = blue;
    host_color background = 0;
    host_device *surface = op::host_gfx_create_surface(window.record(), 60, 40, &background);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(background, blue);
    EXPECT_EQ(surface->kind, static_cast<int32_t>(duv::DeviceKind::raster));
    // The cast holds because the window was given a CairoImageDevice above.
    auto *screen = static_cast<duv::CairoImageDevice *>(window.device());
    ASSERT_EQ(op::host_gfx_select_device(surface), HOST_OK);
    op::host_gfx_set_color(red);
    op::host_gfx_rect(0, 0, 10, 10, 1);
    op::host_gfx_select_device(nullptr);
    // Inclusive corners again: 20 by 20 pixels, which land on 30 to 49 in the window.
    const host_rect part = {0, 0, 19, 19};
    ASSERT_EQ(op::host_gfx_copy_area(surface, &part, window.record()->device, host_point{30, 30}), HOST_OK);
    // Window point (35, 35) comes from (5, 5) of the surface, inside the red square; (45, 45)
    // comes from (15, 15), outside it.
    EXPECT_EQ(screen->pixel(35, 35), kRed);
    EXPECT_EQ(screen->pixel(45, 45), kBlue);   // the surface's background came along
    EXPECT_EQ(screen->pixel(55, 55), kWhite);  // outside the copied part

    ASSERT_EQ(op::host_gfx_resize_surface(surface, 80, 50), HOST_OK);
    EXPECT_EQ(surface->width, 80);
    const uint32_t *pixels = nullptr;
    int32_t stride = 0, w = 0, h = 0;
    ASSERT_EQ(op::host_gfx_bitmap_data(surface, &pixels, &stride, &w, &h), HOST_OK);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(pixels[5 * stride + 5] & 0xFFFFFF, 0xFF0000u);  // kept through the resize

    EXPECT_EQ(op::host_gfx_release(surface), HOST_OK);
    // A released surface must be refused, both by a second release and as the source of a copy.
    EXPECT_EQ(op::host_gfx_release(surface), HOST_E_RANGE);
    EXPECT_EQ(op::host_gfx_copy_area(surface, &part, window.record()->device, host_point{0, 0}), HOST_E_RANGE);
    EXPECT_EQ(duv::gfx().live_surfaces(), 0u);
}

TEST_F(CairoDevices, RecorderWindowsGetSurfacesOnlyWhenAskedAndRecordCopies)
{
    duv::Window window(100, 80, std::make_unique<duv::RecorderDevice>(100, 80));
    // Without the switch below, a recorder window gets no surface, and callers must cope with
    // null.
    EXPECT_EQ(op::host_gfx_create_surface(window.record(), 50, 50, nullptr), nullptr);
    duv::gfx().set_recorder_surfaces(true);
    host_device *surface = op::host_gfx_create_surface(window.record(), 50, 50, nullptr);
    ASSERT_NE(surface, nullptr);
    const host_rect r = {0, 0, 49, 49};
    ASSERT_EQ(op::host_gfx_copy_area(surface, &r, window.record()->device, host_point{3, 4}), HOST_OK);
    auto *recorder = static_cast<duv::RecorderDevice *>(window.device());
    // Just the copy is in the window's list; making the surface recorded nothing there.
    ASSERT_EQ(recorder->calls().size(), 1u);
    EXPECT_EQ(recorder->calls()[0].to_string(), "copy_area 0 0 49 49 to 3 4");
    // Raster devices cannot take a recorder's (non-existent) pixels.
    EXPECT_EQ(op::host_gfx_copy_area(surface, &r, image->record(), host_point{0, 0}), HOST_E_UNAVAILABLE);
}

// A window drawn into a picture file keeps no pixels to show: an off-screen
// buffer the size of the page would only take memory.
TEST_F(CairoDevices, WindowsWritingPictureFilesGetNoSurfaces)
{
    const std::string path = (std::filesystem::temp_directory_path() / "trelvex-surface-like.png").string();
    {
        // The inner block destroys the window and its device before the file is removed, so a file
        // written on closing is not left behind.
        duv::Window window(100, 80, std::make_unique<duv::PngDevice>(path, 100, 80));
        EXPECT_EQ(op::host_gfx_create_surface(window.record(), 100, 80, nullptr), nullptr);
        EXPECT_EQ(duv::gfx().live_surfaces(), 0u);
    }
    std::filesystem::remove(path);
}

TEST_F(CairoDevices, SurfaceRequestsWithBadArgumentsGetNothing)
{
    duv::Window window(100, 80, std::make_unique<duv::CairoImageDevice>(100, 80));
    EXPECT_EQ(op::host_gfx_create_surface(nullptr, 10, 10, nullptr), nullptr);
    EXPECT_EQ(op::host_gfx_create_surface(window.record(), 0, 10, nullptr), nullptr);
    EXPECT_EQ(op::host_gfx_create_surface(window.record(), 10, 40000, nullptr), nullptr);
    // The fixture's device is alive and selected, but it did not come from create_surface, so the
    // surface calls refuse it.
    EXPECT_EQ(op::host_gfx_resize_surface(image->record(), 10, 10), HOST_E_RANGE);  // not a surface
    EXPECT_EQ(op::host_gfx_release(image->record()), HOST_E_RANGE);
    EXPECT_EQ(op::host_gfx_copy_area(image->record(), nullptr, image->record(), host_point{0, 0}), HOST_E_RANGE);
    const uint32_t *pixels = nullptr;
    int32_t stride = 0, w = 0, h = 0;
    // The default device has no pixels to hand out, which is a different answer from a bad
    // argument.
    EXPECT_EQ(op::host_gfx_bitmap_data(duv::gfx().default_device().record(), &pixels, &stride, &w, &h),
              HOST_E_UNAVAILABLE);
}

}  // namespace
