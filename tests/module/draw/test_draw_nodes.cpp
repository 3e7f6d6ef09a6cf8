// test_draw_nodes.cpp: every node type in every shading style and draw mode, on the recorder: order and colours of the calls.
#include "draw_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace drawtest {
namespace {

// Repeats a token with single blanks between the copies. The token may itself hold several calls,
// as type 23 uses it: 3 copies of a polygon and an arc give six calls in alternating order. A
// count of zero gives an empty string, which join then skips.
std::string times(int n, const std::string &token)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? " " : "") + token;
    return out;
}

// Puts one blank between parts and skips empty ones, so the result never gains a leading or
// doubled blank from them. The expected strings are compared with the recorded signature character
// by character, so spacing matters as much as the order of the calls.
std::string join(std::initializer_list<std::string> parts)
{
    std::string out;
    for (const std::string &p : parts) {
        if (p.empty()) continue;
        out += (out.empty() ? "" : " ") + p;
    }
    return out;
}

// What a node of each type draws in mode 1 for the looks plain (0), raised
// (2) and drop shadow (6), before its text; the letters are the roles of
// the object's own colours (see DrawTest::letters).
struct Looks {
    int32_t type;
    std::string plain, raised, shadow;
};

// One filled rounded rectangle in a single role: two rectangles, then four quarter pies. Type 21
// chains this once per layer, so its raised look is 4 layers of 6 calls, 24 in all.
std::string rounded(char c)
{
    return join({"rect1:" + std::string(1, c), "rect1:" + std::string(1, c), times(4, "pie90:" + std::string(1, c))});
}

std::vector<Looks> looks_table()
{
    // Each token is a shape, a colon and one role letter. The number after the x in a polygon
    // token is its point count, so a four-cornered shape is filled with x4 but outlined with x5,
    // because the outline repeats its first point to close itself. The variants ending in s add
    // the shadow layer in role X between the base and the interior.
    const std::string poly4 = "poly5x4:B poly5x4:F poly1x5:O", poly4s = "poly5x4:B poly5x4:X poly5x4:F poly1x5:O";
    const std::string poly5 = "poly5x5:B poly5x5:F poly1x6:O", poly5s = "poly5x5:B poly5x5:X poly5x5:F poly1x6:O";
    const std::string stadium = "rect1:F pie180:F pie180:F line:O line:O arc180:O arc180:O";
    // Differs from the stadium in its second half pie, which is in the background role and so cuts
    // the interior back at one end instead of extending it.
    const std::string drum = "rect1:F pie180:F pie180:B line:O line:O arc180:O arc180:O";
    const std::string display = "poly5x6:F pie180:F poly1x5:O arc180:O";
    const std::string cylinder = "rect1:F pie360:F pie180:F arc360:O arc180:O line:O line:O";
    const std::string rounded_outline = join({times(4, "line:O"), times(4, "arc90:O")});
    // Types 2, 3, 5, 14 and 21 have a raised look of their own, and it ends without an outline.
    // The other rows repeat the plain string there, which states that styles 2 to 5 draw them with
    // no bevel and with the outline kept.
    return {
        {2, "rect1:B rect1:F rect0:O", "rect1:B rect1:X rect1:B poly5x6:S rect1:F",
         "rect1:B poly5x6:X rect1:F rect0:O"},
        {3, "pie360:B pie360:F arc360:O", "pie360:B pie180:S pie180:X pie90:X pie90:S pie360:F",
         "pie360:B pie360:X pie360:B pie360:F arc360:O"},
        {5, "poly5x4:B poly5x4:X poly1x5:O", "poly5x4:B poly5x4:X", "poly5x4:B poly5x4:X poly1x5:O"},
        {6, poly4, poly4, poly4s},
        {7, poly4, poly4, poly4s},
        {8, "poly5x6:B poly5x6:F poly1x7:O", "poly5x6:B poly5x6:F poly1x7:O",
         "poly5x6:B poly5x6:X poly5x6:F poly1x7:O"},
        {9, "rect1:B pie180:B pie180:B " + stadium, "rect1:B pie180:B pie180:B " + stadium,
         "rect1:B pie180:B pie180:B rect1:X pie180:X pie180:X " + stadium},
        {10, "rect1:B " + drum, "rect1:B " + drum, "rect1:B rect1:X pie180:X pie180:B " + drum},
        {11, "rect1:B " + drum, "rect1:B " + drum, "rect1:B rect1:X pie180:X pie180:B " + drum},
        {12, "poly5x6:B pie180:B " + display, "poly5x6:B pie180:B " + display,
         "poly5x6:B pie180:B poly5x6:X pie180:X " + display},
        {13, "poly5x6:B pie180:B " + display, "poly5x6:B pie180:B " + display,
         "poly5x6:B pie180:B poly5x6:X pie180:X " + display},
        {14, "poly5x4:B poly5x4:F poly1x5:O", "poly5x4:B poly5x3:S poly5x3:Z poly5x3:Z poly5x3:X poly5x4:F",
         "poly5x4:B poly5x4:X poly5x4:B poly5x4:F poly1x5:O"},
        {15, poly5, poly5, poly5s},
        {16, poly5, poly5, poly5s},
        {17, poly5, poly5, poly5s},
        {18, poly5, poly5, poly5s},
        {19, poly4, poly4, poly4s},
        {20, "rect1:B pie360:B pie180:B " + cylinder, "rect1:B pie360:B pie180:B " + cylinder,
         "rect1:B pie360:B pie180:B rect1:X pie360:X pie180:X " + cylinder},
        {21, join({rounded('B'), rounded('F'), rounded_outline}), join({rounded('B'), rounded('S'), rounded('X'), rounded('F')}),
         join({rounded('B'), rounded('X'), rounded('B'), rounded('F'), rounded_outline})},
    };
}

