// instance_ops.cpp: table 3: creating widget instances, creation failures, termination notices, defaults,
// drawing a widget onto the current device.
#include "core/op_tables.h"
#include "gfx/gfx_context.h"
#include "messages/message_center.h"
#include "window/widget_host.h"

#include <new>
#include <string_view>

namespace duv::ops {

namespace {
WidgetHost *owner_of(host_widget_object *hwo) { return hwo ? static_cast<WidgetHost *>(hwo->impl) : nullptr; }
}  // namespace

int32_t host_obj_create_instance(host_widget_object *hwo, host_region *, void *creation, host_instance **result,
                                 host_pool *, void *widget, void *const *method_table, void *, host_cb_handle *)
{
    WidgetHost *owner = owner_of(hwo);
    if (!owner) return HOST_E_RANGE;
    return owner->make_instance(creation, result, widget, method_table, true);
}

int32_t host_obj_create_instance_named(host_widget_object *hwo, void *creation, host_region *, host_instance **result,
                                       host_pool *, void *widget, void *const *method_table, void *, host_cb_handle *)
{
    WidgetHost *owner = owner_of(hwo);
    if (!owner) return HOST_E_RANGE;
    return owner->make_instance(creation, result, widget, method_table, true);
}

int32_t host_obj_create_copy(host_widget_object *hwo, void *, void *creation, host_region *, host_instance **result,
                             host_pool *, void *widget, void *const *method_table, void *)
{
    WidgetHost *owner = owner_of(hwo);
    if (!owner) return HOST_E_RANGE;
    return owner->make_instance(creation, result, widget, method_table, false);
}

int32_t host_obj_create_failed(host_widget_object *hwo, int32_t group, int32_t code)
{
    messages().issue(hwo, group, code);
    return HOST_OK;
}

int32_t host_obj_notify_term(host_widget_object *, int32_t) { return HOST_OK; }

// The widget drawn onto the current device: the one selected for drawing,
// else its window's. The text is kept as the output's title.
int32_t host_obj_draw(host_widget_object *hwo, const char *text, int32_t text_length)
{
    WidgetHost *owner = owner_of(hwo);
    if (!owner || text_length < 0 || (text_length > 0 && !text)) return HOST_E_RANGE;
    try {
        owner->make_current();
        const std::string_view title(text_length > 0 ? text : "", static_cast<size_t>(text_length));
        return owner->draw_onto(gfx().current(), title);
    } catch (const std::bad_alloc &) {
        return HOST_E_NOMEM;
    }
}

// Nothing in this host refuses its default handling.
int32_t host_obj_default(host_widget_object *, int32_t, int32_t) { return HOST_OK; }

}  // namespace duv::ops
