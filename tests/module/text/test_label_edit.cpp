// In-place text editing driven through the host's key events: a widget made through the class
// callbacks (libtrelvex.so by dlopen), set up with method 12, a node made current and typed into.
// After every sequence the object's bytes, line records, line count and extent must be what
// a layout of the final text gives, and the text pool must still hold every other text.
#include "gfx/clipboard.h"
#include "gfx/gfx_ops.h"
#include "gfx/recorder.h"
#include "gfx/text_entry.h"
#include "interact/hit.h"
#include "messages/message_center.h"
#include "model/model.h"
#include "objects/objects.h"
#include "support/model_invariants.h"
#include "support/widget_fixture.h"
#include "text/label_edit.h"
#include "text/label_layout.h"
#include "text/text_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <ostream>
#include <vector>

// Rectangles compare and print by their corners.
static bool operator==(const host_rect &a, const host_rect &b)
{
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}
[[maybe_unused]] static void PrintTo(const host_rect &r, std::ostream *out)
{
    *out << "{" << r.x1 << ", " << r.y1 << ", " << r.x2 << ", " << r.y2 << "}";
}

namespace {

using testsupport::message_issued;
using testsupport::WidgetTest;

// These values travel as the key_class of a key event. Only kType comes with text in these tests;
// the others act on the caret, the line it stands in or the whole text, so their steps leave the
// typed string empty.
enum Key : int32_t {
    kType = 0, kUp = 1, kDown = 2, kLeft = 3, kRight = 4, kNewLine = 5, kLineStart = 8, kLineEnd = 9,
    kTextStart = 10, kTextEnd = 11, kDelete = 12, kBackspace = 13, kDeleteToEnd = 14, kDeleteToStart = 15,
    kClearLine = 16, kDeleteLine = 18,
};

// A step such as {kNewLine} takes the defaults, no text and insert mode. Insert 0 makes typed
// characters replace those after the caret: "XY" typed so at the start of "abcd" gives "XYcd".
struct Step {
    int32_t key;
    std::string typed = "";
    int32_t insert = 1;
};

// The expected text and caret hold after the last step, not after each one. Caret line and column
// count from 0, and a column equal to the line's length is the place after its last character.
struct Sequence {
    const char *what;
    std::vector<Step> steps;
    std::string text;  // lines joined by '\n'
    int32_t caret_line, caret_column;
};

// The object's text with its separators shown as '\n'.
std::string text_of(const pfd_object *o)
{
    if (!o->text) return "";
    // The size is passed explicitly because the lines are separated by NUL bytes; a copy that
    // stopped at the first NUL would return only the first line. Five bytes holding "ab", NUL and
    // "cd" come back as "ab\ncd".
    std::string out(o->text, static_cast<size_t>(o->text_size));
    for (char &c : out)
        if (c == '\0') c = '\n';
    return out;
}

// The compared part of a line record, without its links. Being a copy, it keeps the values that a
// later layout overwrites in the record itself.
struct LineShape {
    int32_t start, end, length, width, x, y;
    bool operator==(const LineShape &) const = default;
};

std::vector<LineShape> shapes_of(const pfd_object *o)
{
    std::vector<LineShape> out;
    for (const pfd_text_line *l = o->first_line; l; l = l->next)
        out.push_back({l->start, l->end, l->length, l->width, l->x, l->y});
    return out;
}

// The text pool's accounting and the runs of the objects of the list: every run inside the pool
// below its top, no two overlapping, runs and garbage filling the pool up to the top. (The full
// model check is not used here: it also checks the colour references of the instance set-up.)
std::string pool_problems(const pfd_widget *widget)
{
    const pfd_text_pool &pool = widget->defaults->text_pool;
    // Free bytes are counted from the top to the end of the pool, so garbage below the top is not
    // part of them and is accounted for separately in the last check.
    if (pool.top < 0 || pool.free_bytes < 0 || pool.top + pool.free_bytes != pool.size) return "pool accounting";
    std::vector<std::pair<int64_t, int64_t>> runs;
    int64_t used = 0;
    for (const pfd_object *o = widget->first_object; o; o = o->next) {
        // An object without text has no run to place, but its size must agree: a leftover size
        // would mean that text was dropped without its count.
        if (!o->text) {
            if (o->text_size != 0) return "size without text";
            continue;
        }
        // The offset is kept as a 64-bit difference, so a text pointer before the pool's start
        // shows up as a negative number and is reported instead of wrapping round.
        const int64_t offset = o->text - pool.start;
        if (offset < 0 || o->text_size < 0 || offset + o->text_size > pool.top) return "run outside the pool";
        runs.emplace_back(offset, offset + o->text_size);
        used += o->text_size;
    }
    std::sort(runs.begin(), runs.end());
    // After sorting by start, comparing neighbours is enough to find an overlap. Ends are
    // exclusive: runs 0..6 and 6..11 may touch, while 0..6 and 5..9 are reported.
    for (size_t i = 1; i < runs.size(); ++i)
        if (runs[i].first < runs[i - 1].second) return "runs overlap";
    // This catches lost bytes as well as bytes counted twice. Runs of 7 and 5 bytes with 3 bytes
    // of garbage need a top of exactly 15. It works only if every object owning text is in the
    // widget's list.
    if (used + pool.garbage != pool.top) return "runs and garbage do not fill the pool to its top";
    return "";
}

class LabelEditTest : public WidgetTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be up before a widget can be made. The assertions are fatal, and
        // googletest skips the test body after a fatal failure here, so the tests can use w and
        // widget without checking them.
        WidgetTest::SetUp();
        w = make_widget(600, 400);
        ASSERT_NE(w, nullptr) << last_error;
        set_up(w);
        widget = static_cast<pfd_widget *>(w->widget());
        ASSERT_NE(widget, nullptr);
        ASSERT_NE(widget->defaults, nullptr);
    }

    pfd_object *add_node(int32_t type, int32_t cx, int32_t cy, int32_t width, int32_t height)
    {
        // Library functions called directly come after make_current throughout these tests; events
        // sent with w->event do without it.
        w->make_current();
        pfd_object *o = pfd_create_node(widget, type, cx, cy, width, height);
        // A created object is not yet in the widget's list. Without the append, pool_problems
        // would not see its text and would report a gap in the pool, and a hit test walking from
        // first_object could not find it.
        if (o) pfd_list_append(widget, o);
        return o;
    }

    // Delete an object of the list with its text.
    void drop(pfd_object *o)
    {
        w->make_current();
        pfd_delete_object(widget, o, 1);
    }

    // One key event as the host delivers it (no pointer position).
    void key(int32_t key_class, const std::string &typed = "", int32_t insert = 1)
    {
        // The event names no object: the key goes to whatever widget->current_object is, which is
        // why the tests set that field before they send keys.
        duv::ScriptedEvent e;
        e.code = 1009;
        e.has_position = false;
        e.key_class = key_class;
        e.key_text = typed;
        e.insert = insert;
        w->event(e);
    }

    void run(const std::vector<Step> &steps)
    {
        for (const Step &s : steps) key(s.key, s.typed, s.insert);
    }

    // Any event that is not a key, command or press ends the editing.
    void other_event()
    {
        duv::ScriptedEvent e;
        e.code = 1028;
        e.at = host_point{5, 5};
        w->event(e);
    }

    // The records describe the bytes, and laying the text out again changes nothing.
    void expect_in_step(pfd_object *o)
    {
        EXPECT_TRUE(pfd_lines_consistent(o)) << "line records do not describe \"" << text_of(o) << '"';
        // Lines and extent are copied first because pfd_label_layout writes its results into the
        // same records. Comparing afterwards without the copies would compare the fresh layout
        // with itself.
        const std::vector<LineShape> before = shapes_of(o);
        const int16_t extent[4] = {o->extent[0], o->extent[1], o->extent[2], o->extent[3]};
        w->make_current();
        pfd_label_layout(widget, o);
        EXPECT_EQ(shapes_of(o), before) << "layout after the keys differs from a fresh layout";
        for (int i = 0; i < 4; ++i) EXPECT_EQ(o->extent[i], extent[i]) << "extent " << i;
        EXPECT_EQ(pool_problems(widget), "");
        // The final state could also be right because the editor gave up its own line records and
        // rebuilt them from the bytes. That leaves a message in the log, so it is looked for
        // separately.
        for (const std::string &line : duv::messages().log_lines())
            EXPECT_EQ(line.find("read again"), std::string::npos) << "the editor lost track of the lines";
    }

    duv::RecorderDevice &screen() { return static_cast<duv::RecorderDevice &>(*w->window().device()); }

    // The host's side of the widget, used to send events and to reach the window; the pointer
    // below is the library's own record for the same widget, whose fields the tests read and set
    // directly.
    duv::WidgetHost *w = nullptr;
    pfd_widget *widget = nullptr;
};

