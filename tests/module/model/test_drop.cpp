// test_drop.cpp: dropping a node onto arrows: junction splits, free-end attachment,
// segment splits, free text giving its text to a segment, and text position from a point.
#include "diagram_snapshot.h"
#include "support/model_fixture.h"
#include "support/model_invariants.h"
#include "text/label_layout.h"

#include "core/host.h"
#include "core/op_tables.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace {

using testsupport::diagram_snapshot;
using Coordinates = std::vector<int>;

// Made-up fonts are never handed to the host's devices.
int32_t ignore_font_selection(host_font *) { return HOST_OK; }

// Every helper turns a piece of the diagram into plain values, so one comparison checks a whole
// outcome: coordinates, owners and order together. Tests that expect a change usually finish with
// expect_whole(), while tests that expect none compare snapshots taken before and after the drop.
class DropTest : public testsupport::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The replacement answers HOST_OK without looking at the font, so the values made by
        // fake_font() never have to be real. The cast only stores the function in the table's
        // common type; its signature must still match what callers of this slot pass.
        host->ops().swap(host_gfx_set_font_table, host_gfx_set_font_slot,
                         reinterpret_cast<host_op>(&ignore_font_selection));
    }

    // The ends of every segment of an arrow, as one flat list.
    static Coordinates path(pfd_object *arrow)
    {
        Coordinates out;
        // Each segment adds four numbers, so a bend shows up twice, as the head of one segment and
        // the tail of the next. Three points give eight numbers, and an expected list of four
        // therefore also proves that one segment is left.
        for (pfd_object *s : segments_of(arrow)) {
            const pfd_arrow *a = arrow_geom(s);
            out.insert(out.end(), {a->tail_x, a->tail_y, a->head_x, a->head_y});
        }
        return out;
    }
    static Coordinates centre(pfd_object *n) { return {node_geom(n)->cx, node_geom(n)->cy}; }

    // A copy of one attachment without its list link. The defaulted comparison is exact even for
    // the position, which works because the expected values 0.25, 0.5, 0.75 and -1.0 have exact
    // binary forms.
    struct Entry {
        pfd_object *segment;
        int32_t end;
        char side;
        double position;
        bool operator==(const Entry &) const = default;
    };
    static std::vector<Entry> entries(pfd_object *n)
    {
        // The list order is kept, so expected vectors fix the order as well: after a split, the
        // tail of the second part stands before the head of the first.
        std::vector<Entry> out;
        for (const pfd_attachment *e = n->attachments; e; e = e->next)
            out.push_back({e->segment, e->end, e->side, e->position});
        return out;
    }

    // The drop point is the node's own centre, read before the call, since the drop itself may
    // move the node. The result is 1 when the diagram changed and 0 when it did not.
    int32_t drop(pfd_object *n) { return pfd_drop_on_arrow(widget, n, node_geom(n)->cx, node_geom(n)->cy); }

    void expect_whole()
    {
        // Both checks return text that is empty when all is well, so a failure prints the
        // description itself. They look at the structure as a whole, which matching coordinates
        // alone would not prove.
        EXPECT_EQ(invariants(), "");
        EXPECT_EQ(lost_records(), "");
    }
};

// ---- Split at a junction ------------------------------------------------------------------------

