/* records.h: the in-memory diagram model: objects, node geometry, arrow
 * segments, attachments, text lines, views, notes, name ranges and the text
 * pool.
 *
 * Records are plain structs allocated zeroed from the widget's host memory
 * pool with pfd_alloc and recycled through per-kind free lists with
 * pfd_free_record; they go back to the host only with the widget's pools.
 *
 * Invariants (checked by the model tests after every operation):
 * - every segment's first_seg is the first segment of its chain; prev_seg and
 *   next_seg are mutual; only first segments stand in an object list;
 * - an object's attachments hold exactly the first segments whose tail_node
 *   is the object (end 2) and the last segments whose head_node is it (end 1);
 * - an object's level is the number of sub-diagrams around it and sub_parent
 *   the node whose sub-diagram holds it;
 * - colour and font fields hold a reference in the widget's colour and font
 *   tables for their current value;
 * - automatic names in use are absent from the free-number set.
 *
 * Coordinates are widget pixels as 16-bit integers, y downward.
 */
#ifndef TRELVEX_MODEL_RECORDS_H
#define TRELVEX_MODEL_RECORDS_H

#include "entry/host_ops.h"

#include <stddef.h>
#include <stdint.h>

typedef struct pfd_object pfd_object;
typedef struct pfd_node_geom pfd_node_geom;
typedef struct pfd_arrow pfd_arrow;
typedef struct pfd_attachment pfd_attachment;
typedef struct pfd_text_line pfd_text_line;
typedef struct pfd_view pfd_view;
typedef struct pfd_name_range pfd_name_range;
typedef struct pfd_color_entry pfd_color_entry;
typedef struct pfd_font_entry pfd_font_entry;

/* Record kinds of pfd_alloc, in their numbering. */
enum pfd_record_kind {
    PFD_REC_ARROW = 1,      /* pfd_arrow */
    PFD_REC_NODE_GEOM = 2,  /* pfd_node_geom */
    PFD_REC_ATTACHMENT = 3, /* pfd_attachment */
    PFD_REC_OBJECT = 4,     /* pfd_object */
    PFD_REC_TEXT_LINE = 5,  /* pfd_text_line */
    PFD_REC_VIEW = 6,       /* pfd_view: both name fields blank */
    PFD_REC_NOTES = 7,      /* notes block: all blanks, no free list */
    PFD_REC_NAME_RANGE = 8, /* pfd_name_range */
    PFD_REC_KINDS = 9
};

/* The largest size, line or shading width, grid step or space a caller may
 * set, and the widest line or shading drawn: the extent of the 16-bit
 * coordinates. Anything larger means nothing on a diagram, and arithmetic on
 * it with coordinates would leave 32 bits. */
enum { PFD_MOST_MEASURE = 32767 };

/* Object type codes. */
enum pfd_object_type {
    PFD_T_ARROW = 1,        /* arrow segment */
    PFD_T_RECT = 2,         /* rectangle; also the plain node an embedded object falls back to */
    PFD_T_ELLIPSE = 3,
    PFD_T_TEXT = 4,         /* free text: no shape */
    PFD_T_TITLE = 22,       /* diagram title, at most one per view */
    PFD_T_EMBEDDED = 24,    /* embedded host object */
    PFD_T_MAX = 24
};

#define PFD_LABEL_LEN 32     /* object labels */
#define PFD_NAME_LEN 84      /* storage entry names */
#define PFD_NOTES_LEN 240    /* notes: a 40-character heading and five 40-character lines */
#define PFD_NOTE_LINE 40

/* The description of an object's font: what the host needs to realise it.
 * The name points into the widget's font-name table, so objects with one font
 * share one name string. */
typedef struct pfd_font_desc {
    const char *name;                /* shared, NUL-terminated; null: none */
    char option[32];
    int32_t family;
    char file[84];
    int32_t charset;
    double points;
    int32_t style;
    int32_t weight;
    int32_t width;
    char priority[8];
    int32_t port;
} pfd_font_desc;

/* What an object looked like before the view was first compressed, so that
 * every compress step is computed from it and uncompressing restores it
 * exactly (interact/compress.h). Written by the first compress step that
 * meets the object; `kept` is 0 otherwise. While the object shows a
 * compressed font, its own font is kept here with the font-table reference
 * it held; only the name and size of the description differ meanwhile. */
typedef struct pfd_uncompressed {
    uint8_t kept;                    /* the fields below hold the object's state */
    uint8_t font_swapped;            /* font and font_ref below are the object's own */
    host_font *font;
    pfd_font_entry *font_ref;
    const char *font_name;           /* font_desc.name and .points before */
    double font_points;
    int16_t extent[4];
    int16_t anchor_x, anchor_y;
    int16_t line_dx, line_dy;        /* how far the text lines were moved with the anchor */
    double text_pos;
    int16_t points[6];               /* node: cx, cy, left, top, right, bottom; segment: tail x, y, head x, y */
    int16_t rect[4];
    int32_t line_width;
    int32_t style_width;
} pfd_uncompressed;

