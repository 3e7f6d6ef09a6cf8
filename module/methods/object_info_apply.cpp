/* object_info_apply.cpp: applying the items of a _SET_INFO_ attribute list
 * to one object, item by item in their defined order.
 *
 * Index
 *   1. Segments and small helpers
 *   2. Name, type, flags and limits
 *   3. Colours and lines
 *   4. Arrow settings, size, style, position
 *   5. Passive mode, user data, justification
 *   6. Text, font, text colour
 *   7. The order
 */
#include "methods/object_info.h"

#include "draw/draw.h"
#include "methods/defaults_keys.h"
#include "methods/later_work.h"
#include "model/model.h"
#include "route/move.h"
#include "text/fixed_text.h"
#include "text/label_edit.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

/* ---- 1. Segments and small helpers ------------------------------------------------ */

pfd_arrow *arrow_of(const pfd_object *o) { return static_cast<pfd_arrow *>(o->geom); }
// `geom` is untyped, and the object's type decides what it points to: a pfd_arrow for PFD_T_ARROW,
// a pfd_node_geom otherwise. Check is_node before calling this.
pfd_node_geom *geom_of(const pfd_object *o) { return static_cast<pfd_node_geom *>(o->geom); }

/* The object itself, or each segment of an arrow in turn. */
pfd_object *next_part(const pfd_object *o) { return o->type == PFD_T_ARROW ? arrow_of(o)->next_seg : nullptr; }

bool is_node(const pfd_object *o) { return o->type != PFD_T_ARROW; }

int16_t clamp16(int64_t v) { return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v); }

// Passed by reference through all the apply_ steps. They raise flags in `changes` and do not clear
// the layout and repaint flags, so one step's request survives the later ones; the caller supplies
// the starting values.
struct context {
    pfd_widget *widget;
    pfd_object *object;      /* the first segment of an arrow */
    host_list *list;
    pfd_info_changes *changes;
};

/* ---- 2. Name, type, flags and limits -------------------------------------------------- */

/* A new label: upper case, at most 32 characters, not held by another
 * object, and a name the host accepts as it stands. */
void apply_label(context &c)
{
    char text[PFD_LABEL_LEN + 1];
    int32_t length = 0, full = 0;
    if (!pfd_item_text(c.list, "LABEL", text, sizeof text, &length, &full)) return;
    pfd_name name;
    // The buffer has room for one character beyond the limit, so 32 characters and a trailing
    // blank still pass. Anything longer was cut by the copy and is refused, even when the excess
    // is blanks.
    if (full > PFD_LABEL_LEN + 1 || pfd_take_name(text, length, &name) != PFD_RC_HANDLED || name.length == 0) return;
    pfd_object *o = c.object;
    if (pfd_label_equal(o->label, o->label_length, name.text, name.length)) return;
    pfd_object *holder = pfd_find_by_label(c.widget, name.text, name.length);
    // The holder found may be a later segment of this same arrow, so it is reduced to its first
    // segment before comparing.
    if (holder && pfd_first_of(holder) != o) return;
    char normal[PFD_LABEL_LEN * 2];
    const int32_t n = host_name_check(name.text, name.length, 3, normal, sizeof normal);
    // When the host cannot check names at all, the label is accepted unchecked. Otherwise a name
    // the host would alter is refused rather than stored in a form the caller did not give.
    if (n != HOST_E_UNAVAILABLE && (n < 0 || !pfd_text_equal_nocase(normal, n, name.text, name.length))) return;
    pfd_set_label(c.widget, o, name.text, name.length);
    // Every segment carries the label, so a lookup that finds any of them leads back to this
    // arrow.
    for (pfd_object *s = next_part(o); s; s = next_part(s)) {
        std::memcpy(s->label, o->label, sizeof s->label);
        s->label_length = o->label_length;
    }
}