// Sunken looks exchange the light and dark roles; hollow styles draw the
// interior in the background colour, and the hollow plain and shadow looks
// draw their outline in the interior colour.
std::string styled(std::string sig, int32_t style)
{
    // Touches just the character after a colon, so letters and digits in shape names stay as they
    // are. Style 5 turns "rect1:X poly5x6:S rect1:F" into "rect1:S poly5x6:X rect1:B".
    for (size_t i = 1; i < sig.size(); ++i) {
        if (sig[i - 1] != ':') continue;
        char &c = sig[i];
        if (style == 4 || style == 5) {
            if (c == 'S') c = 'x';
            else if (c == 'X') c = 's';
        }
        // Odd styles are the hollow ones. The outline changes role for 1 and 7 but not for 3 and
        // 5, so a type that falls back to its plain drawing under a hollow raised or sunken style
        // still expects O.
        if (style & 1) {
            if (c == 'F') c = 'b';
            else if (c == 'O' && (style == 1 || style == 7)) c = 'f';
        }
    }
    // Rewritten roles were held in lower case; this raises them to the letters that the recorded
    // signature uses.
    for (size_t i = 1; i < sig.size(); ++i)
        if (sig[i - 1] == ':' && sig[i] >= 'a' && sig[i] <= 'z') sig[i] = static_cast<char>(sig[i] - 'a' + 'A');
    return sig;
}

// Expected shape of an erase: the calls and their order stay the same and each role becomes the
// background. The text token has to be cut off before the call, since this would turn it into
// "text:B" rather than remove it.
std::string erased(std::string sig)
{
    for (size_t i = 0; i < sig.size(); ++i)
        if (sig[i] == ':' && i + 1 < sig.size()) sig[i + 1] = 'B';
    return sig;
}

struct Case {
    int32_t type, style;
    std::string expected;  // mode 1, text included
};