TEST_F(LabelEditTest, KeySequencesLeaveTextLinesAndCaretInStep)
{
    // In "up and down keep the column" the caret goes from column 2 of "ef" to column 2 of "abcd",
    // X moves it to 3, and going down it is held at 2, the end of "ef", before Y makes it 3. In
    // "deleting to the ends of a line" the caret stands at 3 when "def" goes, then at 2 when "ab"
    // goes, which leaves "c" with the caret at 0.
    const Sequence sequences[] = {
        {"typing", {{kType, "hel"}, {kType, "lo"}}, "hello", 0, 5},
        {"a new line", {{kType, "ab"}, {kNewLine}, {kType, "cd"}}, "ab\ncd", 1, 2},
        {"left across a line end",
         {{kType, "ab"}, {kNewLine}, {kType, "cd"}, {kLeft}, {kLeft}, {kLeft}, {kType, "X"}}, "abX\ncd", 0, 3},
        {"right across a line end",
         {{kType, "ab"}, {kNewLine}, {kType, "cd"}, {kLineStart}, {kLeft}, {kRight}, {kType, "X"}}, "ab\nXcd", 1, 1},
        {"up and down keep the column",
         {{kType, "abcd"}, {kNewLine}, {kType, "ef"}, {kUp}, {kType, "X"}, {kDown}, {kType, "Y"}}, "abXcd\nefY", 1, 3},
        {"up from the first line wraps to the last",
         {{kType, "ab"}, {kNewLine}, {kType, "cdef"}, {kNewLine}, {kType, "g"}, {kTextStart}, {kUp}, {kType, "Z"}},
         "ab\ncdef\nZg", 2, 1},
        {"right from the last line wraps to the first",
         {{kType, "ab"}, {kNewLine}, {kType, "c"}, {kRight}, {kType, "Z"}}, "Zab\nc", 0, 1},
        {"backspace at a line start joins the lines",
         {{kType, "ab"}, {kNewLine}, {kType, "cd"}, {kLineStart}, {kBackspace}}, "abcd", 0, 2},
        {"delete at a line end joins the next line",
         {{kType, "ab"}, {kNewLine}, {kType, "cd"}, {kUp}, {kDelete}}, "abcd", 0, 2},
        {"deleting to the ends of a line",
         {{kType, "abcdef"}, {kLeft}, {kLeft}, {kLeft}, {kDeleteToEnd}, {kLeft}, {kDeleteToStart}}, "c", 0, 0},
        {"clearing and deleting lines",
         {{kType, "ab"}, {kNewLine}, {kType, "cd"}, {kNewLine}, {kType, "ef"}, {kUp}, {kDeleteLine}, {kClearLine}},
         "ab\n", 1, 0},
        {"deleting the last line",
         {{kType, "ab"}, {kNewLine}, {kType, "cd"}, {kDeleteLine}}, "ab", 0, 0},
        {"overwrite, then insert",
         {{kType, "abcd"}, {kLineStart}, {kType, "XY", 0}, {kType, "Z", 1}}, "XYZcd", 0, 3},
        {"backspace at the start of the text", {{kType, "ab"}, {kTextStart}, {kBackspace}}, "ab", 0, 0},
        {"line end and text end", {{kType, "ab"}, {kNewLine}, {kType, "cd"}, {kTextStart}, {kLineEnd}, {kType, "1"},
                                   {kTextEnd}, {kType, "2"}}, "ab1\ncd2", 1, 3},
        {"bytes above 0x7F", {{kType, "\xE9t\xE9"}, {kNewLine}, {kType, "\xFF"}}, "\xE9t\xE9\n\xFF", 1, 1},
    };
    for (const Sequence &s : sequences) {
        SCOPED_TRACE(s.what);
        // The nodes of earlier rounds are not deleted, so the pool check of each round also covers
        // the texts left behind by the sequences before it.
        pfd_object *node = add_node(2, 300, 200, 400, 300);
        ASSERT_NE(node, nullptr);
        widget->current_object = node;
        // The count is set back for each round because it belongs to the widget, not to the node.
        // However many keys a sequence has, it must then read 1.
        widget->modification_count = 0;
        run(s.steps);
        EXPECT_EQ(text_of(node), s.text);
        // As these tests see it, label_edit is 0 when nothing is edited, 1 when editing has just
        // begun by a double click, a paste or pfd_label_begin, and at least 2 once a key has been
        // handled.
        EXPECT_EQ(widget->label_edit >= 2, true) << "editing goes on after keys";
        EXPECT_EQ(widget->caret.object, node);
        EXPECT_EQ(widget->caret.line, s.caret_line);
        EXPECT_EQ(widget->caret.column, s.caret_column);
        EXPECT_EQ(widget->modification_count, 1) << "one change counted per editing";
        // The check runs while the editing is still on, so it judges what the keys themselves left
        // and not something tidied up when the editing ends.
        expect_in_step(node);
        other_event();
        EXPECT_EQ(widget->label_edit, 0);
        EXPECT_EQ(duv::ops::host_gfx_text_info()->buffer, nullptr) << "the host's record is cleared at the end";
    }
}

