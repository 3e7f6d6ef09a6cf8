/* model.h: the diagram model's routines: record pools, the text pool, levels
 * and attachment sides; names and lookup; deletion; the title; drop rules;
 * fitting to text; colour and font tables; instance set-up. */
#ifndef TRELVEX_MODEL_H
#define TRELVEX_MODEL_H

#include "entry/widget.h"
#include "model/records.h"

/* ---- Records and pools ---------------------------------------------------- */

/* A record of the given kind from its free list or the widget's host pool;
 * null when the host refuses. Views come with blank name fields, notes
 * blocks all blank. */
void *pfd_alloc(pfd_defaults *defaults, int32_t kind);
/* Clear a record and push it on its kind's free list (notes blocks go back to
 * the host pool). */
void pfd_free_record(pfd_defaults *defaults, int32_t kind, void *record);
/* Room for one more entry in a scratch array of `size`-byte entries from the
 * record pool, holding `count` of `*capacity`: a full array is moved into one
 * twice as large (walks that gather a long list's objects grow one so). False,
 * the array as it was, when memory is refused; the caller frees the array
 * with host_mem_pool_free. */
bool pfd_room_for_one(pfd_defaults *defaults, void **array, int32_t count, int32_t *capacity, size_t size);

/* Make at least `count` free bytes at the top of the text pool, compacting
 * every object's text in walk order with `editing` (may be null) last.
 * 0, or 1 when the host refused memory (the pool is unchanged). */
int32_t pfd_text_reserve(pfd_widget *widget, pfd_object *editing, int32_t count);
/* Give an object's text run back to the pool. */
void pfd_text_release(pfd_widget *widget, pfd_object *object);
/* Append `length` bytes at the pool top as the text of `object` (which must
 * have no text); the caller reserved the room. */
void pfd_text_append(pfd_widget *widget, pfd_object *object, const char *bytes, int32_t length);

/* The root list: the bottom of the drill-down stack, or the list on screen. */
pfd_object *pfd_root_list(pfd_widget *widget);
/* When a sub-diagram is on screen, store the list head into its view. */
void pfd_sync_view_head(pfd_widget *widget);

/* Set `level` of every object of a list (every segment too) and recurse into
 * sub-diagrams with depth + 1. */
void pfd_set_levels(pfd_object *first, int32_t depth);

/* The side of a node rectangle an arrow end at (x, y) rests on, and the
 * position along it. Nothing for types 1, 4 and 22 (side blank, -1). */
void pfd_attach_side(const pfd_defaults *defaults, const pfd_object *node, int32_t x, int32_t y,
                     char *side, double *position);

/* ---- Names and lookup ------------------------------------------------------ */

void pfd_new_name(pfd_widget *widget, int16_t *length, char *label);
void pfd_release_name(pfd_widget *widget, const char *label, int32_t length);
int32_t pfd_claim_name(pfd_widget *widget, const char *label, int32_t length);
/* The number of an automatic label ("PFD" and a number), or -1. */
int64_t pfd_auto_name_number(const char *label, int32_t length);
/* Labels equal with trailing blanks ignored. */
int32_t pfd_label_equal(const char *a, int32_t a_length, const char *b, int32_t b_length);
/* Set an object's label (upper-cased), releasing the old automatic name and
 * claiming the new one. */
void pfd_set_label(pfd_widget *widget, pfd_object *object, const char *label, int32_t length);

pfd_object *pfd_find_by_label(pfd_widget *widget, const char *label, int32_t length);
pfd_object *pfd_find_by_host_object(pfd_widget *widget, const host_object *object);

/* ---- Creation and deletion -------------------------------------------------- */

/* A new node of `type` centred at (x, y) with the creation defaults and an
 * automatic name, not in any list; null when memory is refused. */
pfd_object *pfd_create_node(pfd_widget *widget, int32_t type, int32_t x, int32_t y, int32_t width,
                            int32_t height);
/* A new one-segment arrow from tail to head, not in any list. */
pfd_object *pfd_create_arrow(pfd_widget *widget, int32_t tx, int32_t ty, int32_t hx, int32_t hy);
/* Put an object at the front or the end of the list on screen. */
void pfd_list_push_front(pfd_widget *widget, pfd_object *object);
void pfd_list_append(pfd_widget *widget, pfd_object *object);
/* Add an attachment entry (front of the node's list); null when refused. */
pfd_attachment *pfd_attach(pfd_widget *widget, pfd_object *node, pfd_object *segment, int32_t end,
                           char side, double position);
