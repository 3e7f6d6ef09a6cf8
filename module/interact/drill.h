/* drill.h: moving down into a node's sub-diagram and back up the drill-down
 * stack, and the edit-mode events that do it. */
#ifndef TRELVEX_DRILL_H
#define TRELVEX_DRILL_H

#include "entry/widget.h"

/* Enter the sub-diagram of `node`, an object of the view on screen (an empty
 * one is made when it has none; one kept in an entry of its own is read when
 * it was not read yet). A title goes back instead, by as many levels as its
 * text has "/" from the clicked character (the caret while it is edited) to
 * the end of its line. With `node` null go back one level, or all the way
 * to the top when `all` is set; a view left empty, or holding only its
 * title, is dropped on the way. 0; 1 when there was nothing to go back to. */
int32_t pfd_drill(pfd_widget *widget, pfd_object *node, int32_t all);

/* The edit-mode command codes (event 1024) that move between views: 6
 * enters the current object's sub-diagram when the pointer is in the diagram
 * area and the object is DRILLABLE; 0, 76, 3029 and 3030 go back one step.
 * 1 when the code was one of these, else 0 (nothing done). */
int32_t pfd_drill_command(pfd_widget *widget, int32_t code);

/* A double click (event 1029) at the widget's pointer, outside the palette
 * band, on the drill marker of a DRILLABLE object: its sub-diagram is
 * entered when it has one, else its notes are opened. 1 when the click was
 * taken that way (nothing else is to be done with it), else 0. */
int32_t pfd_drill_double_click(pfd_widget *widget);

/* The part of a parent's state a drill-down entry keeps that says what is on
 * screen and where it is stored: its list, compress level and percentage,
 * storage kinds, names and lists become the widget's again (the title, the
 * window and the scroll origin are for the caller). */
void pfd_drill_restore_storage(pfd_widget *widget, const pfd_view *entry);

#endif
