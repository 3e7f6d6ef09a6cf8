// Adding nodes (316) and arrows (317, "_ADD_ARROW_") by method.
#include "module/methods/method_fixture.h"

#include <limits>

namespace {

using methodtest::Arg;
using methodtest::MethodTest;

// Adds nodes and arrows through methods 316 and 317 and reads the outcome from the widget's
// records. Most tests look at the result code, then at current_object, the object list and the
// attachments that tie an arrow's ends to its nodes. Options travel as a list built from JSON, and
// unusable input gives 98 with nothing added. Several tests finish with the model invariants,
// which a new object must not break.
class AddObjectsTest : public MethodTest {
protected:
    // A snapshot of the widget's own list in order. The later segments of an arrow are not in it,
    // so an arrow counts as one object however many segments it has.
    std::vector<pfd_object *> objects() const
    {
        std::vector<pfd_object *> out;
        for (pfd_object *o = widget->first_object; o; o = o->next) out.push_back(o);
        return out;
    }
    // Without options the method gets two arguments, not an empty list as a third.
    int32_t add_arrow(const char *tail, const char *head, std::string_view options_json = {})
    {
        std::vector<Arg> args = {Arg::text(tail), Arg::text(head)};
        if (!options_json.empty()) args.push_back(Arg::list(json_list(options_json)));
        return call(317, args);
    }
    // Gives the first attachment for that end, or null when there is none, so tests assert on it
    // before reading its fields.
    pfd_attachment *attachment(pfd_object *node, int32_t end)
    {
        for (pfd_attachment *a = node->attachments; a; a = a->next)
            if (a->end == end) return a;
        return nullptr;
    }
};

TEST_F(AddObjectsTest, ANodeTakesItsTypeFromTheOptionsWhenValid)
{
    struct Case {
        const char *json;
        int32_t type;
    };
    // Types 1 and 25, null and a missing item all fall back to 2. A fraction is cut off and not
    // rounded: 3.7 gives 3.
    const Case cases[] = {{R"({"TYPE": 1})", 2}, {R"({"TYPE": 25})", 2}, {R"({"TYPE": 3.7})", 3},
                          {R"({"TYPE": null})", 2}, {R"({})", 2}};
    for (const Case &c : cases) {
        ASSERT_EQ(call(316, {Arg::num(200), Arg::num(120), Arg::list(json_list(c.json))}), 0) << c.json;
        ASSERT_NE(widget->current_object, nullptr);
        EXPECT_EQ(widget->current_object->type, c.type) << c.json;
    }
    // All five nodes were added at the same spot, so an occupied position does not refuse a node.
    EXPECT_EQ(objects().size(), 5u);
}

TEST_F(AddObjectsTest, TheOptionsReachTheNewNodeThroughSetInfo)
{
    ASSERT_EQ(call(316, {Arg::num(203), Arg::num(118), Arg::list(json_list(R"({"LABEL": "pump", "GRAY": 1})"))}), 0);
    // The label was given in lower case and is looked up in capitals.
    pfd_object *n = pfd_find_by_label(widget, "PUMP", 4);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->gray, 1);
    EXPECT_EQ(geom(n)->cx, 200) << "snapped to the grid";
    EXPECT_EQ(widget->current_object, n);
    // The per-call state has to be cleared again when the method returns.
    EXPECT_EQ(widget->per_call, 0);
    EXPECT_EQ(invariants(), "");
}

TEST_F(AddObjectsTest, BadCoordinatesAddNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(call(316, {Arg::num(nan), Arg::num(10)}), 98);
    EXPECT_EQ(call(316, {Arg::num(10), Arg::num(1e9)}), 98);
    EXPECT_EQ(call(316, {Arg::num(10)}), HOST_E_ARGCOUNT);
    // The coordinates are good here and only the list is unknown. The empty object list checked
    // next shows that the node is not created and then left behind.
    EXPECT_EQ(call(316, {Arg::num(10), Arg::num(10), Arg::list(424242)}), 98);
    EXPECT_TRUE(objects().empty());
}

TEST_F(AddObjectsTest, RulesPlaceTheEndsOnTheNamedSides)
{
    pfd_object *a = node(2, 100, 120, 40, 40, "A");  // 80..120 x 100..140
    pfd_object *b = node(2, 300, 120, 40, 40, "B");  // 280..320
    // The first letter of the rule is the tail's side and the second the head's: the arrow leaves
    // A at its right edge, 100 + 20 = 120, and reaches B at its left edge, 300 - 20 = 280. The
    // lower-case "a" still names A.
    ASSERT_EQ(add_arrow("a", "B", R"({"RULE": "RL"})"), 0);
    pfd_object *s = widget->current_object;
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->type, PFD_T_ARROW);
    EXPECT_EQ(arrow_geom(s)->tail_x, 120);
    EXPECT_EQ(arrow_geom(s)->tail_y, 120);
    // The head is read from the last segment, since an arrow may consist of more than one.
    EXPECT_EQ(arrow_geom(pfd_last_segment(s))->head_x, 280);
    ASSERT_NE(attachment(a, PFD_END_TAIL), nullptr);
    EXPECT_EQ(attachment(a, PFD_END_TAIL)->side, 'R');
    EXPECT_DOUBLE_EQ(attachment(a, PFD_END_TAIL)->position, 0.5);
    EXPECT_EQ(attachment(b, PFD_END_HEAD)->side, 'L');
    EXPECT_EQ(objects().back(), s) << "appended at the end";
    EXPECT_EQ(invariants(), "");
}

