// test_fit_text.cpp: growing a node to fit its text, with attached arrow ends following.
// The recorder device's font has ascent 9 and descent 3: one line needs
// (max((9 + 1) / 3, 3) * 2 + 9) = 15 pixels.
#include "support/model_fixture.h"
#include "support/model_invariants.h"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace {

using Edges = std::vector<int>;

class FitTextTest : public testsupport::ModelTest {
protected:
    static Edges edges(pfd_object *n)
    {
        const pfd_node_geom *g = node_geom(n);
        return {g->left, g->top, g->right, g->bottom};
    }
};

struct FitCase {
    const char *name;
    int w, h;                     // node size at centre (100, 100)
    // One entry per text line, at most three. An empty list leaves the node without text.
    std::vector<int> line_widths;
    bool square;
    // Nonzero asks for growth along that axis.
    int32_t want_width, want_height;
    // 0 when the node grew and 1 when it was left as it was.
    int32_t result;
    Edges after;
};

std::ostream &operator<<(std::ostream &out, const FitCase &c) { return out << c.name; }

class FitToText : public FitTextTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitToText, GrowsAboutTheCentre)
{
    const FitCase &c = GetParam();
    pfd_object *n = node(2, 100, 100, c.w, c.h);
    // The letters only create the lines. Their widths are overwritten afterwards, so the expected
    // sizes depend on the table and not on how the device measures a letter.
    if (!c.line_widths.empty()) {
        const size_t count = c.line_widths.size();
        ASSERT_TRUE(count == 1   ? set_text(n, {"x"})
                    : count == 2 ? set_text(n, {"x", "y"})
                                 : set_text(n, {"x", "y", "z"}));
        size_t i = 0;
        for (pfd_text_line *line = n->first_line; line; line = line->next) line->width = c.line_widths[i++];
    }
    node_geom(n)->square = c.square ? 1 : 0;
    EXPECT_EQ(pfd_fit_to_text(widget, n, c.want_width, c.want_height, 0), c.result);
    EXPECT_EQ(edges(n), c.after);
    // The object's rectangle repeats the node's edges and must grow with them.
    EXPECT_EQ((Edges{n->rect[0], n->rect[1], n->rect[2], n->rect[3]}), c.after);
    EXPECT_EQ((Edges{node_geom(n)->cx, node_geom(n)->cy}), (Edges{100, 100})) << "the centre never moves";
    // Only a node that really grew becomes the widget's current object.
    EXPECT_EQ(widget->current_object, c.result == 0 ? n : nullptr);
}

// All divisions drop the remainder: 60 / 2 / 8 is 3, so the half-width is 8 * (3 + 3) = 48. In
// height_not_asked the 15-pixel line exceeds the height of 10, but only width was requested. In
// the last case three lines need 45 and give a half-height of 24; the width's 72 is larger and
// sets both sides.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitToText,
    ::testing::Values(
        // W = 60 >= 40: half-width 8 * (60 / 2 / 8 + 3) = 48; M = 15 < 20 stays.
        FitCase{"wide_line", 40, 20, {60}, false, 1, 1, 0, {52, 90, 148, 110}},
        // M = 30 >= 20: half-height 8 * ((8 + 30) / 2 / 8) = 16.
        FitCase{"two_lines", 80, 20, {10, 20}, false, 1, 1, 0, {60, 84, 140, 116}},
        // W = 40 >= 40: half-width 8 * (40 / 2 / 8 + 3) = 40.
        FitCase{"width_equal_to_the_line_grows", 40, 40, {40}, false, 1, 0, 0, {60, 80, 140, 120}},
        FitCase{"height_not_asked", 80, 10, {10}, false, 1, 0, 1, {60, 95, 140, 105}},
        FitCase{"nothing_to_grow", 80, 40, {70}, false, 1, 1, 1, {60, 80, 140, 120}},
        FitCase{"no_text_and_room", 80, 40, {}, false, 1, 1, 1, {60, 80, 140, 120}},
        // Square: W = 100 gives 8 * (50 / 8 + 3) = 72; M = 15 gives 8; both take 72.
        FitCase{"square_grows_both_ways", 40, 40, {100}, true, 1, 0, 0, {28, 28, 172, 172}},
        FitCase{"square_measures_the_width_when_only_height_grows", 40, 10, {100, 1, 1}, true, 0, 1, 0,
                {28, 28, 172, 172}}),
    [](const auto &test) { return std::string(test.param.name); });

