// widget_fixture.h: a stand-in host with libtrelvex.so loaded through dlopen and its class registered,
// ready to create widget instances through the class's callbacks.
#pragma once

#include "core/loader.h"
#include "gfx/colors.h"
#include "gfx/gfx_context.h"
#include "lists/list_store.h"
#include "messages/message_center.h"
#include "support/host_fixture.h"
#include "window/widget_host.h"

#include <cstring>

namespace testsupport {

// A window event of `code` at (x, y), as the host delivers pointer events.
inline duv::ScriptedEvent event_at(int32_t code, int x, int y)
{
    duv::ScriptedEvent e;
    e.code = code;
    e.at = host_point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    return e;
}

// True when message `number` of `group` has been issued.
inline bool message_issued(int32_t group, int32_t number)
{
    for (const auto &m : duv::messages().issued())
        if (m.group == group && m.number == number) return true;
    return false;
}

// What a widget may hold of the host's: each count must come back to its
// value before creation once the widget is destroyed.
struct HostHoldings {
    size_t lists = 0;
    size_t colors = 0;
    size_t pools = 0;
    size_t callbacks = 0;
    size_t point_lists = 0;
    bool operator==(const HostHoldings &) const = default;
};

class WidgetTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        std::string error;
        ASSERT_TRUE(module.load(*host, duv::default_module_path(), error)) << error;
        std::strcpy(cls.class_name, "PFD");
        cls.key[1] = 0x7E1;
        mode.flags = HOST_LOADER_NO_CLASS_OBJECT;
        loader = {nullptr, &mode, 0};
        uint32_t status = 99;
        host_entry_record record{&cls, &status, &loader};
        ASSERT_EQ(module.call_entry(1, &record), 0);
        ASSERT_EQ(status, 0u);
        ASSERT_FALSE(host->registrations().empty());
    }

    void TearDown() override
    {
        widgets.clear();
        HostTest::TearDown();
    }

    HostHoldings holdings() const
    {
        return HostHoldings{duv::lists().size(), duv::colors().live_count(), host->live_pools(),
                            host->live_callbacks(), duv::gfx().live_point_lists()};
    }

    // A widget instance in a window of the given size; null when creation failed.
    duv::WidgetHost *make_widget(int width = 400, int height = 300, bool running = false, host_list_id options = 0)
    {
        duv::WidgetOptions o;
        o.width = width;
        o.height = height;
        o.running = running;
        o.options = options;
        std::string error;
        auto w = duv::WidgetHost::create(*host, host->registrations().back(), std::move(o), error);
        last_error = error;
        if (!w) return nullptr;
        widgets.push_back(std::move(w));
        return widgets.back().get();
    }

    // Method 12: the widget's set-up.
    int32_t set_up(duv::WidgetHost *w)
    {
        host_args args;
        return w->send(12, args);
    }

    template <class Widget>
    static Widget *widget_record(duv::WidgetHost *w)
    {
        return static_cast<Widget *>(w->widget());
    }

    duv::LoadedModule module;
    host_class_record cls{};
    host_loader_mode mode{};
    host_loader_context loader{};
    std::vector<std::unique_ptr<duv::WidgetHost>> widgets;
    std::string last_error;
};

}  // namespace testsupport
