// widget_host.h: a widget instance as the application host drives it: its
// window, host widget object and region, creation through the class's
// callbacks, methods, events with pointer tracking, repaints and destruction.
#pragma once

#include "host_types.h"
#include "window/window.h"

#include <memory>
#include <string>
#include <vector>

namespace duv {

class Host;
struct Pool;
struct ClassRegistration;

struct WidgetOptions {
    int width = 640;
    int height = 480;
    bool running = false;            // the containing frame runs (run mode)
    host_list_id options = 0;        // option items copied into the instance list
    std::unique_ptr<Device> device;  // the window's screen device (default: a recorder)
};

// One event as a script or a test delivers it.
struct ScriptedEvent {
    int32_t code = 0;
    bool has_position = true;
    host_point at{0, 0};
    int32_t command = 0;                 // event 1024
    int32_t key_class = 0;               // event 1009
    std::string key_text;                // characters a key inserted
    int32_t insert = 1;
    std::vector<host_point> track;       // pointer positions for tracking; the last is the release
};

class WidgetHost {
public:
    ~WidgetHost();
    WidgetHost(const WidgetHost &) = delete;
    WidgetHost &operator=(const WidgetHost &) = delete;

    // Create the window and call the class's create callback. On failure
    // returns null and `error` says why (the creation failure reported by
    // the widget, or the host's reason).
    static std::unique_ptr<WidgetHost> create(Host &host, const ClassRegistration &cls, WidgetOptions options,
                                              std::string &error);

    // A copy of this widget made through the class's duplicate callback, in a
    // window of its own.
    std::unique_ptr<WidgetHost> duplicate(WidgetOptions options, std::string &error);

    // Methods through the instance's method table (by number).
    int32_t send(int32_t method, host_args &args);
    // A window event with a pointer position (or none); repaints follow.
    int32_t event(const ScriptedEvent &e);
    // Repaint whatever is pending (what the host does after every call).
    int32_t repaint();
    // Ask for a full repaint of the region and do it.
    int32_t repaint_all();
    // Resize the region (reason 1) to a new size.
    int32_t resize(int width, int height);
    // A child region in the window, placed (code 1) and announced.
    host_region *place_child(const host_rect &rect, const char *name, int32_t item_number);
    int32_t notify_child(host_region *child, int32_t code);
    int32_t mode_notice(int32_t code);
    // The diagram popup menus (callback slot 11, selector 0 for the diagram's menus).
    int32_t popup_menu(int32_t selector);
    // Call pfd_destroy; safe to call twice.
    int32_t destroy();

    host_instance *instance() { return instance_; }
    host_widget_object *hwo() { return &hwo_; }
    host_task *task() { return &task_; }
    Window &window() { return *window_; }
    host_list_id list() const { return instance_ ? instance_->list : 0; }
    void *widget() const { return instance_ ? instance_->widget : nullptr; }
    bool destroyed() const { return destroyed_; }
    int32_t autosaves() const { return autosaves_; }

    // Make this widget's window current for host operations (done around
    // every call into the widget).
    void make_current();

    // The host side of instance creation (host_obj_create_instance and its
    // named and copy forms).
    int32_t make_instance(void *creation, host_instance **result, void *widget, void *const *method_table,
                          bool with_query);
    void count_autosave() { ++autosaves_; }
    const ClassRegistration &registration() const { return *cls_; }
    Pool *pool() { return pool_; }
    // The code a following host_obj_create_instance returns instead of succeeding.
    static void refuse_next_instance(int32_t code);

private:
    WidgetHost(Host &host, const ClassRegistration &cls);
    void *callback(int slot) const;
    void prepare(WidgetOptions &options);
    void finish_instance();

    Host &host_;
    const ClassRegistration *cls_;
    std::unique_ptr<Window> window_;
    host_widget_object hwo_{};
    host_task task_{};
    host_loader_mode mode_{};
    Pool *pool_ = nullptr;
    host_instance *instance_ = nullptr;
    std::unique_ptr<host_instance> instance_storage_;
    host_list_id options_ = 0;
    bool destroyed_ = false;
    int32_t autosaves_ = 0;
    int32_t last_event_ = 0;
    host_event current_event_{};
    friend host_event *current_event_record();
};

// The widget host whose window is current, or null.
WidgetHost *current_widget();
host_event *current_event_record();

}  // namespace duv
