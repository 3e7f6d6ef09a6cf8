/* label_edit.h: in-place editing of an object's text: starting and ending
 * it, applying the keys the host's text entry has applied to the bytes,
 * moving and drawing the caret, pasting, and where an arrow segment's text
 * goes.
 *
 * While an object is edited its text is the last run of the text pool and
 * the host's text-entry record (host_gfx_text_info) points at it, so that
 * the host edits the bytes in place; after every key the module brings the
 * object's size, line records, layout and the pool's top in step. */
#ifndef TRELVEX_LABEL_EDIT_H
#define TRELVEX_LABEL_EDIT_H

#include "entry/widget.h"

/* Caret modes of pfd_caret_draw. */
enum { PFD_CARET_DRAW = 1, PFD_CARET_ERASE = 2 };

/* Draw (mode 1) or erase (mode 2; 0 is taken as 2) the caret of the label
 * being edited. */
void pfd_caret_draw(pfd_widget *widget, int32_t mode);

/* Start editing the current object's text at the caret place chosen before
 * for it (widget->caret.object is the object, and either caret.line_record
 * and column, or caret.line and caret.offset as a hit on its text leaves
 * them); at the end of its last line when none was chosen. An object without
 * text gets one empty line. Nothing happens without a current object;
 * label_edit stays 0 when no line record can be had. */
void pfd_label_begin(pfd_widget *widget);

/* Apply the key the host has just applied to its buffer (key class in the
 * host's text-entry record). 1 when a record could not be allocated (the
 * text is then as before the key), else 0. */
int32_t pfd_label_key(pfd_widget *widget);

/* End editing: take the text back, drop an empty single line, delete a free
 * text or title left with only empty lines, and (with `redraw`) lay out and
 * draw the text. Does nothing when no text is being edited. */
void pfd_label_end_redraw(pfd_widget *widget, int32_t redraw);
/* The same with the redraw flag set. */
void pfd_label_end(pfd_widget *widget);

/* The caret keys while editing: key classes 1 to 4 (up, down, left, right,
 * crossing line ends and wrapping from the last line to the first and back),
 * 8 to 11 (the host moved the caret offset) and 24, 25 (insert mode
 * changed). Erases the caret, moves it and draws it again. */
void pfd_caret_key(pfd_widget *widget, int32_t key_class);

/* Paste the clipboard's lines into an object at its caret (the end of its
 * text when it is not being edited) and leave it being edited. Messages:
 * 555/250 when the clipboard holds no text, 554/21 when the text pool cannot
 * grow. 0 when pasted, 1 when not. */
int32_t pfd_label_paste(pfd_widget *widget, pfd_object *object);

/* Where the text of an arrow segment goes for a point: its anchor and
 * text_pos. */
void pfd_arrow_text_spot(pfd_widget *widget, pfd_object *segment, host_point point);

#endif
