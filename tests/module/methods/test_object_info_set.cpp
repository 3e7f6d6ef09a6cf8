// _SET_INFO_ (method 298): each key with accepted and refused values, arrows, selectors, names.
#include "module/methods/method_fixture.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

using methodtest::Arg;
using methodtest::MethodTest;

class SetInfoTest : public MethodTest {
protected:
    // Puts the option list first and the target name second, the argument order method 298 takes
    // in these tests. The expected result is 0 even for refused values, so a refusal can be seen
    // in the object's fields and not in the return code.
    int32_t set(const char *target, std::string_view json)
    {
        return call(298, {Arg::list(json_list(json)), Arg::text(target)});
    }
};

// One key with one value, and what the node (type 2 at (100, 100), 60 x 30, label N) shows afterwards.
struct KeyCase {
    const char *json;
    // Runs after the call, on the node itself. A case for a refused value has to name the value
    // the node started with, such as line_width 1 or shape_style 6, so a change to those starting
    // values breaks these cases as well.
    std::function<bool(const pfd_object *)> holds;
    const char *what;
};

TEST_F(SetInfoTest, EachKeyAppliesItsAcceptedValuesAndIgnoresTheOthers)
{
    // The cast has no check. It holds because the cases look at nodes; an arrow keeps a different
    // structure behind geom.
    auto g = [](const pfd_object *o) { return static_cast<const pfd_node_geom *>(o->geom); };
    // Sizes are laid out around the centre, and a negative width counts by its magnitude: -40 at
    // centre 100 gives 100 - 20 = 80 and 100 + 20 = 120. Fractions are treated per key: MAX_IN 2.9
    // is cut to 2, while MOVEABLE 0.5 is refused and not cut to 0. The two TEXT lines have 3 + 3
    // characters, and the expected text_size of 7 is one byte more.
    const std::vector<KeyCase> cases = {
        {R"({"GRAY": 1})", [](auto *o) { return o->gray == 1; }, "GRAY 1 turns gray"},
        {R"({"GRAY": 2})", [](auto *o) { return o->gray == 0; }, "GRAY 2 changes nothing"},
        {R"({"GRAY": null})", [](auto *o) { return o->gray == 0; }, "a missing value changes nothing"},
        {R"({"MOVEABLE": 0})", [](auto *o) { return o->moveable == 0; }, "MOVEABLE 0"},
        {R"({"MOVEABLE": 0.5})", [](auto *o) { return o->moveable == 1; }, "MOVEABLE 0.5 refused"},
        {R"({"WIDTH": -40})", [g](auto *o) { return g(o)->left == 80 && g(o)->right == 120 && g(o)->cx == 100; },
         "WIDTH -40 around the centre"},
        {R"({"HEIGHT": 50})", [g](auto *o) { return g(o)->top == 75 && g(o)->bottom == 125; }, "HEIGHT 50"},
        {R"({"WIDTH": 0})", [g](auto *o) { return g(o)->right - g(o)->left == 60; }, "WIDTH 0 refused"},
        {R"({"WIDTH": -1e308, "HEIGHT": -2147483648})",
         [g](auto *o) { return g(o)->right - g(o)->left == 60 && g(o)->bottom - g(o)->top == 30; },
         "sizes beyond the coordinates refused"},
        {R"({"LWIDTH": 1e308, "SWIDTH": 2147483647})", [](auto *o) { return o->line_width == 1 && o->style_width != 2147483647; },
         "widths beyond the coordinates refused"},
        {R"({"TYPE": 4})", [](auto *o) { return o->type == 2; }, "TYPE 4 refused"},
        {R"({"TYPE": 24})", [](auto *o) { return o->type == 2; }, "TYPE 24 refused"},
        {R"({"TYPE": 3})", [](auto *o) { return o->type == 3; }, "TYPE 3 accepted"},
        {R"({"LWIDTH": 3})", [](auto *o) { return o->line_width == 3; }, "LWIDTH 3"},
        {R"({"LWIDTH": -3})", [](auto *o) { return o->line_width == 1; }, "LWIDTH -3 refused"},
        {R"({"LSTYLE": 2})", [](auto *o) { return o->line_style == 2; }, "LSTYLE 2"},
        {R"({"LSTYLE": 3})", [](auto *o) { return o->line_style == 0; }, "LSTYLE 3 refused"},
        {R"({"STYPE": 7})", [](auto *o) { return o->shape_style == 7; }, "STYPE 7"},
        {R"({"STYPE": 8})", [](auto *o) { return o->shape_style == 6; }, "STYPE 8 refused"},
        {R"({"SWIDTH": 5})", [](auto *o) { return o->style_width == 5; }, "SWIDTH 5"},
        {R"({"MAX_IN": 2.9})", [](auto *o) { return o->max_in == 2; }, "MAX_IN truncated"},
        {R"({"JUSTIFY": "C"})", [](auto *o) { return o->justify_h == 'M'; }, "JUSTIFY C is kept as M"},
        {R"({"JUSTIFY": "LU"})", [](auto *o) { return o->justify_h == 'L' && o->justify_v == 'M'; },
         "a vertical U is not one of the letters"},
        {R"({"JUSTIFY": "RC"})", [](auto *o) { return o->justify_h == 'R' && o->justify_v == 'M'; }, "JUSTIFY RC"},
        {R"({"JUSTIFY": "X"})", [](auto *o) { return o->justify_h == 'L'; }, "JUSTIFY X keeps the value"},
        {R"({"LABEL": "pump"})", [](auto *o) { return label(o) == "PUMP"; }, "LABEL in upper case"},
        {R"({"LABEL": "OTHER"})", [](auto *o) { return label(o) == "N"; }, "LABEL of another object refused"},
        {R"({"COLOR": "RED"})", [](auto *o) { return o->fill_color != o->s_color && o->fill_color != HOST_NO_COLOR; },
         "COLOR fills and shades the frame"},
        {R"({"COLOR": "NOSUCHCO"})", [](auto *o) { return o->gray == 0; }, "a colour that does not parse"},
        {R"({"TEXT": [[null, "one"], [null, "two"]]})", [](auto *o) { return o->line_count == 2 && o->text_size == 7; }, "TEXT"},
    };
    // Each case gets new nodes, so a value set by one case cannot hide a failure in the next.
    for (const KeyCase &c : cases) {
        pfd_object *n = node(2, 100, 100, 60, 30, "N");
        // The second node takes the label that the LABEL "OTHER" case asks for, which is what
        // makes that name a duplicate.
        node(2, 300, 200, 20, 20, "OTHER");
        // Starting from 'L' makes the JUSTIFY cases tell apart: "C" must turn it into 'M', while
        // "X" must leave 'L' standing.
        n->justify_h = 'L';
        n->growable = 0;
        // The counter goes up by one for the call, not per key and not per accepted value: GRAY 2
        // changes no field, yet the count still has to rise by 1.
        const int32_t count = widget->modification_count;
        EXPECT_EQ(set("N", c.json), 0) << c.what;
        EXPECT_TRUE(c.holds(n)) << c.what;
        EXPECT_EQ(widget->modification_count, count + 1) << c.what;
        EXPECT_EQ(invariants(), "") << c.what;
        // Empties the list so that the next round can create N and OTHER again. The pointer n must
        // not be used after this.
        pfd_delete_list(widget, widget->first_object);
    }
}

