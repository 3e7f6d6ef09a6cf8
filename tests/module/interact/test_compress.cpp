// The compressed view through the widget's commands: "_COMPRESS_" steps, "_GOBACK_" one step or
// all the way, fitting to the window (SCALEOPT 1) and compressed texts (DISPTEXT, COMPRESS_FONT).
// Every coordinate, width and font must come back exactly when the steps are undone.
#include "methods/method_support.h"
#include "module/methods/method_fixture.h"
#include "text/label_layout.h"
#include "text/text_lines.h"

#include <cstring>
#include <sstream>

namespace {

using methodtest::Arg;
using methodtest::MethodTest;
using testsupport::event_at;

// Everything a compress step may touch, object by object: geometry, rectangles, extents,
// anchors, widths, fonts and laid-out lines; then the level, COMPRESS_PCT and the scroll.
std::string view_dump(const pfd_widget *widget)
{
    // Builds one text for the whole view, so a single string comparison covers every value and a
    // failure prints both states.
    std::ostringstream out;
    for (const pfd_object *o = widget->first_object; o; o = o->next) {
        // An arrow is a chain of segments, each an object of its own, and the model's list reaches
        // only the first; the inner loop follows next_seg. For a node it ends after one round.
        for (const pfd_object *s = o; s;
             s = s->type == PFD_T_ARROW ? static_cast<const pfd_arrow *>(s->geom)->next_seg : nullptr) {
            // The label is taken by its length and need not end with a zero.
            out << "type " << s->type << " " << std::string(s->label, static_cast<size_t>(s->label_length));
            if (s->type == PFD_T_ARROW) {
                const auto *a = static_cast<const pfd_arrow *>(s->geom);
                out << " seg " << a->tail_x << "," << a->tail_y << "-" << a->head_x << "," << a->head_y
                    << " pos " << s->text_pos;
            } else {
                const auto *g = static_cast<const pfd_node_geom *>(s->geom);
                out << " node " << g->cx << "," << g->cy << " " << g->left << "," << g->top << "," << g->right
                    << "," << g->bottom;
            }
            // Fonts are written as addresses, so going back must restore the very same font and
            // not merely an equal one. The font reference is written beside it because the two
            // have to agree.
            out << " rect " << s->rect[0] << "," << s->rect[1] << "," << s->rect[2] << "," << s->rect[3]
                << " extent " << s->extent[0] << "," << s->extent[1] << "," << s->extent[2] << "," << s->extent[3]
                << " anchor " << s->anchor_x << "," << s->anchor_y << " widths " << s->line_width << "/"
                << s->style_width << " font " << static_cast<const void *>(s->font) << " "
                << (s->font_ref ? static_cast<const void *>(s->font_ref->font) : nullptr) << " "
                << (s->font_desc.name ? s->font_desc.name : "-")
                << " " << s->font_desc.points << " lines";
            // Laid-out lines have positions of their own, so a text left behind by its moved
            // object shows up here.
            for (const pfd_text_line *l = s->first_line; l; l = l->next)
                out << " " << l->x << "," << l->y << "/" << l->width;
            out << "\n";
        }
    }
    // The reference count of each font is part of the dump: a reference lost or left over by
    // swapping fonts makes two dumps differ even when all geometry agrees.
    out << "fonts:";
    for (const pfd_font_entry *e = widget->font_table; e; e = e->next)
        out << " " << static_cast<const void *>(e->font) << "x" << e->count;
    out << "\nlevel " << widget->compress_level << " pct " << widget->factor;
    // A widget without a region simply has no scroll part in its dump.
    if (widget->region)
        out << " scroll " << widget->region->scroll_x << "," << widget->region->scroll_y << " pages "
            << widget->region->page[0] << "," << widget->region->page[1];
    return out.str();
}

// Fixture for compressing through the widget's method call. Most tests take settled() before a
// command and again after undoing it, and compare the two texts; the helpers build nodes with
// exact sides, texts and fonts.
class CompressTest : public MethodTest {
protected:
    // Sends the command name as the first argument of method 119, followed by any further
    // arguments, and returns the method's result.
    int32_t command(std::string_view name, std::vector<Arg> rest = {})
    {
        std::vector<Arg> args = {Arg::text(name)};
        for (Arg &a : rest) args.push_back(a);
        return call(119, args);
    }

