/* later_work.h: routines of other subsystems that the methods call and that
 * are not declared elsewhere yet: applying defaults to the selection,
 * placing nodes, drilling, selecting, graphics and image output. Each has a placeholder in later_work.cpp (a weak
 * definition, so the subsystem's own definition replaces it) that does the
 * least a caller can rely on. */
#ifndef TRELVEX_LATER_WORK_H
#define TRELVEX_LATER_WORK_H

#include "entry/widget.h"

/* Apply one default attribute (action code 206..254) to every selected
 * object. */
void pfd_apply_defaults(pfd_widget *widget, int32_t action);

/* Place a node of `type` at a point (type 0: dragged out of the palette),
 * appended to the list on screen; null when nothing was placed. */
pfd_object *pfd_place_node(pfd_widget *widget, int32_t type, host_point point, pfd_text_line *lines,
                           int32_t drop_connect, int32_t draw, pfd_view *subdiagram);

/* Enter a node's sub-diagram, or go back (node null; `all` to the top). 1
 * when there was nothing to go back to. */
int32_t pfd_drill(pfd_widget *widget, pfd_object *node, int32_t all);

/* Selection (an arrow segment stands for its whole arrow). */
void pfd_select(pfd_widget *widget, pfd_object *object);
void pfd_deselect(pfd_widget *widget, pfd_object *object, int32_t all);
void pfd_set_selected(pfd_object *object, int32_t value);

/* Render the view to the host's graphics output. */
void pfd_output_graphics(pfd_widget *widget, pfd_object *first);
/* Write the view as an image by the output settings (CODE 1, 2 or 4). */
void pfd_output_image(pfd_widget *widget);

#endif
