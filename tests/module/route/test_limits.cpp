// test_limits.cpp: the per-node arrow limits MAX_IN and MAX_OUT: counting by head style,
// when they are enforced, their messages, and the routing marks.
#include "module/route/route_fixture.h"

namespace testsupport {
namespace {

// ---- Counting ------------------------------------------------------------------------

struct CountCase {
    const char *name;
    // A negative value means no limit. Zero counts as reached even when the node has no arrows.
    int32_t max_in, max_out;
    std::vector<std::pair<char, int32_t>> ends;  // (head style, end at the node) of its arrows
    // Reached means that the count equals or exceeds the limit: two outgoing arrows reach a limit
    // of 2 but not one of 3.
    bool in_reached, out_reached;
};

const CountCase kCountCases[] = {
    {"zero_allows_none", 0, 0, {}, true, true},
    {"negative_is_unlimited", -1, -5, {{'H', PFD_END_TAIL}, {'H', PFD_END_HEAD}, {'B', PFD_END_TAIL}}, false, false},
    {"head_at_the_far_end_is_outgoing", 5, 1, {{'H', PFD_END_TAIL}}, false, true},
    {"head_at_this_end_is_incoming", 1, 5, {{'H', PFD_END_HEAD}}, true, false},
    {"head_at_the_start_reverses", 1, 1, {{'T', PFD_END_TAIL}}, true, false},
    {"head_at_the_start_outgoing_from_head_end", 1, 1, {{'T', PFD_END_HEAD}}, false, true},
    {"both_heads_count_both_ways", 1, 1, {{'B', PFD_END_HEAD}}, true, true},
    {"no_head_counts_for_neither", 1, 1, {{' ', PFD_END_TAIL}, {0, PFD_END_HEAD}}, false, false},
    {"below_the_limit", 3, 3, {{'H', PFD_END_TAIL}, {'H', PFD_END_TAIL}}, false, false},
    {"at_the_limit", 3, 2, {{'H', PFD_END_TAIL}, {'H', PFD_END_TAIL}}, false, true},
};

class LimitCount : public RouteTest, public ::testing::WithParamInterface<CountCase> {};

// What counts is where the heads sit, not which way the arrow was drawn. A head at this node's end
// makes the arrow incoming, a head at the far end makes it outgoing. So 'T' with the tail on the
// node is incoming, 'B' adds one to both counts, and an arrow without a head adds to neither.
TEST_P(LimitCount, CountsArrowsByTheirHeads)
{
    const CountCase &c = GetParam();
    pfd_object *n = node(PFD_T_RECT, 100, 100, 40, 40);
    // Takes the other end of each arrow, so that both ends are attached and only the node under
    // test has its limits set.
    pfd_object *other = node(PFD_T_RECT, 300, 100, 40, 40);
    n->max_in = c.max_in;
    n->max_out = c.max_out;
    for (auto [style, end] : c.ends) {
        pfd_object *a = arrow({{120, 100}, {280, 100}});
        arrow_geom(a)->head_style = style;
        if (end == PFD_END_TAIL)
            connect(a, n, other);
        else
            connect(a, other, n);
    }
    EXPECT_EQ(pfd_node_limit_reached(n, PFD_LIMIT_IN), c.in_reached ? 1 : 0);
    EXPECT_EQ(pfd_node_limit_reached(n, PFD_LIMIT_OUT), c.out_reached ? 1 : 0);
    // A direction that is neither in nor out gives 0, as does a null node, whatever the limits
    // are.
    EXPECT_EQ(pfd_node_limit_reached(n, 3), 0);
    EXPECT_EQ(pfd_node_limit_reached(nullptr, PFD_LIMIT_IN), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LimitCount, ::testing::ValuesIn(kCountCases),
                         [](const ::testing::TestParamInfo<CountCase> &tp) { return std::string(tp.param.name); });

// ---- Enforcement on drawn arrows ---------------------------------------------------------

struct RuleCase {
    const char *name;
    bool undoc, frame_runs, suppress;
    // Set on the tail node only; the head node keeps the limits it was created with.
    int32_t tail_max_out;
    // Becomes the widget's choice of head for the new arrow; 0 draws it without one.
    char head_choice;
    int32_t result;
    // The complete list of expected messages, so an empty list also asserts that nothing was
    // issued.
    std::vector<std::string> messages;
};

const RuleCase kRuleCases[] = {
    {"undoc_on_refuses_with_323", true, true, false, 0, 'H', PFD_ARROW_REFUSED,
     {"555/323: This node already has its limit of 0 outgoing arrows."}},
    {"undoc_off_allows", false, true, false, 0, 'H', PFD_ARROW_MADE, {}},
    {"outside_an_application_allows", true, false, false, 0, 'H', PFD_ARROW_MADE, {}},
    {"suppressed_refuses_silently", true, true, true, 0, 'H', PFD_ARROW_REFUSED, {}},
    {"negative_never_refuses", true, true, false, -1, 'H', PFD_ARROW_MADE, {}},
    // With the head at the start the arrow comes into the tail node: MAX_OUT is not asked.
    {"head_at_start_is_incoming_there", true, true, false, 0, 'T', PFD_ARROW_MADE, {}},
    {"no_head_is_never_checked", true, true, false, 0, 0, PFD_ARROW_MADE, {}},
};

class LimitRules : public RouteTest, public ::testing::WithParamInterface<RuleCase> {};

// A refusal needs the rule switched on, a running frame and a reached limit in the direction that
// the head gives the arrow. Suppressing messages silences the refusal but does not lift it.
TEST_P(LimitRules, DecideWhetherADrawnArrowIsMade)
{
    const RuleCase &c = GetParam();
    set_limit_rules(c.undoc, c.frame_runs);
    defaults->suppress_msgs = c.suppress ? 1 : 0;
    widget->arrow_head_choice = c.head_choice;
    pfd_object *a = node(PFD_T_RECT, 100, 100, 40, 40);
    node(PFD_T_RECT, 300, 100, 40, 40);
    a->max_out = c.tail_max_out;
    // Taken after the setup and just before the draw, so that a refused arrow can be shown to
    // leave nothing behind.
    const std::string before = snapshot();

    // Both points lie 2 inside the facing sides at x = 120 and x = 280, so the arrow runs from the
    // first node to the second.
    EXPECT_EQ(pfd_draw_arrow_between(widget, host_point{118, 100}, host_point{282, 100}), c.result);

    EXPECT_EQ(issued_messages(), c.messages);
    if (c.result == PFD_ARROW_REFUSED) {
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_EQ(invariants(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, LimitRules, ::testing::ValuesIn(kRuleCases),
                         [](const ::testing::TestParamInfo<RuleCase> &tp) { return std::string(tp.param.name); });

// An arrow with two heads is both incoming and outgoing at each end, so either limit can refuse
// it. When both are reached, the message about incoming arrows wins. The last two cases leave the
// tail node unlimited, so that the refusal comes from the head node; there 7 leaves room for
// incoming arrows and the outgoing limit of 0 refuses.
TEST_F(RouteTest, BothHeadsTestIncomingBeforeOutgoingAtEachEnd)
{
    set_limit_rules(true, true);
    pfd_object *a = node(PFD_T_RECT, 100, 100, 40, 40);
    pfd_object *b = node(PFD_T_RECT, 300, 100, 40, 40);
    struct Case {
        int32_t a_in, a_out, b_in, b_out;
        std::string message;
    } cases[] = {
        {0, 0, -1, -1, "555/324: This node already has its limit of 0 incoming arrows."},
        {-1, 0, -1, -1, "555/323: This node already has its limit of 0 outgoing arrows."},
        {-1, -1, 0, 0, "555/324: This node already has its limit of 0 incoming arrows."},
        {-1, -1, 7, 0, "555/323: This node already has its limit of 0 outgoing arrows."},
    };
    for (const Case &c : cases) {
        // Messages pile up across the loop, and each case expects exactly one.
        duv::messages().reset();
        a->max_in = c.a_in;
        a->max_out = c.a_out;
        b->max_in = c.b_in;
        b->max_out = c.b_out;
        // The || stops at the first refusal: the head end is asked only when the tail end has
        // passed, which keeps a second message from being issued.
        EXPECT_EQ(pfd_end_refused(widget, a, PFD_END_TAIL, 'B') || pfd_end_refused(widget, b, PFD_END_HEAD, 'B'), 1);
        EXPECT_EQ(issued_messages(), std::vector<std::string>{c.message});
    }
}

TEST_F(RouteTest, EndsOnArrowsAndFreeEndsAreNeverRefused)
{
    defaults->max_in = defaults->max_out = 0;
    pfd_object *s = arrow({{0, 0}, {100, 0}});
    s->max_in = s->max_out = 0;
    // The object at this end is an arrow, and its own limits of 0 do not refuse another arrow's
    // end. A null object stands for a free end.
    EXPECT_EQ(pfd_end_refused(widget, s, PFD_END_HEAD, 'H'), 0);
    EXPECT_EQ(pfd_end_refused(widget, nullptr, PFD_END_HEAD, 'H'), 0);
    EXPECT_EQ(pfd_end_refused(nullptr, s, PFD_END_HEAD, 'H'), 0);
    EXPECT_TRUE(issued_messages().empty());
}

// Both conditions must hold together; either one alone leaves the limits unenforced. A null
// widget, or one whose hwo is null, also gives 0.
TEST_F(RouteTest, LimitsApplyOnlyWithUndocWhileTheFrameRuns)
{
    struct Case {
        bool undoc, frame;
        int32_t enforced;
    } cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}, {false, false, 0}};
    for (const Case &c : cases) {
        set_limit_rules(c.undoc, c.frame);
        EXPECT_EQ(pfd_limits_enforced(widget), c.enforced);
    }
    widget->hwo = nullptr;
    EXPECT_EQ(pfd_limits_enforced(widget), 0);
    EXPECT_EQ(pfd_limits_enforced(nullptr), 0);
}

// ---- Routing marks ------------------------------------------------------------------------------

TEST_F(RouteTest, RoutingMarksGoOnBothEndNodesOfAnArrow)
{
    pfd_object *a = node(PFD_T_RECT, 100, 100, 40, 40);
    pfd_object *b = node(PFD_T_RECT, 300, 300, 40, 40);
    // Two segments, with the tail on the first node and the head of the second segment on the
    // other.
    pfd_object *x = arrow({{120, 100}, {300, 100}, {300, 280}});
    connect(x, a, b);
    pfd_object *joined = arrow({{200, 300}, {200, 100}});
    attach(x, joined, PFD_END_HEAD, ' ', 0.4);

    // Called with the second segment, yet the tail node is marked as well: the ends are looked up
    // for the whole arrow, so any of its segments will do.
    pfd_set_route_marks(segments_of(x)[1], 1);
    EXPECT_EQ(a->route_mark, 1);
    EXPECT_EQ(b->route_mark, 1);
    pfd_set_route_marks(joined, 1);  // its head rests on an arrow: nothing to mark there
    EXPECT_EQ(x->route_mark, 0);
    pfd_set_route_marks(x, 0);
    EXPECT_EQ(a->route_mark + b->route_mark, 0);

    // The return value is the new state of the mark, so two calls give 1 and then 0. Arrows and
    // null have no mark to toggle and give 0.
    EXPECT_EQ(pfd_toggle_route_mark(a), 1);
    EXPECT_EQ(pfd_toggle_route_mark(a), 0);
    EXPECT_EQ(pfd_toggle_route_mark(x), 0);
    EXPECT_EQ(pfd_toggle_route_mark(nullptr), 0);
}

}  // namespace
}  // namespace testsupport
