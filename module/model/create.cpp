/* create.cpp: creating nodes and one-segment arrows with the creation
 * defaults, putting objects into the list on screen, attachment entries, and
 * the reference bookkeeping every created object goes through. */
#include "model/lifecycle_internal.h"

#include <string.h>

namespace {

/* ---- References ------------------------------------------------------------------ */

/* One colour field of an object with the entry pointer that records its
 * reference. */
struct color_slot {
    // Both members point into the object itself, so a reference stored through ref lands in the
    // object's own field.
    host_color *value;
    pfd_color_entry **ref;
};

/* The colour fields an object references: an arrow segment only its line and
 * text colours; every other object all six. */
int32_t color_slots(pfd_object *object, color_slot slots[6])
{
    // The type must be set before this is called, because it decides the count. For an arrow only
    // the first two elements are filled and the rest stay uninitialised, so loops must stop at the
    // returned count. fill_color2 has no slot and is therefore not counted.
    slots[0] = {&object->line_color, &object->line_color_ref};
    slots[1] = {&object->text_color, &object->text_color_ref};
    if (object->type == PFD_T_ARROW) return 2;
    slots[2] = {&object->fill_color, &object->fill_color_ref};
    slots[3] = {&object->s_color, &object->s_color_ref};
    slots[4] = {&object->x_color, &object->x_color_ref};
    slots[5] = {&object->z_color, &object->z_color_ref};
    return 6;
}

/* ---- Shared attributes of new objects ------------------------------------------------- */

bool carries_no_frame(int32_t type)
{
    return type == PFD_T_ARROW || type == PFD_T_TEXT || type == PFD_T_TITLE || type == PFD_T_EMBEDDED;
}

// Copies the values into the object, so changing the defaults later affects only objects created
// after that.
void take_permissions(const pfd_defaults *d, pfd_object *object)
{
    object->trckhot = d->trckhot;
    object->drillable = d->drillable;
    object->removeable = d->removeable;
    object->editable = d->editable;
    object->moveable = d->moveable;
    object->copyable = d->copyable;
    object->psable = d->psable;
    object->growable = d->growable;
    object->pasteable = d->pasteable;
    object->max_in = d->max_in;
    object->max_out = d->max_out;
}

/* Attributes every new object takes from the widget: line, text colour,
 * justification, permissions, level, enclosing node and the current font. */
void take_common_defaults(pfd_widget *widget, pfd_object *object)
{
    const pfd_defaults *d = widget->defaults;
    object->line_width = d->line_width;
    object->line_style = d->line_style;
    object->text_color = d->text_color;
    object->justify_h = d->justify_h;
    object->justify_v = d->justify_v;
    take_permissions(d, object);
    object->level = d->level;
    object->sub_parent = widget->view_node;
    object->font = widget->current_font;
    object->font_desc = widget->current_font_desc;
    // Starting values for the fields that are not set for every type. take_node_colors overwrites
    // some of them, so it has to run after this function.
    object->fill_color = object->fill_color2 = HOST_NO_COLOR;
    object->s_color = object->x_color = object->z_color = HOST_NO_COLOR;
}

void take_node_colors(const pfd_defaults *d, pfd_object *object)
{
    object->line_color = d->arrow_color;
    // Stored before the frameless types leave, so a text or title node remembers the default fill
    // here while its fill_color stays HOST_NO_COLOR.
    object->fill_color2 = d->fill_color;
    if (carries_no_frame(object->type)) return;
    object->fill_color = d->fill_color;
    object->s_color = d->s_color;
    object->x_color = d->x_color;
    object->z_color = d->z_color;
    object->shape_style = d->shape_style;
    object->style_width = d->style_width;
}

void set_rect(int16_t out[4], int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    out[0] = pfd_clamp16(left);
    out[1] = pfd_clamp16(top);
    out[2] = pfd_clamp16(right);
    out[3] = pfd_clamp16(bottom);
}

// Centres the node on x and y and makes rectangle, extent and anchor agree. Negative sizes count
// as 0. With x = 100 and width 25 the left edge is 100 - 12 = 88, the right edge 113 and the
// centre 201 / 2 = 100.
void place_node(pfd_object *object, pfd_node_geom *geom, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The sums are done in 64 bits so that large coordinates cannot overflow before they are
    // brought into range.
    const int64_t w = width > 0 ? width : 0;
    const int64_t h = height > 0 ? height : 0;
    const int64_t left = x - w / 2;
    const int64_t top = y - h / 2;
    geom->left = pfd_clamp16(left);
    geom->top = pfd_clamp16(top);
    geom->right = pfd_clamp16(left + w);
    geom->bottom = pfd_clamp16(top + h);
    // The centre comes from the stored edges, not from x and y, so it still fits the rectangle
    // when an edge was limited.
    geom->cx = pfd_clamp16((static_cast<int64_t>(geom->left) + geom->right) / 2);
    geom->cy = pfd_clamp16((static_cast<int64_t>(geom->top) + geom->bottom) / 2);
    set_rect(object->rect, geom->left, geom->top, geom->right, geom->bottom);
    set_rect(object->extent, geom->left, geom->top, geom->right, geom->bottom);
    object->anchor_x = geom->cx;
    object->anchor_y = geom->cy;
}

void place_segment(pfd_object *object, pfd_arrow *arrow, int32_t tx, int32_t ty, int32_t hx, int32_t hy)
{
    arrow->tail_x = pfd_clamp16(tx);
    arrow->tail_y = pfd_clamp16(ty);
    arrow->head_x = pfd_clamp16(hx);
    arrow->head_y = pfd_clamp16(hy);
    // The extent needs its corners in ascending order whichever way the arrow points. Tail (50,
    // 80) and head (20, 10) give the extent 20, 10, 50, 80 and the anchor (35, 45).
    const int16_t x0 = arrow->tail_x < arrow->head_x ? arrow->tail_x : arrow->head_x;
    const int16_t x1 = arrow->tail_x < arrow->head_x ? arrow->head_x : arrow->tail_x;
    const int16_t y0 = arrow->tail_y < arrow->head_y ? arrow->tail_y : arrow->head_y;
    const int16_t y1 = arrow->tail_y < arrow->head_y ? arrow->head_y : arrow->tail_y;
    set_rect(object->extent, x0, y0, x1, y1);
    object->anchor_x = pfd_clamp16((static_cast<int32_t>(arrow->tail_x) + arrow->head_x) / 2);
    object->anchor_y = pfd_clamp16((static_cast<int32_t>(arrow->tail_y) + arrow->head_y) / 2);
}

/* Everything a new object needs besides its geometry; false (nothing taken)
 * when a reference is refused. */
bool finish_new_object(pfd_widget *widget, pfd_object *object)
{
    // References come before the name, so a refusal leaves no name to give back. The caller then
    // has only the two records to free.
    if (!pfd_take_object_refs(widget, object)) return false;
    pfd_new_name(widget, &object->label_length, object->label);
    object->draw_state = 0;
    return true;
}

// Also called when just one of the two allocations succeeded, so either pointer may be null.
void free_pair(pfd_defaults *d, int32_t kind, void *side, pfd_object *object)
{
    pfd_free_record(d, kind, side);
    pfd_free_record(d, PFD_REC_OBJECT, object);
}

}  // namespace

