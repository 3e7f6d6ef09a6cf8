/* widget.h: the two records of a widget instance: pfd_widget (the view on
 * screen, host handles, interaction state and option values) and
 * pfd_defaults (default attributes, settings, output settings and the model's
 * record pools).
 *
 * Both are allocated zeroed from the host widget object's pool by the create
 * callbacks and filled by pfd_instance_setup before the first diagram loads.
 */
#ifndef TRELVEX_WIDGET_H
#define TRELVEX_WIDGET_H

#include "entry/host_ops.h"
#include "model/records.h"

typedef struct pfd_defaults pfd_defaults;

/* The label a run-mode click leaves for the application: the class callback
 * pfd_run_node_label sends it as "_RUN_NODE_LABEL_" when it holds text. */
typedef struct pfd_run_label {
    int32_t length;                  /* 0: nothing to report */
    char text[PFD_LABEL_LEN];        /* blank padded label */
} pfd_run_label;

/* In-place text editing state: the caret record. */
typedef struct pfd_caret {
    pfd_object *object;              /* object being edited, or null */
    int32_t offset;                  /* byte offset of the caret in the object's text */
    int32_t line;                    /* 0-based index of the caret line, -1 unknown */
    int16_t x, y;                    /* caret position (baseline start of the cell) */
    int16_t width, height;           /* caret cell */
    uint8_t shown;                   /* the caret is drawn */
    uint8_t insert;                  /* insert mode */
    pfd_text_line *line_record;      /* the caret line, or null */
    int32_t column;                  /* characters from the caret line's start */
    host_color color;                /* the object's text colour, or the default one */
    host_font *font;                 /* the object's font (null: the widget's) */
    int32_t mode;                    /* last caret call: 1 drawn, 2 erased */
    int16_t ascent;                  /* of the font, for the cell's top */
    char *text;                      /* the text handed to the host's text entry */
    int32_t text_size;               /* and its size then */
    uint8_t unapplied;               /* the key that started editing found no buffer */
} pfd_caret;

/* A marker cursor (five per widget). */
typedef struct pfd_marker {
    uint8_t shown;
    int16_t x, y;
} pfd_marker;

/* One entry of the tool palette strip. */
typedef struct pfd_palette_entry {
    int32_t code;                    /* tool type (shape entries) or property code */
    int32_t bottom;                  /* y of the entry's bottom edge below the window top */
    int32_t place_width;             /* size of a node placed from a shape entry */
    int32_t place_height;
} pfd_palette_entry;

#define PFD_PALETTE_ENTRIES 14
#define PFD_PALETTE_PROPERTIES 9
#define PFD_PALETTE_WIDTH 37

/* A popup menu entry built at set-up: a 40-character text, its copy and length. */
typedef struct pfd_menu_text {
    char text[40];
    char *copy;
    int32_t length;
    int32_t gray;
} pfd_menu_text;

#define PFD_MENU_TEXTS 67

