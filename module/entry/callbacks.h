/* callbacks.h: the widget callbacks the host calls through the class's
 * callback table and the per-instance method table. */
#ifndef TRELVEX_CALLBACKS_H
#define TRELVEX_CALLBACKS_H

#include "entry/host_ops.h"

/* Callback table slots (the class's table has 21). */
enum {
    PFD_CALLBACK_SLOTS = 21,
    PFD_METHOD_TABLE_SLOTS = 6
};

/* The popup owner record: the type name of the window the popup belongs to. */
typedef struct pfd_popup_owner {
    int16_t type_length;
    char type_name[30];
} pfd_popup_owner;

/* The class registry current on this thread. */
host_registry *pfd_current_registry(void);

host_instance *pfd_create(host_widget_object *hwo, host_region *region, void *creation, void *spare);
int32_t pfd_create_named(host_widget_object *hwo, void *creation, void *spare, host_region *region, char *name_buffer);
host_instance *pfd_duplicate(host_widget_object *hwo, void *source, void *creation, host_region *region);
int32_t pfd_destroy(host_widget_object *hwo, host_instance *instance);
int32_t pfd_repaint(host_widget_object *hwo, host_instance *instance, host_region *region, const host_rect *clip);
int32_t pfd_resize(host_widget_object *hwo, host_instance *instance, host_region *region, int32_t reason, int32_t detail);
int32_t pfd_child_notify(void *spare1, host_instance *instance, void *spare2, host_region *child, int32_t code);
int32_t pfd_popup_menu(host_widget_object *hwo, host_instance *instance, host_region *chain, int32_t selector);
int32_t pfd_mode_notice(void *spare, host_instance *instance, host_region *region, int32_t code);
int32_t pfd_popup_prepare(void *spare, host_instance *instance, host_region *chain, const pfd_popup_owner *owner);
int32_t pfd_no_op(void);
int32_t pfd_event(host_widget_object *hwo, host_instance *instance, host_region *region, int32_t code, const host_point *cursor);
int32_t pfd_query(host_instance *instance, int32_t query, void *spare, int32_t *answer, host_widget_object *hwo);
int32_t pfd_run_node_label(host_widget_object *hwo, void *spare, host_instance *instance);
int32_t pfd_register_table(host_list *target, const char *name, int32_t name_length, void *entry_record);
int32_t pfd_method_dispatch(host_list *target, host_instance *instance, host_widget_object *hwo,
                            host_args *args, void *spare, int32_t method);

#endif
