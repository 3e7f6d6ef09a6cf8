// Loading arrows an application described by node labels and sides (_HLABEL_/_HSIDE_,
// _TLABEL_/_TSIDE_) instead of coordinates: each end whose node is found sits on the middle of
// the side asked for, and the arrow runs orthogonally out of the tail side and into the head side.
// Ends whose node is not found stay where the reader put them; ends without a side keep their
// stored coordinates.
#include "store_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testsupport::StoreTest;
using testsupport::put_num;
using testsupport::put_text;

// One item of a diagram list built by hand. Nodes give their rectangle; arrows their stored
// points (head x1/y1, tail x2/y2), which a given side overrides.
struct Item {
    const char *label;
    int type;
    int id;
    int x1, y1, x2, y2;
    const char *hlabel = nullptr, *hside = nullptr;
    const char *tlabel = nullptr, *tside = nullptr;
    int view = 1, subview = 0;
    double hid = -1, tid = -1;
};

struct Point {
    int x, y;
    bool operator==(const Point &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Point &p) { return out << '(' << p.x << ',' << p.y << ')'; }

class SidedEnds : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The routing clearances an instance starts with.
        widget->tail_space = widget->next_space = widget->head_space = 32;
    }

    void store(const std::vector<Item> &items)
    {
        host_list_id id = 0;
        host_list *diagram = testsupport::make_list(&id);
        testsupport::put_list(duv::ops::host_list_from_id(instance_list), "OBJLIST", id);
        int n = 0;
        for (const Item &it : items) {
            host_list *item = duv::ops::host_list_from_id(testsupport::add_item(diagram, std::to_string(++n)));
            put_text(item, "_LABEL_", it.label);
            put_num(item, "_TYPE_", it.type);
            put_num(item, "_ID_", it.id);
            put_num(item, "_VUE_", it.view);
            if (it.subview) put_num(item, "_SUBVUE_", it.subview);
            put_num(item, "_X1_", it.x1);
            put_num(item, "_Y1_", it.y1);
            put_num(item, "_X2_", it.x2);
            put_num(item, "_Y2_", it.y2);
            if (it.type != PFD_T_ARROW) continue;
            put_num(item, "_HID_", it.hid < 0 ? testsupport::missing_value() : it.hid);
            put_num(item, "_TID_", it.tid < 0 ? testsupport::missing_value() : it.tid);
            if (it.hlabel) put_text(item, "_HLABEL_", it.hlabel);
            if (it.hside) put_text(item, "_HSIDE_", it.hside);
            if (it.tlabel) put_text(item, "_TLABEL_", it.tlabel);
            if (it.tside) put_text(item, "_TSIDE_", it.tside);
        }
        set_input(0);
    }

    static pfd_object *find_in(pfd_object *first, const std::string &label)
    {
        for (pfd_object *o = first; o; o = o->next)
            if (label_of(o) == label) return o;
        return nullptr;
    }
    pfd_object *find(const std::string &label) { return find_in(pfd_root_list(widget), label); }

    static Point tail_of(pfd_object *arrow) { return {arrow_geom(arrow)->tail_x, arrow_geom(arrow)->tail_y}; }
    static Point head_of(pfd_object *arrow)
    {
        const pfd_arrow *last = arrow_geom(segments_of(arrow).back());
        return {last->head_x, last->head_y};
    }

    // The side and position the node's attachment of that end of the arrow holds ("-" none).
    static std::string attachment(pfd_object *node, pfd_object *arrow, int end)
    {
        pfd_object *segment = end == PFD_END_HEAD ? segments_of(arrow).back() : arrow;
        for (const pfd_attachment *a = node ? node->attachments : nullptr; a; a = a->next)
            if (a->segment == segment && a->end == end) return std::string(1, a->side) + std::to_string(a->position);
        return "-";
    }

    // Problems of the chain's shape: every segment horizontal or vertical and turning at every
    // joint, joints meeting, the first segment leaving the tail side outwards and the last
    // entering the head side from outside, the chain marked orthogonal.
    static std::string orthogonal_problems(pfd_object *arrow, char tail_side, char head_side)
    {
        const std::vector<pfd_object *> chain = segments_of(arrow);
        auto vertical = [](const pfd_arrow *a) { return a->tail_x == a->head_x && a->tail_y != a->head_y; };
        auto horizontal = [](const pfd_arrow *a) { return a->tail_y == a->head_y && a->tail_x != a->head_x; };
        for (size_t i = 0; i < chain.size(); ++i) {
            const pfd_arrow *a = arrow_geom(chain[i]);
            if (!vertical(a) && !horizontal(a)) return "segment " + std::to_string(i) + " is slanted";
            if (!a->perp) return "segment " + std::to_string(i) + " not marked orthogonal";
            if (i == 0) continue;
            const pfd_arrow *p = arrow_geom(chain[i - 1]);
            if (p->head_x != a->tail_x || p->head_y != a->tail_y) return "joint " + std::to_string(i) + " open";
            if (vertical(p) == vertical(a)) return "no turn at joint " + std::to_string(i);
        }
        const pfd_arrow *f = arrow_geom(chain.front());
        const bool leaves = (tail_side == 'R' && horizontal(f) && f->head_x > f->tail_x) ||
                            (tail_side == 'L' && horizontal(f) && f->head_x < f->tail_x) ||
                            (tail_side == 'B' && vertical(f) && f->head_y > f->tail_y) ||
                            (tail_side == 'T' && vertical(f) && f->head_y < f->tail_y);
        if (!leaves) return "the first segment does not leave the tail side outwards";
        const pfd_arrow *l = arrow_geom(chain.back());
        const bool enters = (head_side == 'L' && horizontal(l) && l->head_x > l->tail_x) ||
                            (head_side == 'R' && horizontal(l) && l->head_x < l->tail_x) ||
                            (head_side == 'T' && vertical(l) && l->head_y > l->tail_y) ||
                            (head_side == 'B' && vertical(l) && l->head_y < l->tail_y);
        if (!enters) return "the last segment does not enter the head side from outside";
        return "";
    }
};

