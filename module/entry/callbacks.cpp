/* callbacks.cpp: the popup callbacks, the query, the run-mode label callback and the no-op slots. */
#include "entry/callbacks.h"

#include "entry/instance.h"
#include "interact/hit.h"
#include "methods/popup_menus.h"
#include "text/fixed_text.h"
#include "text/label_edit.h"

// Answers small host requests from the state kept in the widget that belongs to an instance:
// preparing and showing the popup, answering a query about the last event, and reporting a node
// label after a run-mode click. pfd_popup_prepare settles popup_target and redraws the caret, and
// pfd_popup_menu records the host's current objects before it shows the menu. A missing widget is
// not an error here; the callbacks return 0, and -2 is kept for a query number that pfd_query does
// not know.
int32_t pfd_no_op(void) { return 0; }

int32_t pfd_popup_prepare(void *, host_instance *instance, host_region *chain, const pfd_popup_owner *owner)
{
    pfd_widget *widget = pfd_widget_of(instance);
    if (!widget || !owner) return 0;
    const int32_t length = pfd_text_length(owner->type_name, owner->type_length);
    // The name must be exactly three characters and match in either case. A popup of another type
    // leaves popup_target as it was.
    if (length != 3 || !pfd_text_equal_nocase(owner->type_name, 3, "PFD", 3)) return 0;
    // A negative count means that nothing is selected, so the popup falls to the current object
    // or, failing that, to whatever lies under the pointer.
    if (widget->selection_count < 0) {
        widget->popup_target = widget->current_object;
        if (!widget->popup_target && widget->defaults && widget->defaults->record_pool)
            widget->popup_target = pfd_hit_test(widget, 99, widget->first_object, widget->pointer, nullptr);
    } else {
        widget->popup_target = nullptr;
    }
    if (widget->label_edit) {
        int32_t dx = 0, dy = 0;
        // The offsets add up along the parent chain: a region scrolled by 10 inside one scrolled
        // by 5 gives dx 15. The origin goes back to 0, 0 afterwards so that later drawing is not
        // shifted.
        for (host_region *r = chain; r; r = r->parent) {
            dx += r->scroll_x;
            dy += r->scroll_y;
        }
        host_gfx_set_origin(dx, dy);
        pfd_caret_draw(widget, 1);
        host_gfx_set_origin(0, 0);
    }
    return 0;
}

int32_t pfd_popup_menu(host_widget_object *hwo, host_instance *instance, host_region *chain, int32_t selector)
{
    pfd_widget *widget = pfd_widget_of(instance);
    if (!widget || selector != 0) return 0;
    pfd_record_host(widget, hwo, chain);
    pfd_popup_show(widget, selector);
    return 0;
}

int32_t pfd_query(host_instance *instance, int32_t query, void *, int32_t *answer, host_widget_object *hwo)
{
    if (query == 35) return 0;
    if (query != 4) return -2;
    const pfd_widget *widget = pfd_widget_of(instance);
    const host_window_info *info = host_win_info();
    const bool named = info && info->named_object == hwo;
    const bool last = widget && (widget->last_event == 1034 || widget->last_event == 1029);
    if (answer) *answer = named && last ? 1 : 0;
    return 0;
}

/* Tell the application which node label a run-mode click left behind. */
int32_t pfd_run_node_label(host_widget_object *, void *, host_instance *instance)
{
    const pfd_widget *widget = pfd_widget_of(instance);
    if (!widget) return 0;
    const pfd_run_label *label = &widget->run_label;
    if (label->length <= 0) return 0;

    host_list_id args_id = host_list_create();
    host_list *args = host_list_from_id(args_id);
    if (!args) return 0;
    const int32_t length = label->length > PFD_LABEL_LEN ? PFD_LABEL_LEN : label->length;
    host_list_set_char_at(args, label->text, length);
    host_arg arg = {};
    arg.type = HOST_T_LIST;
    arg.list = args_id;
    // The argument list exists just for this send and is deleted right after it.
    host_obj_send_args(instance->list, "_RUN_NODE_LABEL_", 16, &arg, 1, 0);
    host_list_delete(args_id);
    return 0;
}