typedef struct pfd_widget {
    pfd_defaults *defaults;          /* the instance's defaults block */
    uint8_t state;                   /* 1 for an instance made by a create callback */
    int32_t edit_mode;               /* RTEDIT/EDIT: 1 editable, 0 not, -1 switched off */
    int32_t confirm;                 /* RTSAVE/CONFIRM */
    pfd_object *first_object;        /* head of the object list on screen */
    pfd_object *view_node;           /* node whose sub-diagram is on screen; null at the top */
    pfd_object *current_object;
    pfd_object *title_object;
    pfd_object *tip_object;
    pfd_view *drill_stack;           /* top entry of the drill-down stack */
    host_window *window;             /* the widget's host window record */
    void *host_window_handle;        /* and handle */
    host_device *draw_device;        /* the screen device */
    host_device *offscreen_device;   /* double-buffering surface, or null */
    host_device *output_device;      /* device while printing or rendering; null on screen */
    double scale_x, scale_y;         /* device units per diagram unit */
    pfd_caret caret;                 /* in-place text editing */
    host_text_entry *text_entry;
    int32_t region_height;
    int32_t region_width;
    int32_t move_dx, move_dy;        /* pending move applied by the next draw */
    host_color contrast_color;       /* BLACK or WHITE against the background */
    host_color background_color;     /* background of the last repaint */
    host_font *current_font;
    pfd_font_entry *current_font_ref;
    pfd_font_desc current_font_desc;
    uint8_t palette_visible;         /* the three palette bytes */
    uint8_t palette_tracking;
    uint8_t grid_visible;
    uint8_t saved_palette_visible;   /* saved copies */
    uint8_t saved_palette_tracking;
    uint8_t saved_grid_visible;
    char arrow_head_choice;          /* 'H', 'T', 'B' or 0 */
    int32_t selection_count;         /* selected objects minus one (-1 none) */
    uint8_t reroute_free;            /* 1 unless FIXED */
    uint8_t title_shown;             /* title option on and the title valid */
    uint8_t hint_shown;              /* a palette hint is on the message line */
    uint8_t per_call;                /* set around the add-node method's own _SET_INFO_ */
    uint8_t saving;                  /* the diagram is being written for the host */
    uint8_t repaint_suspended;       /* suppresses caret and object redraws */
    host_point pointer;              /* pointer position of the last event or method */
    int32_t compress_level;          /* compress steps applied to the view */
    double factor;                   /* FACTOR: compress percentage per step */
    double psinc;                    /* PSINC: scroll increment multiplier */
    int32_t modification_count;      /* changes since the last save */
    int32_t autosave;                /* AUTOSAVE threshold, 0 never */
    host_widget_object *hwo;         /* host records of this instance */
    host_instance *instance;
    host_cb_handle *class_callback;  /* the class's registered callback (pfd_run_node_label), from its anchor */
    host_region *region;
    char data_name[PFD_NAME_LEN];    /* DATA */
    char out_name[PFD_NAME_LEN];     /* OUT */
    double dtype;                    /* DTYPE */
    double otype;                    /* OTYPE */
    char saved_data_name[PFD_NAME_LEN];
    char saved_out_name[PFD_NAME_LEN];
    double saved_dtype;
    double saved_otype;
    host_list_id in_list;            /* DLIST: the list read with DTYPE 5 */
    host_list_id out_list;           /* OLIST: the list written with OTYPE 5 */
    pfd_object *popup_target;
    uint8_t popup_busy;
    uint8_t label_edit;              /* in-place text editing state */
    pfd_marker markers[5];           /* the five marker cursors */
    uint8_t query;                   /* QUERY */
    uint8_t passive;                 /* PASSIVE */
    uint8_t trckobj;                 /* TRCKOBJ */
    int32_t join_type;               /* JOIN_TYPE, 0 outside _ADD_ARROW_ */
    int32_t tail_space, next_space, head_space; /* routing clearances */
    pfd_color_entry *color_table;    /* reference-counted colours in use */
    pfd_font_entry *font_table;      /* reference-counted fonts in use */
    /* Working fields of single routines. */
    pfd_run_label run_label;         /* pending run-mode label */
    int32_t last_event;              /* code of the last event handled */
    host_point saved_scroll;         /* scroll origin at the last repaint (title) */
    uint8_t embedding;               /* the widget is embedding a child itself */
    uint8_t palette_suspended;       /* mode notice 8 hid the palette */
    uint8_t repaint_pending;
    host_list_id instance_list;      /* the instance's host list */
    /* Drawing switches (draw/). */
    uint8_t dragging;                /* a drag or rubber band is on screen */
    uint8_t relayout_all;            /* lay every object's text out at its next draw */
    uint8_t arrow_text_off;          /* arrow texts are neither laid out nor drawn */
    host_color output_background;    /* background of the output device while drawing for output */
} pfd_widget;

/* A font-name table entry: the font handle and its shared name. */
typedef struct pfd_font_name_entry {
    host_font *font;
    char *name;
} pfd_font_name_entry;

struct pfd_defaults {
    /* Attributes of new objects. */
    int32_t line_width;              /* LWIDTH */
    int32_t line_style;              /* LSTYLE */
    host_color fill_color;           /* NODE_COLOR: interior */
    host_color s_color;              /* first frame colour (raised) */
    host_color z_color;              /* second frame colour (shadow) */
    host_color x_color;              /* third frame colour (sunken) */
    host_color arrow_color;          /* ARROW_COLOR */
    host_color text_color;           /* TEXT_COLOR */
    pfd_color_entry *fill_color_ref;
    pfd_color_entry *s_color_ref;
    pfd_color_entry *z_color_ref;
    pfd_color_entry *x_color_ref;
    pfd_color_entry *arrow_color_ref;
    pfd_color_entry *text_color_ref;
    uint8_t node_colors_set;         /* set-explicitly marks */
    uint8_t arrow_color_set;
    uint8_t text_color_set;
    pfd_font_desc font_desc;         /* default font of objects */
    pfd_font_desc title_font_desc;   /* default font of titles */
    pfd_font_entry *font_ref;
    host_font *title_font;
    uint8_t shape_style;             /* STYPE */
    int32_t style_width;             /* SWIDTH */
    char justify_h, justify_v;       /* JUSTIFY */
    uint8_t drillable, removeable, editable, moveable, copyable, psable, growable, pasteable;
    uint8_t addable;                 /* ADDABLE */
    uint8_t trckhot;                 /* TRCKHOT */
    int32_t max_in, max_out;         /* MAX_IN, MAX_OUT */
    host_list_id rgattr;             /* RGATTR copy, or 0 */

