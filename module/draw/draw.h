/* draw.h: drawing objects on the widget's current device. */
#ifndef TRELVEX_DRAW_H
#define TRELVEX_DRAW_H

#include "entry/widget.h"

/* Draw modes, kept in each object's draw_state. */
enum {
    PFD_DRAW_NORMAL = 1,
    PFD_DRAW_ERASE = 2,          /* drawn in the background colour */
    PFD_DRAW_HIGHLIGHT = 3,      /* arrow highlighted */
    PFD_DRAW_UNHIGHLIGHT = 4     /* arrow highlight removed */
};

/* Draw one object (a whole arrow for a segment) in a mode; with `clip` the
 * drawing is clipped to the drawing area first. A null object does nothing. */
void pfd_draw_object(pfd_widget *widget, pfd_object *object, int32_t mode, int32_t clip);

/* Selection frame of an object: mode 3 draws it, 4 erases it. */
void pfd_draw_handles(pfd_widget *widget, pfd_object *object, int32_t mode);

#endif