/* Remove the entry for (segment, end) from a node's attachments. */
void pfd_detach(pfd_widget *widget, pfd_object *node, pfd_object *segment, int32_t end);

void pfd_delete_object(pfd_widget *widget, pfd_object *object, int32_t release_text);
void pfd_delete_list(pfd_widget *widget, pfd_object *first);
void pfd_destroy_embedded(pfd_widget *widget, pfd_object *first);
int32_t pfd_is_selected(const pfd_object *object);
void pfd_create_title(pfd_widget *widget, pfd_object *parent, int32_t draw_now);
int32_t pfd_drop_on_arrow(pfd_widget *widget, pfd_object *node, int32_t x, int32_t y);
int32_t pfd_fit_to_text(pfd_widget *widget, pfd_object *node, int32_t width, int32_t height, int32_t redraw);
/* Grow a node about its centre to the half sizes given: a dimension changes
 * only when its new half size makes the node larger (0 leaves it). Arrow
 * ends resting on it follow (pfd_ends_follow_resize); with `redraw` the node
 * and its frame, when selected, are erased and drawn again. 1 when nothing
 * changed, else 0. */
int32_t pfd_grow_node(pfd_widget *widget, pfd_object *node, int32_t half_width, int32_t half_height, int32_t redraw);
/* After a node's rectangle changed from `old`: every arrow end attached to it
 * follows as a resize moves it: an end on an old edge moves to the new edge,
 * one inside the old span keeps its relative place along the side (the
 * side position, computed from the old rectangle when it had not been), one
 * outside stays. With `redraw` each arrow is erased before and drawn after. */
void pfd_ends_follow_resize(pfd_widget *widget, pfd_object *node, const host_rect *old, int32_t redraw);
/* Project a point onto a segment: the text anchor and text_pos. */
void pfd_text_pos_from_point(pfd_object *segment, int32_t px, int32_t py);
/* A segment's extent: the bounding box of its two points. */
void pfd_segment_set_extent(pfd_object *segment);
/* The last segment of an arrow chain. */
pfd_object *pfd_last_segment(pfd_object *segment);
/* A walk over a large diagram waits on each object's side record (its
 * segment or node geometry), which lies apart from the object: asking for
 * the next object's record while this one is worked on hides most of that
 * wait. Harmless for null or for an object the walk stops at. */
inline void pfd_prefetch_side(const pfd_object *object)
{
    if (object) __builtin_prefetch(object->geom);
}

/* ---- Colour and font tables --------------------------------------------------- */

struct pfd_color_entry {
    host_color color;
    int32_t count;
    pfd_color_entry *next;
};

struct pfd_font_entry {
    host_font *font;
    int32_t count;
    pfd_font_entry *next;
};

pfd_color_entry *pfd_color_ref(pfd_widget *widget, host_color color);
/* Another reference to a colour the table holds already; null when it holds none. */
pfd_color_entry *pfd_color_ref_held(pfd_widget *widget, host_color color);
void pfd_color_unref(pfd_widget *widget, host_color color);
void pfd_color_table_free(pfd_widget *widget);
pfd_font_entry *pfd_font_ref(pfd_widget *widget, host_font *font);
void pfd_font_unref(pfd_widget *widget, host_font *font);
/* Give back every colour and font reference an object holds (those whose
 * entry pointer is set) and clear the entry pointers. */
void pfd_drop_object_refs(pfd_widget *widget, pfd_object *object);
void pfd_font_table_free(pfd_widget *widget);
int32_t pfd_font_name(pfd_defaults *defaults, pfd_object *object, const char *name);
/* 1 when the table holds an entry for the colour (or font). */
int32_t pfd_color_in_table(const pfd_widget *widget, host_color color);
int32_t pfd_font_in_table(const pfd_widget *widget, const host_font *font);

/* A font description as the host takes it (name blank padded) and back (the
 * name left null: it comes from the font-name table). */
void pfd_font_desc_to_host(const pfd_font_desc *desc, host_font_desc *out);
void pfd_font_desc_from_host(const host_font_desc *in, pfd_font_desc *out);

/* Write both tables to the host's message log. */
void pfd_dump_tables(pfd_widget *widget);

/* ---- Instance set-up ----------------------------------------------------------- */

/* 0, or 3 when memory cannot be had. */
int32_t pfd_instance_setup(pfd_widget *widget);

#endif
