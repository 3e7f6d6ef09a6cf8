/* screen_state.cpp: a save always works on the root of the diagram. Before it
 * writes, the view on screen is left: compressed mode is undone and the
 * drill-down stack is walked down to the root, each entry's saved state
 * applied; afterwards the view is put back as it was, the embedded host
 * objects of the sub-diagram on screen shown again. */
#include "store/store_internal.h"

#include "interact/compress.h"
#include "interact/drill.h"

#include <string.h>

void pfd_store_scroll_origin(const pfd_widget *widget, int16_t *x, int16_t *y)
{
    *x = widget->region ? widget->region->scroll_x : 0;
    *y = widget->region ? widget->region->scroll_y : 0;
}

void pfd_store_set_scroll_origin(pfd_widget *widget, int16_t x, int16_t y)
{
    if (!widget->region) return;
    widget->region->scroll_x = x;
    widget->region->scroll_y = y;
}

namespace {

void remember(const pfd_widget *widget, pfd_screen_state *saved)
{
    saved->first = widget->first_object;
    saved->current = widget->current_object;
    saved->title = widget->title_object;
    saved->view_node = widget->view_node;
    saved->stack = widget->drill_stack;
    saved->level = widget->defaults->level;
    saved->compress_level = widget->compress_level;
    saved->factor = widget->factor;
    pfd_store_scroll_origin(widget, &saved->scroll_x, &saved->scroll_y);
    saved->dtype = widget->dtype;
    saved->otype = widget->otype;
    memcpy(saved->data_name, widget->data_name, PFD_NAME_LEN);
    memcpy(saved->out_name, widget->out_name, PFD_NAME_LEN);
    saved->window = widget->window;
    saved->window_handle = widget->host_window_handle;
    saved->in_list = widget->in_list;
    saved->out_list = widget->out_list;
}

/* The parent's state kept in a drill-down entry becomes the widget's. */
void apply_entry(pfd_widget *widget, const pfd_view *entry)
{
    pfd_drill_restore_storage(widget, entry);
    if (entry->host_window) {
        widget->window = static_cast<host_window *>(entry->host_window);
        widget->host_window_handle = entry->host_window_handle;
    }
    pfd_store_set_scroll_origin(widget, entry->scroll_x, entry->scroll_y);
    if (entry->compress_level != 0) pfd_uncompress(widget, 0);
}

void restore_storage(pfd_widget *widget, const pfd_screen_state *saved)
{
    widget->dtype = saved->dtype;
    widget->otype = saved->otype;
    memcpy(widget->data_name, saved->data_name, PFD_NAME_LEN);
    memcpy(widget->out_name, saved->out_name, PFD_NAME_LEN);
    widget->window = saved->window;
    widget->host_window_handle = saved->window_handle;
    widget->in_list = saved->in_list;
    widget->out_list = saved->out_list;
}

}  // namespace

void pfd_screen_leave(pfd_widget *widget, pfd_screen_state *saved)
{
    if (widget->compress_level > 0) pfd_uncompress(widget, 0);
    remember(widget, saved);
    saved->hid_subdiagram = 0;
    if (pfd_object *node = widget->view_node; node && pfd_store_view(node)) {
        pfd_sync_view_head(widget);
        node->subdiagram->scroll_x = saved->scroll_x;
        node->subdiagram->scroll_y = saved->scroll_y;
        pfd_store_embedded_hidden(widget->first_object, 1);
        saved->hid_subdiagram = 1;
    }
    for (const pfd_view *entry = widget->drill_stack; entry; entry = entry->link) apply_entry(widget, entry);
    widget->drill_stack = nullptr;
    widget->view_node = nullptr;
    widget->defaults->level = 0;
    if (saved->hid_subdiagram) pfd_store_embedded_hidden(widget->first_object, 0);
}

void pfd_screen_restore(pfd_widget *widget, const pfd_screen_state *saved)
{
    if (saved->hid_subdiagram) pfd_store_embedded_hidden(widget->first_object, 1);
    widget->first_object = saved->first;
    widget->current_object = saved->first;
    widget->title_object = saved->title;
    widget->view_node = saved->view_node;
    widget->drill_stack = saved->stack;
    widget->defaults->level = saved->level;
    widget->compress_level = saved->compress_level;
    widget->factor = saved->factor;
    pfd_store_set_scroll_origin(widget, saved->scroll_x, saved->scroll_y);
    /* The walk put the root's storage names in place: the view's come back. */
    if (saved->stack) restore_storage(widget, saved);
    if (saved->hid_subdiagram) pfd_store_embedded_hidden(widget->first_object, 0);
}
