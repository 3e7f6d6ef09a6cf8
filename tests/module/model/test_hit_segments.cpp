// test_hit_segments.cpp: the segment-against-rectangle test and the arrow search by
// rectangle and by point.
#include "interact/hit.h"
#include "support/model_fixture.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// A row holds one segment and the two answers expected for it. `name` also becomes the suffix of
// the generated test, so it has to be unique within the list and made of letters, digits and
// underscores, or gtest rejects the instantiation.
struct MeetsCase {
    const char *name;
    host_point a, b;
    int32_t inclusive, border_outside;  // expected with inclusive 1 and with inclusive 0
};

// gtest finds this by argument-dependent lookup and prints a failing row by its name; without it
// the message would show the raw bytes of the struct.
std::ostream &operator<<(std::ostream &out, const MeetsCase &c) { return out << c.name; }

class SegmentMeetsRect : public ::testing::TestWithParam<MeetsCase> {};

// Rectangle 10..20 x 10..20.
TEST_P(SegmentMeetsRect, AgreesWithTheGeometry)
{
    const MeetsCase &c = GetParam();
    const host_rect rect{10, 10, 20, 20};
    // The same rectangle with left and right, and top and bottom, exchanged: the function has to
    // order the corners itself before it compares anything.
    const host_rect flipped{20, 20, 10, 10};
    EXPECT_EQ(pfd_segment_meets_rect(&rect, c.a, c.b, 1), c.inclusive);
    EXPECT_EQ(pfd_segment_meets_rect(&rect, c.b, c.a, 1), c.inclusive) << "either direction";
    EXPECT_EQ(pfd_segment_meets_rect(&flipped, c.a, c.b, 1), c.inclusive) << "corners in any order";
    EXPECT_EQ(pfd_segment_meets_rect(&rect, c.a, c.b, 0), c.border_outside);
}

// The rows aim at separate exits of a clipping test. From (5,0) to (30,25) the line is y = x - 5,
// so cutting at the left edge gives (10,5), still above the rectangle, and a second cut at the top
// gives (15,10). The two misses pass close to corners: x + y is 15 against 20 at (10,10), and 41
// against 40 at (20,20). The far row has differences of 65535, too wide for 16 bits, and a product
// of two of them does not fit in 32.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentMeetsRect,
    ::testing::Values(MeetsCase{"inside", {12, 12}, {18, 18}, 1, 1},
                      MeetsCase{"one_end_inside", {15, 15}, {100, -40}, 1, 1},
                      MeetsCase{"horizontal_through", {0, 15}, {30, 15}, 1, 1},
                      MeetsCase{"vertical_through", {15, -50}, {15, 50}, 1, 1},
                      MeetsCase{"diagonal_through", {0, 25}, {25, 0}, 1, 1},
                      MeetsCase{"diagonal_through_after_two_clips", {5, 0}, {30, 25}, 1, 1},
                      MeetsCase{"vertical_beside", {25, 0}, {25, 30}, 0, 0},
                      MeetsCase{"both_above", {0, 5}, {30, 2}, 0, 0},
                      MeetsCase{"diagonal_missing_the_corner", {0, 15}, {15, 0}, 0, 0},
                      MeetsCase{"diagonal_missing_the_far_corner", {0, 41}, {41, 0}, 0, 0},
                      MeetsCase{"along_the_top_edge", {0, 10}, {30, 10}, 1, 0},
                      MeetsCase{"ending_on_the_left_edge", {0, 15}, {10, 15}, 1, 0},
                      MeetsCase{"touching_a_corner", {0, 0}, {10, 10}, 1, 0},
                      MeetsCase{"point_inside", {15, 15}, {15, 15}, 1, 1},
                      MeetsCase{"point_outside", {25, 15}, {25, 15}, 0, 0},
                      MeetsCase{"far_coordinates", {-32768, -32768}, {32767, 32767}, 1, 1}),
    [](const auto &test) { return std::string(test.param.name); });

TEST(SegmentMeetsRectInput, NoRectangleMeetsNothing)
{
    EXPECT_EQ(pfd_segment_meets_rect(nullptr, host_point{0, 0}, host_point{10, 10}, 1), 0);
}

// ---- The arrow search ----------------------------------------------------------------------

class HitArrows : public testsupport::ModelTest {};

