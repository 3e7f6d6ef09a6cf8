// Laying out object text on the recorder device (every byte 7 px wide, ascent 9, descent 3): line
// widths and baselines by justification, the text box, and free text sizing itself to its text.
#include "support/model_fixture.h"
#include "text/label_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::ModelTest;

// The expected values of one line record: where the line starts across, its baseline, and its
// width at 7 pixels a byte.
struct Line {
    int32_t x, y, width;
};

struct Box {
    int32_t left, top, right, bottom;
    bool operator==(const Box &) const = default;
};

// Lets googletest print both boxes when a comparison fails, instead of their raw bytes.
std::ostream &operator<<(std::ostream &out, const Box &b)
{
    return out << "[" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << "]";
}

Box extent_of(const pfd_object *o) { return {o->extent[0], o->extent[1], o->extent[2], o->extent[3]}; }

struct Case {
    const char *name;
    char justify_h, justify_v;
    // Views, not copies: the characters belong to string literals or to a container that has to
    // outlive the case.
    std::vector<std::string_view> text;
    std::vector<Line> lines;
    Box extent;
};

class LabelLayoutTest : public ModelTest {
protected:
    // Replace an object's text by these lines (NUL separated) with one line record each.
    bool set_lines(pfd_object *o, const std::vector<std::string_view> &lines)
    {
        std::string run;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) run += '\0';
            run += lines[i];
        }
        pfd_text_release(widget, o);
        while (pfd_text_line *line = o->first_line) {
            // The list moves on before the record is freed, because the link cannot be read
            // afterwards.
            o->first_line = line->next;
            pfd_free_record(defaults, PFD_REC_TEXT_LINE, line);
        }
        o->last_line = nullptr;
        o->line_count = 0;
        const auto size = static_cast<int32_t>(run.size());
        // Room is reserved only if the free bytes do not suffice, and before the append, which is
        // given no chance here to report a lack of space.
        if (size > defaults->text_pool.free_bytes && pfd_text_reserve(widget, o, size) != 0) return false;
        pfd_text_append(widget, o, run.data(), size);
        int32_t start = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            auto *line = static_cast<pfd_text_line *>(pfd_alloc(defaults, PFD_REC_TEXT_LINE));
            if (!line) return false;
            line->start = start;
            // The end leaves out the separator, while the length counts it on every line but the
            // last. For "ab", "" and "cde" the records are 0 to 2 with length 3, 3 to 3 with
            // length 1, and 4 to 7 with length 3.
            line->end = start + static_cast<int32_t>(lines[i].size());
            line->length = line->end - start + (i + 1 < lines.size() ? 1 : 0);
            line->prev = o->last_line;
            (o->last_line ? o->last_line->next : o->first_line) = line;
            o->last_line = line;
            ++o->line_count;
            start = line->end + 1;
        }
        return true;
    }

    void expect_layout(pfd_object *o, const Case &c)
    {
        SCOPED_TRACE(c.name);
        o->justify_h = c.justify_h;
        o->justify_v = c.justify_v;
        ASSERT_TRUE(set_lines(o, c.text));
        // Set by hand so that the check after the layout can see it cleared.
        o->layout_dirty = 1;
        pfd_label_layout(widget, o);
        EXPECT_EQ(o->layout_dirty, 0);
        size_t i = 0;
        for (const pfd_text_line *line = o->first_line; line; line = line->next, ++i) {
            // Too many lines stop the loop before it reads past the expected ones; too few are
            // caught by the count after it.
            ASSERT_LT(i, c.lines.size()) << "more lines than expected";
            EXPECT_EQ(line->x, c.lines[i].x) << "line " << i;
            EXPECT_EQ(line->y, c.lines[i].y) << "line " << i;
            EXPECT_EQ(line->width, c.lines[i].width) << "line " << i;
            EXPECT_EQ(line->ascent, 9);
            EXPECT_EQ(line->descent, 3);
        }
        EXPECT_EQ(i, c.lines.size());
        EXPECT_EQ(extent_of(o), c.extent);
        EXPECT_EQ(invariants(), "");
    }
};

// Two lines, "abc" (21 px) and "hello" (35 px): where they go across for one justification,
// and where they go down for another.
struct Across {
    char justify;
    int32_t left, right, x0, x1;
};
struct Down {
    char justify;
    int32_t top, bottom, y0, y1;
};

// Combines both directions into one case, as neither influences the other: the across part gives
// each line's x, the down part its baseline. The widths 21 and 35 are those of "abc" and "hello".
Case crossed(const Across &a, const Down &d)
{
    return {"", a.justify, d.justify, {"abc", "hello"}, {{a.x0, d.y0, 21}, {a.x1, d.y1, 35}},
            {a.left, d.top, a.right, d.bottom}};
}

