/* handlers.cpp: the event handlers of edit mode, the compressed view and run mode. */
#include "interact/handlers.h"

int32_t pfd_edit_event(pfd_widget *, int32_t, int32_t) { return 0; }
int32_t pfd_compressed_event(pfd_widget *, int32_t, int32_t) { return 0; }
int32_t pfd_run_event(pfd_widget *, int32_t, int32_t) { return 0; }

void pfd_update_tip(pfd_widget *widget, pfd_object *object)
{
    if (!widget) return;
    widget->tip_object = object;
}
