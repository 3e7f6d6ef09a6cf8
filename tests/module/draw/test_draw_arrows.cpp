// test_draw_arrows.cpp: arrows on the recorder: lines and corners, heads and their sizes, highlight bands, dots, texts, curves.
#include "draw_fixture.h"

#include <string>
#include <vector>

namespace drawtest {
namespace {

// Builds an arrow from its points, draws it and reads the recorder back as strings. heads() and
// lines() report the calls since the last clear, which draw() does first, so they describe the
// latest drawing.
class ArrowDraw : public DrawTest {
protected:
    // An arrow through the points with every segment set alike.
    pfd_object *chain(std::initializer_list<testsupport::Point> points, char head = 'H', int32_t arrow_type = 2,
                      int32_t corner = 2, int32_t perp = 0)
    {
        // arrow() returns the first segment. Each segment carries a style of its own, so all are
        // set here; a test that changes the returned segment alone leaves the others as they were.
        pfd_object *first = arrow(points);
        for (pfd_object *seg : segments_of(first)) {
            pfd_arrow *a = arrow_geom(seg);
            a->head_style = head;
            a->arrow_type = arrow_type;
            a->corner = static_cast<uint8_t>(corner);
            a->perp = static_cast<uint8_t>(perp);
        }
        return first;
    }

    std::string draw(pfd_object *first, int32_t mode = PFD_DRAW_NORMAL)
    {
        recorder().clear();
        pfd_draw_object(widget, first, mode, 0);
        return drawn(first);
    }

    static std::string points_of(const duv::DrawCall &c)
    {
        std::string out;
        for (const host_point &p : c.points) out += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
        return out;
    }

    // The filled four-point polygons: the heads of types 1, 2 and others.
    static std::vector<std::string> heads()
    {
        std::vector<std::string> out;
        // v[0] is the polygon's kind and v[1] its number of points, the two numbers in the token
        // poly5x4.
        for (const auto &c : calls_of(duv::DrawOp::polygon))
            if (c.v[0] == 5 && c.v[1] == 4) out.push_back(points_of(c));
        return out;
    }

    static std::vector<std::string> lines()
    {
        std::vector<std::string> out;
        for (const auto &c : calls_of(duv::DrawOp::line)) out.push_back(c.to_string());
        return out;
    }
};

TEST_F(ArrowDraw, HeadsSitAtTheEndsTheHeadStyleNames)
{
    struct Case {
        char head;
        std::vector<std::string> expected;
    };
    // An outline runs from one side over the tip to the other side and ends at the notch. The tips
    // are the chain's last and first points; the two corners between get no head. With 'B' the
    // tail's head is drawn first.
    const std::string at_head = "(289,206)(300,200)(289,195)(289,200)";
    const std::string at_tail = "(111,106)(100,100)(111,95)(111,100)";
    const Case cases[] = {{'H', {at_head}}, {'T', {at_tail}}, {'B', {at_tail, at_head}}, {' ', {}}, {0, {}}};
    for (const Case &c : cases) {
        pfd_object *a = chain({{100, 100}, {200, 100}, {200, 200}, {300, 200}}, c.head);
        draw(a);
        EXPECT_EQ(heads(), c.expected) << "head style '" << c.head << "'";
    }
}

TEST_F(ArrowDraw, HeadOutlineFollowsArrowTypeAndSize)
{
    struct Case {
        int32_t type, width, length, line_width;
        std::string head;
    };
    // The numbers fit a back edge at length plus line width behind the tip: 10 + 1 gives 289 and
    // 10 + 5 gives 285. They also fit sides at width plus half the line width, with halves rounded
    // up: 5.5 gives 206 and 195, 7.5 gives 208 and 193. With no width, the length of 10 is used as
    // it is and the outline is flat.
    const Case cases[] = {
        {2, 5, 10, 1, "(289,206)(300,200)(289,195)(289,200)"},   // notch at the back: a plain triangle
        {1, 5, 10, 1, "(289,206)(300,200)(289,195)(292,200)"},   // notched
        {7, 5, 10, 1, "(289,206)(300,200)(289,195)(300,200)"},   // other types: notch at the tip
        {2, 0, 10, 1, "(290,200)(300,200)(290,200)(290,200)"},   // no width: length ARROW_LENGTH
        {2, 5, 10, 5, "(285,208)(300,200)(285,193)(285,200)"},   // thick lines grow the head
    };
    for (const Case &c : cases) {
        defaults->arrow_width = c.width;
        defaults->arrow_length = c.length;
        pfd_object *a = chain({{200, 200}, {300, 200}}, 'H', c.type);
        a->line_width = c.line_width;
        draw(a);
        // Stops the test here if no head was drawn, since the next line reads the first one.
        ASSERT_EQ(heads().size(), 1u) << "type " << c.type;
        EXPECT_EQ(heads()[0], c.head) << "type " << c.type << " width " << c.width;
    }
}

TEST_F(ArrowDraw, HeadsTurnWithTheSegment)
{
    // The first outline point lies to the right of the segment's direction: x 95 when it runs
    // down, y 95 when it runs left. The two sides are 5 and 6 away because 5.5 is rounded up on
    // both.
    pfd_object *down = chain({{100, 100}, {100, 200}});
    draw(down);
    EXPECT_EQ(heads(), (std::vector<std::string>{"(95,189)(100,200)(106,189)(100,189)"}));
    pfd_object *left = chain({{300, 100}, {200, 100}});
    draw(left);
    EXPECT_EQ(heads(), (std::vector<std::string>{"(211,95)(200,100)(211,106)(211,100)"}));
}

TEST_F(ArrowDraw, HalfAndBarHeads)
{
    pfd_object *half = chain({{200, 200}, {300, 200}}, 'H', 3);
    draw(half);
    EXPECT_TRUE(heads().empty());
    std::vector<std::string> l = lines();
    // Guards the index below, which would wrap around with fewer than two lines. The last two
    // lines are the head: one barb and a stroke along the shaft.
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[l.size() - 2], "line 289 195 300 200");
    EXPECT_EQ(l.back(), "line 289 200 300 200");