TEST_F(AddObjectsTest, AGivenYAboveTheNodeIsClampedAndSetsThePosition)
{
    pfd_object *a = node(2, 100, 120, 40, 40, "A");
    node(2, 300, 120, 40, 40, "B");
    defaults->perp = 0;
    ASSERT_EQ(add_arrow("A", "B", R"({"RULE": "RL", "TAILY": 90})"), 0);
    EXPECT_EQ(arrow_geom(widget->current_object)->tail_y, 100);
    ASSERT_NE(attachment(a, PFD_END_TAIL), nullptr);
    // The position keeps the value from before clamping: A's top is 100 and its height 40, so (90
    // - 100) / 40 = -0.25, while the drawn end stays at 100.
    EXPECT_DOUBLE_EQ(attachment(a, PFD_END_TAIL)->position, -0.25);
}

TEST_F(AddObjectsTest, EndsNeedANameOrBothCoordinates)
{
    node(2, 100, 120, 40, 40, "A");
    // A blank name counts as no name, and TAILX without TAILY does not make a free end. The
    // unknown name and the one of 33 characters below are refused in the same way.
    EXPECT_EQ(add_arrow("  ", "A", R"({"TAILX": 10})"), 98);
    EXPECT_EQ(add_arrow("NOBODY", "A"), 98);
    EXPECT_EQ(add_arrow(std::string(33, 'A').c_str(), "A"), 98);
    EXPECT_EQ(objects().size(), 1u);
    EXPECT_EQ(add_arrow("", "A", R"({"TAILX": 10, "TAILY": 120, "RULE": "RL"})"), 0);
    EXPECT_EQ(objects().size(), 2u) << "a free tail given by its coordinates";
}

TEST_F(AddObjectsTest, AConnectionLimitRefusesTheArrowWithItsMessage)
{
    pfd_object *a = node(2, 100, 120, 40, 40, "A");
    node(2, 300, 120, 40, 40, "B");
    // A limit of 0 allows no outgoing arrow at all.
    a->max_out = 0;
    defaults->undoc = 1;
    widget->arrow_head_choice = 'H';
    // Clears earlier messages, so that the one found below belongs to this call.
    duv::messages().reset();
    // The refusal still returns 0. A caller learns of it from the message and from the object that
    // is not there, not from the result code.
    EXPECT_EQ(add_arrow("A", "B", R"({"RULE": "RL"})"), 0);
    EXPECT_TRUE(issued(555, 323));
    EXPECT_EQ(objects().size(), 2u);
    defaults->undoc = 0;
    EXPECT_EQ(add_arrow("A", "B", R"({"RULE": "RL"})"), 0);
    EXPECT_EQ(objects().size(), 3u) << "limits apply only with UNDOC on";
}

TEST_F(AddObjectsTest, SegmentsMakeOneArrowUnderOneLabel)
{
    node(2, 100, 100, 40, 40, "A");
    // The first segment gives both ends, the others only a head, so their tails come from the
    // segment before. The path is (300,300), (360,300), (360,360), (420,360), and the outer
    // coordinates repeat its first and last point.
    const char *segments = R"({"SEGMENTS": [[null, {"TAILX": 300, "TAILY": 300, "HEADX": 360, "HEADY": 300}],
                                            [null, {"HEADX": 360, "HEADY": 360}],
                                            [null, {"HEADX": 420, "HEADY": 360}]],
                               "JOIN_TYPE": 2, "TAIL_SPACE": 5,
                               "TAILX": 300, "TAILY": 300, "HEADX": 420, "HEADY": 360})";
    ASSERT_EQ(add_arrow("", "", segments), 0);
    const std::vector<pfd_object *> list = objects();
    ASSERT_EQ(list.size(), 2u) << "only the first segment stands in the list";
    pfd_object *first = list.back();
    std::vector<pfd_object *> chain;
    // The chain has to be followed through next_seg, because the object list leads only to its
    // first segment.
    for (pfd_object *s = first; s; s = arrow_geom(s)->next_seg) chain.push_back(s);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(arrow_geom(chain[1])->tail_x, 360) << "continues from the previous head";
    EXPECT_EQ(arrow_geom(chain[2])->head_x, 420);
    // The loop includes the first segment, whose first_seg has to point to itself.
    for (pfd_object *s : chain) {
        EXPECT_EQ(label(s), label(first));
        EXPECT_EQ(arrow_geom(s)->first_seg, first);
    }
    EXPECT_EQ(widget->join_type, 0) << "the join type holds only for the call";
    // The tail space of 5 was for this call only, too.
    EXPECT_EQ(widget->tail_space, 32);
    EXPECT_EQ(invariants(), "");
}

TEST_F(AddObjectsTest, AParentItemConnectsTheNewNode)
{
    pfd_object *parent = node(2, 100, 100, 40, 40, "TOP");
    // One call adds the node and an arrow from the parent to it: the tail is attached to TOP and
    // the head to CHILD.
    ASSERT_EQ(call(316, {Arg::num(300), Arg::num(100),
                         Arg::list(json_list(R"({"PARENT": "TOP", "RULE": "RL", "LABEL": "CHILD"})"))}),
              0);
    pfd_object *child = pfd_find_by_label(widget, "CHILD", 5);
    ASSERT_NE(child, nullptr);
    ASSERT_NE(attachment(parent, PFD_END_TAIL), nullptr);
    ASSERT_NE(attachment(child, PFD_END_HEAD), nullptr);
    // The new node stays current, although the connecting arrow was added in the same call.
    EXPECT_EQ(widget->current_object, child);
}

}  // namespace
