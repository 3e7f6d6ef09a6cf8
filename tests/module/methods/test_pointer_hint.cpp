// The pointer hint (method 452): palette hints, edit-mode shapes (TRCKOBJ) and run-mode hot tracking.
#include "gfx/gfx_context.h"
#include "module/methods/method_fixture.h"

namespace {

using methodtest::Arg;
using methodtest::MethodTest;

class PointerHintTest : public MethodTest {
protected:
    int32_t shape_at(int x, int y)
    {
        // -99 is put in first as a marker. If it comes back, method 452 has set no shape at all,
        // which is a different result from setting the normal shape 2.
        duv::gfx().set_pointer_shape(-99);
        EXPECT_EQ(call(452, {Arg::num(x), Arg::num(y)}), 0);
        return duv::gfx().pointer_shape();
    }
    std::string hint_line() { return std::string(duv::messages().line(w->hwo())); }
};

TEST_F(PointerHintTest, OverThePaletteEachEntryShowsItsHint)
{
    ASSERT_EQ(widget->palette_visible, 1);
    // Gives the palette's region a shape of its own, so that the 16 expected below can be told
    // from the shapes the method picks elsewhere.
    w->window().region()->pointer_shape = 16;
    struct Case {
        int y;
        int32_t hint;
    };
    // Entries from the top: shape tools, then 35 (shadow style 6) down to 27 (go back).
    const Case cases[] = {{10, 249}, {130, 263}, {150, 247}, {170, 245}, {190, 243},
                          {210, 241}, {225, 236}, {240, 233}, {260, 231}, {290, 253}};
    // y picks the entry, and the hint line must equal message c.hint of set 555. A gap between two
    // tested values is not a boundary, as the points merely lie somewhere inside their entries.
    for (const Case &c : cases) {
        EXPECT_EQ(shape_at(20, c.y), 16) << c.y;
        EXPECT_EQ(hint_line(), duv::messages().format(555, c.hint)) << c.y;
        EXPECT_EQ(widget->hint_shown, 1);
    }
    // Across, the palette takes x from 6 to 40: 5 and 41 already give the normal shape.
    EXPECT_EQ(shape_at(6, 10), 16) << "left edge + 5 is outside, + 6 inside";
    EXPECT_EQ(shape_at(200, 10), 2) << "outside the palette the pointer is normal";
    EXPECT_EQ(hint_line(), "") << "and the hint line is cleared";
    EXPECT_EQ(widget->hint_shown, 0);
    EXPECT_EQ(shape_at(5, 10), 2);
    EXPECT_EQ(shape_at(40, 10), 16);
    EXPECT_EQ(shape_at(41, 10), 2);
}

TEST_F(PointerHintTest, HintsFollowTheSettingsTheyDescribe)
{
    // These settings change the hints at positions already used above: y 260 goes from 231 to 232,
    // y 240 from 233 to 234, y 225 from 236 to 237 and y 290 from 253 to 252.
    defaults->xdrag = 0;
    defaults->fixed = 1;
    widget->arrow_head_choice = 'B';
    widget->compress_level = 1;
    // The returned shape is dropped, as the call is made for the hint line it leaves behind.
    shape_at(20, 260);
    EXPECT_EQ(hint_line(), duv::messages().format(555, 232));
    shape_at(20, 240);
    EXPECT_EQ(hint_line(), duv::messages().format(555, 234));
    shape_at(20, 225);
    EXPECT_EQ(hint_line(), duv::messages().format(555, 237));
    shape_at(20, 290);
    EXPECT_EQ(hint_line(), duv::messages().format(555, 252));
    EXPECT_EQ(shape_at(20, 10), 2) << "shape entries have no hint in the compressed view";
}

TEST_F(PointerHintTest, EditModeShapesAroundASelectedGrowableNode)
{
    widget->trckobj = 1;
    pfd_object *n = node(2, 200, 150, 60, 40, "N");  // 170..230 x 130..170
    n->selected = 1;
    n->growable = 1;
    struct Case {
        int x, y;
        int32_t shape;
        const char *what;
    };
    // The points lie just outside the node: 167 is 170 - 3, 127 is 130 - 3 and 233 is 230 + 3. 160
    // is 10 away from the left edge and no longer counts, since the margin's own edge is excluded.
    const Case cases[] = {
        {167, 130, 12, "left of the top-left corner"},
        {167, 150, 10, "left, level with the centre"},
        {200, 127, 11, "above, level with the centre"},
        {233, 150, 10, "right, level with the centre"},
        {200, 173, 11, "below, level with the centre"},
        {233, 172, 12, "right of the bottom-right corner"},
        {160, 150, 2, "on the frame margin (strictly inside only)"},
    };
    for (const Case &c : cases) EXPECT_EQ(shape_at(c.x, c.y), c.shape) << c.what;
    n->growable = 0;
    EXPECT_EQ(shape_at(167, 130), 3) << "a node that cannot grow has no resize shapes";
}

TEST_F(PointerHintTest, InsideAMoveableNodeTheShapeFollowsXdrag)
{
    widget->trckobj = 1;
    pfd_object *n = node(2, 200, 150, 60, 40, "N");
    defaults->xdrag = 0;
    EXPECT_EQ(shape_at(200, 150), 3);
    defaults->xdrag = 1;
    EXPECT_EQ(shape_at(200, 150), 5);
    // xdrag is still 1 here, so the change from 5 back to 3 comes from moveable alone.
    n->moveable = 0;
    EXPECT_EQ(shape_at(200, 150), 3);
    widget->trckobj = 0;
    EXPECT_EQ(shape_at(200, 150), 2) << "without TRCKOBJ the pointer is normal";
}

TEST_F(PointerHintTest, ArrowSegmentsUnderThePointer)
{
    widget->trckobj = 1;
    // Sets how near an end counts as an end. The head is at x 300: 295 is 5 away and gives 12,
    // while 294 is 6 away and gives 2.
    defaults->click_tolerance = 6;
    pfd_object *a = arrow({{100, 100}, {300, 100}});
    arrow_geom(a)->perp = 0;
    EXPECT_EQ(shape_at(200, 101), 3) << "an unselected segment";
    a->selected = 1;
    EXPECT_EQ(shape_at(200, 101), 2) << "a selected segment away from its ends";
    EXPECT_EQ(shape_at(102, 100), 12) << "near its tail";
    EXPECT_EQ(shape_at(295, 100), 12) << "near its head";
    EXPECT_EQ(shape_at(294, 100), 2) << "the tolerance is strict";
    arrow_geom(a)->perp = 1;
    EXPECT_EQ(shape_at(200, 101), 11) << "a horizontal segment of a perpendicular arrow";
    // A count of 1 stands for two selected objects. The same point that gave 11 for a single
    // selection now gives 5.
    widget->selection_count = 1;
    EXPECT_EQ(shape_at(200, 101), 5);
}

TEST_F(PointerHintTest, ARunningFrameWithUndocOnlyTracksHotObjects)
{
    open_widget(json_list(R"({"UNDOC": 1, "TRCKHOT": 0})"), true);
    pfd_object *n = node(2, 200, 150, 60, 40, "N");
    EXPECT_EQ(shape_at(200, 150), -99) << "TRCKHOT off: no pointer shape";
    // The position is recorded even though no shape is set.
    EXPECT_EQ(widget->pointer.x, 200);
    EXPECT_EQ(widget->pointer.y, 150);
    EXPECT_EQ(shape_at(20, 10), -99) << "and no palette hint";
    EXPECT_EQ(hint_line(), "");

    defaults->trckhot = 1;
    // Tracking needs both flags, the one in the defaults and the one on the object; clearing the
    // object's flag below brings back the normal shape.
    n->trckhot = 1;
    EXPECT_EQ(shape_at(200, 150), 3) << "a hot object";
    n->trckhot = 0;
    EXPECT_EQ(shape_at(200, 150), 2);
}

}  // namespace