void apply_type(context &c)
{
    double v = 0;
    pfd_object *o = c.object;
    if (!pfd_item_number(c.list, "TYPE", &v)) return;
    // Arrows, titles and embedded objects keep their type, and the next test stops other objects
    // from becoming a title or embedded object. `geom` and the other steps depend on that type.
    if (o->type == PFD_T_ARROW || o->type == PFD_T_TITLE || o->type == PFD_T_EMBEDDED) return;
    const int32_t type = pfd_trunc32(v);
    if (type < 2 || type > PFD_T_MAX || type == PFD_T_TEXT || type == PFD_T_TITLE || type == PFD_T_EMBEDDED) return;
    if (type == o->type) return;
    o->type = type;
    c.changes->repaint = true;
}

/* SELECTED moves the selection count as selecting one object does. */
void apply_selected(context &c, uint8_t value)
{
    pfd_widget *w = c.widget;
    pfd_object *o = c.object;
    const bool marked = pfd_is_selected(o);
    // The count runs one below the number selected: -1 for none, 0 for one. Marking the first
    // object takes it from -1 to 0 and makes the object current; marking a second gives 1 and
    // clears the current object. An unchanged mark leaves the count alone.
    if (marked && value == 0) --w->selection_count;
    if (!marked && value) ++w->selection_count;
    pfd_set_selected(o, value);
    w->current_object = value && w->selection_count == 0 ? o : nullptr;
    c.changes->repaint = true;
}

void apply_flags(context &c)
{
    struct flag_item {
        const char *name;
        size_t offset;
    };
    static const flag_item flags[] = {
        {"GRAY", offsetof(pfd_object, gray)},           {"SELECTED", 0},
        {"DRILLABLE", offsetof(pfd_object, drillable)}, {"REMOVEABLE", offsetof(pfd_object, removeable)},
        {"EDITABLE", offsetof(pfd_object, editable)},   {"MOVEABLE", offsetof(pfd_object, moveable)},
        {"COPYABLE", offsetof(pfd_object, copyable)},   {"GROWABLE", offsetof(pfd_object, growable)},
        {"PASTEABLE", offsetof(pfd_object, pasteable)}, {"TRCKHOT", offsetof(pfd_object, trckhot)},
    };
    for (const flag_item &f : flags) {
        uint8_t v = 0;
        if (!pfd_item_flag(c.list, f.name, &v)) continue;
        // Offset 0 marks SELECTED, which needs the selection count adjusted and not just a byte
        // stored. No plain flag in the table may therefore be the first member of pfd_object.
        if (f.offset == 0) {
            apply_selected(c, v);
            continue;
        }
        // The write goes through a byte pointer, so every field listed in the table has to be one
        // byte wide.
        uint8_t *field = reinterpret_cast<uint8_t *>(c.object) + f.offset;
        if (*field != v && f.offset == offsetof(pfd_object, gray)) c.changes->repaint = true;
        *field = v;
    }
}

void apply_limits(context &c)
{
    double v = 0;
    // No range is imposed here: negative limits are stored as given, and fractions are cut, so 2.7
    // becomes 2.
    if (pfd_item_number(c.list, "MAX_IN", &v)) c.object->max_in = pfd_trunc32(v);
    if (pfd_item_number(c.list, "MAX_OUT", &v)) c.object->max_out = pfd_trunc32(v);
}

/* ---- 3. Colours and lines -------------------------------------------------------------- */

/* Reads a colour item; the colour is held by the table (see pfd_hold_color)
 * until the caller drops it with pfd_color_unref. */
bool held_color(context &c, const char *item, host_color *color)
{
    char text[64];
    int32_t length = 0, full = 0;
    // An item longer than the buffer is refused instead of being read as the colour its first 64
    // characters might name.
    if (!pfd_item_text(c.list, item, text, sizeof text, &length, &full) || full > length) return false;
    char parsed[8];
    const host_color parsed_color = pfd_color_by_name(text, length, parsed);
    if (parsed_color == HOST_NO_COLOR || !pfd_hold_color(c.widget, parsed_color)) return false;
    *color = parsed_color;
    return true;
}

/* A colour derived from another by its brightness, held by the table until
 * dropped; HOST_NO_COLOR when refused. */
host_color held_shade(pfd_widget *w, host_color color, double factor)
{
    const host_color shade = pfd_color_scaled(color, factor);
    if (shade == HOST_NO_COLOR || !pfd_hold_color(w, shade)) return HOST_NO_COLOR;
    return shade;
}

