/* options.h: the widget options carried as items of the instance list. */
#ifndef TRELVEX_OPTIONS_H
#define TRELVEX_OPTIONS_H

#include "entry/widget.h"

/* Set-up (methods 12 and 269): the instance set-up, then every option read.
 * 0, or 3 when memory cannot be had. */
int32_t pfd_options_setup(pfd_widget *widget);

#endif