// Builds 19 table types times 8 styles plus 4 single cases, 156 in all. Both sweeping tests run
// over this list, so a new node type added to looks_table is covered for normal drawing and for
// erasing at once.
std::vector<Case> every_case()
{
    std::vector<Case> cases;
    for (const Looks &l : looks_table()) {
        for (int32_t style = 0; style < 8; ++style) {
            // Clearing the low bit pairs each style with its hollow twin, giving 0, 2, 4 or 6.
            // Looks 2 and 4 share the raised string, and styled() then exchanges the light and
            // dark roles for 4. Style 7, for example, takes the shadow string and makes it hollow.
            const int32_t look = style & ~1;
            const std::string &base = look == 0 ? l.plain : look == 6 ? l.shadow : l.raised;
            cases.push_back({l.type, style, styled(base, style) + " text:T"});
        }
    }
    // These four types are listed with style 0 alone. Types 4 and 22 draw just a base and their
    // text, while type 24 draws its frame in the text role.
    cases.push_back({4, 0, "rect1:B text:T"});
    cases.push_back({22, 0, "rect1:B text:T"});
    cases.push_back({23, 0, times(3, "poly5x3:O arc*:O") + " text:T"});
    cases.push_back({24, 0, "rect0:T text:T"});
    return cases;
}

// Gives these tests their own suite name on the shared fixture. The recorder, widget and defaults
// come from DrawTest; a test that draws several times clears the recorder before each draw it
// inspects, otherwise earlier calls would end up in the signature.
class EveryNode : public DrawTest {};

TEST_F(EveryNode, EachTypeAndStyleDrawsItsShapeInOrderInItsRoles)
{
    for (const Case &c : every_case()) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " style " + std::to_string(c.style));
        pfd_object *o = styled_node(c.type, c.style);
        ASSERT_NE(o, nullptr);
        // Cleared after the node is built, so that the signature starts with the first call of the
        // draw itself.
        recorder().clear();
        pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 0);
        EXPECT_EQ(drawn(o), c.expected) << recorder().dump();
        // Drawing also leaves state behind: the object remembers the mode it was last drawn in,
        // which pfd_draw_drill_marker later relies on, and the widget remembers the object as its
        // current one.
        EXPECT_EQ(o->draw_state, PFD_DRAW_NORMAL);
        EXPECT_EQ(widget->current_object, o);
    }
}

TEST_F(EveryNode, EraseFillsTheExtentThenDrawsTheSameShapeInTheBackgroundWithoutText)
{
    for (const Case &c : every_case()) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " style " + std::to_string(c.style));
        pfd_object *o = styled_node(c.type, c.style);
        ASSERT_NE(o, nullptr);
        recorder().clear();
        pfd_draw_object(widget, o, PFD_DRAW_ERASE, 0);
        // Each case ends in " text:T", so cutting that fixed length leaves the shape alone. The
        // extent fill comes on top of the shape's own base, so a plain rectangle starts with two
        // background rectangles when erased.
        std::string shape = c.expected.substr(0, c.expected.size() - std::string(" text:T").size());
        EXPECT_EQ(drawn(o), "rect1:B " + erased(shape)) << recorder().dump();
        const auto fills = calls_of(duv::DrawOp::rect);
        ASSERT_FALSE(fills.empty());
        // The node spans 100 to 200 and its extent reaches 4 further on each side, 96 to 204.
        // Counting both edges, the width is 204 - 96 + 1 = 109.
        EXPECT_EQ(fills[0].v[0], 96);  // the extent, inclusive of its edges
        EXPECT_EQ(fills[0].v[2], 109);
        EXPECT_EQ(o->draw_state, PFD_DRAW_ERASE);
    }
}

TEST_F(EveryNode, HighlightModesDrawANodeAsNormal)
{
    for (int32_t mode : {PFD_DRAW_HIGHLIGHT, PFD_DRAW_UNHIGHLIGHT}) {
        pfd_object *o = styled_node(2, 6);
        recorder().clear();
        pfd_draw_object(widget, o, mode, 0);
        EXPECT_EQ(drawn(o), "rect1:B poly5x6:X rect1:F rect0:O text:T");
    }
}

// ---- the line settings of the common sequence ------------------------------