TEST_F(DropTest, NodeOnAJunctionSplitsTheArrowIntoTwoJoinedByTheNode)
{
    pfd_object *a = arrow({{0, 100}, {100, 100}, {100, 200}});
    // The node covers 85..125 x 87..107 here. Moving its centre by (-5, +3) gives 80..120 x
    // 90..110, and the edge coordinates expected below come from that second box.
    pfd_object *n = node(2, 105, 97, 40, 20);  // near enough to the bend: moved onto it
    ASSERT_EQ(drop(n), 1);

    EXPECT_EQ(centre(n), (Coordinates{100, 100}));
    // The original arrow keeps only the part before the bend; its head is pulled back from x = 100
    // to the left edge at 80.
    EXPECT_EQ(path(a), (Coordinates{0, 100, 80, 100})) << "ends at the node's left edge";
    pfd_object *second = widget->first_object;
    ASSERT_NE(second, a) << "the second part is an arrow of its own, first in the list";
    EXPECT_EQ(path(second), (Coordinates{100, 110, 100, 200})) << "leaves through the bottom edge";
    EXPECT_EQ(arrow_geom(a)->head_node, n);
    EXPECT_EQ(arrow_geom(second)->tail_node, n);
    EXPECT_EQ(arrow_geom(a)->head_style, 'H');
    // Two objects exist before the split, the arrow and the node, and the new arrow is labelled
    // PFD2. With four objects before the split, as in SplitSegment, it is PFD4.
    EXPECT_EQ(label_of(second), "PFD2");
    // Both ends meet the middle of an edge: y = 100 on 90..110 and x = 100 on 80..120 each give
    // 0.5.
    EXPECT_EQ(entries(n), (std::vector<Entry>{{second, PFD_END_TAIL, 'B', 0.5}, {a, PFD_END_HEAD, 'L', 0.5}}));
    expect_whole();
}

TEST_F(DropTest, JunctionAtTheTailOfTheSegmentFoundSplitsThere)
{
    // The first segment stops short of the node: the search meets the second one,
    // whose tail is the junction.
    pfd_object *a = arrow({{100, 0}, {100, 100}, {300, 100}});
    // The box is 102..122 x 90..110, so the vertical segment at x = 100 lies just outside it. Only
    // after the move to (100, 100) does the box become 90..110 both ways, which gives the ends at
    // y = 90 and x = 110.
    pfd_object *n = node(2, 112, 100, 20, 20);
    ASSERT_EQ(drop(n), 1);
    EXPECT_EQ(centre(n), (Coordinates{100, 100}));
    EXPECT_EQ(path(a), (Coordinates{100, 0, 100, 90})) << "enters through the top edge";
    pfd_object *second = widget->first_object;
    EXPECT_EQ(path(second), (Coordinates{110, 100, 300, 100})) << "leaves through the right edge";
    EXPECT_EQ(entries(n), (std::vector<Entry>{{second, PFD_END_TAIL, 'R', 0.5}, {a, PFD_END_HEAD, 'T', 0.5}}));
    expect_whole();
}

TEST_F(DropTest, SlopingSegmentsAtAJunctionKeepTheirEnds)
{
    pfd_object *a = arrow({{60, 0}, {100, 100}, {300, 140}});
    // The junction is still found 3 pixels away on both axes, but neither segment is horizontal or
    // vertical, so no edge is chosen for their ends.
    pfd_object *n = node(2, 103, 103, 20, 20);
    ASSERT_EQ(drop(n), 1);
    EXPECT_EQ(path(a), (Coordinates{60, 0, 100, 100}));
    EXPECT_EQ(path(widget->first_object), (Coordinates{100, 100, 300, 140}));
    // A blank side with position -1.0 records an attachment that belongs to no edge. The ends are
    // still connected to the node although they stay on the junction itself.
    EXPECT_EQ(entries(n), (std::vector<Entry>{{widget->first_object, PFD_END_TAIL, ' ', -1.0}, {a, PFD_END_HEAD, ' ', -1.0}}));
    expect_whole();
}

// ---- Attach at a free end --------------------------------------------------------------------------

struct FreeEndCase {
    const char *name;
    std::vector<testsupport::Point> points;
    // The arrow's full path after the drop, in the order path() gives.
    Coordinates after;
    int32_t end;
    // The edge the end comes to rest on: 'L', 'R', 'T' or 'B', or a blank when the end is attached
    // without an edge.
    char side;
    // For horizontal and vertical arrows this is the fraction along the edge from its left or top
    // end: x = 90 on 80..120 gives 0.25, and y = 105 on 90..110 gives 0.75. It is -1.0 when the
    // side is blank.
    double position;
};

// GoogleTest prints a parameter through this operator; without it a failing case would be shown as
// raw bytes.
std::ostream &operator<<(std::ostream &out, const FreeEndCase &c) { return out << c.name; }