TEST_F(LabelEditTest, TheCaretIsDrawnAfterTheLastCharacterInABlankCell)
{
    pfd_object *node = add_node(2, 300, 200, 200, 100);
    ASSERT_NE(node, nullptr);
    widget->current_object = node;
    key(kType, "ab");
    const pfd_text_line *line = node->first_line;
    ASSERT_NE(line, nullptr);
    // Insert mode: a 2-pixel bar after "ab" (14 px), over the cell from ascent to descent.
    const std::string bar = "rect " + std::to_string(line->x + 14) + " " + std::to_string(line->y - 9) + " 2 12 fill=1";
    EXPECT_NE(screen().dump().rfind(bar), std::string::npos) << screen().dump();
    // The window flag follows the mode of the last key: set after a key in insert mode, cleared
    // after the overwriting key further down.
    EXPECT_EQ(w->window().record()->flags & 0x100u, 0x100u) << "insert caret marked on the window";

    // Dropping the earlier calls makes the checks below speak only of the next key; the text line
    // found there must then have been drawn because of it.
    screen().clear();
    key(kType, "c", 0);
    // The line's x is read again, since centred text moves left as it grows. In overwrite mode the
    // caret covers a whole cell of 7 pixels; after "abc" it starts at 3 x 7 = 21 and stands on a
    // blank one.
    const std::string block = "rect " + std::to_string(node->first_line->x + 21) + " " +
                              std::to_string(node->first_line->y - 9) + " 7 12 fill=1";
    EXPECT_NE(screen().dump().rfind(block), std::string::npos) << screen().dump();
    EXPECT_EQ(w->window().record()->flags & 0x100u, 0u);
    EXPECT_NE(screen().dump().find("text " + std::to_string(node->first_line->x) + " " +
                                   std::to_string(node->first_line->y) + " \"abc\""),
              std::string::npos)
        << "the text is drawn again after the key";
}

