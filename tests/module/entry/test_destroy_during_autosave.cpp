// An application that ends the widget from its autosave hook: the widget asked for the save in
// the middle of an event, so the host ends the instance at once but frees its records only when
// the event call returns, and the widget touches nothing of itself after the save. Both ways of
// saving: host_win_autosave (the window's) and "_PRETERM_" to the instance list (while the frame
// runs).
#include "entry/widget.h"
#include "lists/list_store.h"
#include "messages/message_center.h"
#include "model/model.h"
#include "objects/objects.h"
#include "support/widget_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::event_at;
using testsupport::message_issued;
using testsupport::WidgetTest;

constexpr uint32_t kLiveInstanceList = 0x8000u;

pfd_widget *record_of(duv::WidgetHost *w) { return static_cast<pfd_widget *>(w->widget()); }

duv::ScriptedEvent typed(const std::string &text)
{
    duv::ScriptedEvent e;
    e.code = 1009;
    e.has_position = false;
    e.key_class = 0;
    e.key_text = text;
    return e;
}

bool list_lives(host_list_id id)
{
    const host_list *l = duv::lists().get(id);
    return l && (l->flags & kLiveInstanceList);
}

struct SaveCase {
    const char *name;
    bool frame_runs;  // "_PRETERM_" to the instance list, else host_win_autosave
    bool destroys;    // the hook ends the widget
};

void PrintTo(const SaveCase &c, std::ostream *out) { *out << c.name; }

const SaveCase kSaves[] = {
    {"window_autosave_destroys", false, true},
    {"frame_preterm_destroys", true, true},
    {"window_autosave_keeps", false, false},
    {"frame_preterm_keeps", true, false},
};

class DestroyDuringAutosave : public WidgetTest, public ::testing::WithParamInterface<SaveCase> {
protected:
    // A set-up widget with a current node, saving after every change.
    duv::WidgetHost *editing_widget(bool frame_runs)
    {
        duv::WidgetHost *w = make_widget(600, 400, frame_runs);
        if (!w) return nullptr;
        set_up(w);
        pfd_widget *widget = record_of(w);
        w->make_current();
        pfd_object *node = pfd_create_node(widget, 2, 300, 200, 200, 100);
        if (!node) return nullptr;
        pfd_list_append(widget, node);
        widget->current_object = node;
        widget->autosave = 1;
        widget->confirm = 1;
        if (frame_runs) widget->edit_mode = 1;  // editing while the frame runs
        return w;
    }
};

TEST_P(DestroyDuringAutosave, TheWidgetEndsAfterTheEventAndRefusesEverythingAfterwards)
{
    const SaveCase &c = GetParam();
    const testsupport::HostHoldings before = holdings();
    duv::WidgetHost *w = editing_widget(c.frame_runs);
    ASSERT_NE(w, nullptr) << last_error;
    const host_list_id list = w->list();

    int hooked = 0, other_hook = 0;
    std::string inside;  // what the hook saw of the widget after destroying it
    auto hook = [&](duv::WidgetHost &saving) {
        ++hooked;
        if (!c.destroys) return;
        EXPECT_EQ(saving.destroy(), 0);
        if (!saving.destroyed()) inside += "not marked destroyed; ";
        if (!saving.widget()) inside += "records freed while the widget runs; ";
        if (list_lives(list)) inside += "instance list still live; ";
        if (saving.event(event_at(1031, 10, 10)) != HOST_E_BADLIST) inside += "event taken; ";
        if (saving.repaint() != HOST_E_BADLIST) inside += "repaint taken; ";
        host_args args;
        if (duv::objects().send(list, 12, args) != HOST_RC_NOT_HANDLED) inside += "method taken; ";
    };
    auto unexpected = [&](duv::WidgetHost &) { ++other_hook; };
    if (c.frame_runs) {
        w->on_preterm(hook);
        w->on_autosave(unexpected);
    } else {
        w->on_autosave(hook);
        w->on_preterm(unexpected);
    }

    duv::messages().reset();
    EXPECT_EQ(w->event(typed("X")), 0);
    EXPECT_EQ(hooked, 1) << "the change saves once";
    EXPECT_EQ(message_issued(555, 308), !c.destroys) << "the save is reported only by a widget that lives on";
    EXPECT_EQ(other_hook, 0);
    EXPECT_EQ(inside, "");

    if (!c.destroys) {
        ASSERT_NE(record_of(w), nullptr);
        EXPECT_FALSE(w->destroyed());
        EXPECT_EQ(record_of(w)->modification_count, 0) << "the counter restarts after the save";
        EXPECT_EQ(record_of(w)->confirm, 1) << "the confirm setting comes back after the save";
        EXPECT_EQ(w->event(event_at(1031, 10, 10)), 0);
    } else {
        EXPECT_TRUE(w->destroyed());
        EXPECT_EQ(w->widget(), nullptr) << "the records go when the event returns";
        EXPECT_EQ(duv::lists().get(list), nullptr) << "the instance list goes with the instance";
        EXPECT_EQ(w->event(event_at(1031, 10, 10)), HOST_E_BADLIST);
        EXPECT_EQ(w->event(typed("Y")), HOST_E_BADLIST);
        EXPECT_EQ(w->repaint(), HOST_E_BADLIST);
        host_args args;
        EXPECT_EQ(w->send(12, args), HOST_E_BADLIST);
        EXPECT_EQ(w->destroy(), 0) << "a second destroy is harmless";
    }
    widgets.clear();
    EXPECT_EQ(holdings(), before) << "lists, colours, pools, callbacks or point lists left behind";
}

INSTANTIATE_TEST_SUITE_P(Saves, DestroyDuringAutosave, ::testing::ValuesIn(kSaves),
                         [](const auto &param_info) { return std::string(param_info.param.name); });

// "_PRETERM_" sent by someone else while no call into the widget runs: the hook's own call is
// the outermost, so the widget goes as soon as the hook returns.
TEST_F(DestroyDuringAutosave, APretermHookOutsideAnyCallEndsTheWidgetWhenItReturns)
{
    const testsupport::HostHoldings before = holdings();
    duv::WidgetHost *w = editing_widget(true);
    ASSERT_NE(w, nullptr) << last_error;
    const host_list_id list = w->list();
    bool records_during_hook = false;
    w->on_preterm([&](duv::WidgetHost &saving) {
        saving.destroy();
        records_during_hook = saving.widget() != nullptr;
    });
    EXPECT_EQ(duv::ops::host_obj_send(list, "_PRETERM_", 9), HOST_OK);
    EXPECT_TRUE(records_during_hook);
    EXPECT_TRUE(w->destroyed());
    EXPECT_EQ(w->widget(), nullptr);
    EXPECT_EQ(duv::ops::host_obj_send(list, "_PRETERM_", 9), HOST_RC_NOT_HANDLED) << "the list went with it";
    widgets.clear();
    EXPECT_EQ(holdings(), before);
}

}  // namespace
