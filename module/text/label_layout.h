/* label_layout.h: laying out an object's text into lines. */
#ifndef TRELVEX_LABEL_LAYOUT_H
#define TRELVEX_LABEL_LAYOUT_H

#include "entry/widget.h"

/* Lay out the object's text lines (every segment of an arrow chain): widths,
 * ascent, descent, baselines by the justification, extent and anchor. Clears
 * layout_dirty. */
void pfd_label_layout(pfd_widget *widget, pfd_object *object);

#endif
