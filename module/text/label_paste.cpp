/* label_paste.cpp: pasting the clipboard's lines into an object's text at
 * its caret, and where the text of an arrow segment goes for a point. */
#include "text/label_edit.h"

#include "draw/draw.h"
#include "interact/hit.h"
#include "model/model.h"
#include "text/label_edit_internal.h"
#include "text/label_layout.h"
#include "text/text_lines.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

namespace {

constexpr int32_t k_storage_group = 554;
constexpr int32_t k_storage_full = 21;
constexpr int32_t k_user_group = 555;
constexpr int32_t k_clipboard_empty = 250;

// Holds a wider result at the int16_t limits, where a plain cast could wrap to the other side:
// 40000 becomes 32767, not -25536.
int16_t clamp16(int64_t value)
{
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(value);
}

/* The segment of an arrow chain under the pointer, or null. */
pfd_object *segment_under_pointer(pfd_widget *widget, pfd_object *arrow)
{
    const pfd_arrow *a = static_cast<const pfd_arrow *>(arrow->geom);
    // When the arrow names no first segment the walk starts at the arrow itself; an arrow without
    // geometry ends at the null test in the loop.
    pfd_object *segment = a && a->first_seg ? a->first_seg : arrow;
    const int32_t tolerance = widget->defaults->click_tolerance > 0 ? widget->defaults->click_tolerance : 1;
    const host_point p = widget->pointer;
    // With the pointer at (100, 50) and a tolerance of 3, the rectangle runs from 97 to 103 across
    // and from 47 to 53 down.
    const host_rect near = {clamp16(p.x - tolerance), clamp16(p.y - tolerance), clamp16(p.x + tolerance),
                            clamp16(p.y + tolerance)};
    while (segment) {
        const pfd_arrow *s = static_cast<const pfd_arrow *>(segment->geom);
        if (!s) return nullptr;
        const host_point tail = {s->tail_x, s->tail_y}, head = {s->head_x, s->head_y};
        if (pfd_segment_meets_rect(&near, tail, head, 1)) return segment;
        segment = s->next_seg;
    }
    return nullptr;
}

/* The clipboard's size as pasted: its lines and one separator between two.
 * -1 when it is too large for a text. */
int64_t clipboard_size(int32_t *lines)
{
    int64_t total = 0;
    int32_t count = 0;
    for (int32_t length; (length = host_clip_next_line(nullptr, 0)) >= 0;) {
        total += length;
        // Lines of 3 and 2 bytes give 3 + 1 + 2 = 6; an empty line adds no bytes of its own but
        // still counts its separator.
        if (++count > 1) ++total;
        // The line count stays above zero here, so the caller reports full storage instead of
        // stopping at its test for no lines.
        if (total > INT32_MAX / 2) {
            total = -1;
            break;
        }
    }
    // This pass has used up the lines; copy_clipboard opens the clipboard again to read the bytes.
    host_clip_close();
    *lines = count;
    return total;
}

/* Read the clipboard into `room` bytes at `at`; the bytes written. */
int32_t copy_clipboard(char *at, int32_t room)
{
    int32_t written = 0;
    if (!host_clip_open()) return 0;
    for (int32_t index = 0;; ++index) {
        if (index > 0) {
            // Lines of 3 and 2 bytes fill a room of 6 exactly, and the loop learns only on its
            // next round that no third line exists; the test keeps that round's separator inside
            // the room.
            if (written >= room) break;
            at[written++] = PFD_LINE_SEPARATOR;
        }
        const int32_t length = host_clip_next_line(at + written, room - written);
        if (length < 0) {
            if (index > 0) --written;  /* no line after that separator */
            break;
        }
        // A length greater than the space left counts only up to that space, so `written` never
        // passes `room`.
        written += length < room - written ? length : room - written;
    }
    host_clip_close();
    return written;
}

/* The caret offset a paste goes to: the caret while the object is edited,
 * the line chosen for it before, or the end of its text. */
int32_t paste_offset(pfd_widget *widget, pfd_object *object)
{
    const pfd_caret &caret = widget->caret;
    if (caret.object == object && caret.line_record && pfd_line_index(object, caret.line_record) >= 0) {
        const host_text_entry *entry = widget->label_edit ? host_gfx_text_info() : nullptr;
        // The host's caret counts only while its record points at the buffer being edited and lies
        // within the text; otherwise the line and column kept in the widget's caret decide.
        if (entry && entry->buffer && entry->buffer == caret.text && entry->caret <= object->text_size)
            return entry->caret;
        return caret.line_record->start + caret.column;
    }
    return object->text ? object->text_size : 0;
}

// Moves the tail up but leaves text_size alone, since the old size tells how long the tail is. The
// room behind the text must be reserved already. With 5 bytes and a gap of 3 at offset 2, bytes 2
// to 4 go to 5 to 7.
void insert_gap(pfd_object *object, int32_t offset, int32_t count)
{
    char *at = object->text + offset;
    memmove(at + count, at, static_cast<size_t>(object->text_size - offset));
}

void close_gap(pfd_object *object, int32_t offset, int32_t count)
{
    char *at = object->text + offset;
    memmove(at, at + count, static_cast<size_t>(object->text_size - offset - count));
}

// The text must be the last one in the pool, because the pool's top moves by the same count. A
// negative count takes an earlier growth back.
void grow_text(pfd_widget *widget, pfd_object *object, int32_t count)
{
    pfd_text_pool &pool = widget->defaults->text_pool;
    object->text_size += count;
    pool.top += count;
    pool.free_bytes -= count;
}

/* The object's text and size after a paste are shown again. */
void show_pasted(pfd_widget *widget, pfd_object *object)
{
    const bool draws = pfd_edit_can_draw(widget);
    // These types are only drawn again: pfd_label_layout has already set their text box. Other
    // nodes may have to change size to hold the text, unless a compress level is set.
    const bool own_size = object->type == PFD_T_TEXT || object->type == PFD_T_TITLE || object->type == PFD_T_ARROW ||
                          object->type == PFD_T_EMBEDDED || widget->compress_level != 0;
    if (own_size) {
        if (draws) pfd_draw_object(widget, object, PFD_DRAW_NORMAL, 1);
        return;
    }
    pfd_fit_to_text(widget, object, 1, 1, draws ? 1 : 0);
}

/* Leave the object being edited with the caret after the pasted text. */
void keep_editing(pfd_widget *widget, pfd_object *object, int32_t offset)
{
    pfd_caret &caret = widget->caret;
    int32_t index = 0;
    pfd_text_line *line = pfd_line_at_offset(object, offset, &index);
    pfd_edit_place_caret(widget, object, line, line ? offset - line->start : 0);
    host_text_entry *entry = host_gfx_text_info();
    caret.color = pfd_edit_text_color(widget, object);
    caret.font = object->font ? object->font : widget->current_font;
    if (entry) caret.insert = entry->insert_mode != 0;
    // The next key must not be taken for one that came before the buffer existed, or
    // apply_unapplied would insert its characters a second time.
    caret.unapplied = 0;
    // At 1, the next key handled by pfd_label_key raises the modification count.
    widget->label_edit = 1;
    // pfd_label_key ignores a key whose buffer is not the object's text, so the host needs the
    // text's present place and the new caret offset before typing goes on.
    pfd_edit_hand_to_host(widget, object, caret.offset);
    pfd_caret_draw(widget, PFD_CARET_DRAW);
}

}  // namespace