TEST_F(LabelEditTest, ADoubleClickOnTheTextStartsEditingAtTheCharacterHit)
{
    pfd_object *node = add_node(2, 300, 200, 200, 100);
    ASSERT_NE(node, nullptr);
    widget->current_object = node;
    run({{kType, "abc"}, {kNewLine}, {kType, "def"}});
    // Editing must be over and no object current before the click, so that the click alone has to
    // find the node and start a new edit.
    other_event();
    widget->current_object = nullptr;
    // "def" starts at x 290 on the baseline y 209; x 300 lies on the 'e' (297..304), left of its
    // middle: the caret goes before it.
    ASSERT_EQ(node->last_line->x, 290);
    // Two lines of 12 pixels centred on y 200 fill 188 to 212, which puts the second baseline at
    // 188 + 12 + 9 = 209. Across, 21 pixels centred on 300 start at 290.
    ASSERT_EQ(node->last_line->y, 209);
    w->make_current();
    // This makes sure the point hits the node at all; a failure further down then concerns the
    // double click or the caret and not the hit test.
    ASSERT_EQ(pfd_hit_test(widget, PFD_HIT_ANY, widget->first_object, host_point{300, 205}, nullptr), node);
    duv::ScriptedEvent click;
    click.code = 1029;
    click.at = host_point{300, 205};
    w->event(click);
    EXPECT_EQ(widget->label_edit, 1);
    EXPECT_EQ(widget->caret.line, 1);
    EXPECT_EQ(widget->caret.column, 1);
    key(kType, "X");
    EXPECT_EQ(text_of(node), "abc\ndXef");
    expect_in_step(node);
}

TEST_F(LabelEditTest, EndingAnEditWithoutTypingLeavesAnEmptyNodeWithoutText)
{
    pfd_object *node = add_node(2, 300, 200, 200, 100);
    ASSERT_NE(node, nullptr);
    widget->current_object = node;
    w->make_current();
    pfd_label_begin(widget);
    EXPECT_EQ(widget->label_edit, 1);
    // Beginning an edit gives a node without text one empty line for the caret to stand on. Ending
    // it must take that record away again, or the node would keep a line without having any text.
    EXPECT_EQ(node->line_count, 1);
    other_event();
    EXPECT_EQ(widget->label_edit, 0);
    EXPECT_EQ(node->text, nullptr);
    EXPECT_EQ(node->first_line, nullptr);
    EXPECT_EQ(node->line_count, 0);
    EXPECT_EQ(widget->modification_count, 0);
    EXPECT_EQ(pool_problems(widget), "");
}

TEST_F(LabelEditTest, AFreeTextLeftWithOnlyEmptyLinesIsDeletedAtTheEnd)
{
    pfd_object *text = add_node(PFD_T_TEXT, 300, 200, 100, 30);
    ASSERT_NE(text, nullptr);
    widget->current_object = text;
    // The first backspace joins the empty second line to "a", the next removes the "a", and the
    // last new line leaves two empty lines. The text is therefore not zero bytes long, it still
    // holds a separator, and yet counts as empty.
    run({{kType, "a"}, {kNewLine}, {kBackspace}, {kBackspace}, {kNewLine}});
    EXPECT_EQ(text->line_count, 2);
    // This call deletes the object, so the pointer named text must not be used after it. The
    // widget's current object has to be cleared as well, or it would point to a deleted object.
    other_event();
    EXPECT_EQ(widget->first_object, nullptr) << "the empty free text is gone";
    EXPECT_EQ(widget->current_object, nullptr);
    EXPECT_EQ(pool_problems(widget), "");
}

TEST_F(LabelEditTest, AFreeTextSizesItselfToItsTextAsItIsTyped)
{
    pfd_object *text = add_node(PFD_T_TEXT, 300, 200, 100, 30);
    ASSERT_NE(text, nullptr);
    text->justify_h = 'L';
    text->justify_v = 'U';
    const pfd_node_geom *g = static_cast<const pfd_node_geom *>(text->geom);
    // Copies are needed because g points at the live geometry, which changes with each key.
    // Justified left and to the top, the box keeps this corner and grows right and down: 5 x 7 =
    // 35 across for "hello" and 2 x 12 = 24 for two lines.
    const int16_t left = g->left, top = g->top;
    widget->current_object = text;
    run({{kType, "hello"}, {kNewLine}, {kType, "hi"}});
    EXPECT_EQ(g->left, left);
    EXPECT_EQ(g->top, top);
    EXPECT_EQ(g->right, left + 35);
    EXPECT_EQ(g->bottom, top + 24);
    expect_in_step(text);
}

