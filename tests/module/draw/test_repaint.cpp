// test_repaint.cpp: repainting rectangles on the recorder: passes, the title, grid, page breaks, markers, palette, buffering.
#include "draw_fixture.h"

#include "interact/palette.h"
#include "window/window.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace drawtest {
namespace {

// Repaints parts of a 400 by 300 region with pfd_repaint_rects and checks the drawing calls that a
// recorder collected. A test places objects, sets options on the widget or its defaults, repaints,
// and then compares call texts or the order of objects that drawn_order works out from the calls.
// Calls pile up in the recorder, so a second repaint in the same test needs a clear() before it.
// The buffering test splits the calls between two recorders, one for the window and one for the
// off-screen surface.
class Repaint : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        region.x2 = 399;
        region.y2 = 299;
        widget->region = &region;
        pfd_palette_setup(widget);
    }

    // The objects drawn, in order, by the rectangles each draw starts with:
    // a node by its base, an arrow by its first line.
    std::vector<pfd_object *> drawn_order(const std::vector<pfd_object *> &objects) const
    {
        // An object enters at the first call that matches it and is skipped afterwards, so the
        // result shows order and omissions but hides repeated drawing. Objects compared this way
        // need distinct starting points, or one call would match two of them.
        std::vector<pfd_object *> order;
        for (const duv::DrawCall &c : recorder().calls()) {
            for (pfd_object *o : objects) {
                if (std::find(order.begin(), order.end(), o) != order.end()) continue;
                if (starts(o, c)) order.push_back(o);
            }
        }
        return order;
    }

    static bool starts(pfd_object *o, const duv::DrawCall &c)
    {
        if (o->type == PFD_T_ARROW) {
            const pfd_arrow *a = arrow_geom(o);
            return c.op == duv::DrawOp::line && c.v[0] == a->tail_x && c.v[1] == a->tail_y;
        }
        const pfd_node_geom *g = node_geom(o);
        // v[4] is the fill flag; asking for 1 keeps a selection frame from being taken for the
        // node. The match needs a filled rectangle at the node's corner, so shapes drawn without
        // one are not found.
        return c.op == duv::DrawOp::rect && c.v[4] == 1 && c.v[0] == g->left && c.v[1] == g->top;
    }

    // widget->region points here for the whole test, so the record must outlive SetUp.
    host_region region{};
};

TEST_F(Repaint, PassesPutHollowNodesFirstAndArrowsByTheNodesOnTopOption)
{
    pfd_object *filled = styled_node(2, 0, 100, 100);
    pfd_object *link = arrow({{60, 200}, {300, 200}});
    pfd_object *hollow = styled_node(2, 1, 200, 100);
    pfd_object *filled_too = styled_node(2, 6, 300, 100);
    const std::vector<pfd_object *> all = {filled, link, hollow, filled_too};
    // Without memory to sort the objects in, the passes come out the same.
    for (bool memory : {true, false}) {
        for (int on_top = 0; on_top < 2; ++on_top) {
            defaults->nodes_on_top = static_cast<uint8_t>(on_top);
            recorder().clear();
            // From the first allocation on the host refuses, but just for this repaint; the
            // refusal is lifted before the results are compared and the next round begins.
            if (!memory) host->refuse_from_nth_allocation(1);
            pfd_repaint_rects(widget, nullptr, 0);
            host->allow_all_allocations();
            // The objects were created as filled, link, hollow, filled_too, so neither expected
            // order is plain list order. The option moves the arrow from last to first, and the
            // hollow node comes before the filled ones both times.
            const auto expected = on_top ? std::vector<pfd_object *>{link, hollow, filled, filled_too}
                                         : std::vector<pfd_object *>{hollow, filled, filled_too, link};
            EXPECT_EQ(drawn_order(all), expected) << "NODES_ON_TOP " << on_top << (memory ? "" : ", memory refused");
        }
    }
}