/* ---- Reference bookkeeping ---------------------------------------------------------- */

bool pfd_take_object_refs(pfd_widget *widget, pfd_object *object)
{
    // Takes everything or nothing. Each field counts separately: a text node with HOST_NO_COLOR in
    // its fill, s, x and z fields adds four counts to that one entry.
    color_slot slots[6];
    const int32_t count = color_slots(object, slots);
    for (int32_t i = 0; i < count; ++i) {
        *slots[i].ref = pfd_color_ref(widget, *slots[i].value);
        // If the third colour is refused, the drop gives back the first two. It recognises them by
        // their non-null entry pointers, so the pointers not reached yet must already be null.
        if (!*slots[i].ref) {
            pfd_drop_object_refs(widget, object);
            return false;
        }
    }
    object->font_ref = pfd_font_ref(widget, object->font);
    if (!object->font_ref) {
        pfd_drop_object_refs(widget, object);
        return false;
    }
    return true;
}

// Gives references back by colour and font value, not through the entry pointers. The type,
// colours and font must therefore still be those the references were taken with; change them only
// after this call. Since the pointers are cleared, a second call releases nothing.
void pfd_drop_object_refs(pfd_widget *widget, pfd_object *object)
{
    color_slot slots[6];
    const int32_t count = color_slots(object, slots);
    for (int32_t i = 0; i < count; ++i) {
        if (*slots[i].ref) pfd_color_unref(widget, *slots[i].value);
        *slots[i].ref = nullptr;
    }
    if (object->font_ref) pfd_font_unref(widget, object->font);
    object->font_ref = nullptr;
    /* The object's own font, kept while it shows a compressed one. */
    pfd_uncompressed &kept = object->uncompressed;
    // While the fonts are swapped the object holds two font references, the one above and this
    // one, and both have to go.
    if (kept.font_swapped && kept.font_ref) pfd_font_unref(widget, kept.font);
    kept.font_swapped = 0;
    kept.font_ref = nullptr;
}

