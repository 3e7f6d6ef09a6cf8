/* object_builder.cpp: turning the values of one stored item or row into a
 * model object: records, label, geometry, text lines, notes, font, colours
 * and styles, with every colour and font reference taken. Both readers build
 * their objects here. */
#include "store/store_internal.h"
#include "text/text_lines.h"

#include "text/fixed_text.h"
#include "text/label_layout.h"

#include <string.h>

namespace {

// True for the types that carry no interior or frame. take_colors uses it to skip those colours,
// and pfd_build_finish to zero the shape style and its width, so a type added here changes both.
bool frameless(int32_t type)
{
    return type == PFD_T_ARROW || type == PFD_T_TEXT || type == PFD_T_TITLE || type == PFD_T_EMBEDDED;
}

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536. The
// parameter is 64 bits wide so that callers can pass sums and products that no longer fit in 32
// bits.
int16_t clamp16(int64_t value)
{
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(value);
}

void set_permissions(const pfd_defaults *d, pfd_object *object, const pfd_read_values *v)
{
    object->trckhot = v->trckhot;
    object->drillable = v->drillable;
    object->removeable = v->removeable;
    object->editable = v->editable;
    object->moveable = v->moveable;
    object->copyable = v->copyable;
    // The one permission taken from the widget's defaults; the others come from the values read,
    // which pfd_read_defaults has filled beforehand for whatever the item leaves out.
    object->psable = d->psable;
    object->growable = v->growable;
    object->pasteable = v->pasteable;
    object->max_in = v->max_in;
    object->max_out = v->max_out;
}

void place_node(pfd_object *object, pfd_node_geom *geom, const pfd_read_values *v)
{
    geom->left = clamp16(v->x1);
    geom->top = clamp16(v->y1);
    geom->right = clamp16(v->x2);
    geom->bottom = clamp16(v->y2);
    // Widened before the addition, since two large 32-bit coordinates could overflow. The centre
    // comes from the values as read, not from the clamped sides: with x1 30000 and x2 40000 the
    // right side is 32767 and the middle 35000, which is clamped to 32767 as well.
    geom->cx = clamp16((static_cast<int64_t>(v->x1) + v->x2) / 2);
    geom->cy = clamp16((static_cast<int64_t>(v->y1) + v->y2) / 2);
    // The order left, top, right, bottom is what both rect and extent receive, so it must not
    // change for one of them alone.
    const int16_t rect[4] = {geom->left, geom->top, geom->right, geom->bottom};
    memcpy(object->rect, rect, sizeof rect);
    memcpy(object->extent, rect, sizeof rect);
    object->anchor_x = geom->cx;
    object->anchor_y = geom->cy;
}

void place_segment(pfd_object *object, pfd_arrow *arrow, const pfd_read_values *v)
{
    // An end read with a side gets no coordinates here. It keeps what the record holds until
    // pfd_place_sided_ends moves it to the middle of that side, once the ends are linked to their
    // nodes.
    if (!v->head_side) {
        arrow->head_x = clamp16(v->x1);
        arrow->head_y = clamp16(v->y1);
    }
    if (!v->tail_side) {
        arrow->tail_x = clamp16(v->x2);
        arrow->tail_y = clamp16(v->y2);
    }
    // Works from the segment's geom and text_pos, so pfd_build_begin has to set both before it
    // calls set_arrow.
    pfd_store_settle_segment(object);
}

void set_arrow(const pfd_defaults *d, pfd_object *object, pfd_arrow *arrow, const pfd_read_values *v)
{
    // A newly read arrow is a chain of one segment, and so its own first segment.
    arrow->first_seg = object;
    arrow->head_id = v->head_id;
    arrow->tail_id = v->tail_id;
    arrow->head_label_length = v->head_label_length;
    memcpy(arrow->head_label, v->head_label, PFD_LABEL_LEN);
    arrow->tail_label_length = v->tail_label_length;
    memcpy(arrow->tail_label, v->tail_label, PFD_LABEL_LEN);
    arrow->head_style = v->head_style;
    arrow->corner = static_cast<uint8_t>(v->corner);
    arrow->join_pos = v->join_pos;
    arrow->arrow_type = d->arrow_type;
    arrow->arrow_length = d->arrow_length;
    arrow->arrow_width = d->arrow_width;
    arrow->perp = v->perp;
    arrow->head_side = v->head_side;
    arrow->tail_side = v->tail_side;
    place_segment(object, arrow, v);
}

/* The view record of a node with a sub-diagram: both names from _LINK_. */
bool give_view(pfd_defaults *d, pfd_object *object, const pfd_read_values *v)
{
    // No view wanted counts as success; only a failed allocation returns false. Arrows never get a
    // view, and free_view makes the same test on the type before it touches subdiagram.
    if (!v->want_view || object->type == PFD_T_ARROW) return true;
    auto *view = static_cast<pfd_view *>(pfd_alloc(d, PFD_REC_VIEW));
    if (!view) return false;
    memcpy(view->in_name, v->link, PFD_NAME_LEN);
    memcpy(view->out_name, v->link, PFD_NAME_LEN);
    view->kind = v->view_kind;
    object->subdiagram = view;
    return true;
}

// Gives the node a list of its own with the contents of the source, so that it does not share the
// reader's list. An id of 0, or one that names no list, leaves the node without user data and
// still succeeds.
bool copy_user_data(pfd_node_geom *geom, host_list_id source_id)
{
    host_list *source = source_id ? host_list_from_id(source_id) : nullptr;
    if (!source) return true;
    const host_list_id copy = host_list_create();
    host_list *target = copy > 0 ? host_list_from_id(copy) : nullptr;
    if (!target) return false;
    // Stored before the copying, so that the node already refers to the new list if the copy fails
    // and pfd_build_begin abandons the object.
    geom->user_data = copy;
    return host_list_copy(source, target) == 0;
}

/* ---- Font ------------------------------------------------------------------------ */



bool take_default_font(pfd_widget *widget, pfd_object *object)
{
    const pfd_defaults *d = widget->defaults;
    const bool title = object->type == PFD_T_TITLE;
    host_font *font = title ? d->title_font : widget->current_font;
    object->font_ref = pfd_font_ref(widget, font);
    // The font and its description are set only once the reference is held, so a failure leaves
    // both untouched.
    if (!object->font_ref) return false;
    object->font = font;
    object->font_desc = title ? d->title_font_desc : widget->current_font_desc;
    return true;
}

/* The realised font of the description read, with its reference; the
 * widget's font when the host cannot realise it. */
bool take_font(pfd_widget *widget, pfd_object *object, const pfd_read_values *v)
{
    host_font *font = v->font_given ? host_font_realise(&v->font_desc, widget->draw_device) : nullptr;
    if (!font) return take_default_font(widget, object);
    /* The host counts each realisation; the table holds one per entry. */
    const bool known = pfd_font_in_table(widget, font);
    // Gives back the extra count when the table already has this font. The question has to be
    // asked before pfd_font_ref, because afterwards a new font could not be told from a known one.
    if (known) host_font_release(widget->draw_device, font);
    object->font_ref = pfd_font_ref(widget, font);
    if (!object->font_ref) {
        // Only a font new to the table still has its realisation to give back here. For a known
        // one the count went above, and a second release would take the one the table's entry
        // relies on.
        if (!known) host_font_release(widget->draw_device, font);
        return false;
    }
    object->font = font;
    pfd_font_desc_from_host(&v->font_desc, &object->font_desc);
    // The name in the description is a fixed-length field that need not end in a zero byte; the
    // extra byte leaves room for the terminator even when the name fills the field.
    char name[sizeof v->font_desc.name + 1];
    const int32_t length = pfd_text_length(v->font_desc.name, sizeof v->font_desc.name);
    memcpy(name, v->font_desc.name, static_cast<size_t>(length));
    name[length] = '\0';
    return pfd_font_name(widget->defaults, object, name) == 0;
}

/* ---- Colours ------------------------------------------------------------------------ */

struct color_field {
    // Where the object keeps the colour and where it keeps the matching table entry. The two are
    // set together, so that take_colors can treat its six pairs in one loop.
    host_color *value;
    pfd_color_entry **ref;
};

/* Reference a colour for a field. A colour the host allocated for this
 * object counts once in the host however many objects share its entry. */
bool hold_color(pfd_widget *widget, color_field field, host_color color, bool allocated)
{
    // The table's entry already has a count in the host, so the one from this allocation is
    // surplus. Clearing the flag keeps the failure path below from releasing it a second time.
    if (allocated && pfd_color_in_table(widget, color)) {
        host_color_release(color);
        allocated = false;
    }
    *field.ref = pfd_color_ref(widget, color);
    if (!*field.ref) {
        if (allocated) host_color_release(color);
        return false;
    }
    *field.value = color;
    return true;
}

void report_approximated(pfd_widget *widget, int32_t index)
{
    host_arg arg = {};
    arg.type = HOST_T_NUM;
    arg.num = index;
    host_msg_issue_args(widget->hwo, 555, 330, &arg, 1);
}

/* A colour name read, parsed and allocated; false when there is none to use. */
bool parse_color(pfd_widget *widget, const pfd_read_color &read, int32_t index, host_color *out, bool *approximate)
{
    // A missing or blank name is no error: the caller then uses the field's fallback colour.
    if (!read.given || pfd_text_all(' ', read.name, PFD_COLOR_NAME)) return false;
    char parsed[PFD_COLOR_NAME];
    if (host_color_parse(read.name, PFD_COLOR_NAME, parsed) != 0) return false;
    int32_t approximated = 0;
    const host_color color = host_color_alloc(parsed, widget->draw_device, &approximated);
    // Besides HOST_NO_COLOR this refuses every value with the top bit set, which is negative when
    // taken as a signed number.
    if (color == HOST_NO_COLOR || static_cast<int32_t>(color) < 0) return false;
    *approximate = approximated != 0;
    if (*approximate) report_approximated(widget, index);
    *out = color;
    return true;
}

// The eight bytes of the name taken as one integer, so that names compare in a single step. Only
// equality matters, which makes the byte order irrelevant. Spelling counts byte for byte: the same
// name in another case is another key and merely gets parsed again.
uint64_t memo_key(const pfd_read_color &read)
{
    uint64_t key = 0;
    static_assert(sizeof key == PFD_COLOR_NAME, "a colour name fills one word");
    memcpy(&key, read.name, sizeof key);
    return key;
}

// The product wraps at 64 bits and the shift keeps its top five, giving a slot from 0 to 31. Key
// 1, for instance, lands in slot 19. A different number of slots needs a different shift, which
// the assertion below enforces.
uint32_t memo_home(uint64_t key) { return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 59); }
static_assert(pfd_color_memo::k_slots == 32, "memo_home keeps five bits");

