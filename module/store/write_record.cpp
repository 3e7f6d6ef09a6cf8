/* write_record.cpp: the writing record both writers fill and the values they
 * take from an object the same way: text lines, note lines, the stored label
 * and the stored rectangle. */
#include "store/store_internal.h"

#include "text/fixed_text.h"

#include <string.h>

/* ---- The record ------------------------------------------------------------------ */

bool pfd_write_record_init(pfd_write_record *record, pfd_widget *widget, int32_t lines, int32_t notes,
                           int32_t with_subdiagrams)
{
    // Clearing first leaves both text pointers null, so pfd_write_record_release does nothing for
    // a record that needs no block or whose allocation failed.
    memset(record, 0, sizeof *record);
    record->widget = widget;
    record->with_subdiagrams = with_subdiagrams;
    record->type_key = pfd_store_type_key();
    record->line_count = lines > 0 ? lines : 0;
    record->note_count = notes > 0 ? (notes < PFD_NOTE_LINES ? notes : PFD_NOTE_LINES) : 0;
    const size_t line_bytes = static_cast<size_t>(record->line_count) * PFD_LINE_MAX;
    const size_t note_bytes = static_cast<size_t>(record->note_count) * PFD_NOTE_LINE;
    if (line_bytes + note_bytes == 0) return true;
    // One block serves both texts, lines first and notes straight after: with 3 lines, notes start
    // at 3 * PFD_LINE_MAX.
    char *block = static_cast<char *>(host_mem_pool_alloc(widget->defaults->record_pool, line_bytes + note_bytes));
    if (!block) return false;
    record->lines = line_bytes ? block : nullptr;
    record->notes = note_bytes ? block + line_bytes : nullptr;
    return true;
}

void pfd_write_record_release(pfd_write_record *record)
{
    // The block begins at lines when there are any; otherwise notes sat at offset 0 and is itself
    // the start. With both present, notes points inside the block and must not be freed.
    char *block = record->lines ? record->lines : record->notes;
    if (block) host_mem_pool_free(record->widget->defaults->record_pool, block);
    record->lines = record->notes = nullptr;
}

/* ---- Values taken from an object ----------------------------------------------------- */

pfd_store_name pfd_store_next_line(const pfd_object *object, int32_t *offset)
{
    const int32_t size = object->text && object->text_size > 0 ? object->text_size : 0;
    // Once the text is used up, each further call yields an empty line, so a caller may ask for
    // more lines than the text holds.
    if (*offset >= size) {
        *offset = size + 1;
        return pfd_store_name{"", 0};
    }
    const char *start = object->text + *offset;
    const void *nul = memchr(start, '\0', static_cast<size_t>(size - *offset));
    // The last line may lack its NUL. With the 4 bytes "AB\0C", offset 0 gives "AB" and moves to
    // 3, then "C" runs to the end and moves to 5. A line over PFD_LINE_MAX is cut in the result,
    // but the offset still passes all of it.
    const int32_t length = nul ? static_cast<int32_t>(static_cast<const char *>(nul) - start) : size - *offset;
    *offset += length + 1;
    return pfd_store_name{start, length < PFD_LINE_MAX ? length : PFD_LINE_MAX};
}

int32_t pfd_store_note_count(const pfd_object *object)
{
    if (!object->notes) return 0;
    for (int32_t line = PFD_NOTE_LINES; line >= 1; --line)
        if (!pfd_text_all(' ', object->notes + line * PFD_NOTE_LINE, PFD_NOTE_LINE)) return line;
    return 0;
}

pfd_store_name pfd_stored_label(const pfd_object *object, char *buffer)
{
    // An embedded object's name comes from its list and is placed in the caller's buffer, which
    // needs PFD_LABEL_LEN bytes. If the list or its name can't be had, the object's own label is
    // used, and the result then points into the object.
    const pfd_node_geom *geom = object->type == PFD_T_EMBEDDED ? pfd_store_geom(object) : nullptr;
    if (geom && geom->embedded) {
        host_list *list = host_list_from_id(geom->embedded->list);
        int32_t length = 0;
        if (list && host_list_get_char(list, pfd_store_std_name(3, "_NAME_"), HOST_NAME_NUL, buffer, PFD_LABEL_LEN,
                                       &length) == 0) {
            if (length > PFD_LABEL_LEN) length = PFD_LABEL_LEN;
            return pfd_store_name{buffer, pfd_text_length(buffer, length)};
        }
    }
    int32_t length = object->label_length;
    if (length < 0) length = 0;
    if (length > PFD_LABEL_LEN) length = PFD_LABEL_LEN;
    return pfd_store_name{object->label, pfd_text_length(object->label, length)};
}

void pfd_stored_rect(const pfd_write_record *record, const pfd_object *node, double out[4])
{
    const pfd_node_geom *geom = pfd_store_geom(node);
    double left = geom ? geom->left : node->rect[0];
    double top = geom ? geom->top : node->rect[1];
    double right = geom ? geom->right : node->rect[2];
    double bottom = geom ? geom->bottom : node->rect[3];
    // Titles are stored with the scroll offset taken out: left 120 at scroll_x 20 becomes 100.
    // Both edges of an axis shift alike, so the size stays the same.
    if (node->type == PFD_T_TITLE) {
        left -= record->scroll_x;
        right -= record->scroll_x;
        top -= record->scroll_y;
        bottom -= record->scroll_y;
    }
    out[0] = left;
    out[1] = top;
    out[2] = right;
    out[3] = bottom;
}
