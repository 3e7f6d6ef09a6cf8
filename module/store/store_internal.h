/* store_internal.h: what the save and load files share: storage kinds, key
 * names, stored numbers and names, messages, colour and font conversions,
 * walks over a list and its sub-diagrams, the writing record and the values
 * of one object as read. Not for use outside module/store.
 *
 * Index
 *   1. Storage kinds, limits and key names
 *   2. Numbers, names and messages
 *   3. Objects: side records, walks
 *   4. Colours and fonts
 *   5. Numbering and the view on screen while saving
 *   6. The writing record and the writers
 *   7. The values of one object as read, and the object builder
 *   8. Readers, linking, chains, sub-diagrams
 */
#ifndef TRELVEX_STORE_INTERNAL_H
#define TRELVEX_STORE_INTERNAL_H

#include "model/model.h"
#include "store/store.h"

#include <cmath>
#include <stdint.h>

/* ---- 1. Storage kinds, limits and key names ---------------------------------- */

enum {
    PFD_KIND_OWN = 0,        /* the widget's own OBJLIST (or a composite entry by name) */
    PFD_KIND_SLIST = 3,      /* catalog entry of type SLIST (1 and 2: data sets) */
    PFD_KIND_LIST = 4,       /* as 0 */
    PFD_KIND_GIVEN = 5       /* a host list given by id (DLIST, OLIST) */
};

#define PFD_LINE_MAX 200      /* characters of one stored text line */
#define PFD_TABLE_LINES 99    /* text columns a data set can hold (_TEXT99_) */
#define PFD_NOTE_LINES 5      /* note lines of a notes block */
#define PFD_COLOR_NAME 8      /* colour names */
#define PFD_FONT_NAME 200     /* _FONT_ and _FNAME_ */

/* The item that holds the diagram in the widget's list and in a composite
 * entry's child. */
#define PFD_OBJLIST "OBJLIST"

/* The key of the object type: the host's standard item name 9, "_TYPE_" when
 * the host has none. */
const char *pfd_store_type_key(void);
/* A host standard name, or `fallback` when the host has none. */
const char *pfd_store_std_name(int32_t index, const char *fallback);

/* ---- 2. Numbers, names and messages --------------------------------------------- */

/* The host's missing value and the test for any missing value (NaN or
 * infinity). */
double pfd_store_missing(void);
/* This and the next are inline: a load asks them of every number it reads. */
inline bool pfd_store_is_missing(double value) { return !std::isfinite(value); }
/* A stored number as an integer: truncated toward zero and held within the
 * 32-bit range (missing gives 0). */
