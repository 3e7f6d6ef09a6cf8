// test_draw_support.cpp: selection frames, the tool palette, contrast and brightness of colours.
#include "draw_fixture.h"

#include "interact/palette.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace drawtest {
namespace {

// ---- selection frames -------------------------------------------------------------

class Frames : public DrawTest {
protected:
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        for (const auto &c : calls_of(duv::DrawOp::line)) out.push_back(c.to_string());
        return out;
    }
};

TEST_F(Frames, AFrameAroundTheNodeWithTicksWhenItIsTheOnlySelection)
{
    pfd_object *o = styled_node(2, 0);  // 100..200 by 70..130
    o->line_width = 4;                  // the frame stands off by 4 / 2 + 5
    // The third argument picks the action: the tests pass 3 to show the frame and 4 to take it
    // away.
    pfd_draw_handles(widget, o, 3);
    const auto rects = calls_of(duv::DrawOp::rect);
    ASSERT_FALSE(rects.empty());
    // The node is 100 by 60, so standing off by 7 on each side puts the corner at (93, 63) and
    // makes the frame 114 by 74.
    EXPECT_EQ(rects[0].to_string(), "rect 93 63 114 74 fill=0");
    EXPECT_EQ(calls_of(duv::DrawOp::set_line)[0].to_string(), "set_line width=1 style=2 mode=0");
    const auto ticks = lines();
    // The ticks are checked by their place in the drawing order, so reordering them breaks the
    // test. Those compared are 10 long: one starts at the frame's corner, the other is centred on
    // the node's middle, y 100.
    ASSERT_EQ(ticks.size(), 12u);
    EXPECT_EQ(ticks[0], "line 93 63 103 63");
    EXPECT_EQ(ticks[8], "line 93 95 93 105");  // the middle of the left edge
    // The node is drawn again over the frame's inside.
    EXPECT_EQ(signature(recorder().calls(), letters(o)).substr(0, 7), "rect0:K");
    EXPECT_NE(drawn(o).find("rect1:F"), std::string::npos);
}

TEST_F(Frames, NoTicksInAMultipleSelectionOrOnFixedSizeNodes)
{
    pfd_object *o = styled_node(2, 0);
    widget->selection_count = 2;
    pfd_draw_handles(widget, o, 3);
    EXPECT_TRUE(lines().empty());
    // The count goes back from 2 before growable is cleared, so that the second half shows the
    // effect of growable alone.
    widget->selection_count = 0;
    o->growable = 0;
    recorder().clear();
    pfd_draw_handles(widget, o, 3);
    EXPECT_TRUE(lines().empty());
}

TEST_F(Frames, ErasingPaintsTheFrameOverInTheBackground)
{
    pfd_object *o = styled_node(3, 0);
    pfd_draw_handles(widget, o, 4);
    const auto rects = calls_of(duv::DrawOp::rect);
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects[0].to_string(), "rect 95 65 110 70 fill=0");
    EXPECT_EQ(calls_of(duv::DrawOp::set_line)[0].to_string(), "set_line width=3 style=0 mode=0");
    EXPECT_EQ(signature(recorder().calls(), letters(o)).substr(0, 7), "rect0:B");
}

TEST_F(Frames, TitlesAndTextsBeingEditedGetNoFrameAndArrowsAreHighlighted)
{
    pfd_object *title = styled_node(22, 0);
    pfd_draw_handles(widget, title, 3);
    // The whole signature is compared, so an unfilled rectangle, which would read rect0, cannot
    // slip in.
    EXPECT_EQ(drawn(title), "rect1:B text:T");
    pfd_object *note = styled_node(4, 0);
    // A type 4 node loses its frame here because the caret is in it; the title above needs no such
    // condition.
    widget->caret.object = note;
    recorder().clear();
    pfd_draw_handles(widget, note, 3);
    EXPECT_EQ(drawn(note), "rect1:B text:T");
    widget->caret.object = nullptr;
    pfd_object *a = arrow({{100, 100}, {200, 100}});
    recorder().clear();
    pfd_draw_handles(widget, a, 3);
    // For an arrow the check is on the state stored in the object, not on the recorded calls.
    EXPECT_EQ(a->draw_state, PFD_DRAW_HIGHLIGHT);
}

// ---- tool palette ----------------------------------------------------------------------

class Palette : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        region.x2 = 399;
        region.y2 = 399;
        widget->region = &region;
        pfd_palette_setup(widget);
        widget->palette_visible = 1;
        defaults->palette_black = black;
        defaults->palette_grey = grey;
    }
    // The widget keeps a pointer to this record, so it is a member of the fixture and not a local
    // of SetUp.
    host_region region{};
};

TEST_F(Palette, TheCurrentToolShowsTheInteriorColourOfNewNodes)
{
    pfd_palette_draw_entry(widget, 2, 1);
    // The three colours have to differ: a map keeps the first of equal keys, and the signature
    // would then name two colours by one letter.
    std::map<host_color, char> names = {{defaults->fill_color, 'F'}, {black, 'K'}, {grey, 'G'}};
    EXPECT_EQ(signature(recorder().calls(), names), "rect1:G poly5x4:F poly1x5:K");
    recorder().clear();
    pfd_palette_draw_entry(widget, 2, 0);
    // Between the two calls the filled polygon alone changes, from F for the current tool to K;
    // the grey base and the black outline stay.
    EXPECT_EQ(signature(recorder().calls(), names), "rect1:G poly5x4:K poly1x5:K");
    // The entry's own strip: 20 pixels wide from 8 right of the strip's edge, entry 0 below y 5.
    EXPECT_EQ(calls_of(duv::DrawOp::rect)[0].to_string(), "rect 6 5 24 23 fill=1");
}