TEST_F(Repaint, EveryObjectOfALongListIsDrawnOnceInListOrder)
{
    std::vector<pfd_object *> nodes;
    // Thirty columns and twenty rows, 10 apart: the last node, i = 599, is centred at (350, 250).
    // The nodes overlap, but no two share a top left corner.
    for (int i = 0; i < 600; ++i) nodes.push_back(styled_node(2, 0, 60 + (i % 30) * 10, 60 + (i / 30) * 10));
    recorder().clear();
    pfd_repaint_rects(widget, nullptr, 0);
    // Each node's base, by its place (every node has a place of its own).
    std::map<std::pair<int32_t, int32_t>, pfd_object *> at;
    for (pfd_object *o : nodes) at[{node_geom(o)->left, node_geom(o)->top}] = o;
    std::vector<pfd_object *> order;
    for (const duv::DrawCall &c : recorder().calls())
        if (c.op == duv::DrawOp::rect && c.v[4] == 1) {
            // Looking up a corner that belongs to no node inserts a null, which then lands in the
            // order and fails the comparison.
            pfd_object *o = at[{c.v[0], c.v[1]}];
            // Only repeats in direct succession are merged. A node drawn again later would be
            // listed twice and fail, which drawn_order would not notice.
            if (order.empty() || order.back() != o) order.push_back(o);  // a node may draw its base twice
        }
    EXPECT_EQ(order, nodes);
}

TEST_F(Repaint, OnlyObjectsMeetingTheRectangleAreDrawnAndClippedToIt)
{
    pfd_object *left = styled_node(2, 0, 100, 100);
    pfd_object *right = styled_node(2, 0, 300, 220);
    // The nodes cover 50 to 150 by 70 to 130 and 250 to 350 by 190 to 250, so the first lies
    // wholly outside this rectangle.
    const host_rect rect = {250, 180, 399, 299};
    pfd_repaint_rects(widget, &rect, 1);
    EXPECT_EQ(drawn_order({left, right}), std::vector<pfd_object *>{right});
    const auto clips = calls_of(duv::DrawOp::clip);
    ASSERT_FALSE(clips.empty());
    EXPECT_EQ(clips[0].to_string(), "clip [250 180 399 299]");
}

// A stored width may be any 32-bit number: it draws as wide as the
// coordinates go, with no arithmetic leaving 32 bits (the sanitizer build
// stops on an overflow) and no loop running two billion times.
TEST_F(Repaint, WidthsBeyondTheCoordinatesDrawAsTheWidest)
{
    for (int32_t style : {2, 3, 6}) {
        pfd_object *n = styled_node(2, style, 100, 100);
        n->line_width = INT32_MAX;
        n->style_width = INT32_MAX;
    }
    widget->defaults->style_width = INT32_MAX;
    const host_rect rect = {0, 0, 399, 299};
    pfd_repaint_rects(widget, &rect, 1);
    // No exact shapes are compared: what counts is that the repaint came to an end and still drew
    // rectangles.
    EXPECT_FALSE(calls_of(duv::DrawOp::rect).empty());
}

TEST_F(Repaint, WholeAreaKeepsObjectsOffTheStrip)
{
    styled_node(2, 0, 100, 100);
    for (int visible = 0; visible < 2; ++visible) {
        widget->palette_visible = static_cast<uint8_t>(visible);
        recorder().clear();
        pfd_repaint_rects(widget, nullptr, 0);
        const auto clips = calls_of(duv::DrawOp::clip);
        ASSERT_FALSE(clips.empty());
        // The strip ends at column 37, so with the palette showing objects start at 39; with it
        // hidden a margin of 4 columns remains. The other edges are the region's own.
        EXPECT_EQ(clips[0].to_string(), visible ? "clip [39 0 399 299]" : "clip [4 0 399 299]");
    }
}

TEST_F(Repaint, TheBlankTitleAreaIsNeverPaintedByARepaintButTheTitleIsLast)
{
    pfd_object *blank = styled_node(22, 0, 200, 30);
    pfd_object *box = styled_node(2, 0, 200, 150);
    pfd_repaint_rects(widget, nullptr, 0);
    EXPECT_EQ(drawn_order({blank, box}), std::vector<pfd_object *>{box});
    widget->title_object = blank;
    defaults->title_on = 1;
    recorder().clear();
    pfd_repaint_rects(widget, nullptr, 0);
    // The title was created before the box, so coming after it is due to the title step and not to
    // list order.
    EXPECT_EQ(drawn_order({blank, box}), (std::vector<pfd_object *>{box, blank}));
    widget->dragging = 1;
    recorder().clear();
    pfd_repaint_rects(widget, nullptr, 0);
    EXPECT_EQ(drawn_order({blank, box}), std::vector<pfd_object *>{box});
    widget->title_object = nullptr;
}

