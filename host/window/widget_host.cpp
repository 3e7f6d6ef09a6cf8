// widget_host.cpp: creating, driving and destroying a widget instance the way the application host does.
#include "window/widget_host.h"

#include "core/host.h"
#include "core/op_tables.h"
#include "gfx/colors.h"
#include "gfx/gfx_context.h"
#include "gfx/recorder.h"
#include "gfx/text_entry.h"
#include "lists/list_name.h"
#include "lists/list_store.h"
#include "objects/objects.h"
#include "window/tracking.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace duv {

namespace {
WidgetHost *g_current_widget = nullptr;
int32_t g_refuse_instance = 0;

// Instance lists carry this flag while their instance lives.
constexpr uint32_t kLiveInstanceList = 0x8000u;

constexpr int32_t kKeyEvent = 1009;

int16_t clamp16(int32_t v)
{
    return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

// The whole region where the widget draws it: at its scroll origin.
host_rect whole_region(const host_region &r)
{
    return host_rect{r.scroll_x, r.scroll_y, clamp16(r.scroll_x + r.x2 - r.x1), clamp16(r.scroll_y + r.y2 - r.y1)};
}

// Termination methods reach the host's own implementation: the instance is
// marked ended (its list loses the live flag); the list itself goes when the
// widget has finished its destroy callback.
int32_t terminate_instance(host_args &, host_list_id list)
{
    if (host_list *l = lists().get(list)) l->flags &= ~kLiveInstanceList;
    return 0;
}
}  // namespace

WidgetHost *current_widget() { return g_current_widget; }

host_event *current_event_record() { return g_current_widget ? &g_current_widget->current_event_ : nullptr; }

void WidgetHost::refuse_next_instance(int32_t code) { g_refuse_instance = code; }

WidgetHost::WidgetHost(Host &host, const ClassRegistration &cls) : host_(host), cls_(&cls) {}

WidgetHost::~WidgetHost()
{
    destroy();
    // Only a WidgetHost deleted from inside its own call gets here with the
    // destroy still waiting (which is not supported); its records go now.
    if (destroy_pending_) carry_out_destroy();
    if (g_current_widget == this) g_current_widget = nullptr;
    if (window_ && current_window() == window_.get()) set_current_window(nullptr);
    gfx().set_window_device(nullptr);
    if (pool_ && Host::exists()) host_.destroy_pool(pool_);
    if (hwo_.list) lists().destroy(hwo_.list);
    if (window_ && window_->record()->class_color != HOST_NO_COLOR) colors().release(window_->record()->class_color);
}

WidgetHost::Call::~Call()
{
    if (--widget_.calls_ == 0 && widget_.destroy_pending_) widget_.carry_out_destroy();
}

void *WidgetHost::callback(int slot) const
{
    if (slot < 0 || static_cast<size_t>(slot) >= cls_->table.size()) return nullptr;
    return cls_->table[static_cast<size_t>(slot)];
}

void WidgetHost::make_current()
{
    g_current_widget = this;
    set_current_window(window_.get());
    gfx().set_window_device(window_->device());
}

void WidgetHost::prepare(WidgetOptions &options)
{
    std::unique_ptr<Device> device = std::move(options.device);
    if (!device) device = std::make_unique<RecorderDevice>(options.width, options.height);
    window_ = std::make_unique<Window>(options.width, options.height, std::move(device));
    pool_ = host_.create_pool("widget instance data");
    options_ = options.options;
    hwo_.flags = options.running ? 1u : 0u;
    hwo_.window = window_->record();
    hwo_.window_handle = window_->record();
    hwo_.task = &task_;
    hwo_.pool = &pool_->record;
    hwo_.mode_record = &mode_;
    hwo_.list = lists().create();
    // Windows are white unless the application says otherwise.
    window_->record()->class_color = colors().allocate(Rgb8{255, 255, 255});
    std::memcpy(hwo_.frame_library, "WORK    ", 8);
    std::memcpy(hwo_.frame_catalog, "FRAMES", 6);
    hwo_.frame_catalog_length = 6;
    std::memcpy(hwo_.frame_entry, "DIAGRAM", 7);
    hwo_.frame_entry_length = 7;
    std::memcpy(hwo_.frame_type, "FRAME   ", 8);
    hwo_.impl = this;
}

std::unique_ptr<WidgetHost> WidgetHost::create(Host &host, const ClassRegistration &cls, WidgetOptions options,
                                               std::string &error)
{
    std::unique_ptr<WidgetHost> w(new WidgetHost(host, cls));
    w->prepare(options);
    auto create_fn = reinterpret_cast<host_cb_create_fn>(w->callback(HOST_CB_CREATE));
    if (!create_fn) {
        error = "the widget class registered no create callback";
        return nullptr;
    }
    w->make_current();
    host_creation creation{options.options};
    host_instance *instance = create_fn(&w->hwo_, w->window_->region(), &creation, nullptr);
    if (!instance) {
        error = "the widget refused to be created";
        w->destroyed_ = true;
        return nullptr;
    }
    w->instance_ = instance;
    w->finish_instance();
    return w;
}

std::unique_ptr<WidgetHost> WidgetHost::duplicate(WidgetOptions options, std::string &error)
{
    if (!instance_ || destroyed_) {
        error = "there is no widget to copy";
        return nullptr;
    }
    std::unique_ptr<WidgetHost> w(new WidgetHost(host_, *cls_));
    w->prepare(options);
    auto duplicate_fn = reinterpret_cast<host_cb_duplicate_fn>(w->callback(HOST_CB_DUPLICATE));
    if (!duplicate_fn) {
        error = "the widget class registered no duplicate callback";
        return nullptr;
    }
    Call call(*this);
    w->make_current();
    host_creation creation{options.options};
    host_instance *instance = duplicate_fn(&w->hwo_, instance_, &creation, w->window_->region());
    if (!instance) {
        error = "the widget refused to be copied";
        w->destroyed_ = true;
        return nullptr;
    }
    w->instance_ = instance;
    w->finish_instance();
    return w;
}

void WidgetHost::finish_instance()
{
    window_->region()->instance = instance_;
    window_->painter = [this](const host_rect &clip) {
        auto repaint_fn = reinterpret_cast<host_cb_repaint_fn>(callback(HOST_CB_REPAINT));
        if (!repaint_fn || !instance_ || destroyed_) return;
        Call call(*this);
        repaint_fn(&hwo_, instance_, window_->region(), &clip);
    };
    window_->invalidate_all();
    repaint();
}

int32_t WidgetHost::make_instance(void *creation, host_instance **result, void *widget, void *const *method_table,
                                  bool)
{
    if (g_refuse_instance) {
        const int32_t code = g_refuse_instance;
        g_refuse_instance = 0;
        return code;
    }
    if (!result || !method_table) return HOST_E_RANGE;
    const host_list_id list = lists().create();
    if (!list) return HOST_E_NOMEM;
    lists().get(list)->flags |= kLiveInstanceList;
    const auto *c = static_cast<const host_creation *>(creation);
    if (c && c->options) {
        host_list *src = lists().get(c->options);
        host_list *dst = lists().get(list);
        if (src && dst) ops::host_list_copy(src, dst);
    }
    instance_storage_ = std::make_unique<host_instance>();
    host_instance *inst = instance_storage_.get();
    inst->widget = widget;
    inst->list = list;
    inst->method_table = method_table;
    inst->host = this;
    Object &obj = objects().add(list, "PFD");
    auto dispatch = reinterpret_cast<host_method_fn>(method_table[HOST_MT_DISPATCH]);
    // Methods reach the instance until it ends; its own termination, sent
    // while its destroy is carried out, still does.
    obj.dispatch = [this, dispatch, list](host_args &a) -> int32_t {
        if (!dispatch || !instance_ || destroy_pending_) return HOST_RC_NOT_HANDLED;
        Call call(*this);
        make_current();
        return dispatch(lists().get(list), instance_, &hwo_, &a, nullptr, a.method);
    };
    // The host's inherited methods: termination ends the instance list.
    obj.parent = [list](host_args &a) -> int32_t {
        if (a.method == 127 || a.method_name == standard_name(8)) return terminate_instance(a, list);
        return 0;
    };
    obj.named[standard_name(8)] = [list](host_args &a) { return terminate_instance(a, list); };
    // The frame's save before it ends, which the widget asks for as its
    // autosave while the frame runs: the application's to answer.
    obj.named[fold_name("_PRETERM_")] = [this](host_args &) { return run_save_hook(preterm_hook_); };
    *result = inst;
    return HOST_OK;
}

int32_t WidgetHost::send(int32_t method, host_args &args)
{
    if (!instance_ || destroyed_) return HOST_E_BADLIST;
    Call call(*this);
    make_current();
    const int32_t rc = objects().send(instance_->list, method, args);
    if (rc == HOST_RC_NOT_HANDLED && args.parent) args.parent(args);
    repaint();
    return rc;
}

int32_t WidgetHost::event(const ScriptedEvent &e)
{
    if (!instance_ || destroyed_) return HOST_E_BADLIST;
    Call call(*this);
    make_current();
    current_event_ = host_event{};
    current_event_.code = e.code;
    current_event_.command = e.command;
    current_event_.key_class = e.key_class;
    current_event_.insert = e.insert;
    current_event_.at = e.at;
    if (e.has_position) window_->record()->last_pointer = e.at;
    // The host's text entry applies a key to the text being edited before
    // the widget hears of it.
    if (e.code == kKeyEvent) text_entry().apply_key(e.key_class, e.key_text, e.insert, this);
    tracking().load(e.track, e.at);
    hwo_.previous_event = last_event_;
    auto event_fn = reinterpret_cast<host_event_fn>(instance_->method_table[HOST_MT_EVENT]);
    int32_t rc = event_fn ? event_fn(&hwo_, instance_, window_->region(), e.code, e.has_position ? &e.at : nullptr)
                          : HOST_E_UNAVAILABLE;
    last_event_ = e.code;
    hwo_.last_event = e.code;
    tracking().clear();
    repaint();
    return rc;
}

int32_t WidgetHost::repaint()
{
    if (!window_) return 0;
    if (destroyed_) return HOST_E_BADLIST;
    make_current();
    return window_->flush(window_->painter);
}

int32_t WidgetHost::repaint_all()
{
    window_->region()->repaint_flags |= 8;
    window_->record()->flags |= 0x80;
    window_->invalidate_all();
    return repaint();
}

int32_t WidgetHost::draw_onto(Device &device, std::string_view title)
{
    if (!instance_ || destroyed_) return HOST_E_BADLIST;
    auto repaint_fn = reinterpret_cast<host_cb_repaint_fn>(callback(HOST_CB_REPAINT));
    if (!repaint_fn) return HOST_E_UNAVAILABLE;
    Call call(*this);
    GfxContext &g = gfx();
    outputs_.push_back(DrawnOutput{std::string(title), device.record(), task_.output_setting, g.pointer_shape(),
                                   window_->refresh_suspended > 0, instance_->flags});
    // A device other than the window's can only be current by selection;
    // that selection is given back afterwards.
    const bool selected = &device != window_->device();
    host_region *region = window_->region();
    const host_rect whole = whole_region(*region);
    g.set_window_device(&device);
    g.select(device.record());
    repaint_fn(&hwo_, instance_, region, &whole);
    make_current();
    g.select(selected ? device.record() : nullptr);
    return HOST_OK;
}

int32_t WidgetHost::resize(int width, int height)
{
    if (!instance_ || destroyed_) return HOST_E_BADLIST;
    Call call(*this);
    make_current();
    host_region *region = window_->region();
    region->x2 = static_cast<int16_t>(region->x1 + width - 1);
    region->y2 = static_cast<int16_t>(region->y1 + height - 1);
    window_->record()->width = width;
    window_->record()->height = height;
    auto resize_fn = reinterpret_cast<host_cb_resize_fn>(callback(HOST_CB_RESIZE));
    const int32_t rc = resize_fn ? resize_fn(&hwo_, instance_, region, 1, 0) : 0;
    repaint();
    return rc;
}

host_region *WidgetHost::place_child(const host_rect &rect, const char *name, int32_t item_number)
{
    host_region *child = window_->add_child(rect, name, item_number);
    notify_child(child, 1);
    return child;
}

int32_t WidgetHost::notify_child(host_region *child, int32_t code)
{
    if (!instance_ || destroyed_) return HOST_E_BADLIST;
    Call call(*this);
    make_current();
    auto fn = reinterpret_cast<host_cb_child_notify_fn>(callback(HOST_CB_CHILD_NOTIFY));
    const int32_t rc = fn ? fn(nullptr, instance_, nullptr, child, code) : 0;
    repaint();
    return rc;
}

int32_t WidgetHost::mode_notice(int32_t code)
{
    if (!instance_ || destroyed_) return HOST_E_BADLIST;
    Call call(*this);
    make_current();
    auto fn = reinterpret_cast<host_cb_mode_notice_fn>(callback(HOST_CB_MODE_NOTICE));
    const int32_t rc = fn ? fn(nullptr, instance_, window_->region(), code) : 0;
    repaint();
    return rc;
}

int32_t WidgetHost::popup_menu(int32_t selector)
{
    if (!instance_ || destroyed_) return HOST_E_BADLIST;
    Call call(*this);
    make_current();
    auto fn = reinterpret_cast<host_cb_popup_menu_fn>(callback(HOST_CB_POPUP_MENU));
    const int32_t rc = fn ? fn(&hwo_, instance_, window_->region(), selector) : 0;
    repaint();
    return rc;
}

int32_t WidgetHost::destroy()
{
    if (destroyed_ || !instance_) return 0;
    destroyed_ = true;
    if (calls_ == 0) return carry_out_destroy();
    // The widget is still running on its records: they stay until the
    // outermost call returns. The instance ends now, which the widget can
    // see on its list.
    if (host_list *l = lists().get(instance_->list)) l->flags &= ~kLiveInstanceList;
    destroy_pending_ = true;
    return 0;
}

int32_t WidgetHost::carry_out_destroy()
{
    destroy_pending_ = false;
    if (!instance_) return 0;
    make_current();
    auto destroy_fn = reinterpret_cast<host_cb_destroy_fn>(callback(HOST_CB_DESTROY));
    const int32_t rc = destroy_fn ? destroy_fn(&hwo_, instance_) : 0;
    // A text it was editing goes with its storage.
    text_entry().forget(this);
    // Whatever the termination left behind goes with the instance.
    objects().remove(instance_->list);
    lists().destroy(instance_->list);
    lists().destroy(hwo_.list);
    hwo_.list = 0;
    window_->region()->instance = nullptr;
    instance_ = nullptr;
    instance_storage_.reset();
    return rc;
}

int32_t WidgetHost::autosave_requested()
{
    ++autosaves_;
    return autosave_hook_ ? run_save_hook(autosave_hook_) : HOST_OK;
}

// The hook runs as a call into the instance, so that a destroy it asks for
// waits for the widget to return. Nothing may leave a host operation as an
// exception.
int32_t WidgetHost::run_save_hook(const SaveHook &hook)
{
    if (!hook) return HOST_RC_NOT_HANDLED;
    try {
        Call call(*this);
        const SaveHook running = hook;  // the hook may replace itself
        running(*this);
        return HOST_OK;
    } catch (const std::bad_alloc &) {
        return HOST_E_NOMEM;
    } catch (...) {
        return HOST_E_RANGE;
    }
}

}  // namespace duv