/* ---- Creation -------------------------------------------------------------------------- */

pfd_object *pfd_create_node(pfd_widget *widget, int32_t type, int32_t x, int32_t y, int32_t width,
                            int32_t height)
{
    // The type must lie above PFD_T_ARROW and not beyond PFD_T_MAX; arrows have their own creation
    // function because their geometry record differs.
    if (!widget || !widget->defaults || type <= PFD_T_ARROW || type > PFD_T_MAX) return nullptr;
    pfd_defaults *d = widget->defaults;
    auto *geom = static_cast<pfd_node_geom *>(pfd_alloc(d, PFD_REC_NODE_GEOM));
    auto *object = static_cast<pfd_object *>(pfd_alloc(d, PFD_REC_OBJECT));
    if (!geom || !object) {
        free_pair(d, PFD_REC_NODE_GEOM, geom, object);
        return nullptr;
    }
    // The type has to be known before the defaults are taken, because it decides which colours
    // apply and how many references are counted.
    object->type = type;
    object->geom = geom;
    take_common_defaults(widget, object);
    take_node_colors(d, object);
    place_node(object, geom, x, y, width, height);
    if (!finish_new_object(widget, object)) {
        free_pair(d, PFD_REC_NODE_GEOM, geom, object);
        return nullptr;
    }
    // The object is complete but on no list yet. The caller either links it in or gives it to
    // pfd_discard_new_object.
    return object;
}

// Builds a chain of one segment. As with nodes, a failure at any step returns null with both
// records freed and no reference left behind.
pfd_object *pfd_create_arrow(pfd_widget *widget, int32_t tx, int32_t ty, int32_t hx, int32_t hy)
{
    if (!widget || !widget->defaults) return nullptr;
    pfd_defaults *d = widget->defaults;
    auto *arrow = static_cast<pfd_arrow *>(pfd_alloc(d, PFD_REC_ARROW));
    auto *object = static_cast<pfd_object *>(pfd_alloc(d, PFD_REC_OBJECT));
    if (!arrow || !object) {
        free_pair(d, PFD_REC_ARROW, arrow, object);
        return nullptr;
    }
    object->type = PFD_T_ARROW;
    object->geom = arrow;
    take_common_defaults(widget, object);
    object->line_color = d->arrow_color;
    object->text_pos = 0.5;
    // The segment is its own chain start, so code that reads chain settings through first_seg
    // works for a single segment too.
    arrow->first_seg = object;
    arrow->head_style = d->arrow_head;
    arrow->corner = d->arrow_corner;
    arrow->perp = d->perp;
    arrow->arrow_type = d->arrow_type;
    arrow->arrow_length = d->arrow_length;
    arrow->arrow_width = d->arrow_width;
    // Both ends begin with id -1. pfd_attach only adds an entry to the node and does not change
    // these ids.
    arrow->tail_id = arrow->head_id = -1;
    place_segment(object, arrow, tx, ty, hx, hy);
    if (!finish_new_object(widget, object)) {
        free_pair(d, PFD_REC_ARROW, arrow, object);
        return nullptr;
    }
    return object;
}

