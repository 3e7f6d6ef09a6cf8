/* later_work.h: routines of other subsystems that the methods call and that
 * are not declared elsewhere yet: applying defaults to the selection,
 * placing nodes, selecting, graphics and image output. Each has a placeholder in later_work.cpp (a weak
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

/* Selection (an arrow segment stands for its whole arrow). */
void pfd_select(pfd_widget *widget, pfd_object *object);
void pfd_deselect(pfd_widget *widget, pfd_object *object, int32_t all);
void pfd_set_selected(pfd_object *object, int32_t value);

/* The object that is to become current after an event, from the working
 * object and the selection. */
pfd_object *pfd_current_check(pfd_widget *widget, pfd_object *working);
/* Run a rubber-band selection from the pointer; the objects it selects
 * are added to selection_count. */
void pfd_rubber_band(pfd_widget *widget);

/* A press in the tool palette: the command code to run (0 none), or 234
 * when a shape tool became the current tool; `cycle` advances a property
 * entry. */
int32_t pfd_palette_hit(pfd_widget *widget, host_point pointer, int32_t cycle);

/* Open the object's notes window. */
void pfd_open_notes(pfd_widget *widget, pfd_object *object);

/* Render the view to the host's graphics output. */
void pfd_output_graphics(pfd_widget *widget, pfd_object *first);
/* Write the view as an image by the output settings (CODE 1, 2 or 4). */
void pfd_output_image(pfd_widget *widget);

#endif