/* One diagram element: node, arrow segment, free text, title or embedded
 * host object. */
struct pfd_object {
    /* What a walk over the list reads of every object (hit tests, drawing,
     * finding) comes first, so that it takes one cache line an object. */
    int32_t type;                    /* pfd_object_type, 1..24 */
    uint8_t draw_state;              /* 1 drawn, 2 erased, 3 highlighted, 4 highlight removed */
    uint8_t selected;
    uint8_t route_mark;              /* node stays fixed while an attached segment is dragged */
    pfd_object *prev, *next;         /* neighbours in the object list */
    void *geom;                      /* pfd_arrow for type 1, else pfd_node_geom */
    pfd_text_line *first_line;       /* laid-out lines, doubly linked */
    pfd_text_line *last_line;
    int16_t extent[4];               /* left, top, right, bottom covered with the text */
    int16_t label_length;            /* significant characters of label */
    char label[PFD_LABEL_LEN];       /* blank padded, upper case */
    char *text;                      /* start of the text run in the pool, or null */
    int32_t text_size;               /* bytes of the run: lines plus one separator between lines */
    int32_t line_count;              /* _NTEXT_ */
    int16_t anchor_x, anchor_y;      /* text layout reference point */
    double text_pos;                 /* arrows: text place along the arrow 0..1 (_TPOS_) */
    host_font *font;                 /* null: the widget's current font */
    pfd_font_desc font_desc;
    host_color text_color;
    char justify_h;                  /* 'L', 'M', 'R' */
    char justify_v;                  /* 'U', 'M' or a bottom letter */
    char layout_dirty;               /* non-zero: lay the text out before drawing */
    pfd_object *sub_parent;          /* node whose sub-diagram holds this object */
    pfd_view *subdiagram;            /* the node's sub-diagram */
    pfd_attachment *attachments;     /* arrow ends resting on this object */
    int16_t rect[4];                 /* node rectangle as last laid out */
    int32_t level;                   /* sub-diagram depth, 0 at the top (_LEVEL_) */
    int32_t line_width;              /* _LWIDTH_ */
    int32_t line_style;              /* _LSTYLE_ 0, 1, 2 */
    int32_t style_width;             /* bevel or shadow width (_SWIDTH_) */
    uint8_t shape_style;             /* 0..7 (_STYPE_) */
    struct {                         /* taken by the colours and lines dialogs, put back on cancel */
        int32_t line_width;
        int32_t line_style;
        host_color text_color;
        host_color line_color;
        host_color fill_color;
        host_color s_color, x_color, z_color;
    } saved;
    host_color line_color;           /* outline; the arrow colour for arrows (_LCOLOR_) */
    host_color fill_color;           /* interior (_ICOLOR_) */
    host_color fill_color2;          /* second interior colour, from the default; not stored */
    host_color s_color;              /* raised style (_SCOLOR_) */
    host_color x_color;              /* sunken style (_XCOLOR_) */
    host_color z_color;              /* shadow style (_ZCOLOR_) */
    uint8_t error;                   /* _ERROR_ */
    uint8_t gray;                    /* GRAY */
    uint8_t trckhot;                 /* permissions, in this order */
    uint8_t drillable;
    uint8_t removeable;
    uint8_t editable;
    uint8_t moveable;
    uint8_t copyable;
    uint8_t psable;                  /* from the defaults' PSABLE; neither stored nor reported */
    uint8_t growable;
    uint8_t pasteable;
    int32_t max_in;                  /* arrows that may end here; negative: no limit */
    int32_t max_out;                 /* arrows that may start here */
    int32_t id;                      /* number within its view, assigned for saving */
    int32_t view;                    /* view holding the object (_VUE_), 1 top level */
    int32_t subview;                 /* view of the sub-diagram; negative: own entry (_SUBVUE_) */
    char *notes;                     /* null or a PFD_NOTES_LEN block */
    pfd_color_entry *s_color_ref;    /* colour-table references */
    pfd_color_entry *z_color_ref;
    pfd_color_entry *x_color_ref;
    pfd_color_entry *line_color_ref;
    pfd_color_entry *fill_color_ref;
    pfd_color_entry *text_color_ref;
    pfd_font_entry *font_ref;        /* font-table reference */
    pfd_uncompressed uncompressed;   /* state before the view was compressed */
    pfd_object *free_link;           /* free-list link */
};

/* Geometry of a node-like object (types 2..24). */
struct pfd_node_geom {
    int16_t cx, cy;                  /* centre: the rectangle's midpoint */
    int16_t left, top, right, bottom;
    int32_t rotation;                /* degrees about the centre; not stored */
    int32_t square;                  /* 1: placed or resized square */
    host_object *embedded;           /* embedded host object (type 24) */
    host_list_id rgattr;             /* attribute list of an embedded object (_RGATTR_) */
    host_list_id user_data;          /* private copy of USER_DATA (_USER_DATA_) */
    pfd_node_geom *free_link;
};

