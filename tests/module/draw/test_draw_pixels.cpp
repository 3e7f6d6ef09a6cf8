// test_draw_pixels.cpp: drawing on a real raster device: colours at known pixels, erasing leaves no trace.
#include "draw_fixture.h"

#include "gfx/cairo_image.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace drawtest {
namespace {

// Draws objects onto an in-memory Cairo image through pfd_draw_object and judges the result by the
// pixels left there. The base set-up runs first, then use_image puts a new image behind both the
// graphics layer's selection and widget->draw_device; the two must name the same image, so a test
// that wants an empty or larger picture goes through use_image again. Colour tests read known
// points with at(), while the erase tests count non-white pixels after a draw and once more after
// the draw that undoes it.
class PixelDraw : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        use_image(400, 300);
    }

    void TearDown() override
    {
        // The selection is dropped while the image still exists, so the graphics layer is not left
        // with the record of a destroyed device.
        duv::gfx().select(nullptr);
        image.reset();
        DrawTest::TearDown();
    }

    void use_image(int w, int h)
    {
        duv::gfx().select(nullptr);
        image = std::make_unique<duv::CairoImageDevice>(w, h);
        // A failed ASSERT returns from this helper alone: the calling test runs on, and
        // widget->draw_device keeps its former value.
        ASSERT_EQ(duv::gfx().select(image->record()), HOST_OK);
        widget->draw_device = image->record();
    }

    // A point for which the image has no value reads as the colour 1, 2, 3, so a wrong coordinate
    // shows up as a colour mismatch instead of an exception.
    duv::Rgb8 at(int x, int y) const { return image->pixel(x, y).value_or(duv::Rgb8{1, 2, 3}); }

    static duv::Rgb8 rgb8(uint32_t v)
    {
        return duv::Rgb8{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    }

    // Pixels that are not white.
    size_t inked() const
    {
        const uint32_t *pixels = nullptr;
        int32_t stride = 0;
        // Unreadable pixels count as no ink, which is why the tests first require a count well
        // above zero before they accept zero after an erase.
        if (!image->pixels(&pixels, &stride)) return 0;
        size_t n = 0;
        // The stride is in 32-bit pixels, not bytes, and may exceed the width; stopping at the
        // width keeps row padding out of the count. The mask drops the top byte, so 0xFFFFFFFF and
        // 0x00FFFFFF are both white.
        for (int y = 0; y < image->record()->height; ++y)
            for (int x = 0; x < image->record()->width; ++x)
                if ((pixels[static_cast<size_t>(y) * stride + x] & 0xFFFFFFu) != 0xFFFFFFu) ++n;
        return n;
    }

    std::unique_ptr<duv::CairoImageDevice> image;
};

TEST_F(PixelDraw, NodeInteriorOutlineAndShadowHaveTheirColours)
{
    pfd_object *plain = styled_node(2, 0, 100, 80);  // 50..150 by 50..110
    pfd_draw_object(widget, plain, PFD_DRAW_NORMAL, 0);
    EXPECT_EQ(at(100, 95), rgb8(kFill));
    EXPECT_EQ(at(50, 80), rgb8(kArrow));   // the left edge, in the line colour
    EXPECT_EQ(at(150, 80), rgb8(kArrow));  // outlines include the right edge
    EXPECT_EQ(at(151, 80), rgb8(kWhite));

    pfd_object *shadowed = styled_node(2, 6, 280, 200);  // 230..330 by 170..230, shadow 3 wide
    pfd_draw_object(widget, shadowed, PFD_DRAW_NORMAL, 0);
    EXPECT_EQ(at(280, 215), rgb8(kFill));
    // The node ends at x 330 and y 230, so a shadow 3 wide covers 331 to 333 and 231 to 233; 332
    // and 232 are its middle, and 335 is clear of it.
    EXPECT_EQ(at(332, 200), rgb8(kFrameX));  // the shadow, right of the node
    EXPECT_EQ(at(280, 232), rgb8(kFrameX));  // and below it
    EXPECT_EQ(at(335, 200), rgb8(kWhite));
}

TEST_F(PixelDraw, EllipseAndDiamondFillInsideTheirOutline)
{
    pfd_object *ellipse = styled_node(3, 0, 100, 80);
    pfd_object *diamond = styled_node(14, 0, 280, 200);
    pfd_draw_object(widget, ellipse, PFD_DRAW_NORMAL, 0);
    pfd_draw_object(widget, diamond, PFD_DRAW_NORMAL, 0);
    EXPECT_EQ(at(100, 95), rgb8(kFill));
    EXPECT_EQ(at(52, 52), rgb8(kWhite));  // the rectangle's corner is outside the ellipse
    EXPECT_EQ(at(150, 80), rgb8(kArrow));
    // The half-axes are 50 and 30 around (280, 200): 45/50 + 25/30 is about 1.73, above 1 and so
    // outside the diamond, while (280, 215) gives 0.5 and lies inside.
    EXPECT_EQ(at(235, 175), rgb8(kWhite));
    EXPECT_EQ(at(280, 215), rgb8(kFill));
    EXPECT_EQ(at(230, 200), rgb8(kArrow));
}

