/* handlers.h: the event handlers of the three modes, chosen by pfd_event. */
#ifndef TRELVEX_HANDLERS_H
#define TRELVEX_HANDLERS_H

#include "entry/widget.h"

/* Each takes the event code and its argument (the command code of event
 * 1024, else 0) and returns 1 when the event was handled. */
int32_t pfd_edit_event(pfd_widget *widget, int32_t code, int32_t argument);
int32_t pfd_compressed_event(pfd_widget *widget, int32_t code, int32_t argument);
int32_t pfd_run_event(pfd_widget *widget, int32_t code, int32_t argument);

/* Point the host's fly-over help at an object (null clears it). */
void pfd_update_tip(pfd_widget *widget, pfd_object *object);

#endif
