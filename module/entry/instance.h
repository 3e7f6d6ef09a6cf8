/* instance.h: helpers shared by the widget callbacks. */
#ifndef TRELVEX_INSTANCE_H
#define TRELVEX_INSTANCE_H

#include "entry/widget.h"

/* Instance flag bits. */
enum : uint32_t {
    PFD_INST_TRACKS_CHILDREN = 0x20000u,
    PFD_INST_TERMINATING = 0x800000u,
    PFD_INST_FORCED_TERM = 0x1000000u
};

/* The widget of an instance context, or null. */
pfd_widget *pfd_widget_of(host_instance *instance);

/* The frame is running (host widget object flag bit 0). */
int32_t pfd_frame_runs(const pfd_widget *widget);

/* Record the host window records and the drawing context the callbacks got. */
void pfd_record_host(pfd_widget *widget, host_widget_object *hwo, host_region *region);

/* The frame entry name: library, catalog, entry and type joined by "." into
 * an 84-character blank-padded field. */
void pfd_frame_entry_name(const host_widget_object *hwo, char out[84]);

/* Request a full repaint: region flag 8, the defaults' repaint byte and
 * (with `window_bit`) window bit 0x80. */
void pfd_request_full_repaint(pfd_widget *widget, int32_t window_bit);

/* Have the host repaint a rectangle of the region (null: all of it), inside
 * a window-mode 1 bracket. */
void pfd_invalidate_region(pfd_widget *widget, const host_rect *rect);

#endif