class AttachFreeEnd : public DropTest, public ::testing::WithParamInterface<FreeEndCase> {};

TEST_P(AttachFreeEnd, MovesTheEndToTheFacingEdge)
{
    const FreeEndCase &c = GetParam();
    pfd_object *a = arrow(c.points);
    pfd_object *n = node(2, 100, 100, 40, 20);  // 80..120 x 90..110
    ASSERT_EQ(drop(n), 1);
    EXPECT_EQ(path(a), c.after);
    // Attaching moves the arrow's end to the node. A split works the other way round and moves the
    // node onto the arrow.
    EXPECT_EQ(centre(n), (Coordinates{100, 100})) << "the node stays";
    // A head belongs to the last segment and a tail to the first, which is the arrow object
    // itself. The cast is needed because Entry holds a pointer to a non-const object.
    const pfd_object *segment = c.end == PFD_END_HEAD ? segments_of(a).back() : a;
    EXPECT_EQ(entries(n), (std::vector<Entry>{{const_cast<pfd_object *>(segment), c.end, c.side, c.position}}));
    expect_whole();
}

// Straight ends slide along their own line to the facing edge, so one coordinate stays as it was.
// The sloping head at (83, 93) is 3 pixels from both the left and the top edge and goes to the
// left one, keeping its y; at (90, 100) it is 10 or more from every edge and stays put.
INSTANTIATE_TEST_SUITE_P(
    Ends, AttachFreeEnd,
    ::testing::Values(FreeEndCase{"head_from_the_left", {{0, 100}, {95, 100}}, {0, 100, 80, 100}, PFD_END_HEAD, 'L', 0.5},
                      FreeEndCase{"head_from_above", {{90, 0}, {90, 95}}, {90, 0, 90, 90}, PFD_END_HEAD, 'T', 0.25},
                      FreeEndCase{"head_from_the_right", {{300, 105}, {110, 105}}, {300, 105, 120, 105}, PFD_END_HEAD, 'R', 0.75},
                      FreeEndCase{"tail_to_the_right", {{105, 100}, {300, 100}}, {120, 100, 300, 100}, PFD_END_TAIL, 'R', 0.5},
                      FreeEndCase{"tail_going_up", {{100, 100}, {100, 0}}, {100, 90, 100, 0}, PFD_END_TAIL, 'T', 0.5},
                      FreeEndCase{"sloping_head_snaps_to_the_left_edge", {{0, 0}, {83, 93}}, {0, 0, 80, 93}, PFD_END_HEAD, 'L', 0.5},
                      FreeEndCase{"sloping_head_beyond_every_edge_stays", {{0, 0}, {90, 100}}, {0, 0, 90, 100}, PFD_END_HEAD, ' ', -1.0}),
    [](const auto &test) { return std::string(test.param.name); });

TEST_F(DropTest, SlopingEndOfAPerpendicularArrowStays)
{
    pfd_object *a = arrow({{0, 0}, {83, 93}});
    // The geometry equals the case sloping_head_snaps_to_the_left_edge, so this flag alone makes
    // the difference: the head is attached but neither moved nor given a side.
    arrow_geom(a)->perp = 1;
    pfd_object *n = node(2, 100, 100, 40, 20);
    ASSERT_EQ(drop(n), 1);
    EXPECT_EQ(path(a), (Coordinates{0, 0, 83, 93}));
    EXPECT_EQ(entries(n), (std::vector<Entry>{{a, PFD_END_HEAD, ' ', -1.0}}));
    expect_whole();
}

TEST_F(DropTest, AnEndThatIsNotFreeIsLeftAlone)
{
    pfd_object *other = node(2, 300, 100, 20, 20);
    // The segment also runs under the node's centre at (100, 100), yet no split is expected in
    // place of the attachment. The free head at x = 290 is far outside the node's 80..120.
    pfd_object *a = arrow({{95, 100}, {290, 100}});
    connect(a, other, nullptr);  // the tail near the drop is taken
    pfd_object *n = node(2, 100, 100, 40, 20);
    // Taken once the node exists, so the comparison covers the node, the arrow and the attachment
    // on the other node.
    const std::string before = diagram_snapshot(widget);
    EXPECT_EQ(drop(n), 0);
    EXPECT_EQ(diagram_snapshot(widget), before);
}

