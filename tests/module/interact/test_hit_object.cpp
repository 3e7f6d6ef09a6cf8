// Hit tests of one object: the border band of nodes (pfd_attach_test), the characters of a text
// (pfd_text_hit), the drill marker and the point and rectangle forms of pfd_hit_object.
#include "interact/hit.h"
#include "interact/hit_object.h"
#include "support/model_fixture.h"

namespace {

using testsupport::ModelTest;

// Probes single nodes and arrows with a point or a rectangle and checks what the hit routines
// report. The attach helper turns one pfd_attach_test call into a value: result 0 is a miss, 1 is
// inside and 2 is on the border band, where side, point and position are filled in as well. Other
// tests call the text, marker and whole-object routines directly, after placing text lines by hand
// so that the pixel arithmetic is known. A second fixture at the end searches the widget's object
// list and checks which of several overlapping objects wins.
class HitObjectTest : public ModelTest {
protected:
    struct Attach {
        int32_t result;
        char side;
        int x, y;
        double position;
    };
    // Side starts as '-', the value the rectangle table expects for results 0 and 1, so a side
    // reported without an attachment would show up.
    Attach attach(pfd_object *node, int x, int y)
    {
        pfd_attach_result r{};
        r.side = '-';
        const int32_t result = pfd_attach_test(widget, node, host_point{static_cast<int16_t>(x), static_cast<int16_t>(y)}, &r);
        return Attach{result, r.side, r.x, r.y, r.position};
    }
    static host_point at(int x, int y) { return host_point{static_cast<int16_t>(x), static_cast<int16_t>(y)}; }
};

TEST_F(HitObjectTest, TheRectangleRuleBandAndSides)
{
    pfd_object *n = node(2, 150, 130, 100, 60);  // 100..200 x 100..160
    struct Case {
        int x, y;
        int32_t result;
        char side;
        int ax, ay;
        const char *what;
    };
    // Snapping rounds to the nearest multiple of 8: 130 becomes 128, 150 becomes 152 and 205
    // becomes 208. The last lies beyond the right edge at 200, so a snapped point is not held
    // within the side. The band also reaches inwards: 197 is 3 pixels inside the right edge and
    // still gives 'R'.
    const Case cases[] = {
        {95, 130, 2, 'L', 100, 128, "5 pixels outside is on the band (y snapped to 8)"},
        {94, 130, 0, '-', 0, 0, "6 pixels outside is a miss"},
        {150, 130, 1, '-', 0, 0, "inside"},
        {205, 100, 2, 'T', 208, 100, "beside a corner: the top side, x snapped"},
        {150, 164, 2, 'B', 152, 160, "below"},
        {197, 131, 2, 'R', 200, 128, "right band"},
    };
    for (const Case &c : cases) {
        const Attach a = attach(n, c.x, c.y);
        EXPECT_EQ(a.result, c.result) << c.what;
        EXPECT_EQ(a.side, c.side) << c.what;
        // Only a band hit has a point to compare; the zeros in the other rows are fillers.
        if (c.result == 2) {
            EXPECT_EQ(a.x, c.ax) << c.what;
            EXPECT_EQ(a.y, c.ay) << c.what;
        }
    }
}

TEST_F(HitObjectTest, TiesGoToTheHorizontalSidesThenToRightAndBottom)
{
    // Each node is placed so that two distances are equal. Here the edges are at 100 and the point
    // is 2 pixels from both; in the next two the node is 8 pixels thick and the point is 4 from
    // either side.
    EXPECT_EQ(attach(node(2, 130, 130, 60, 60), 102, 102).side, 'T') << "as far from left as from top";
    EXPECT_EQ(attach(node(2, 150, 104, 100, 8), 150, 104).side, 'B') << "as far from top as from bottom";
    EXPECT_EQ(attach(node(2, 104, 150, 8, 100), 104, 150).side, 'R') << "as far from left as from right";
}

TEST_F(HitObjectTest, SnapAndCenterChooseThePointOnTheSide)
{
    pfd_object *n = node(2, 150, 30, 100, 60);  // 100..200 x 0..60
    defaults->snap = 8;
    // 13 is nearer to 16 and 11 nearer to 8. The node's top is at 0, so the position is simply the
    // snapped y over the height, 16/60.
    EXPECT_EQ(attach(n, 101, 13).y, 16);
    EXPECT_EQ(attach(n, 101, 11).y, 8);
    EXPECT_DOUBLE_EQ(attach(n, 101, 13).position, 16.0 / 60);
    // Centering takes precedence over the snap, which is still 8: the point moves to the middle of
    // the side, y 30, and not to 16.
    defaults->center = 1;
    const Attach a = attach(n, 101, 13);
    EXPECT_EQ(a.y, 30);
    EXPECT_DOUBLE_EQ(a.position, 0.5);
}

TEST_F(HitObjectTest, ShapesWithRulesOfTheirOwn)
{
    pfd_object *diamond = node(14, 150, 150, 100, 80);  // corners (150,110) (200,150) (150,190) (100,150)
    // With centering off, the middle position checked below comes from the diamond's own rule: a
    // point near the top corner attaches to the corner itself.
    defaults->center = 0;
    const Attach top = attach(diamond, 153, 113);
    EXPECT_EQ(top.result, 2);
    EXPECT_EQ(top.side, 'T');
    EXPECT_EQ(top.x, 150);
    EXPECT_EQ(top.y, 110);
    EXPECT_DOUBLE_EQ(top.position, 0.5);
    EXPECT_EQ(attach(diamond, 150, 150).result, 1);
    // The point is within the bounding box, but 46/50 + 36/40 = 1.82, and anything above 1 is
    // outside the diamond.
    EXPECT_EQ(attach(diamond, 104, 114).result, 0) << "outside the slanted edge";

    pfd_object *parallelogram = node(6, 135, 125, 70, 50);  // 100..170 x 100..150, top edge from 110
    // At x 105 the point is within the bounding box but left of the slanted top edge, which starts
    // at 110.
    EXPECT_NE(attach(parallelogram, 105, 100).side, 'T');
    EXPECT_EQ(attach(parallelogram, 120, 100).side, 'T');

    pfd_object *ellipse = node(3, 150, 150, 100, 60);
    EXPECT_EQ(attach(ellipse, 150, 150).result, 1);
    // With half axes 50 and 30, (47/50)² + (27/30)² is about 1.69, well above 1.
    EXPECT_EQ(attach(ellipse, 103, 123).result, 0) << "the corner of the box is outside the ellipse";
    EXPECT_EQ(attach(ellipse, 199, 150).side, 'R');

    pfd_object *text = node(4, 150, 150, 40, 20);
    // The rectangle spans 130 to 170 and grows to 125 to 175. The grown edge itself is excluded,
    // so 126 hits and 125 misses.
    EXPECT_EQ(attach(text, 126, 150).result, 1) << "free text: inside the rectangle grown by 5";
    EXPECT_EQ(attach(text, 125, 150).result, 0);
    pfd_object *segment = arrow({{0, 0}, {50, 0}});
    // The point lies right on the line, yet an arrow segment offers no border to attach to.
    EXPECT_EQ(attach(segment, 10, 0).result, 0);
}

TEST_F(HitObjectTest, TheCaretGoesBeforeTheCharacterUnderThePoint)
{
    pfd_object *n = node(2, 150, 50, 100, 40);
    ASSERT_TRUE(set_text(n, {"", "ABC"}));
    pfd_text_line *line = n->first_line->next;  // the empty line first is skipped
    line->x = 100;
    line->y = 50;
    line->width = 21;
    // The empty line gets the same y as the text line, so position alone cannot tell them apart.
    n->first_line->y = 50;
    struct Case {
        int x, y;
        int32_t hit;
        int32_t offset;
    };
    // Three characters over 21 pixels are 7 each, and the offset counts from 1. The caret goes to
    // the nearest character boundary: 117 is 17 pixels in, before the middle of C at 17.5, and
    // gives 3; 118 is past it and gives 4, behind the last character. One pixel left of the text
    // still hits.
    const Case cases[] = {{99, 50, 1, 1},  {98, 50, 0, 0},  {104, 50, 1, 2},  {117, 50, 1, 3},
                          {118, 50, 1, 4}, {123, 50, 0, 0}, {104, 41, 1, 2}, {104, 57, 0, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(pfd_text_hit(widget, n, at(c.x, c.y)), c.hit) << c.x << "," << c.y;
        // Misses follow hits in the table, so a miss has to reset the caret to offset 0 and line
        // -1 and may not leave the previous values.
        EXPECT_EQ(widget->caret.offset, c.offset) << c.x << "," << c.y;
        EXPECT_EQ(widget->caret.line, c.hit ? 1 : -1);
    }
}

TEST_F(HitObjectTest, DrillMarkersBelongToNodesWithASubDiagramOrNotes)
{
    pfd_object *n = node(2, 150, 150, 100, 60);  // right 200, bottom 180
    n->shape_style = 0;
    defaults->interaction_status = 0;
    EXPECT_EQ(pfd_drill_marker_hit(widget, n, at(194, 172)), 0) << "no sub-diagram, no notes";
    subdiagram(n);
    // The point is 6 pixels from the right edge and 8 from the bottom; 187, tried below, is 13
    // from the right and already off the marker. A hit also sets interaction_status to 99.
    EXPECT_EQ(pfd_drill_marker_hit(widget, n, at(194, 172)), 1);
    EXPECT_EQ(defaults->interaction_status, 99);
    EXPECT_EQ(pfd_drill_marker_hit(widget, n, at(187, 172)), 0);
    EXPECT_EQ(pfd_hit_object(widget, n, at(194, 172), nullptr), n);
    pfd_object *terminal = node(5, 300, 150, 60, 40);
    // The terminal gets a sub-diagram too, so only its type can be the reason for the miss.
    subdiagram(terminal);
    EXPECT_EQ(pfd_drill_marker_hit(widget, terminal, at(318, 160)), 0) << "type 5 has no marker";
}

TEST_F(HitObjectTest, PointAndRectangleFormsOfOneObject)
{
    // Half the tolerance counts on either side of the line: with 6, a point 3 pixels away hits and
    // one 4 pixels away misses.
    defaults->click_tolerance = 6;
    pfd_object *a = arrow({{100, 100}, {200, 100}, {200, 200}});
    pfd_object *second = arrow_geom(a)->next_seg;
    EXPECT_EQ(pfd_hit_object(widget, a, at(150, 103), nullptr), a);
    EXPECT_EQ(pfd_hit_object(widget, a, at(203, 150), nullptr), second) << "the segment hit, not the first";
    EXPECT_EQ(pfd_hit_object(widget, a, at(150, 104), nullptr), nullptr);
    EXPECT_EQ(pfd_hit_object(widget, a, at(98, 100), nullptr), nullptr) << "beyond the end along its line";
    const host_rect box = {190, 140, 210, 160};
    // The point (0, 0) is far from the arrow, so the answer comes from the rectangle, given as
    // left, top, right, bottom.
    EXPECT_EQ(pfd_hit_object(widget, a, at(0, 0), &box), second);

    pfd_object *n = node(2, 400, 400, 40, 40);  // 380..420
    const host_rect across = {370, 370, 385, 385};
    const host_rect beside = {430, 370, 440, 380};
    EXPECT_EQ(pfd_hit_object(widget, n, at(0, 0), &across), n);
    EXPECT_EQ(pfd_hit_object(widget, n, at(0, 0), &beside), nullptr);
    n->selected = 1;
    // This rectangle lies right of 420 and above 380, clear of the node itself, so only the
    // selection frame can be hit.
    const host_rect in_frame = {421, 370, 425, 379};
    EXPECT_EQ(pfd_hit_object(widget, n, at(0, 0), &in_frame), n) << "a selected node's frame counts";
}

TEST_F(HitObjectTest, FreeTextIsHitOnlyOnItsCharacters)
{
    pfd_object *t = node(4, 150, 50, 100, 40);  // 100..200 x 30..70
    ASSERT_TRUE(set_text(t, "AB"));
    t->first_line->x = 110;
    t->first_line->y = 50;
    t->first_line->width = 14;
    EXPECT_EQ(pfd_hit_object(widget, t, at(112, 50), nullptr), t);
    // The characters cover x 110 to 124; 180 is within the node's rectangle but beyond them.
    EXPECT_EQ(pfd_hit_object(widget, t, at(180, 50), nullptr), nullptr) << "empty part of the rectangle";
    EXPECT_EQ(pfd_hit_object(widget, t, at(110 + 14 + 4 + 8, 50 + 12), nullptr), nullptr)
        << "inside: only characters count";
}

class HitTestRule : public ModelTest {
protected:
    // Searches from the head of the widget's list with a point only. The kind is either a PFD_HIT_
    // constant or a plain object type number.
    pfd_object *hit(int32_t kind, int x, int y)
    {
        return pfd_hit_test(widget, kind, widget->first_object, host_point{static_cast<int16_t>(x), static_cast<int16_t>(y)},
                            nullptr);
    }
};

TEST_F(HitTestRule, TheSmallestNodeWinsWhereNodesOverlap)
{
    pfd_object *large = node(2, 200, 200, 200, 200);
    pfd_object *small = node(2, 200, 200, 40, 40);
    pfd_object *twin = node(2, 200, 200, 40, 40);
    // The large node spans 100 to 300 and the small ones 180 to 220, so all three contain (200,
    // 200), but only the large one contains (150, 150).
    EXPECT_EQ(hit(PFD_HIT_ANY, 200, 200), small) << "of two equal ones the earlier";
    EXPECT_EQ(hit(PFD_HIT_ANY, 150, 150), large);
    large->selected = 1;
    EXPECT_EQ(hit(PFD_HIT_ANY, 200, 200), large) << "a selected node wins";
    EXPECT_EQ(hit(PFD_HIT_NODES, 200, 200), large);
    // The kind filters before the preference for selected nodes applies: with the large node left
    // out, the smallest rule decides again.
    EXPECT_EQ(hit(PFD_HIT_UNSELECTED, 200, 200), small);
    EXPECT_EQ(hit(PFD_HIT_SELECTED, 200, 200), large);
    EXPECT_EQ(hit(3, 200, 200), nullptr) << "no ellipse there";
    (void)twin;
}

TEST_F(HitTestRule, ALaterArrowLiesOverEarlierNodesAndASmallerLaterNodeOverIt)
{
    defaults->click_tolerance = 6;
    node(2, 200, 200, 100, 100);
    pfd_object *line = arrow({{100, 200}, {300, 200}});
    // The line runs through the node one pixel from the point, and it was added later.
    EXPECT_EQ(hit(PFD_HIT_ANY, 200, 201), line);
    EXPECT_EQ(hit(PFD_HIT_NODES, 200, 201)->type, 2) << "kind 98 skips the arrow";
    pfd_object *small = node(2, 200, 200, 20, 20);
    EXPECT_EQ(hit(PFD_HIT_ANY, 200, 201), small);
    // Asking for arrows still finds the line, although the small node now wins the general search.
    EXPECT_EQ(hit(PFD_HIT_ARROWS, 200, 201), line);
}

}  // namespace