TEST_F(PixelDraw, ArrowLineAndHeadHaveTheArrowColour)
{
    pfd_object *a = arrow({{50, 100}, {250, 100}});
    arrow_geom(a)->arrow_type = 2;
    a->line_width = 3;
    pfd_draw_object(widget, a, PFD_DRAW_NORMAL, 0);
    EXPECT_EQ(at(150, 100), rgb8(kArrow));
    EXPECT_EQ(at(150, 101), rgb8(kArrow));  // three pixels wide
    EXPECT_EQ(at(150, 103), rgb8(kWhite));
    EXPECT_EQ(at(242, 104), rgb8(kArrow));  // inside the head, wider than the line
    EXPECT_EQ(at(253, 100), rgb8(kWhite));  // nothing past the tip
}

TEST_F(PixelDraw, EraseRemovesExactlyWhatNormalDrew)
{
    for (int32_t type = 2; type <= 24; ++type) {
        if (type == 4 || type == 22) continue;  // text only: the text test covers them
        for (int32_t style = 0; style < 8; ++style) {
            SCOPED_TRACE("type " + std::to_string(type) + " style " + std::to_string(style));
            use_image(400, 300);
            pfd_object *o = styled_node(type, style, 200, 150);
            // Without text the counts come from the shape alone.
            o->text = nullptr;
            o->text_size = 0;
            o->first_line = o->last_line = nullptr;
            subdiagram(o);
            pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 0);
            ASSERT_GT(inked(), 100u);
            pfd_draw_object(widget, o, PFD_DRAW_ERASE, 0);
            EXPECT_EQ(inked(), 0u);
        }
    }
}

TEST_F(PixelDraw, RemovingTheHighlightLeavesNoTrace)
{
    pfd_object *a = arrow({{50, 100}, {200, 100}, {200, 250}});
    pfd_draw_object(widget, a, PFD_DRAW_HIGHLIGHT, 0);
    ASSERT_GT(inked(), 200u);
    // The arrow was never drawn normally, so zero ink here means that removing the highlight
    // leaves no plain line behind either.
    pfd_draw_object(widget, a, PFD_DRAW_UNHIGHLIGHT, 0);
    EXPECT_EQ(inked(), 0u);
}

TEST_F(PixelDraw, ErasedArrowLeavesNoTrace)
{
    for (char head : {'H', 'T', 'B'}) {
        for (int32_t type = 1; type <= 5; ++type) {
            use_image(400, 300);
            pfd_object *a = arrow({{50, 100}, {200, 100}, {200, 250}, {350, 250}});
            for (pfd_object *seg : segments_of(a)) {
                arrow_geom(seg)->head_style = head;
                arrow_geom(seg)->arrow_type = type;
                arrow_geom(seg)->perp = 1;
                // Types 1 to 5 give corners 1, 2, 0, 1, 2, so the three corner values are covered
                // without another loop.
                arrow_geom(seg)->corner = static_cast<uint8_t>(type % 3);
            }
            pfd_draw_object(widget, a, PFD_DRAW_NORMAL, 0);
            ASSERT_GT(inked(), 300u);
            pfd_draw_object(widget, a, PFD_DRAW_ERASE, 0);
            EXPECT_EQ(inked(), 0u) << "head " << head << " type " << type;
        }
    }
}

// Every shape in every style on one picture: each interior shows the fill
// colour (or the background when hollow). With TRELVEX_GALLERY set to a
// folder the picture is written there as shapes.png for a person to look at.
TEST_F(PixelDraw, GalleryOfEveryShapeAndStyle)
{
    use_image(23 * 90 + 20, 8 * 70 + 20);
    for (int32_t type = 2; type <= 24; ++type) {
        for (int32_t style = 0; style < 8; ++style) {
            // Cells are 90 by 70 inside a margin of 10: type 2 style 0 is centred at (55, 45),
            // type 24 style 7 at (2035, 535).
            const int32_t cx = 10 + (type - 2) * 90 + 45, cy = 10 + style * 70 + 35;
            pfd_object *o = node(type, cx, cy, 70, 46);
            o->shape_style = static_cast<uint8_t>(style);
            o->style_width = 4;
            o->line_width = 1;
            if (type != 4 && type != 22) subdiagram(o);
            pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 0);
            if (type == 4 || type == 22 || type == 23 || type == 24) continue;
            const duv::Rgb8 inside = at(cx - 5, cy);
            // Type 5 does not follow the hollow bit: styles 4 and 5 show kFrameS, the others
            // kFrameX. For the remaining shapes bit 0 of the style means hollow, so style 6 is
            // filled and style 7 is white.
            if (type == 5)
                EXPECT_EQ(inside, rgb8(style == 4 || style == 5 ? kFrameS : kFrameX)) << type << "/" << style;
            else
                EXPECT_EQ(inside, rgb8(style & 1 ? kWhite : kFill)) << type << "/" << style;
        }
    }
    if (const char *folder = std::getenv("TRELVEX_GALLERY")) {
        EXPECT_EQ(image->write_png(std::string(folder) + "/shapes.png"), HOST_OK);
    }
}

}  // namespace
}  // namespace drawtest
