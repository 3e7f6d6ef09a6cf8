/* event.cpp: pfd_event chooses the handler for one window event and runs the autosave. */
#include "entry/callbacks.h"
#include "entry/instance.h"
#include "interact/handlers.h"
#include "interact/hit.h"
#include "store/store.h"

#include <cstring>

namespace {

constexpr int32_t k_key = 1009;
constexpr int32_t k_command = 1024;
constexpr int32_t k_previous = 1033;
constexpr int32_t k_dropped = 1018;
constexpr uint32_t k_list_flag_alive = 0x8000u;

/* The pointer lies in the region, bounds included. */
bool inside_region(const host_region *region, host_point p)
{
    const int32_t x0 = region->scroll_x, y0 = region->scroll_y;
    return p.x >= x0 && p.x <= x0 + (region->x2 - region->x1) && p.y >= y0 && p.y <= y0 + (region->y2 - region->y1);
}

/* The application that answers an autosave may end the instance there. The
 * host then takes the live flag off the instance list at once (and frees the
 * widget when this callback has returned): from then on nothing of the
 * widget may be touched. */
bool instance_lives(host_list_id list)
{
    host_list *l = host_list_from_id(list);
    uint32_t flags = 0;
    uint64_t first_item = 0;
    return l && host_list_info(l, &flags, &first_item) == 0 && (flags & k_list_flag_alive);
}

/* Save as the frame or the window does it; false when the instance ended
 * during the save. */
bool autosave(pfd_widget *widget, host_widget_object *hwo)
{
    const host_list_id list = widget->instance_list;
    if (pfd_frame_runs(widget)) {
        const int32_t confirm = widget->confirm;
        widget->confirm = 0;
        host_obj_send(list, "_PRETERM_", 9);
        if (!instance_lives(list)) return false;
        widget->confirm = confirm;
    } else {
        host_win_autosave(widget->host_window_handle, widget->window);
        if (!instance_lives(list)) return false;
        if (hwo->task) {
            std::memset(hwo->task->message_line, ' ', sizeof hwo->task->message_line);
            host_msg_text(555, 308, hwo->task->message_line, sizeof hwo->task->message_line);
        }
    }
    widget->modification_count = 0;
    host_msg_issue(hwo, 555, 308);
    return true;
}

} // namespace

int32_t pfd_event(host_widget_object *hwo, host_instance *instance, host_region *region, int32_t code,
                  const host_point *cursor)
{
    pfd_widget *widget = pfd_widget_of(instance);
    if (!widget || !hwo || !region) return 0;
    pfd_record_host(widget, hwo, region);
    if (cursor) widget->pointer = *cursor;

    const bool run_mode = pfd_frame_runs(widget) && widget->edit_mode <= 0;
    if (run_mode && code == k_command && widget->defaults && widget->defaults->record_pool)
        pfd_update_tip(widget, pfd_hit_test(widget, 99, widget->first_object, widget->pointer, nullptr));

    int32_t argument = 0;
    if (code == k_command) {
        const host_event *event = host_evt_current();
        argument = event ? event->command : 0;
    } else if (code != k_key) {
        if (!cursor || !inside_region(region, *cursor)) return 0;
    }
    if (code == k_previous) {
        code = hwo->previous_event;
        if (code == 1034 || code == 1030 || code == k_dropped) return 0;
    }
    if (code == k_dropped) return 0;
    widget->last_event = code;

    int32_t handled = 0;
    if (run_mode) {
        handled = pfd_run_event(widget, code, argument);
    } else if (widget->compress_level != 0) {
        handled = pfd_compressed_event(widget, code, argument);
    } else {
        handled = pfd_edit_event(widget, code, argument);
        if (widget->autosave > 0 && widget->modification_count >= widget->autosave && !autosave(widget, hwo))
            return 0;
    }
    if (handled == 1) hwo->flags |= 0x8000u;
    return 0;
}