/* The slot holding that name, else the free slot it would take (-1 when
 * every slot is taken by other names). */
int32_t memo_slot(const pfd_color_memo *memo, uint64_t key)
{
    uint32_t s = memo_home(key);
    // Steps to the next slot on a collision and wraps from 31 to 0. A free slot ends the search,
    // which is right only as long as entries are never removed one by one: a gap would hide names
    // stored beyond it.
    for (int32_t tried = 0; tried < pfd_color_memo::k_slots; ++tried, s = (s + 1) % pfd_color_memo::k_slots)
        if (!memo->used[s] || memo->name[s] == key) return static_cast<int32_t>(s);
    return -1;
}

/* The field takes a colour this load has parsed before under the same name;
 * false when the memo cannot tell (the full path then runs). */
bool take_remembered(pfd_widget *widget, pfd_color_memo *memo, color_field field, const pfd_read_color &read,
                     int32_t index)
{
    if (!memo || !read.given) return false;
    const uint64_t key = memo_key(read);
    const int32_t s = memo_slot(memo, key);
    if (s < 0 || !memo->used[s]) return false;
    // The memo keeps colour values, not references, so each field takes its own reference from the
    // table. If there is none to be had, the full path parses the name again and remember
    // overwrites the same slot.
    pfd_color_entry *entry = pfd_color_ref_held(widget, memo->color[s]);
    if (!entry) return false;
    // Repeated for each field, so that a remembered colour reports the same message as a freshly
    // parsed one.
    if (memo->approximated[s]) report_approximated(widget, index);
    *field.value = memo->color[s];
    *field.ref = entry;
    return true;
}

