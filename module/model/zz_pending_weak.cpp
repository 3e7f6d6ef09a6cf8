/* Temporary weak definitions while the lifecycle routines are being written. */
#include "interact/hit.h"
#include "model/model.h"

// Link-time fallbacks: an ordinary definition of the same function replaces each one, and a null
// node from this one makes pfd_create_title free its text line and return.
__attribute__((weak)) pfd_object *pfd_create_node(pfd_widget *, int32_t, int32_t, int32_t, int32_t, int32_t) { return nullptr; }
__attribute__((weak)) void pfd_delete_list(pfd_widget *, pfd_object *) {}
__attribute__((weak)) void pfd_list_append(pfd_widget *, pfd_object *) {}
__attribute__((weak)) pfd_object *pfd_hit_test(pfd_widget *, int32_t, pfd_object *, host_point, const host_rect *) { return nullptr; }
__attribute__((weak)) void pfd_set_label(pfd_widget *, pfd_object *, const char *, int32_t) {}
__attribute__((weak)) void pfd_sync_view_head(pfd_widget *) {}
// Matches text_pool.cpp's strong definition only while drill_stack is empty; after a drill-down
// that one returns the bottom stack entry's list.
__attribute__((weak)) pfd_object *pfd_root_list(pfd_widget *w) { return w->first_object; }