// The search begins at the object passed in, not at the head of the widget's list. Starting at
// `second` therefore skips `first`, while starting at `miss` walks on to it. Of the three segments
// of `first`, the last one alone reaches the area, ending at (95,95) inside 90..110.
TEST_F(HitArrows, RectangleFindsTheFirstSegmentInListOrder)
{
    pfd_object *n = node(2, 100, 100, 20, 20);
    pfd_object *miss = arrow({{0, 0}, {50, 0}});
    pfd_object *first = arrow({{0, 100}, {50, 100}, {50, 50}, {95, 95}});
    pfd_object *second = arrow({{100, 0}, {100, 200}});
    const host_rect area{90, 90, 110, 110};
    const host_point unused{0, 0};

    EXPECT_EQ(pfd_hit_test(widget, PFD_HIT_ARROWS, widget->first_object, unused, &area), segments_of(first)[2])
        << "the segment of the chain that meets it, not the first segment";
    EXPECT_EQ(pfd_hit_test(widget, PFD_HIT_ARROWS, second, unused, &area), second);
    EXPECT_EQ(pfd_hit_test(widget, PFD_HIT_ARROWS, miss, unused, &area), segments_of(first)[2]);
    const host_rect empty_area{300, 300, 310, 310};
    EXPECT_EQ(pfd_hit_test(widget, PFD_HIT_ARROWS, widget->first_object, unused, &empty_area), nullptr);
    EXPECT_EQ(pfd_hit_test(widget, PFD_HIT_NODES, widget->first_object, unused, &area), n)
        << "other kinds find the objects meeting the rectangle";
    EXPECT_EQ(pfd_hit_test(widget, PFD_HIT_ARROWS, nullptr, unused, &area), nullptr);
}

// With a tolerance of 4 a point may lie 2 units off: y 102 hits the line at y 100 and y 103 does
// not. The point must also fall within the segment's own extent, so x -1 misses a segment that
// starts at 0 although it is just one unit away.
TEST_F(HitArrows, PointFindsSegmentsWithinHalfTheTolerance)
{
    pfd_object *a = arrow({{0, 100}, {100, 100}, {100, 200}});
    struct Probe {
        host_point at;
        pfd_object *expected;
    };
    const Probe probes[] = {
        {{50, 102}, a},                       // within 4 / 2 of the first segment
        {{50, 103}, nullptr},                 // just outside
        {{102, 150}, segments_of(a)[1]},      // the second segment
        {{-1, 100}, nullptr},                 // in the tolerance square but beyond the segment's end
        {{100, 100}, a},                      // the bend: the first segment of the chain wins
    };
    // This arrow runs from x 200 to 300, clear of the probes above, whose x is at most 102, so its
    // presence cannot change their answers. Its own probes start the search at it.
    pfd_object *sloping = arrow({{200, 0}, {300, 100}});
    const Probe sloping_probes[] = {
        {{250, 51}, sloping},   // beside the line, within both of its ranges
        {{199, 1}, nullptr},    // touches the line's square but lies left of its start
    };
    for (const Probe &p : probes)
        EXPECT_EQ(pfd_hit_test(widget, PFD_HIT_ARROWS, widget->first_object, p.at, nullptr), p.expected)
            << p.at.x << "," << p.at.y;
    for (const Probe &p : sloping_probes)
        EXPECT_EQ(pfd_hit_test(widget, PFD_HIT_ARROWS, sloping, p.at, nullptr), p.expected)
            << p.at.x << "," << p.at.y;
}

// Distance does not decide between two arrows in reach: the point lies exactly on `under` and one
// unit from `over`, yet `over` wins until `under` is selected. This is the reverse of the
// rectangle search, which returns the first match in the list.
TEST_F(HitArrows, PointPrefersASelectedArrowThenTheLastOne)
{
    pfd_object *under = arrow({{0, 100}, {200, 100}});
    pfd_object *over = arrow({{0, 101}, {200, 101}});
    const host_point at{100, 100};
    EXPECT_EQ(pfd_hit_test(widget, PFD_HIT_ARROWS, widget->first_object, at, nullptr), over) << "drawn last, on top";
    under->selected = 1;
    EXPECT_EQ(pfd_hit_test(widget, PFD_HIT_ARROWS, widget->first_object, at, nullptr), under);
}

}  // namespace