// A node 100 x 60 centred at (200, 100): J = 27, K = 34, the box from y 88 to 112 whatever the
// vertical justification, since text inside a node is always centred on it.
TEST_F(LabelLayoutTest, NodeLinesFollowTheHorizontalJustificationAndCentreVertically)
{
    // The box is as wide as "hello". Half of 35 is taken as 17, so left justification gives 183 to
    // 183 + 35 = 218 and right justification 217 - 35 = 182 to 217. Within it "abc" starts at 183,
    // at 200 - 10 = 190 or at 217 - 21 = 196.
    const Across across[] = {{'L', 183, 218, 183, 183}, {'M', 183, 217, 190, 183}, {'R', 182, 217, 196, 182}};
    pfd_object *node = this->node(2, 200, 100, 100, 60);
    ASSERT_NE(node, nullptr);
    for (const Across &a : across)
        for (char v : {'U', 'M', 'L'}) {
            SCOPED_TRACE(std::string("justified ") + a.justify + v);
            expect_layout(node, crossed(a, {v, 88, 112, 97, 109}));
        }

    // An empty line has no width but takes its full 12 pixels of height: three lines centred on
    // 100 fill 82 to 118, with baselines at 91, 103 and 115.
    const Case others[] = {
        {"one character", 'M', 'M', {"x"}, {{197, 103, 7}}, {197, 94, 203, 106}},
        {"an empty line between", 'M', 'M', {"ab", "", "cde"}, {{193, 91, 14}, {200, 103, 0}, {190, 115, 21}},
         {190, 82, 210, 118}},
        {"only an empty line", 'M', 'M', {""}, {{200, 103, 0}}, {200, 94, 200, 106}},
    };
    for (const Case &c : others) expect_layout(node, c);
    EXPECT_EQ(node->anchor_x, 200);
    EXPECT_EQ(node->anchor_y, 100);
}

TEST_F(LabelLayoutTest, AnEmbeddedObjectsTextGoesBelowItsNode)
{
    pfd_object *embedded = node(PFD_T_EMBEDDED, 200, 100, 100, 60);
    ASSERT_NE(embedded, nullptr);
    // The node ends at y 130; the text box starts 10 below it.
    expect_layout(embedded, crossed({'M', 183, 217, 190, 183}, {'M', 140, 164, 149, 161}));
}

TEST_F(LabelLayoutTest, TextWiderThanItsNodeOverhangsBothSidesAndLeavesTheNodeAlone)
{
    pfd_object *node = this->node(3, 200, 100, 40, 40);
    ASSERT_NE(node, nullptr);
    // Twelve characters are 84 pixels wide, 42 to each side of 200, so the text runs from 158 to
    // 242 while the node stays at 180 to 220.
    expect_layout(node, {"84 px in 40", 'M', 'M', {"abcdefghijkl"}, {{158, 103, 84}}, {158, 94, 242, 106}});
    const pfd_node_geom *g = node_geom(node);
    EXPECT_EQ(g->left, 180);
    EXPECT_EQ(g->right, 220);
}

// Free text and titles in the rectangle (50, 40)-(150, 80): the box sits at the edge or centre
// each justification names, and the rectangle becomes the box.
TEST_F(LabelLayoutTest, FreeTextAndTitlesSizeThemselvesToTheirText)
{
    // Across, 35 pixels start at 50, are centred on 100, or end at 150. Down, 24 pixels start at
    // 40, are centred on 60, or end at 80; each first baseline lies 9 below the top of its box.
    const Across across[] = {{'L', 50, 85, 50, 50}, {'M', 83, 117, 90, 83}, {'R', 115, 150, 129, 115}};
    const Down down[] = {{'U', 40, 64, 49, 61}, {'M', 48, 72, 57, 69}, {'L', 56, 80, 65, 77}};
    for (int32_t type : {PFD_T_TEXT, PFD_T_TITLE}) {
        for (const Across &a : across) {
            for (const Down &d : down) {
                SCOPED_TRACE(std::string("type ") + std::to_string(type) + " justified " + a.justify + d.justify);
                const Case c = crossed(a, d);
                // Each combination needs a new object, because the layout replaces the rectangle
                // that the justification is measured from.
                pfd_object *o = node(type, 100, 60, 100, 40);
                ASSERT_NE(o, nullptr);
                expect_layout(o, c);
                const pfd_node_geom *g = node_geom(o);
                EXPECT_EQ((Box{g->left, g->top, g->right, g->bottom}), c.extent);
                EXPECT_EQ((Box{o->rect[0], o->rect[1], o->rect[2], o->rect[3]}), c.extent);
                EXPECT_EQ(g->cx, (c.extent.left + c.extent.right) / 2);
                EXPECT_EQ(o->anchor_y, (c.extent.top + c.extent.bottom) / 2);

                // Laid out again, the text stays where it is.
                pfd_label_layout(widget, o);
                // The second layout starts from the shrunken rectangle. Rounding must not make it
                // creep: the centred box 83 to 117 still has its centre at 100 and gives 83 again.
                EXPECT_EQ(extent_of(o), c.extent) << "moved on a second layout";
            }
        }
    }
}