TEST_F(DropTest, ArrowsJoinedOntoAnAttachedSegmentFollowItsNewEnd)
{
    pfd_object *a = arrow({{0, 100}, {95, 100}});
    pfd_object *joined = arrow({{40, 0}, {40, 100}});
    connect(joined, nullptr, a);
    // The joined head sits at x = 40 on a segment 95 long. The point must stay where it is when
    // the segment shrinks, so the stored fraction has to be worked out again.
    arrow_geom(joined)->join_pos = 40.0 / 95.0;
    pfd_object *n = node(2, 100, 100, 40, 20);
    ASSERT_EQ(drop(n), 1);
    EXPECT_DOUBLE_EQ(arrow_geom(joined)->join_pos, 0.5) << "40 along a segment that now ends at 80";
    expect_whole();
}

// ---- Split a segment ---------------------------------------------------------------------------------

struct SplitCase {
    const char *name;
    std::vector<testsupport::Point> points;
    // Two to four pixels beside the segment, so the node has to move, but only across the line:
    // (100, 97) becomes (100, 100) with x unchanged.
    testsupport::Point drop_at;
    Coordinates first_half, second_half, node_centre;
    // The edge where the first half's head arrives and the edge where the second half's tail
    // leaves, always opposite each other.
    char head_side, tail_side;
};

std::ostream &operator<<(std::ostream &out, const SplitCase &c) { return out << c.name; }

class SplitSegment : public DropTest, public ::testing::WithParamInterface<SplitCase> {};

// The segment carries text at 0.75 and an arrow joined at 0.75 (both on the second half),
// and its head rests on a node: all three go to the second half.
TEST_P(SplitSegment, CutsItAtTheNodeAndTheSecondHalfTakesWhatLiesBeyond)
{
    const SplitCase &c = GetParam();
    // Placed well away from the drop so that it takes no part in it. Its attachment only shows
    // whether the arrow's head connection is handed over.
    pfd_object *far = node(2, 1000, 1000, 20, 20);
    pfd_object *a = arrow(c.points);
    connect(a, nullptr, far);
    ASSERT_TRUE(set_text(a, "LABEL"));
    const pfd_arrow *g = arrow_geom(a);
    a->text_pos = 0.75;
    // Multiplying before dividing keeps the integer result exact: a length of 240 gives 180, and
    // -240 gives -180 for the reversed arrows. The anchor must agree with text_pos, since both
    // describe the same place.
    a->anchor_x = static_cast<int16_t>(g->tail_x + (g->head_x - g->tail_x) * 3 / 4);
    a->anchor_y = static_cast<int16_t>(g->tail_y + (g->head_y - g->tail_y) * 3 / 4);
    // The joined arrow comes in at a slant from outside the node's box in all four directions, so
    // the drop has no free end of it to attach.
    pfd_object *joined = arrow({{a->anchor_x + 7, a->anchor_y + 9}, {a->anchor_x, a->anchor_y}});
    connect(joined, nullptr, a);
    arrow_geom(joined)->join_pos = 0.75;
    // A square node makes the gap the same in all directions: each half stops 20 pixels from the
    // centre.
    pfd_object *n = node(2, c.drop_at.x, c.drop_at.y, 40, 40);

    ASSERT_EQ(drop(n), 1);
    pfd_object *copy = widget->first_object;
    ASSERT_NE(copy, far);
    EXPECT_EQ(centre(n), c.node_centre) << "moved onto the segment's line";
    EXPECT_EQ(path(a), c.first_half);
    EXPECT_EQ(path(copy), c.second_half);
    EXPECT_EQ(entries(n), (std::vector<Entry>{{copy, PFD_END_TAIL, c.tail_side, 0.5}, {a, PFD_END_HEAD, c.head_side, 0.5}}));
    EXPECT_EQ(arrow_geom(copy)->head_node, far);
    // The attachment record on the far node must name the new segment too. If only head_node moved
    // over, the two sides of the connection would disagree.
    EXPECT_EQ(entries(far)[0].segment, copy);
    EXPECT_EQ(text_of(copy), "LABEL");
    EXPECT_EQ(text_of(a), "");
    // For the rightward case the anchor stays at x = 180, and the second half runs from 120 to
    // 240, so (180 - 120) / 120 = 0.5. The join position below follows from the same sum.
    EXPECT_DOUBLE_EQ(copy->text_pos, 0.5) << "the text keeps its place, halfway along the second half";
    EXPECT_EQ(arrow_geom(joined)->head_node, copy);
    EXPECT_DOUBLE_EQ(arrow_geom(joined)->join_pos, 0.5);
    EXPECT_EQ(arrow_geom(a)->head_style, 'H');
    EXPECT_EQ(label_of(copy), "PFD4");
    EXPECT_EQ(copy->line_color, a->line_color);
    expect_whole();
}

