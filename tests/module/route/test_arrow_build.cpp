// test_arrow_build.cpp: making arrows from two end points: resolving the ends with XDRAG
// on and off, CENTER and SNAP; the attributes, place and name of a new segment; continuing
// an arrow and joining in front of one; given segments; refused memory and odd ends.
#include "module/route/route_fixture.h"

namespace testsupport {
namespace {

// Each test starts with two free-standing nodes and no arrow, so expected coordinates can be
// worked out from the two boxes below. A and B are set apart in both directions, and the straight
// line between their centres leaves A on the right and enters B on the left.
class BuildTest : public RouteTest {
protected:
    void SetUp() override
    {
        // The base fixture must run first, because node() puts its records into the widget that it
        // sets up. It also turns XDRAG on and PERP off, which tests change as they need.
        RouteTest::SetUp();
        a = node(PFD_T_RECT, 100, 100, 40, 40, "A");  // x 80..120, y 80..120
        b = node(PFD_T_RECT, 300, 200, 40, 40, "B");  // x 280..320, y 180..220
    }

    // Refilled by SetUp, so a test that runs SetUp again must read these afresh and not keep older
    // copies.
    pfd_object *a = nullptr;
    pfd_object *b = nullptr;
};

// ---- Resolving the ends ---------------------------------------------------------------------

struct ResolveCase {
    // Doubles as the test name suffix, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char *name;
    bool center;
    int32_t snap;
    host_point tail, head;
    char tail_side, head_side;
    // Positions run from 0 to 1 along the side, from its top or left end. In grid_8 the tail at y
    // 93 snaps to 96, giving (96 - 80) / 40 = 0.4 on A, and the head at y 213 snaps to 216, giving
    // (216 - 180) / 40 = 0.9 on B.
    host_point tail_at, head_at;
    double tail_position, head_position;
};

// The points lie one or two pixels inside a border, so the nearest side is never in doubt. In
// top_and_bottom it is x that stays free: 101 snaps to 104, (104 - 80) / 40 = 0.6, and 302 to 304,
// (304 - 280) / 40 = 0.6. With CENTER on, the free coordinate goes to the middle of the side and
// the grid has no say.
const ResolveCase kResolveCases[] = {
    // Ends caught on the nearest node border, the free coordinate on the grid.
    {"grid_8", false, 8, {118, 93}, {282, 213}, 'R', 'L', {120, 96}, {280, 216}, 0.4, 0.9},
    {"grid_1", false, 1, {118, 93}, {282, 213}, 'R', 'L', {120, 93}, {280, 213}, 13.0 / 40, 33.0 / 40},
    {"centred", true, 8, {118, 93}, {282, 213}, 'R', 'L', {120, 100}, {280, 200}, 0.5, 0.5},
    {"top_and_bottom", false, 8, {101, 119}, {302, 181}, 'B', 'T', {104, 120}, {304, 180}, 0.6, 0.6},
};

class ResolveWithXdrag : public BuildTest, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(ResolveWithXdrag, CatchesEndsOnNodeBorders)
{
    const ResolveCase &c = GetParam();
    defaults->center = c.center ? 1 : 0;
    defaults->snap = c.snap;

    // This one call resolves both ends and builds the arrow, so the table's raw points go in and
    // the results are read back from the segment and from the nodes' attachment entries.
    ASSERT_EQ(pfd_draw_arrow_between(widget, c.tail, c.head), PFD_ARROW_MADE);