void assign_if(pfd_widget *w, host_color *field, pfd_color_entry **ref, host_color color)
{
    // A refused shade leaves the field with its previous colour.
    if (color != HOST_NO_COLOR) pfd_assign_color(w, field, ref, color);
}

void drop_held(pfd_widget *w, host_color color)
{
    if (color != HOST_NO_COLOR) pfd_color_unref(w, color);
}

/* A node's fill is the colour; its frame colours are shades of it. */
void color_node(pfd_widget *w, pfd_object *o, host_color color)
{
    // The three shades are held before any field changes, so replacing an old colour cannot remove
    // one that is still to be assigned. Two shades may turn out to be the same colour; each hold
    // is a separate reference, which is why each is dropped separately below.
    const host_color s = held_shade(w, color, 1.2), z = held_shade(w, color, 1.1), x = held_shade(w, color, 0.8);
    pfd_assign_color(w, &o->fill_color, &o->fill_color_ref, color);
    assign_if(w, &o->s_color, &o->s_color_ref, s);
    assign_if(w, &o->z_color, &o->z_color_ref, z);
    assign_if(w, &o->x_color, &o->x_color_ref, x);
    // The outline takes the dark shade as well, so x gains two field references while its
    // temporary one is dropped once.
    assign_if(w, &o->line_color, &o->line_color_ref, x);
    drop_held(w, s);
    drop_held(w, z);
    drop_held(w, x);
}

void apply_color(context &c)
{
    host_color color = HOST_NO_COLOR;
    if (!held_color(c, "COLOR", &color)) return;
    pfd_widget *w = c.widget;
    pfd_object *o = c.object;
    if (o->type == PFD_T_ARROW) {
        for (pfd_object *s = o; s; s = next_part(s)) pfd_assign_color(w, &s->line_color, &s->line_color_ref, color);
    } else if (o->type == PFD_T_EMBEDDED) {
        // An embedded object gets no fill, whatever valid colour was named. "No colour" goes
        // through the same hold, assign and drop steps as a real one, so the table's counts stay
        // balanced.
        if (pfd_hold_color(w, HOST_NO_COLOR)) {
            pfd_assign_color(w, &o->fill_color, &o->fill_color_ref, HOST_NO_COLOR);
            pfd_color_unref(w, HOST_NO_COLOR);
        }
    } else {
        color_node(w, o, color);
    }
    // The fields have their own references by now, so only the temporary one from held_color goes.
    pfd_color_unref(w, color);
    c.changes->repaint = true;
}

void apply_lines(context &c)
{
    double v = 0;
    pfd_object *o = c.object;
    if (const int32_t width = pfd_item_number(c.list, "LWIDTH", &v) ? pfd_measure(v) : 0; width > 0) {
        // Only a thinner line asks for the wider repaint: a thicker one covers the old line, while
        // a thinner one leaves its edges behind. The comparison must come before the loop, which
        // overwrites the first segment's width.
        if (width < o->line_width) c.changes->repaint = true;
        for (pfd_object *s = o; s; s = next_part(s)) s->line_width = width;
    }
    // Styles must match exactly, so 1.5 is ignored. LWIDTH above is truncated instead, and 2.9
    // sets a width of 2.
    if (pfd_item_number(c.list, "LSTYLE", &v) && (v == 0 || v == 1 || v == 2)) {
        if (static_cast<int32_t>(v) != o->line_style) c.changes->repaint = true;
        for (pfd_object *s = o; s; s = next_part(s)) s->line_style = static_cast<int32_t>(v);
    }
}

/* ---- 4. Arrow settings, size, style, position ------------------------------------------- */

