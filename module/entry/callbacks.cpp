/* callbacks.cpp: the widget callbacks of the class's callback table. */
#include "entry/callbacks.h"

#include "entry/widget.h"

#include <cstring>

/* The record the host passes to the lent pfd_register_table: a five-entry
 * table to register and the 48-byte output record the registration fills. */
typedef struct pfd_lent_entry {
    void *const *table;
    uint64_t output[6];
} pfd_lent_entry;

int32_t pfd_no_op(void) { return 0; }

host_instance *pfd_create(host_widget_object *, host_region *, void *, void *) { return nullptr; }

int32_t pfd_create_named(host_widget_object *, void *, void *, host_region *, char *name_buffer)
{
    if (name_buffer) name_buffer[0] = '\0';
    return 3;
}

host_instance *pfd_duplicate(host_widget_object *, void *, void *, host_region *) { return nullptr; }

int32_t pfd_destroy(host_widget_object *, host_instance *) { return 0; }

int32_t pfd_repaint(host_widget_object *, host_instance *, host_region *, const host_rect *) { return 0; }

int32_t pfd_resize(host_widget_object *hwo, host_instance *, host_region *, int32_t, int32_t)
{
    return host_obj_default(hwo, 0, 0) != 0 ? 1 : 0;
}

int32_t pfd_child_notify(void *, host_instance *, void *, host_region *, int32_t)
{
    host_obj_default(nullptr, -1, 0);
    return 0;
}

int32_t pfd_popup_menu(host_widget_object *, host_instance *, host_region *, int32_t) { return 0; }

int32_t pfd_mode_notice(void *, host_instance *, host_region *, int32_t) { return 0; }

int32_t pfd_popup_prepare(void *, host_instance *, host_region *, const pfd_popup_owner *) { return 0; }

int32_t pfd_event(host_widget_object *, host_instance *, host_region *, int32_t, const host_point *) { return 0; }

int32_t pfd_query(host_instance *, int32_t query, void *, int32_t *answer, host_widget_object *)
{
    if (query == 35) return 0;
    if (query == 4) {
        if (answer) *answer = 0;
        return 0;
    }
    return -2;
}

/* Tell the application which node label a run-mode click left behind. */
int32_t pfd_run_node_label(host_widget_object *, void *, host_instance *instance)
{
    if (!instance || !instance->widget) return 0;
    const pfd_widget *widget = static_cast<const pfd_widget *>(instance->widget);
    const pfd_run_label *label = &widget->run_label;
    if (label->length <= 0) return 0;

    host_list_id args_id = host_list_create();
    host_list *args = host_list_from_id(args_id);
    if (!args) return 0;
    const int32_t length = label->length > 32 ? 32 : label->length;
    host_list_set_char_at(args, label->text, length);
    host_arg arg = {};
    arg.type = HOST_T_LIST;
    arg.list = args_id;
    host_obj_send_args(instance->list, "_RUN_NODE_LABEL_", 16, &arg, 1, 0);
    host_list_delete(args_id);
    return 0;
}

/* Lent to the host while an instance is created: registers a five-entry table
 * and stores the registration record in the target list. */
int32_t pfd_register_table(host_list *target, const char *name, int32_t name_length, void *entry_record)
{
    pfd_lent_entry *entry = static_cast<pfd_lent_entry *>(entry_record);
    if (!entry) return -1;
    std::memset(entry->output, 0, sizeof entry->output);
    int32_t rc = host_mod_register_class(entry->table, entry->output, 5, pfd_current_registry(), pfd_module_handle);
    if (rc != 0) {
        host_msg_status(rc);
        return -1;
    }
    if (!target) return 0;
    return host_list_set_ptr(target, name, name_length, entry->output);
}
