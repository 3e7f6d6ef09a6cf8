// window_ops.cpp: table 15: window information, invalidation, refresh, modes, flags, scrolling, events.
#include "core/op_tables.h"
#include "window/widget_host.h"
#include "window/window.h"

#include <algorithm>

namespace duv::ops {

namespace {
// Carries out window operations for a widget: queueing repaints, holding refresh, and changing
// modes, flags, scroll positions and child placement. A region is resolved to its own window where
// possible, otherwise the current window is used, so that one must be set before a call that names
// no region or window. Most operations only change state or queue rectangles; painting happens
// when host_win_update flushes the queue.
Window *window_for(host_region *region)
{
    Window *w = window_of(region);
    return w ? w : current_window();
}

host_rect region_rect(const host_region *r)
{
    return host_rect{r->x1, r->y1, r->x2, r->y2};
}

// Returns a reference so that the caller can write the position back. Any axis other than 0 means
// y, so callers check the range first.
int16_t &scroll_of(host_region *r, int32_t axis) { return axis == 0 ? r->scroll_x : r->scroll_y; }
}  // namespace

host_window_info *host_win_info(void)
{
    Window *w = current_window();
    return w ? &w->info : nullptr;
}

int32_t host_win_update(host_window *window)
{
    // A window that is given but not registered is an error; it does not fall back to the current
    // one.
    Window *w = window ? window_of(window) : current_window();
    if (!w) return HOST_E_RANGE;
    // The count from flush is ignored: the result is HOST_OK even when nothing was pending or
    // refreshing is held.
    w->flush(w->painter);
    return HOST_OK;
}

int32_t host_win_invalidate(host_region *region, const host_rect *rect)
{
    Window *w = window_for(region);
    if (!w) return HOST_E_RANGE;
    // An explicit rectangle wins over the region's bounds, and the region then only selects the
    // window.
    if (rect) {
        w->invalidate(*rect);
    } else if (region) {
        w->invalidate(region_rect(region));
    } else {
        w->invalidate_all();
    }
    return HOST_OK;
}

int32_t host_win_redraw_region(host_region *region)
{
    Window *w = window_for(region);
    if (!w) return HOST_E_RANGE;
    if (region) w->invalidate(region_rect(region));
    else w->invalidate_all();
    return HOST_OK;
}

int32_t host_win_refresh(int32_t mode)
{
    Window *w = current_window();
    if (!w) return HOST_E_RANGE;
    // Holds nest: after modes 1, 1, 2 the count is 1 and flush still paints nothing. Releasing the
    // last hold does not repaint by itself, and extra releases stop at zero.
    if (mode == 1) ++w->refresh_suspended;
    else if (mode == 2) w->refresh_suspended = std::max(0, w->refresh_suspended - 1);
    else return HOST_E_RANGE;
    return HOST_OK;
}

int32_t host_win_set_mode(int32_t mode, int32_t *saved)
{
    Window *w = current_window();
    if (!w) return HOST_E_RANGE;
    // The old mode is handed out before it is overwritten, so the caller can restore it later;
    // saved may be null.
    if (saved) *saved = w->mode;
    w->mode = mode;
    return HOST_OK;
}

int32_t host_win_set_flag(host_region *region, uint32_t flag, int32_t on)
{
    if (!region) return HOST_E_RANGE;
    // Several bits can be set or cleared at once, and the others keep their values.
    region->flags = on ? (region->flags | flag) : (region->flags & ~flag);
    return HOST_OK;
}

int32_t host_win_set_flag2(host_region *region, uint32_t flag, int32_t on)
{
    if (!region) return HOST_E_RANGE;
    region->flags2 = on ? (region->flags2 | flag) : (region->flags2 & ~flag);
    return HOST_OK;
}

// Only the stored position changes here; host_win_scroll_apply queues the repaint.
int32_t host_win_scroll(host_region *region, int32_t operation, int32_t axis, int32_t value)
{
    if (!region || axis < 0 || axis > 1) return HOST_E_RANGE;
    Window *w = window_for(region);
    const int32_t cell = !w ? 1 : (axis == 0 ? w->info.cell_width : w->info.cell_height);
    int16_t &pos = scroll_of(region, axis);
    int32_t next = pos;
    // Steps by cell (1, 2) or page (3, 4), goes to a position (7) or moves by an offset (8). With
    // a 16 pixel cell height, operation 1 on the y axis takes 40 to 24. An unknown operation
    // leaves the position unchanged.
    switch (operation) {
    case 1: next -= cell; break;
    case 2: next += cell; break;
    case 3: next -= region->page[axis]; break;
    case 4: next += region->page[axis]; break;
    case 7: next = value; break;
    case 8: next += value; break;
    default: return HOST_E_RANGE;
    }
    // std::clamp needs its lower bound not to exceed the upper, so a maximum below the minimum is
    // raised to the minimum.
    next = std::clamp(next, region->scroll_min[axis], std::max(region->scroll_min[axis], region->scroll_max[axis]));
    pos = static_cast<int16_t>(std::clamp<int32_t>(next, INT16_MIN, INT16_MAX));
    return HOST_OK;
}

int32_t host_win_scroll_apply(host_region *region)
{
    Window *w = window_for(region);
    if (!w) return HOST_E_RANGE;
    w->invalidate_all();
    return HOST_OK;
}

int32_t host_win_set_scroll_range(host_region *region, int32_t axis, int32_t range_end, int32_t page)
{
    if (!region || axis < 0 || axis > 1) return HOST_E_RANGE;
    // The current position is not adjusted to the new range; the next host_win_scroll clamps it.
    region->scroll_max[axis] = range_end;
    // Zero or a negative page keeps the earlier page size.
    if (page > 0) region->page[axis] = page;
    return HOST_OK;
}

int32_t host_win_move_child(host_object *child, const host_rect *rect)
{
    if (!child || !rect || !child->region) return HOST_E_RANGE;
    Window *w = window_of(child->region);
    // Tested before anything is written, so a refused move leaves the child where it was.
    if (w && w->refuse_moves) return HOST_E_RANGE;
    const host_rect r = normalised(*rect);
    child->region->x1 = r.x1;
    child->region->y1 = r.y1;
    child->region->x2 = r.x2;
    child->region->y2 = r.y2;
    if (w) w->invalidate(r);
    return HOST_OK;
}

int32_t host_win_focus_state(int32_t, int32_t on)
{
    Window *w = current_window();
    if (w) w->focus = on;
    return HOST_OK;
}

int32_t host_win_autosave(void *, host_window *window)
{
    Window *w = window ? window_of(window) : current_window();
    if (!w) return HOST_E_RANGE;
    ++w->autosaves;
    // The widget of that window hears of it (its application may save, or
    // end the widget).
    WidgetHost *widget = current_widget();
    // The hook runs only if the current widget owns this window; otherwise the request is just
    // counted. The hook may end the widget, so nothing here uses the window after the call.
    if (widget && &widget->window() == w) return widget->autosave_requested();
    return HOST_OK;
}

host_event *host_evt_current(void) { return current_event_record(); }

}  // namespace duv::ops
