// Default attributes: the query (332), the update (331) in its processing order, and the default
// colour method (305).
#include "module/methods/method_fixture.h"

#include <array>
#include <functional>
#include <limits>

namespace {

using methodtest::Arg;
using methodtest::MethodTest;

// Drives the default-attribute methods through call() and checks the widget and defaults records
// they write. update() turns JSON into a host list and passes it to 331, while query() has 332
// fill a list that starts empty, so an update can be read back from the records or by name.
// Changes pile up within a test: a second update starts from what the first one left, and the
// table of update keys therefore opens a new widget for each case. Keys that should be ignored are
// recognised by the old value surviving, since the result code is 0 either way.
class DefaultsTest : public MethodTest {
protected:
    // Gives back the method's result code, which callers compare only where acceptance itself is
    // under test.
    int32_t update(std::string_view json) { return call(331, {Arg::list(json_list(json))}); }
    host_list_id query()
    {
        // A new list for each query, so every name found in it was written by this call and not by
        // an earlier one.
        const host_list_id l = empty_list();
        EXPECT_EQ(call(332, {Arg::list(l)}), 0);
        return l;
    }
    // The RGB of a host colour number.
    static std::array<uint16_t, 3> rgb(host_color c)
    {
        // Components are 16 bits wide with the byte repeated: CX408060 comes back as 0x4040,
        // 0x8080, 0x6060.
        std::array<uint16_t, 3> v{};
        duv::ops::host_color_rgb(c, &v[0], &v[1], &v[2]);
        return v;
    }
};

TEST_F(DefaultsTest, TheQueryEndsAfterCompressPctWithUndocOff)
{
    // The vectors are compared element by element, so order counts as much as content: a key added
    // or moved among these 33 names breaks the test.
    const std::vector<std::string> basic = {
        "EDIT",         "CONFIRM",     "AUTOSAVE",      "HPOS",       "VPOS",          "TYPE",
        "WIDTH",        "HEIGHT",      "STYPE",         "SWIDTH",     "NODE_COLOR",    "ARROW_LENGTH",
        "ARROW_WIDTH",  "LWIDTH",      "LSTYLE",        "ARROW_CORNER", "ARROW_HEAD",  "PERP",
        "FIXED",        "CENTER",      "XDRAG",         "RULE",       "ARROW_COLOR",   "FONT",
        "JUSTIFY",      "TEXT_COLOR",  "COPY_TEXT",     "COPY_SUBS",  "COPY_CONNECT",  "COPY_HIER",
        "COMPRESS_TEXT", "COMPRESS_PGBRK", "COMPRESS_PCT"};
    EXPECT_EQ(names_of(query()), basic);
    defaults->undoc = 1;
    const std::vector<std::string> all = names_of(query());
    // Guards the index below: were nothing added, all[basic.size()] would read past the end. With
    // 33 basic names, index 33 is the first undocumented one.
    ASSERT_GT(all.size(), basic.size());
    EXPECT_EQ(all[basic.size()], "DRILLABLE");
    EXPECT_EQ(all.back(), "TRCKOBJ") << "RGATTR only when one is set";
}

TEST_F(DefaultsTest, TheQueryReplacesItemsByNameAndKeepsTheOthers)
{
    // EDIT starts with a wrong value to prove it is overwritten, and MINE is a name the query does
    // not know.
    const host_list_id l = json_list(R"({"MINE": 5, "EDIT": 99})");
    EXPECT_EQ(call(332, {Arg::list(l)}), 0);
    EXPECT_EQ(num(l, "MINE"), 5);
    EXPECT_EQ(num(l, "EDIT"), widget->edit_mode);
    // MINE still being first shows that the list was neither cleared nor rebuilt.
    EXPECT_EQ(names_of(l).front(), "MINE");
}

TEST_F(DefaultsTest, UpdateKeysTakeTheirAcceptedValues)
{
    struct Case {
        const char *json;
        // The predicate takes the widget rather than its defaults because keys land in both:
        // COMPRESS_PCT sets factor on the widget and scaleopt on the defaults.
        std::function<bool(const pfd_widget *)> holds;
        const char *what;
    };
    // Expected values for ignored keys are those of a new widget, such as snap 8 and grid 32. The
    // grid is stored as GRID times SNAP, with SNAP applied first whatever the JSON order: GRID 4
    // and SNAP 10 store 40. The limit applies to that product too: 40 steps of 1000 make 40000,
    // above 32767, so the grid stays 32 although the snap of 1000 is taken.
    const std::vector<Case> cases = {
        {R"({"GRID": 4, "SNAP": 10})", [](auto *p) { return p->defaults->grid == 40 && p->defaults->snap == 10; },
         "SNAP before GRID"},
        {R"({"TYPE": 4})", [](auto *p) { return p->defaults->current_tool == 2; }, "TYPE 4 ignored"},
        {R"({"TYPE": 3})", [](auto *p) { return p->defaults->current_tool == 3; }, "TYPE 3"},
        {R"({"RULE": "LT"})", [](auto *p) { return p->defaults->join_from == 2 && p->defaults->join_to == 3; }, "RULE LT"},
        {R"({"RULE": "BX"})", [](auto *p) { return p->defaults->join_from == 4 && p->defaults->join_to == 0; },
         "X keeps the code"},
        {R"({"COMPRESS_PCT": 0})", [](auto *p) { return p->factor == 50; }, "COMPRESS_PCT 0 ignored"},
        {R"({"COMPRESS_PCT": 25})", [](auto *p) { return p->factor == 25 && p->defaults->scaleopt == 3; }, "25"},
        {R"({"FIXED": 1})", [](auto *p) { return p->reroute_free == 0 && p->defaults->fixed == 1; }, "FIXED"},
        {R"({"ARROW_HEAD": 2})", [](auto *p) { return p->defaults->arrow_head == 'T'; }, "ARROW_HEAD 2"},
        {R"({"ARROW_HEAD": 5})", [](auto *p) { return p->defaults->arrow_head == 'H'; }, "ARROW_HEAD 5 ignored"},
        {R"({"LWIDTH": 0})", [](auto *p) { return p->defaults->line_width == 1; }, "LWIDTH 0 ignored"},
        // Beyond the coordinates a measure means nothing and would overflow the drawing's arithmetic.
        {R"({"LWIDTH": 1e308, "SWIDTH": 32768, "ARROW_WIDTH": 2147483647, "ARROW_LENGTH": 1e10})",
         [](auto *p) {
             // Four bad measures go in one update, and each field must keep its own starting
             // value. SWIDTH 32768 is the tightest of them, one above the limit.
             const pfd_defaults *d = p->defaults;
             return d->line_width == 1 && d->style_width == 2 && d->arrow_width == 5 && d->arrow_length == 10;
         },
         "measures beyond 32767 ignored"},
        {R"({"LWIDTH": 32767})", [](auto *p) { return p->defaults->line_width == 32767; }, "LWIDTH 32767"},
        {R"({"SNAP": 100000, "GRID": 100000})", [](auto *p) { return p->defaults->snap == 8 && p->defaults->grid == 32; },
         "steps beyond 32767 ignored"},
        {R"({"SNAP": 1000, "GRID": 40})", [](auto *p) { return p->defaults->snap == 1000 && p->defaults->grid == 32; },
         "a grid of 40 steps of 1000 ignored"},
        {R"({"JUSTIFY": "RC"})", [](auto *p) { return p->defaults->justify_h == 'R' && p->defaults->justify_v == 'M'; },
         "JUSTIFY"},
        {R"({"AUTOSAVE": 7.9})", [](auto *p) { return p->autosave == 7; }, "AUTOSAVE truncated"},
        {R"({"MAX_OUT": 2})", [](auto *p) { return p->defaults->max_out == 2; }, "MAX_OUT"},
        {R"({"NOTITLE": 5})", [](auto *p) { return p->defaults->title_on == 0; }, "NOTITLE hides"},
        {R"({"EDIT": 1, "TOOLS": 0})", [](auto *p) { return p->edit_mode == 1 && p->palette_visible == 0; }, "EDIT"},
        {R"({"QUERY": 1})",
         [](auto *p) {
             // One QUERY key rewrites a whole group of settings, so a change to the preset has to
             // be carried into this list.
             const pfd_defaults *d = p->defaults;
             return p->query == 1 && p->passive == 1 && d->snap == 1 && d->grid == 1 && d->arrow_head == 'B' &&
                    d->arrow_type == 4 && d->arrow_width == 4 && d->arrow_length == 6 && d->join_from == 1 &&
                    d->join_to == 2 && d->title_on == 0;
         },
         "the query preset"},
        {R"({"COMPRESS_FONT": "mono"})", [](auto *p) { return std::string(p->defaults->compress_font, 8) == "MONO    "; },
         "COMPRESS_FONT"},
        {R"({"UNDOC": 2, "PASSIVE": 1})", [](auto *p) { return p->defaults->undoc == 0 && p->passive == 1; }, "flags"},
    };
    for (const Case &c : cases) {
        // Without a new widget, a SNAP or LWIDTH accepted by one case would be the starting value
        // of the next.
        open_widget(0);
        EXPECT_EQ(update(c.json), 0) << c.what;
        EXPECT_TRUE(c.holds(widget)) << c.what;
    }
}

TEST_F(DefaultsTest, RuleComesBackAsLettersFromTheQuery)
{
    // With no rule set, both letters read as question marks; after LT the stored codes 2 and 3 are
    // turned back into letters.
    EXPECT_EQ(text(query(), "RULE"), "??");
    update(R"({"RULE": "LT"})");
    EXPECT_EQ(text(query(), "RULE"), "LT");
}

TEST_F(DefaultsTest, TheNodeColourRuleHasItsWhiteAndBlackCases)
{
    // White has no lighter shade to derive, so the s and z colours come from the palette and the x
    // colour is plain black.
    update(R"({"NODE_COLOR": "white"})");
    EXPECT_EQ(defaults->fill_color, defaults->white);
    EXPECT_EQ(defaults->s_color, defaults->palette_light);
    EXPECT_EQ(defaults->z_color, defaults->palette_light);
    EXPECT_EQ(defaults->x_color, defaults->black);
    EXPECT_EQ(defaults->node_colors_set, 1);

    // Black mirrors that case: the s colour is the dark palette entry and the x colour, normally
    // the darker one, becomes the light entry.
    update(R"({"NODE_COLOR": "CX000000"})");
    EXPECT_EQ(defaults->fill_color, defaults->black);
    EXPECT_EQ(defaults->s_color, defaults->palette_dark);
    EXPECT_EQ(defaults->x_color, defaults->palette_light);

    // Taken after the black update, so the later inequality shows that this one update moved the
    // arrow colour.
    const host_color arrow_before = defaults->arrow_color;
    update(R"({"NODE_COLOR": "CX408060"})");
    EXPECT_EQ(rgb(defaults->fill_color), (std::array<uint16_t, 3>{0x4040, 0x8080, 0x6060}));
    // Shades are judged by the green component alone, against the fill's 0x8080, which leaves the
    // exact factors free.
    const auto x = rgb(defaults->x_color);
    EXPECT_LT(x[1], 0x8080) << "the x colour is the darker shade";
    EXPECT_GT(rgb(defaults->s_color)[1], 0x8080) << "the s colour the lighter";
    EXPECT_EQ(defaults->arrow_color, defaults->x_color) << "the arrow colour follows the 0.8 shade";
    EXPECT_NE(arrow_before, defaults->arrow_color);
    EXPECT_EQ(invariants(), "");

    // The update's result is not compared here, only the colour; method 305 answers 98 to the same
    // name.
    const host_color fill = defaults->fill_color;
    update(R"({"NODE_COLOR": "NOTACOLR"})");
    EXPECT_EQ(defaults->fill_color, fill) << "a name that does not parse changes nothing";
}

TEST_F(DefaultsTest, TheDefaultColourMethodSetsOneSlot)
{
    // Slot 4 must leave both the arrow and the text colour as saved here.
    const host_color arrow = defaults->arrow_color, text_color = defaults->text_color, x = defaults->x_color;
    EXPECT_EQ(call(305, {Arg::num(4), Arg::text("RED")}), 0);
    EXPECT_EQ(defaults->arrow_color, arrow);
    EXPECT_EQ(defaults->text_color, text_color);
    EXPECT_EQ(call(305, {Arg::num(3), Arg::text("RED")}), 0);
    EXPECT_EQ(rgb(defaults->text_color), (std::array<uint16_t, 3>{0xFFFF, 0, 0}));
    EXPECT_EQ(defaults->text_color_set, 1);
    // Unlike a NODE_COLOR update, which takes the arrow colour along, slot 1 changes the x colour
    // and leaves the arrow alone.
    EXPECT_EQ(call(305, {Arg::num(1), Arg::text("BLUE")}), 0);
    EXPECT_EQ(defaults->arrow_color, arrow) << "slot 1 keeps the arrow colour";
    // Saved because slot 8 has to restore the x colour that BLUE gave, not the one the widget
    // opened with.
    const host_color x_of_blue = defaults->x_color;
    EXPECT_NE(x_of_blue, x);
    EXPECT_EQ(call(305, {Arg::num(8), Arg::text("GREEN")}), 0);
    EXPECT_EQ(defaults->x_color, x_of_blue) << "slot 8 puts the x colour back";
    EXPECT_EQ(invariants(), "");

    // Three ways to be refused with 98: a name of more than 8 characters, a slot that is not a
    // number, and a short name that does not parse.
    EXPECT_EQ(call(305, {Arg::num(2), Arg::text("LONGERTHAN8")}), 98);
    EXPECT_EQ(call(305, {Arg::num(std::numeric_limits<double>::quiet_NaN()), Arg::text("RED")}), 98);
    EXPECT_EQ(call(305, {Arg::num(2), Arg::text("NOTACOLR")}), 98);
    EXPECT_EQ(defaults->arrow_color, arrow);
}

TEST_F(DefaultsTest, ScrollingByTheUpdateStopsAtTheMinimum)
{
    host_region *r = w->window().region();
    // Leaves room to the right, so the 60 expected below is the computed distance and not the
    // upper stop.
    r->scroll_max[0] = 1000;
    // A negative increment shows that only its size counts: 2 times 30 scrolls to 60, not to -60.
    widget->psinc = -2;
    update(R"({"HPOS": 30})");
    EXPECT_EQ(r->scroll_x, 60) << "|PSINC| times the value";
    // 2 times -100 ends below zero whether counted from 60 or from 0, so the position stops at 0.
    update(R"({"HPOS": -100})");
    EXPECT_EQ(r->scroll_x, 0);
}

}  // namespace