void apply_arrow_settings(context &c)
{
    pfd_object *o = c.object;
    if (o->type != PFD_T_ARROW) return;
    double v = 0;
    if (pfd_item_number(c.list, "ARROW_CORNER", &v) && (v == 0 || v == 1 || v == 2)) {
        for (pfd_object *s = o; s; s = next_part(s)) arrow_of(s)->corner = static_cast<uint8_t>(v);
        c.changes->repaint = true;
    }
    if (pfd_item_number(c.list, "ARROW_HEAD", &v) && (v == 0 || v == 1 || v == 2 || v == 3)) {
        for (pfd_object *s = o; s; s = next_part(s)) arrow_of(s)->head_style = pfd_head_style(static_cast<int32_t>(v));
        c.changes->repaint = true;
    }
    // Testing the truncated value as well refuses fractions below 1: 0.5 is positive but would be
    // stored as 0.
    if (pfd_item_number(c.list, "ARROW_TYPE", &v) && v > 0 && pfd_trunc32(v) > 0) {
        for (pfd_object *s = o; s; s = next_part(s)) arrow_of(s)->arrow_type = pfd_trunc32(v);
        c.changes->repaint = true;
    }
}

/* A non-zero size around the unchanged centre. */
void resize(pfd_object *o, bool horizontal, int32_t size)
{
    pfd_node_geom *g = geom_of(o);
    if (horizontal) {
        // The right edge is derived from the left one, not from the centre, so an odd size is not
        // lost to rounding. With cx 100 and size 51, left is 75 and right 126. The int16 limits
        // can still shorten the result.
        g->left = clamp16(static_cast<int64_t>(g->cx) - size / 2);
        g->right = clamp16(static_cast<int64_t>(g->left) + size);
    } else {
        g->top = clamp16(static_cast<int64_t>(g->cy) - size / 2);
        g->bottom = clamp16(static_cast<int64_t>(g->top) + size);
    }
    // rect repeats the node's box as left, top, right, bottom and must follow every change to it.
    o->rect[0] = g->left;
    o->rect[1] = g->top;
    o->rect[2] = g->right;
    o->rect[3] = g->bottom;
}

void apply_size(context &c)
{
    pfd_object *o = c.object;
    // Text and title objects ignore WIDTH and HEIGHT, and no node is resized while the view is
    // compressed.
    if (!is_node(o) || o->type == PFD_T_TEXT || o->type == PFD_T_TITLE || c.widget->compress_level > 0) return;
    double v = 0;
    const bool counts = !c.widget->per_call;
    if (const int32_t size = pfd_item_number(c.list, "WIDTH", &v) ? pfd_measure(std::fabs(v)) : 0; size > 0) {
        resize(o, true, size);
        c.changes->width_given = true;
        // The sign is kept apart from the size: -80 resizes to 80 and sets width_negative, for the
        // steps that follow the items. `v` still holds the signed value because fabs worked on a
        // copy.
        c.changes->width_negative = v < 0;
        c.changes->repaint = true;
        if (counts) c.changes->layout = true;
    }
    if (const int32_t size = pfd_item_number(c.list, "HEIGHT", &v) ? pfd_measure(std::fabs(v)) : 0; size > 0) {
        resize(o, false, size);
        c.changes->height_given = true;
        c.changes->height_negative = v < 0;
        c.changes->repaint = true;
        if (counts) c.changes->layout = true;
    }
}

void apply_style(context &c)
{
    pfd_object *o = c.object;
    if (!is_node(o)) return;
    double v = 0;
    if (const int32_t width = pfd_item_number(c.list, "SWIDTH", &v) ? pfd_measure(v) : 0; width > 0) {
        o->style_width = width;
        c.changes->repaint = true;
    }
    // Only whole numbers from 0 to 7 count, so 2.5 leaves the style alone instead of becoming 2.
    if (pfd_item_number(c.list, "STYPE", &v) && v >= 0 && v <= 7 && v == std::floor(v)) {
        o->shape_style = static_cast<uint8_t>(v);
        c.changes->repaint = true;
    }
}

