// test_route_orthogonal.cpp: the orthogonal router: the shape of routes between every
// pair of sides in several arrangements of two nodes, the layouts with their spaces and
// join types, what the new segments take over from the old one, and refused memory.
#include "module/route/route_fixture.h"

#include "route/route_plan.h"

#include <tuple>

namespace testsupport {
namespace {

// ---- Every pair of sides in every arrangement ---------------------------------------------

// Where the head node B stands relative to the tail node A (both 40 x 40, A centred at
// (200, 200)); the spaces are TAIL 20, NEXT 10, HEAD 15.
struct Arrangement {
    const char *name;
    int32_t dx, dy;
};

const Arrangement kArrangements[] = {
    {"apart_below_right", 200, 150},
    {"apart_above_left", -200, -150},
    {"overlapping", 20, 15},
    {"aligned_beside", 200, 0},
    {"aligned_below", 0, 200},
    {"within_tail_space", 50, 5},
    {"within_tail_space_below", 5, 50},
};

const char kSides[] = {'L', 'R', 'T', 'B'};

using SideCase = std::tuple<char, char, Arrangement>;

class RouteEverySide : public RouteTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(RouteEverySide, MakesAnOrthogonalRouteBetweenTheSides)
{
    const auto [tail_side, head_side, where] = GetParam();
    pfd_object *a = node(PFD_T_RECT, 200, 200, 40, 40);
    pfd_object *b = node(PFD_T_RECT, 200 + where.dx, 200 + where.dy, 40, 40);
    pfd_object *s = straight(a, tail_side, b, head_side);
    const host_point t = side_point(a, tail_side), h = side_point(b, head_side);
    const bool already_good = tail_side != head_side && (t.x == h.x || t.y == h.y);

    const int32_t rc = pfd_route_orthogonal(widget, s);