// Tail node A: rectangle (0,0)-(40,40), centre (20,20). Head node B elsewhere. The arrow's
// stored points (999, 999) are what a given side replaces.
struct SideCase {
    const char *name;
    std::vector<int> b;  // B's rectangle
    const char *tside, *hside;
    Point tail, head;
    size_t segments;
};

void PrintTo(const SideCase &c, std::ostream *out) { *out << c.name; }

const SideCase kSides[] = {
    {"right_to_left_routed", {200, 100, 260, 140}, "R", "L", {40, 20}, {200, 120}, 3},
    {"bottom_to_top_routed", {100, 200, 160, 240}, "bottom", "top", {20, 40}, {130, 200}, 3},
    {"left_to_right_goes_round", {200, 100, 260, 140}, "L", "R", {0, 20}, {260, 120}, 5},
    {"right_to_top_turns_once", {200, 100, 260, 140}, "r", "t", {40, 20}, {230, 100}, 2},
    {"level_sides_stay_one_segment", {200, 0, 260, 40}, "R", "L", {40, 20}, {200, 20}, 1},
};

class SidedEndCases : public SidedEnds, public ::testing::WithParamInterface<SideCase> {};

TEST_P(SidedEndCases, EndsSitOnTheirSidesAndTheArrowRunsOrthogonally)
{
    const SideCase &c = GetParam();
    store({{"A", 2, 1, 0, 0, 40, 40},
           {"B", 2, 2, c.b[0], c.b[1], c.b[2], c.b[3]},
           {"X", 1, 3, 999, 999, 999, 999, "B", c.hside, "A", c.tside}});
    ASSERT_EQ(load_checked(), 0);
    pfd_object *x = find("X");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(tail_of(x), c.tail);
    EXPECT_EQ(head_of(x), c.head);
    EXPECT_EQ(segments_of(x).size(), c.segments);
    const char tside = static_cast<char>(std::toupper(c.tside[0])), hside = static_cast<char>(std::toupper(c.hside[0]));
    EXPECT_EQ(orthogonal_problems(x, tside, hside), "");
    EXPECT_EQ(arrow_geom(x)->tail_node, find("A"));
    EXPECT_EQ(arrow_geom(segments_of(x).back())->head_node, find("B"));
    EXPECT_EQ(attachment(find("A"), x, PFD_END_TAIL), std::string(1, tside) + std::to_string(0.5));
    EXPECT_EQ(attachment(find("B"), x, PFD_END_HEAD), std::string(1, hside) + std::to_string(0.5));
    for (pfd_object *s : segments_of(x)) {
        EXPECT_EQ(arrow_geom(s)->head_side, 0) << "side letters are spent by the load";
        EXPECT_EQ(arrow_geom(s)->tail_side, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SidedEndCases, ::testing::ValuesIn(kSides),
                         [](const auto &param_info) { return std::string(param_info.param.name); });

TEST_F(SidedEnds, AnEndWhoseNodeIsNotFoundStaysWhereTheReaderPutIt)
{
    store({{"A", 2, 1, 0, 0, 40, 40},
           // Tail free at its coordinates, head given by an unknown label and a side.
           {"LOST", 1, 2, 999, 999, 500, 300, "NOWHERE", "L"},
           // Tail placed on A; head unknown.
           {"HALF", 1, 3, 999, 999, 999, 999, "NOWHERE", "T", "A", "B"}});
    ASSERT_EQ(load_checked(), 0);

    pfd_object *lost = find("LOST");
    ASSERT_NE(lost, nullptr);
    ASSERT_EQ(segments_of(lost).size(), 1u) << "nothing placed: not routed";
    EXPECT_EQ(tail_of(lost), (Point{500, 300}));
    EXPECT_EQ(head_of(lost), (Point{0, 0}));
    EXPECT_EQ(arrow_geom(lost)->head_node, nullptr);

    pfd_object *half = find("HALF");
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(tail_of(half), (Point{20, 40}));
    EXPECT_EQ(head_of(half), (Point{0, 0}));
    EXPECT_EQ(arrow_geom(segments_of(half).back())->head_node, nullptr);
    EXPECT_EQ(attachment(find("A"), half, PFD_END_TAIL), "B" + std::to_string(0.5));
}

TEST_F(SidedEnds, EndsWithoutASideKeepTheirCoordinatesExactly)
{
    store({{"A", 2, 1, 0, 0, 40, 40},
           {"B", 2, 2, 200, 100, 260, 140},
           {"X", 1, 3, 203, 131, 37, 9, "B", nullptr, "A", nullptr},
           // One end with a side, the other without: only the sided one moves.
           {"Y", 1, 4, 201, 133, 39, 7, "B", "T", "A", nullptr}});
    ASSERT_EQ(load_checked(), 0);
    pfd_object *x = find("X");
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(segments_of(x).size(), 1u);
    EXPECT_EQ(tail_of(x), (Point{37, 9}));
    EXPECT_EQ(head_of(x), (Point{203, 131}));
    EXPECT_EQ(arrow_geom(x)->tail_node, find("A"));
    EXPECT_EQ(arrow_geom(x)->head_node, find("B"));

    pfd_object *y = find("Y");
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(tail_of(y), (Point{39, 7}));
    EXPECT_EQ(head_of(y), (Point{230, 100}));
}

TEST_F(SidedEnds, TheTwoEndsOfAStoredChainArePlacedAndItsMiddleKept)
{
    // Two segments joined at (100, 60) by their ids; the outer ends given by sides. Each outer
    // segment is routed between its side and the joint.
    store({{"A", 2, 1, 0, 0, 40, 40},
           {"B", 2, 2, 200, 100, 260, 140},
           {"X", 1, 3, 100, 60, 999, 999, nullptr, nullptr, "A", "B", 1, 0, 4},
           {"X", 1, 4, 999, 999, 100, 60, "B", "L", nullptr, nullptr, 1, 0, -1, 3}});
    ASSERT_EQ(load_checked(), 0);
    pfd_object *x = find("X");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(tail_of(x), (Point{20, 40}));
    EXPECT_EQ(head_of(x), (Point{200, 120}));
    EXPECT_EQ(orthogonal_problems(x, 'B', 'L'), "");
    bool through_middle = false;
    for (pfd_object *s : segments_of(x))
        through_middle |= arrow_geom(s)->head_x == 100 && arrow_geom(s)->head_y == 60;
    EXPECT_TRUE(through_middle) << "the stored joint stays on the route";
}

TEST_F(SidedEnds, ArrowsOfAnInlineSubDiagramArePlacedToo)
{
    store({{"HOLDER", 2, 1, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr, 1, 2},
           {"C", 2, 1, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr, 2},
           {"D", 2, 2, 200, 100, 260, 140, nullptr, nullptr, nullptr, nullptr, 2},
           {"Z", 1, 3, 999, 999, 999, 999, "D", "L", "C", "R", 2}});
    ASSERT_EQ(load_checked(), 0);
    pfd_object *holder = find("HOLDER");
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->subdiagram, nullptr);
    pfd_object *z = find_in(holder->subdiagram->first, "Z");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(tail_of(z), (Point{40, 20}));
    EXPECT_EQ(head_of(z), (Point{200, 120}));
    EXPECT_EQ(orthogonal_problems(z, 'R', 'L'), "");
}

}  // namespace
