// Display set-up (methods 154 and 270): the widget keeps its class's registered callback, the one
// the class's anchor holds, so that the callback can be run for its instance.
#include "module/methods/method_fixture.h"

#include "core/host.h"
#include "objects/objects.h"

#include <algorithm>
#include <cstring>

namespace {

using methodtest::MethodTest;

class DisplaySetupTest : public MethodTest {};

using run_label_fn = int32_t (*)(host_widget_object *, void *, host_instance *);

TEST_F(DisplaySetupTest, TheWidgetHoldsTheClassCallbackForItsInstance)
{
    for (int32_t method : {154, 270}) {
        SCOPED_TRACE(method);
        open_widget(0);
        widget->class_callback = nullptr;
        call(method);
        host_cb_handle *handle = widget->class_callback;
        ASSERT_NE(handle, nullptr);
        EXPECT_FALSE(handle->released);
        const auto &registered = host->callbacks();
        EXPECT_TRUE(
            std::any_of(registered.begin(), registered.end(), [&](const auto &cb) { return cb.get() == handle; }));
        EXPECT_EQ(widget->instance, w->instance());

        // Run through the handle for the instance, it reports the label a run-mode click left.
        std::memcpy(widget->run_label.text, "PUMP", 4);
        widget->run_label.length = 4;
        duv::objects().sent().clear();
        reinterpret_cast<run_label_fn>(handle->routine)(w->hwo(), nullptr, w->instance());
        const auto &sent = duv::objects().sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].name, "_RUN_NODE_LABEL_");
        EXPECT_EQ(sent[0].target, w->instance()->list);
    }
}

TEST_F(DisplaySetupTest, EveryInstanceOfTheClassGetsTheSameHandle)
{
    call(154);
    host_cb_handle *first = widget->class_callback;
    ASSERT_NE(first, nullptr);
    pfd_widget *first_widget = widget;
    open_widget(0);
    call(154);
    EXPECT_NE(widget, first_widget);
    EXPECT_EQ(widget->class_callback, first);
}

}  // namespace