// Disabled: moving a node is later work (pfd_move_object has an empty body so far).
TEST_F(SetInfoTest, DISABLED_XAndYMoveTheNodeToAPositiveCentre)
{
    pfd_object *n = node(2, 100, 100, 60, 30, "N");
    EXPECT_EQ(set("N", R"({"X": 200, "Y": 150})"), 0);
    EXPECT_EQ(geom(n)->cx, 200);
    EXPECT_EQ(geom(n)->cy, 150);
    EXPECT_EQ(set("N", R"({"X": -5, "Y": 0})"), 0);
    EXPECT_EQ(geom(n)->cx, 200);
    EXPECT_EQ(geom(n)->cy, 150);
}

TEST_F(SetInfoTest, RefusedMemoryLeavesTheModelConsistent)
{
    pfd_object *n = node(2, 100, 100, 60, 30, "N");
    // The list is built before any allocation is refused, so the failures hit method 298 and not
    // the test's own set-up. The same list serves all rounds and the final call.
    const host_list_id items = json_list(R"({"TEXT": [[null, "a longer first line"], [null, "two"], [null, "three"]],
                                             "COLOR": "CX336699", "TEXT_COLOR": "RED", "USER_DATA": {"K": 1}})");
    // Moves the first refused allocation from 1 to 12, and everything after it is refused too, so
    // the call runs short of memory at a different step each time. The node is not renewed between
    // rounds and carries over what an earlier round managed to apply.
    for (long nth = 1; nth <= 12; ++nth) {
        host->refuse_from_nth_allocation(nth);
        EXPECT_EQ(call(298, {Arg::list(items), Arg::text("N")}), 0) << nth;
        // Memory is given back before the checks, so they run under normal conditions.
        host->allow_all_allocations();
        EXPECT_EQ(invariants(), "") << nth;
        // Text is replaced as a whole or not at all. A count of 1 or 2 would mean that a partly
        // built text had reached the object.
        EXPECT_TRUE(n->line_count == 0 || n->line_count == 3) << nth;
    }
    // With memory available the same list goes through in full, which shows that the refused
    // rounds damaged neither the list nor the node.
    EXPECT_EQ(call(298, {Arg::list(items), Arg::text("N")}), 0);
    EXPECT_EQ(n->line_count, 3);
}

