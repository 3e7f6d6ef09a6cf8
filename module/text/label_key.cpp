/* label_key.cpp: one key of in-place editing. The host's text entry has
 * already changed the bytes (its record says how: key class, new length,
 * caret offset); here the line records follow the change, the pool's top
 * moves with the text, the text is laid out again, a node grows to hold
 * it (label_grow.cpp), and text and caret are drawn again. */
#include "text/label_edit.h"

#include "model/model.h"
#include "text/label_edit_internal.h"
#include "text/label_layout.h"
#include "text/text_lines.h"

#include <stdint.h>
#include <string.h>

namespace {

constexpr int32_t k_storage_group = 554;
constexpr int32_t k_storage_full = 21;

/* Key classes the editor tells apart. */
enum {
    k_characters = 0,
    k_new_line = 5,
    k_delete_after = 12,
    k_delete_before = 13,
    k_delete_after_more = 14,
    k_delete_before_more = 15,
    k_clear_line = 16,
    k_shift_line = 17,
    k_delete_line = 18
};

/* ---- The host's record ------------------------------------------------------ */

/* The record still describes the bytes this edit handed over, within the
 * room the pool has for them. */
bool record_fits(const pfd_widget *widget, const pfd_object *object, const host_text_entry *entry)
{
    const pfd_text_pool &pool = widget->defaults->text_pool;
    const int64_t room = static_cast<int64_t>(object->text_size) + pool.free_bytes;
    return entry->length >= 0 && entry->length <= room && entry->caret >= 0 && entry->caret <= entry->length;
}

/* The key that started editing came before there was a buffer: its
 * characters go in here, at the caret. */
void apply_unapplied(pfd_widget *widget, host_text_entry *entry)
{
    const int32_t count = entry->inserted_count < 0 ? 0 : entry->inserted_count > 64 ? 64 : entry->inserted_count;
    if (count == 0) return;
    if (count > entry->capacity - entry->length) {
        host_msg_issue(widget->hwo, k_storage_group, k_storage_full);
        return;
    }
    char *at = entry->buffer + entry->caret;
    memmove(at + count, at, static_cast<size_t>(entry->length - entry->caret));
    memcpy(at, entry->inserted, static_cast<size_t>(count));
    entry->length += count;
    entry->caret += count;
}

/* ---- Line records ------------------------------------------------------------- */

void unlink_line(pfd_object *object, pfd_text_line *line)
{
    if (line->prev)
        line->prev->next = line->next;
    else
        object->first_line = line->next;
    if (line->next)
        line->next->prev = line->prev;
    else
        object->last_line = line->prev;
}

void remove_line(pfd_widget *widget, pfd_object *object, pfd_text_line *line)
{
    unlink_line(object, line);
    pfd_free_record(widget->defaults, PFD_REC_TEXT_LINE, line);
    --object->line_count;
}

void insert_line_after(pfd_object *object, pfd_text_line *before, pfd_text_line *line)
{
    line->prev = before;
    line->next = before->next;
    if (before->next)
        before->next->prev = line;
    else
        object->last_line = line;
    before->next = line;
    ++object->line_count;
}

/* A line ends `g` bytes later (earlier when negative), with every later line. */
void grow_line(pfd_text_line *line, int32_t g)
{
    line->end += g;
    pfd_lines_shift(line->next, g);
}

/* New line: the caret line is split where the separator went in. 1 when no
 * record could be had: the separator is taken out again. */
int32_t split_line(pfd_widget *widget, pfd_object *object, host_text_entry *entry, pfd_text_line **caret_line, int32_t g)
{
    pfd_text_line *line = *caret_line;
    pfd_text_line *added = static_cast<pfd_text_line *>(pfd_alloc(widget->defaults, PFD_REC_TEXT_LINE));
    if (!added) {
        char *at = entry->buffer + entry->caret;
        memmove(at - 1, at, static_cast<size_t>(entry->length - entry->caret));
        --entry->length;
        --entry->caret;
        return 1;
    }
    pfd_lines_shift(line->next, g);
    added->start = entry->caret;
    added->end = line->end + g;
    line->end = entry->caret - 1;
    insert_line_after(object, line, added);
    *caret_line = added;
    return 0;
}

/* Deleting after the caret: a separator deleted joins the next line in. */
void delete_after(pfd_widget *widget, pfd_object *object, const host_text_entry *entry, pfd_text_line *line, int32_t g)
{
    line->end += g;
    pfd_text_line *next = line->next;
    if (line->end < entry->caret && next) {
        line->end = next->end + g;
        pfd_lines_shift(next->next, g);
        remove_line(widget, object, next);
        return;
    }
    pfd_lines_shift(next, g);
}

/* Deleting before the caret: a separator deleted joins the line onto the
 * previous one, which becomes the caret line. */
pfd_text_line *delete_before(pfd_widget *widget, pfd_object *object, const host_text_entry *entry, pfd_text_line *line,
                             int32_t g)
{
    line->end += g;
    pfd_lines_shift(line->next, g);
    pfd_text_line *previous = line->prev;
    if (entry->caret >= line->start || !previous) return line;
    previous->end = line->end;
    remove_line(widget, object, line);
    return previous;
}

/* The caret line goes with its separator; the caret to the next line, or to
 * the first when it was the last. The only line is emptied instead. */
pfd_text_line *delete_line(pfd_widget *widget, pfd_object *object, pfd_text_line *line, int32_t g)
{
    if (object->line_count <= 1) {
        grow_line(line, g);
        return line;
    }
    pfd_text_line *next = line->next;
    pfd_lines_shift(next, g);
    remove_line(widget, object, line);
    return next ? next : object->first_line;
}

/* The line records after a key of class `key` changed the text by `g`
 * bytes; the caret line into *caret_line. 1 when a record was refused. */
int32_t follow_key(pfd_widget *widget, pfd_object *object, host_text_entry *entry, int32_t key, int32_t g,
                   pfd_text_line **caret_line)
{
    pfd_text_line *line = *caret_line;
    if (!line || g == 0) {
        *caret_line = pfd_line_at_offset(object, entry->caret, nullptr);
        return 0;
    }
    switch (key) {
        case k_characters: grow_line(line, g); break;
        case k_new_line: return g > 0 ? split_line(widget, object, entry, caret_line, g) : 0;
        case k_delete_after:
        case k_delete_after_more: delete_after(widget, object, entry, line, g); break;
        case k_delete_before:
        case k_delete_before_more: *caret_line = delete_before(widget, object, entry, line, g); break;
        case k_clear_line: grow_line(line, g); break;
        case k_shift_line:
            line->start += g;
            grow_line(line, g);
            break;
        case k_delete_line: *caret_line = delete_line(widget, object, line, g); break;
        default: *caret_line = pfd_line_at_offset(object, entry->caret, nullptr); break;
    }
    return 0;
}

/* The records must describe the bytes exactly; a host edit that they could
 * not follow is mended by reading the lines from the bytes. */
void mend_lines(pfd_widget *widget, pfd_object *object)
{
    static const char k_note[] = "NOTE: text lines read again after an edit they could not follow";
    pfd_lines_fix_lengths(object);
    if (pfd_lines_consistent(object)) return;
    host_msg_log(k_note, static_cast<int32_t>(sizeof k_note - 1));
    pfd_lines_rebuild(widget, object);
}

/* ---- The pool and the node ------------------------------------------------------- */

/* The pool's top moves with the edited text; a pool less than a quarter
 * free is compacted and grown, and the host told where the text went. */
void keep_pool_in_step(pfd_widget *widget, pfd_object *object, host_text_entry *entry, int32_t g)
{
    pfd_text_pool &pool = widget->defaults->text_pool;
    const bool at_top = object->text + object->text_size == pool.start + pool.top;
    object->text_size = entry->length;
    if (at_top) {
        pool.top += g;
        pool.free_bytes -= g;
    } else if (g < 0) {
        /* A text the pool could not move to its top only shrinks (the host's
         * capacity is its size); what it gives up waits for a compaction. */
        pool.garbage -= g;
    }
    if (pool.free_bytes >= pool.size / 4) return;
    if (pfd_text_reserve(widget, object, PFD_EDIT_ROOM) != 0) {
        host_msg_issue(widget->hwo, k_storage_group, k_storage_full);
        return;
    }
    pfd_edit_hand_to_host(widget, object, entry->caret);
}

}  // namespace

