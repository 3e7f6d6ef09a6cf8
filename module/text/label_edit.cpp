/* label_edit.cpp: starting and ending the in-place editing of an object's
 * text, and drawing its caret. */
#include "text/label_edit.h"

#include "draw/draw.h"
#include "model/model.h"
#include "text/label_edit_internal.h"
#include "text/label_layout.h"
#include "text/text_lines.h"

#include <stdint.h>
#include <string.h>

namespace {

// Message 554/21 reports that the text pool cannot grow. pfd_label_begin issues it and goes on
// with the editing.
constexpr int32_t k_storage_group = 554;
constexpr int32_t k_storage_full = 21;
constexpr uint32_t k_insert_caret_flag = 0x100u;
constexpr char k_blank = ' ';

/* ---- The caret ---------------------------------------------------------------- */

int16_t clamp16(int64_t value)
{
    // Values out of range stop at the limit instead of wrapping, so 40000 becomes 32767 and keeps
    // its sign.
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(value);
}

// Mirrors the insert mode into one bit of the window's flags and leaves the other bits alone.
void mark_insert_caret(pfd_widget *widget, bool insert)
{
    if (!widget->window) return;
    if (insert)
        widget->window->flags |= k_insert_caret_flag;
    else
        widget->window->flags &= ~k_insert_caret_flag;
}

// Works out the caret's box from the laid-out line and has the host draw it. The box is kept in
// the caret record because pfd_caret_draw erases from those stored values, not from the line.
void show_caret(pfd_widget *widget)
{
    pfd_caret &caret = widget->caret;
    pfd_object *object = caret.object;
    const pfd_text_line *line = caret.line_record;
    // A line that reaches past text_size is out of step with the text, and measuring it could read
    // beyond the object's bytes.
    if (!object || !line || !object->text || line->end > object->text_size) return;
    const pfd_text_font font = pfd_text_font_select(widget, object);
    const int32_t chars = pfd_line_chars(line);
    const int32_t column = caret.column < 0 ? 0 : caret.column > chars ? chars : caret.column;
    const char *start = object->text + line->start;
    const int32_t before = column > 0 ? host_gfx_text_width(start, column) : 0;
    /* The cell under the caret; a blank one at the end of the line. */
    const char *under = column < chars ? start + column : &k_blank;
    const int32_t cell = host_gfx_text_width(under, 1);

    caret.x = clamp16(static_cast<int64_t>(line->x) + (before > 0 ? before : 0));
    // The line's y is its baseline, so the box starts at y - ascent: y 100 with ascent 12 gives a
    // top of 88.
    caret.y = line->y;
    // The caret is as wide as the character it stands on. A cell measured as 0 or less becomes 1,
    // so that there is still something to see.
    caret.width = clamp16(cell > 0 ? cell : 1);
    caret.height = clamp16(static_cast<int64_t>(font.ascent) + font.descent);
    caret.ascent = clamp16(font.ascent);
    const bool insert = caret.insert != 0;
    mark_insert_caret(widget, insert);
    if (host_gfx_caret(caret.x, caret.y - caret.ascent, caret.width, caret.height, caret.color, insert ? 1 : 0, 1) ==
        HOST_OK)
        caret.shown = 1;
}

/* ---- Begin -------------------------------------------------------------------- */

pfd_text_line *line_number(const pfd_object *object, int32_t index)
{
    // An index past the last line runs off the list and gives null; a negative one skips the loop
    // and is turned into null by the return.
    pfd_text_line *line = object->first_line;
    for (int32_t i = 0; line && i < index; ++i) line = line->next;
    return index >= 0 ? line : nullptr;
}

/* The caret place chosen before for this object (caret.object): a line
 * record of it, or the line index and byte offset a hit on its text left;
 * else the end of its last line. */
void choose_caret(pfd_widget *widget, pfd_object *object)
{
    pfd_caret &caret = widget->caret;
    // A caret record left by another object says nothing about this one's lines.
    if (caret.object != object) {
        pfd_edit_place_caret(widget, object, object->last_line, pfd_line_chars(object->last_line));
        return;
    }
    // The record is looked up in the object's own list before it is used; one not found there
    // falls through to the line index and offset.
    if (caret.line_record && pfd_line_index(object, caret.line_record) >= 0) {
        pfd_edit_place_caret(widget, object, caret.line_record, caret.column);
        return;
    }
    pfd_text_line *hit = line_number(object, caret.line);
    // The offset counts from the start of the text, the column from the start of the line: for a
    // line from 10 to 15, offset 13 gives column 3. An offset equal to end is accepted, since the
    // caret may stand after the last character.
    if (hit && caret.offset >= hit->start && caret.offset <= hit->end) {
        pfd_edit_place_caret(widget, object, hit, caret.offset - hit->start);
        return;
    }
    pfd_edit_place_caret(widget, object, object->last_line, pfd_line_chars(object->last_line));
}

/* An object without usable text lines gets one empty line at the pool top. */
bool give_empty_line(pfd_widget *widget, pfd_object *object)
{
    pfd_defaults *d = widget->defaults;
    // The record is allocated before anything is released, so a failure here leaves the object as
    // it was.
    pfd_text_line *line = static_cast<pfd_text_line *>(pfd_alloc(d, PFD_REC_TEXT_LINE));
    if (!line) return false;
    pfd_text_release(widget, object);
    pfd_lines_free(widget, object);
    if (pfd_edit_text_to_top(widget, object, PFD_EDIT_ROOM) != 0 && !object->text) {
        /* No room can be had: the text starts empty where the top is. */
        object->text = d->text_pool.start ? d->text_pool.start + d->text_pool.top : nullptr;
        object->text_size = 0;
    }
    // The text is still null when the pool has no storage. The new record is not linked to the
    // object yet, so it has to be given back here.
    if (!object->text) {
        pfd_free_record(d, PFD_REC_TEXT_LINE, line);
        return false;
    }
    object->first_line = object->last_line = line;
    object->line_count = 1;
    object->layout_dirty = 1;
    return true;
}

bool has_usable_text(const pfd_object *object)
{
    return object->text && object->first_line && pfd_lines_consistent(object);
}

/* ---- End ------------------------------------------------------------------------ */

/* The host's bytes become the object's text again. */
void take_text_back(pfd_widget *widget, pfd_object *object)
{
    host_text_entry *entry = host_gfx_text_info();
    const pfd_caret &caret = widget->caret;
    pfd_text_pool &pool = widget->defaults->text_pool;
    // The host's length is taken over only if its record, the caret record and the object all
    // still point at the same bytes.
    if (!entry || !entry->buffer || entry->buffer != caret.text || object->text != caret.text) return;
    const int64_t offset = object->text - pool.start;
    const int64_t room = static_cast<int64_t>(pool.size) - offset;
    if (entry->length < 0 || entry->length > room) return;
    // The pool's top may move only while this text is the last run; otherwise the new top would
    // cut into or misplace another text.
    if (offset + object->text_size != pool.top) return;
    // Size, top and free bytes change together. With a pool of 1000 and the text at 900, a host
    // length of 25 gives top 925 and 75 free bytes.
    object->text_size = entry->length;
    pool.top = static_cast<int32_t>(offset + entry->length);
    pool.free_bytes = pool.size - pool.top;
}

// Also true for an object without line records.
bool all_lines_empty(const pfd_object *object)
{
    for (const pfd_text_line *line = object->first_line; line; line = line->next)
        if (pfd_line_chars(line) > 0) return false;
    return true;
}

void erase_frame(pfd_widget *widget, pfd_object *object)
{
    if (!pfd_edit_can_draw(widget)) return;
    const host_color color = pfd_edit_interior(widget, object);
    if (color == HOST_NO_COLOR || host_gfx_set_color(color) != HOST_OK) return;
    const int16_t *e = object->extent;
    // The extent's edges are inclusive, hence the + 1: edges 10 and 14 cover 5 units. An inverted
    // extent draws nothing.
    const int32_t w = e[2] - e[0], h = e[3] - e[1];
    if (w >= 0 && h >= 0) host_gfx_rect(e[0], e[1], w + 1, h + 1, 0);
}

// Lines and text go together, so that no line record is left describing bytes the object no longer
// has.
void drop_text(pfd_widget *widget, pfd_object *object)
{
    pfd_lines_free(widget, object);
    pfd_text_release(widget, object);
    object->layout_dirty = 1;
}

// Clears the whole extent in the interior colour before the final text is drawn over it.
void fill_text_box(pfd_widget *widget, pfd_object *object)
{
    if (!pfd_edit_can_draw(widget) || !object->first_line) return;
    const host_color color = pfd_edit_interior(widget, object);
    if (color == HOST_NO_COLOR || host_gfx_set_color(color) != HOST_OK) return;
    const int16_t *e = object->extent;
    const int32_t w = e[2] - e[0], h = e[3] - e[1];
    if (w >= 0 && h >= 0) host_gfx_rect(e[0], e[1], w + 1, h + 1, 1);
}

void reset_caret(pfd_widget *widget)
{
    // This must come before the memset: it recognises the host's record by caret.text, which the
    // memset clears.
    pfd_edit_take_from_host(widget);
    pfd_caret &caret = widget->caret;
    // The insert mode outlives the edit; the rest of the record starts afresh.
    const uint8_t insert = caret.insert;
    memset(&caret, 0, sizeof caret);
    caret.insert = insert;
    // Zero would name the first line, so -1 stands for no line chosen.
    caret.line = -1;
    widget->label_edit = 0;
}

}  // namespace