// The reversed directions have tail coordinates greater than their head coordinates, which swaps
// the sides: going left, the arrow enters at the right edge, x = 160, and leaves at the left edge,
// x = 120.
INSTANTIATE_TEST_SUITE_P(
    Directions, SplitSegment,
    ::testing::Values(
        SplitCase{"rightward", {{0, 100}, {240, 100}}, {100, 97}, {0, 100, 80, 100}, {120, 100, 240, 100}, {100, 100}, 'L', 'R'},
        SplitCase{"leftward", {{240, 100}, {0, 100}}, {140, 104}, {240, 100, 160, 100}, {120, 100, 0, 100}, {140, 100}, 'R', 'L'},
        SplitCase{"downward", {{100, 0}, {100, 240}}, {103, 100}, {100, 0, 100, 80}, {100, 120, 100, 240}, {100, 100}, 'T', 'B'},
        SplitCase{"upward", {{100, 240}, {100, 0}}, {98, 140}, {100, 240, 100, 160}, {100, 120, 100, 0}, {100, 140}, 'B', 'T'}),
    [](const auto &test) { return std::string(test.param.name); });

TEST_F(DropTest, TextAndJoinsBeforeTheNodeStayWithTheFirstHalf)
{
    pfd_object *a = arrow({{0, 100}, {200, 100}});
    ASSERT_TRUE(set_text(a, "EARLY"));
    // On a length of 200 this is x = 40, and the join at 0.1 is x = 20. Both lie before the node's
    // left edge at 80, and the points stay fixed while the fractions become 40 / 80 and 20 / 80.
    a->text_pos = 0.2;
    a->anchor_x = 40;
    a->anchor_y = 100;
    pfd_object *joined = arrow({{20, 0}, {20, 100}});
    connect(joined, nullptr, a);
    arrow_geom(joined)->join_pos = 0.1;
    pfd_object *n = node(2, 100, 100, 40, 20);
    ASSERT_EQ(drop(n), 1);
    EXPECT_EQ(text_of(a), "EARLY");
    EXPECT_DOUBLE_EQ(a->text_pos, 0.5) << "40 along a segment that now ends at 80";
    EXPECT_EQ(text_of(widget->first_object), "");
    EXPECT_EQ(arrow_geom(joined)->head_node, a);
    EXPECT_DOUBLE_EQ(arrow_geom(joined)->join_pos, 0.25);
    expect_whole();
}

// Embedded host objects moved by the model, recorded instead of moved.
std::vector<host_rect> g_moves;

// The host slot takes a plain function, which cannot carry state of its own, so the rectangles go
// into a global list. The rectangle is copied, as the pointer need not outlive the call.
int32_t record_move(host_object *, const host_rect *rect)
{
    g_moves.push_back(*rect);
    return HOST_OK;
}