    pfd_object *bars = chain({{200, 200}, {300, 200}}, 'H', 4);
    // The first two lines are the shaft. The background rectangle then clears its last 15 pixels,
    // from 285 to 300, and two bars go in 2 above and 2 below the axis; drawn earlier, they would
    // be wiped out.
    EXPECT_EQ(draw(bars), "line:O line:O rect1:B line:O line:O");
    EXPECT_EQ(calls_of(duv::DrawOp::rect)[0].to_string(), "rect 285 195 15 10 fill=1");
    l = lines();
    EXPECT_EQ(l[2], "line 287 198 298 198");
    EXPECT_EQ(l[3], "line 287 202 298 202");

    pfd_object *slashed = chain({{300, 200}, {200, 200}}, 'T', 5);
    // Type 5 draws what type 4 does and adds a slash as its last line.
    EXPECT_EQ(draw(slashed), "line:O line:O rect1:B line:O line:O line:O");
    EXPECT_EQ(calls_of(duv::DrawOp::rect)[0].to_string(), "rect 300 195 15 10 fill=1");
    EXPECT_EQ(lines().back(), "line 313 195 302 205");
}

TEST_F(ArrowDraw, SelectedOrHighlightedArrowsHaveNoHeads)
{
    pfd_object *a = chain({{100, 100}, {200, 100}}, 'B');
    a->selected = 1;
    draw(a);
    EXPECT_TRUE(heads().empty());
    // Deselected first, so that in the loop the mode alone is what suppresses the heads. The plain
    // draw at the end shows that both heads come back.
    a->selected = 0;
    for (int32_t mode : {PFD_DRAW_HIGHLIGHT, PFD_DRAW_UNHIGHLIGHT}) {
        draw(a, mode);
        EXPECT_TRUE(heads().empty()) << "mode " << mode;
    }
    draw(a);
    EXPECT_EQ(heads().size(), 2u);
}

TEST_F(ArrowDraw, LastSolidSegmentIsDrawnToItsMiddleThenWhole)
{
    pfd_object *a = chain({{100, 100}, {200, 100}}, ' ');
    a->line_width = 3;
    draw(a);
    // The middle of 100 to 200 is 150. The half line goes out with line mode 0 and the whole one
    // over it with mode 1, as the two settings below show.
    EXPECT_EQ(lines(), (std::vector<std::string>{"line 100 100 150 100", "line 100 100 200 100"}));
    const auto settings = calls_of(duv::DrawOp::set_line);
    EXPECT_EQ(settings[0].to_string(), "set_line width=3 style=0 mode=0");
    EXPECT_EQ(settings[1].to_string(), "set_line width=3 style=0 mode=1");
}

TEST_F(ArrowDraw, CornersByCornerStyle)
{
    struct Case {
        int32_t corner;
        std::vector<std::string> lines;
        std::string arc;
    };
    // With radius 12 and the corner at (200,100), styles 0 and 1 end the first line at 188 and
    // start the second at 112. Style 0 closes the gap with an arc of 5760, which is 90 degrees in
    // 64ths; style 1 draws a slanted line before the others; style 2 runs both lines into the
    // corner. The 156 is the middle of 112 to 200, from the half line of the last segment.
    const Case cases[] = {
        {0, {"line 100 100 188 100", "line 200 112 200 156", "line 200 112 200 200"}, "arc 188 112 12 12 start=0 extent=5760"},
        {1, {"line 188 100 200 112", "line 100 100 188 100", "line 200 112 200 156", "line 200 112 200 200"}, ""},
        {2, {"line 100 100 200 100", "line 200 100 200 150", "line 200 100 200 200"}, ""},
    };
    for (const Case &c : cases) {
        pfd_object *a = chain({{100, 100}, {200, 100}, {200, 200}}, ' ', 2, c.corner, 1);
        draw(a);
        EXPECT_EQ(lines(), c.lines) << "corner " << c.corner;
        const auto arcs = calls_of(duv::DrawOp::arc);
        if (c.arc.empty()) {
            EXPECT_TRUE(arcs.empty());
        } else {
            ASSERT_EQ(arcs.size(), 1u);
            EXPECT_EQ(arcs[0].to_string(), c.arc);
        }
    }
}

TEST_F(ArrowDraw, CornerRadiusIsBoundByHalfTheShorterSegment)
{
    // The middle segment is 12 long, so half of it, 6, wins over the radius of 10. A larger radius
    // would make the two corners overlap on that segment.
    defaults->corner_radius = 10;
    pfd_object *a = chain({{100, 100}, {200, 100}, {200, 112}, {300, 112}}, ' ', 2, 0, 1);
    draw(a);
    const auto arcs = calls_of(duv::DrawOp::arc);
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_EQ(arcs[0].v[2], 6);
    EXPECT_EQ(arcs[1].v[2], 6);
    EXPECT_EQ(arcs[0].to_string(), "arc 194 106 6 6 start=0 extent=5760");
    EXPECT_EQ(arcs[1].to_string(), "arc 206 106 6 6 start=11520 extent=5760");
}

TEST_F(ArrowDraw, CornersOnlyWithPerpendicularChainsThatShowHeads)
{
    // Both chains ask for corner style 0. The first lacks `perp`; the second has it but is
    // selected.
    pfd_object *free_chain = chain({{100, 100}, {200, 100}, {200, 200}}, 'H', 2, 0, 0);
    draw(free_chain);
    EXPECT_TRUE(calls_of(duv::DrawOp::arc).empty());
    pfd_object *selected = chain({{100, 100}, {200, 100}, {200, 200}}, 'H', 2, 0, 1);
    selected->selected = 1;
    draw(selected);
    EXPECT_TRUE(calls_of(duv::DrawOp::arc).empty());
}

// A repaint draws a chain with heads unless a segment of it is selected, the
// last one too; another arrow's selection changes nothing for it.
TEST_F(ArrowDraw, RepaintDrawsHeadsOnlyOnChainsWithNoSegmentSelected)
{
    pfd_object *a = chain({{100, 100}, {200, 100}, {200, 200}, {300, 200}});
    pfd_object *b = chain({{100, 300}, {200, 300}});
    // Repaints the whole widget instead of one arrow, so the heads of both chains come back, in
    // the order the chains were made.
    const auto repaint_heads = [&] {
        recorder().clear();
        pfd_repaint_rects(widget, nullptr, 0);
        return heads();
    };
    const std::string head_a = "(289,206)(300,200)(289,195)(289,200)";
    const std::string head_b = "(189,306)(200,300)(189,295)(189,300)";
    EXPECT_EQ(repaint_heads(), (std::vector<std::string>{head_a, head_b}));
    // Selects the last segment, not the first, to show that the whole chain is searched for a
    // selection.
    segments_of(a).back()->selected = 1;
    EXPECT_EQ(repaint_heads(), std::vector<std::string>{head_b});
    segments_of(a).back()->selected = 0;
    b->selected = 1;
    EXPECT_EQ(repaint_heads(), std::vector<std::string>{head_a});
}

TEST_F(ArrowDraw, HighlightIsAHollowBandWithHandlesWhenNothingElseIsSelected)
{
    pfd_object *a = chain({{100, 100}, {200, 100}, {200, 200}});
    EXPECT_EQ(draw(a, PFD_DRAW_HIGHLIGHT),
              "line:K line:B rect1:B rect50:K line:K line:B rect1:B rect50:K rect1:B rect50:K");
    const auto settings = calls_of(duv::DrawOp::set_line);
    EXPECT_EQ(settings[0].to_string(), "set_line width=11 style=2 mode=0");
    EXPECT_EQ(settings[1].to_string(), "set_line width=9 style=0 mode=0");
    const auto rects = calls_of(duv::DrawOp::rect);
    EXPECT_EQ(rects[0].to_string(), "rect 95 95 11 11 fill=1");
    EXPECT_EQ(rects.back().to_string(), "rect 195 195 11 11 fill=50");
    EXPECT_EQ(calls_of(duv::DrawOp::set_back_color).size(), 2u);

    // A count of 0 keeps the bands and drops the handles.
    widget->selection_count = 0;
    EXPECT_EQ(draw(a, PFD_DRAW_HIGHLIGHT), "line:K line:B line:K line:B");
    widget->selection_count = -1;
    EXPECT_EQ(draw(a, PFD_DRAW_UNHIGHLIGHT), "line:B rect1:B line:B rect1:B rect1:B");
    EXPECT_EQ(calls_of(duv::DrawOp::set_line)[0].to_string(), "set_line width=15 style=0 mode=0");
}

TEST_F(ArrowDraw, EraseDrawsLinesAndHeadsInTheBackground)
{
    pfd_object *a = chain({{100, 100}, {200, 100}}, 'H');
    EXPECT_EQ(draw(a, PFD_DRAW_ERASE), "line:B line:B poly5x4:B");
    // The mode stays in the segment's draw_state, where pfd_paint_arrow(), which is given no mode,
    // finds it.
    EXPECT_EQ(a->draw_state, PFD_DRAW_ERASE);
}

TEST_F(ArrowDraw, ArrowsThatStartOnAnotherArrowShowADotUnlessTheirHeadIsThere)
{
    pfd_object *trunk = chain({{100, 100}, {300, 100}});
    for (char head : {'H', ' ', 'T', 'B'}) {
        pfd_object *branch = chain({{200, 100}, {200, 200}}, head);
        // The branch's tail at (200,100) touches the trunk. 'T' and 'B' put a head there and need
        // no dot; 'H' has its head at the far end. The dot is a full circle, 360 * 64 = 23040, of
        // radius 3.
        arrow_geom(branch)->tail_node = trunk;
        draw(branch);
        const auto pies = calls_of(duv::DrawOp::pie);
        if (head == 'H' || head == ' ') {
            ASSERT_EQ(pies.size(), 1u) << head;
            EXPECT_EQ(pies[0].to_string(), "pie 200 100 3 3 start=0 extent=23040");
        } else {
            EXPECT_TRUE(pies.empty()) << head;
        }
    }
}

TEST_F(ArrowDraw, AnyOfItsSegmentsDrawsTheWholeArrow)
{
    pfd_object *a = chain({{100, 100}, {200, 100}, {200, 200}}, ' ');
    pfd_object *second = arrow_geom(a)->next_seg;
    // Passing the second segment still draws from the chain's first point and sets the state of
    // the first segment.
    draw(second);
    EXPECT_EQ(lines().front(), "line 100 100 200 100");
    EXPECT_EQ(a->draw_state, PFD_DRAW_NORMAL);
    EXPECT_EQ(widget->current_object, widget->first_object);
}

TEST_F(ArrowDraw, PendingMoveShiftsEverySegmentAndAnchorsFollowTheTextPlace)
{
    pfd_object *a = chain({{100, 100}, {200, 100}, {200, 200}}, ' ');
    pfd_object *second = arrow_geom(a)->next_seg;
    second->text_pos = 0.25;
    widget->move_dx = 10;
    widget->move_dy = -5;
    draw(a);
    // The draw has written the move into the stored points, so the deltas are set back to 0 here
    // before the results are read.
    widget->move_dx = widget->move_dy = 0;
    EXPECT_EQ(arrow_geom(a)->tail_x, 110);
    EXPECT_EQ(arrow_geom(a)->tail_y, 95);
    EXPECT_EQ(arrow_geom(second)->head_x, 210);
    EXPECT_EQ(arrow_geom(second)->head_y, 195);
    // The moved second segment runs down from 95 to 195 at x 210; a quarter of the way along is 95
    // + 0.25 * 100 = 120.
    EXPECT_EQ(second->anchor_x, 210);
    EXPECT_EQ(second->anchor_y, 120);
}

TEST_F(ArrowDraw, SegmentTextClearsItsBoxesAndIsDrawnOnlyInNormalMode)
{
    pfd_object *a = chain({{100, 100}, {200, 100}}, ' ');
    set_text(a, "Go");
    a->layout_dirty = 0;
    widget->arrow_text_off = 1;  // keep the layout from moving the lines
    draw(a);
    EXPECT_TRUE(calls_of(duv::DrawOp::text).empty());
    widget->arrow_text_off = 0;
    recorder().clear();
    // Painting the arrow directly, now with texts switched on, lays out the line and draws it.
    pfd_paint_arrow(widget, a);
    // The layout placed the line; the boxes follow it.
    const auto rects = calls_of(duv::DrawOp::rect);
    // The middle box takes the line's width plus 10 on either side; the first and the last are 5
    // high. All three come before the text in the background colour, so the shaft does not run
    // through it.
    ASSERT_EQ(rects.size(), 3u);
    const pfd_text_line *line = a->first_line;
    EXPECT_EQ(rects[1].v[0], line->x - 10);
    EXPECT_EQ(rects[1].v[2], line->width + 20);
    EXPECT_EQ(rects[0].v[3], 5);
    EXPECT_EQ(rects[2].v[3], 5);
    EXPECT_EQ(drawn(a), "line:O line:O rect1:B rect1:B rect1:B text:T");
    // An erased arrow must not get its text back, so this state leaves it out.
    a->draw_state = PFD_DRAW_ERASE;
    recorder().clear();
    pfd_paint_arrow(widget, a);
    EXPECT_TRUE(calls_of(duv::DrawOp::text).empty());
}

TEST_F(ArrowDraw, CurvedArrowsTraceAQuarterEllipseAndKeepTheirFlag)
{
    pfd_object *a = chain({{100, 100}, {200, 100}, {200, 200}}, ' ');
    arrow_geom(a)->curve = 1;
    draw(a);
    EXPECT_EQ(arrow_geom(a)->curve, 1);
    const auto tos = calls_of(duv::DrawOp::line_to);
    // One move_to starts the curve and 99 short strokes follow it. The straight way between the
    // ends passes (150,150), so a middle point with x above and y below 150 shows the bend towards
    // the corner at (200,100).
    ASSERT_EQ(tos.size(), 99u);
    EXPECT_EQ(calls_of(duv::DrawOp::move_to)[0].to_string(), "move_to 100 100");
    // It bends through the corner's side and ends near the last point.
    EXPECT_NEAR(tos.back().v[0], 200, 3);
    EXPECT_NEAR(tos.back().v[1], 200, 3);
    EXPECT_GT(tos[49].v[0], 150);
    EXPECT_LT(tos[49].v[1], 150);
    const auto rects = calls_of(duv::DrawOp::rect);
    // One hollow square of 4 by 4 is centred on each point of the chain, hence 98 for 100.
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0].to_string(), "rect 98 98 4 4 fill=0");
    EXPECT_EQ(rects[1].to_string(), "rect 198 98 4 4 fill=0");
    EXPECT_EQ(rects[2].to_string(), "rect 198 198 4 4 fill=0");
}

TEST_F(ArrowDraw, LongerChainsBecomeSeveralCurves)
{
    pfd_object *a = chain({{100, 100}, {200, 100}, {200, 200}, {300, 200}}, ' ');
    recorder().clear();
    // Three segments have two corners and give two curves. They meet in the middle of the segment
    // they share, (200,150), where the second one starts. chain() does not set the curve flag, yet
    // it is 1 after this call.
    pfd_paint_arrow_curve(widget, a, PFD_DRAW_NORMAL, 0);
    EXPECT_EQ(calls_of(duv::DrawOp::move_to).size(), 2u);
    EXPECT_EQ(calls_of(duv::DrawOp::move_to)[1].to_string(), "move_to 200 150");
    EXPECT_EQ(arrow_geom(a)->curve, 1);
    // A single segment has no corner to bend around, so nothing is drawn even with the flag set.
    pfd_object *single = chain({{100, 100}, {200, 100}}, ' ');
    arrow_geom(single)->curve = 1;
    recorder().clear();
    pfd_paint_arrow_curve(widget, single, PFD_DRAW_NORMAL, 0);
    EXPECT_TRUE(recorder().primitives().empty());
}

}  // namespace
}  // namespace drawtest