TEST_F(EveryNode, BaseInThinLineThenFillAndOutlineWithTheObjectsLine)
{
    // Type 8 in the plain style draws its base, its interior and its outline in turn, so the first
    // line setting belongs to the base and the second to the object's own line.
    pfd_object *o = styled_node(8, 0);
    o->line_width = 5;
    o->line_style = 1;
    recorder().clear();
    pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 0);
    const auto lines = calls_of(duv::DrawOp::set_line);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].to_string(), "set_line width=1 style=0 mode=0");
    EXPECT_EQ(lines[1].to_string(), "set_line width=5 style=1 mode=3");
    EXPECT_EQ(lines.back().to_string(), "set_line width=1 style=0 mode=1");  // the text
}

TEST_F(EveryNode, ThickLinesDropTheStyleOfDiamondsAndRoundedRectangles)
{
    struct LineCase {
        int32_t type, width;
        std::string fill_line;
    };
    // The style survives at width 1 for type 14 and is dropped from width 2 on. The rectangle in
    // the last row is the control: it keeps style 2 even at width 3.
    const LineCase cases[] = {{14, 1, "set_line width=1 style=2 mode=3"}, {14, 2, "set_line width=2 style=0 mode=3"},
                              {21, 3, "set_line width=3 style=0 mode=3"}, {2, 3, "set_line width=3 style=2 mode=3"}};
    for (const LineCase &c : cases) {
        pfd_object *o = styled_node(c.type, 0);
        o->line_width = c.width;
        o->line_style = 2;
        recorder().clear();
        pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 0);
        // Index 1 is the setting made after the thin line of the base, the first one that carries
        // the object's own width and style.
        EXPECT_EQ(calls_of(duv::DrawOp::set_line)[1].to_string(), c.fill_line) << "type " << c.type;
    }
}

// ---- geometry ------------------------------------------------------------------

std::string points_of(const duv::DrawCall &c)
{
    std::string out;
    for (const host_point &p : c.points) out += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return out;
}

TEST_F(EveryNode, PolygonShapesFollowTheShapeCatalogue)
{
    // Node 100..200 by 70..130, centre (150, 100): w 100, h 60.
    struct Shape {
        int32_t type, rotation;
        std::string points;
    };
    // Rotation turns the points about the centre. At 90 degrees an offset (x, y) becomes (-y, x):
    // the corner (100,70) of type 19 is (-50,-30) from the centre, turns to (30,-50) and lands on
    // (180,50). At 180 degrees both signs flip, so (100,100) of type 7 becomes (200,100). The
    // starting point and the direction of travel are part of the check.
    const Shape shapes[] = {
        {5, 0, "(100,100)(150,70)(200,100)(150,130)"},
        {6, 0, "(114,70)(200,70)(186,130)(100,130)"},
        {7, 0, "(100,100)(200,70)(200,130)(100,130)"},
        {8, 0, "(130,70)(170,70)(200,100)(170,130)(130,130)(100,100)"},
        {15, 0, "(100,130)(100,100)(150,70)(200,100)(200,130)"},
        {16, 0, "(170,70)(200,100)(170,130)(100,130)(100,70)"},
        {17, 0, "(130,70)(200,70)(200,130)(130,130)(100,100)"},
        {18, 0, "(200,70)(200,100)(150,130)(100,100)(100,70)"},
        {19, 0, "(100,70)(200,70)(186,130)(114,130)"},
        {19, 90, "(180,50)(180,150)(120,136)(120,64)"},
        {7, 180, "(200,100)(100,130)(100,70)(200,70)"},
        {5, 90, "(100,100)(150,70)(200,100)(150,130)"},  // the plain diamond never rotates
    };
    for (const Shape &s : shapes) {
        pfd_object *o = styled_node(s.type, 0);
        node_geom(o)->rotation = s.rotation;
        recorder().clear();
        pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 0);
        const auto polys = calls_of(duv::DrawOp::polygon);
        ASSERT_FALSE(polys.empty());
        // The first polygon is the base and the last is the outline. The outline must have the
        // same points in the same order, followed by the first one again.
        EXPECT_EQ(points_of(polys[0]), s.points) << "type " << s.type << " rotated " << s.rotation;
        EXPECT_EQ(points_of(polys.back()), s.points + s.points.substr(0, s.points.find(')') + 1));
    }
}