TEST_F(FitTextTest, FixedDiagramsNeverGrow)
{
    pfd_object *n = node(2, 100, 100, 20, 20);
    ASSERT_TRUE(set_text(n, {"a", "b", "c"}));
    // Width and height would both call for growth, so the fixed setting alone keeps the node at
    // its old size.
    n->first_line->width = 500;
    defaults->fixed = 1;
    EXPECT_EQ(pfd_fit_to_text(widget, n, 1, 1, 1), 1);
    EXPECT_EQ(edges(n), (Edges{90, 90, 110, 110}));
}

TEST_F(FitTextTest, BadArgumentsChangeNothing)
{
    pfd_object *a = arrow({{0, 0}, {10, 0}});
    // Refused calls return the same 1 as a node that needs no growth.
    EXPECT_EQ(pfd_fit_to_text(widget, a, 1, 1, 1), 1);
    EXPECT_EQ(pfd_fit_to_text(widget, nullptr, 1, 1, 1), 1);
    EXPECT_EQ(pfd_fit_to_text(nullptr, a, 1, 1, 1), 1);
}

// Node 40x20 at (100, 100) grows to 52..148 x 84..116 (one 60-pixel line, two lines high).
TEST_F(FitTextTest, AttachedEndsFollowTheEdges)
{
    pfd_object *n = node(2, 100, 100, 40, 20);  // 80..120 x 90..110
    ASSERT_TRUE(set_text(n, {"x", "y"}));
    n->first_line->width = 60;
    pfd_object *from_top = arrow({{90, 0}, {90, 90}});    // head on the top edge, x inside
    pfd_object *from_left = arrow({{0, 95}, {80, 95}});   // head on the left edge, y inside
    pfd_object *leaving = arrow({{120, 110}, {300, 300}}); // tail on the bottom-right corner
    pfd_object *outside = arrow({{130, 300}, {130, 125}}); // head beyond the node, side position 0.5
    connect(from_top, nullptr, n);
    connect(from_left, nullptr, n);
    connect(leaving, n, nullptr);
    connect(outside, nullptr, n);
    // This head touches no edge, so its position is set by hand.
    for (pfd_attachment *e = n->attachments; e; e = e->next)
        if (e->segment == outside) e->position = 0.5;
    ASSERT_TRUE(set_text(from_top, "T"));
    from_top->anchor_x = 90;
    // Halfway along a segment of 90; the segment shortens to 84 when the top edge rises.
    from_top->anchor_y = 45;

    ASSERT_EQ(pfd_fit_to_text(widget, n, 1, 1, 1), 0);
    ASSERT_EQ(edges(n), (Edges{52, 84, 148, 116}));
    auto head = [](pfd_object *s) { return Edges{arrow_geom(s)->head_x, arrow_geom(s)->head_y}; };
    auto tail = [](pfd_object *s) { return Edges{arrow_geom(s)->tail_x, arrow_geom(s)->tail_y}; };
    // An end on an edge moves only with that edge: y goes from 90 to 84, while x = 90 still lies
    // within 52..148 and stays.
    EXPECT_EQ(head(from_top), (Edges{90, 84}));
    EXPECT_EQ(head(from_left), (Edges{52, 95}));
    // An end on a corner follows both edges.
    EXPECT_EQ(tail(leaving), (Edges{148, 116}));
    // Half of each side: 52 + 96 / 2 = 100 and 84 + 32 / 2 = 100.
    EXPECT_EQ(head(outside), (Edges{100, 100})) << "placed by its side position along both axes";
    for (pfd_attachment *e = n->attachments; e; e = e->next) {
        if (e->segment == from_top) {
            // The end kept its x while the edge grew from 40 to 96 pixels, so the stored fraction
            // must change from 0.25 to 38 / 96.
            EXPECT_DOUBLE_EQ(e->position, (90.0 - 52) / 96);
        }
        if (e->segment == from_left) {
            EXPECT_DOUBLE_EQ(e->position, (95.0 - 84) / 32);
        }
    }
    EXPECT_DOUBLE_EQ(from_top->text_pos, 45.0 / 84) << "the text keeps its anchor on the longer segment";
    EXPECT_EQ(n->draw_state, 1) << "drawn again after growing";
    EXPECT_EQ(invariants(), "");
}

}  // namespace
