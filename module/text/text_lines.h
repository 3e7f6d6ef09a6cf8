/* text_lines.h: an object's text-line records: finding, shifting, checking
 * and rebuilding them from the text bytes, and measuring lines on the
 * current device. */
#ifndef TRELVEX_TEXT_LINES_H
#define TRELVEX_TEXT_LINES_H

#include "entry/widget.h"

/* The byte that separates two lines of an object's text. */
#define PFD_LINE_SEPARATOR '\0'

/* The measures of an object's font on the current device. */
typedef struct pfd_text_font {
    int32_t ascent, descent;
    int32_t line_end;                /* the device's line-end character, -1 none */
} pfd_text_font;

/* Select the object's font (the widget's current font when it has none) on
 * the current device and read its ascent, descent and line-end character. */
pfd_text_font pfd_text_font_select(pfd_widget *widget, const pfd_object *object);

/* Width in pixels of `length` bytes in the selected font, a trailing line-end
 * character not counted; 0 for nothing or when the host cannot measure. */
int32_t pfd_text_measure(const char *bytes, int32_t length, int32_t line_end);

/* Characters of a line (without its separator). */
int32_t pfd_line_chars(const pfd_text_line *line);

/* The line holding a text offset (start <= offset <= end), its 0-based index
 * into *index when asked; the last line for an offset beyond every line;
 * null when the object has no lines. */
pfd_text_line *pfd_line_at_offset(const pfd_object *object, int32_t offset, int32_t *index);

/* 0-based index of a line of the object, or -1 when it is not one of them. */
int32_t pfd_line_index(const pfd_object *object, const pfd_text_line *line);

/* Link a line record at the end of the object's lines (the count is the
 * caller's). */
void pfd_lines_link_last(pfd_object *object, pfd_text_line *line);

/* Move every line from `from` on by `delta` bytes. */
void pfd_lines_shift(pfd_text_line *from, int32_t delta);

/* Give each line its length: its characters plus the separator that follows
 * every line but the last. */
void pfd_lines_fix_lengths(pfd_object *object);

/* 1 when the line records cover the text exactly: the first starts at 0, each
 * next one byte after the previous end, the last ends at the text size, the
 * lengths and links agree and line_count is their number; else 0. */
int32_t pfd_lines_consistent(const pfd_object *object);

/* Make the line records those of the text bytes, one per separated line
 * (an object with a text of no bytes has one empty line; one with no text
 * none), reusing the records it has. 0, or 1 when a record could not be had
 * (the records are then unchanged). */
int32_t pfd_lines_rebuild(pfd_widget *widget, pfd_object *object);

/* Free every line record of the object; line_count 0. */
void pfd_lines_free(pfd_widget *widget, pfd_object *object);

#endif
