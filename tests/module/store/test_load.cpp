// Loading: arrow ends linked by id and by label with the walk's rules (first match in
// list order, another head node skips, head before tail), chains rebuilt, the
// perpendicular flag, the title rule, and sub-diagrams from their own entries.
#include "store_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::StoreTest;
using testsupport::put_num;
using testsupport::put_text;

// One stored object for a diagram list built by hand.
struct Stored {
    const char *label;
    int type;
    int id;
    int x1, y1, x2, y2;
    // A negative id stands for an end with no partner id: store() then writes the host's missing
    // value instead of a number. Both fields are read for arrows only.
    double hid = -1, tid = -1;
    // A null label leaves its key out of the item altogether, which differs from storing an empty
    // text.
    const char *hlabel = nullptr;
    const char *tlabel = nullptr;
};

// Fixture for diagrams stored by hand rather than by a save, so a test can give ids, labels and
// ends that a save of a sound diagram need not produce.
class Load : public StoreTest {
protected:
    // The objects in list order as items in reverse (as a writer leaves them), in the
    // own OBJLIST (kind 0).
    void store(const std::vector<Stored> &objects)
    {
        host_list_id id = 0;
        host_list *diagram = testsupport::make_list(&id);
        testsupport::put_list(duv::ops::host_list_from_id(instance_list), "OBJLIST", id);
        int n = 0;
        // Items are named "1", "2" and so on from the last object backwards. Of three objects the
        // third becomes item "1" and the first becomes item "3", and loading brings them back in
        // the order the test wrote them.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            host_list *item = duv::ops::host_list_from_id(testsupport::add_item(diagram, std::to_string(++n)));
            put_text(item, "_LABEL_", it->label);
            put_num(item, "_TYPE_", it->type);
            put_num(item, "_ID_", it->id);
            put_num(item, "_X1_", it->x1);
            put_num(item, "_Y1_", it->y1);
            put_num(item, "_X2_", it->x2);
            put_num(item, "_Y2_", it->y2);
            // A node's item ends here. The keys for the two ends are written for arrows alone.
            if (it->type != PFD_T_ARROW) continue;
            put_num(item, "_HID_", it->hid < 0 ? testsupport::missing_value() : it->hid);
            put_num(item, "_TID_", it->tid < 0 ? testsupport::missing_value() : it->tid);
            if (it->hlabel) put_text(item, "_HLABEL_", it->hlabel);
            if (it->tlabel) put_text(item, "_TLABEL_", it->tlabel);
        }
        set_input(0);
    }

    // Gives the first object with the label from the root list, or null. Objects inside
    // sub-diagrams are not searched, and an arrow is found through the one object that stands for
    // its chain.
    pfd_object *find(const std::string &label)
    {
        for (pfd_object *o = pfd_root_list(widget); o; o = o->next)
            if (label_of(o) == label) return o;
        return nullptr;
    }

    // "tail>head" of an arrow's chain, by label ("-" for a free end).
    std::string ends_of(const std::string &label)
    {
        // The tail node is read from the first segment and the head node from the last, so a chain
        // of three is judged by its outer ends and the joints between segments do not show.
        pfd_object *a = find(label);
        if (!a) return "<no arrow>";
        pfd_object *last = segments_of(a).back();
        auto name = [](pfd_object *o) { return o ? label_of(o) : std::string("-"); };
        return name(arrow_geom(a)->tail_node) + ">" + name(arrow_geom(last)->head_node);
    }
};

// Nodes: A (id 1), B (id 2), C (id 3, label "B" too in some cases).
struct LinkCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    std::vector<Stored> objects;
    const char *ends;  // of arrow "X"
};