inline int32_t pfd_store_int(double value)
{
    if (pfd_store_is_missing(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}
/* A value clamped to 0..1 (missing gives 0). */
double pfd_store_unit(double value);
/* A segment whose points were read or placed: its extent, and its text
 * anchor at the text's place along it (text_pos). */
void pfd_store_settle_segment(pfd_object *segment);

/* A blank-padded name field without its trailing blanks. */
struct pfd_store_name {
    const char *text;
    int32_t length;
};
pfd_store_name pfd_store_trimmed(const char *field, int32_t capacity);
/* Copy a text into a blank-padded field (cut to the field). */
void pfd_store_fill(char *field, int32_t capacity, const char *text, int32_t length);

/* Issue a message of group 555 with one name argument (blank trimmed). */
void pfd_store_message(pfd_widget *widget, int32_t number, pfd_store_name name);
/* Issue a message of group 555 with a key, a position and an optional item
 * name (messages 312 and 319): the key is followed by one blank. */
void pfd_store_reject(pfd_widget *widget, int32_t number, const char *key, int32_t position, const char *item,
                      int32_t item_length);

/* ---- 3. Objects: side records, walks ------------------------------------------------ */

inline pfd_arrow *pfd_store_arrow(const pfd_object *object)
{
    return object && object->type == PFD_T_ARROW ? static_cast<pfd_arrow *>(object->geom) : nullptr;
}

inline pfd_node_geom *pfd_store_geom(const pfd_object *object)
{
    return object && object->type != PFD_T_ARROW ? static_cast<pfd_node_geom *>(object->geom) : nullptr;
}

/* The node's sub-diagram (null for arrow segments). */
inline pfd_view *pfd_store_view(const pfd_object *object)
{
    return object && object->type != PFD_T_ARROW ? object->subdiagram : nullptr;
}

/* A sub-diagram kept in an entry of its own. */
inline bool pfd_store_linked(const pfd_view *view) { return view && view->kind < 0; }

/* The next segment of a chain, or null. */
inline pfd_object *pfd_store_next_segment(const pfd_object *segment)
{
    const pfd_arrow *arrow = pfd_store_arrow(segment);
    return arrow ? arrow->next_seg : nullptr;
}

/* The last object of a list (null for an empty one). */
pfd_object *pfd_store_last(pfd_object *first);

/* Which sub-diagrams a walk enters. */
enum pfd_enter {
    PFD_ENTER_ALL,            /* every sub-diagram */
    PFD_ENTER_INLINE,         /* those stored inline (kind not negative) */
    PFD_ENTER_NONE
};

/* A walk over a list and the sub-diagrams below it, without recursion (they
 * may nest arbitrarily deep); climbing out follows the node's sub_parent.
 * Forward walks visit a node's sub-diagram right after the node; backward
 * walks go from the last object to the first, also with a node's sub-diagram
 * (from its last object) right after the node. */
struct pfd_store_walk {
    pfd_object *object;       /* where the walk stands; null at the end */
    pfd_object *top;          /* the parent of the list the walk started in */
    int32_t enter;            /* pfd_enter */
    int32_t backward;
};
pfd_store_walk pfd_store_walk_begin(pfd_object *first, int32_t enter, int32_t backward);
/* Step on. When the step leaves sub-diagrams, *climbed (if given) receives
 * the outermost node climbed back to; null otherwise. */
void pfd_store_walk_next(pfd_store_walk *walk, pfd_object **climbed);

/* Hide (1) or show (0) the embedded host objects of the type-24 nodes of a
 * list. Hiding touches only those shown. */
void pfd_store_embedded_hidden(pfd_object *first, int32_t hidden);

/* ---- 4. Colours and fonts --------------------------------------------------------------- */

/* The 8-character name of a colour (blanks for none). */
void pfd_store_color_name(host_color color, char name[PFD_COLOR_NAME]);
/* 1 when the widget's colour table holds the colour. */

/* The object has a font of its own (not "the widget's current font"). */
inline bool pfd_store_own_font(const pfd_object *object) { return object->font != nullptr; }
/* Between the object's font description and the host's. */

/* ---- 5. Numbering and the view on screen while saving ----------------------------------- */

/* Number the root for a save (pfd_assign_ids from view 1) and size the
 * writing record: the text of inline sub-diagrams counts only when they are
 * written. */
void pfd_number_for_save(pfd_object *first, int32_t with_subdiagrams, int32_t *most_lines, int32_t *most_notes);

/* The view on screen while a save works on the root: what it changed, so
 * that the view can be put back exactly. */
typedef struct pfd_screen_state {
    pfd_object *first, *current, *title, *view_node;
    pfd_view *stack;
    int32_t level, compress_level;
    double factor;                   /* COMPRESS_PCT */
    int16_t scroll_x, scroll_y;
    double dtype, otype;
    char data_name[PFD_NAME_LEN], out_name[PFD_NAME_LEN];
    host_window *window;
    void *window_handle;
    host_list_id in_list, out_list;
    int32_t hid_subdiagram;          /* the sub-diagram's embedded objects were hidden */
} pfd_screen_state;

/* Leave compressed mode and any sub-diagram on screen: the widget shows the
 * root afterwards, with the root's storage names and scroll origin. */
void pfd_screen_leave(pfd_widget *widget, pfd_screen_state *saved);
/* Put the view on screen back as it was before pfd_screen_leave (left
 * uncompressed: callers compress again). */
void pfd_screen_restore(pfd_widget *widget, const pfd_screen_state *saved);
/* The widget's scroll origin (its region's), and setting it. */
void pfd_store_scroll_origin(const pfd_widget *widget, int16_t *x, int16_t *y);
void pfd_store_set_scroll_origin(pfd_widget *widget, int16_t x, int16_t y);

/* ---- 6. The writing record and the writers ------------------------------------------------ */

/* The in-memory image of what one write needs: buffers for the longest text
 * and the most note lines, the item counter, the target, and the scroll
 * origin of the view being written (titles are stored relative to it). It
 * lives in one block of host memory, sized before a write and freed after. */
typedef struct pfd_write_record {
    pfd_widget *widget;
    int32_t with_subdiagrams;        /* inline sub-diagrams are written */
    int32_t item;                    /* the last item number written */
    int32_t line_count;              /* line buffers (PFD_LINE_MAX each) */
    int32_t note_count;              /* note buffers (PFD_NOTE_LINE each) */
    char *lines;
    char *notes;
    int32_t failure;                 /* the first host failure of the write, 0 none */
    int16_t scroll_x, scroll_y;      /* origin of the view being written */
    const char *type_key;            /* the object-type key of the list form */
    host_list *target;               /* list form: the diagram list */
    int32_t sub_lists;               /* sub-lists put into items: the lists made go deeper */
} pfd_write_record;

/* Prepare a record: its buffers come from the widget's record pool; false
 * (nothing held) when the host refuses them. */
bool pfd_write_record_init(pfd_write_record *record, pfd_widget *widget, int32_t lines, int32_t notes,
                           int32_t with_subdiagrams);
void pfd_write_record_release(pfd_write_record *record);
/* Keep the first failure. */
inline void pfd_write_failed(pfd_write_record *record, int32_t code)
{
    if (code != 0 && record->failure == 0) record->failure = code;
}

/* The object's text lines one after the other: each call gives the next
 * line (its bytes in the pool, at most PFD_LINE_MAX of them) and moves
 * *offset past it; an empty line once the text is used up. */
pfd_store_name pfd_store_next_line(const pfd_object *object, int32_t *offset);
/* The highest note line (1..5) that is not blank; 0 without notes. */
int32_t pfd_store_note_count(const pfd_object *object);
/* The stored label of an object: a type-24 node's host object's name when it
 * has one, else its own label (trimmed). `buffer` holds PFD_LABEL_LEN bytes. */
pfd_store_name pfd_stored_label(const pfd_object *object, char *buffer);
/* The rectangle as stored: titles relative to the view's scroll origin. */
void pfd_stored_rect(const pfd_write_record *record, const pfd_object *node, double out[4]);

/* List form: one item for a node, one per segment for an arrow. */
void pfd_write_list_node(pfd_write_record *record, pfd_object *node);
void pfd_write_list_arrow(pfd_write_record *record, pfd_object *first);
/* The whole list from its last object to its first, inline sub-diagrams
 * after their nodes when the record says so. */
void pfd_write_list_form(pfd_write_record *record, pfd_object *first);
/* Table form: the data set `out_name` names (84 characters, blank padded),
 * renamed there to the data set's actual library and member; 0 or a
 * failure (the previous data set stays then). */
int32_t pfd_write_table_form(pfd_write_record *record, pfd_object *first, char *out_name);

/* ---- 7. The values of one object as read, and the object builder ------------------------- */

/* One colour as read: a name to parse, or the fallback when there is none. */
typedef struct pfd_read_color {
    char name[PFD_COLOR_NAME];       /* upper case, blank padded */
    int32_t given;                   /* a name was read (blank or not) */
    host_color fallback;             /* when the name is absent, blank or not parseable */
} pfd_read_color;

/* The colour slots in the order of the approximation message's index. */
enum { PFD_RC_TEXT, PFD_RC_LINE, PFD_RC_FILL, PFD_RC_S, PFD_RC_X, PFD_RC_Z, PFD_RC_COUNT };

/* The values of one item or row, defaults applied and checks passed. */
typedef struct pfd_read_values {
    int32_t view, subview, id, head_id, tail_id, type, level, error;
    int32_t line_width, line_style, corner, shape_style, style_width;
    double join_pos, text_pos;
    char head_style;
    char justify_v, justify_h;
    uint8_t perp;
    uint8_t trckhot, drillable, removeable, editable, moveable, copyable, growable, pasteable;
    int32_t max_in, max_out;
    int32_t x1, y1, x2, y2;
    char head_side, tail_side;       /* the side letter of _HSIDE_ / _TSIDE_, 0 when absent */
    int16_t label_length;
    char label[PFD_LABEL_LEN];
    char link[PFD_NAME_LEN];
    int32_t want_view;               /* allocate a pfd_view */
    double view_kind;                /* its storage kind */
    int16_t head_label_length, tail_label_length;
    char head_label[PFD_LABEL_LEN];
    char tail_label[PFD_LABEL_LEN];
    pfd_read_color colors[PFD_RC_COUNT];
    int32_t font_given;              /* font_desc holds a description to realise */
    host_font_desc font_desc;
    host_list_id rgattr;             /* taken as it is */
    host_list_id user_data;          /* copied */
} pfd_read_values;

/* Start from the widget defaults every reader shares. */
void pfd_read_defaults(const pfd_widget *widget, pfd_read_values *values);

/* The object being built: made and put at the front of the widget's list at
 * once, so that text-pool compaction reaches its text; dropped again with
 * everything it holds when a later step fails. */
pfd_object *pfd_build_begin(pfd_widget *widget, const pfd_read_values *values);
/* Append one text line; false when the text pool cannot grow. */
bool pfd_build_line(pfd_widget *widget, pfd_object *object, const char *text, int32_t length);
/* Make room in the pool for `length` more bytes of the object's text (a
 * separator included); false when refused. */
bool pfd_build_reserve(pfd_widget *widget, pfd_object *object, int32_t length);
/* Append a line whose bytes the caller wrote at the pool top already (with
 * room for one more byte, the separator); false when no line record. */
bool pfd_build_line_in_place(pfd_widget *widget, pfd_object *object, int32_t length);
/* Set note line `index` (1..5); false when a notes block cannot be had. */
bool pfd_build_note(pfd_widget *widget, pfd_object *object, int32_t index, const char *text, int32_t length);
/* The colours a load has met, by name as read: a diagram names the same few
 * colours again and again, and asking the host to parse and allocate each
 * one per object was a tenth of a load. A hit still checks that the widget's
 * table holds the colour (an abandoned object may have let it go). Zeroed
 * before a load; only valid for one widget. */
typedef struct pfd_color_memo {
    /* Names are filed from a slot by their hash on, in the next free slot:
     * a few names of one diagram often share a slot, and a slot holding one
     * name at a time made them push each other out on every object. A
     * name met when every slot is taken is not remembered. */
    enum { k_slots = 32 };
    uint64_t name[k_slots];          /* the name's eight bytes */
    host_color color[k_slots];
    uint8_t approximated[k_slots];   /* the host said the colour is approximated */
    uint8_t used[k_slots];
} pfd_color_memo;

/* Font, layout, colours and styles; false when memory is refused. `memo`
 * may be null. */
bool pfd_build_finish(pfd_widget *widget, pfd_object *object, const pfd_read_values *values,
                      pfd_color_memo *memo);
/* Drop an object pfd_build_begin made. */
void pfd_build_abandon(pfd_widget *widget, pfd_object *object);
/* Automatic names for the objects (not arrow segments) read without a label,
 * from `first` up to (not including) `end`, in list order. */
void pfd_build_names(pfd_widget *widget, pfd_object *first, pfd_object *end);

/* ---- 8. Readers, linking, chains, sub-diagrams ---------------------------------------- */

/* Read the diagram list into the front of the widget's list: 0 when the read
 * ended normally (also with rejected items), 1 when nothing could be read. */
int32_t pfd_read_list_form(pfd_widget *widget, host_list *diagram, int32_t require_objects, pfd_store_name name);
/* Read an open data set the same way. */
int32_t pfd_read_table_form(pfd_widget *widget, host_dataset *ds, pfd_store_name name);

/* Link the arrow ends of the objects from `first` up to `end` (the ones just
 * read) by id and by label; 0, or 1 when memory ran out (message given). */
int32_t pfd_link_ends(pfd_widget *widget, pfd_object *first, pfd_object *end, pfd_store_name name);
/* Take further segments out of the list and make every chain whole: first
 * segments, fonts, and ends that only a chain's first or last may hold. The
 * new first object of the read objects is returned (they start at *first and
 * end before `end`). */
void pfd_build_chains(pfd_widget *widget, pfd_object **first, pfd_object *end);
/* pfd_normalise_arrows for the objects just loaded (from `first` up to
 * `end`) and their sub-diagrams. */
void pfd_normalise_loaded(pfd_widget *widget, pfd_object *first, pfd_object *end);
/* A chain whose first segment is vertical or horizontal and whose segments
 * then alternate. */
bool pfd_chain_alternates(const pfd_object *first);
/* Arrow ends read with a side, among the objects just loaded (from `first`
 * up to `end`) and their inline sub-diagrams: an end whose node was found
 * goes to the middle of that side (attachment side and position 0.5), and
 * the arrow is routed orthogonally unless its chain alternates already. */
void pfd_place_sided_ends(pfd_widget *widget, pfd_object *first, pfd_object *end);
/* Put the objects just loaded whose view is a node's inline sub-diagram into
 * that sub-diagram, and load the sub-diagrams kept in entries of their own;
 * 0, or 1 when memory ran out (message given). */
int32_t pfd_place_subdiagrams(pfd_widget *widget, pfd_object *first, pfd_object *end, pfd_store_name name);

#endif