    // A node whose rectangle is exactly the one given.
    pfd_object *box(int32_t type, int16_t left, int16_t top, int16_t right, int16_t bottom)
    {
        // node() takes a centre and a size, and halving loses the odd unit: sides 10 and 51 give
        // the centre 30. The four sides are therefore written again below.
        pfd_object *o = node(type, (left + right) / 2, (top + bottom) / 2, right - left, bottom - top);
        if (!o) return nullptr;
        pfd_node_geom *g = geom(o);
        g->left = left;
        g->top = top;
        g->right = right;
        g->bottom = bottom;
        g->cx = static_cast<int16_t>((left + right) / 2);
        g->cy = static_cast<int16_t>((top + bottom) / 2);
        // The object has its own copy of the four sides, which must agree with the geometry.
        const int16_t r[4] = {left, top, right, bottom};
        std::memcpy(o->rect, r, sizeof r);
        return o;
    }

    // Give an object one line of text, laid out.
    void give_text(pfd_object *o, const std::string &text)
    {
        w->make_current();
        const auto size = static_cast<int32_t>(text.size());
        // The order matters: room is reserved, the text goes in, the text is broken into lines,
        // and only then can the layout place those lines.
        ASSERT_EQ(pfd_text_reserve(widget, o, size), 0);
        pfd_text_append(widget, o, text.data(), size);
        ASSERT_EQ(pfd_lines_rebuild(widget, o), 0);
        pfd_label_layout(widget, o);
    }

    // Give an object a font of `points` with its reference.
    void give_font(pfd_object *o, double points)
    {
        w->make_current();
        host_font_desc d;
        // Starting from the widget's current description leaves the size as the only difference.
        pfd_font_desc_to_host(&widget->current_font_desc, &d);
        d.points = points;
        host_font *font = pfd_adopt_font(widget, &d);
        ASSERT_NE(font, nullptr);
        pfd_assign_object_font(widget, o, font, &d);
        // Drops the reference gained by adopting the font. The object took its own in the call
        // before; releasing earlier could free the font while it is still needed.
        pfd_font_unref(widget, font);
        ASSERT_EQ(o->font, font);
    }

