// test_walks.cpp: listing the nodes after and before a node along the arrows: head
// styles, cycles, branches and merges on arrows, several paths, refused memory.
#include "module/route/route_fixture.h"

#include <algorithm>

namespace testsupport {
namespace {

// Each test builds a small diagram with the fixture's node and arrow helpers, walks it forwards or
// backwards through the C entry points, and compares the nodes found. `link` and `branch` make the
// arrows, and `walk` turns the returned array into sorted labels and frees it. Expected lists
// therefore need sorted labels, and a repeated label means the node was listed more than once.
// Tests that care about order, the raw count or the null result call the entry points directly and
// release any array with `pfd_walk_free`.
class WalkTest : public RouteTest {
protected:
    // A one-segment arrow from the centre of `from` to the centre of `to` with a head style.
    pfd_object *link(pfd_object *from, pfd_object *to, char style = 'H')
    {
        const pfd_node_geom *f = node_geom(from), *t = node_geom(to);
        pfd_object *a = arrow({{f->cx, f->cy}, {t->cx, t->cy}});
        connect(a, from, to);
        arrow_geom(a)->head_style = style;
        return a;
    }

    // An arrow that starts on segment `on` at `join` and ends at `to` (or the reverse
    // with `ends_on`), its join position set.
    pfd_object *branch(pfd_object *on, double join, pfd_object *to, bool ends_on = false)
    {
        const pfd_node_geom *t = node_geom(to);
        // The drawn points are not placed on `on`; the join is expressed through the attachment
        // and `join_pos`, which both get the same `join`.
        pfd_object *a = arrow({{0, 0}, {t->cx, t->cy}});
        if (ends_on) {
            connect(a, to, nullptr);
            attach(on, a, PFD_END_HEAD, ' ', join);
        } else {
            connect(a, nullptr, to);
            attach(on, a, PFD_END_TAIL, ' ', join);
        }
        arrow_geom(a)->join_pos = join;
        return a;
    }

    std::vector<std::string> walk(pfd_object *from, bool successors, bool recursive)
    {
        pfd_object **nodes = nullptr;
        // Starting at -1 makes a call that leaves the count untouched fail the check below, since
        // a null array must come with a count of exactly 0.
        int32_t count = -1;
        if (successors)
            pfd_walk_successors(widget, from, &nodes, &count, recursive ? 1 : 0);
        else
            pfd_walk_predecessors(widget, from, &nodes, &count, recursive ? 1 : 0);
        // The labels are copied out before the array is freed.
        std::vector<std::string> labels;
        for (int32_t i = 0; i < count && nodes; ++i) labels.push_back(label_of(nodes[i]));
        EXPECT_EQ(nodes == nullptr, count == 0);
        pfd_walk_free(widget, nodes);
        // Sorting makes the comparison independent of visiting order but keeps duplicates, so a
        // node reached twice still shows.
        std::sort(labels.begin(), labels.end());
        return labels;
    }