    /* Arrow defaults. */
    int32_t arrow_type;              /* ARROW_TYPE */
    int32_t arrow_length;            /* ARROW_LENGTH */
    int32_t arrow_width;             /* ARROW_WIDTH */
    int32_t corner_radius;           /* CORNER_RADIUS */
    uint8_t arrow_corner;            /* ARROW_CORNER */
    char arrow_head;                 /* ARROW_HEAD letter */
    uint8_t perp;                    /* PERP */
    uint8_t center;                  /* CENTER */
    uint8_t xdrag;                   /* XDRAG */
    int32_t join_from, join_to;      /* JOINFROM, JOINTO side codes */

    /* Grid, snap, level, messages. */
    int32_t snap, grid;              /* SNAP, GRID */
    int32_t saved_snap, saved_grid;
    int32_t level;                   /* depth of the view on screen */
    uint8_t undoc;                   /* UNDOC */
    uint8_t suppress_msgs;           /* SUPPRESS_MSGS: 1 silences user messages */
    uint8_t title_on;                /* the title option (NOTITLE off) */
    uint8_t fixed;                   /* FIXED */

    /* Copy and compress options. */
    uint8_t copytext, copysubs, copyjoin, copyhier;
    int32_t scaleopt;                /* SCALEOPT */
    uint8_t disptext, dispbrks;      /* DISPTEXT, DISPBRKS */
    char compress_font[8];           /* COMPRESS_FONT */
    uint8_t nodes_on_top, noclear, push_labels;

    /* Interaction state. */
    int32_t interaction_status;      /* STATUS */
    int32_t current_tool;            /* TYPE */
    int32_t click_tolerance;
    int32_t arrow_end_mark;
    pfd_palette_entry palette_table[PFD_PALETTE_ENTRIES];
    int32_t palette_count;           /* entries in palette_table */
    int32_t palette_properties;      /* property entries at its bottom */
    uint8_t repaint;                 /* full-repaint byte */
    pfd_menu_text *menu_texts;       /* PFD_MENU_TEXTS entries */

    /* Colour values. */
    host_color black, white;
    uint16_t black_rgb[3], white_rgb[3];
    host_color error_line, error_fill, error_text; /* error colour set */
    host_color palette_grey, palette_dark, palette_light, palette_black;
    host_color own_background;       /* the widget's own reference to the set-up background */

    /* Output settings. */
    int32_t code;                    /* CODE */
    char name[PFD_NAME_LEN];         /* NAME */
    char fmt[PFD_NAME_LEN];          /* FMT */
    int32_t page;                    /* PAGE */
    int32_t xopts;                   /* XOPTS: 1 white, 2 black print colours */
    int32_t subs;                    /* SUBS */
    double scale;                    /* SCALE */
    int32_t frame;                   /* FRAME */
    double vx, vy;                   /* VX, VY */
    char devicen[8];                 /* DEVICEN */
    char deviced[40];                /* DEVICED */
    host_module *image_module;       /* "DUVZIMG " once loaded */

    /* The model's storage: record free lists, the text pool, name set. */
    void *free_lists[PFD_REC_KINDS];
    host_pool *record_pool;
    host_pool *text_pool_storage;
    host_pool *font_name_pool;
    pfd_text_pool text_pool;
    pfd_name_range *free_names;      /* ascending free-number ranges */
    pfd_font_name_entry *font_names; /* font-name table */
    int32_t font_name_count;
    int32_t font_name_capacity;
    int32_t font_name_step;
    host_list_id list;               /* a list the defaults block holds (released at destroy) */
    host_color error_s, error_x, error_z; /* the rest of the error colour set (with error_line, error_fill) */
};

#endif