TEST_F(Repaint, SelectedObjectsGetTheirFrameUnlessADragIsShown)
{
    pfd_object *o = styled_node(2, 0, 200, 150);
    o->selected = 1;
    widget->selection_count = 0;
    pfd_repaint_rects(widget, nullptr, 0);
    auto frames = calls_of(duv::DrawOp::rect);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].to_string(), "rect 145 115 110 70 fill=0");  // the node grown by 5 on each side
    widget->dragging = 1;
    recorder().clear();
    pfd_repaint_rects(widget, nullptr, 0);
    // The first rectangle is now the filled base of the node itself, so no frame was drawn before
    // it, although the object is still selected.
    EXPECT_EQ(calls_of(duv::DrawOp::rect)[0].to_string(), "rect 150 120 100 60 fill=1");
}

TEST_F(Repaint, RestoresTheCurrentObjectAndClearsTheMoveOffsets)
{
    pfd_object *a = styled_node(2, 0, 100, 100);
    pfd_object *b = styled_node(2, 0, 300, 100);
    widget->current_object = b;
    widget->move_dx = 4;
    host_device *device = widget->draw_device;
    pfd_repaint_rects(widget, nullptr, 0);
    EXPECT_EQ(widget->current_object, b);
    // The offset is used up by the repaint: the node's left edge goes from 50 to 54, and a zero
    // here keeps the next repaint from moving it again.
    EXPECT_EQ(widget->move_dx, 0);
    EXPECT_EQ(widget->draw_device, device);
    EXPECT_EQ(node_geom(a)->left, 54);  // the pending move reached the objects drawn
}

TEST_F(Repaint, GridPointsFallOnMultiplesOfTheGridRightOfTheStrip)
{
    widget->grid_visible = 1;
    defaults->grid = 50;
    // The next grid points, x 200 and y 150, fall outside this rectangle. The expected list runs
    // along x first and then down.
    const host_rect rect = {0, 0, 160, 120};
    pfd_repaint_rects(widget, &rect, 1);
    std::vector<std::string> points;
    for (const auto &c : calls_of(duv::DrawOp::point)) points.push_back(c.to_string());
    // Hidden palette: x from 50 (the strip's 35 rounded up to a grid step,
    // less the steps inside the strip) to 150, y from 50 to 100.
    EXPECT_EQ(points, (std::vector<std::string>{"point 50 50", "point 100 50", "point 150 50", "point 50 100",
                                                "point 100 100", "point 150 100"}));
    widget->compress_level = 1;
    recorder().clear();
    pfd_repaint_rects(widget, &rect, 1);
    EXPECT_TRUE(calls_of(duv::DrawOp::point).empty());
    widget->compress_level = 0;
}

TEST_F(Repaint, PageBreaksShowInTheCompressedView)
{
    widget->compress_level = 1;
    widget->factor = 50;
    defaults->dispbrks = 1;
    pfd_repaint_rects(widget, nullptr, 0);
    // f = 2: pages 399 / 2 + 35 = 234 wide and 299 / 2 = 149 high.
    std::vector<std::string> lines;
    for (const auto &c : calls_of(duv::DrawOp::line)) lines.push_back(c.to_string());
    // Halves are dropped: 399 / 2 is 199 and 299 / 2 is 149. The horizontal breaks fall at 149 and
    // 298, and the vertical one at 234 is drawn again with each of them, hence twice.
    EXPECT_EQ(lines, (std::vector<std::string>{"line 234 0 234 299", "line 0 149 399 149", "line 234 0 234 299",
                                               "line 0 298 399 298"}));
    defaults->dispbrks = 0;
    recorder().clear();
    pfd_repaint_rects(widget, nullptr, 0);
    EXPECT_TRUE(calls_of(duv::DrawOp::line).empty());
    widget->compress_level = 0;
}