// A horizontal segment (0, 100)-(200, 100) with its text in the middle, and a vertical one
// (100, 0)-(100, 200) with its text a quarter of the way: line width 1.
TEST_F(LabelLayoutTest, ArrowTextSitsAtItsPlaceAlongTheSegment)
{
    // The text is 12 high and the segment lies at y 100. Above it the box ends at 99, below it the
    // box starts at 101, and centred it covers 94 to 106.
    const Case horizontal[] = {
        {"centred on it", 'M', 'M', {"abc"}, {{90, 103, 21}}, {90, 94, 110, 106}},
        {"above it", 'M', 'U', {"abc"}, {{90, 96, 21}}, {90, 87, 110, 99}},
        {"below it", 'M', 'L', {"abc"}, {{90, 110, 21}}, {90, 101, 110, 113}},
        {"left aligned", 'L', 'M', {"abc", "hello"}, {{83, 97, 21}, {83, 109, 35}}, {83, 88, 118, 112}},
        {"right aligned", 'R', 'M', {"abc"}, {{89, 103, 21}}, {89, 94, 110, 106}},
    };
    pfd_object *flat = arrow({{0, 100}, {200, 100}});
    ASSERT_NE(flat, nullptr);
    for (const Case &c : horizontal) expect_layout(flat, c);
    EXPECT_EQ(flat->anchor_x, 100);
    EXPECT_EQ(flat->anchor_y, 100);

    // Beside a vertical segment it is the horizontal justification that chooses the side: 'L'
    // starts the text 11 pixels to the right of x 100, 'R' ends it 11 to the left. A quarter of
    // 200 puts its middle at y 50.
    const Case vertical[] = {
        {"right of it", 'L', 'M', {"abc"}, {{111, 53, 21}}, {111, 44, 132, 56}},
        {"left of it", 'R', 'M', {"abc"}, {{68, 53, 21}}, {68, 44, 89, 56}},
        {"on it", 'M', 'M', {"abc"}, {{90, 53, 21}}, {90, 44, 110, 56}},
    };
    pfd_object *upright = arrow({{100, 0}, {100, 200}});
    ASSERT_NE(upright, nullptr);
    upright->text_pos = 0.25;
    for (const Case &c : vertical) expect_layout(upright, c);
    EXPECT_EQ(upright->anchor_y, 50);
}

TEST_F(LabelLayoutTest, LayingOutAnyArrowSegmentLaysOutTheWholeChain)
{
    pfd_object *first = arrow({{0, 0}, {0, 100}, {200, 100}});
    ASSERT_NE(first, nullptr);
    pfd_object *second = arrow_geom(first)->next_seg;
    ASSERT_TRUE(set_text(first, "up"));
    ASSERT_TRUE(set_text(second, "abc"));
    first->layout_dirty = second->layout_dirty = 1;
    // The call names the second segment only. The width of 14 for "up" below shows that the first
    // was laid out as well.
    pfd_label_layout(widget, second);
    EXPECT_EQ(first->layout_dirty, 0);
    EXPECT_EQ(second->layout_dirty, 0);
    EXPECT_EQ(second->first_line->x, 90);
    EXPECT_EQ(first->first_line->width, 14);
}

TEST_F(LabelLayoutTest, ExtremeTextsStayWithinSixteenBitCoordinates)
{
    pfd_object *o = node(2, 32000, 32000, 100, 60);
    ASSERT_NE(o, nullptr);
    std::string wide(5000, 'w');
    std::vector<std::string> many(3000, "line");
    ASSERT_TRUE(set_text(o, wide));
    pfd_label_layout(widget, o);
    // The width keeps its full 5000 x 7 = 35000, whereas the right edge, about 32000 + 17500, is
    // beyond a 16-bit coordinate and is held at the largest one.
    EXPECT_EQ(o->first_line->width, 35000);
    EXPECT_EQ(o->extent[2], INT16_MAX);
    EXPECT_LE(o->extent[0], o->extent[2]);

    pfd_object *tall = node(PFD_T_TEXT, 100, 100, 50, 50);
    ASSERT_NE(tall, nullptr);
    ASSERT_TRUE(set_lines(tall, std::vector<std::string_view>(many.begin(), many.end())));
    // Justified to the top, all 3000 x 12 = 36000 pixels run downwards from the top edge and pass
    // 32767. Centred, half of them would go upwards and the last baseline would stay within the
    // range.
    tall->justify_v = 'U';
    pfd_label_layout(widget, tall);
    EXPECT_EQ(tall->line_count, 3000);
    EXPECT_EQ(tall->last_line->y, INT16_MAX) << "baselines past the coordinate range are held at its end";
    EXPECT_EQ(invariants(), "");
}

}  // namespace