int32_t pfd_label_paste(pfd_widget *widget, pfd_object *object)
{
    if (!widget || !widget->defaults || !object) return 1;
    // Once open, the clipboard must be let go on each path: by the abort below when no segment is
    // hit, or by clipboard_size after it has counted the lines.
    if (!host_clip_open()) {
        host_msg_issue(widget->hwo, k_user_group, k_clipboard_empty);
        return 1;
    }
    widget->current_object = object;
    pfd_object *target = object;
    if (object->type == PFD_T_ARROW) {
        target = segment_under_pointer(widget, object);
        if (!target) {
            host_clip_abort();
            return 1;
        }
        // A segment that already has text keeps its text position; only the first text goes where
        // the pointer is.
        if (!target->text) pfd_arrow_text_spot(widget, target, widget->pointer);
    }
    if (widget->label_edit && widget->caret.object && widget->caret.object != target) pfd_label_end(widget);
    if (widget->label_edit) pfd_caret_draw(widget, PFD_CARET_ERASE);

    int32_t lines = 0;
    const int64_t total = clipboard_size(&lines);
    if (lines == 0) return 1;
    // An offset is kept rather than a pointer, so it still holds if making room moves the text;
    // target->text is read afresh afterwards.
    const int32_t offset = paste_offset(widget, target);
    const int64_t room = total + PFD_EDIT_ROOM;
    // The order of the tests matters: a negative total is refused first, and the limit on the sum
    // keeps both the cast and the later text size within int32_t.
    if (total < 0 || room > INT32_MAX - target->text_size || pfd_edit_text_to_top(widget, target, static_cast<int32_t>(room)) != 0) {
        host_msg_issue(widget->hwo, k_storage_group, k_storage_full);
        return 1;
    }

    const int32_t at = offset < 0 ? 0 : offset > target->text_size ? target->text_size : offset;
    const int32_t count = static_cast<int32_t>(total);
    insert_gap(target, at, count);
    const int32_t written = copy_clipboard(target->text + at, count);
    if (written < count) close_gap(target, at + written, count - written);
    grow_text(widget, target, written);
    if (pfd_lines_rebuild(widget, target) != 0) {
        // A refused rebuild has left the old line records in place, so taking the bytes out and
        // restoring the size makes text and records agree again. The gap is closed first, while
        // text_size still counts the pasted bytes.
        close_gap(target, at, written);
        grow_text(widget, target, -written);
        host_msg_issue(widget->hwo, k_storage_group, k_storage_full);
        return 1;
    }

    // The rebuilt records have new offsets but no matching widths or baselines, which drawing and
    // fitting need.
    pfd_label_layout(widget, target);
    show_pasted(widget, target);
    keep_editing(widget, target, at + written);
    return 0;
}