TEST_F(DropTest, ANodeMovedOntoAJunctionTakesItsTextAndHostObjectAlong)
{
    // The list is global and would otherwise keep entries from an earlier run of this test in the
    // same process.
    g_moves.clear();
    host->ops().swap(host_win_move_child_table, host_win_move_child_slot, reinterpret_cast<host_op>(&record_move));
    arrow({{0, 100}, {100, 100}, {100, 200}});
    pfd_object *n = node(PFD_T_EMBEDDED, 105, 97, 40, 20);
    host_object embedded{};
    node_geom(n)->embedded = &embedded;
    ASSERT_TRUE(set_text(n, {"A", "B"}));
    // Laying out the text first gives the lines and the extent real positions, so the later
    // comparison has something to prove.
    pfd_label_layout(widget, n);
    // Everything placed with the node keeps its place relative to the centre.
    auto placed = [](pfd_object *o) {
        // Subtracting the centre cancels the move of (-5, +3). Anything left behind by the move
        // would show up as a changed offset.
        const int cx = node_geom(o)->cx, cy = node_geom(o)->cy;
        return Coordinates{o->first_line->x - cx, o->first_line->y - cy, o->last_line->x - cx, o->last_line->y - cy,
                           o->extent[0] - cx, o->extent[1] - cy, o->extent[2] - cx, o->extent[3] - cy,
                           o->anchor_x - cx, o->anchor_y - cy, o->rect[0] - cx, o->rect[3] - cy};
    };
    const Coordinates before = placed(n);
    ASSERT_EQ(drop(n), 1);
    EXPECT_EQ(centre(n), (Coordinates{100, 100}));
    EXPECT_EQ(placed(n), before);
    // The host object must be moved exactly once, straight to the final box, 40 x 20 about (100,
    // 100).
    ASSERT_EQ(g_moves.size(), 1u);
    EXPECT_EQ((Coordinates{g_moves[0].x1, g_moves[0].y1, g_moves[0].x2, g_moves[0].y2}), (Coordinates{80, 90, 120, 110}));
    expect_whole();
}

TEST_F(DropTest, NodeOnASlopingSegmentChangesNothing)
{
    // The line passes exactly through the node's centre, so it is the slope and not the distance
    // that rules out a split.
    arrow({{0, 0}, {200, 200}});
    pfd_object *n = node(2, 100, 100, 20, 20);
    const std::string before = diagram_snapshot(widget);
    EXPECT_EQ(drop(n), 0);
    EXPECT_EQ(diagram_snapshot(widget), before);
}

// ---- Free text -----------------------------------------------------------------------------------------

TEST_F(DropTest, FreeTextWithTextBecomesTheSegmentsText)
{
    pfd_object *a = arrow({{0, 100}, {200, 100}});
    ASSERT_TRUE(set_text(a, "OLD"));
    pfd_object *text = node(PFD_T_TEXT, 60, 104, 30, 10);
    ASSERT_TRUE(set_text(text, {"HELLO", "WORLD"}));
    // Read after both texts are stored. An unchanged top afterwards shows that the segment took
    // over the existing run rather than a fresh copy.
    const int32_t top = defaults->text_pool.top;
    ASSERT_EQ(pfd_drop_on_arrow(widget, text, 60, 104), 1);

    EXPECT_EQ(list_of(widget->first_object), (std::vector<pfd_object *>{a})) << "the free text is gone";
    EXPECT_EQ(text_of(a), "HELLO\nWORLD");
    EXPECT_EQ(a->line_count, 2);
    // The drop point (60, 104) falls on the line at (60, 100), and 60 / 200 = 0.3.
    EXPECT_DOUBLE_EQ(a->text_pos, 0.3);
    EXPECT_EQ((Coordinates{a->anchor_x, a->anchor_y}), (Coordinates{60, 100}));
    EXPECT_EQ(defaults->text_pool.top, top) << "the run stays in the pool";
    // The three characters of OLD.
    EXPECT_EQ(defaults->text_pool.garbage, 3) << "the segment's old text became garbage";
    EXPECT_EQ(path(a), (Coordinates{0, 100, 200, 100}));
    expect_whole();
}

TEST_F(DropTest, EmptyFreeTextChangesNothing)
{
    arrow({{0, 100}, {200, 100}});
    // Both arrows pass through the drop point, one level and one sloping, and neither may react to
    // a text node without text.
    arrow({{0, 0}, {200, 200}});
    pfd_object *text = node(PFD_T_TEXT, 100, 100, 30, 10);
    const std::string before = diagram_snapshot(widget);
    EXPECT_EQ(drop(text), 0);
    EXPECT_EQ(diagram_snapshot(widget), before);
}