/* ---- Public routines ---------------------------------------------------------------- */

void pfd_caret_draw(pfd_widget *widget, int32_t mode)
{
    if (!widget) return;
    pfd_caret &caret = widget->caret;
    if (mode == PFD_CARET_DRAW) {
        caret.mode = PFD_CARET_DRAW;
        if (pfd_edit_can_draw(widget)) show_caret(widget);
        return;
    }
    // Any mode other than PFD_CARET_DRAW erases.
    caret.mode = PFD_CARET_ERASE;
    if (!caret.shown) return;
    // Erasing uses the box and insert mode stored at drawing time, so a caller has to erase before
    // it changes them.
    host_gfx_caret(caret.x, caret.y - caret.ascent, caret.width, caret.height, caret.color, caret.insert, 0);
    caret.shown = 0;
}

void pfd_label_begin(pfd_widget *widget)
{
    if (!widget || !widget->defaults) return;
    pfd_object *object = widget->current_object;
    if (!object) return;
    if (widget->label_edit && widget->caret.object && widget->caret.object != object) pfd_label_end(widget);
    // Set after the previous edit has been ended, because ending it clears the flag.
    widget->label_edit = 1;

    if (has_usable_text(object)) {
        // The caret is placed before the text may move in the pool; that is fine because line
        // starts and caret offsets count from the text's start, not the pool's.
        choose_caret(widget, object);
        if (pfd_edit_text_to_top(widget, object, PFD_EDIT_ROOM) != 0)
            host_msg_issue(widget->hwo, k_storage_group, k_storage_full);
    } else {
        if (!give_empty_line(widget, object)) {
            widget->label_edit = 0;
            return;
        }
        pfd_edit_place_caret(widget, object, object->first_line, 0);
    }

    host_text_entry *entry = host_gfx_text_info();
    pfd_caret &caret = widget->caret;
    caret.color = pfd_edit_text_color(widget, object);
    caret.font = object->font ? object->font : widget->current_font;
    caret.insert = entry ? (entry->insert_mode != 0) : 1;
    caret.unapplied = 0;
    // The host gets a raw pointer, so this has to follow the move to the pool top.
    pfd_edit_hand_to_host(widget, object, caret.offset);
    // show_caret reads the line's position, so the layout comes before the caret is drawn.
    pfd_label_layout(widget, object);
    pfd_caret_draw(widget, PFD_CARET_DRAW);
}

