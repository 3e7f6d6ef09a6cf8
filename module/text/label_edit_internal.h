/* label_edit_internal.h: what the in-place editing files share: the text
 * at the pool top, the host's text-entry record, erasing and drawing the
 * edited text. Not for use outside module/text. */
#ifndef TRELVEX_LABEL_EDIT_INTERNAL_H
#define TRELVEX_LABEL_EDIT_INTERNAL_H

#include "entry/widget.h"

/* Bytes kept free above the edited text when editing starts: more than one
 * key inserts at once. */
#define PFD_EDIT_ROOM 64

/* The widget may draw now (a drawing device that can draw, no suppression). */
int32_t pfd_edit_can_draw(const pfd_widget *widget);

/* Make the object's text the last run of the pool with at least `room` free
 * bytes after it (an object without text gets an empty run there). 0, or 1
 * when the pool could not grow (message 554/21 issued by the caller). */
int32_t pfd_edit_text_to_top(pfd_widget *widget, pfd_object *object, int32_t room);

/* Point the host's text-entry record at the object's text with the caret at
 * `offset`, and keep a copy of what was handed over in the caret record. */
void pfd_edit_hand_to_host(pfd_widget *widget, pfd_object *object, int32_t offset);

/* Clear the host's text-entry record when it holds what this widget handed
 * over. */
void pfd_edit_take_from_host(pfd_widget *widget);

/* The caret at a line and column of the object (column clamped to the line);
 * the caret record's line index and offset follow. */
void pfd_edit_place_caret(pfd_widget *widget, pfd_object *object, pfd_text_line *line, int32_t column);

/* The colour a text is erased with: the object's interior, or the region's
 * background for objects without one or drawn hollow. */
host_color pfd_edit_interior(const pfd_widget *widget, const pfd_object *object);

/* Fill where the text was drawn with the interior colour: the whole text
 * box for free text and titles not justified to the top (their box moves as
 * it grows), else every line's box. */
void pfd_edit_erase_text(pfd_widget *widget, pfd_object *object);

/* Draw the object's text lines in a colour. */
void pfd_edit_draw_text(pfd_widget *widget, pfd_object *object, host_color color);

/* The text colour of an object, or the default text colour when it has none. */
host_color pfd_edit_text_color(const pfd_widget *widget, const pfd_object *object);

/* After a key of `key_class` and a new layout: a node (not an arrow, free
 * text, title or embedded object) grows about its centre when its text needs
 * more room, and is drawn again when the widget can draw. */
void pfd_edit_grow_node(pfd_widget *widget, pfd_object *object, int32_t key_class, const pfd_text_line *caret_line);

#endif