/* One arrow segment. */
struct pfd_arrow {
    int16_t tail_x, tail_y;          /* tail_point: where the segment starts */
    int16_t head_x, head_y;          /* head_point: where it ends */
    int16_t work_x, work_y;          /* router working values */
    pfd_object *prev_seg;            /* previous segment, null on the first */
    pfd_object *next_seg;            /* next segment, null on the last */
    pfd_object *first_seg;           /* first segment of the chain (itself on the first) */
    pfd_object *tail_node;           /* start node (first segment), or null */
    pfd_object *head_node;           /* end node (last segment), or null */
    double join_pos;                 /* place of a joined end along the target segment (_APOS_) */
    int32_t route_a, route_b;        /* router working values */
    int32_t arrow_type;              /* ARROW_TYPE */
    int32_t route_c, route_d;        /* router working values */
    int32_t arrow_length;            /* head size reported as ARROW_LENGTH */
    int32_t arrow_width;             /* and ARROW_WIDTH */
    int32_t route_e, route_f;        /* router working values */
    uint8_t curve;                   /* first segment: draw as a curve; not stored */
    uint8_t route_flag;              /* router working value */
    char head_style;                 /* 'H', 'T', 'B', blank or 0 */
    uint8_t corner;                  /* corner style 0, 1, 2 */
    uint8_t perp;                    /* 1: alternating horizontal and vertical chain */
    char head_side, tail_side;       /* _HSIDE_, _TSIDE_ as read ('L', 'R', 'T', 'B'; 0 none); the load
                                      * places the end there and clears them */
    int32_t head_id, tail_id;        /* end object ids, for saving and loading; -1 none */
    int16_t head_label_length;
    char head_label[PFD_LABEL_LEN];  /* _HLABEL_ as read */
    int16_t tail_label_length;
    char tail_label[PFD_LABEL_LEN];  /* _TLABEL_ as read */
    pfd_arrow *free_link;
};

/* Arrow end kinds of an attachment. */
enum { PFD_END_HEAD = 1, PFD_END_TAIL = 2 };

/* An arrow end resting on a node (or on a segment other arrows join). */
struct pfd_attachment {
    pfd_object *segment;             /* first segment for a tail end, last for a head end */
    pfd_attachment *next;
    int32_t end;                     /* PFD_END_HEAD or PFD_END_TAIL */
    char side;                       /* 'L', 'R', 'T', 'B', blank: not computed */
    double position;                 /* along the side 0..1, -1 not computed */
};

/* One laid-out line of an object's text. */
struct pfd_text_line {
    pfd_text_line *free_link;
    int32_t start, end;              /* offsets within the object's text */
    int32_t length;                  /* bytes including the separator after the line */
    int32_t ascent, descent, width;  /* pixels */
    int16_t x, y;                    /* baseline start */
    pfd_text_line *prev, *next;
};

/* A node's sub-diagram, or an entry of the drill-down stack. */
struct pfd_view {
    pfd_object *first;               /* first object of the view's list */
    pfd_object *title;               /* its title object, or null */
    char in_name[PFD_NAME_LEN];      /* input entry name, blank padded */
    char out_name[PFD_NAME_LEN];     /* output entry name */
    double kind;                     /* storage kind: negative, own entry; 0 inline; stack: DTYPE/OTYPE */
    int16_t scroll_x, scroll_y;      /* saved scroll origin */
    /* Drill-down stack entries only: */
    pfd_object *node;                /* the node drilled into */
    int32_t compress_level;          /* in force in the parent view */
    double compress_pct;             /* COMPRESS_PCT in force in the parent view; 0: not kept */
    double out_kind;                 /* the parent's OTYPE (kind holds its DTYPE) */
    int32_t virtual_size[4];         /* the window's virtual width and height, the region's page lengths */
    int32_t view_values[2];          /* the window's two further view values */
    void *host_window;               /* the parent's host records */
    void *host_window_handle;
    host_list_id in_list, out_list;  /* the parent's input and output lists */
    pfd_view *link;                  /* next entry down the stack; free-list link */
};

/* A closed interval of free automatic-name numbers. */
struct pfd_name_range {
    int32_t low, high;
    pfd_name_range *next;
};

/* The widget's text arena. An object's text is a run of its lines, each
 * followed by a NUL separator except the last. */
typedef struct pfd_text_pool {
    char *start;
    int32_t size;                    /* 10240 at creation */
    int32_t top;                     /* offset of the next free byte */
    int32_t free_bytes;              /* free bytes after the top */
    int32_t garbage;                 /* freed holes below the top */
} pfd_text_pool;

#define PFD_TEXT_POOL_INITIAL 10240
#define PFD_NAME_NUMBER_MAX 2147483646

#endif