    ASSERT_EQ(rc, already_good ? PFD_ROUTE_GOOD : PFD_ROUTE_DONE);
    pfd_object *first = widget->current_object;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, widget->first_object->next->next) << "the arrow keeps its place in the list";
    if (already_good) {
        EXPECT_EQ(first, s);
        EXPECT_EQ(points_of(s), (std::vector<host_point>{t, h}));
    } else {
        const size_t n = segments_of(first).size();
        EXPECT_GE(n, 2u);
        EXPECT_LE(n, 5u);
        EXPECT_EQ(route_problems(first, t, tail_side, h, head_side), "");
        EXPECT_EQ(arrow_geom(first)->tail_node, a);
        EXPECT_EQ(arrow_geom(segments_of(first).back())->head_node, b);
        EXPECT_NE(entry_of(a, first, PFD_END_TAIL), nullptr);
        EXPECT_NE(entry_of(b, segments_of(first).back(), PFD_END_HEAD), nullptr);
    }
    EXPECT_EQ(invariants(), "");
    EXPECT_EQ(lost_records(), "");
}

std::string side_case_name(const ::testing::TestParamInfo<SideCase> &info)
{
    const auto [t, h, where] = info.param;
    return std::string(1, t) + "_to_" + std::string(1, h) + "_" + where.name;
}

INSTANTIATE_TEST_SUITE_P(SidesAndArrangements, RouteEverySide,
                         ::testing::Combine(::testing::ValuesIn(kSides), ::testing::ValuesIn(kSides),
                                            ::testing::ValuesIn(kArrangements)),
                         side_case_name);

// ---- Layouts: the exact bends of the routes the design names ----------------------------------

struct LayoutCase {
    const char *name;
    char tail_side;
    int32_t bx, by, bw, bh;      // head node B (A: centre (200, 200), 40 x 40)
    char head_side;
    int32_t join_type;
    int32_t snap;
    std::vector<host_point> route;  // the expected points, tail to head
};

// A's sides: L (180,200) R (220,200) T (200,180) B (200,220); A spans y 180..220.
const LayoutCase kLayouts[] = {
    // Bottom to the left side of a node below and to the right: one bend at (tail x, head y).
    {"bottom_to_left_below_right", 'B', 400, 400, 40, 40, 'L', 0, 8, {{200, 220}, {200, 400}, {380, 400}}},
    // Top to top: over the higher end by the tail space.
    {"top_to_top", 'T', 400, 150, 40, 40, 'T', 0, 8, {{200, 180}, {200, 110}, {400, 110}, {400, 130}}},
    // Right to the left of a node further left, level: out by TAIL_SPACE, across at mid
    // height, in after HEAD_SPACE.
    {"loop_back_mid_height", 'R', 50, 260, 40, 40, 'L', 0, 8,
     {{220, 200}, {240, 200}, {240, 230}, {15, 230}, {15, 260}, {30, 260}}},
    // The same with join type 1: across NEXT_SPACE above A's top; 2: below its bottom.
    {"loop_back_join_above", 'R', 50, 260, 40, 40, 'L', 1, 8,
     {{220, 200}, {240, 200}, {240, 170}, {15, 170}, {15, 260}, {30, 260}}},
    {"loop_back_join_below", 'R', 50, 300, 40, 40, 'L', 2, 8,
     {{220, 200}, {240, 200}, {240, 230}, {15, 230}, {15, 300}, {30, 300}}},
    // A join type sends even a forward right-to-left route round the join level.
    {"forward_join_above", 'R', 400, 300, 40, 40, 'L', 1, 8,
     {{220, 200}, {240, 200}, {240, 170}, {365, 170}, {365, 300}, {380, 300}}},
    // Facing sides 7 apart vertically with SNAP 10: the middle is halfway, off the grid.
    {"middle_halfway_when_close", 'B', 300, 247, 40, 40, 'T', 0, 10,
     {{200, 220}, {200, 223}, {300, 223}, {300, 227}}},
    // 30 apart: the middle snaps to the grid ((220 + 250 + 10) / 2 = 240, not 235).
    {"middle_on_grid_when_apart", 'B', 250, 270, 40, 40, 'T', 0, 10,
     {{200, 220}, {200, 240}, {250, 240}, {250, 250}}},
    // Bottom to top of a node above: out below, across at mid x, in from above.
    {"bottom_to_top_above", 'B', 300, 50, 40, 40, 'T', 0, 8,
     {{200, 220}, {200, 240}, {250, 240}, {250, 10}, {300, 10}, {300, 30}}},
    // Left to the right side of a node to the right: out left, across at mid height.
    {"left_to_right_behind", 'L', 400, 300, 40, 40, 'R', 0, 8,
     {{180, 200}, {160, 200}, {160, 250}, {440, 250}, {440, 300}, {420, 300}}},
    // Bottom to the left side of a node to the left: round to head x - TAIL_SPACE.
    {"bottom_to_left_behind", 'B', 50, 400, 40, 40, 'L', 0, 8,
     {{200, 220}, {200, 240}, {10, 240}, {10, 400}, {30, 400}}},
    // Right to the top of a node above: up to head y - TAIL_SPACE.
    {"right_to_top_above", 'R', 400, 50, 40, 40, 'T', 0, 8,
     {{220, 200}, {240, 200}, {240, 10}, {400, 10}, {400, 30}}},
    // A join type does not shape routes between sides at a right angle.
    {"join_type_ignored_at_right_angle", 'B', 400, 400, 40, 40, 'L', 1, 8, {{200, 220}, {200, 400}, {380, 400}}},
};

class RouteLayout : public RouteTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RouteLayout, PutsTheBendsWhereTheLayoutSays)
{
    const LayoutCase &c = GetParam();
    widget->join_type = c.join_type;
    defaults->snap = c.snap;
    pfd_object *a = node(PFD_T_RECT, 200, 200, 40, 40);
    pfd_object *b = node(PFD_T_RECT, c.bx, c.by, c.bw, c.bh);
    pfd_object *s = straight(a, c.tail_side, b, c.head_side);

    ASSERT_EQ(pfd_route_orthogonal(widget, s), PFD_ROUTE_DONE);