void remember(pfd_color_memo *memo, const pfd_read_color &read, host_color color, bool approximated)
{
    if (!memo) return;
    const uint64_t key = memo_key(read);
    const int32_t s = memo_slot(memo, key);
    // A full memo drops nothing. Further names are simply parsed each time they occur.
    if (s < 0) return;
    memo->name[s] = key;
    memo->color[s] = color;
    memo->approximated[s] = approximated ? 1 : 0;
    memo->used[s] = 1;
}

bool take_colors(pfd_widget *widget, pfd_object *object, const pfd_read_values *v, pfd_color_memo *memo)
{
    // Indexed by the PFD_RC_ values, in the same order as v->colors and the fallbacks in
    // pfd_read_defaults. All three must change together.
    const color_field fields[PFD_RC_COUNT] = {
        {&object->text_color, &object->text_color_ref}, {&object->line_color, &object->line_color_ref},
        {&object->fill_color, &object->fill_color_ref}, {&object->s_color, &object->s_color_ref},
        {&object->x_color, &object->x_color_ref},       {&object->z_color, &object->z_color_ref},
    };
    const bool arrow = object->type == PFD_T_ARROW;
    const bool no_frame = frameless(object->type);
    for (int32_t i = 0; i < PFD_RC_COUNT; ++i) {
        const bool frame_color = i >= PFD_RC_FILL;
        if (frame_color && no_frame) {
            /* No interior or frame colours; an arrow holds no reference for them. */
            if (arrow) {
                *fields[i].value = HOST_NO_COLOR;
                continue;
            }
            // Text, titles and embedded objects do hold a reference, to the entry for
            // HOST_NO_COLOR, unlike arrows.
            if (!hold_color(widget, fields[i], HOST_NO_COLOR, false)) return false;
            continue;
        }
        if (take_remembered(widget, memo, fields[i], v->colors[i], i)) continue;
        host_color color = HOST_NO_COLOR;
        bool approximated = false;
        const bool parsed = parse_color(widget, v->colors[i], i, &color, &approximated);
        // The parsed flag also says who owns the count: a parsed colour was allocated for this
        // object, while a fallback belongs to the defaults and must not be released here. On
        // failure the references taken for earlier fields stay on the object.
        if (!hold_color(widget, fields[i], parsed ? color : v->colors[i].fallback, parsed)) return false;
        // Only after the reference is held, since hold_color may have released the colour on
        // failure. Fallbacks are not remembered, so a name that cannot be parsed is tried again
        // each time.
        if (parsed) remember(memo, v->colors[i], color, approximated);
    }
    return true;
}