void apply_position(context &c)
{
    pfd_object *o = c.object;
    if (!is_node(o)) return;
    pfd_node_geom *g = geom_of(o);
    double v = 0;
    // Starting from the current centre lets X or Y be given alone. If neither changes the centre,
    // no move is made and no layout is asked for.
    int32_t x = g->cx, y = g->cy;
    if (pfd_item_number(c.list, "X", &v) && v > 0 && v <= INT16_MAX) x = pfd_trunc32(v);
    if (pfd_item_number(c.list, "Y", &v) && v > 0 && v <= INT16_MAX) y = pfd_trunc32(v);
    if (x == g->cx && y == g->cy) return;
    // Repaints are held back during the move, and the earlier value is put back because the caller
    // may already have suspended them. The repaint flag below asks for the drawing instead.
    const uint8_t suspended = c.widget->repaint_suspended;
    c.widget->repaint_suspended = 1;
    pfd_move_object(c.widget, o, host_point{static_cast<int16_t>(x), static_cast<int16_t>(y)}, 5, nullptr);
    c.widget->repaint_suspended = suspended;
    c.changes->layout = true;
    c.changes->repaint = true;
}

/* ---- 5. Passive mode, user data, justification -------------------------------------------- */

void apply_passive(context &c)
{
    pfd_object *o = c.object;
    double v = 0;
    if (o->type != PFD_T_EMBEDDED || !geom_of(o)->embedded || !pfd_item_number(c.list, "PASSIVE", &v)) return;
    host_object *embedded = geom_of(o)->embedded;
    // Any non-zero value clears both bits of 0x90000 on the embedded object, and 0 sets them both.
    if (v != 0) embedded->flags &= ~0x90000u;
    else embedded->flags |= 0x90000u;
}

void apply_user_data(context &c)
{
    pfd_object *o = c.object;
    host_list_id given = 0;
    if (!is_node(o) || !pfd_item_list(c.list, "USER_DATA", &given)) return;
    const host_list_id copy = host_list_create();
    host_list *target = host_list_from_id(copy);
    // The copy is completed before the old list is touched, so a failure keeps the node's present
    // data. It also allows the given list to be the node's own current one. The node owns the
    // copy, not the caller's list.
    if (!target || host_list_copy(host_list_from_id(given), target) != HOST_OK) {
        if (copy) host_list_delete(copy);
        return;
    }
    pfd_node_geom *g = geom_of(o);
    if (g->user_data) host_list_delete(g->user_data);
    g->user_data = copy;
}

void apply_justify(context &c)
{
    char text[2];
    int32_t length = 0;
    // Only the first two characters are read: the first is horizontal, the second vertical. An
    // empty item changes nothing.
    if (!pfd_item_text(c.list, "JUSTIFY", text, sizeof text, &length, nullptr) || length < 1) return;
    pfd_object *o = c.object;
    const char h = pfd_justification(text[0], o->justify_h);
    // With one character the vertical setting stays. The object's present value is handed to
    // pfd_justification along with each new character.
    const char v = length > 1 ? pfd_justification(text[1], o->justify_v) : o->justify_v;
    for (pfd_object *s = o; s; s = next_part(s)) {
        s->justify_h = h;
        s->justify_v = v;
    }
    // The justification also becomes the widget's default, so this item reaches beyond the object
    // it was applied to.
    c.widget->defaults->justify_h = h;
    c.widget->defaults->justify_v = v;
    c.changes->layout = true;
}

/* ---- 6. Text, font, text colour ----------------------------------------------------------- */

/* The character items of a list, for one text run. */
struct text_plan {
    int32_t lines;
    int64_t bytes;       /* the lines and a separator between two */
};

text_plan plan_text(host_list *lines)
{
    text_plan p = {0, 0};
    const int32_t count = host_list_count(lines);
    for (int32_t i = 1; i <= count; ++i) {
        char probe[1];
        int32_t length = 0;
        // A capacity of 0 asks for the length alone. Items that are not readable as characters are
        // left out of both counts, and write_text skips them in the same way, so records and items
        // stay matched.
        if (host_list_get_char_at(lines, i, probe, 0, &length) != HOST_OK) continue;
        // "AB" and "C" count 2 + 1 + 1 = 4 bytes, the extra one being the separator before the
        // second line. An empty later line still costs its separator.
        p.bytes += length + (p.lines > 0 ? 1 : 0);
        ++p.lines;
    }
    return p;
}

void free_lines(pfd_defaults *d, pfd_object *o)
{
    while (pfd_text_line *line = o->first_line) {
        // The object is moved on to the next record before this one is freed, since the link
        // cannot be read afterwards.
        o->first_line = line->next;
        pfd_free_record(d, PFD_REC_TEXT_LINE, line);
    }
    o->last_line = nullptr;
    o->line_count = 0;
}