TEST_F(Repaint, MarkerCursorsAreFilledPointersWithAnOutline)
{
    widget->markers[0] = pfd_marker{1, 100, 100};
    widget->markers[3] = pfd_marker{2, 200, 150};
    widget->markers[4] = pfd_marker{3, 10, 10};  // not shown
    pfd_repaint_rects(widget, nullptr, 0);
    const auto polys = calls_of(duv::DrawOp::polygon);
    // Two shown markers give a filled body and an outline each. Kind 2 swaps the two colours and
    // mirrors the shape: the same outline point lies 6 to the right of the first marker and 6 to
    // the left of the second, 18 below both.
    ASSERT_EQ(polys.size(), 4u);
    EXPECT_EQ(signature(recorder().calls(), {{white, 'W'}, {black, 'K'}}), "poly5x7:W poly1x8:K poly5x7:K poly1x8:W");
    EXPECT_EQ(polys[1].points[3].x, 106);
    EXPECT_EQ(polys[1].points[3].y, 118);
    EXPECT_EQ(polys[3].points[3].x, 194);  // mirrored
    EXPECT_EQ(polys[3].points[3].y, 168);
}

TEST_F(Repaint, NothingWhileSuppressed)
{
    styled_node(2, 0, 100, 100);
    widget->repaint_suspended = 1;
    pfd_repaint_rects(widget, nullptr, 0);
    EXPECT_TRUE(recorder().calls().empty());
}

TEST_F(Repaint, ThePaletteIsDrawnIntoTheStripWhenItShows)
{
    widget->palette_visible = 1;
    pfd_repaint_rects(widget, nullptr, 0);
    const auto clips = calls_of(duv::DrawOp::clip);
    ASSERT_FALSE(clips.empty());
    // The strip's clip is the last one set, so the palette is drawn after the objects.
    EXPECT_EQ(clips.back().to_string(), "clip [0 0 37 299]");  // the strip
    EXPECT_GT(calls_of(duv::DrawOp::polygon).size(), 4u);     // icons and raised boxes
}

TEST_F(Repaint, DoubleBufferingDrawsOffScreenAndCopiesTheAreaToTheWindow)
{
    duv::gfx().set_recorder_surfaces(true);
    duv::Window window(400, 300, nullptr);
    // The window takes over the recorder that the widget was drawing on, so recorder() shows what
    // reaches the window.
    window.record()->device = widget->draw_device;
    window.record()->class_color = white;
    widget->offscreen_device = duv::ops::host_gfx_create_surface(window.record(), 401, 301, nullptr);
    ASSERT_NE(widget->offscreen_device, nullptr);
    // The cast is unchecked and relies on recorder surfaces having been switched on before the
    // surface was created.
    auto *offscreen = static_cast<duv::RecorderDevice *>(duv::Device::from(widget->offscreen_device));
    styled_node(2, 0, 200, 150);
    widget->palette_visible = 1;
    pfd_repaint_rects(widget, nullptr, 0);
    // A single call on the window's recorder proves that the objects and the palette went to the
    // off-screen surface; afterwards draw_device must be the window's device again.
    ASSERT_EQ(recorder().calls().size(), 1u);
    EXPECT_EQ(recorder().calls()[0].to_string(), "copy_area 0 0 399 299 to 0 0");
    EXPECT_GT(offscreen->primitives().size(), 10u);
    EXPECT_EQ(widget->draw_device, window.record()->device);
    // With the palette hidden nothing is copied, so the window is drawn on directly.
    recorder().clear();
    widget->palette_visible = 0;
    pfd_repaint_rects(widget, nullptr, 0);
    EXPECT_TRUE(calls_of(duv::DrawOp::copy_area).empty());
    EXPECT_GT(recorder().primitives().size(), 3u);
    duv::ops::host_gfx_release(widget->offscreen_device);
    widget->offscreen_device = nullptr;
}

}  // namespace
}  // namespace drawtest