// Node growth while typing, with SNAP 8 and the recorder's font (7 pixels a character, lines 12
// high). A node grows about its centre (200, 200): typing when the caret line's width plus 4
// snap steps exceeds the width, to a half width of 8 x (widest / 16 + 3); a new line when the
// widest line reaches the width or 12 x (lines + 1) + 10 exceeds the height, to a half height of
// 8 x ((8 + that) / 16); a square node takes the larger half size both ways. It never shrinks.
// The recorder's line for a rectangle drawn over a node's rectangle.
std::string rect_call(const host_rect &r)
{
    // The recorder gives a corner and a size, not two corners: 160, 185, 240, 215 becomes "rect
    // 160 185 80 30 ". The space at the end keeps a height of 30 from matching one of 300.
    return "rect " + std::to_string(r.x1) + " " + std::to_string(r.y1) + " " + std::to_string(r.x2 - r.x1) + " " +
           std::to_string(r.y2 - r.y1) + " ";
}

// One growth case: a node centred on (200, 200), the keys typed into it and the corners it must
// have afterwards. The next test fills in only the steps and the corners, since it sizes its nodes
// itself.
struct Growth {
    const char *what;
    int32_t width, height;
    bool square;
    std::vector<Step> steps;
    host_rect expected;
};

TEST_F(LabelEditTest, NodesGrowByTheTypingRuleAndNeverShrink)
{
    const Growth cases[] = {
        {"six characters leave 4 snap steps", 80, 30, false, {{kType, "abcdef"}}, {160, 185, 240, 215}},
        {"the seventh comes within them", 80, 30, false, {{kType, "abcdefg"}}, {152, 185, 248, 215}},
        {"typing on keeps the margin", 80, 30, false, {{kType, "abcdefg"}, {kType, "hij"}}, {144, 185, 256, 215}},
        {"a second line needs 46", 80, 30, false, {{kType, "ab"}, {kNewLine}}, {160, 176, 240, 224}},
        {"a third needs 58", 80, 30, false, {{kType, "ab"}, {kNewLine}, {kNewLine}}, {160, 168, 240, 232}},
        {"a fourth needs 70, rounded down to 64: no change",
         80, 30, false, {{kType, "ab"}, {kNewLine}, {kNewLine}, {kNewLine}}, {160, 168, 240, 232}},
        {"in a node 66 high the rule's 64 for a fourth line would shrink it: no change",
         80, 66, false, {{kType, "ab"}, {kNewLine}, {kNewLine}, {kNewLine}}, {160, 167, 240, 233}},
        {"a fifth needs 82", 80, 30, false, {{kType, "ab"}, {kNewLine}, {kNewLine}, {kNewLine}, {kNewLine}},
         {160, 160, 240, 240}},
        {"deleting does not shrink", 80, 30, false,
         {{kType, "abcdefg"}, {kNewLine}, {kBackspace}, {kBackspace}, {kBackspace}, {kDeleteLine}},
         {152, 176, 248, 224}},
        {"a square node grows both ways to the larger half", 80, 80, true, {{kType, "abcdefg"}},
         {152, 152, 248, 248}},
        {"a square node's new line", 40, 40, true, {{kType, "a"}, {kNewLine}}, {176, 176, 224, 224}},
        {"a large node does not grow", 400, 300, false, {{kType, "abcdefg"}, {kNewLine}, {kType, "x"}},
         {0, 50, 400, 350}},
    };
    for (const Growth &c : cases) {
        SCOPED_TRACE(c.what);
        pfd_object *node = add_node(2, 200, 200, c.width, c.height);
        ASSERT_NE(node, nullptr);
        auto *g = static_cast<pfd_node_geom *>(node->geom);
        g->square = c.square ? 1 : 0;
        // Taken before the keys and after the node exists, this is both the rectangle that must be
        // erased and the way to tell cases that grow from those that stay.
        const host_rect before{g->left, g->top, g->right, g->bottom};
        widget->current_object = node;
        screen().clear();
        run(c.steps);
        EXPECT_EQ((host_rect{g->left, g->top, g->right, g->bottom}), c.expected);
        if (!(c.expected == before)) {
            // The node was erased where it stood and drawn again at its new size.
            const std::string calls = screen().dump();
            // The new rectangle is searched for from this position on, so the order of the two is
            // checked too. Sizes passed through on the way, such as 176 to 224 before 168 to 232,
            // are not looked for.
            const size_t erased = calls.find(rect_call(before));
            EXPECT_NE(erased, std::string::npos) << calls;
            EXPECT_NE(calls.find(rect_call(c.expected), erased), std::string::npos) << calls;
        }
        // The corners are held twice, in the node's geometry and in the object's own rectangle.
        // Growth has to change both.
        EXPECT_EQ((host_rect{node->rect[0], node->rect[1], node->rect[2], node->rect[3]}), c.expected);
        EXPECT_EQ(g->cx, 200);
        EXPECT_EQ(g->cy, 200);
        expect_in_step(node);
        EXPECT_EQ(testsupport::check_model_invariants(widget), "");
        // Editing is ended before the node is deleted, so that no edit refers to a deleted object.
        // Each case then starts with no other node on the same spot.
        other_event();
        drop(node);
    }
}