// An arrow row reads label, type, id, head point, tail point, head id, tail id, head label, tail
// label. In "by_ids" X has head id 2 and tail id 1, hence "A>B". The text "->A" is a free tail
// "-", the separator ">" and head A. In "head_before_tail" both ids name A, which is taken as the
// head and leaves the tail free. "tank  " finds TANK, so case and trailing blanks do not count.
const LinkCase kLinks[] = {
    {"by_ids",
     {{"A", 2, 1, 0, 0, 10, 10}, {"B", 2, 2, 100, 0, 110, 10}, {"X", 1, 3, 100, 5, 10, 5, 2, 1}},
     "A>B"},
    {"head_by_label_when_id_missing",
     {{"TANK", 2, 1, 0, 0, 10, 10}, {"X", 1, 3, 0, 5, 200, 5, -1, -1, "tank  "}},
     "->TANK"},
    {"first_match_in_list_order",
     {{"A", 2, 1, 0, 0, 10, 10}, {"A2", 2, 1, 50, 0, 60, 10}, {"X", 1, 3, 5, 5, 200, 5, 1}},
     "->A"},
    {"another_head_node_skips_the_label_match",
     {{"A", 2, 1, 0, 0, 10, 10}, {"B", 2, 2, 50, 0, 60, 10}, {"X", 1, 3, 5, 5, 200, 5, 1, -1, "B"}},
     "->A"},
    {"head_before_tail",
     {{"A", 2, 1, 0, 0, 10, 10}, {"X", 1, 3, 5, 5, 200, 5, 1, 1}},
     "->A"},
    {"nothing_matches_stays_free",
     {{"A", 2, 1, 0, 0, 10, 10}, {"X", 1, 3, 5, 5, 200, 5, 9, 9, "NONE", "NEITHER"}},
     "->-"},
};