void pfd_label_end_redraw(pfd_widget *widget, int32_t redraw)
{
    if (!widget || !widget->label_edit) return;
    pfd_object *object = widget->caret.object;
    // The caret goes first, while its record still holds the box it was drawn with.
    pfd_caret_draw(widget, PFD_CARET_ERASE);
    if (!object || !widget->defaults) {
        reset_caret(widget);
        return;
    }

    // The host's length has to be read before pfd_edit_take_from_host sets it to 0.
    take_text_back(widget, object);
    // The size may have changed under the line records. If they cannot be rebuilt, the layout is
    // marked dirty.
    if (!pfd_lines_consistent(object) && pfd_lines_rebuild(widget, object) != 0) object->layout_dirty = 1;
    const bool free_text = object->type == PFD_T_TEXT || object->type == PFD_T_TITLE;
    if (free_text) erase_frame(widget, object);
    // The host lets go of the bytes before the object may be deleted or its text released below.
    pfd_edit_take_from_host(widget);

    if (free_text && all_lines_empty(object)) {
        pfd_delete_object(widget, object, 1);
        // The deleted object must not stay reachable as the current one.
        widget->current_object = nullptr;
        reset_caret(widget);
        return;
    }
    // Empty free texts and titles have already returned above, so this drops the placeholder line
    // of other objects.
    if (object->line_count == 1 && pfd_line_chars(object->first_line) == 0) drop_text(widget, object);

    if (redraw) {
        pfd_label_layout(widget, object);
        fill_text_box(widget, object);
        // An object in the erase state gets its text in the interior colour, so that it does not
        // stand out.
        const host_color ink = object->draw_state == PFD_DRAW_ERASE ? pfd_edit_interior(widget, object)
                                                                     : pfd_edit_text_color(widget, object);
        pfd_edit_draw_text(widget, object, ink);
        if (object->first_line) {
            // The anchor becomes the middle of the extent just laid out, cut to a whole number:
            // edges 10 and 41 give 25.
            object->anchor_x = static_cast<int16_t>((static_cast<int32_t>(object->extent[0]) + object->extent[2]) / 2);
            object->anchor_y = static_cast<int16_t>((static_cast<int32_t>(object->extent[1]) + object->extent[3]) / 2);
        }
    } else {
        // Without a redraw the layout is left for later, and the flag records that it is due.
        object->layout_dirty = 1;
    }
    reset_caret(widget);
}

void pfd_label_end(pfd_widget *widget)
{
    pfd_label_end_redraw(widget, 1);
}