TEST_F(EveryNode, EllipseRadiiAreAtLeastOne)
{
    pfd_object *o = styled_node(3, 0);
    auto *g = node_geom(o);
    // The horizontal distance from the centre to the right edge becomes 0, and the radius must
    // come out as 1 instead. The vertical one is untouched and stays at 30, half the height of 60.
    g->cx = g->right;  // centre not left of the right edge
    recorder().clear();
    pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 0);
    const auto arcs = calls_of(duv::DrawOp::arc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].v[2], 1);
    EXPECT_EQ(arcs[0].v[3], 30);
}

TEST_F(EveryNode, RaisedRectangleBandsUseTheBevelWidths)
{
    pfd_object *o = styled_node(2, 2);
    // With a bevel of 5 the inner rectangle starts at 100 + 5 and 70 + 5 and loses 5 on both
    // sides: 100 - 10 = 90 wide and 60 - 10 = 50 high.
    o->style_width = 5;
    recorder().clear();
    pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 0);
    const auto rects = calls_of(duv::DrawOp::rect);
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects[2].to_string(), "rect 105 75 90 50 fill=1");  // inner, in the background
    EXPECT_EQ(rects[3].to_string(), "rect 105 75 90 50 fill=1");  // the interior
    // The S band is one six-point polygon along the left and top edges: three outer corners, then
    // three inner ones on the way back, 5 further in. The other two sides show the X rectangle
    // drawn beneath it.
    EXPECT_EQ(points_of(calls_of(duv::DrawOp::polygon)[0]), "(100,130)(100,70)(200,70)(195,75)(105,75)(105,125)");
}

TEST_F(EveryNode, DropShadowOfPolygonShapesIsOffsetByTheDefaultStyleWidth)
{
    defaults->style_width = 7;
    pfd_object *o = styled_node(19, 6);
    recorder().clear();
    pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 0);
    // Polygon 0 is the base and polygon 1 the shadow. Each point moves by 7 in both directions, so
    // (100,70) becomes (107,77).
    EXPECT_EQ(points_of(calls_of(duv::DrawOp::polygon)[1]), "(107,77)(207,77)(193,137)(121,137)");
}

// ---- colour roles ------------------------------------------------------------------

TEST_F(EveryNode, HollowNodeWhoseInteriorIsTheBackgroundKeepsItsLineColour)
{
    pfd_object *o = styled_node(2, 7);
    const host_color own_fill = o->fill_color;
    // A hollow shadow style normally outlines in the interior colour. With a white interior on the
    // white background that outline would vanish, so the line colour is used instead. Restoring
    // the interior on the same object brings the F outline back, so the choice is made afresh at
    // each draw.
    o->fill_color = white;
    recorder().clear();
    pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 0);
    EXPECT_EQ(drawn(o), "rect1:B poly5x6:X rect1:B rect0:O text:T");
    o->fill_color = own_fill;
    recorder().clear();
    pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 0);
    EXPECT_EQ(drawn(o), "rect1:B poly5x6:X rect1:B rect0:F text:T");
}