class LoadLinks : public Load, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LoadLinks, EndsFollowTheWalk)
{
    store(GetParam().objects);
    ASSERT_EQ(load_checked(), 0);
    EXPECT_EQ(ends_of("X"), GetParam().ends);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadLinks, ::testing::ValuesIn(kLinks),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

// Following the tail ids back from segment 4 gives 3, then 2, then node T with id 1. The head ids
// lead the other way to node H with id 5. The three stored items must therefore come back as one
// object.
TEST_F(Load, ThreeSegmentsBecomeOneChainBetweenTheirNodes)
{
    // Segments have ids 2..4; the middle one's ends name its neighbours.
    store({{"T", 2, 1, 0, 0, 20, 20},
           {"H", 2, 5, 200, 100, 220, 120},
           {"X", 1, 2, 100, 10, 20, 10, 3, 1},
           {"X", 1, 3, 100, 100, 100, 10, 4, 2},
           {"X", 1, 4, 200, 110, 100, 100, 5, 3}});
    ASSERT_EQ(load_checked(), 0);
    int in_list = 0;
    // Only the chain's first segment may stand in the widget's list. A count of 3 would mean that
    // the segments were loaded but not joined.
    for (pfd_object *o = widget->first_object; o; o = o->next) in_list += o->type == PFD_T_ARROW;
    EXPECT_EQ(in_list, 1);
    pfd_object *x = find("X");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(segments_of(x).size(), 3u);
    EXPECT_EQ(ends_of("X"), "T>H");
    // The first segment is included here: its first_seg points to itself.
    for (pfd_object *s : segments_of(x)) EXPECT_EQ(arrow_geom(s)->first_seg, x);
}

// The flag belongs to the whole chain. P turns from (100,0) straight down to (100,100) and gets 1
// on both segments. Q runs on from (50,0) to (80,90), where both coordinates change, so its
// horizontal segment gets 0 as well.
TEST_F(Load, PerpendicularFlagFollowsTheChainShape)
{
    store({{"P", 1, 1, 100, 0, 0, 0, 2},        // horizontal
           {"P", 1, 2, 100, 100, 100, 0, -1, 1},  // vertical
           {"Q", 1, 3, 50, 0, 0, 0, 4},          // horizontal
           {"Q", 1, 4, 80, 90, 50, 0, -1, 3}});  // diagonal
    ASSERT_EQ(load_checked(), 0);
    for (pfd_object *s : segments_of(find("P"))) EXPECT_EQ(arrow_geom(s)->perp, 1);
    for (pfd_object *s : segments_of(find("Q"))) EXPECT_EQ(arrow_geom(s)->perp, 0);
}

TEST_F(Load, ChainsThatCloseOnThemselvesAreOpened)
{
    // Each segment names the other at both ends and the points meet both ways.
    store({{"R", 1, 1, 10, 0, 0, 0, 2, 2}, {"R", 1, 2, 0, 0, 10, 0, 1, 1}});
    ASSERT_EQ(load_checked(), 0);
    // The sum is taken over every listed object, so one chain of two and two chains of one both
    // pass. A ring left closed would have no first segment to list or no end for the walk to
    // reach.
    int segments = 0;
    for (pfd_object *o = widget->first_object; o; o = o->next) segments += static_cast<int>(segments_of(o).size());
    EXPECT_EQ(segments, 2) << "both segments stay reachable";
}

TEST_F(Load, EmptyDiagramTitleRule)
{
    defaults->title_on = 1;
    set_input(0);
    ASSERT_EQ(load_checked(), 0);
    ASSERT_NE(widget->title_object, nullptr) << "kind 0: a title is made";
    EXPECT_EQ(widget->first_object, widget->title_object);
    EXPECT_EQ(defaults->title_on, 1);

    // The option is still 1 from the first half, so the 0 expected below can come only from the
    // second load.
    clear_diagram();
    set_input(4);
    ASSERT_EQ(load_checked(), 0);
    EXPECT_EQ(widget->title_object, nullptr);
    EXPECT_EQ(defaults->title_on, 0) << "kind 4: the title option goes off";
}

// Two failures are told apart by their message: an entry that exists but holds no items gives 304,
// and a name with no entry gives 318.
TEST_F(Load, EmptySlistEntryIs304AndLoadsNothing)
{
    host_list_id id = 0;
    host_list *empty = testsupport::make_list(&id);
    ASSERT_EQ(duv::ops::host_cat_write_slist("TST.CAT.EMPTY", 13, empty), 0);
    set_input(3, "TST.CAT.EMPTY");
    EXPECT_NE(load_checked(), 0);
    EXPECT_EQ(messages_of(555, 304).size(), 1u);
    set_input(3, "TST.CAT.ABSENT");
    EXPECT_NE(load_checked(), 0);
    EXPECT_EQ(messages_of(555, 318).size(), 1u);
}

TEST_F(Load, TitleOfTheListBecomesTheWidgetsWhenTheOptionIsOn)
{
    // Two objects have the title type 22. The one that comes first in list order becomes the
    // widget's title, although it is not the first object of the list.
    store({{"OTHER", 2, 1, 0, 0, 10, 10}, {"HEAD", 22, 2, 0, 0, 50, 10}, {"SECOND", 22, 3, 0, 20, 50, 30}});
    defaults->title_on = 1;
    ASSERT_EQ(load_checked(), 0);
    ASSERT_NE(widget->title_object, nullptr);
    EXPECT_EQ(label_of(widget->title_object), "HEAD");
}

TEST_F(Load, SubDiagramInItsOwnEntryIsLoadedAndOneNamingItselfIsDropped)
{
    // PART holds a node; SELF names itself as its own sub-diagram's entry.
    pfd_object *holder = node(PFD_T_RECT, 100, 100, 40, 40, "HOLDER");
    pfd_view *view = subdiagram(holder);
    view->kind = -3;
    std::memset(view->in_name, ' ', PFD_NAME_LEN);
    // The name fields have a fixed length and are padded with blanks, without a terminator. The
    // blanks are set first, then the 12 characters of the name are laid over them.
    std::memcpy(view->in_name, "TST.CAT.PART", 12);
    std::memcpy(view->out_name, view->in_name, PFD_NAME_LEN);
    build_in(holder);
    pfd_object *inside = node(PFD_T_RECT, 10, 10, 10, 10, "INSIDE");
    pfd_view *inner = subdiagram(inside);
    inner->kind = -3;
    std::memset(inner->in_name, ' ', PFD_NAME_LEN);
    // INSIDE is stored in TST.CAT.PART and names that same entry for its own sub-diagram, so a
    // load that followed every name would not end.
    std::memcpy(inner->in_name, "TST.CAT.PART", 12);
    std::memcpy(inner->out_name, inner->in_name, PFD_NAME_LEN);
    build_in(nullptr);
    set_output(3, "TST.CAT.ROOT");
    ASSERT_EQ(pfd_save(widget, 1), 0);

    clear_diagram();
    set_input(3, "TST.CAT.ROOT");
    ASSERT_EQ(load_checked(), 0);
    pfd_object *loaded = find("HOLDER");
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->subdiagram, nullptr);
    pfd_object *first = loaded->subdiagram->first;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(label_of(first), "INSIDE");
    EXPECT_EQ(first->sub_parent, loaded);
    EXPECT_EQ(first->subdiagram, nullptr) << "an entry already being read is not read again";
    // Reading the nested entry must leave the widget at its root view, with nothing drilled into.
    EXPECT_EQ(widget->drill_stack, nullptr);
    EXPECT_EQ(widget->view_node, nullptr);
}

