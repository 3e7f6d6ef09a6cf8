/* caret_keys.cpp: moving the caret of the label being edited: up and down
 * between lines, left and right across line ends (wrapping between the last
 * line and the first), following moves the host made, and a new insert
 * mode. */
#include "text/label_edit.h"

#include "text/label_edit_internal.h"
#include "text/text_lines.h"

namespace {

enum { k_up = 1, k_down = 2, k_left = 3, k_right = 4, k_host_moves_first = 8, k_host_moves_last = 11,
       k_insert_on = 24, k_insert_off = 25 };

struct spot {
    pfd_text_line *line;
    int32_t column;
};

// The column is passed on unchanged, so it can lie beyond the end of a shorter target line when it
// reaches pfd_edit_place_caret.
spot up(const pfd_object *object, spot at)
{
    pfd_text_line *target = at.line->prev ? at.line->prev : object->last_line;
    return {target, at.column};
}

spot down(const pfd_object *object, spot at)
{
    pfd_text_line *target = at.line->next ? at.line->next : object->first_line;
    return {target, at.column};
}

spot left(const pfd_object *object, spot at)
{
    if (at.column > 0) return {at.line, at.column - 1};
    pfd_text_line *target = at.line->prev ? at.line->prev : object->last_line;
    return {target, pfd_line_chars(target)};
}

// Columns run from 0 to the line's character count inclusive: a line of 5 has 6 caret places, and
// only a step from column 5 goes on to the next line.
spot right(const pfd_object *object, spot at)
{
    if (at.column < pfd_line_chars(at.line)) return {at.line, at.column + 1};
    pfd_text_line *target = at.line->next ? at.line->next : object->first_line;
    return {target, 0};
}

/* Where the host put its caret offset. */
spot host_caret(const pfd_object *object, const host_text_entry *entry, spot at)
{
    // An offset equal to text_size is accepted, as the caret may stand after the last character.
    // Outside the range the old spot is kept.
    if (!entry || entry->caret < 0 || entry->caret > object->text_size) return at;
    pfd_text_line *line = pfd_line_at_offset(object, entry->caret, nullptr);
    // The column is counted from the line's start: offset 15 in a line starting at 12 is column 3.
    return line ? spot{line, entry->caret - line->start} : at;
}

}  // namespace

void pfd_caret_key(pfd_widget *widget, int32_t key_class)
{
    if (!widget || !widget->label_edit) return;
    pfd_caret &caret = widget->caret;
    pfd_object *object = caret.object;
    // The line record must still belong to the object, because the moves below follow its prev and
    // next links.
    if (!object || !caret.line_record || pfd_line_index(object, caret.line_record) < 0) return;
    host_text_entry *entry = host_gfx_text_info();
    // The host's offset means something here only while its entry, the caret and the object share
    // one text buffer.
    const bool ours = entry && entry->buffer == caret.text && caret.text == object->text;

    spot at{caret.line_record, caret.column};
    if (key_class == k_up)
        at = up(object, at);
    else if (key_class == k_down)
        at = down(object, at);
    else if (key_class == k_left)
        at = left(object, at);
    else if (key_class == k_right)
        at = right(object, at);
    else if (key_class >= k_host_moves_first && key_class <= k_host_moves_last && ours)
        at = host_caret(object, entry, at);
    else if (key_class != k_insert_on && key_class != k_insert_off)
        return;

    // Erase before anything changes, while the caret fields still describe what is on screen.
    pfd_caret_draw(widget, PFD_CARET_ERASE);
    // The mode is read from the host's entry, not from the key class; the spot stays as it was.
    if (entry && (key_class == k_insert_on || key_class == k_insert_off)) caret.insert = entry->insert_mode != 0;
    pfd_edit_place_caret(widget, object, at.line, at.column);
    // The host's caret is set after placing, so that it matches the caret's new offset.
    if (ours) entry->caret = caret.offset;
    pfd_caret_draw(widget, PFD_CARET_DRAW);
}
