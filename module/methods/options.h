/* options.h: the widget options carried as items of the instance list:
 * reading them at set-up and after the host changed them, writing them for
 * the host's attribute dialog and after the diagram was stored, and the
 * confirmation and save at termination. */
#ifndef TRELVEX_OPTIONS_H
#define TRELVEX_OPTIONS_H

#include "entry/widget.h"

/* Set-up (methods 12 and 269): the instance set-up, then every option read.
 * 0, or 3 when memory cannot be had. */
int32_t pfd_options_setup(pfd_widget *widget);

/* The options both set-up and re-read take, from RTEDIT to TRCKHOT (RTEDIT
 * and RTSAVE fall back to 0; the others keep their value when absent or
 * invalid). */
void pfd_options_read_behaviour(pfd_widget *widget, host_list *list);

/* Re-read (method 272): apply what the host changed; a new input replaces
 * the diagram. 350. */
int32_t pfd_options_reread(pfd_widget *widget);

/* Export (method 276 without an embedded target): write every option for
 * the host's attribute dialog. */
void pfd_options_export(pfd_widget *widget);

/* After the diagram was stored for the host: "DTYPE" (the output kind),
 * "DATA" (the output name), "DEVICED", "DEVICEN", "FACTOR", "PSINC",
 * "AUTOSAVE", "UNDOC", so that the diagram is read back from where it went. */
void pfd_options_write_stored(const pfd_widget *widget, host_list *list);

/* Termination (method 127): confirm when RTSAVE asks for it, then save a
 * modified diagram. 350. */
int32_t pfd_options_terminate(pfd_widget *widget);

#endif