// For an object that is on no list and has no attachment entries: neither is undone here. The
// text, lines, notes, name and references it gathered since creation are given back before its
// records.
void pfd_discard_new_object(pfd_widget *widget, pfd_object *object)
{
    if (!widget || !object) return;
    pfd_defaults *d = widget->defaults;
    // Has to come while the object record is intact, since the colours, font and type are read
    // from it.
    pfd_drop_object_refs(widget, object);
    pfd_release_name(widget, object->label, object->label_length);
    pfd_text_release(widget, object);
    // The following line is fetched first, because a freed record may no longer be read.
    for (pfd_text_line *line = object->first_line; line;) {
        pfd_text_line *next = line->next;
        pfd_free_record(d, PFD_REC_TEXT_LINE, line);
        line = next;
    }
    if (object->notes) pfd_free_record(d, PFD_REC_NOTES, object->notes);
    // The geometry goes before the object, whose type selects the record kind and whose geom field
    // holds the pointer.
    pfd_free_record(d, object->type == PFD_T_ARROW ? PFD_REC_ARROW : PFD_REC_NODE_GEOM, object->geom);
    pfd_free_record(d, PFD_REC_OBJECT, object);
}

/* ---- The list on screen ------------------------------------------------------------------ */

void pfd_list_push_front(pfd_widget *widget, pfd_object *object)
{
    // The object must not be on the list already: both of its links are overwritten, which would
    // cut off its old neighbours. The view head is synchronised last, once first_object has its
    // new value.
    if (!widget || !object) return;
    object->prev = nullptr;
    object->next = widget->first_object;
    if (widget->first_object) widget->first_object->prev = object;
    widget->first_object = object;
    pfd_sync_view_head(widget);
}

void pfd_list_append(pfd_widget *widget, pfd_object *object)
{
    if (!widget || !object) return;
    // Walks the whole list, so appending costs time in proportion to its length. On an empty list
    // last stays null and the object becomes the head, with a null prev.
    pfd_object *last = widget->first_object;
    while (last && last->next) last = last->next;
    object->next = nullptr;
    object->prev = last;
    if (last)
        last->next = object;
    else
        widget->first_object = object;
    pfd_sync_view_head(widget);
}

/* ---- Attachments and chains ------------------------------------------------------------------- */

pfd_attachment *pfd_attach(pfd_widget *widget, pfd_object *node, pfd_object *segment, int32_t end, char side,
                           double position)
{
    // Refuses an end that is neither head nor tail. There is no check for duplicates: attaching
    // the same end twice makes two entries. New entries go to the front of the node's list.
    if (!widget || !node || !segment || (end != PFD_END_HEAD && end != PFD_END_TAIL)) return nullptr;
    auto *entry = static_cast<pfd_attachment *>(pfd_alloc(widget->defaults, PFD_REC_ATTACHMENT));
    if (!entry) return nullptr;
    entry->segment = segment;
    entry->end = end;
    entry->side = side;
    entry->position = position;
    entry->next = node->attachments;
    node->attachments = entry;
    return entry;
}

void pfd_detach(pfd_widget *widget, pfd_object *node, pfd_object *segment, int32_t end)
{
    if (!widget || !node) return;
    // Removes only the first match, which is the newest entry. After two equal attachments one
    // remains; without a match nothing happens.
    for (pfd_attachment **slot = &node->attachments; *slot; slot = &(*slot)->next) {
        pfd_attachment *entry = *slot;
        if (entry->segment != segment || entry->end != end) continue;
        *slot = entry->next;
        pfd_free_record(widget->defaults, PFD_REC_ATTACHMENT, entry);
        return;
    }
}

// Follows next_seg to the end of the chain. Given the last segment, or an object for which
// pfd_arrow_of yields null, it returns the argument itself.
pfd_object *pfd_last_segment(pfd_object *segment)
{
    pfd_arrow *arrow = pfd_arrow_of(segment);
    while (arrow && arrow->next_seg) {
        segment = arrow->next_seg;
        arrow = pfd_arrow_of(segment);
    }
    return segment;
}