    pfd_object *s = widget->first_object;
    ASSERT_EQ(s->type, PFD_T_ARROW) << "a drawn arrow goes to the front of the list";
    EXPECT_EQ(tail_of(s), c.tail_at);
    EXPECT_EQ(head_of(s), c.head_at);
    const pfd_attachment *t = entry_of(a, s, PFD_END_TAIL), *h = entry_of(b, s, PFD_END_HEAD);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(t->side, c.tail_side);
    EXPECT_EQ(h->side, c.head_side);
    EXPECT_DOUBLE_EQ(t->position, c.tail_position);
    EXPECT_DOUBLE_EQ(h->position, c.head_position);
    EXPECT_EQ(invariants(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ResolveWithXdrag, ::testing::ValuesIn(kResolveCases),
                         [](const ::testing::TestParamInfo<ResolveCase> &tp) { return std::string(tp.param.name); });

TEST_F(BuildTest, WithoutXdragAnEndTakesTheObjectUnderThePoint)
{
    defaults->xdrag = 0;
    struct Case {
        host_point at;
        pfd_object *expected;
    };
    // Two points inside the boxes of A and B, and one in the gap between them, which finds no
    // object and must return 1.
    const Case cases[] = {{{100, 100}, a}, {{310, 190}, b}, {{200, 150}, nullptr}};
    for (const Case &c : cases) {
        host_point point = c.at;
        // The odd starting values 'X' and -1 show that a hit really writes the blank side and the
        // 0.5. Blank means that no side is chosen yet; building the arrow settles it.
        pfd_end end{nullptr, 'X', -1};
        EXPECT_EQ(pfd_resolve_drawn_end(widget, &point, &end), c.expected ? 0 : 1) << c.at.x << "," << c.at.y;
        EXPECT_EQ(end.object, c.expected) << c.at.x << "," << c.at.y;
        EXPECT_EQ(point, c.at) << "the point stays where it was";
        if (c.expected) {
            EXPECT_EQ(end.side, ' ');
            EXPECT_DOUBLE_EQ(end.position, 0.5);
        }
    }
}

TEST_F(BuildTest, WithoutXdragEndsGoToTheMiddleOfTheSidesTheirLineCrosses)
{
    defaults->xdrag = 0;
    host_point tail{100, 100}, head{290, 210};
    pfd_end tail_end{a, ' ', 0.5}, head_end{b, ' ', 0.5};

    // Both points and both ends are passed by address and updated in place, which is why the
    // checks below read the test's own variables as well as the new segment.
    ASSERT_EQ(pfd_build_drawn_arrow(widget, &tail, &tail_end, &head, &head_end, nullptr), PFD_ARROW_MADE);

    // The head is clipped first, against the unmoved start: the line from (100,100) to
    // (290,210) enters B through its left side; then the start against (280,200).
    EXPECT_EQ(head, (host_point{280, 200}));
    // From (100,100) towards (280,200) the line reaches x 120 at y of about 111, still within A's
    // 80..120, so it leaves through the right side. The end then moves to that side's middle, y
    // 100, and not to the crossing point.
    EXPECT_EQ(tail, (host_point{120, 100}));
    EXPECT_EQ(head_end.side, 'L');
    EXPECT_EQ(tail_end.side, 'R');
    pfd_object *s = widget->current_object;
    EXPECT_EQ(points_of(s), (std::vector<host_point>{{120, 100}, {280, 200}}));
    EXPECT_DOUBLE_EQ(entry_of(a, s, PFD_END_TAIL)->position, 0.5);
    EXPECT_EQ(entry_of(b, s, PFD_END_HEAD)->side, 'L');
}

TEST_F(BuildTest, NewDrawnArrowTakesTheDefaults)
{
    // These values differ from what the route fixture sets for type, corner and head style, so a
    // segment that kept fixed values instead of reading the defaults would fail.
    defaults->line_width = 3;
    defaults->line_style = 2;
    defaults->arrow_type = 5;
    defaults->arrow_corner = 1;
    defaults->max_in = 2;
    defaults->max_out = 3;
    widget->arrow_head_choice = 'T';
    const int32_t changes = widget->modification_count;

    ASSERT_EQ(pfd_draw_arrow_between(widget, host_point{118, 100}, host_point{282, 200}), PFD_ARROW_MADE);

    pfd_object *s = widget->current_object;
    ASSERT_EQ(s, widget->first_object);
    EXPECT_EQ(label_of(s), "PFD0");
    EXPECT_EQ(s->line_width, 3);
    EXPECT_EQ(s->line_style, 2);
    EXPECT_EQ(s->line_color, defaults->arrow_color);
    EXPECT_EQ(s->text_color, defaults->text_color);
    EXPECT_EQ(s->fill_color, HOST_NO_COLOR);
    // A drawn arrow is not drillable, while a segment added through pfd_add_arrow_segment is; the
    // test of given segments expects 1.
    EXPECT_EQ(s->drillable, 0);
    EXPECT_EQ(s->moveable, 1);
    EXPECT_EQ(s->max_in, 2);
    EXPECT_EQ(s->max_out, 3);
    EXPECT_DOUBLE_EQ(s->text_pos, 0.5);
    EXPECT_EQ(arrow_geom(s)->head_style, 'T');
    EXPECT_EQ(arrow_geom(s)->arrow_type, 5);
    EXPECT_EQ(arrow_geom(s)->corner, 1);
    EXPECT_EQ(arrow_geom(s)->perp, 0);
    // One drawn arrow counts as one modification, however many fields and attachment entries it
    // fills.
    EXPECT_EQ(widget->modification_count, changes + 1);
    EXPECT_EQ(invariants(), "");
}

TEST_F(BuildTest, PerpRoutesTheNewArrow)
{
    defaults->perp = 1;
    ASSERT_EQ(pfd_draw_arrow_between(widget, host_point{118, 100}, host_point{282, 200}), PFD_ARROW_MADE);
    pfd_object *first = widget->current_object;
    EXPECT_EQ(first, widget->first_object);
    // The tail's y of 100 is halfway between 96 and 104 on a grid of 8 and is expected to go up to
    // 104; the head's 200 is already a multiple of 8. The number of segments is left open, only
    // the shape is checked.
    EXPECT_EQ(route_problems(first, host_point{120, 104}, 'R', host_point{280, 200}, 'L'), "");
    EXPECT_EQ(invariants(), "");
    EXPECT_EQ(lost_records(), "");
}

struct RefusedCase {
    const char *name;
    bool xdrag;
    host_point tail, head;
    // PFD_ARROW_NONE and PFD_ARROW_REFUSED are told apart: a drag too short or an arrow within one
    // node gives the first, a start that catches no object gives the second.
    int32_t result;
};

// The short drag goes 5 across and 4 up, 9 in sum. The point (200,400) is far from both nodes. The
// last case has both points inside A's 80..120 square.
const RefusedCase kRefusedCases[] = {
    {"drag_of_9_pixels", true, {118, 100}, {123, 96}, PFD_ARROW_NONE},
    {"start_on_nothing", true, {200, 400}, {282, 200}, PFD_ARROW_REFUSED},
    {"both_ends_inside_one_node", false, {90, 90}, {110, 110}, PFD_ARROW_NONE},
};

class RefusedArrow : public BuildTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedArrow, LeavesTheDiagramUnchanged)
{
    const RefusedCase &c = GetParam();
    defaults->xdrag = c.xdrag ? 1 : 0;
    if (!c.xdrag) {
        // Without XDRAG the arrow tool takes the object under each point.
        host_point tail = c.tail, head = c.head;
        // Both ends name A by hand, as resolving would without XDRAG, and blank sides leave the
        // choice to the builder, which finds no border between the two points.
        pfd_end tail_end{a, ' ', 0.5}, head_end{a, ' ', 0.5};
        const std::string before = snapshot();
        EXPECT_EQ(pfd_build_drawn_arrow(widget, &tail, &tail_end, &head, &head_end, nullptr), c.result);
        EXPECT_EQ(snapshot(), before);
        return;
    }
    const std::string before = snapshot();
    EXPECT_EQ(pfd_draw_arrow_between(widget, c.tail, c.head), c.result);
    EXPECT_EQ(snapshot(), before);
    // Reached only by the XDRAG cases. Comparing with 0 works because the two nodes made in SetUp
    // do not raise the count.
    EXPECT_EQ(widget->modification_count, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedArrow, ::testing::ValuesIn(kRefusedCases),
                         [](const ::testing::TestParamInfo<RefusedCase> &tp) { return std::string(tp.param.name); });

TEST_F(BuildTest, DrawnArrowMayBeALoopOnOneNodeBetweenTwoSides)
{
    // With XDRAG the ends are caught on two borders, one pixel from the right side and one from
    // the top, so a loop is possible. Without XDRAG, two points inside one node make no arrow, as
    // the refused cases show.
    ASSERT_EQ(pfd_draw_arrow_between(widget, host_point{119, 100}, host_point{100, 81}), PFD_ARROW_MADE);
    pfd_object *s = widget->current_object;
    EXPECT_EQ(arrow_geom(s)->tail_node, a);
    EXPECT_EQ(arrow_geom(s)->head_node, a);
    EXPECT_EQ(entry_of(a, s, PFD_END_TAIL)->side, 'R');
    EXPECT_EQ(entry_of(a, s, PFD_END_HEAD)->side, 'T');
    EXPECT_EQ(invariants(), "");
}

// ---- Continuing and joining arrows ------------------------------------------------------------

TEST_F(BuildTest, ContinuingAnArrowAppendsASegmentFromItsHead)
{
    pfd_object *x = arrow({{120, 100}, {200, 100}});
    connect(x, a, nullptr);
    arrow_geom(x)->head_style = 'B';
    // The start point and its end on B are deliberately wrong. When an arrow is continued, the
    // start comes from that arrow's head, so the builder must overwrite (0,0) with (200,100) and
    // ignore B as the tail.
    host_point tail{0, 0}, head{300, 179};
    pfd_end tail_end{b, 'L', 0.5}, head_end{};
    // The builder expects ends that are already resolved, so the head is caught first: (300,179)
    // lies one pixel above B's top side and goes to (304,180).
    ASSERT_EQ(pfd_resolve_drawn_end(widget, &head, &head_end), 0);

    ASSERT_EQ(pfd_build_drawn_arrow(widget, &tail, &tail_end, &head, &head_end, x), PFD_ARROW_MADE);

    const std::vector<pfd_object *> chain = segments_of(x);
    ASSERT_EQ(chain.size(), 2u);
    // The current object is the first segment of the chain, not the one just added.
    EXPECT_EQ(widget->current_object, x);
    EXPECT_EQ(tail, (host_point{200, 100}));
    EXPECT_EQ(points_of(x), (std::vector<host_point>{{120, 100}, {200, 100}, {304, 180}}));
    EXPECT_EQ(arrow_geom(chain[1])->head_style, 'B');
    EXPECT_EQ(arrow_geom(chain[1])->head_node, b);
    EXPECT_EQ(label_of(chain[1]), label_of(x));
    // A, B and the arrow: only an arrow's first segment is in the object list, and further ones
    // hang on its chain.
    EXPECT_EQ(list_of(widget->first_object).size(), 3u);
    EXPECT_EQ(invariants(), "");
}

TEST_F(BuildTest, EndingOnTheArrowBeingContinuedMakesNothing)
{
    pfd_object *x = arrow({{120, 100}, {200, 100}, {200, 150}});
    host_point tail{0, 0}, head{150, 101};
    // The end names the first segment while the arrow is continued from its second, so the check
    // has to cover the whole chain and not just the segment passed in.
    pfd_end tail_end{}, head_end{x, ' ', -1};
    const std::string before = snapshot();
    EXPECT_EQ(pfd_build_drawn_arrow(widget, &tail, &tail_end, &head, &head_end, segments_of(x)[1]), PFD_ARROW_NONE);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(BuildTest, EndingOnTheStartOfAFreeArrowPutsTheNewSegmentInFront)
{
    pfd_object *x = arrow({{200, 150}, {280, 150}});
    connect(x, nullptr, b);
    const std::string name = label_of(x);

    // The end point is one pixel off the free start of x in each direction. It is pulled onto
    // (200,150), so the two segments meet exactly.
    ASSERT_EQ(pfd_draw_arrow_between(widget, host_point{118, 100}, host_point{201, 151}), PFD_ARROW_MADE);

    pfd_object *first = widget->current_object;
    ASSERT_NE(first, x);
    EXPECT_EQ(arrow_geom(first)->next_seg, x);
    EXPECT_EQ(arrow_geom(x)->first_seg, first);
    // Joining in front makes one chain, not an attachment: the new head has no node, and x gets no
    // entry for it.
    EXPECT_EQ(arrow_geom(first)->head_node, nullptr);
    EXPECT_EQ(x->attachments, nullptr);
    EXPECT_EQ(head_of(first), (host_point{200, 150}));
    EXPECT_EQ(label_of(first), name);
    // The new first segment takes over the place x had in the list, at the end, instead of going
    // to the front as a separate drawn arrow does.
    EXPECT_EQ(list_of(widget->first_object), (std::vector<pfd_object *>{a, b, first}));
    EXPECT_EQ(invariants(), "");
}

TEST_F(BuildTest, EndOnAnArrowSegmentRecordsWhereItJoins)
{
    pfd_object *x = arrow({{200, 300}, {400, 300}});
    ASSERT_EQ(pfd_draw_arrow_between(widget, host_point{100, 119}, host_point{250, 302}), PFD_ARROW_MADE);
    pfd_object *s = widget->current_object;
    EXPECT_EQ(arrow_geom(s)->head_node, x);
    EXPECT_DOUBLE_EQ(arrow_geom(s)->join_pos, 0.25);  // (250 - 200) / 200
    // An arrow can carry attachment entries as a node does, so the join is recorded on both sides:
    // the position in the new segment and an entry on x.
    ASSERT_NE(entry_of(x, s, PFD_END_HEAD), nullptr);
    EXPECT_EQ(invariants(), "");
}

// ---- Given segments --------------------------------------------------------------------------------

TEST_F(BuildTest, GivenSegmentIsAppendedWithTheArrowColourForItsText)
{
    widget->arrow_head_choice = 'B';
    const host_color arrow_color = defaults->arrow_color;
    defaults->arrow_color = HOST_NO_COLOR;  // none: the contrast colour
    widget->contrast_color = defaults->text_color;
    // The given position fits the point: y 190 on B's left side is (190 - 180) / 40 = 0.25.
    const pfd_end tail_end{a, 'R', 0.5}, head_end{b, 'L', 0.25};

    // Success is 0 here, and the ends are used as given, with no search for a nearby border.
    ASSERT_EQ(pfd_add_arrow_segment(widget, host_point{120, 100}, &tail_end, host_point{280, 190}, &head_end), 0);

    pfd_object *s = widget->current_object;
    // Given segments go to the end of the list, drawn ones to the front.
    EXPECT_EQ(list_of(widget->first_object).back(), s);
    EXPECT_EQ(s->line_color, widget->contrast_color);
    EXPECT_EQ(s->text_color, widget->contrast_color);
    EXPECT_EQ(s->drillable, 1);
    EXPECT_EQ(arrow_geom(s)->head_style, 'B');
    EXPECT_EQ(entry_of(a, s, PFD_END_TAIL)->side, 'R');
    EXPECT_DOUBLE_EQ(entry_of(b, s, PFD_END_HEAD)->position, 0.25);
    EXPECT_EQ(label_of(s), "PFD0");
    defaults->arrow_color = arrow_color;
    EXPECT_EQ(invariants(), "");
    EXPECT_EQ(lost_records(), "");
}

TEST_F(BuildTest, GivenSegmentIsRoutedWithPerp)
{
    defaults->perp = 1;
    const pfd_end tail_end{a, 'B', 0.5}, head_end{b, 'T', 0.5};
    ASSERT_EQ(pfd_add_arrow_segment(widget, host_point{100, 120}, &tail_end, host_point{300, 180}, &head_end), 0);
    // Routing may split the arrow into several segments. The current object is then the first of
    // the chain, which is also the one found in the list.
    pfd_object *first = widget->current_object;
    EXPECT_EQ(list_of(widget->first_object).back(), first);
    EXPECT_EQ(route_problems(first, host_point{100, 120}, 'B', host_point{300, 180}, 'T'), "");
    EXPECT_EQ(invariants(), "");
}

TEST_F(BuildTest, GivenSegmentWithFreeEndsAndAnEndOnAnArrow)
{
    pfd_object *x = arrow({{500, 100}, {500, 300}});
    // A zeroed end has no object and so counts as free. The other end names only the arrow; its
    // place on it is worked out from the point, (150 - 100) / 200 = 0.25.
    const pfd_end free_end{}, on_arrow{x, ' ', -1};
    ASSERT_EQ(pfd_add_arrow_segment(widget, host_point{300, 150}, &free_end, host_point{500, 150}, &on_arrow), 0);
    pfd_object *s = widget->current_object;
    EXPECT_EQ(arrow_geom(s)->tail_node, nullptr);
    EXPECT_EQ(arrow_geom(s)->head_node, x);
    EXPECT_DOUBLE_EQ(arrow_geom(s)->join_pos, 0.25);
    // A null end pointer is accepted and means a free end too.
    ASSERT_EQ(pfd_add_arrow_segment(widget, host_point{0, 0}, nullptr, host_point{50, 50}, nullptr), 0);
    EXPECT_EQ(invariants(), "");
}

// ---- Refused memory --------------------------------------------------------------------------------

TEST_F(BuildTest, RefusedMemoryMakesNothing)
{
    struct Builder {
        const char *name;
        // A plain function pointer takes only lambdas without captures, so the widget and nodes
        // come in as arguments. That also hands over the nodes of the latest SetUp.
        int32_t (*build)(pfd_widget *, pfd_object *, pfd_object *);
        int32_t refused;
    } builders[] = {
        {"drawn",
         [](pfd_widget *w, pfd_object *, pfd_object *) { return pfd_draw_arrow_between(w, {118, 100}, {282, 200}); },
         PFD_ARROW_NONE},
        {"given",
         [](pfd_widget *w, pfd_object *t, pfd_object *h) {
             const pfd_end te{t, 'R', 0.5}, he{h, 'L', 0.5};
             return pfd_add_arrow_segment(w, {120, 100}, &te, {280, 200}, &he);
         },
         1},
    };
    for (const Builder &builder : builders) {
        // Refuses the first allocation, then the second, and so on, so that each failing step is
        // tried until a build gets through.
        for (long n = 1;; ++n) {
            // The model is rebuilt for each round. Records freed by a failed round would otherwise
            // wait on the free lists and be reused without asking the host, so n would no longer
            // point at the same allocation. The pair leaves a set-up fixture for the framework's
            // own final TearDown.
            TearDown();
            SetUp();
            const std::string before = snapshot();
            host->refuse_nth_allocation(n);
            const int32_t rc = builder.build(widget, a, b);
            host->allow_all_allocations();
            // These two checks come before the success test, so they also cover the round that
            // succeeds.
            EXPECT_EQ(invariants(), "") << builder.name << " refusing allocation " << n;
            EXPECT_EQ(lost_records(), "") << builder.name << " refusing allocation " << n;
            // Relies on PFD_ARROW_MADE being 0, as the drawn builder returns that and the given
            // one a plain 0.
            if (rc == 0) break;
            EXPECT_EQ(rc, builder.refused) << builder.name << " refusing allocation " << n;
            EXPECT_EQ(snapshot(), before) << builder.name << " refusing allocation " << n;
            // Keeps a builder that goes on failing from looping forever; a build needing 20 or
            // more allocations would need a higher limit.
            ASSERT_LT(n, 20) << builder.name << " never succeeded";
        }
    }
}

TEST_F(BuildTest, BadInputIsRefused)
{
    host_point p{0, 0};
    pfd_end e{};
    // Each function has its own answer to bad input: PFD_ARROW_NONE from the builder,
    // PFD_ARROW_REFUSED from the draw call, and 1 from the other two.
    EXPECT_EQ(pfd_build_drawn_arrow(nullptr, &p, &e, &p, &e, nullptr), PFD_ARROW_NONE);
    EXPECT_EQ(pfd_build_drawn_arrow(widget, nullptr, &e, &p, &e, nullptr), PFD_ARROW_NONE);
    EXPECT_EQ(pfd_resolve_drawn_end(widget, nullptr, &e), 1);
    EXPECT_EQ(pfd_draw_arrow_between(nullptr, p, p), PFD_ARROW_REFUSED);
    EXPECT_EQ(pfd_add_arrow_segment(nullptr, p, nullptr, p, nullptr), 1);
    // Only A and B are left in the list, so none of the refused calls added an object.
    EXPECT_EQ(list_of(widget->first_object).size(), 2u);
}

}  // namespace
}  // namespace testsupport