/* Line records for `count` lines, linked; null (nothing kept) when refused. */
pfd_text_line *new_lines(pfd_defaults *d, int32_t count)
{
    pfd_text_line *first = nullptr, *last = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        auto *line = static_cast<pfd_text_line *>(pfd_alloc(d, PFD_REC_TEXT_LINE));
        if (!line) {
            while (first) {
                pfd_text_line *next = first->next;
                pfd_free_record(d, PFD_REC_TEXT_LINE, first);
                first = next;
            }
            return nullptr;
        }
        line->prev = last;
        // The last record's `next` is not written here. The loops over the list stop on null, so
        // they rely on pfd_alloc handing out records with empty links.
        if (last) last->next = line;
        else first = line;
        last = line;
    }
    return first;
}

/* The list's character items become the object's text, one line each, on
 * the line records given (one per item, linked). The caller reserved the
 * bytes. */
void write_text(pfd_widget *w, pfd_object *o, host_list *lines, pfd_text_line *records)
{
    pfd_defaults *d = w->defaults;
    // The old text and line records go only now, when the caller has secured both the bytes and
    // the new records.
    pfd_text_release(w, o);
    free_lines(d, o);
    pfd_text_pool &pool = d->text_pool;
    const int32_t count = host_list_count(lines);
    pfd_text_line *line = records;
    int32_t offset = 0;
    for (int32_t i = 1; i <= count && line; ++i) {
        const int32_t separator = line == records ? 0 : 1;
        // Each line is read straight into the free end of the pool and then appended from there.
        // The address is worked out again each turn because appending moves that end.
        char *top = pool.start + pool.top;
        int32_t length = 0;
        const int32_t room = pool.free_bytes - separator;
        // The record is not advanced for a skipped item, so the next readable item takes it.
        if (host_list_get_char_at(lines, i, top + separator, room, &length) != HOST_OK) continue;
        // The reported length can exceed what fitted, so it is cut to the room there was.
        if (length > room) length = room;
        if (separator) top[0] = '\0';
        /* A NUL inside a line would read as a line end. */
        pfd_text_replace_byte(top + separator, length, '\0', ' ');
        if (separator + length > 0) pfd_text_append(w, o, top, separator + length);
        line->start = offset + separator;
        line->end = line->start + length;
        line->length = length;
        // A line's length includes the separator that follows it, while its end does not. For "AB"
        // and "C" the first line has start 0, end 2 and length 3 once the second is added; the
        // second has start 3, end 4 and length 1.
        if (line->prev) line->prev->length += 1;
        offset = line->end;
        // Linked only once a line has been written, so a list without character items leaves the
        // object with no lines and a count of 0.
        o->first_line = records;
        o->last_line = line;
        ++o->line_count;
        line = line->next;
    }
}

void apply_text(context &c)
{
    host_list_id id = 0;
    if (!pfd_item_list(c.list, "TEXT", &id)) return;
    host_list *lines = host_list_from_id(id);
    pfd_widget *w = c.widget;
    pfd_object *o = c.object;
    const text_plan plan = plan_text(lines);
    // The sum is kept in 64 bits so that it cannot wrap, and this bound makes the narrowing below
    // exact.
    if (plan.bytes > INT32_MAX / 4) return;
    const auto bytes = static_cast<int32_t>(plan.bytes);
    // The caret is copied before the edit is ended, so that it can be put back on the object once
    // the new text is in place.
    const pfd_caret caret = w->caret;
    const bool editing = w->label_edit && w->caret.object == o;
    if (editing) pfd_label_end(w);
    // Room is made while the old text is still there, and the records are allocated next. If
    // either is refused, the object keeps its text.
    if (bytes > w->defaults->text_pool.free_bytes && pfd_text_reserve(w, nullptr, bytes) != 0) return;
    pfd_text_line *records = plan.lines > 0 ? new_lines(w->defaults, plan.lines) : nullptr;
    if (plan.lines > 0 && !records) return;
    write_text(w, o, lines, records);
    // The line records now describe the list's items only, so the object is marked for a new
    // layout. For an arrow the text sits on the first segment alone.
    o->layout_dirty = 1;
    if (editing) w->caret = caret;
    c.changes->layout = true;
}

