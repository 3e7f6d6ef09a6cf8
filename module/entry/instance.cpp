/* instance.cpp: helpers shared by the widget callbacks. */
#include "entry/instance.h"

#include "text/fixed_text.h"

// Finds an instance's widget, keeps the widget's pointers to host records up to date and asks the
// host for repaints. Those pointers drive the rest: without hwo the running test answers 0, and
// without region no invalidation reaches the host. A full repaint sets its marks first and then
// goes through pfd_invalidate_region.
pfd_widget *pfd_widget_of(host_instance *instance)
{
    return instance ? static_cast<pfd_widget *>(instance->widget) : nullptr;
}

int32_t pfd_frame_runs(const pfd_widget *widget)
{
    return widget && widget->hwo && (widget->hwo->flags & 1u) ? 1 : 0;
}

void pfd_record_host(pfd_widget *widget, host_widget_object *hwo, host_region *region)
{
    // A null argument leaves the pointers recorded earlier in place, so a caller holding only one
    // of the two can still update that one.
    if (hwo) {
        widget->hwo = hwo;
        widget->window = hwo->window;
        widget->host_window_handle = hwo->window_handle;
    }
    if (region) widget->region = region;
}

void pfd_frame_entry_name(const host_widget_object *hwo, char out[84])
{
    const int32_t library = pfd_text_length(hwo->frame_library, 8);
    const int32_t catalog = pfd_text_length(hwo->frame_catalog, hwo->frame_catalog_length);
    const int32_t entry = pfd_text_length(hwo->frame_entry, hwo->frame_entry_length);
    const int32_t type = pfd_text_length(hwo->frame_type, 8);
    pfd_text_join(out, 84, '.', 4, hwo->frame_library, library, hwo->frame_catalog, catalog, hwo->frame_entry,
                  entry, hwo->frame_type, type);
}

void pfd_request_full_repaint(pfd_widget *widget, int32_t window_bit)
{
    if (widget->region) widget->region->repaint_flags |= 8u;
    if (window_bit && widget->window) widget->window->flags |= 0x80u;
    if (widget->defaults) widget->defaults->repaint = 1;
    pfd_invalidate_region(widget, nullptr);
}

void pfd_invalidate_region(pfd_widget *widget, const host_rect *rect)
{
    if (!widget->region) return;
    int32_t saved = 0;
    host_win_set_mode(1, &saved);
    // Passing null here keeps saved at the mode from before the bracket, which the last call
    // restores.
    if (widget->hwo && (widget->hwo->flags & 0x2000000u)) host_win_set_mode(1, nullptr);
    host_win_invalidate(widget->region, rect);
    host_win_set_mode(saved, nullptr);
}
