// Attachment sides (nearest side, ties, snapping, CENTER, shapeless types, degenerate
// rectangles) and sub-diagram levels.
#include "model/model.h"

#include "support/model_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::ModelTest;

// `position` is the fraction along the chosen side, from the left for 'T' and 'B' and from the top
// for 'L' and 'R'. Types without sides expect ' ' and -1.
struct SideCase {
    const char *name;
    int32_t type;
    int32_t left, top, right, bottom;
    int32_t snap;
    uint8_t center;
    int32_t x, y;
    char side;
    double position;
};

// A 100 x 60 rectangle at (100, 100) unless a case says otherwise; snap 8.
const SideCase kSides[] = {
    {"nearest_left", PFD_T_RECT, 100, 100, 200, 160, 8, 0, 90, 130, 'L', (128 - 100) / 60.0},
    {"nearest_right", PFD_T_RECT, 100, 100, 200, 160, 8, 0, 205, 110, 'R', (112 - 100) / 60.0},
    {"nearest_top", PFD_T_RECT, 100, 100, 200, 160, 8, 0, 170, 98, 'T', (168 - 100) / 100.0},
    {"nearest_bottom", PFD_T_RECT, 100, 100, 200, 160, 8, 0, 120, 165, 'B', (120 - 100) / 100.0},
    {"top_left_tie_goes_to_top", PFD_T_RECT, 100, 100, 200, 160, 8, 0, 100, 100, 'T', (104 - 100) / 100.0},
    {"bottom_right_tie_goes_to_bottom", PFD_T_RECT, 100, 100, 200, 160, 8, 0, 200, 160, 'B', 1.0},
    {"top_bottom_tie_goes_to_bottom", PFD_T_RECT, 100, 100, 200, 160, 8, 0, 150, 130, 'B', (152 - 100) / 100.0},
    {"left_right_tie_goes_to_right", PFD_T_RECT, 100, 100, 160, 300, 8, 0, 130, 200, 'R', (200 - 100) / 200.0},
    {"snap_rounds_down_below_half", PFD_T_RECT, 100, 100, 200, 160, 8, 0, 123, 165, 'B', (120 - 100) / 100.0},
    {"snap_rounds_up_at_half", PFD_T_RECT, 100, 100, 200, 160, 8, 0, 124, 165, 'B', (128 - 100) / 100.0},
    {"snap_one_is_exact", PFD_T_RECT, 100, 100, 200, 160, 1, 0, 123, 165, 'B', (123 - 100) / 100.0},
    {"snap_floors_negative", PFD_T_RECT, -100, -100, 0, -40, 8, 0, -13, -35, 'B', (-16 + 100) / 100.0},
    {"center_option", PFD_T_ELLIPSE, 100, 100, 200, 160, 8, 1, 90, 130, 'L', 0.5},
    {"zero_width_top", PFD_T_RECT, 100, 100, 100, 160, 8, 0, 100, 100, 'T', 0.5},
    {"zero_height_left", PFD_T_RECT, 100, 100, 200, 100, 8, 0, 90, 150, 'L', 0.5},
    {"zero_height_right", PFD_T_RECT, 100, 100, 200, 100, 8, 0, 210, 150, 'R', 0.5},
    {"zero_snap_is_not_divided_by", PFD_T_RECT, 100, 100, 200, 160, 0, 0, 123, 165, 'B', 0.23},
    {"embedded_has_sides", PFD_T_EMBEDDED, 100, 100, 200, 160, 8, 0, 90, 130, 'L', (128 - 100) / 60.0},
    {"arrow_has_none", PFD_T_ARROW, 100, 100, 200, 160, 8, 0, 90, 130, ' ', -1},
    {"free_text_has_none", PFD_T_TEXT, 100, 100, 200, 160, 8, 0, 90, 130, ' ', -1},
    {"title_has_none", PFD_T_TITLE, 100, 100, 200, 160, 8, 1, 90, 130, ' ', -1},
};

// ModelTest is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class AttachSideTest : public ModelTest, public ::testing::WithParamInterface<SideCase> {};