// Works the other way round from arrow_anchor: from a point to the fraction of the way from tail
// to head. The fraction is not clamped, so a point beyond the head gives more than 1.
void pfd_arrow_text_spot(pfd_widget *, pfd_object *segment, host_point point)
{
    if (!segment || segment->type != PFD_T_ARROW || !segment->geom) return;
    const pfd_arrow *a = static_cast<const pfd_arrow *>(segment->geom);
    const double x1 = a->tail_x, y1 = a->tail_y, x2 = a->head_x, y2 = a->head_y;
    if (a->tail_x == a->head_x) {
        if (a->tail_y == a->head_y) {
            // Tail and head coincide, so either division below would be by zero; the middle stands
            // in.
            segment->text_pos = 0.5;
            return;
        }
        segment->anchor_x = a->head_x;
        segment->anchor_y = point.y;
        // A vertical segment has no run across, so the fraction comes from y: tail 20, head 120
        // and point 70 give 0.5.
        segment->text_pos = (point.y - y1) / (y2 - y1);
        return;
    }
    segment->anchor_x = point.x;
    // The point's x is kept and y is read off the segment. From (0, 0) to (100, 50) with x = 40, y
    // is 50 - 0.5 * 60 = 20 and the fraction is 0.4.
    if (a->tail_y == a->head_y)
        segment->anchor_y = a->head_y;
    else
        segment->anchor_y = clamp16(static_cast<int64_t>(y2 - trunc((y2 - y1) / (x2 - x1) * (x2 - point.x))));
    segment->text_pos = (point.x - x1) / (x2 - x1);
    segment->layout_dirty = 1;
}