TEST_F(SetInfoTest, InfiniteNumbersAreIgnored)
{
    pfd_object *n = node(2, 100, 100, 60, 30, "N");
    // JSON has no notation for infinity or NaN, so these items are put into the list directly.
    const host_list_id items = empty_list();
    duv::ops::host_list_set_num(list(items), "LWIDTH", HOST_NAME_NUL, std::numeric_limits<double>::infinity());
    duv::ops::host_list_set_num(list(items), "MAX_IN", HOST_NAME_NUL, -std::numeric_limits<double>::infinity());
    duv::ops::host_list_set_num(list(items), "WIDTH", HOST_NAME_NUL, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(call(298, {Arg::list(items), Arg::text("N")}), 0);
    // All three expectations are the values the node had before the call: line width 1, max_in -1
    // and a width of 60.
    EXPECT_EQ(n->line_width, 1);
    EXPECT_EQ(n->max_in, -1);
    EXPECT_EQ(geom(n)->right - geom(n)->left, 60);
}

TEST_F(SetInfoTest, TextLinesReadBackThroughGetInfo)
{
    node(2, 100, 100, 40, 30, "N");
    // The empty middle line has to survive as a line of its own; dropping it would give two lines
    // and move "third" up.
    EXPECT_EQ(set("N", R"({"TEXT": [[null, "first line"], [null, ""], [null, "third"]]})"), 0);
    const host_list_id l = empty_list();
    ASSERT_EQ(call(7, {Arg::list(l), Arg::text("N")}), 0);
    EXPECT_EQ(texts_of(sub(l, "TEXT")), (std::vector<std::string>{"first line", "", "third"}));
    // An empty TEXT list removes all lines, unlike a null value, which the key table shows to
    // change nothing for GRAY.
    EXPECT_EQ(set("N", R"({"TEXT": {}})"), 0);
    // Reads into the list that still holds the three lines of the first read, so the empty result
    // also proves that the old TEXT item is replaced.
    ASSERT_EQ(call(7, {Arg::list(l), Arg::text("N")}), 0);
    EXPECT_TRUE(texts_of(sub(l, "TEXT")).empty());
    EXPECT_EQ(invariants(), "");
}

TEST_F(SetInfoTest, ArrowSettingsReachEverySegment)
{
    // Three points make two segments, (10,10)-(50,10) and (50,10)-(50,60), so the loop below has a
    // second segment to check.
    pfd_object *a = arrow({{10, 10}, {50, 10}, {50, 60}});
    // The arrow is addressed by whatever label it was given on creation. The same call renames it
    // to FLOW, so the lookup has to be finished before LABEL is applied.
    EXPECT_EQ(set(label(a).c_str(), R"({"ARROW_HEAD": 3, "ARROW_CORNER": 1, "GRAY": 1, "LABEL": "FLOW", "LWIDTH": 2})"), 0);
    // Follows next_seg from the first segment to the end of the chain. ARROW_HEAD 3 is stored as
    // the letter 'B', while ARROW_CORNER keeps its number.
    for (pfd_object *s = a; s; s = arrow_geom(s)->next_seg) {
        EXPECT_EQ(arrow_geom(s)->head_style, 'B');
        EXPECT_EQ(arrow_geom(s)->corner, 1);
        EXPECT_EQ(s->gray, 1);
        EXPECT_EQ(label(s), "FLOW");
        EXPECT_EQ(s->line_width, 2);
    }
    // Addressing the arrow by its new name shows that the rename also counts for lookup. Both
    // values are out of range and leave 'B' and 1 in place.
    EXPECT_EQ(set("FLOW", R"({"ARROW_HEAD": 4, "ARROW_CORNER": 3})"), 0);
    EXPECT_EQ(arrow_geom(a)->head_style, 'B');
    EXPECT_EQ(arrow_geom(a)->corner, 1);
}

TEST_F(SetInfoTest, SelectedMovesTheSelectionCount)
{
    pfd_object *a = node(2, 50, 50, 20, 20, "A");
    pfd_object *b = node(2, 100, 50, 20, 20, "B");
    EXPECT_EQ(set("A", R"({"SELECTED": 1})"), 0);
    // selection_count runs one below the number of selected objects: one selected gives 0, two
    // give 1.
    EXPECT_EQ(widget->selection_count, 0);
    EXPECT_EQ(widget->current_object, a);
    EXPECT_EQ(set("B", R"({"SELECTED": 1})"), 0);
    EXPECT_EQ(widget->selection_count, 1);
    // With two objects selected there is no single current one, so the pointer is cleared and does
    // not stay on A.
    EXPECT_EQ(widget->current_object, nullptr);
    EXPECT_EQ(set("A", R"({"SELECTED": 0})"), 0);
    EXPECT_EQ(widget->selection_count, 0);
    EXPECT_EQ(a->selected, 0);
    EXPECT_EQ(b->selected, 1);
}

TEST_F(SetInfoTest, SelectorsWalkEveryObjectTheyName)
{
    pfd_object *a = node(2, 50, 50, 20, 20, "A");
    pfd_object *b = node(2, 100, 50, 20, 20, "B");
    // Flag and counter are set by hand and must agree: one selected object means a count of 0.
    b->selected = 1;
    widget->selection_count = 0;
    EXPECT_EQ(set("_SELECTED_", R"({"LWIDTH": 4})"), 0);
    // A keeps its width of 1, so the selector really filters by the flag. The _ALL_ call below
    // then reaches both nodes.
    EXPECT_EQ(a->line_width, 1);
    EXPECT_EQ(b->line_width, 4);
    EXPECT_EQ(set("_ALL_", R"({"LWIDTH": 5})"), 0);
    EXPECT_EQ(a->line_width, 5);
    EXPECT_EQ(b->line_width, 5);
    // Walking the objects must leave the selection as it was.
    EXPECT_EQ(widget->selection_count, 0);
}

TEST_F(SetInfoTest, UndocOffStillAcceptsThePermissionKeys)
{
    pfd_object *a = node(2, 50, 50, 20, 20, "A");
    // Turns the flag off in the defaults, where the method has to find it, after the node has been
    // made.
    defaults->undoc = 0;
    EXPECT_EQ(set("A", R"({"EDITABLE": 0, "PASTEABLE": 0})"), 0);
    EXPECT_EQ(a->editable, 0);
    EXPECT_EQ(a->pasteable, 0);
}

TEST_F(SetInfoTest, WithoutAnObjectNothingIsWritten)
{
    // Here the counter must stand still, unlike in the key table, where even a refused value
    // raises it. The difference is that no object is found.
    const int32_t count = widget->modification_count;
    EXPECT_EQ(set("NOBODY", R"({"GRAY": 1})"), 0);
    // Without a target argument the method falls back on the current object, and a widget with no
    // nodes has none.
    EXPECT_EQ(call(298, {Arg::list(json_list(R"({"GRAY": 1})"))}), 0) << "no current object";
    EXPECT_EQ(widget->modification_count, count);
}

}  // namespace