TEST_F(Palette, PropertyEntriesShowTheirCurrentValue)
{
    auto picture = [&](int32_t code) {
        // Clearing first makes the dump hold one entry's calls, so two pictures of the same code
        // differ only through the setting changed between them.
        recorder().clear();
        pfd_palette_draw_entry(widget, code, 0);
        return recorder().dump();
    };
    const std::string head_h = picture(30);
    widget->arrow_head_choice = 'B';
    EXPECT_NE(picture(30), head_h);
    // Two explicit values are compared, 2 and then 0, so the result does not depend on the corner
    // that the set-up left.
    defaults->arrow_corner = 2;
    const std::string corner_2 = picture(31);
    defaults->arrow_corner = 0;
    EXPECT_NE(picture(31), corner_2);
    const std::string back_off = picture(27);
    widget->compress_level = 1;
    EXPECT_NE(picture(27), back_off);
    widget->compress_level = 0;
    for (int32_t code : {24, 27, 28, 29, 30, 31, 32, 33, 34, 35, 3, 14, 21}) EXPECT_FALSE(picture(code).empty()) << code;
    // A code that stands for no entry records no calls at all, not even a base rectangle.
    EXPECT_TRUE(picture(99).empty());
}

TEST_F(Palette, TheStripIsClippedFilledBoxedAndEveryEntryDrawn)
{
    pfd_palette_draw(widget, nullptr, 0);
    const auto clips = calls_of(duv::DrawOp::clip);
    ASSERT_FALSE(clips.empty());
    EXPECT_EQ(clips[0].to_string(), "clip [0 0 37 399]");
    const auto rects = calls_of(duv::DrawOp::rect);
    ASSERT_FALSE(rects.empty());
    // Clips are given by inclusive corners and rectangles by size: columns 0 to 37 are 38 wide,
    // rows 0 to 399 are 400 high.
    EXPECT_EQ(rects[0].to_string(), "rect 0 0 38 400 fill=1");
    // Two raised boxes (a band each) among the icons.
    size_t bands = 0;
    // Each match adds 1. The second point is looked at only after v[1] is found to be 6, and it is
    // the pair of tests that tells a band from the icons' polygons.
    for (const auto &c : calls_of(duv::DrawOp::polygon)) bands += c.v[1] == 6 && c.points[1].x == 2;
    EXPECT_EQ(bands, 2u);
    widget->palette_visible = 0;
    recorder().clear();
    pfd_palette_draw(widget, nullptr, 0);
    EXPECT_TRUE(recorder().calls().empty());
}

// ---- contrast and brightness ------------------------------------------------------------

TEST_F(DrawTest, ContrastIsBlackOnlyOnColoursMuchNearerWhite)
{
    defaults->black_rgb[0] = defaults->black_rgb[1] = defaults->black_rgb[2] = 0;
    defaults->white_rgb[0] = defaults->white_rgb[1] = defaults->white_rgb[2] = 65535;
    EXPECT_EQ(pfd_contrast_color(widget, white), black);
    // Mid grey is 128 steps from black and 127 from white in each channel and still gets white, so
    // being slightly nearer to white is not enough. Yellow, below, differs from white in one
    // channel and from black in two, and gets black.
    EXPECT_EQ(pfd_contrast_color(widget, rgb(0x808080)), white);
    EXPECT_EQ(pfd_contrast_color(widget, black), white);
    EXPECT_EQ(pfd_contrast_color(widget, rgb(0xFFFF00)), black);
}

TEST(Brightness, ScalesTheValueOrLightensAFullColour)
{
    struct Case {
        uint16_t in[3];
        double factor;
        uint16_t out[3];
    };
    // When the largest channel reaches the top the ratios are kept: 40000 doubled would be 80000,
    // so it becomes 65535 and 20000 becomes half of that. A channel already full cannot grow, so
    // the others move towards it: 1.5 lifts 0 halfway, to 32768.
    const Case cases[] = {
        {{40000, 20000, 10000}, 0.5, {20000, 10000, 5000}},
        {{40000, 20000, 10000}, 1.5, {60000, 30000, 15000}},
        {{40000, 20000, 10000}, 9.0, {65535, 32768, 16384}},  // the factor is held at 2
        {{40000, 20000, 10000}, -1, {0, 0, 0}},
        {{65535, 0, 0}, 1.5, {65535, 32768, 32768}},            // full value: desaturated
        {{65535, 0, 0}, 2.0, {65535, 65535, 65535}},
        {{30000, 30000, 30000}, 2.0, {60000, 60000, 60000}},    // grey stays grey
        {{0, 0, 0}, 2.0, {0, 0, 0}},
        {{0, 65535, 32768}, 0.5, {0, 32768, 16384}},
    };
    for (const Case &c : cases) {
        // The output starts with values that no case expects, so a function that writes nothing
        // fails.
        uint16_t out[3] = {1, 2, 3};
        pfd_scale_brightness(c.in, out, c.factor);
        // The tolerance of 1 covers rounding, as half of 65535 is 32767.5.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(out[i], c.out[i], 1) << c.in[0] << "," << c.in[1] << "," << c.in[2] << " x" << c.factor;
    }
}

}  // namespace
}  // namespace drawtest
