/* destroy.cpp: ending a widget instance: termination method, notices, and the
 * release of every resource the instance took. */
#include "entry/callbacks.h"
#include "entry/instance.h"
#include "model/model.h"
#include "store/store.h"

namespace {

// Ends an instance in a fixed order. The termination method is sent first, while the widget is
// still whole, and the host is notified next. Then the window is taken down, the model's resources
// are released, and the defaults and widget blocks are freed last. The order matters because
// release_model reaches everything through the defaults block, and instance->widget is cleared
// before the free so that the instance does not keep a pointer to freed memory.
constexpr uint32_t k_task_terminating = 0x200000u;
constexpr uint32_t k_list_flag_alive = 0x8000u;

/* Send the termination method; when the host left the list as it was, say
 * so and send it again in forced form. */
void terminate(pfd_widget *widget, host_widget_object *hwo, host_instance *instance)
{
    // The standard name sent depends on whether a frame runs the widget: number 8 if so, number
    // 100 otherwise.
    const char *method = host_obj_std_name(pfd_frame_runs(widget) ? 8 : 100);
    instance->flags |= PFD_INST_TERMINATING;
    if (hwo->task) hwo->task->flags |= k_task_terminating;

    // The id is kept in a local, and the list is looked up again from it after the send, because
    // the answer to the method may have changed or ended the list.
    const host_list_id id = instance->list;
    host_list *before = host_list_from_id(id);
    uint32_t flags = 0;
    uint64_t first_item = 0;
    if (before) host_list_info(before, &flags, &first_item);

    const int32_t form = (instance->flags & PFD_INST_FORCED_TERM) ? 16 : 0;
    host_obj_send_args(id, method, HOST_NAME_NUL, nullptr, 0, form);

    host_list *after = host_list_from_id(id);
    uint32_t flags_after = 0;
    uint64_t first_after = 0;
    // The list counts as untouched when the id still leads to the same address, the alive flag is
    // set and the first item is the same. One difference is enough to skip the message and the
    // second send.
    if (after && after == before && host_list_info(after, &flags_after, &first_after) == 0 &&
        (flags_after & k_list_flag_alive) && first_after == first_item) {
        char name[84];
        int32_t length = 0;
        // If the name cannot be read, the message still goes out with an empty one.
        if (host_list_get_char(after, host_obj_std_name(44), HOST_NAME_NUL, name, sizeof name, &length) != 0)
            length = 0;
        host_arg arg = {};
        arg.type = HOST_T_CHAR;
        arg.text = name;
        arg.length = length > static_cast<int32_t>(sizeof name) ? static_cast<int32_t>(sizeof name) : length;
        host_msg_issue_args(hwo, 146, 503, &arg, 1);
        host_obj_send_args(id, method, HOST_NAME_NUL, nullptr, 0, 16);
    }
    // The task's mark covers the second send as well and is taken off only after it.
    if (hwo->task) hwo->task->flags &= ~k_task_terminating;
}

void notify_host(pfd_widget *widget, host_widget_object *hwo, host_instance *instance)
{
    // Without this flag the host gets a plain termination notice. With it, the entry under the
    // instance's name in the object's name list is set to list 0 instead.
    if (!(hwo->flags & 0x10u)) {
        host_obj_notify_term(hwo, 3);
        return;
    }
    host_list *names = host_list_from_id(hwo->name_list);
    host_list *list = host_list_from_id(instance->list);
    if (!names || !list) return;
    char name[84];
    int32_t length = 0;
    if (host_list_get_char(list, host_obj_std_name(44), HOST_NAME_NUL, name, sizeof name, &length) != 0) return;
    if (length > static_cast<int32_t>(sizeof name)) length = sizeof name;
    host_list_set_list(names, name, length, 0);
    (void)widget;
}

/* Every model record, table and pool of the instance. */
void release_model(pfd_widget *widget)
{
    pfd_defaults *d = widget->defaults;
    if (!d) return;
    if (d->record_pool) {
        // Deleting the records needs their pool, so this comes before the pools are released, and
        // the pointers into the records are cleared at once.
        pfd_object *root = pfd_root_list(widget);
        pfd_delete_list(widget, root);
        widget->first_object = nullptr;
        widget->title_object = nullptr;
        widget->drill_stack = nullptr;
    }
    if (widget->offscreen_device) {
        host_gfx_release(widget->offscreen_device);
        widget->offscreen_device = nullptr;
    }
    if (d->image_module) {
        host_mod_unload(d->image_module);
        d->image_module = nullptr;
    }
    if (d->list) {
        host_list_delete(d->list);
        d->list = 0;
    }
    if (d->rgattr) {
        host_list_delete(d->rgattr);
        d->rgattr = 0;
    }
    pfd_drop_own_list(widget);
    // The colour and font tables are freed while the pools still exist; releasing the pools has to
    // stay the last step.
    if (d->record_pool) {
        pfd_color_table_free(widget);
        pfd_font_table_free(widget);
    }
    host_pool *chains[] = {d->record_pool, d->text_pool_storage, d->font_name_pool};
    for (host_pool *chain : chains)
        if (chain) host_mem_release(chain);
    d->record_pool = d->text_pool_storage = d->font_name_pool = nullptr;
}

} // namespace

int32_t pfd_destroy(host_widget_object *hwo, host_instance *instance)
{
    pfd_widget *widget = pfd_widget_of(instance);
    if (!widget || !hwo) return 0;
    terminate(widget, hwo, instance);
    notify_host(widget, hwo, instance);

    if (widget->region) host_win_set_flag(widget->region, 0x80000u, 0);
    if (widget->window) host_gfx_end_window(widget->window, 553);
    release_model(widget);

    // release_model empties the defaults block but does not free it. Its address is fetched here,
    // before the widget that holds it is freed.
    pfd_defaults *d = widget->defaults;
    instance->widget = nullptr;
    if (hwo->pool) {
        if (d) host_mem_free(hwo->pool, d);
        host_mem_free(hwo->pool, widget);
    }
    return 0;
}
