/* text_lines.cpp: an object's text-line records and measuring lines. */
#include "text/text_lines.h"

#include "model/model.h"

#include <stdint.h>

// Also leaves the font selected in the host, so it must run before pfd_text_measure. The object's
// own font goes before the widget's current one; with neither, the host's selection stays.
pfd_text_font pfd_text_font_select(pfd_widget *widget, const pfd_object *object)
{
    pfd_text_font measures = {0, 0, -1};
    host_font *font = object && object->font ? object->font : widget ? widget->current_font : nullptr;
    if (font) host_gfx_set_font(font);
    int32_t cell = 0, margin = 0;
    if (host_gfx_text_metrics(&measures.ascent, &measures.descent, &cell, &margin) != HOST_OK ||
        measures.ascent < 0 || measures.descent < 0) {
        // Failed or negative metrics become zero as a pair, so line heights built from them cannot
        // be negative.
        measures.ascent = measures.descent = 0;
    }
    const int32_t line_end = host_gfx_line_end(host_gfx_device());
    // A value outside one byte becomes -1, which pfd_text_measure takes as no line end to strip.
    measures.line_end = line_end >= 0 && line_end <= 0xFF ? line_end : -1;
    return measures;
}

int32_t pfd_text_measure(const char *bytes, int32_t length, int32_t line_end)
{
    if (!bytes || length <= 0) return 0;
    // One trailing line-end byte is left out of the width. The cast matters where char is signed:
    // a byte of 0x80 or more would otherwise be negative and never match.
    if (line_end >= 0 && static_cast<unsigned char>(bytes[length - 1]) == line_end) --length;
    if (length == 0) return 0;
    const int32_t width = host_gfx_text_width(bytes, length);
    return width > 0 ? width : 0;
}

// `end` is the offset of the separator, or of the text's end, so the separator is not counted.
int32_t pfd_line_chars(const pfd_text_line *line)
{
    return line && line->end > line->start ? line->end - line->start : 0;
}

pfd_text_line *pfd_line_at_offset(const pfd_object *object, int32_t offset, int32_t *index)
{
    if (!object) return nullptr;
    int32_t i = 0;
    for (pfd_text_line *line = object->first_line; line; line = line->next, ++i) {
        if (offset <= line->end || !line->next) {
            if (index) *index = i;
            return line;
        }
    }
    if (index) *index = -1;
    return nullptr;
}

// Compares addresses only and never reads through `line`, so callers can ask whether a record they
// kept is still in the list.
int32_t pfd_line_index(const pfd_object *object, const pfd_text_line *line)
{
    if (!object || !line) return -1;
    int32_t i = 0;
    for (const pfd_text_line *l = object->first_line; l; l = l->next, ++i)
        if (l == line) return i;
    return -1;
}

// Leaves line_count alone; the caller has to set it.
void pfd_lines_link_last(pfd_object *object, pfd_text_line *line)
{
    line->next = nullptr;
    line->prev = object->last_line;
    if (object->last_line)
        object->last_line->next = line;
    else
        object->first_line = line;
    object->last_line = line;
}

// Both ends move together, so lengths stay right. A null start does nothing, which lets callers
// pass the `next` of a last line.
void pfd_lines_shift(pfd_text_line *from, int32_t delta)
{
    for (pfd_text_line *line = from; line; line = line->next) {
        line->start += delta;
        line->end += delta;
    }
}

// Each line but the last counts its separator, so the lengths add up to the text size: two lines
// of 2 bytes give 3 and 2. Run it before pfd_lines_consistent, which checks these lengths.
void pfd_lines_fix_lengths(pfd_object *object)
{
    if (!object) return;
    for (pfd_text_line *line = object->first_line; line; line = line->next)
        line->length = pfd_line_chars(line) + (line->next ? 1 : 0);
}