// ---- Several arrows in one drop -----------------------------------------------------------------------

TEST_F(DropTest, OneDropConnectsTwoUnconnectedArrows)
{
    // The ends at x = 92 and x = 108 both lie inside the node's 80..120 without touching each
    // other, so a search that stopped at the first arrow would miss one.
    pfd_object *in = arrow({{0, 100}, {92, 100}});
    pfd_object *out = arrow({{108, 100}, {300, 100}});
    pfd_object *n = node(2, 100, 100, 40, 20);
    ASSERT_EQ(drop(n), 1);
    EXPECT_EQ(arrow_geom(in)->head_node, n);
    EXPECT_EQ(arrow_geom(out)->tail_node, n);
    EXPECT_EQ(path(in), (Coordinates{0, 100, 80, 100}));
    EXPECT_EQ(path(out), (Coordinates{120, 100, 300, 100}));
    expect_whole();
}

TEST_F(DropTest, ASplitAndAnAttachInOneDrop)
{
    pfd_object *through = arrow({{100, 0}, {100, 300}});
    pfd_object *in = arrow({{0, 150}, {92, 150}});
    pfd_object *n = node(2, 100, 150, 40, 20);
    ASSERT_EQ(drop(n), 1);
    EXPECT_EQ(arrow_geom(through)->head_node, n);
    EXPECT_EQ(arrow_geom(in)->head_node, n);
    // The split gives two entries, the head of the first part and the tail of the new arrow; the
    // incoming arrow adds the third.
    EXPECT_EQ(entries(n).size(), 3u);
    expect_whole();
}

TEST_F(DropTest, NodesWithAttachmentsAndBadArgumentsAreNotDropped)
{
    pfd_object *a = arrow({{0, 100}, {200, 100}});
    pfd_object *n = node(2, 100, 100, 40, 20);
    // The existing attachment is what makes the drop fail: the level arrow runs through the node's
    // centre and could otherwise be split.
    connect(arrow({{100, 300}, {100, 110}}), nullptr, n);
    const std::string before = diagram_snapshot(widget);
    EXPECT_EQ(drop(n), 0);
    EXPECT_EQ(pfd_drop_on_arrow(widget, nullptr, 0, 0), 0);
    EXPECT_EQ(pfd_drop_on_arrow(nullptr, n, 0, 0), 0);
    EXPECT_EQ(pfd_drop_on_arrow(widget, a, 100, 100), 0) << "an arrow is not dropped on arrows";
    EXPECT_EQ(diagram_snapshot(widget), before);
}

// ---- Refused allocations leave the diagram as it was -------------------------------------------------------

struct DropFault {
    const char *name;
    std::vector<testsupport::Point> points;
    bool new_colour;  // the arrow's line colour has no table entry yet
    bool new_font;    // nor has its font
};

std::ostream &operator<<(std::ostream &out, const DropFault &c) { return out << c.name; }

// A drop needs up to four records, a colour and a font reference; refusing the k-th allocation
// (or every one from the k-th on) must leave the diagram exactly as it was, and a
// later drop must then succeed.
class DropFaults : public DropTest, public ::testing::WithParamInterface<std::tuple<DropFault, int, bool>> {};