TEST_F(EveryNode, PrintColourOptionsDrawBlackOnWhiteOrWhiteOnBlackAndRestoreTheLook)
{
    struct Option {
        int32_t xopts, style;
        std::string expected;
    };
    // Under either option the raised and sunken styles 2 and 5 come out with the call sequence of
    // the drop shadow look, while style 0 keeps the plain one. The interior always takes the paper
    // colour, and shadow, outline and text take the ink.
    const Option options[] = {
        {1, 2, "rect1:B poly5x6:K rect1:B rect0:K text:K"},
        {1, 0, "rect1:B rect1:B rect0:K text:K"},
        {2, 2, "rect1:K poly5x6:B rect1:K rect0:B text:B"},
        {2, 5, "rect1:K poly5x6:B rect1:K rect0:B text:B"},
    };
    for (const Option &c : options) {
        pfd_object *o = styled_node(2, c.style);
        // A copy of the object from before the draw. The print options change the colours and the
        // style during drawing, and the checks below need each of them back at its old value, or
        // one print would alter the diagram for good.
        const pfd_object before = *o;
        defaults->xopts = c.xopts;
        recorder().clear();
        pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 0);
        defaults->xopts = 0;
        // 'B' is white whatever the background, so option 2 shows its paper as K.
        EXPECT_EQ(drawn(o), c.expected) << "XOPTS " << c.xopts << " style " << c.style;
        EXPECT_EQ(o->shape_style, before.shape_style);
        EXPECT_EQ(o->fill_color, before.fill_color);
        EXPECT_EQ(o->line_color, before.line_color);
        EXPECT_EQ(o->text_color, before.text_color);
        EXPECT_EQ(o->s_color, before.s_color);
        EXPECT_EQ(o->x_color, before.x_color);
        EXPECT_EQ(o->z_color, before.z_color);
    }
}

TEST_F(EveryNode, ErrorObjectsDrawInTheErrorColours)
{
    const host_color err_line = rgb(0xFF0000), err_fill = rgb(0xFFE0E0), err_s = rgb(0x00FF00), err_x = rgb(0x0000FF),
                     err_z = rgb(0x00FFFF);
    defaults->error_line = err_line;
    defaults->error_fill = err_fill;
    defaults->error_s = err_s;
    defaults->error_x = err_x;
    defaults->error_z = err_z;
    pfd_object *o = styled_node(2, 2);
    o->error = 1;
    recorder().clear();
    pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 0);
    // Lower-case letters for the error colours keep them apart from the object's own roles in the
    // signature. No r or z is expected, because the raised rectangle has no outline and no Z
    // layer.
    std::map<host_color, char> names = letters(o);
    names[err_line] = 'r';
    names[err_fill] = 'f';
    names[err_s] = 's';
    names[err_x] = 'x';
    names[err_z] = 'z';
    // The text keeps the object's own colour.
    EXPECT_EQ(signature(recorder().calls(), names), "rect1:B rect1:x rect1:B poly5x6:s rect1:f text:T");
}

TEST_F(EveryNode, ErrorColoursAreResolvedOnceWhenNoneAreSet)
{
    pfd_object *o = styled_node(2, 0);
    o->error = 1;
    recorder().clear();
    pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 0);
    // Zero stands for an error colour not yet resolved. The first draw has to fill it in with full
    // red and no green, on the 16-bit channel scale, and the second draw must keep the value.
    ASSERT_NE(defaults->error_line, 0u);
    uint16_t r = 0, g = 0, b = 0;
    ASSERT_EQ(duv::ops::host_color_rgb(defaults->error_line, &r, &g, &b), HOST_OK);
    EXPECT_EQ(r, 0xFFFF);
    EXPECT_EQ(g, 0);
    const host_color first = defaults->error_line;
    pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 0);
    EXPECT_EQ(defaults->error_line, first);
}

TEST_F(EveryNode, GrayedObjectsDrawTheirInkInGrey)
{
    pfd_object *o = styled_node(2, 0);
    o->gray = 1;
    recorder().clear();
    pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 0);
    // Outline and text turn grey, while the base and the interior keep their colours.
    EXPECT_EQ(drawn(o), "rect1:B rect1:F rect0:G text:G");
}

TEST_F(EveryNode, DragsWithNegativeScrollStepDrawBevelledShapesHollow)
{
    // Both conditions are set here: a drag in progress and a negative scroll step. The raised
    // rectangle then draws exactly as style 1 would, with no bevel, while the drop shadow hexagon
    // is unaffected.
    widget->dragging = 1;
    widget->psinc = -1;
    pfd_object *rect = styled_node(2, 2);
    pfd_object *hexagon = styled_node(8, 6);
    recorder().clear();
    pfd_draw_object(widget, rect, PFD_DRAW_NORMAL, 0);
    EXPECT_EQ(drawn(rect), "rect1:B rect1:B rect0:F text:T");
    recorder().clear();
    pfd_draw_object(widget, hexagon, PFD_DRAW_NORMAL, 0);
    EXPECT_EQ(drawn(hexagon), "poly5x6:B poly5x6:X poly5x6:F poly1x7:O text:T");
}

