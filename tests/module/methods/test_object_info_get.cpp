// _GET_INFO_ (method 7): the keys in order, arrows and nodes, the selectors and the level information.
#include "module/methods/method_fixture.h"

namespace {

using methodtest::Arg;
using methodtest::MethodTest;

// Checks what method 7 writes into a list: one object's keys, one sub-list per object for the
// walking selectors, or a short description of the level when no object is meant. Tests build a
// small diagram, often setting record fields directly, then fetch through info() or walked() and
// read values by name. Key order is part of what is checked, so names are compared as whole
// vectors. Switching undoc on lengthens the node list at its end.
class GetInfoTest : public MethodTest {
protected:
    // _GET_INFO_ into a new list; the list.
    host_list_id info(std::vector<Arg> rest)
    {
        // Each fetch gets its own list, so lists from earlier calls stay readable beside the new
        // one.
        const host_list_id target = empty_list();
        std::vector<Arg> args = {Arg::list(target)};
        for (Arg &a : rest) args.push_back(a);
        EXPECT_EQ(call(7, args), 0);
        return target;
    }
    // Labels of the per-object sub-lists a walking selector wrote.
    std::vector<std::string> walked(const char *selector)
    {
        // A walking selector writes one sub-list per object, in walk order, and only the LABEL of
        // each is kept.
        const host_list_id target = info({Arg::text(selector)});
        std::vector<std::string> out;
        for (const duv::ListItem &item : list(target)->items()) {
            // A plain value here means the selector was taken as something else; the marker makes
            // the comparison fail with a readable message.
            if (item.value.kind != duv::ItemKind::list) return {"<not a sub-list>"};
            out.push_back(text(item.value.list, "LABEL"));
        }
        return out;
    }
};

TEST_F(GetInfoTest, ANodeReportsEveryKeyInOrder)
{
    pfd_object *n = node(3, 100, 80, 60, 40, "PUMP");
    // Stored as 'M' but reported as "C" by JUSTIFY, so the record's letter and the list's differ.
    n->justify_h = 'M';
    // Looked up in lower case while the label is PUMP: names match without regard to case.
    const host_list_id l = info({Arg::text("pump")});
    const std::vector<std::string> expected = {"LABEL",  "TYPE",   "LEVEL",  "SUB_PARENT", "STATUS", "GRAY",
                                               "TEXT",   "JUSTIFY", "TEXT_COLOR", "FONT",   "COLOR",  "LWIDTH",
                                               "LSTYLE", "X",      "Y",      "HEIGHT",     "WIDTH",  "STYPE",
                                               "SWIDTH"};
    EXPECT_EQ(names_of(l), expected);
    EXPECT_EQ(text(l, "LABEL"), "PUMP");
    EXPECT_EQ(num(l, "TYPE"), 3);
    EXPECT_EQ(num(l, "LEVEL"), 1);
    // A node at level 1 has no parent, yet the key is still written, with empty text.
    EXPECT_EQ(text(l, "SUB_PARENT"), "");
    EXPECT_EQ(text(l, "JUSTIFY"), "C");
    EXPECT_EQ(num(l, "X"), 100);
    EXPECT_EQ(num(l, "Y"), 80);
    EXPECT_EQ(num(l, "WIDTH"), 60);
    EXPECT_EQ(num(l, "HEIGHT"), 40);
    EXPECT_EQ(text(l, "COLOR").size(), 8u);
    EXPECT_FALSE(names_of(sub(l, "FONT")).empty()) << "the font description";
}

TEST_F(GetInfoTest, UndocAddsThePermissionKeysAndLimits)
{
    pfd_object *n = node(2, 100, 80, 60, 40, "A");
    // Set to a value of its own so MAX_IN can be told from a default.
    n->max_in = 3;
    defaults->undoc = 1;
    const host_list_id l = info({Arg::text("A")});
    const std::vector<std::string> names = names_of(l);
    // The last 13 names are the undocumented ones; a new key there needs both this count and the
    // list below changed.
    const std::vector<std::string> tail(names.end() - 13, names.end());
    const std::vector<std::string> expected = {"SELECTED", "DRILLABLE", "REMOVEABLE", "EDITABLE",    "MOVEABLE",
                                               "COPYABLE", "GROWABLE",  "PASTEABLE",  "TRCKHOT",     "SUBDIAGRAM",
                                               "ATTACHMENTS", "MAX_IN", "MAX_OUT"};
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(num(l, "MAX_IN"), 3);
    defaults->undoc = 0;
    EXPECT_FALSE(has(info({Arg::text("A")}), "MOVEABLE"));
}

TEST_F(GetInfoTest, ArrowsReportTheirFirstSegmentEndsAndSegmentsOnlyWhenThereAreSeveral)
{
    pfd_object *a = node(2, 50, 50, 20, 20, "A");
    pfd_object *b = node(2, 200, 150, 20, 20, "B");
    // No node at the head: HEAD_NODE is then eight blanks, not the empty text that SUB_PARENT
    // gives.
    pfd_object *one = arrow({{60, 50}, {190, 50}}, a, nullptr);
    // Four points make three segments, chained through next_seg from the one returned here.
    pfd_object *three = arrow({{60, 60}, {100, 60}, {100, 150}, {190, 150}}, a, b);
    pfd_set_label(widget, one, "ONE", 3);
    pfd_set_label(widget, three, "THREE", 5);
    // The label was set on the first segment only, so it is copied along the chain with its
    // length. The comma joins both assignments into the loop's single statement.
    for (pfd_object *s = arrow_geom(three)->next_seg; s; s = arrow_geom(s)->next_seg)
        std::memcpy(s->label, three->label, sizeof s->label), s->label_length = three->label_length;

    const host_list_id l1 = info({Arg::text("ONE")});
    EXPECT_FALSE(has(l1, "SEGMENTS"));
    EXPECT_EQ(text(l1, "TAIL_NODE"), "A");
    EXPECT_EQ(text(l1, "HEAD_NODE"), "        ");
    EXPECT_EQ(num(l1, "HEADX"), 190);

    const host_list_id l3 = info({Arg::text("THREE")});
    const host_list_id segments = sub(l3, "SEGMENTS");
    // Stops the test before at(2) if a segment is missing.
    ASSERT_EQ(list(segments)->size(), 3u);
    EXPECT_EQ(num(list(segments)->at(2).value.list, "HEADX"), 190);
    // The top-level coordinates are those of the first segment, which ends at 100, while HEAD_NODE
    // names B, where the last segment ends at 190.
    EXPECT_EQ(num(l3, "HEADX"), 100) << "the first segment's head";
    EXPECT_EQ(text(l3, "HEAD_NODE"), "B");
    EXPECT_EQ(num(l3, "ARROW_HEAD"), 1);
}

TEST_F(GetInfoTest, TheSelectorsWalkTheirObjects)
{
    pfd_object *a = node(2, 50, 50, 20, 20, "A");
    node(2, 100, 50, 20, 20, "B");
    pfd_object *c = node(2, 150, 50, 20, 20, "C");
    // A's sub-diagram holds S1, with S2 inside S1's.
    pfd_view *view = static_cast<pfd_view *>(pfd_alloc(defaults, PFD_REC_VIEW));
    // The node is hooked into the sub-diagram by hand: parent, level and the view's first pointer
    // all have to agree for the walk to reach it.
    pfd_object *s1 = pfd_create_node(widget, 2, 10, 10, 10, 10);
    pfd_set_label(widget, s1, "S1", 2);
    s1->sub_parent = a;
    s1->level = 1;
    view->first = s1;
    a->subdiagram = view;
    // The flag and the count are set together, 0 standing for one selected object.
    c->selected = 1;
    widget->selection_count = 0;

    struct Case {
        const char *selector;
        std::vector<std::string> labels;
    };
    // S1 comes straight after A because the walk goes down into a sub-diagram before moving to the
    // next sibling; _current_ stays in the view and leaves it out.
    const Case cases[] = {
        {"_ALL_", {"A", "S1", "B", "C"}},
        {"_ROOT_", {"A", "S1", "B", "C"}},
        {"_current_", {"A", "B", "C"}},
        {"_SELECTED_", {"C"}},
    };
    for (const Case &k : cases) EXPECT_EQ(walked(k.selector), k.labels) << k.selector;
    EXPECT_EQ(widget->selection_count, 0) << "the walk puts the selection count back";
    EXPECT_EQ(widget->current_object, nullptr);
}

TEST_F(GetInfoTest, TheSubjectFollowsTheArgumentCount)
{
    pfd_object *a = node(2, 50, 50, 40, 40, "A");
    node(2, 150, 50, 40, 40, "B");
    widget->current_object = a;
    struct Case {
        std::vector<Arg> args;
        std::string label;  // "" for the level information
    };
    // The coordinates count only with _CURSOR_: 150, 50 lies inside B, which spans 130 to 170, and
    // 300, 250 hits nothing. B followed by the same coordinates names no object, so the level is
    // described.
    const std::vector<Case> cases = {
        {{}, "A"},
        {{Arg::text("B")}, "B"},
        {{Arg::text("NONE")}, ""},
        {{Arg::text("_CURSOR_"), Arg::num(150), Arg::num(50)}, "B"},
        {{Arg::text("_CURSOR_"), Arg::num(300), Arg::num(250)}, ""},
        {{Arg::text("B"), Arg::num(150), Arg::num(50)}, ""},
        {{Arg::text("_TITLE_")}, ""},
    };
    for (const Case &c : cases) {
        const host_list_id l = info(c.args);
        if (c.label.empty()) {
            EXPECT_EQ(names_of(l), (std::vector<std::string>{"LEVEL", "SUB_PARENT", "TYPE", "STATUS"}));
            // TYPE 0 marks the level description; the nodes made here have type 2.
            EXPECT_EQ(num(l, "TYPE"), 0);
        } else {
            EXPECT_EQ(text(l, "LABEL"), c.label);
        }
    }
    // The current object is still A, so it is the selection count alone that turns the answer to
    // the level.
    widget->selection_count = 1;
    EXPECT_EQ(num(info({}), "TYPE"), 0) << "with objects selected the level is described";
}

TEST_F(GetInfoTest, TheTargetListIsClearedFirst)
{
    node(2, 50, 50, 40, 40, "A");
    // Calls the method directly because info() starts from an empty list and could not show the
    // clearing. This differs from the defaults query, which keeps names it does not know.
    const host_list_id target = json_list(R"({"OLD": 1})");
    EXPECT_EQ(call(7, {Arg::list(target), Arg::text("A")}), 0);
    EXPECT_FALSE(has(target, "OLD"));
}

}  // namespace