TEST_P(DropFaults, LeaveTheDiagramAsItWas)
{
    const auto &[c, k, from_nth] = GetParam();
    pfd_object *a = arrow(c.points);
    if (c.new_colour) {
        // The old reference is released before the fields are overwritten, which keeps the table's
        // counts right. The drop then has to create an entry for the new colour itself, one more
        // step that can be refused.
        pfd_color_unref(widget, a->line_color);
        a->line_color_ref = nullptr;
        a->line_color = 0x4242;
    }
    if (c.new_font) {
        pfd_font_unref(widget, a->font);
        a->font_ref = nullptr;
        a->font = fake_font(3);
    }
    pfd_object *n = node(2, 103, 97, 40, 20);  // off the line, so that a step moves it
    const std::string before = diagram_snapshot(widget);
    // Refusing one allocation leaves memory available while the drop undoes its work. Refusing all
    // later ones as well shows that undoing needs no memory.
    if (from_nth)
        host->refuse_from_nth_allocation(k);
    else
        host->refuse_nth_allocation(k);
    const int32_t changed = drop(n);
    // Lifted straight after the drop, so that the second attempt below runs with memory.
    host->allow_all_allocations();
    expect_whole();
    if (changed) return;  // k lies beyond the allocations this drop makes
    EXPECT_EQ(diagram_snapshot(widget), before);
    EXPECT_EQ(drop(n), 1) << "with memory the same drop goes through";
    expect_whole();
}

// Range(1, 8) stops before 8, so k runs from 1 to 7; five arrows, seven values and two ways of
// refusing make 70 tests.
INSTANTIATE_TEST_SUITE_P(
    Steps, DropFaults,
    ::testing::Combine(::testing::Values(DropFault{"junction", {{0, 100}, {100, 100}, {100, 200}}, false, false},
                                         DropFault{"junction_new_colour", {{0, 100}, {100, 100}, {100, 200}}, true, false},
                                         DropFault{"free_end", {{0, 100}, {95, 100}}, false, false},
                                         DropFault{"segment", {{0, 100}, {200, 100}}, false, false},
                                         DropFault{"segment_new_colour_and_font", {{0, 100}, {200, 100}}, true, true}),
                       ::testing::Range(1, 8), ::testing::Bool()),
    [](const auto &test) {
        // The parts are joined with underscores, as in junction_3_once, because test names must be
        // unique and may not contain other punctuation.
        return std::string(std::get<0>(test.param).name) + "_" + std::to_string(std::get<1>(test.param)) +
               (std::get<2>(test.param) ? "_onwards" : "_once");
    });

// ---- Text position from a point ------------------------------------------------------------------------------

struct TextPosCase {
    const char *name;
    testsupport::Point tail, head, at;
    Coordinates anchor;
    double text_pos;
};

std::ostream &operator<<(std::ostream &out, const TextPosCase &c) { return out << c.name; }

class TextPosFromPoint : public DropTest, public ::testing::WithParamInterface<TextPosCase> {};

TEST_P(TextPosFromPoint, ProjectsThePointOntoTheSegment)
{
    const TextPosCase &c = GetParam();
    pfd_object *a = arrow({c.tail, c.head});
    pfd_text_pos_from_point(a, c.at.x, c.at.y);
    EXPECT_EQ((Coordinates{a->anchor_x, a->anchor_y}), c.anchor);
    EXPECT_DOUBLE_EQ(a->text_pos, c.text_pos);
}

// The sloping case is not a perpendicular projection: x = 40 is kept, 40 / 100 gives 0.4, and y
// follows as 0.4 * 50 = 20. A segment without length yields 0.5 instead of a division by zero.
// Past the end only the fraction is held at 1.0, while the expected anchor keeps x = 150.
INSTANTIATE_TEST_SUITE_P(
    Segments, TextPosFromPoint,
    ::testing::Values(TextPosCase{"vertical", {10, 0}, {10, 200}, {30, 50}, {10, 50}, 0.25},
                      TextPosCase{"horizontal", {0, 10}, {200, 10}, {150, 40}, {150, 10}, 0.75},
                      TextPosCase{"sloping", {0, 0}, {100, 50}, {40, 0}, {40, 20}, 0.4},
                      TextPosCase{"sloping_truncates", {0, 0}, {3, 1}, {1, 0}, {1, 1}, 1.0 / 3.0},
                      TextPosCase{"zero_length", {5, 5}, {5, 5}, {50, 50}, {5, 5}, 0.5},
                      TextPosCase{"beyond_the_end_is_held_at_the_end", {0, 10}, {100, 10}, {150, 10}, {150, 10}, 1.0}),
    [](const auto &test) { return std::string(test.param.name); });

}  // namespace