void free_view(pfd_defaults *d, pfd_object *object)
{
    if (object->type == PFD_T_ARROW || !object->subdiagram) return;
    pfd_free_record(d, PFD_REC_VIEW, object->subdiagram);
    object->subdiagram = nullptr;
}

}  // namespace

// Recomputes what depends on the two ends: the extent and the anchor of the text. It has to run
// again whenever an end moves, as place_end does after putting one on a side.
void pfd_store_settle_segment(pfd_object *segment)
{
    const pfd_arrow *arrow = static_cast<const pfd_arrow *>(segment->geom);
    pfd_segment_set_extent(segment);
    /* The text sits at its place along the segment. */
    const double at = pfd_store_unit(segment->text_pos);
    // Measured from the tail: with the tail at 100, the head at 200 and a position of 0.25 the
    // anchor is 125. The fraction of the offset is cut off towards zero.
    segment->anchor_x = clamp16(arrow->tail_x + static_cast<int64_t>((arrow->head_x - arrow->tail_x) * at));
    segment->anchor_y = clamp16(arrow->tail_y + static_cast<int64_t>((arrow->head_y - arrow->tail_y) * at));
}

/* ---- Defaults ---------------------------------------------------------------------------- */

void pfd_read_defaults(const pfd_widget *widget, pfd_read_values *v)
{
    const pfd_defaults *d = widget->defaults;
    // Everything starts at zero, so only values with another default need a line below.
    memset(v, 0, sizeof *v);
    v->view = 1;
    v->head_id = v->tail_id = -1;
    v->line_width = d->line_width;
    v->line_style = d->line_style;
    v->corner = d->arrow_corner;
    v->shape_style = d->shape_style;
    v->style_width = d->style_width;
    v->text_pos = 0.5;
    v->head_style = d->arrow_head;
    v->justify_v = v->justify_h = 'M';
    v->drillable = d->drillable;
    v->removeable = d->removeable;
    v->editable = d->editable;
    v->moveable = d->moveable;
    v->copyable = d->copyable;
    v->growable = d->growable;
    v->pasteable = d->pasteable;
    v->max_in = d->max_in;
    v->max_out = d->max_out;
    // The names are fixed-length and padded with blanks, and the tests for an empty name look for
    // blanks, not zero bytes.
    memset(v->label, ' ', sizeof v->label);
    memset(v->link, ' ', sizeof v->link);
    memset(v->head_label, ' ', sizeof v->head_label);
    memset(v->tail_label, ' ', sizeof v->tail_label);
    // Same order as the fields in take_colors. Each is used when the item gives no colour name for
    // its field or one that cannot be parsed or allocated.
    const host_color fallbacks[PFD_RC_COUNT] = {d->text_color, d->arrow_color, d->fill_color,
                                                d->s_color,    d->x_color,     d->z_color};
    for (int32_t i = 0; i < PFD_RC_COUNT; ++i) {
        memset(v->colors[i].name, ' ', PFD_COLOR_NAME);
        v->colors[i].fallback = fallbacks[i];
    }
}