// A node narrower than its text (its size set from outside) grows on a deletion or a new line,
// not on a caret move: "abcdefghij" is 70 wide, the node 60.
TEST_F(LabelEditTest, ANodeNarrowerThanItsTextGrowsOnDeletionAndNewLine)
{
    // The deletion leaves 9 characters, 63 pixels: 8 x (63 / 16 + 3) = 48 gives 152 to 248. The
    // new line keeps the widest line at 70: 8 x (70 / 16 + 3) = 56 gives 144 to 256, and the
    // second line adds the height of 48.
    const Growth cases[] = {
        {"a deletion", 0, 0, false, {{kBackspace}}, {152, 185, 248, 215}},
        {"a new line", 0, 0, false, {{kNewLine}}, {144, 176, 256, 224}},
        {"a caret move", 0, 0, false, {{kLeft}}, {170, 185, 230, 215}},
    };
    for (const Growth &c : cases) {
        SCOPED_TRACE(c.what);
        // The node starts 400 wide so that typing 70 pixels does not make it grow; it is narrowed
        // to 60 only after that edit has ended.
        pfd_object *node = add_node(2, 200, 200, 400, 30);
        ASSERT_NE(node, nullptr);
        widget->current_object = node;
        key(kType, "abcdefghij");
        other_event();
        auto *g = static_cast<pfd_node_geom *>(node->geom);
        g->left = node->rect[0] = 170;
        g->right = node->rect[2] = 230;
        // Editing starts at the end of the text, as a double-click on it would start it.
        widget->current_object = node;
        widget->caret.object = node;
        // Without a line record the edit starts at the end of the text. The new line case depends
        // on this: splitting "abcdefghij" in its middle would leave lines of 35 pixels, narrower
        // than the node.
        widget->caret.line_record = nullptr;
        w->make_current();
        pfd_label_begin(widget);
        ASSERT_EQ(widget->label_edit, 1);
        run(c.steps);
        EXPECT_EQ((host_rect{g->left, g->top, g->right, g->bottom}), c.expected);
        expect_in_step(node);
        other_event();
        drop(node);
    }
}

TEST_F(LabelEditTest, ArrowEndsFollowAGrowingNodeAsInAResize)
{
    pfd_object *node = add_node(2, 200, 200, 80, 30);
    ASSERT_NE(node, nullptr);
    // One arrow leaves the right edge at its middle, one arrives on the top edge three quarters
    // along it, one leaves the bottom edge at a place whose side position was never computed.
    struct End {
        int32_t end;
        char side;
        // The share of the side's length, measured from the left on the top and bottom sides; -1
        // marks a position not computed yet. On the node from 160 to 240, x 220 is (220 - 160) /
        // 80 = 0.75.
        double position;
        host_point at, other;
    };
    const End ends[] = {
        {PFD_END_TAIL, 'R', 0.5, {240, 200}, {400, 200}},
        {PFD_END_HEAD, 'T', 0.75, {220, 185}, {220, 50}},
        {PFD_END_TAIL, 'B', -1.0, {180, 215}, {180, 380}},
    };
    std::vector<pfd_object *> arrows;
    for (const End &e : ends) {
        const bool tail = e.end == PFD_END_TAIL;
        // The point on the node becomes the tail or the head depending on which end is attached,
        // and the far point becomes the other end.
        const host_point t = tail ? e.at : e.other, h = tail ? e.other : e.at;
        w->make_current();
        pfd_object *arrow = pfd_create_arrow(widget, t.x, t.y, h.x, h.y);
        ASSERT_NE(arrow, nullptr);
        auto *a = static_cast<pfd_arrow *>(arrow->geom);
        (tail ? a->tail_node : a->head_node) = node;
        ASSERT_NE(pfd_attach(widget, node, arrow, e.end, e.side, e.position), nullptr);
        pfd_list_append(widget, arrow);
        arrows.push_back(arrow);
    }
    widget->current_object = node;
    // The two growths come from different keys, the width from the seventh character and the
    // height from the new line, so the arrow ends have to follow twice.
    run({{kType, "abcdefg"}, {kNewLine}});  // 152..248 across, then 176..224 down
    const auto *g = static_cast<const pfd_node_geom *>(node->geom);
    ASSERT_EQ((host_rect{g->left, g->top, g->right, g->bottom}), (host_rect{152, 176, 248, 224}));

    const auto *right = static_cast<const pfd_arrow *>(arrows[0]->geom);
    EXPECT_EQ(right->tail_x, 248) << "on the right edge, it stays on it";
    EXPECT_EQ(right->tail_y, 200) << "half way down, it stays half way down";
    const auto *top = static_cast<const pfd_arrow *>(arrows[1]->geom);
    // The share is kept, not the distance: 152 + 0.75 x 96 = 224. The bottom arrow stood at (180 -
    // 160) / 80 = 0.25 and so moves to 152 + 0.25 x 96 = 176.
    EXPECT_EQ(top->head_x, 224) << "three quarters along the top";
    EXPECT_EQ(top->head_y, 176);
    const auto *bottom = static_cast<const pfd_arrow *>(arrows[2]->geom);
    EXPECT_EQ(bottom->tail_x, 176) << "a quarter along the bottom, from where it was";
    EXPECT_EQ(bottom->tail_y, 224);
    // The first entry of the attachment list is that of the bottom arrow, which was attached last
    // and started at -1.
    EXPECT_DOUBLE_EQ(node->attachments->position, 0.25) << "the side position is computed on the way";
    EXPECT_EQ(right->head_x, 400);
    EXPECT_EQ(testsupport::check_model_invariants(widget), "");
}