    // The state after the widget drew it: drawing settles rectangles.
    std::string settled()
    {
        // Both sides of a comparison must be drawn first, or a rectangle that only drawing updates
        // would look like a difference.
        w->repaint_all();
        return view_dump(widget);
    }
};

TEST_F(CompressTest, OneStepHalvesRightOfTheMarginAndASecondStartsFromTheKeptState)
{
    pfd_object *a = box(2, 140, 70, 260, 130);
    a->line_width = 3;
    // Both widths are above 1 so that the test can tell them apart: on a node only style_width
    // shrinks.
    a->style_width = 5;
    pfd_object *b = box(3, 461, 281, 541, 321);
    b->style_width = 1;
    pfd_object *arrow = MethodTest::arrow({{260, 100}, {400, 100}, {400, 301}});
    pfd_object *second = arrow_geom(arrow)->next_seg;
    // Each segment has its own width, so both are set and both are checked.
    arrow->line_width = second->line_width = 8;
    pfd_object *thin = MethodTest::arrow({{10, 10}, {51, 11}});
    thin->line_width = 1;

    struct Expect {
        const char *what;
        int16_t a[6];         // node a: cx, cy, left, top, right, bottom
        int16_t b[4];         // node b: left, top, right, bottom
        int16_t seg[6];       // arrow: tail, bend, head
        int16_t thin[4];
        int32_t a_style, b_style, arrow_width;
    };
    // A step maps x to 35 + x / 2 and y to y / 2, dropping fractions. Node a's left side goes 140,
    // 105, 87, since 35 + 52 = 87, and its top goes 70, 35, 17. Its style width goes 5, 3, 2, so
    // an odd width is rounded up where a coordinate is cut.
    const Expect steps[] = {
        {"one step", {135, 50, 105, 35, 165, 65}, {265, 140, 305, 160}, {165, 50, 235, 50, 235, 150},
         {40, 5, 60, 5}, 3, 1, 4},
        {"two steps", {102, 25, 87, 17, 117, 32}, {167, 70, 187, 80}, {117, 25, 152, 25, 152, 75},
         {55, 2, 65, 2}, 2, 1, 2},
    };
    for (const Expect &e : steps) {
        // Each round adds one step to the view left by the round before.
        ASSERT_EQ(command("_COMPRESS_"), 0) << e.what;
        const pfd_node_geom *ga = geom(a);
        const int16_t got_a[6] = {ga->cx, ga->cy, ga->left, ga->top, ga->right, ga->bottom};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(got_a[i], e.a[i]) << e.what << " node a value " << i;
        const pfd_node_geom *gb = geom(b);
        const int16_t got_b[4] = {gb->left, gb->top, gb->right, gb->bottom};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(got_b[i], e.b[i]) << e.what << " node b value " << i;
        const pfd_arrow *s1 = arrow_geom(arrow), *s2 = arrow_geom(second);
        const int16_t got_seg[6] = {s1->tail_x, s1->tail_y, s1->head_x, s1->head_y, s2->head_x, s2->head_y};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(got_seg[i], e.seg[i]) << e.what << " arrow value " << i;
        // The second segment must still start where the first one ends, or the bend would come
        // apart.
        EXPECT_EQ(s2->tail_x, s1->head_x) << e.what;
        EXPECT_EQ(s2->tail_y, s1->head_y) << e.what;
        const pfd_arrow *t = arrow_geom(thin);
        const int16_t got_thin[4] = {t->tail_x, t->tail_y, t->head_x, t->head_y};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(got_thin[i], e.thin[i]) << e.what << " thin arrow value " << i;
        EXPECT_EQ(a->style_width, e.a_style) << e.what;
        EXPECT_EQ(b->style_width, e.b_style) << e.what << ": never below 1";
        EXPECT_EQ(a->line_width, 3) << e.what << ": a node's line width stays";
        EXPECT_EQ(arrow->line_width, e.arrow_width) << e.what;
        EXPECT_EQ(second->line_width, e.arrow_width) << e.what;
        EXPECT_EQ(thin->line_width, 1) << e.what << ": never below 1";
        EXPECT_EQ(invariants(), "") << e.what;
    }
    EXPECT_EQ(widget->compress_level, 2);
}

TEST_F(CompressTest, GoingBackOneStepAndAllTheWayRestoresExactly)
{
    // Odd sides are used on purpose: 73 is halved to 36, and doubling that gives 72. Only values
    // kept from before the step can bring 73 back.
    pfd_object *a = box(2, 141, 73, 263, 131);
    a->style_width = 7;
    pfd_object *b = box(21, 333, 207, 517, 289);
    give_text(b, "Mixing");
    pfd_object *free_text = box(4, 600, 20, 700, 60);
    give_text(free_text, "Note");
    pfd_object *arrow = MethodTest::arrow({{263, 102}, {425, 102}, {425, 207}}, a, b);
    arrow->line_width = arrow_geom(arrow)->next_seg->line_width = 5;
    give_text(arrow, "flow");
    host_region *r = w->window().region();
    // The limits are raised so that the scroll positions set next lie within them.
    r->scroll_max[0] = r->scroll_max[1] = 2000;
    r->scroll_x = 160;
    r->scroll_y = 80;
    r->page[0] = 400;
    r->page[1] = 300;

    // Taken after the scroll and page were set, because both belong to what must come back.
    const std::string before = settled();
    ASSERT_EQ(command("_COMPRESS_"), 0);
    // Scroll and page are halved without the 35 added to x coordinates: 160 becomes 80 and 400
    // becomes 200.
    EXPECT_EQ(r->scroll_x, 80);
    EXPECT_EQ(r->page[0], 200);
    const std::string one_step = settled();
    ASSERT_EQ(command("_COMPRESS_"), 0);
    EXPECT_NE(settled(), one_step);

    // Without an argument the command undoes one step.
    ASSERT_EQ(command("_GOBACK_"), 0);
    EXPECT_EQ(settled(), one_step) << "two steps less one is one step";
    ASSERT_EQ(command("_COMPRESS_"), 0);
    // The argument 1 undoes all steps at once, here from level 2 to level 0.
    ASSERT_EQ(command("_GOBACK_", {Arg::num(1)}), 0);
    EXPECT_EQ(settled(), before) << "all the way back from two steps";
    EXPECT_EQ(invariants(), "");
    // At level 0 no object may still be marked as having kept values.
    for (const pfd_object *o = widget->first_object; o; o = o->next) EXPECT_EQ(o->uncompressed.kept, 0);
}

TEST_F(CompressTest, TheTitleIsNeverCompressed)
{
    box(2, 100, 100, 200, 160);
    // A second title is not created when the widget already has one.
    if (!widget->title_object) pfd_create_title(widget, nullptr, 0);
    pfd_object *title = widget->title_object;
    ASSERT_NE(title, nullptr);
    // A copy, because a step would change the geometry in place.
    const pfd_node_geom before = *geom(title);
    ASSERT_EQ(command("_COMPRESS_"), 0);
    // The step did run, for the box, so an unmoved title is not just the result of a command that
    // did nothing.
    EXPECT_EQ(widget->compress_level, 1);
    EXPECT_EQ(geom(title)->left, before.left);
    EXPECT_EQ(geom(title)->top, before.top);
    EXPECT_EQ(geom(title)->right, before.right);
    // The title is passed over entirely: not even its values are kept for going back.
    EXPECT_EQ(title->uncompressed.kept, 0);
}

TEST_F(CompressTest, FittingToTheWindowCompressesOnceAndOnlyWhatDoesNotFit)
{
    open_widget(json_list(R"({"SCALEOPT": 1})"));
    ASSERT_EQ(defaults->scaleopt, 1);
    // Twice as wide as the drawing area less the palette margin, the box's right grown by its
    // left: (right + 30) / (width - 35) = 2.
    const host_region *r = w->window().region();
    // Were the area 600 wide, right would be 2 * 565 - 30 = 1100 and the ratio (1100 + 30) / 565 =
    // 2, so the factor is 100 / 2 = 50. The left side then lands at 35 + 15 = 50 and the right one
    // at 35 + 550 = 585, inside the 600.
    const int32_t width = r->x2 - r->x1;
    const auto right = static_cast<int16_t>(2 * (width - 35) - 30);
    pfd_object *wide = box(2, 30, 40, right, 200);
    ASSERT_EQ(command("_COMPRESS_"), 0);
    EXPECT_EQ(widget->compress_level, 1);
    EXPECT_DOUBLE_EQ(widget->factor, 50);
    EXPECT_EQ(geom(wide)->left, 50);
    EXPECT_EQ(geom(wide)->right, 35 + right / 2);
    EXPECT_LT(geom(wide)->right, width) << "fits the window";
    EXPECT_EQ(geom(wide)->bottom, 100);
    const std::string fitted = settled();
    // Without SCALEOPT this would be a second step; a fitted view stays as it is and the command
    // still returns 0.
    ASSERT_EQ(command("_COMPRESS_"), 0);
    EXPECT_EQ(settled(), fitted) << "a fitted view is compressed once";

    // The FACTOR of 30 calls for no step by itself: whether the diagram fits is decided first.
    open_widget(json_list(R"({"SCALEOPT": 1, "FACTOR": 30})"));
    box(2, 30, 40, 380, 280);
    const std::string fits = settled();
    ASSERT_EQ(command("_COMPRESS_"), 0);
    EXPECT_EQ(widget->compress_level, 0) << "a diagram that fits is not compressed";
    EXPECT_EQ(settled(), fits);
}

TEST_F(CompressTest, CompressedTextsTakeSmallerFontsAndGetTheirOwnBack)
{
    // The recorder measures every font alike (7 pixels a character), so a long text never fits
    // a small node and a one-letter text always fits.
    struct Case {
        const char *what;
        const char *options;
        int32_t type;
        double points;
        const char *text;
        const char *compress_font;
        // Expected font sizes in points after the first and after the second step, both counted
        // from the object's original size.
        double one_step, two_steps;
        const char *name;  // font name while compressed; null: the object's own
    };
    // With a factor of 50 the size is divided by 2 after one step and by 4 after two, so 60 gives
    // 30 and 15. The 13 letters of the long text need 91 pixels in a node 30 wide, so 30 drops to
    // 20 and then 10. The single letter fits at 30, but after two steps the node is only 15 wide
    // and 10 is expected instead of 15.
    const Case cases[] = {
        {"texts stay as they are without COMPRESS_TEXT", R"({"DISPTEXT": 0})", 2, 10, "Settling tank", "", 10, 10,
         nullptr},
        {"a font is divided by f x steps", R"({"DISPTEXT": 1})", 2, 10, "Settling tank", "", 5, 2.5, nullptr},
        {"a node's large font shrinks by 10 while its text is too wide, not below 10", R"({"DISPTEXT": 1})", 2, 60,
         "Settling tank", "", 10, 10, nullptr},
        {"a text that fits keeps the divided size", R"({"DISPTEXT": 1})", 2, 60, "A", "", 30, 10, nullptr},
        {"free text keeps the divided size", R"({"DISPTEXT": 1})", 4, 60, "Settling tank", "", 30, 15, nullptr},
        {"an embedded object keeps the divided size", R"({"DISPTEXT": 1})", 24, 60, "Settling tank", "", 30, 15,
         nullptr},
        {"COMPRESS_FONT names the font", R"({"DISPTEXT": 1})", 2, 10, "Settling tank", "MONO    ", 5, 2.5, "MONO"},
    };
    for (const Case &c : cases) {
        open_widget(json_list(c.options));
        // Copied without a closing zero: the option is a field padded with blanks, and the name is
        // expected back as MONO without them.
        std::memcpy(defaults->compress_font, c.compress_font, std::strlen(c.compress_font));
        pfd_object *o = box(c.type, 100, 100, 160, 160);
        ASSERT_NE(o, nullptr) << c.what;
        give_font(o, c.points);
        give_text(o, c.text);
        const std::string before = settled();
        host_font *own = o->font;
        // Copied as text, because the description's name may point elsewhere once the font is
        // swapped.
        const std::string own_name = o->font_desc.name;
        const int16_t line_y = o->first_line->y;

        ASSERT_EQ(command("_COMPRESS_"), 0) << c.what;
        EXPECT_DOUBLE_EQ(o->font_desc.points, c.one_step) << c.what;
        // A new font is taken exactly when the size changes; with an unchanged size the object
        // keeps the font it had.
        EXPECT_EQ(o->font != own, c.one_step != c.points) << c.what;
        EXPECT_STREQ(o->font_desc.name, c.name ? c.name : own_name.c_str()) << c.what;
        ASSERT_NE(o->first_line, nullptr);
        EXPECT_NE(o->first_line->y, line_y) << c.what << ": the text goes with its object";
        ASSERT_EQ(command("_COMPRESS_"), 0) << c.what;
        EXPECT_DOUBLE_EQ(o->font_desc.points, c.two_steps) << c.what;
        EXPECT_EQ(invariants(), "") << c.what;

        ASSERT_EQ(command("_GOBACK_", {Arg::num(1)}), 0) << c.what;
        // Compared by address: the original font is held while the smaller one is in use, not
        // created anew.
        EXPECT_EQ(o->font, own) << c.what;
        EXPECT_EQ(settled(), before) << c.what;
        EXPECT_EQ(invariants(), "") << c.what;
    }
}

TEST_F(CompressTest, ARefusedAllocationLeavesAConsistentViewThatGoesBackExactly)
{
    open_widget(json_list(R"({"DISPTEXT": 1})"));
    std::memcpy(defaults->compress_font, "MONO    ", 8);
    pfd_object *a = box(2, 100, 100, 160, 160);
    give_font(a, 40);
    give_text(a, "Settling tank");
    pfd_object *b = box(4, 300, 100, 400, 140);
    give_text(b, "Note");
    pfd_object *arrow = MethodTest::arrow({{160, 130}, {300, 130}}, a, b);
    give_text(arrow, "flow");
    const std::string before = settled();
    // Refuses the first allocation, then the second, and so on, until the step finishes before
    // reaching the refused one. If a step makes three allocations, rounds 1 to 3 are refused and
    // round 4 ends the loop.
    for (long k = 1;; ++k) {
        const long start = host->allocations();
        host->refuse_nth_allocation(k);
        // A refusal does not fail the command: it still returns 0 and the level still rises.
        ASSERT_EQ(command("_COMPRESS_"), 0) << k;
        // Lifted before anything else runs, so that the checks and going back are not refused in
        // turn.
        host->allow_all_allocations();
        // The step got as far as the refusal if it asked for at least k allocations.
        const bool refused = host->allocations() - start >= k;
        EXPECT_EQ(invariants(), "") << "allocation " << k << " refused";
        EXPECT_EQ(widget->compress_level, 1) << k;
        ASSERT_EQ(command("_GOBACK_", {Arg::num(1)}), 0) << k;
        // Every round must end in the starting state, since the next round compresses the same
        // diagram again.
        EXPECT_EQ(settled(), before) << "allocation " << k << " refused";
        EXPECT_EQ(invariants(), "") << k;
        if (!refused) {
            EXPECT_GT(k, 1) << "the step allocates (font-table entries)";
            break;
        }
        // Bounds the loop in case each round keeps reaching its refusal.
        ASSERT_LT(k, 200) << "the step never ran without a refusal";
    }
}

TEST_F(CompressTest, StoringForTheHostLeavesTheViewCompressedAsItWas)
{
    open_widget(json_list(R"({"DISPTEXT": 1})"));
    pfd_object *a = box(2, 141, 73, 263, 131);
    give_text(a, "Settling tank");
    MethodTest::arrow({{263, 102}, {425, 102}});
    const std::string before = settled();
    ASSERT_EQ(command("_COMPRESS_"), 0);
    ASSERT_EQ(command("_COMPRESS_"), 0);
    const std::string compressed = settled();
    // The diagram has to count as changed before the host asks for it.
    widget->modification_count = 1;
    // The method answers not handled although it stores the diagram, so the test looks at the
    // stored list and not at the result.
    EXPECT_EQ(call(44), HOST_RC_NOT_HANDLED);
    const std::string stored = json_of(sub(w->list(), "OBJLIST"));
    // The stored sides are the original ones. After two steps the node is shown at 87, 18, 118,
    // 32, and storing those would shrink the diagram for good.
    EXPECT_NE(stored.find(R"("_X1_":141,"_Y1_":73,"_X2_":263,"_Y2_":131)"), std::string::npos) << stored;
    EXPECT_EQ(settled(), compressed) << "the diagram is written uncompressed, the view stays compressed";
    EXPECT_EQ(invariants(), "");
    ASSERT_EQ(command("_GOBACK_", {Arg::num(1)}), 0);
    EXPECT_EQ(settled(), before);
    EXPECT_EQ(invariants(), "");
}

TEST_F(CompressTest, ObjectsAddedOrDeletedWhileCompressedKeepTheModelConsistent)
{
    open_widget(json_list(R"({"DISPTEXT": 1})"));
    pfd_object *a = box(2, 100, 100, 200, 160);
    pfd_object *gone = box(2, 300, 100, 400, 160);
    give_font(gone, 30);
    give_text(gone, "Going");
    ASSERT_EQ(command("_COMPRESS_"), 0);
    // Checked first because the test depends on it: the object now holds a small font and also a
    // reference to its own font kept aside.
    ASSERT_EQ(gone->uncompressed.font_swapped, 1);
    w->make_current();
    // Deleting must release both fonts; invariants() then finds no count without an owner.
    pfd_delete_object(widget, gone, 1);
    EXPECT_EQ(invariants(), "") << "the kept font's reference went with the object";
    // Added at level 1, this node has no values from before the step, so going back leaves it
    // where it was placed while the older node returns to 100.
    pfd_object *late = box(2, 300, 300, 340, 330);
    ASSERT_EQ(command("_GOBACK_", {Arg::num(1)}), 0);
    EXPECT_EQ(geom(a)->left, 100);
    EXPECT_EQ(geom(late)->left, 300) << "no kept state: nothing to restore";
    EXPECT_EQ(invariants(), "");
}

// ---- Events while compressed --------------------------------------------------------------

class CompressedEventTest : public CompressTest {
protected:
    // Leaves the view two steps compressed and remembers the dump before and after, so a test can
    // show either that nothing changed or that everything came back. Node a is then shown from 87,
    // 18 to 118, 32 and node b from 135, 51 to 181, 72.
    void SetUp() override
    {
        CompressTest::SetUp();
        node_a = box(2, 141, 73, 263, 131);
        pfd_set_label(widget, node_a, "SETTLER", 7);
        node_a->shape_style = 0;
        node_b = box(2, 333, 207, 517, 289);
        before = settled();
        ASSERT_EQ(command("_COMPRESS_"), 0);
        ASSERT_EQ(command("_COMPRESS_"), 0);
        compressed = settled();
        // Counted last, so that messages issued during the set-up do not match.
        said_before = duv::messages().issued().size();
    }