int32_t pfd_lines_consistent(const pfd_object *object)
{
    if (!object) return 0;
    const int32_t size = object->text ? object->text_size : 0;
    int32_t expected_start = 0, count = 0;
    const pfd_text_line *previous = nullptr;
    for (const pfd_text_line *line = object->first_line; line; line = line->next) {
        if (line->prev != previous || line->start != expected_start || line->end < line->start || line->end > size)
            return 0;
        // The bound is tested before the byte is read; a line with a successor must end on a
        // separator.
        if (line->next && (line->end >= size || object->text[line->end] != PFD_LINE_SEPARATOR)) return 0;
        for (int32_t i = line->start; i < line->end; ++i)
            if (object->text[i] == PFD_LINE_SEPARATOR) return 0;
        if (line->length != line->end - line->start + (line->next ? 1 : 0)) return 0;
        // The next line starts just behind the separator, so the lines leave no gap and no
        // overlap.
        expected_start = line->end + 1;
        previous = line;
        ++count;
    }
    if (object->last_line != previous || count != object->line_count) return 0;
    // No lines at all is valid only without text or with an empty one; otherwise the last line
    // must reach the exact end.
    return count == 0 ? !object->text || size == 0 : previous->end == size;
}

namespace {

// Empty text still needs one line, for the caret to stand on; only an object without text needs
// none.
int32_t lines_needed(const pfd_object *object)
{
    if (!object->text) return 0;
    int32_t lines = 1;
    for (int32_t i = 0; i < object->text_size; ++i)
        if (object->text[i] == PFD_LINE_SEPARATOR) ++lines;
    return lines;
}

// Walks the list instead of using line_count, which may be the very thing that is out of step when
// lines are mended.
int32_t lines_held(const pfd_object *object)
{
    int32_t count = 0;
    for (const pfd_text_line *line = object->first_line; line; line = line->next) ++count;
    return count;
}

}  // namespace

int32_t pfd_lines_rebuild(pfd_widget *widget, pfd_object *object)
{
    if (!widget || !widget->defaults || !object) return 1;
    pfd_defaults *d = widget->defaults;
    const int32_t needed = lines_needed(object);
    int32_t held = lines_held(object);

    // Every record first, so that a refusal leaves the lines as they were.
    pfd_text_line *extra = nullptr;
    // New records wait on a private chain through `next`, so a refusal can free them without
    // touching the object.
    for (int32_t i = held; i < needed; ++i) {
        pfd_text_line *line = static_cast<pfd_text_line *>(pfd_alloc(d, PFD_REC_TEXT_LINE));
        if (!line) {
            while (extra) {
                pfd_text_line *next = extra->next;
                pfd_free_record(d, PFD_REC_TEXT_LINE, extra);
                extra = next;
            }
            return 1;
        }
        line->next = extra;
        extra = line;
    }
    // Surplus records go from the end, so the leading ones keep their addresses.
    while (held > needed) {
        pfd_text_line *last = object->last_line;
        object->last_line = last->prev;
        if (last->prev)
            last->prev->next = nullptr;
        else
            object->first_line = nullptr;
        pfd_free_record(d, PFD_REC_TEXT_LINE, last);
        --held;
    }
    while (extra) {
        pfd_text_line *line = extra;
        extra = extra->next;
        pfd_lines_link_last(object, line);
    }

    int32_t start = 0;
    for (pfd_text_line *line = object->first_line; line; line = line->next) {
        int32_t end = start;
        while (end < object->text_size && object->text[end] != PFD_LINE_SEPARATOR) ++end;
        line->start = start;
        line->end = end;
        start = end + 1;
    }
    pfd_lines_fix_lengths(object);
    object->line_count = needed;
    // Widths and baselines still belong to the old lines until pfd_label_layout runs.
    object->layout_dirty = 1;
    return 0;
}

void pfd_lines_free(pfd_widget *widget, pfd_object *object)
{
    if (!widget || !widget->defaults || !object) return;
    pfd_text_line *line = object->first_line;
    while (line) {
        // Read before the record is freed, since the link goes with it.
        pfd_text_line *next = line->next;
        pfd_free_record(widget->defaults, PFD_REC_TEXT_LINE, line);
        line = next;
    }
    // Text and text_size stay as they are; only the records are gone, and pfd_lines_rebuild can
    // make them again from the bytes.
    object->first_line = object->last_line = nullptr;
    object->line_count = 0;
}
