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

/* Draw everything of the view that lies in the given window rectangles. */
void pfd_repaint_rects(pfd_widget *widget, const host_rect *rects, int32_t count);

/* BLACK or WHITE, whichever contrasts with a background colour: BLACK when
 * its squared distance from the background exceeds WHITE's by more than
 * 4e9 (sums of squared 16-bit component differences). */
host_color pfd_contrast_color(const pfd_widget *widget, host_color background);

#endif
