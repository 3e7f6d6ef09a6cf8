/* bend.h: removing the bend between two segments of an arrow. */
#ifndef TRELVEX_INTERACT_BEND_H
#define TRELVEX_INTERACT_BEND_H

#include "entry/widget.h"

/* Merge the segment with its neighbour at the junction near `point` (the
 * previous one near its tail point, the next one near its head point; a
 * segment without length merges with its next or, when last, its previous),
 * and again while the merged segment and its successor are collinear. With
 * `redraw` the arrow is erased first and drawn again afterwards. */
void pfd_remove_bend(pfd_widget *widget, pfd_object *segment, host_point point, int32_t redraw);

#endif