    EXPECT_EQ(show(points_of(widget->current_object)), show(c.route));
    EXPECT_EQ(invariants(), "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, RouteLayout, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LayoutCase> &tp) { return std::string(tp.param.name); });

TEST_F(RouteTest, StraightSegmentBetweenDifferentSidesStaysAndItsJoinedArrowsAreMeasuredAgain)
{
    pfd_object *a = node(PFD_T_RECT, 200, 200, 40, 40);
    pfd_object *b = node(PFD_T_RECT, 400, 200, 40, 40);
    pfd_object *s = straight(a, 'R', b, 'L');
    pfd_object *joined = arrow({{300, 300}, {300, 200}});
    attach(s, joined, PFD_END_HEAD, ' ', 0);
    arrow_geom(joined)->join_pos = 0.1;

    EXPECT_EQ(pfd_route_orthogonal(widget, s), PFD_ROUTE_GOOD);

    EXPECT_EQ(widget->current_object, s);
    EXPECT_EQ(segments_of(s).size(), 1u);
    EXPECT_DOUBLE_EQ(arrow_geom(joined)->join_pos, 0.5);  // (300 - 220) / (380 - 220)
}

TEST_F(RouteTest, EndsOnArrowsLeaveAndEnterAcrossTheTargetArrow)
{
    // Tail on a horizontal arrow, head on a vertical one to the right and below: the
    // route leaves downwards (across the first) and enters from the left (across the
    // second), and both ends keep their join positions.
    pfd_object *flat = arrow({{0, 100}, {400, 100}});
    pfd_object *upright = arrow({{500, 0}, {500, 400}});
    pfd_object *s = arrow({{100, 100}, {500, 300}});
    attach(flat, s, PFD_END_TAIL, ' ', 0.25);
    attach(upright, s, PFD_END_HEAD, ' ', 0.75);

    ASSERT_EQ(pfd_route_orthogonal(widget, s), PFD_ROUTE_DONE);

    pfd_object *first = widget->current_object;
    EXPECT_EQ(show(points_of(first)), show({{100, 100}, {100, 300}, {500, 300}}));
    EXPECT_EQ(arrow_geom(first)->tail_node, flat);
    EXPECT_DOUBLE_EQ(arrow_geom(first)->join_pos, 0.25);
    pfd_object *last = segments_of(first).back();
    EXPECT_EQ(arrow_geom(last)->head_node, upright);
    EXPECT_DOUBLE_EQ(arrow_geom(last)->join_pos, 0.75);
    EXPECT_NE(entry_of(upright, last, PFD_END_HEAD), nullptr);
    EXPECT_EQ(invariants(), "");
}

TEST_F(RouteTest, FreeEndsGoHorizontallyFirstAndAcrossTheMiddle)
{
    pfd_object *s = arrow({{100, 100}, {300, 200}});

    ASSERT_EQ(pfd_route_orthogonal(widget, s), PFD_ROUTE_DONE);

    EXPECT_EQ(show(points_of(widget->current_object)), show({{100, 100}, {200, 100}, {200, 200}, {300, 200}}));
}

// ---- What the new segments take over --------------------------------------------------------

TEST_F(RouteTest, NewSegmentsCopyTheAttributesOfTheOldOne)
{
    pfd_object *a = node(PFD_T_RECT, 200, 200, 40, 40);
    pfd_object *b = node(PFD_T_RECT, 400, 400, 40, 40);
    pfd_object *s = straight(a, 'R', b, 'T');
    s->line_width = 3;
    s->line_style = 1;
    s->max_in = 4;
    s->max_out = 5;
    s->removeable = 0;
    s->justify_h = 'L';
    s->level = 0;
    s->text_pos = 0.3;
    arrow_geom(s)->head_style = 'B';
    arrow_geom(s)->corner = 1;
    arrow_geom(s)->arrow_type = 4;
    const std::string label = label_of(s);

    ASSERT_EQ(pfd_route_orthogonal(widget, s), PFD_ROUTE_DONE);

    for (pfd_object *piece : segments_of(widget->current_object)) {
        EXPECT_EQ(piece->line_width, 3);
        EXPECT_EQ(piece->line_style, 1);
        EXPECT_EQ(piece->max_in, 4);
        EXPECT_EQ(piece->max_out, 5);
        EXPECT_EQ(piece->removeable, 0);
        EXPECT_EQ(piece->justify_h, 'L');
        EXPECT_EQ(piece->line_color, defaults->arrow_color);
        EXPECT_EQ(piece->text_color, defaults->text_color);
        EXPECT_EQ(piece->fill_color, HOST_NO_COLOR);
        EXPECT_DOUBLE_EQ(piece->text_pos, 0.5);
        EXPECT_EQ(label_of(piece), label);
        EXPECT_EQ(arrow_geom(piece)->head_style, 'B');
        EXPECT_EQ(arrow_geom(piece)->corner, 1);
        EXPECT_EQ(arrow_geom(piece)->arrow_type, 4);
    }
    EXPECT_EQ(invariants(), "") << "every piece holds its own colour and font references";
}

TEST_F(RouteTest, TextGoesToTheFirstPieceUnlessOnlyTheSecondRunsThroughItsAnchor)
{
    struct Case {
        int16_t anchor_x, anchor_y;
        size_t receiver;
    } cases[] = {
        {0, 0, 0},        // anchor nowhere near: the first piece
        {400, 300, 1},    // (R -> T) the second piece is vertical at x = 400
    };
    bool fresh = true;
    for (const Case &c : cases) {
        if (!fresh) {
            TearDown();
            SetUp();
        }
        fresh = false;
        pfd_object *a = node(PFD_T_RECT, 200, 200, 40, 40);
        pfd_object *b = node(PFD_T_RECT, 400, 400, 40, 40);
        pfd_object *s = straight(a, 'R', b, 'T');
        ASSERT_TRUE(set_text(s, {"flow", "rate"}));
        s->anchor_x = c.anchor_x;
        s->anchor_y = c.anchor_y;
        ASSERT_EQ(pfd_route_orthogonal(widget, s), PFD_ROUTE_DONE);
        const std::vector<pfd_object *> pieces = segments_of(widget->current_object);
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_EQ(text_of(pieces[c.receiver]), "flow\nrate");
        EXPECT_EQ(pieces[c.receiver]->line_count, 2);
        EXPECT_EQ(pieces[1 - c.receiver]->text, nullptr);
        EXPECT_EQ(invariants(), "");
    }
}

TEST_F(RouteTest, ArrowsJoinedOntoTheOldSegmentMoveToTheFirstPiece)
{
    pfd_object *a = node(PFD_T_RECT, 200, 200, 40, 40);
    pfd_object *b = node(PFD_T_RECT, 400, 400, 40, 40);
    pfd_object *s = straight(a, 'R', b, 'T');
    pfd_object *into = arrow({{300, 500}, {300, 300}});
    pfd_object *out_of = arrow({{300, 300}, {500, 300}});
    attach(s, into, PFD_END_HEAD, ' ', 0.5);
    attach(s, out_of, PFD_END_TAIL, ' ', 0.5);

    ASSERT_EQ(pfd_route_orthogonal(widget, s), PFD_ROUTE_DONE);

    pfd_object *first = widget->current_object;
    EXPECT_EQ(arrow_geom(into)->head_node, first);
    EXPECT_EQ(arrow_geom(out_of)->tail_node, first);
    EXPECT_NE(entry_of(first, into, PFD_END_HEAD), nullptr);
    EXPECT_NE(entry_of(first, out_of, PFD_END_TAIL), nullptr);
    EXPECT_EQ(invariants(), "");
}

TEST_F(RouteTest, MiddleSegmentOfAChainIsReplacedInPlace)
{
    pfd_object *a = node(PFD_T_RECT, 100, 100, 40, 40);
    pfd_object *first = arrow({{120, 100}, {200, 100}, {300, 250}, {300, 400}});
    connect(first, a, nullptr);
    pfd_object *middle = segments_of(first)[1];

    ASSERT_EQ(pfd_route_orthogonal(widget, middle), PFD_ROUTE_DONE);

    EXPECT_EQ(widget->current_object, first);
    EXPECT_EQ(widget->first_object, a);
    EXPECT_EQ(a->next, first);
    EXPECT_EQ(show(points_of(first)), show({{120, 100}, {200, 100}, {248, 100}, {248, 250}, {300, 250}, {300, 400}}));
    for (pfd_object *piece : segments_of(first)) EXPECT_EQ(arrow_geom(piece)->perp, 1);
    EXPECT_EQ(invariants(), "");
    EXPECT_EQ(lost_records(), "");
}

TEST_F(RouteTest, FirstSegmentOfASubDiagramListIsReplacedThere)
{
    pfd_object *parent = node(PFD_T_RECT, 50, 50, 40, 40);
    build_in(parent);
    pfd_object *s = arrow({{100, 100}, {300, 200}});
    build_in(nullptr);

    ASSERT_EQ(pfd_route_orthogonal(widget, s), PFD_ROUTE_DONE);

    EXPECT_EQ(parent->subdiagram->first, widget->current_object);
    EXPECT_EQ(invariants(), "");
    EXPECT_EQ(lost_records(), "");
}

// ---- Refused memory ----------------------------------------------------------------------------

TEST_F(RouteTest, RefusedMemoryLeavesTheSegmentAsItWas)
{
    for (long n = 1;; ++n) {
        if (n > 1) {
            TearDown();
            SetUp();
        }
        pfd_object *a = node(PFD_T_RECT, 200, 200, 40, 40);
        pfd_object *b = node(PFD_T_RECT, 50, 260, 40, 40);
        pfd_object *s = straight(a, 'R', b, 'L');
        ASSERT_TRUE(set_text(s, "heat"));
        const std::string before = snapshot();
        host->refuse_nth_allocation(n);
        const int32_t rc = pfd_route_orthogonal(widget, s);
        host->allow_all_allocations();
        EXPECT_EQ(invariants(), "") << "refusing allocation " << n;
        EXPECT_EQ(lost_records(), "") << "refusing allocation " << n;
        if (rc == PFD_ROUTE_DONE) {
            EXPECT_EQ(segments_of(widget->current_object).size(), 5u);
            EXPECT_GT(n, 10) << "five segments need ten records";
            break;
        }
        EXPECT_EQ(rc, PFD_ROUTE_NO_MEMORY) << "refusing allocation " << n;
        EXPECT_EQ(snapshot(), before) << "refusing allocation " << n;
        ASSERT_LT(n, 50) << "routing never succeeded";
    }
}

// ---- Bad input ----------------------------------------------------------------------------------

TEST_F(RouteTest, NotASegmentIsRefused)
{
    pfd_object *a = node(PFD_T_RECT, 200, 200, 40, 40);
    pfd_object *bare = arrow({{0, 0}, {10, 10}});
    void *geom = bare->geom;
    bare->geom = nullptr;
    EXPECT_EQ(pfd_route_orthogonal(widget, nullptr), PFD_ROUTE_NOT_SEGMENT);
    EXPECT_EQ(pfd_route_orthogonal(widget, a), PFD_ROUTE_NOT_SEGMENT);
    EXPECT_EQ(pfd_route_orthogonal(widget, bare), PFD_ROUTE_NOT_SEGMENT);
    EXPECT_EQ(pfd_route_orthogonal(nullptr, a), PFD_ROUTE_NOT_SEGMENT);
    bare->geom = geom;
}

struct OddCase {
    const char *name;
    int32_t ax, ay, aw, ah;   // tail node
    int32_t bx, by, bw, bh;   // head node (same as the tail node when bw < 0)
    char tail_side, head_side;
    int32_t tail_space;
};

const OddCase kOddCases[] = {
    {"ends_at_one_point", 200, 200, 40, 40, 200, 200, 40, 40, 'R', 'R', 20},
    {"both_ends_on_one_node", 200, 200, 40, 40, 0, 0, -1, -1, 'B', 'T', 20},
    {"nodes_of_zero_size", 200, 200, 0, 0, 300, 260, 0, 0, 'L', 'T', 20},
    {"near_the_positive_limit", 32740, 32740, 40, 40, 32700, 32600, 40, 40, 'B', 'T', 20},
    {"near_the_negative_limit", -32740, -32740, 40, 40, -32700, -32600, 40, 40, 'T', 'B', 20},
    {"beyond_the_limit_by_space", 32740, 32740, 40, 40, 32600, 32740, 40, 40, 'R', 'R', 2000000000},
    {"negative_space", 200, 200, 40, 40, 50, 260, 40, 40, 'R', 'L', -2000000000},
};

class RouteOddInput : public RouteTest, public ::testing::WithParamInterface<OddCase> {};

TEST_P(RouteOddInput, ProducesAConnectedRouteWithinTheCoordinateRange)
{
    const OddCase &c = GetParam();
    widget->tail_space = widget->head_space = widget->next_space = c.tail_space;
    pfd_object *a = node(PFD_T_RECT, c.ax, c.ay, c.aw, c.ah);
    pfd_object *b = c.bw < 0 ? a : node(PFD_T_RECT, c.bx, c.by, c.bw, c.bh);
    pfd_object *s = straight(a, c.tail_side, b, c.head_side);
    const host_point t = tail_of(s), h = head_of(s);

    const int32_t rc = pfd_route_orthogonal(widget, s);

    ASSERT_TRUE(rc == PFD_ROUTE_DONE || rc == PFD_ROUTE_GOOD) << rc;
    pfd_object *first = widget->current_object;
    const std::vector<host_point> points = points_of(first);
    EXPECT_EQ(points.front(), t);
    EXPECT_EQ(points.back(), h);
    const std::vector<pfd_object *> chain = segments_of(first);
    for (size_t i = 1; i < chain.size(); ++i) EXPECT_EQ(tail_of(chain[i]), head_of(chain[i - 1]));
    for (pfd_object *piece : chain) {
        const pfd_arrow *g = arrow_geom(piece);
        EXPECT_TRUE(chain.size() == 1 || g->tail_x == g->head_x || g->tail_y == g->head_y) << show(points);
    }
    EXPECT_EQ(invariants(), "");
    EXPECT_EQ(lost_records(), "");
}

INSTANTIATE_TEST_SUITE_P(OddInput, RouteOddInput, ::testing::ValuesIn(kOddCases),
                         [](const ::testing::TestParamInfo<OddCase> &tp) { return std::string(tp.param.name); });

}  // namespace
}  // namespace testsupport