TEST_F(LabelEditTest, FreeTextAndTitlesTakeTheirTextBoxInsteadOfGrowing)
{
    for (int32_t type : {PFD_T_TEXT, PFD_T_TITLE}) {
        SCOPED_TRACE(type);
        pfd_object *o = add_node(type, 200, 200, 20, 20);
        ASSERT_NE(o, nullptr);
        widget->current_object = o;
        run({{kType, "abcdefghijkl"}, {kNewLine}, {kType, "x"}, {kNewLine}});
        const auto *g = static_cast<const pfd_node_geom *>(o->geom);
        EXPECT_EQ((host_rect{g->left, g->top, g->right, g->bottom}),
                  (host_rect{o->extent[0], o->extent[1], o->extent[2], o->extent[3]}));
        // The growing rule would give a half width of 8 x (84 / 16 + 3) = 64, a box 128 wide.
        // Exactly 12 x 7 = 84 shows that the rule was not applied to these types.
        EXPECT_EQ(g->right - g->left, 84) << "as wide as the widest line";
        expect_in_step(o);
        EXPECT_EQ(testsupport::check_model_invariants(widget), "");
        other_event();
        drop(o);
    }
}

TEST_F(LabelEditTest, PastingSeveralLinesInsertsThemAtTheCaretAndEditingGoesOn)
{
    pfd_object *node = add_node(2, 300, 200, 300, 200);
    ASSERT_NE(node, nullptr);
    widget->current_object = node;
    run({{kType, "ab"}, {kLeft}});
    duv::clipboard().set_text("one\ntwo\nthree");
    w->make_current();
    // A result of 0 means that text was pasted; with an empty clipboard the call at the end
    // returns 1 and issues a message.
    ASSERT_EQ(pfd_label_paste(widget, node), 0);
    EXPECT_EQ(text_of(node), "aone\ntwo\nthreeb");
    EXPECT_EQ(node->line_count, 3) << "three lines pasted into one add two";
    // The caret goes to the end of what was pasted, after "three" on the third line and before the
    // "b" that stood to its right.
    EXPECT_EQ(widget->caret.line, 2);
    EXPECT_EQ(widget->caret.column, 5);
    EXPECT_EQ(widget->label_edit, 1);
    key(kType, "X");
    EXPECT_EQ(text_of(node), "aone\ntwo\nthreeXb");
    expect_in_step(node);

    pfd_object *empty = add_node(2, 300, 200, 100, 50);
    ASSERT_NE(empty, nullptr);
    w->make_current();
    // The paste goes to another object than the one being edited. The first edit has to end before
    // it, with its text complete.
    ASSERT_EQ(pfd_label_paste(widget, empty), 0);
    EXPECT_EQ(empty->line_count, 3) << "three lines into no text";
    EXPECT_EQ(text_of(node), "aone\ntwo\nthreeXb") << "the first edit ended with its text";
    expect_in_step(empty);

    duv::clipboard().clear();
    w->make_current();
    EXPECT_EQ(pfd_label_paste(widget, empty), 1);
    EXPECT_TRUE(message_issued(555, 250));
}

TEST_F(LabelEditTest, OtherTextsSurviveEditingAndTheCompactionsItCauses)
{
    pfd_object *keep = add_node(2, 100, 100, 100, 50);
    pfd_object *edited = add_node(2, 300, 200, 200, 100);
    ASSERT_TRUE(keep && edited);
    widget->current_object = keep;
    run({{kType, "keep"}, {kNewLine}, {kType, "me"}});
    other_event();

    widget->current_object = edited;
    const int32_t size = widget->defaults->text_pool.size;
    std::string typed;
    // The pool's first size is not assumed: typing goes on until it changes, and the limit of 400
    // chunks, 24000 bytes, keeps the loop finite if it never does.
    for (int i = 0; widget->defaults->text_pool.size == size && i < 400; ++i) {
        const std::string chunk(60, static_cast<char>('a' + i % 26));
        key(kType, chunk);
        typed += chunk;
    }
    EXPECT_GT(widget->defaults->text_pool.size, size) << "the pool grew under the typing";
    EXPECT_EQ(text_of(edited), typed);
    expect_in_step(edited);
    other_event();

    w->make_current();
    // After a request for 0 bytes on behalf of no object, both texts are read once more through
    // their objects' pointers, which must still lead to the right bytes wherever the runs now lie.
    ASSERT_EQ(pfd_text_reserve(widget, nullptr, 0), 0);
    EXPECT_EQ(text_of(keep), "keep\nme");
    EXPECT_EQ(text_of(edited), typed);
    EXPECT_EQ(pool_problems(widget), "");
}