// The coordinate along the side is snapped first and then turned into a fraction. For
// nearest_left, y 130 becomes 128 with snap 8, and (128 - 100) / 60 is the position. Halves round
// up, so 124 gives 128 while 123 gives 120. Rounding uses floor, not truncation: -13 + 4 is -9,
// which floors to -16, where truncation would give -8. A side of zero length has no fraction and
// yields 0.5.
TEST_P(AttachSideTest, SideAndPosition)
{
    const SideCase c = GetParam();
    pfd_node_geom geom{};
    // The table holds 32-bit values but the geometry is 16-bit, so new rows must stay within the
    // int16 range or the cast changes them.
    geom.left = static_cast<int16_t>(c.left);
    geom.top = static_cast<int16_t>(c.top);
    geom.right = static_cast<int16_t>(c.right);
    geom.bottom = static_cast<int16_t>(c.bottom);
    pfd_object object{};
    object.type = c.type;
    object.geom = &geom;
    defaults->snap = c.snap;
    defaults->center = c.center;

    // Neither start value occurs as an expected result in the table, so an output that the
    // function leaves unwritten fails the comparison.
    char side = '?';
    double position = -2;
    pfd_attach_side(defaults, &object, c.x, c.y, &side, &position);
    EXPECT_EQ(side, c.side);
    EXPECT_DOUBLE_EQ(position, c.position);
}

INSTANTIATE_TEST_SUITE_P(Cases, AttachSideTest, ::testing::ValuesIn(kSides),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

TEST_F(ModelTest, AttachSideToleratesMissingRecords)
{
    char side = '?';
    double position = 7;
    pfd_attach_side(defaults, nullptr, 1, 1, &side, &position);
    EXPECT_EQ(side, ' ');
    EXPECT_EQ(position, -1);
    // The node spans 80..120 in both directions. Without snapping, y 100 gives (100 - 80) / 40 =
    // 0.5; a snap of 8 would move it to 104 and give 0.6, so the result shows that no snapping
    // took place.
    pfd_object *n = node(PFD_T_RECT, 100, 100, 40, 40);
    pfd_attach_side(defaults, n, 70, 100, nullptr, nullptr);
    pfd_attach_side(nullptr, n, 70, 100, &side, &position);  // no defaults: no snapping
    EXPECT_EQ(side, 'L');
    EXPECT_DOUBLE_EQ(position, 0.5);
}

// Levels follow the nesting, on every segment of a chain and through every sub-diagram,
// whatever they were before.
TEST_F(ModelTest, SetLevelsFollowsNesting)
{
    // Three levels are built: `a` and `r` in the root, `inner` and `inner_arrow` inside `a`, and
    // `deepest` inside `inner`. Both arrows have several segments, since a level has to reach the
    // whole chain and not just its first segment.
    pfd_object *a = node(PFD_T_RECT, 50, 50, 20, 20);
    pfd_object *r = arrow({{0, 0}, {0, 40}, {40, 40}});
    build_in(a);
    pfd_object *inner = node(PFD_T_RECT, 5, 5, 4, 4);
    pfd_object *inner_arrow = arrow({{0, 0}, {10, 0}, {10, 10}, {20, 10}});
    build_in(inner);
    pfd_object *deepest = node(PFD_T_TEXT, 1, 1, 2, 2);
    build_in(nullptr);

    std::vector<pfd_object *> all = {a, inner, deepest};
    for (pfd_object *arrow_first : {r, inner_arrow})
        for (pfd_object *s : segments_of(arrow_first)) all.push_back(s);
    // A wrong level everywhere, so that an object the walk skips keeps 99 and shows up.
    for (pfd_object *o : all) o->level = 99;

    pfd_set_levels(widget->first_object, 0);
    EXPECT_EQ(invariants(), "");

    // Starting from an inner list with 4 gives `inner` and its arrow 4 and `deepest` 5. The number
    // passed in is the level of the given list itself, and each nesting step adds one; it is not
    // worked out from the parent.
    pfd_set_levels(a->subdiagram->first, 4);
    EXPECT_EQ(inner->level, 4);
    for (pfd_object *s : segments_of(inner_arrow)) EXPECT_EQ(s->level, 4);
    EXPECT_EQ(deepest->level, 5);
    EXPECT_EQ(a->level, 0) << "only the given list and what it holds";
    // An empty list is a valid argument; the call passes by returning.
    pfd_set_levels(nullptr, 1);
}

}  // namespace
