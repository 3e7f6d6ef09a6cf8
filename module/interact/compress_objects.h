/* compress_objects.h: one object of a compressed view: its geometry, widths
 * and font computed from the state it had before the first compress step,
 * and that state put back. Used by the compress steps (compress.cpp). */
#ifndef TRELVEX_COMPRESS_OBJECTS_H
#define TRELVEX_COMPRESS_OBJECTS_H

#include "entry/widget.h"

/* The margin kept free for the tool palette at the left of a compressed
 * view: every x becomes this plus x / f. */
#define PFD_COMPRESS_MARGIN 35

/* Show an object (every segment of an arrow) compressed `passes` times by
 * the factor f: its uncompressed state is kept first when it has none yet;
 * points, rectangles and line widths are computed from that state, and with
 * COMPRESS_TEXT on its text gets a smaller font and is laid out again. */
void pfd_compress_object(pfd_widget *widget, pfd_object *object, double f, int32_t passes);

/* Give an object (every segment of an arrow) back the state kept for it and
 * forget that state; an object without a kept state is left as it is. */
void pfd_uncompress_object(pfd_widget *widget, pfd_object *object);

#endif