// ---- pending moves, layout, suppression ----------------------------------------------

TEST_F(EveryNode, PendingMoveRelocatesTheNodeForGood)
{
    pfd_object *o = styled_node(2, 0);
    o->first_line->x = 120;
    o->first_line->y = 105;
    // The offset is added to the stored geometry, not just to the drawn coordinates. Centre,
    // edges, rectangle, extent, anchor and text line must shift together by 5, and the vertical
    // values stay as they were because move_dy was not set.
    widget->move_dx = 5;
    pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 0);
    const auto *g = node_geom(o);
    EXPECT_EQ(g->cx, 155);
    EXPECT_EQ(g->left, 105);
    EXPECT_EQ(g->right, 205);
    EXPECT_EQ(g->top, 70);
    EXPECT_EQ(o->rect[0], 105);
    EXPECT_EQ(o->rect[2], 205);
    EXPECT_EQ(o->first_line->x, 125);
    EXPECT_EQ(o->first_line->y, 105);
    EXPECT_EQ(o->extent[0], 101);
    EXPECT_EQ(o->extent[2], 209);
    EXPECT_EQ(o->anchor_x, 155);
    // With the offset back at 0 a further draw must leave the node at 105, which shows that the
    // move was stored once and is not applied again.
    widget->move_dx = 0;
    pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 0);
    EXPECT_EQ(node_geom(o)->left, 105);
}

TEST_F(EveryNode, NothingIsDrawnWhileSuppressedOrWithoutADeviceButTheMoveIsApplied)
{
    pfd_object *o = styled_node(2, 0);
    for (int variant = 0; variant < 2; ++variant) {
        // The first pass suspends repainting with a device present; the second has repainting on
        // but no device. Each applies a vertical move of 3, so the top goes 70, 73, 76.
        widget->repaint_suspended = variant == 0;
        host_device *device = widget->draw_device;
        if (variant == 1) widget->draw_device = nullptr;
        widget->move_dy = 3;
        recorder().clear();
        pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 1);
        EXPECT_TRUE(recorder().calls().empty());
        widget->draw_device = device;
    }
    widget->repaint_suspended = 0;
    EXPECT_EQ(node_geom(o)->top, 76);
    // Repainting and the device are restored by now, so neither of them is what stops this call.
    // Getting past it is the check.
    pfd_draw_object(widget, nullptr, PFD_DRAW_NORMAL, 1);  // a null object does nothing
}

TEST_F(EveryNode, ClipFlagClipsToTheDrawingAreaRightOfTheStrip)
{
    pfd_object *o = styled_node(2, 0);
    for (int visible = 0; visible < 2; ++visible) {
        widget->palette_visible = static_cast<uint8_t>(visible);
        recorder().clear();
        // The last argument asks for clipping. With the strip visible the left limit moves from 2
        // to 37, and the other three limits stay the same.
        pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 1);
        const auto clips = calls_of(duv::DrawOp::clip);
        ASSERT_EQ(clips.size(), 1u);
        EXPECT_EQ(clips[0].to_string(), visible ? "clip [37 0 639 479]" : "clip [2 0 639 479]");
    }
}

TEST_F(EveryNode, UnknownTypesGetOnlyTheirText)
{
    pfd_object *o = styled_node(2, 0);
    // Changed after creation, so the object still has the geometry and text of a rectangle. An
    // unknown type gets not even a base fill.
    o->type = 99;
    recorder().clear();
    pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 0);
    EXPECT_EQ(drawn(o), "text:T");
}

// ---- drill-down marker -------------------------------------------------------------------

