// Listing objects (method 311): a view's objects, the current object, and the nodes connected to one.
#include "module/methods/method_fixture.h"

#include <algorithm>

namespace {

using methodtest::Arg;
using methodtest::MethodTest;

class ConnectedTest : public MethodTest {
protected:
    // A -> B -> C, D -> B, and an arrow from B to A with its head at its tail ('T'), so pointing at B;
    // A holds a sub-diagram with S1.
    void SetUp() override
    {
        MethodTest::SetUp();
        a = node(2, 50, 50, 20, 20, "A");
        b = node(2, 150, 50, 20, 20, "B");
        c = node(2, 250, 50, 20, 20, "C");
        d = node(2, 150, 150, 20, 20, "D");
        arrow({{60, 50}, {140, 50}}, a, b);
        arrow({{160, 50}, {240, 50}}, b, c);
        arrow({{150, 140}, {150, 60}}, d, b);
        pfd_object *back = arrow({{150, 40}, {50, 40}}, b, a);
        arrow_geom(back)->head_style = 'T';
        pfd_view *view = static_cast<pfd_view *>(pfd_alloc(defaults, PFD_REC_VIEW));
        pfd_object *s1 = pfd_create_node(widget, 2, 10, 10, 10, 10);
        pfd_set_label(widget, s1, "S1", 2);
        s1->sub_parent = a;
        s1->level = 1;
        view->first = s1;
        a->subdiagram = view;
    }

    std::vector<std::string> listed(std::vector<Arg> rest)
    {
        const host_list_id target = json_list(R"({"STALE": 1})");
        std::vector<Arg> args = {Arg::list(target)};
        for (Arg &x : rest) args.push_back(x);
        EXPECT_EQ(call(311, args), 0);
        return texts_of(target);
    }

    pfd_object *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

TEST_F(ConnectedTest, ViewsAndWalksListTheirLabels)
{
    struct Case {
        std::vector<Arg> args;
        std::vector<std::string> labels;
        bool ordered;  // walks promise no order among the nodes they reach
        const char *what;
    };
    widget->current_object = b;
    const std::vector<Case> cases = {
        {{Arg::text("_ALL_")}, {"A", "S1", "B", "C", "D"}, true, "the view and its sub-diagrams, no arrows"},
        {{Arg::text("_ROOT_")}, {"A", "S1", "B", "C", "D"}, true, "from the top level"},
        {{Arg::text("_current_")}, {"A", "B", "C", "D"}, true, "the view only"},
        {{Arg::text(".")}, {"B"}, true, "the current object"},
        {{Arg::text("B")}, {"C"}, true, "downstream of B"},
        {{Arg::text("B"), Arg::num(-1)}, {"A", "A", "D"}, false, "upstream of B: the 'T' arrow from B points at B too"},
        {{Arg::text("A")}, {"B", "B"}, false, "downstream of A, along both arrows"},
        {{Arg::text("C")}, {}, true, "nothing downstream of C"},
        {{}, {"C"}, true, "no name: the current object"},
        {{Arg::text("NOBODY")}, {}, true, "an unknown name lists nothing"},
    };
    for (const Case &k : cases) {
        std::vector<std::string> got = listed(k.args);
        std::vector<std::string> want = k.labels;
        if (!k.ordered) std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << k.what;
    }
}

}  // namespace