void apply_text_pos(context &c)
{
    double v = 0;
    // A fraction from 0 to 1, both ends included. Values outside are refused, not clamped, and
    // objects other than arrows ignore the item.
    if (c.object->type != PFD_T_ARROW || !pfd_item_number(c.list, "TEXT_POS", &v) || v < 0 || v > 1) return;
    c.object->text_pos = v;
    c.changes->layout = true;
}

void apply_font(context &c)
{
    host_list_id id = 0;
    if (!pfd_item_list(c.list, "FONT", &id)) return;
    host_font_desc desc;
    // Cleared first, so that fields the host's list does not set are zero and not leftover stack
    // bytes.
    std::memset(&desc, 0, sizeof desc);
    if (host_font_from_list(host_list_from_id(id), &desc) != HOST_OK) return;
    pfd_widget *w = c.widget;
    host_font *font = pfd_adopt_font(w, &desc);
    if (!font) return;
    for (pfd_object *s = c.object; s; s = next_part(s)) pfd_assign_object_font(w, s, font, &desc);
    // Drops the temporary reference from pfd_adopt_font. Every segment that took the font holds
    // its own, so this must stay after the loop.
    pfd_font_unref(w, font);
    c.changes->layout = true;
}

void apply_text_color(context &c)
{
    char text[64];
    int32_t length = 0, full = 0;
    if (!pfd_item_text(c.list, "TEXT_COLOR", text, sizeof text, &length, &full) || full > length) return;
    // A blank or empty value means no change; there is no way to clear the text colour through
    // this item.
    if (pfd_text_all(' ', text, length)) return;
    host_color color = HOST_NO_COLOR;
    if (!held_color(c, "TEXT_COLOR", &color)) return;
    for (pfd_object *s = c.object; s; s = next_part(s))
        pfd_assign_color(c.widget, &s->text_color, &s->text_color_ref, color);
    pfd_color_unref(c.widget, color);
    c.changes->repaint = true;
}

/* Name, gray flag, permissions, selection mark and limits are the arrow's:
 * every segment carries the first segment's. */
void copy_to_segments(pfd_object *first)
{
    // The steps for flags and limits write to the first segment only, so a new per-object flag
    // must be added here too or the later segments will keep the old value.
    for (pfd_object *s = next_part(first); s; s = next_part(s)) {
        std::memcpy(s->label, first->label, sizeof s->label);
        s->label_length = first->label_length;
        s->gray = first->gray;
        s->trckhot = first->trckhot;
        s->drillable = first->drillable;
        s->removeable = first->removeable;
        s->editable = first->editable;
        s->moveable = first->moveable;
        s->copyable = first->copyable;
        s->psable = first->psable;
        s->growable = first->growable;
        s->pasteable = first->pasteable;
        s->selected = first->selected;
        s->max_in = first->max_in;
        s->max_out = first->max_out;
    }
}

} // namespace

/* ---- 7. The order ---------------------------------------------------------------------- */

void pfd_info_apply(pfd_widget *widget, pfd_object *object, host_list *attributes, pfd_info_changes *changes)
{
    // All steps work on the arrow's head, whichever segment was passed, because their loops only
    // follow next_seg. `object` must not be null.
    context c = {widget, pfd_first_of(object), attributes, changes};
    apply_label(c);
    apply_type(c);
    apply_flags(c);
    apply_limits(c);
    apply_color(c);
    apply_lines(c);
    apply_arrow_settings(c);
    // Size goes before position: it resizes around the centre the node has now, and the move then
    // carries the finished box to the new centre.
    apply_size(c);
    apply_style(c);
    apply_position(c);
    apply_passive(c);
    apply_user_data(c);
    apply_justify(c);
    apply_text_pos(c);
    apply_text(c);
    apply_font(c);
    apply_text_color(c);
    // Must come last, when the label, flags and limits it copies have reached their final values.
    if (c.object->type == PFD_T_ARROW) copy_to_segments(c.object);
}