    // Message group/number issued since the set-up compressed the view (or since `from`).
    bool said(int32_t group, int32_t number, size_t from = SIZE_MAX) const
    {
        const auto &all = duv::messages().issued();
        // A default argument cannot name a member of the object, so SIZE_MAX stands for counting
        // from the end of the set-up.
        for (size_t i = from == SIZE_MAX ? said_before : from; i < all.size(); ++i)
            if (all[i].group == group && all[i].number == number) return true;
        return false;
    }

    int32_t status() const { return defaults->interaction_status; }

    // A point inside a node as it is shown now.
    static host_point inside(pfd_object *o)
    {
        // Read from the geometry at the moment of the call, so the point is right only until the
        // level changes.
        const pfd_node_geom *g = geom(o);
        return host_point{g->cx, g->cy};
    }

    pfd_object *node_a = nullptr, *node_b = nullptr;
    std::string before, compressed;
    size_t said_before = 0;
};

TEST_F(CompressedEventTest, ThePalettesGoBackEntryUncompressesAtOnce)
{
    widget->edit_mode = 1;
    widget->palette_visible = 1;
    w->event(event_at(1032, 20, 200));
    EXPECT_EQ(widget->compress_level, 2) << "above the go-back entry nothing happens";
    // One click goes from level 2 to 0, while the command without an argument takes a single step.
    w->event(event_at(1032, 20, 290));
    EXPECT_EQ(widget->compress_level, 0);
    EXPECT_EQ(settled(), before);
}

TEST_F(CompressedEventTest, WhatWouldChangeTheDiagramIsRefusedWithAMessage)
{
    widget->palette_visible = 1;
    struct Case {
        const char *what;
        duv::ScriptedEvent e;
        bool message;
    };
    // One event serves as a pattern for the next: the delete key is the typed character with
    // another key class, and the menu commands share one position and differ only in their number.
    duv::ScriptedEvent typed;
    typed.code = 1009;
    typed.has_position = false;
    typed.key_class = 0;
    typed.key_text = "x";
    duv::ScriptedEvent deleting = typed;
    deleting.key_class = 12;
    deleting.key_text = "";
    duv::ScriptedEvent fonts = event_at(1024, 200, 100);
    fonts.command = 28;
    duv::ScriptedEvent remove = fonts;
    remove.command = 2;
    duv::ScriptedEvent attributes = fonts;
    attributes.command = 87;
    const Case cases[] = {
        {"a press in the palette band", event_at(1031, 20, 40), true},
        {"a typed character", typed, true},
        {"a delete key", deleting, true},
        {"the fonts command", fonts, true},
        {"the remove command", remove, true},
        {"the attributes command does nothing", attributes, false},
    };
    for (const Case &c : cases) {
        // Counted anew for each case, or a message from an earlier case would satisfy the check.
        const size_t from = duv::messages().issued().size();
        w->event(c.e);
        EXPECT_EQ(said(555, 311, from), c.message) << c.what;
        EXPECT_EQ(widget->compress_level, 2) << c.what;
        // The whole dump is compared, so a refused action may not have moved, retyped or refitted
        // anything.
        EXPECT_EQ(settled(), compressed) << c.what;
        EXPECT_EQ(invariants(), "") << c.what;
    }
}

TEST_F(CompressedEventTest, ADoubleClickSelectsWhatIsUnderThePointerAndNothingElse)
{
    const host_point on_a = inside(node_a);
    w->event(event_at(1029, on_a.x, on_a.y));
    EXPECT_EQ(node_a->selected, 1);
    // The count is one less than the number of selected objects: 0 for one, 1 for two and -1 for
    // none.
    EXPECT_EQ(widget->selection_count, 0);
    EXPECT_EQ(widget->current_object, node_a);
    EXPECT_EQ(status(), 2);
    EXPECT_TRUE(said(555, 65)) << "the label is shown";

    // The second double click replaces the selection instead of adding to it.
    const host_point on_b = inside(node_b);
    w->event(event_at(1029, on_b.x, on_b.y));
    EXPECT_EQ(node_a->selected, 0) << "the only selected object";
    EXPECT_EQ(node_b->selected, 1);

    // Both nodes are shown left of x 181 and above y 72, so this point hits nothing and the
    // selection is cleared.
    w->event(event_at(1029, 390, 290));
    EXPECT_EQ(node_b->selected, 0);
    EXPECT_EQ(widget->selection_count, -1);
    EXPECT_EQ(widget->current_object, nullptr);
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(widget->compress_level, 2);
    EXPECT_EQ(invariants(), "");
}

TEST_F(CompressedEventTest, ToggleClicksAddAndRemove)
{
    const host_point on_a = inside(node_a), on_b = inside(node_b);
    w->event(event_at(1039, on_a.x, on_a.y));
    // The event codes 1039 and 1035 both toggle; using one for each node shows that they work on
    // the same selection.
    w->event(event_at(1035, on_b.x, on_b.y));
    EXPECT_EQ(node_a->selected + node_b->selected, 2);
    EXPECT_EQ(widget->selection_count, 1);
    w->event(event_at(1039, on_a.x, on_a.y));
    EXPECT_EQ(node_a->selected, 0);
    EXPECT_EQ(widget->selection_count, 0);
    // When the current object is taken out of the selection, the one still selected becomes
    // current.
    EXPECT_EQ(widget->current_object, node_b);
    w->event(event_at(1035, 390, 290));
    EXPECT_EQ(status(), 7) << "a toggle click on nothing";
}

TEST_F(CompressedEventTest, TheDrillMarkerEntersTheSubDiagramUncompressedAndGoingBackRestoresTheLevel)
{
    auto *view = static_cast<pfd_view *>(pfd_alloc(defaults, PFD_REC_VIEW));
    ASSERT_NE(view, nullptr);
    // A node with a view attached counts as having a sub-diagram, which is what gives it a marker.
    node_a->subdiagram = view;
    // Called only to draw the node again with its marker; the dump is not used.
    settled();
    // The marker of a plain rectangle sits 12 / (level + 1) inside its bottom right corner.
    const pfd_node_geom *g = geom(node_a);
    // At level 2 the marker reaches 12 / 3 = 4 units in from the corner, so a point 2 units in
    // lies on it.
    w->event(event_at(1029, g->right - 2, g->bottom - 2));
    EXPECT_EQ(widget->view_node, node_a);
    // The sub-diagram opens at level 0, while the factor of 50 stays in force.
    EXPECT_EQ(widget->compress_level, 0);
    EXPECT_DOUBLE_EQ(widget->factor, 50);
    EXPECT_EQ(status(), 99);
    // Here one step back leaves the sub-diagram; it does not undo a compress step, and the outer
    // view returns with its two steps.
    ASSERT_EQ(command("_GOBACK_"), 0);
    EXPECT_EQ(widget->view_node, nullptr);
    EXPECT_EQ(widget->compress_level, 2);
    EXPECT_EQ(settled(), compressed);
    EXPECT_EQ(invariants(), "");
}

TEST_F(CompressedEventTest, KeysScrollAndCommandsStepBack)
{
    host_region *r = w->window().region();
    // Leaves room to scroll, so that the full page added below is not cut off at the limit.
    r->scroll_max[1] = 1000;
    r->page[1] = 100;
    widget->psinc = 2;
    duv::ScriptedEvent down;
    down.code = 1009;
    down.has_position = false;
    down.key_class = 2;
    w->event(down);
    EXPECT_GT(r->scroll_y, 0);
    const int16_t after_line = r->scroll_y;
    // Key class 21 moves by exactly one page, the 100 set above, where class 2 moved by a smaller
    // amount.
    down.key_class = 21;
    w->event(down);
    EXPECT_EQ(r->scroll_y, after_line + 100);
    // Scrolling changes nothing in the diagram, so these keys are not refused as the typed
    // character is.
    EXPECT_FALSE(said(555, 311));

    duv::ScriptedEvent back = event_at(1024, 200, 100);
    // Command 3030 undoes one step, from level 2 to 1, and command 42 below compresses again to
    // level 2.
    back.command = 3030;
    w->event(back);
    EXPECT_EQ(widget->compress_level, 1);
    back.command = 42;
    w->event(back);
    EXPECT_EQ(widget->compress_level, 2);
}

}  // namespace