TEST_F(LabelEditTest, HugeTextsNeverOverflowThePool)
{
    pfd_object *node = add_node(PFD_T_TEXT, 300, 200, 100, 30);
    ASSERT_NE(node, nullptr);
    std::string many;
    for (int i = 0; i < 5000; ++i) many += "line " + std::to_string(i) + "\n";
    duv::clipboard().set_text(many + std::string(100000, 'w'));
    w->make_current();
    ASSERT_EQ(pfd_label_paste(widget, node), 0);
    EXPECT_EQ(node->line_count, 5001);
    // These keys work at both ends of the huge text: typing, splitting and joining on the last
    // line, then deleting the first character of the first line.
    run({{kType, "x"}, {kNewLine}, {kBackspace}, {kTextStart}, {kDelete}});
    const pfd_text_pool &pool = widget->defaults->text_pool;
    EXPECT_LE(pool.top, pool.size);
    EXPECT_GE(pool.free_bytes, 0);
    expect_in_step(node);
    duv::clipboard().clear();
}

TEST_F(LabelEditTest, KeysWithNothingBeingEditedChangeNothing)
{
    pfd_object *node = add_node(2, 300, 200, 200, 100);
    ASSERT_NE(node, nullptr);
    // The list mixes keys that have a name above with values that have none, a negative one among
    // them. All carry text, so a key wrongly taken for typing would show up as text in the node.
    for (int32_t k : {0, 1, 3, 5, 8, 12, 13, 18, 24, 99, -7}) key(k, "zz");
    EXPECT_EQ(node->text, nullptr) << "no current object";

    widget->current_object = node;
    node->editable = 0;
    key(kType, "zz");
    EXPECT_EQ(node->text, nullptr) << "not EDITABLE";
    EXPECT_EQ(widget->label_edit, 0);
    EXPECT_EQ(pool_problems(widget), "");
}

TEST_F(LabelEditTest, ABufferTheEditDidNotHandOverIsLeftAlone)
{
    pfd_object *node = add_node(2, 300, 200, 200, 100);
    ASSERT_NE(node, nullptr);
    widget->current_object = node;
    key(kType, "ab");
    host_text_entry *entry = duv::ops::host_gfx_text_info();
    char foreign[16] = "zzz";
    char *ours = entry->buffer;
    entry->buffer = foreign;
    entry->length = 3;
    entry->capacity = 16;
    entry->caret = 3;
    key(kType, "q");
    EXPECT_EQ(std::string(foreign, 4), "zzzq") << "the host edits the buffer it holds";
    EXPECT_EQ(text_of(node), "ab") << "and the widget does not follow a buffer it did not hand over";
    // The host's record must get its own buffer back before the test returns, as foreign is a
    // local array. The other fields are restored to match "ab": 2 bytes used, the pool's free
    // bytes behind them as room to type, and the caret at the end.
    entry->buffer = ours;
    entry->length = 2;
    entry->capacity = widget->defaults->text_pool.free_bytes + 2;
    entry->caret = 2;
    expect_in_step(node);
}

TEST_F(LabelEditTest, AWidgetDestroyedWhileEditingTakesItsBufferAlong)
{
    pfd_object *node = add_node(2, 300, 200, 200, 100);
    ASSERT_NE(node, nullptr);
    widget->current_object = node;
    key(kType, "ab");
    // Without this check the null after the destruction would prove nothing, since the buffer
    // might never have been handed over.
    ASSERT_NE(duv::ops::host_gfx_text_info()->buffer, nullptr);
    w->destroy();
    EXPECT_EQ(duv::text_entry().record()->buffer, nullptr);
}

TEST_F(LabelEditTest, ARefusedLineRecordLeavesTheTextAsItWas)
{
    pfd_object *node = add_node(2, 300, 200, 200, 100);
    ASSERT_NE(node, nullptr);
    widget->current_object = node;
    key(kType, "abcd");
    key(kLeft);
    // From here on the first allocation and those after it fail. A new line needs another line
    // record, so the key must be given up as a whole, without leaving a separator in the bytes.
    host->refuse_from_nth_allocation(1);
    key(kNewLine);
    host->allow_all_allocations();
    EXPECT_EQ(text_of(node), "abcd");
    EXPECT_EQ(node->line_count, 1);
    EXPECT_EQ(widget->caret.column, 3);
    expect_in_step(node);
    // The same key at the same caret now succeeds, which shows that the refused attempt left the
    // edit usable.
    key(kNewLine);
    EXPECT_EQ(text_of(node), "abc\nd") << "and works once records can be had";
}

}  // namespace