TEST_F(EveryNode, DrillMarkerSitsWhereTheTypeSays)
{
    struct Marker {
        int32_t type, style;
        int32_t x, y;
        bool clears_behind;
    };
    // Node 100..200 by 70..130, centre (150, 100); bevel width 3 on style 2.
    const Marker markers[] = {
        {2, 0, 188, 118, false}, {2, 2, 185, 115, false}, {3, 0, 189, 125, true},  {6, 0, 192, 120, false},
        {7, 0, 188, 118, false}, {8, 0, 186, 120, false},  {9, 0, 195, 125, false}, {10, 0, 162, 118, false},
        {11, 0, 128, 118, false}, {12, 0, 188, 92, false}, {13, 0, 188, 92, false}, {14, 0, 166, 120, true},
        {16, 0, 186, 120, false}, {18, 0, 166, 120, false}, {19, 0, 192, 120, false}, {20, 0, 188, 112, false},
        {23, 0, 189, 125, false},
    };
    for (const Marker &m : markers) {
        SCOPED_TRACE("type " + std::to_string(m.type));
        pfd_object *o = styled_node(m.type, m.style);
        subdiagram(o);
        recorder().clear();
        pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 0);
        const auto rects = calls_of(duv::DrawOp::rect);
        ASSERT_GE(rects.size(), 2u);
        // The marker is two unfilled squares of 8 and 6 sharing one top left corner. Types 3 and
        // 14 first fill a 10 by 10 square that starts one pixel further up and left.
        const std::string big = "rect " + std::to_string(m.x) + " " + std::to_string(m.y) + " 8 8 fill=0";
        const std::string small = "rect " + std::to_string(m.x) + " " + std::to_string(m.y) + " 6 6 fill=0";
        EXPECT_EQ(rects[rects.size() - 2].to_string(), big);
        EXPECT_EQ(rects.back().to_string(), small);
        if (m.clears_behind) {
            EXPECT_EQ(rects[rects.size() - 3].to_string(),
                      "rect " + std::to_string(m.x - 1) + " " + std::to_string(m.y - 1) + " 10 10 fill=1");
        }
        const std::string sig = drawn(o);
        // The last 22 characters are exactly the two marker squares and the text, so the marker
        // must come after the shape and directly before the text.
        EXPECT_EQ(sig.substr(sig.size() - 22), "rect0:T rect0:T text:T");
    }
}

TEST_F(EveryNode, DiamondAndBlankNeverGetAMarker)
{
    for (int32_t type : {5, 22}) {
        pfd_object *o = styled_node(type, 0);
        subdiagram(o);
        recorder().clear();
        pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 0);
        // Element 4 of a rectangle call is its fill flag. Neither type draws an unfilled rectangle
        // of its own, so one found here could only be the marker.
        for (const auto &r : calls_of(duv::DrawOp::rect)) EXPECT_NE(r.v[4], 0) << r;
    }
}

TEST_F(EveryNode, RedrawingOnlyTheMarkerFollowsTheDrawState)
{
    pfd_object *o = styled_node(4, 0);
    subdiagram(o);
    // For type 4 the marker follows the text instead of the node's edge: the line ends at 100 + 14
    // = 114 and the marker sits 4 to the right and 4 below its y, at (118, 94).
    o->first_line->x = 100;
    o->first_line->y = 90;
    o->first_line->width = 14;
    pfd_draw_object(widget, o, PFD_DRAW_NORMAL, 0);
    recorder().clear();
    pfd_draw_drill_marker(widget, o);
    EXPECT_EQ(drawn(o), "rect0:T rect0:T");
    EXPECT_EQ(calls_of(duv::DrawOp::rect)[0].to_string(), "rect 118 94 8 8 fill=0");
    // Set by hand to imitate an object that was last erased. The marker function takes no mode
    // argument and picks the text or background colour from this field.
    o->draw_state = PFD_DRAW_ERASE;
    recorder().clear();
    pfd_draw_drill_marker(widget, o);
    EXPECT_EQ(drawn(o), "rect0:B rect0:B");
}

}  // namespace
}  // namespace drawtest