/* ---- Building ---------------------------------------------------------------------------- */

pfd_object *pfd_build_begin(pfd_widget *widget, const pfd_read_values *v)
{
    pfd_defaults *d = widget->defaults;
    const bool arrow = v->type == PFD_T_ARROW;
    void *side = pfd_alloc(d, arrow ? PFD_REC_ARROW : PFD_REC_NODE_GEOM);
    // Allocated only when the side record was, so a null object covers the failure of either.
    auto *object = side ? static_cast<pfd_object *>(pfd_alloc(d, PFD_REC_OBJECT)) : nullptr;
    if (!object) {
        pfd_free_record(d, arrow ? PFD_REC_ARROW : PFD_REC_NODE_GEOM, side);
        return nullptr;
    }
    object->type = v->type;
    object->geom = side;
    memset(object->label, ' ', PFD_LABEL_LEN);
    // Done while the object is in no list yet, so a failure has only the two records to free.
    // After pfd_list_push_front below, pfd_build_abandon has to undo the work.
    if (!give_view(d, object, v)) {
        pfd_free_record(d, arrow ? PFD_REC_ARROW : PFD_REC_NODE_GEOM, side);
        pfd_free_record(d, PFD_REC_OBJECT, object);
        return nullptr;
    }
    object->view = v->view;
    object->subview = v->subview;
    object->id = v->id;
    object->level = v->level;
    object->error = static_cast<uint8_t>(v->error);
    set_permissions(d, object, v);
    object->justify_h = v->justify_h;
    object->justify_v = v->justify_v;
    object->text_pos = v->text_pos;
    object->line_width = v->line_width;
    object->line_style = v->line_style;
    object->fill_color2 = d->fill_color;
    object->sub_parent = widget->view_node;
    object->layout_dirty = 1;
    // Without a label the field stays blank, which is how pfd_build_names later recognises an
    // object that needs a name.
    if (v->label_length > 0) pfd_set_label(widget, object, v->label, v->label_length);
    pfd_list_push_front(widget, object);

    if (arrow) {
        set_arrow(d, object, static_cast<pfd_arrow *>(side), v);
        return object;
    }
    pfd_node_geom *geom = static_cast<pfd_node_geom *>(side);
    place_node(object, geom, v);
    geom->rgattr = v->rgattr;
    // With several titles the one built last remains the widget's title.
    if (object->type == PFD_T_TITLE) widget->title_object = object;
    if (!copy_user_data(geom, v->user_data)) {
        pfd_build_abandon(widget, object);
        return nullptr;
    }
    return object;
}

bool pfd_build_reserve(pfd_widget *widget, pfd_object *object, int32_t length)
{
    const pfd_text_pool &pool = widget->defaults->text_pool;
    // Text can grow in place only where it ends exactly at the top of the pool: text at offset 100
    // with 20 bytes needs a top of 120. An object without text can start at the top wherever that
    // is.
    const bool at_top = !object->text || object->text + object->text_size == pool.start + pool.top;
    if (at_top && pool.free_bytes >= length) return true;
    return pfd_text_reserve(widget, object, length) == 0;
}

