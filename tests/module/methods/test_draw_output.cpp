// Output to the current device (method 306): the host draws the widget onto the device current for
// drawing, with the pointer busy, refreshing held, the instance's enabled flag cleared and the
// task's output setting overridden for the call.
#include "module/methods/method_fixture.h"

#include "core/op_tables.h"
#include "gfx/gfx_context.h"
#include "gfx/recorder.h"

#include <algorithm>
#include <string>

namespace {

using methodtest::Arg;
using methodtest::MethodTest;

// Runs method 306 against recorder devices, whose text dumps show what was drawn, and against the
// widget's outputs() log, whose entries hold the host state as it stood during the drawing.
// Setting an entry beside the state after the call shows what was changed for the call only: this
// flag, the pointer, the refresh hold and the task's output setting. The device selected for
// drawing is shared through duv::gfx(), so each case selects its own and TearDown drops the last.
constexpr uint32_t kEnabled = 0x40000u;

class DrawOutputTest : public MethodTest {
protected:
    // The selected recorder is a local of the test body and is gone by now, so the selection is
    // dropped before the fixture closes the widget.
    void TearDown() override
    {
        duv::gfx().select(nullptr);
        MethodTest::TearDown();
    }

    // Two nodes joined by an arrow.
    void build_diagram()
    {
        // Nodes are given by centre and size but recorded by corner: centre 100, 100 with 60 by 40
        // becomes "rect 70 80 60 40". The arrow runs between the facing edges, 100 + 30 = 130 to
        // 300 - 30 = 270.
        pfd_object *a = node(2, 100, 100, 60, 40, "A");
        pfd_object *b = node(2, 300, 100, 60, 40, "B");
        arrow({{130, 100}, {270, 100}}, a, b);
    }

    // The cast is unchecked and relies on the fixture's window drawing to a recorder.
    duv::RecorderDevice &screen() { return static_cast<duv::RecorderDevice &>(*w->window().device()); }

    // A substring search, so other calls and their order do not matter.
    static bool holds(const duv::RecorderDevice &device, const std::string &call)
    {
        const std::string dump = device.dump();
        return dump.find(call) != std::string::npos;
    }
};

TEST_F(DrawOutputTest, TheWidgetIsDrawnOntoTheCurrentDeviceWithTheHostStateHeldMeanwhile)
{
    build_diagram();
    struct Case {
        const char *what;
        bool own_device;   // a device selected for drawing; else the window's own
        bool enabled;      // instance flag 0x40000 before the call
    };
    const Case cases[] = {
        {"a selected recorder, enabled instance", true, true},
        {"a selected recorder, disabled instance", true, false},
        {"the window's device", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        duv::RecorderDevice output(400, 300);
        duv::RecorderDevice &target = c.own_device ? output : screen();
        // Selecting null makes the window's own device the current one.
        duv::gfx().select(c.own_device ? output.record() : nullptr);
        // The screen recorder outlives the cases, so what an earlier one drew has to go; output is
        // new each time round.
        screen().clear();
        // Only the enabled bit is changed. The flags are saved next, so the check after the call
        // also catches a disabled instance that comes back enabled.
        w->instance()->flags = c.enabled ? (w->instance()->flags | kEnabled) : (w->instance()->flags & ~kEnabled);
        const uint32_t flags = w->instance()->flags;
        const size_t before = w->outputs().size();

        EXPECT_EQ(call(306, {Arg::text("Quarterly flow")}), HOST_OK);

        EXPECT_TRUE(holds(target, "rect 70 80 60 40")) << target.dump();
        EXPECT_TRUE(holds(target, "rect 270 80 60 40")) << target.dump();
        EXPECT_TRUE(holds(target, "line 130 100 270 100")) << target.dump();
        if (c.own_device) {
            EXPECT_FALSE(holds(screen(), "rect 70 80 60 40")) << "nothing of it on the screen";
        }

        // The log grows from case to case, so the count is relative, and the assertion keeps
        // back() from reading an old entry.
        ASSERT_EQ(w->outputs().size(), before + 1);
        const duv::DrawnOutput &out = w->outputs().back();
        EXPECT_EQ(out.title, "Quarterly flow");
        EXPECT_EQ(out.device, target.record());
        EXPECT_EQ(out.pointer_shape, 1) << "busy while drawing";
        EXPECT_TRUE(out.refresh_suspended);
        EXPECT_EQ(out.instance_flags & kEnabled, 0u);

        EXPECT_EQ(duv::gfx().pointer_shape(), 2);
        EXPECT_EQ(w->window().refresh_suspended, 0);
        EXPECT_EQ(w->instance()->flags, flags);
        EXPECT_EQ(&duv::gfx().current(), static_cast<duv::Device *>(&target)) << "the same device is current after";
    }
}

TEST_F(DrawOutputTest, ANumericOverrideIsTheTaskOutputSettingForTheCallOnly)
{
    struct Case {
        int32_t override_value;
        int32_t during;
    };
    // A nonzero override replaces the task's 3 during the call; 0 means no override, so 3 stays in
    // force.
    const Case cases[] = {{7, 7}, {0, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.override_value);
        w->task()->output_setting = 3;
        w->hwo()->output_override = c.override_value;
        EXPECT_EQ(call(306, {Arg::text("")}), HOST_OK);
        ASSERT_FALSE(w->outputs().empty());
        EXPECT_EQ(w->outputs().back().output_setting, c.during);
        EXPECT_EQ(w->task()->output_setting, 3);
    }
}

TEST_F(DrawOutputTest, BadArgumentsAndEndedWidgetsAreRefused)
{
    EXPECT_EQ(call(306, {}), HOST_E_ARGCOUNT);
    EXPECT_EQ(call(306, {Arg::num(1)}), HOST_E_TYPE);
    EXPECT_TRUE(w->outputs().empty()) << "a refused fetch draws nothing";

    host_widget_object *hwo = w->hwo();
    // A null title is accepted only with length 0, and a negative length is refused even with
    // text.
    EXPECT_EQ(duv::ops::host_obj_draw(nullptr, "x", 1), HOST_E_RANGE);
    EXPECT_EQ(duv::ops::host_obj_draw(hwo, nullptr, 2), HOST_E_RANGE);
    EXPECT_EQ(duv::ops::host_obj_draw(hwo, "x", -1), HOST_E_RANGE);
    EXPECT_EQ(duv::ops::host_obj_draw(hwo, nullptr, 0), HOST_OK);
    w->destroy();
    EXPECT_EQ(duv::ops::host_obj_draw(hwo, "x", 1), HOST_E_BADLIST);
    // The single entry comes from the accepted call with the empty title; the call after destroy()
    // added none.
    EXPECT_EQ(w->outputs().size(), 1u);
}

}  // namespace