// X in view 2 opens view 3 and Y in view 3 opens view 2, while TOP, the only object in view 1,
// opens neither. A load that only followed links down from the root would lose X, Y and Z.
TEST_F(Load, ViewsThatNameEachOtherLoseNoObject)
{
    host_list_id id = 0;
    host_list *diagram = testsupport::make_list(&id);
    testsupport::put_list(duv::ops::host_list_from_id(instance_list), "OBJLIST", id);
    const struct {
        const char *label;
        int view, subview;
    } items[] = {{"X", 2, 3}, {"Y", 3, 2}, {"Z", 2, 0}, {"TOP", 1, 0}};
    int n = 0;
    for (const auto &i : items) {
        host_list *item = duv::ops::host_list_from_id(testsupport::add_item(diagram, std::to_string(++n)));
        put_text(item, "_LABEL_", i.label);
        put_num(item, "_TYPE_", 2);
        put_num(item, "_ID_", n);
        put_num(item, "_VUE_", i.view);
        put_num(item, "_SUBVUE_", i.subview);
        for (const char *k : {"_X1_", "_Y1_", "_X2_", "_Y2_"}) put_num(item, k, 0);
    }
    set_input(0);
    ASSERT_EQ(load_checked(), 0);
    std::vector<std::string> seen;
    std::vector<pfd_object *> pending{pfd_root_list(widget)};
    // Visits the root list and then each sub-diagram's list through a stack. It ends only if the
    // load has broken the ring between the two views, and the count of 4 covers all stored
    // objects.
    while (!pending.empty()) {
        pfd_object *first = pending.back();
        pending.pop_back();
        for (pfd_object *o = first; o; o = o->next) {
            seen.push_back(label_of(o));
            if (o->subdiagram && o->subdiagram->first) pending.push_back(o->subdiagram->first);
        }
    }
    EXPECT_EQ(seen.size(), 4u);
}

// Loading does not clear the widget first: an object already there stays, behind those that were
// read.
TEST_F(Load, ReadObjectsGoInFrontOfTheWidgetsOwn)
{
    node(PFD_T_RECT, 500, 500, 10, 10, "KEPT");
    store({{"NEW", 2, 1, 0, 0, 10, 10}});
    ASSERT_EQ(load_checked(), 0);
    ASSERT_NE(widget->first_object, nullptr);
    EXPECT_EQ(label_of(widget->first_object), "NEW");
    ASSERT_NE(widget->first_object->next, nullptr);
    EXPECT_EQ(label_of(widget->first_object->next), "KEPT");
}

}  // namespace
