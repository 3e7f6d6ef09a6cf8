// test_geometry.cpp: clipping an end to a node side, collinearity, positions along a
// segment, grid snapping, and catching an end on the node or segment under a point.
#include "module/route/route_fixture.h"

namespace testsupport {
namespace {

// ---- Side clipping ---------------------------------------------------------------------

struct ClipCase {
    // Becomes the test's name through the generator below, so a new row needs a unique name made
    // of letters, digits and underscores, as GoogleTest requires.
    const char *name;
    host_point moving, fixed;
    // A blank means that no side was crossed; the moving point must then stay where it was, so in
    // those rows the result repeats the moving point.
    char side;
    host_point result;  // where the moving point ends up
};

// The rectangle is (100, 100) - (200, 160): side midpoints T (150,100), B (150,160),
// L (100,130), R (200,130).
const ClipCase kClipCases[] = {
    {"moving_inside_fixed_left", {150, 130}, {0, 130}, 'L', {100, 130}},
    {"moving_inside_fixed_right", {150, 130}, {400, 120}, 'R', {200, 130}},
    {"moving_inside_fixed_above", {150, 130}, {140, 0}, 'T', {150, 100}},
    {"moving_inside_fixed_below", {120, 150}, {120, 400}, 'B', {150, 160}},
    {"moving_above_fixed_below", {150, 50}, {150, 300}, 'T', {150, 100}},
    {"moving_right_fixed_left", {300, 130}, {0, 130}, 'R', {200, 130}},
    // From above-right down to the left: the top edge is crossed within the side.
    {"diagonal_through_top", {230, 40}, {90, 180}, 'T', {150, 100}},
    // The line first meets the top edge's extension, then the right side.
    {"diagonal_through_right", {300, 90}, {150, 140}, 'R', {200, 130}},
    {"both_left", {50, 130}, {10, 120}, ' ', {50, 130}},
    {"both_above", {150, 10}, {300, 50}, ' ', {150, 10}},
    {"both_inside", {120, 120}, {180, 140}, ' ', {120, 120}},
    // Left of the rectangle to above it, passing outside the top-left corner.
    {"line_misses_the_corner", {40, 130}, {130, 40}, ' ', {40, 130}},
};

class ClipToSide : public ::testing::TestWithParam<ClipCase> {};

// The end goes to the middle of the side, not to the crossing itself. In diagonal_through_top the
// line from (230,40) to (90,180) meets y = 100 at x = 170, inside 100..200, so the side is 'T' and
// the point becomes (150,100). In diagonal_through_right the line meets y = 100 at x = 270, past
// the corner, and then x = 200 at about y = 123, so the side is 'R'.
TEST_P(ClipToSide, MovesTheEndToTheMiddleOfTheSideCrossed)
{
    const ClipCase &c = GetParam();
    const host_rect rect{100, 100, 200, 160};
    // A copy is needed because the function moves the point in place, and the table row is const.
    host_point p = c.moving;
    EXPECT_EQ(pfd_clip_to_side(&rect, &p, c.fixed), c.side);
    EXPECT_EQ(p, c.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClipToSide, ::testing::ValuesIn(kClipCases),
                         [](const ::testing::TestParamInfo<ClipCase> &tp) { return std::string(tp.param.name); });

TEST(ClipToSideInput, NullRectangleOrPointGivesBlank)
{
    // The point lies inside and the fixed end is straight to the right, the arrangement that gives
    // 'R' in the table above, so the blank comes from the null argument alone.
    const host_rect rect{0, 0, 10, 10};
    host_point p{5, 5};
    EXPECT_EQ(pfd_clip_to_side(nullptr, &p, host_point{50, 5}), ' ');
    EXPECT_EQ(pfd_clip_to_side(&rect, nullptr, host_point{50, 5}), ' ');
}

// ---- Collinearity and positions ----------------------------------------------------------------

struct CollinearCase {
    const char *name;
    // Tail and head of the first segment, then of the second. In each row the second starts where
    // the first ends, so the outcome rests on the directions and not on a gap between the
    // segments.
    Point a0, a1, b0, b1;
    bool collinear;
};

// A segment of zero length counts as collinear with its neighbour, and direction along the line
// does not matter. The comparison is exact: 10/30 equals 20/60, but 21/60 in slopes_apart is
// already a different slope.
const CollinearCase kCollinearCases[] = {
    {"two_vertical", {0, 0}, {0, 50}, {0, 50}, {0, 10}, true},
    {"vertical_then_horizontal", {0, 0}, {0, 50}, {0, 50}, {40, 50}, false},
    {"point_then_horizontal", {0, 0}, {0, 0}, {0, 0}, {40, 0}, true},
    {"horizontal_then_vertical", {0, 0}, {40, 0}, {40, 0}, {40, 30}, false},
    {"horizontal_then_point", {0, 0}, {40, 0}, {40, 0}, {40, 0}, true},
    {"same_slope", {0, 0}, {30, 10}, {30, 10}, {90, 30}, true},
    {"slopes_apart", {0, 0}, {30, 10}, {30, 10}, {90, 31}, false},
    {"opposite_directions_same_line", {0, 0}, {30, 0}, {30, 0}, {10, 0}, true},
};

// RouteTest is already a GoogleTest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class Collinear : public RouteTest, public ::testing::WithParamInterface<CollinearCase> {};

TEST_P(Collinear, ComparesSlopes)
{
    const CollinearCase &c = GetParam();
    pfd_object *a = arrow({c.a0, c.a1});
    pfd_object *b = arrow({c.b0, c.b1});
    EXPECT_EQ(pfd_segments_collinear(a, b), c.collinear ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Collinear, ::testing::ValuesIn(kCollinearCases),
                         [](const ::testing::TestParamInfo<CollinearCase> &tp) { return std::string(tp.param.name); });

TEST_F(RouteTest, CurvedArrowsAreNeverCollinear)
{
    // Three points make a chain of two segments. Both are vertical, so without the curve flag they
    // would count as collinear.
    pfd_object *first = arrow({{0, 0}, {0, 50}, {0, 90}});
    arrow_geom(first)->curve = 1;
    EXPECT_EQ(pfd_segments_collinear(first, segments_of(first)[1]), 0);
    EXPECT_EQ(pfd_segments_collinear(first, nullptr), 0);
}

// The position is the fraction of the length from the tail. For the horizontal segment it is (150
// - 100) / 200 = 0.25, for the vertical one, which runs upwards, (200 - 125) / 100 = 0.75. The 999
// shows that the coordinate across the segment has no influence. A segment of zero length gives 0
// rather than a division by zero.
TEST_F(RouteTest, JoinPositionIsMeasuredAlongTheSegment)
{
    pfd_object *horizontal = arrow({{100, 50}, {300, 50}});
    pfd_object *vertical = arrow({{40, 200}, {40, 100}});
    pfd_object *point = arrow({{7, 7}, {7, 7}});
    EXPECT_DOUBLE_EQ(pfd_join_position(horizontal, 150, 999), 0.25);
    EXPECT_DOUBLE_EQ(pfd_join_position(vertical, 999, 125), 0.75);
    EXPECT_DOUBLE_EQ(pfd_join_position(point, 50, 50), 0.0);
    EXPECT_DOUBLE_EQ(pfd_join_position(nullptr, 50, 50), 0.0);
}

TEST(SnapCoordinate, RoundsToTheNearestGridLine)
{
    EXPECT_EQ(pfd_snap_coordinate(13, 8), 16);
    EXPECT_EQ(pfd_snap_coordinate(11, 8), 8);
    // 12 lies halfway between 8 and 16, and a tie goes up.
    EXPECT_EQ(pfd_snap_coordinate(12, 8), 16);
    // A grid of 1 or 0 leaves the coordinate alone; 0 must not be used as a divisor.
    EXPECT_EQ(pfd_snap_coordinate(13, 1), 13);
    EXPECT_EQ(pfd_snap_coordinate(13, 0), 13);
    // The nearest multiple of 8 is 32768, one more than a signed 16-bit coordinate can hold, so
    // the result stops at 32767.
    EXPECT_EQ(pfd_snap_coordinate(32766, 8), 32767);
}

// ---- Catching an end on a node side --------------------------------------------------------------

struct SnapCase {
    const char *name;
    int32_t type;
    // Asks for the middle of the side instead of the grid position along it. The ellipse and
    // diamond rows leave it false and still expect an extreme point or a vertex.
    bool center;
    host_point at;
    int32_t result;      // 0 caught, 1 not
    char side;
    host_point moved;
    // Fraction along the side, from the left or from the top, taken after snapping: y 93 snaps to
    // 96, which gives (96 - 70) / 60 = 26/60. The parallelogram's top and bottom are measured over
    // the full width of 80, not over the shorter edge, so x = 104 gives 44/80. The left side of
    // the manual input starts at y = 100, hence 12/30 for y = 112.
    double position;
};

// Every node: centre (100, 100), 80 x 60: x 60..140, y 70..130. Tolerance 4, grid 8.
const SnapCase kSnapCases[] = {
    // Rectangle rule.
    {"rect_just_outside_right", PFD_T_RECT, false, {142, 93}, 0, 'R', {140, 96}, 26.0 / 60},
    {"rect_inside_near_left", PFD_T_RECT, false, {63, 110}, 0, 'L', {60, 112}, 42.0 / 60},
    {"rect_tie_left_top_goes_top", PFD_T_RECT, false, {62, 72}, 0, 'T', {64, 70}, 4.0 / 80},
    {"rect_tie_top_bottom_goes_bottom", PFD_T_RECT, false, {100, 100}, 0, 'B', {104, 130}, 44.0 / 80},
    {"rect_center_puts_end_mid_side", PFD_T_RECT, true, {139, 75}, 0, 'R', {140, 100}, 0.5},
    {"rect_beyond_tolerance", PFD_T_RECT, false, {145, 100}, 1, ' ', {145, 100}, 0},
    // Ellipse: only the band along the outline catches; ends go to the extreme points.
    {"ellipse_on_right_end", 3, false, {138, 102}, 0, 'R', {140, 100}, 0.5},
    {"ellipse_on_top", 3, false, {101, 71}, 0, 'T', {100, 70}, 0.5},
    {"ellipse_centre_stops", 3, false, {100, 100}, 1, ' ', {100, 100}, 0},
    {"ellipse_corner_outside", 3, false, {62, 72}, 1, ' ', {62, 72}, 0},
    // Parallelogram, slant m = 80 / 7 = 11: top edge 71..140, bottom edge 60..129.
    {"parallelogram_top", 6, false, {101, 72}, 0, 'T', {104, 70}, 44.0 / 80},
    {"parallelogram_top_before_slant", 6, false, {66, 70}, 1, ' ', {66, 70}, 0},
    {"parallelogram_bottom", 6, false, {90, 128}, 0, 'B', {88, 130}, 28.0 / 80},
    {"parallelogram_right_slant", 6, false, {134, 100}, 0, 'R', {133, 104}, 34.0 / 60},
    {"parallelogram_left_slant_centred", 6, true, {66, 100}, 0, 'L', {65, 100}, 0.5},
    // Manual input: slanted top from (60, 100) to (140, 70).
    {"manual_input_left_lower_half", 7, false, {61, 115}, 0, 'L', {60, 112}, 12.0 / 30},
    {"manual_input_slanted_top", 7, false, {100, 86}, 0, 'T', {104, 83}, 44.0 / 80},
    {"manual_input_right", 7, true, {139, 80}, 0, 'R', {140, 100}, 0.5},
    // Diamond: vertices (100,70) (140,100) (100,130) (60,100).
    {"diamond_top_vertex", 14, false, {102, 73}, 0, 'T', {100, 70}, 0.5},
    {"diamond_upper_right_near_top", 14, false, {109, 77}, 0, 'T', {100, 70}, 0.5},
    {"diamond_upper_right_near_right", 14, false, {131, 94}, 0, 'R', {140, 100}, 0.5},
    {"diamond_off_the_lower_left_edge", 14, false, {71, 122}, 1, ' ', {71, 122}, 0},
    {"diamond_lower_left_edge", 14, false, {82, 116}, 0, 'B', {100, 130}, 0.5},
    {"diamond_inside", 14, false, {100, 100}, 1, ' ', {100, 100}, 0},
};

class SnapEndOnNode : public RouteTest, public ::testing::WithParamInterface<SnapCase> {};

// A rectangle catches anywhere inside, even at its centre, and the nearest side wins. The ellipse
// and the diamond need a point near the outline. On a diamond edge the nearer vertex takes the
// end: (109,77) is closer to the top, (131,94) closer to the right.
TEST_P(SnapEndOnNode, PutsTheEndOnTheNearestSide)
{
    const SnapCase &c = GetParam();
    defaults->center = c.center ? 1 : 0;
    pfd_object *n = node(c.type, 100, 100, 80, 60);
    // The search starts at the current object, so it is set to the node that was just made.
    widget->current_object = widget->first_object;
    host_point p = c.at;
    pfd_end end{};

    // Stops the test on a wrong result, since the checks below depend on whether the end was
    // caught.
    ASSERT_EQ(pfd_snap_end(widget, PFD_SNAP_NODES, &p, nullptr, &end), c.result);

    EXPECT_EQ(p, c.moved);
    // On a miss the point has stayed put, as the row's moved value equals its starting point, and
    // the contents of end are not examined.
    if (c.result != 0) {
        EXPECT_EQ(widget->current_object, widget->first_object);
        return;
    }
    EXPECT_EQ(end.object, n);
    EXPECT_EQ(end.side, c.side);
    // Fractions such as 26/60 have no exact binary form, so a tiny difference is allowed.
    EXPECT_NEAR(end.position, c.position, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SnapEndOnNode, ::testing::ValuesIn(kSnapCases),
                         [](const ::testing::TestParamInfo<SnapCase> &tp) { return std::string(tp.param.name); });

// All four nodes cover the same area, so the starting object and the filter alone decide which one
// is found.
TEST_F(RouteTest, SnapEndScansFromTheCurrentObjectAndHonoursTheFilter)
{
    pfd_object *text = node(PFD_T_TEXT, 100, 100, 80, 60);
    pfd_object *first = node(PFD_T_RECT, 100, 100, 80, 60);
    pfd_object *second = node(3, 100, 100, 80, 60);
    pfd_object *third = node(PFD_T_RECT, 100, 100, 80, 60);
    (void)text;
    struct Case {
        pfd_object *start;
        int32_t filter;
        pfd_object *found;
    } cases[] = {
        {nullptr, PFD_SNAP_NODES, first},   // free text never catches
        {second, PFD_SNAP_ANY, second},
        {second, PFD_T_RECT, third},        // exactly that type
        {nullptr, PFD_SNAP_ARROWS, nullptr},
        {nullptr, 3, second},
    };
    for (const Case &c : cases) {
        // The current object is both input and output: a hit moves it to the object found and a
        // miss sets it to the first in the list, so it has to be set again for each case.
        widget->current_object = c.start;
        // One unit to the right of the common right side at x = 140, within tolerance for the
        // rectangles and for the ellipse's extreme point.
        host_point p{141, 100};
        pfd_end end{};
        const int32_t rc = pfd_snap_end(widget, c.filter, &p, nullptr, &end);
        EXPECT_EQ(rc == 0 ? end.object : nullptr, c.found) << "filter " << c.filter;
        EXPECT_EQ(widget->current_object, c.found ? c.found : widget->first_object);
    }
}

TEST_F(RouteTest, PointInsideAnEllipseEndsTheSearchEvenWhenALaterNodeWouldCatch)
{
    node(3, 100, 100, 80, 60);
    node(PFD_T_RECT, 100, 100, 20, 20);
    widget->current_object = widget->first_object;
    // Well inside the ellipse, but only 2 below the small rectangle's top edge at y = 90.
    host_point p{100, 92};
    EXPECT_EQ(pfd_snap_end(widget, PFD_SNAP_NODES, &p, nullptr, nullptr), 1);
    // Starting past the ellipse lets the rectangle catch the same point. The null end in this
    // successful call shows that the caller may leave that output out.
    widget->current_object = widget->first_object->next;
    EXPECT_EQ(pfd_snap_end(widget, PFD_SNAP_NODES, &p, nullptr, nullptr), 0);
}

// ---- Catching an end on an arrow segment -----------------------------------------------------------

struct SegmentCase {
    const char *name;
    // Makes the segment orthogonal. A point caught between the ends is then also snapped along the
    // line, so x = 201 becomes 200.
    bool perp;
    host_point at;
    int32_t result;
    host_point moved;
    // 0 at the tail point, 1 at the head point and -1 anywhere between them, where no fraction is
    // worked out.
    double position;
};

// The segment runs from (100, 100) to (300, 100); tolerance 4, grid 8.
const SegmentCase kSegmentCases[] = {
    {"near_tail_point", false, {102, 97}, 0, {100, 100}, 0},
    {"near_head_point", false, {297, 103}, 0, {300, 100}, 1},
    {"on_the_line", false, {201, 103}, 0, {201, 100}, -1},
    {"orthogonal_on_the_line_snaps_x", true, {201, 103}, 0, {200, 100}, -1},
    {"orthogonal_near_tail_point_stays", true, {102, 97}, 0, {100, 100}, 0},
    {"beside_the_line", false, {200, 106}, 1, {200, 106}, 0},
    {"beyond_the_end", false, {306, 100}, 1, {306, 100}, 0},
};

class SnapEndOnSegment : public RouteTest, public ::testing::WithParamInterface<SegmentCase> {};

// End points keep their exact place even on an orthogonal segment: the tail stays at x = 100,
// although that is not a multiple of 8.
TEST_P(SnapEndOnSegment, CatchesEndPointsFirstThenTheLine)
{
    const SegmentCase &c = GetParam();
    pfd_object *s = arrow({{100, 100}, {300, 100}});
    arrow_geom(s)->perp = c.perp ? 1 : 0;
    widget->current_object = nullptr;
    host_point p = c.at;
    pfd_end end{};
    ASSERT_EQ(pfd_snap_end(widget, PFD_SNAP_ARROWS, &p, nullptr, &end), c.result);
    EXPECT_EQ(p, c.moved);
    if (c.result != 0) return;
    EXPECT_EQ(end.object, s);
    EXPECT_EQ(end.side, ' ');
    EXPECT_DOUBLE_EQ(end.position, c.position);
}

INSTANTIATE_TEST_SUITE_P(Cases, SnapEndOnSegment, ::testing::ValuesIn(kSegmentCases),
                         [](const ::testing::TestParamInfo<SegmentCase> &tp) { return std::string(tp.param.name); });

TEST_F(RouteTest, SnapEndFindsLaterSegmentsAndSkipsTheExcludedOnes)
{
    // Its right side is at x = 60, where the tail of the attached arrow starts.
    pfd_object *n = node(PFD_T_RECT, 50, 50, 20, 20);
    pfd_object *chain = arrow({{100, 100}, {300, 100}, {300, 300}});
    pfd_object *later = segments_of(chain)[1];
    pfd_object *attached = arrow({{60, 50}, {300, 200}});
    connect(attached, n, nullptr);
    struct Case {
        pfd_object *start;
        const pfd_object *excluded;
        pfd_object *found;
    } cases[] = {
        {n, nullptr, later},
        {n, later, attached},          // the excluded segment is skipped; the next arrow ends there
        {attached, nullptr, attached},
        {attached, n, nullptr},        // arrows attached to the excluded node are skipped
    };
    for (const Case &c : cases) {
        widget->current_object = c.start;
        // One unit beside the chain's second segment, which runs along x = 300, and equally close
        // to the attached arrow's head at (300,200). The last case finds nothing although that
        // second segment is within reach, because the search does not wrap round to objects before
        // its start.
        host_point p{301, 200};
        pfd_end end{};
        const int32_t rc = pfd_snap_end(widget, PFD_SNAP_ARROWS, &p, c.excluded, &end);
        EXPECT_EQ(rc == 0 ? end.object : nullptr, c.found);
    }
}

TEST_F(RouteTest, SnapEndRefusesBadInput)
{
    host_point p{0, 0};
    EXPECT_EQ(pfd_snap_end(nullptr, PFD_SNAP_ANY, &p, nullptr, nullptr), 1);
    EXPECT_EQ(pfd_snap_end(widget, PFD_SNAP_ANY, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(pfd_snap_end(widget, PFD_SNAP_ANY, &p, nullptr, nullptr), 1);  // empty list
}

}  // namespace
}  // namespace testsupport