    using Labels = std::vector<std::string>;
};

TEST_F(WalkTest, CycleIsWalkedOnceAroundAndEnds)
{
    pfd_object *a = node(PFD_T_RECT, 0, 0, 20, 20, "A");
    pfd_object *b = node(PFD_T_RECT, 100, 0, 20, 20, "B");
    pfd_object *c = node(PFD_T_RECT, 100, 100, 20, 20, "C");
    link(a, b);
    link(b, c);
    link(c, a);

    EXPECT_EQ(walk(a, true, false), (Labels{"B"}));
    // The start node is listed too, because C leads back to it, but it is not expanded again;
    // otherwise the walk would go round for ever.
    EXPECT_EQ(walk(a, true, true), (Labels{"A", "B", "C"}));
    EXPECT_EQ(walk(a, false, false), (Labels{"C"}));
    EXPECT_EQ(walk(a, false, true), (Labels{"A", "B", "C"}));
    EXPECT_EQ(lost_records(), "");
}

TEST_F(WalkTest, HeadStyleDecidesTheDirection)
{
    struct Case {
        char style;
        Labels after_a, before_a;
    } cases[] = {
        {'H', {"B"}, {}},
        {'T', {}, {"B"}},     // the head is at the start: the arrow points back to A
        {'B', {}, {}},        // heads at both ends: no direction
        {' ', {}, {}},
        {0, {}, {}},
    };
    for (const Case &c : cases) {
        pfd_object *a = node(PFD_T_RECT, 0, 0, 20, 20, "A");
        pfd_object *b = node(PFD_T_RECT, 100, 0, 20, 20, "B");
        pfd_object *x = link(a, b, c.style);
        EXPECT_EQ(walk(a, true, false), c.after_a) << "style " << c.style;
        EXPECT_EQ(walk(a, false, false), c.before_a) << "style " << c.style;
        // B sees the mirror image of A: only the style that puts B before A ('T') gives B a
        // successor, which is A.
        EXPECT_EQ(walk(b, true, false), c.before_a == Labels{"B"} ? Labels{"A"} : Labels{}) << "style " << c.style;
        // Each case removes its arrow and nodes, so the next one starts on an empty diagram.
        pfd_delete_object(widget, x, 1);
        pfd_delete_object(widget, a, 1);
        pfd_delete_object(widget, b, 1);
    }
}

TEST_F(WalkTest, SelectedArrowsAreNotFollowed)
{
    pfd_object *a = node(PFD_T_RECT, 0, 0, 20, 20, "A");
    pfd_object *b = node(PFD_T_RECT, 100, 0, 20, 20, "B");
    pfd_object *x = arrow({{0, 0}, {50, 0}, {100, 0}});
    connect(x, a, b);
    // Three points make two segments, and only the second is selected: one selected segment is
    // enough to keep the whole arrow out of the walk.
    segments_of(x)[1]->selected = 1;
    EXPECT_EQ(walk(a, true, false), Labels{});
}

TEST_F(WalkTest, BranchesCountOnlyDownstreamOfWhereTheWalkEntered)
{
    pfd_object *a = node(PFD_T_RECT, 0, 0, 20, 20, "A");
    pfd_object *c = node(PFD_T_RECT, 300, 0, 20, 20, "C");
    pfd_object *d = node(PFD_T_RECT, 200, 100, 20, 20, "D");
    pfd_object *e = node(PFD_T_RECT, 100, 100, 20, 20, "E");
    pfd_object *f = node(PFD_T_RECT, 150, -100, 20, 20, "F");
    pfd_object *x = link(a, c);
    branch(x, 0.6, d);                  // X -> D, starting at 0.6 along X
    branch(x, 0.2, e);                  // X -> E, starting at 0.2
    branch(x, 0.5, f, true);            // F -> X, ending at 0.5

    // The walk from A enters X at its tail, so the branches at 0.2 and 0.6 both lie ahead, as does
    // C at the head. F only feeds into X and is not a successor.
    EXPECT_EQ(walk(a, true, false), (Labels{"C", "D", "E"}));
    // F enters at 0.5: the branch at 0.6 is still ahead, the one at 0.2 is already behind.
    EXPECT_EQ(walk(f, true, false), (Labels{"C", "D"}));   // joins X after E's branch
    EXPECT_EQ(walk(d, false, false), (Labels{"A", "F"}));  // F joins X before D's branch
    // Backwards from 0.2 only the tail of X is left; F joins later, at 0.5, and cannot feed E.
    EXPECT_EQ(walk(e, false, false), (Labels{"A"}));
    // Going back from the head passes every join. A and F have nothing before them, so the
    // recursion adds no more.
    EXPECT_EQ(walk(c, false, true), (Labels{"A", "F"}));
}

TEST_F(WalkTest, NodeReachedAlongTwoPathsIsListedTwice)
{
    pfd_object *a = node(PFD_T_RECT, 0, 0, 20, 20, "A");
    pfd_object *b = node(PFD_T_RECT, 100, -50, 20, 20, "B");
    pfd_object *c = node(PFD_T_RECT, 100, 50, 20, 20, "C");
    pfd_object *d = node(PFD_T_RECT, 200, 0, 20, 20, "D");
    pfd_object *e = node(PFD_T_RECT, 300, 0, 20, 20, "E");
    link(a, b);
    link(a, c);
    link(b, d);
    link(c, d);
    link(d, e);
    // D is reached through B and through C, and each arrival is expanded again, so E, which has a
    // single incoming arrow, is doubled as well.
    EXPECT_EQ(walk(a, true, true), (Labels{"B", "C", "D", "D", "E", "E"}));
    // Backwards, D is met once from E, then splits to B and C, and each of them leads to A.
    EXPECT_EQ(walk(e, false, true), (Labels{"A", "A", "B", "C", "D"}));
}

TEST_F(WalkTest, LongChainIsWalkedWithoutDeepRecursion)
{
    constexpr int kNodes = 3000;
    pfd_object *previous = node(PFD_T_RECT, 0, 0, 10, 10, "N0");
    pfd_object *start = previous;
    for (int i = 1; i < kNodes; ++i) {
        // The grid has 100 nodes a row at a pitch of 20, so nodes 10 wide do not overlap: node 101
        // lies at (20, 20).
        pfd_object *next = node(PFD_T_RECT, (i % 100) * 20, (i / 100) * 20, 10, 10);
        link(previous, next);
        previous = next;
    }
    pfd_object **nodes = nullptr;
    int32_t count = 0;
    pfd_walk_successors(widget, start, &nodes, &count, 1);
    EXPECT_EQ(count, kNodes - 1);
    ASSERT_NE(nodes, nullptr);
    // The array is in walking order here: the end of the chain comes last.
    EXPECT_EQ(nodes[count - 1], previous);
    pfd_walk_free(widget, nodes);
}

TEST_F(WalkTest, RefusedArrayKeepsTheCount)
{
    pfd_object *a = node(PFD_T_RECT, 0, 0, 20, 20, "A");
    pfd_object *b = node(PFD_T_RECT, 100, 0, 20, 20, "B");
    link(a, b);
    pfd_object **nodes = nullptr;
    int32_t count = 0;
    host->refuse_nth_allocation(2);  // the walk's stack is the first, the result the second
    pfd_walk_successors(widget, a, &nodes, &count, 0);
    host->allow_all_allocations();
    EXPECT_EQ(nodes, nullptr);
    // The count is still filled in when the result array cannot be had, so callers must test the
    // pointer before they index by the count.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(lost_records(), "");
}

TEST_F(WalkTest, BadInputListsNothing)
{
    pfd_object *a = node(PFD_T_RECT, 0, 0, 20, 20, "A");
    pfd_object *s = arrow({{0, 0}, {10, 0}});
    // Both outputs start with non-empty values, so the checks prove that the call itself clears
    // them when the start object is an arrow.
    pfd_object **nodes = reinterpret_cast<pfd_object **>(&a);
    int32_t count = 7;
    pfd_walk_successors(widget, s, &nodes, &count, 1);
    EXPECT_EQ(nodes, nullptr);
    EXPECT_EQ(count, 0);
    pfd_walk_predecessors(nullptr, a, &nodes, &count, 1);
    EXPECT_EQ(count, 0);
    // With either output pointer null there is nothing to compare; returning without a crash is
    // the whole test.
    pfd_walk_successors(widget, a, nullptr, &count, 1);
    pfd_walk_successors(widget, a, &nodes, nullptr, 1);
    EXPECT_EQ(walk(a, true, true), Labels{});  // a node without arrows
}

}  // namespace
}  // namespace testsupport
