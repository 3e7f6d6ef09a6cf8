// widget_host.h: a widget instance as the application host drives it: its
// window, host widget object and region, creation through the class's
// callbacks, methods, events with pointer tracking, repaints and destruction.
#pragma once

#include "host_types.h"
#include "window/window.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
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

// One drawing of the widget onto an output device (host_obj_draw, method
// 306), with what the host's state was while the widget drew.
struct DrawnOutput {
    std::string title;                  // the method's text
    const host_device *device = nullptr;
    int32_t output_setting = 0;         // the task's output setting
    int32_t pointer_shape = 0;
    bool refresh_suspended = false;     // window refreshing was held
    uint32_t instance_flags = 0;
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
    // End the instance through its destroy callback; safe to call twice.
    // Asked for while a call into the instance runs (an application may
    // destroy the widget from a hook the widget itself set off, such as an
    // autosave), the instance ends at once (its list loses the live flag;
    // events, methods and repaints are refused) and its records are freed
    // when the outermost call returns. Never delete the WidgetHost itself
    // from inside one of its calls.
    int32_t destroy();
    // Draw the widget onto a device: its repaint callback runs once with the
    // device current (it stands in for the window's own device meanwhile)
    // and the whole region, in the widget's drawing coordinates, as the
    // clip. The selection of devices is as before afterwards. HOST_E_BADLIST
    // without a live instance; may throw std::bad_alloc.
    int32_t draw_onto(Device &device, std::string_view title);
    // Every drawing draw_onto made, oldest first.
    const std::vector<DrawnOutput> &outputs() const { return outputs_; }

    host_instance *instance() { return instance_; }
    host_widget_object *hwo() { return &hwo_; }
    host_task *task() { return &task_; }
    Window &window() { return *window_; }
    host_list_id list() const { return instance_ ? instance_->list : 0; }
    void *widget() const { return instance_ ? instance_->widget : nullptr; }
    bool destroyed() const { return destroyed_; }
    int32_t autosaves() const { return autosaves_; }

    // What the application does when the widget asks for its diagram to be
    // saved: `on_autosave` for host_win_autosave on this widget's window,
    // `on_preterm` for "_PRETERM_" sent to the instance list (while the frame
    // runs). The hook may destroy the widget. An empty hook removes it.
    using SaveHook = std::function<void(WidgetHost &)>;
    void on_autosave(SaveHook hook) { autosave_hook_ = std::move(hook); }
    void on_preterm(SaveHook hook) { preterm_hook_ = std::move(hook); }
    // host_win_autosave reached this widget: counted, then the hook.
    int32_t autosave_requested();

    // Make this widget's window current for host operations (done around
    // every call into the widget).
    void make_current();

    // The host side of instance creation (host_obj_create_instance and its
    // named and copy forms).
    int32_t make_instance(void *creation, host_instance **result, void *widget, void *const *method_table,
                          bool with_query);
    const ClassRegistration &registration() const { return *cls_; }
    Pool *pool() { return pool_; }
    // The code a following host_obj_create_instance returns instead of succeeding.
    static void refuse_next_instance(int32_t code);

private:
    // A call into the instance: while any runs, a destroy waits for the
    // outermost to return.
    class Call {
    public:
        explicit Call(WidgetHost &widget) : widget_(widget) { ++widget_.calls_; }
        ~Call();
        Call(const Call &) = delete;
        Call &operator=(const Call &) = delete;

    private:
        WidgetHost &widget_;
    };

    WidgetHost(Host &host, const ClassRegistration &cls);
    void *callback(int slot) const;
    void prepare(WidgetOptions &options);
    void finish_instance();
    int32_t carry_out_destroy();
    int32_t run_save_hook(const SaveHook &hook);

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
    int32_t calls_ = 0;                  // calls into the instance running
    bool destroy_pending_ = false;       // destroyed during a call; records not yet freed
    SaveHook autosave_hook_, preterm_hook_;
    int32_t autosaves_ = 0;
    int32_t last_event_ = 0;
    std::vector<DrawnOutput> outputs_;
    host_event current_event_{};
    friend host_event *current_event_record();
};

// The widget host whose window is current, or null.
WidgetHost *current_widget();
host_event *current_event_record();

}  // namespace duv