// Expects the line's bytes already lying at the top of the pool, with room reserved for them and,
// unless it is the first line, for one separator more. pfd_build_line shows the order: reserve,
// place the bytes, then call this.
bool pfd_build_line_in_place(pfd_widget *widget, pfd_object *object, int32_t length)
{
    pfd_defaults *d = widget->defaults;
    auto *line = static_cast<pfd_text_line *>(pfd_alloc(d, PFD_REC_TEXT_LINE));
    if (!line) return false;
    if (length < 0) length = 0;
    pfd_text_pool &pool = d->text_pool;
    char *top = pool.start + pool.top;
    if (object->last_line) {
        /* The previous line owns the separator now put after it. */
        if (length > 0) memmove(top + 1, top, static_cast<size_t>(length));
        *top = '\0';
        pfd_text_append(widget, object, top, 1);
        // Only the length takes in the separator, not the end. After "AB" and "CDE" the first line
        // has start 0, end 2 and length 3; the second has start 3, end 6 and length 3.
        object->last_line->length += 1;
        top += 1;
    }
    // Read before the line's own bytes are appended, when the size of the text is still the offset
    // at which they begin.
    line->start = object->text ? object->text_size : 0;
    if (length > 0) pfd_text_append(widget, object, top, length);
    line->end = line->start + length;
    line->length = length;
    pfd_lines_link_last(object, line);
    ++object->line_count;
    return true;
}

bool pfd_build_line(pfd_widget *widget, pfd_object *object, const char *text, int32_t length)
{
    if (length < 0) length = 0;
    // One byte more for the separator that pfd_build_line_in_place puts after the previous line.
    const int32_t needed = length + (object->last_line ? 1 : 0);
    if (!pfd_build_reserve(widget, object, needed)) return false;
    pfd_text_pool &pool = widget->defaults->text_pool;
    // Taken after the reservation, which may change where the top of the pool lies.
    char *top = pool.start + pool.top;
    if (length > 0) memmove(top, text, static_cast<size_t>(length));
    return pfd_build_line_in_place(widget, object, length);
}

bool pfd_build_note(pfd_widget *widget, pfd_object *object, int32_t index, const char *text, int32_t length)
{
    // Notes count from 1. One outside the range is passed over and reported as success, so it does
    // not stop the load.
    if (index < 1 || index > PFD_NOTE_LINES) return true;
    if (!object->notes) {
        object->notes = static_cast<char *>(pfd_alloc(widget->defaults, PFD_REC_NOTES));
        if (!object->notes) return false;
    }
    // The index is used without subtracting one, so note 1 begins one line into the record and the
    // first line is not written here. Longer text is cut at PFD_NOTE_LINE.
    pfd_store_fill(object->notes + index * PFD_NOTE_LINE, PFD_NOTE_LINE, text,
                   length < PFD_NOTE_LINE ? length : PFD_NOTE_LINE);
    return true;
}

// The last step for an object, once its text is in. On false the object is still in the widget's
// list and may hold a font and some colours, so it must not simply be dropped.
bool pfd_build_finish(pfd_widget *widget, pfd_object *object, const pfd_read_values *v, pfd_color_memo *memo)
{
    // Before the layout, so that the label is laid out with the object's final font.
    if (!take_font(widget, object, v)) return false;
    if (object->type != PFD_T_ARROW) pfd_label_layout(widget, object);
    if (!take_colors(widget, object, v, memo)) return false;
    if (frameless(object->type)) {
        object->shape_style = 0;
        object->style_width = 0;
    } else {
        object->shape_style = static_cast<uint8_t>(v->shape_style);
        object->style_width = v->style_width;
    }
    return true;
}

void pfd_build_abandon(pfd_widget *widget, pfd_object *object)
{
    // Frees the view record and clears the pointer, so that the deletion below finds no
    // sub-diagram on the object.
    free_view(widget->defaults, object);
    /* The label may repeat one in use: leave the free set as it is. */
    memset(object->label, ' ', PFD_LABEL_LEN);
    object->label_length = 0;
    pfd_object *current = widget->current_object;
    pfd_delete_object(widget, object, 1);
    // The deletion may move the current object. The earlier one is put back, unless it was the
    // object just deleted, whose pointer must not survive.
    widget->current_object = current == object ? nullptr : current;
}

void pfd_build_names(pfd_widget *widget, pfd_object *first, pfd_object *end)
{
    // Stops before end, which is not named itself; a null end runs to the end of the list.
    for (pfd_object *object = first; object && object != end; object = object->next) {
        if (object->type == PFD_T_ARROW || pfd_text_length(object->label, PFD_LABEL_LEN) > 0) continue;
        pfd_new_name(widget, &object->label_length, object->label);
    }
}
