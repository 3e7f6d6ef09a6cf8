/* edit_text.h: the edit-mode events that start, feed and end in-place text
 * editing: keys (event 1009) and a double click on an object's text. */
#ifndef TRELVEX_EDIT_TEXT_H
#define TRELVEX_EDIT_TEXT_H

#include "entry/widget.h"

/* Handle the current key event (key class and insert flag from the host's
 * event record) as far as text editing goes: while a label is edited, keys
 * that change the text go to the editor, caret keys move the caret, keys 6
 * and 7 end the editing; with nothing edited, a character typed with one
 * EDITABLE object current starts editing its text at the end of its last
 * line (or the line chosen before) and goes in. */
void pfd_edit_key(pfd_widget *widget);

/* A double click (event 1029) at the widget's pointer: on the text of an
 * EDITABLE object, editing starts there with the caret at the character
 * hit; on an arrow segment without text, the place its text will go is
 * recorded. Selection and drill-down are not done here. */
void pfd_edit_text_click(pfd_widget *widget);

/* Event codes that leave text editing going. */
int32_t pfd_event_keeps_editing(int32_t code);

#endif
