/* label_edit_support.cpp: what the in-place editing files share: the edited
 * text at the pool top, the host's text-entry record, the caret's place,
 * and erasing and drawing the edited text. */
#include "text/label_edit_internal.h"

#include "model/model.h"
#include "text/text_lines.h"

#include <stdint.h>

namespace {

// Keeps a 64-bit sum within what an int32_t size can hold; negative sums become 0.
int32_t clamp_size(int64_t value)
{
    if (value < 0) return 0;
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

// Limits a width or height to the 16-bit range although it returns 32 bits: 40000 becomes 32767.
int32_t clamp_extent(int64_t value)
{
    if (value < 0) return 0;
    return value > INT16_MAX ? INT16_MAX : static_cast<int32_t>(value);
}

// True when the text's end meets the pool's top, as with a text at offset 100 of size 20 and a top
// of 120. Only then can the text grow in place into the free bytes.
bool ends_at_top(const pfd_text_pool &pool, const pfd_object *object)
{
    return object->text && pool.start && object->text + object->text_size == pool.start + pool.top;
}

bool frees_whole_box(const pfd_object *object)
{
    return (object->type == PFD_T_TEXT || object->type == PFD_T_TITLE) && object->justify_v != 'U';
}

}  // namespace

int32_t pfd_edit_can_draw(const pfd_widget *widget)
{
    return widget && widget->draw_device && !(widget->draw_device->flags & HOST_DEV_CANNOT_DRAW) &&
           !widget->repaint_suspended;
}

int32_t pfd_edit_text_to_top(pfd_widget *widget, pfd_object *object, int32_t room)
{
    pfd_text_pool &pool = widget->defaults->text_pool;
    // Nothing moves when the text is already last and has the room, so pointers into it stay good.
    if (ends_at_top(pool, object) && pool.free_bytes >= room) return 0;
    if (!object->text) {
        if (!pool.start || pool.free_bytes < room) {
            if (pfd_text_reserve(widget, nullptr, room) != 0) return 1;
        }
        // start and top are read after the reservation, since that may have changed them. The
        // empty run takes no bytes, so top stays put and ends_at_top holds for it.
        object->text = pool.start + pool.top;
        object->text_size = 0;
        return 0;
    }
    return pfd_text_reserve(widget, object, room) != 0 ? 1 : 0;
}

void pfd_edit_hand_to_host(pfd_widget *widget, pfd_object *object, int32_t offset)
{
    host_text_entry *entry = host_gfx_text_info();
    widget->text_entry = entry;
    pfd_caret &caret = widget->caret;
    // Kept even without a host record; pfd_edit_take_from_host later uses this pointer to tell
    // whether the host still holds this widget's text.
    caret.text = object->text;
    caret.text_size = object->text_size;
    if (!entry) return;
    const pfd_text_pool &pool = widget->defaults->text_pool;
    entry->buffer = object->text;
    entry->length = object->text_size;
    // The free bytes count only for a text at the pool top: size 20 with 80 free gives 100.
    // Elsewhere the capacity is the present size, so the host has no room to run into the next
    // text.
    entry->capacity = clamp_size(static_cast<int64_t>(object->text_size) +
                                 (ends_at_top(pool, object) ? pool.free_bytes : 0));
    entry->caret = offset < 0 ? 0 : offset > object->text_size ? object->text_size : offset;
}

void pfd_edit_take_from_host(pfd_widget *widget)
{
    host_text_entry *entry = host_gfx_text_info();
    // A record that points at other bytes is left alone. The length is discarded here, so a caller
    // that needs it must read it first.
    if (entry && widget->caret.text && entry->buffer == widget->caret.text) {
        entry->buffer = nullptr;
        entry->length = 0;
        entry->capacity = 0;
        entry->caret = 0;
    }
    widget->caret.text = nullptr;
    widget->caret.text_size = 0;
}

void pfd_edit_place_caret(pfd_widget *widget, pfd_object *object, pfd_text_line *line, int32_t column)
{
    pfd_caret &caret = widget->caret;
    caret.object = object;
    caret.line_record = line;
    const int32_t chars = pfd_line_chars(line);
    caret.column = column < 0 ? 0 : column > chars ? chars : column;
    caret.line = pfd_line_index(object, line);
    // The offset counts from the start of the text: column 9 on a 5-character line starting at 10
    // becomes column 5, offset 15. Without a line it is 0.
    caret.offset = line ? line->start + caret.column : 0;
}

host_color pfd_edit_text_color(const pfd_widget *widget, const pfd_object *object)
{
    // The result can still be HOST_NO_COLOR, which pfd_edit_draw_text takes as nothing to draw.
    if (object && object->text_color != HOST_NO_COLOR) return object->text_color;
    return widget->defaults ? widget->defaults->text_color : HOST_NO_COLOR;
}

host_color pfd_edit_interior(const pfd_widget *widget, const pfd_object *object)
{
    // Bit 0 of shape_style marks a hollow shape, whose fill colour is passed over for the
    // background.
    const bool hollow = object->shape_style & 1u;
    const bool shapeless = object->type == PFD_T_ARROW || object->type == PFD_T_TEXT || object->type == PFD_T_TITLE;
    if (object->fill_color != HOST_NO_COLOR && !hollow && !shapeless) return object->fill_color;
    return widget->background_color;
}

// Reads the extent and line positions as they stand, so it has to run before a new layout replaces
// those the text was drawn with.
void pfd_edit_erase_text(pfd_widget *widget, pfd_object *object)
{
    if (!pfd_edit_can_draw(widget) || !object->first_line) return;
    const host_color color = pfd_edit_interior(widget, object);
    if (color == HOST_NO_COLOR || host_gfx_set_color(color) != HOST_OK) return;
    if (frees_whole_box(object)) {
        const int16_t *e = object->extent;
        host_gfx_rect(e[0], e[1], clamp_extent(static_cast<int64_t>(e[2]) - e[0] + 1),
                      clamp_extent(static_cast<int64_t>(e[3]) - e[1] + 1), 1);
        return;
    }
    for (const pfd_text_line *line = object->first_line; line; line = line->next) {
        if (line->width <= 0) continue;
        // The box runs from ascent above the baseline to descent below it: y 100, ascent 12 and
        // descent 3 give top 88 and height 15.
        host_gfx_rect(line->x, line->y - line->ascent, clamp_extent(line->width),
                      clamp_extent(static_cast<int64_t>(line->ascent) + line->descent), 1);
    }
}

void pfd_edit_draw_text(pfd_widget *widget, pfd_object *object, host_color color)
{
    if (!pfd_edit_can_draw(widget) || !object->text || color == HOST_NO_COLOR) return;
    const pfd_text_font font = pfd_text_font_select(widget, object);
    if (host_gfx_set_color(color) != HOST_OK) return;
    for (const pfd_text_line *line = object->first_line; line; line = line->next) {
        int32_t length = pfd_line_chars(line);
        // Empty lines, and lines reaching past the text's size, are skipped; the rest are still
        // drawn.
        if (length <= 0 || line->end > object->text_size) continue;
        const char *bytes = object->text + line->start;
        // A line-end byte closing the line is not drawn. The cast matters where char is signed: a
        // byte of 0x80 or more would otherwise be negative and never match.
        if (font.line_end >= 0 && static_cast<unsigned char>(bytes[length - 1]) == font.line_end) --length;
        if (length > 0) host_gfx_text(line->x, line->y, bytes, length);
    }
}