int32_t pfd_label_key(pfd_widget *widget)
{
    if (!widget || !widget->defaults || !widget->label_edit) return 0;
    pfd_caret &caret = widget->caret;
    pfd_object *object = caret.object;
    host_text_entry *entry = host_gfx_text_info();
    if (!object || !entry || !object->text) return 0;
    if (entry->buffer != caret.text || object->text != caret.text) return 0;
    if (!record_fits(widget, object, entry)) return 0;

    if (widget->label_edit == 1) ++widget->modification_count;
    if (widget->label_edit < UINT8_MAX) ++widget->label_edit;

    pfd_caret_draw(widget, PFD_CARET_ERASE);
    pfd_edit_erase_text(widget, object);

    const int32_t key = entry->key_class;
    if (caret.unapplied) {
        caret.unapplied = 0;
        if (key == k_characters) apply_unapplied(widget, entry);
    }
    pfd_text_line *line = caret.line_record && pfd_line_index(object, caret.line_record) >= 0 ? caret.line_record : nullptr;
    const int32_t refused = follow_key(widget, object, entry, key, entry->length - object->text_size, &line);
    const int32_t g = entry->length - object->text_size;
    keep_pool_in_step(widget, object, entry, g);
    mend_lines(widget, object);
    if (!line || pfd_line_index(object, line) < 0) line = pfd_line_at_offset(object, entry->caret, nullptr);
    pfd_edit_place_caret(widget, object, line, line ? entry->caret - line->start : 0);
    caret.text_size = object->text_size;

    pfd_label_layout(widget, object);
    if (!refused) pfd_edit_grow_node(widget, object, key, line);
    pfd_edit_draw_text(widget, object, pfd_edit_text_color(widget, object));
    pfd_caret_draw(widget, PFD_CARET_DRAW);
    return refused;
}
