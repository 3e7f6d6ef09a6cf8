/* host_types.h: the types and records that cross the boundary between the
 * module and its application host.
 *
 * Both sides include this header: the module reads and writes these records
 * directly, the host owns them. Layouts that the module relies on are plain C
 * structs; fields are appended, never reordered.
 *
 * Index
 *   1. Scalars, handles and result codes
 *   2. The service block and memory pools
 *   3. Class registration records (module entry)
 *   4. Method arguments
 *   5. Graphics records (points, rectangles, fonts, devices)
 *   6. Window and event records
 */
#ifndef TRELVEX_HOST_TYPES_H
#define TRELVEX_HOST_TYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- 1. Scalars, handles and result codes -------------------------------- */

/* A host list is named by a positive 32-bit id; 0 is "no list". The id is
 * resolved to the list itself with host_list_from_id. */
typedef int32_t host_list_id;
typedef struct host_list host_list;

/* Colours are host colour numbers. HOST_NO_COLOR is never a host colour. */
typedef uint32_t host_color;
#define HOST_NO_COLOR 0xFFFFu

/* Opaque host handles. */
typedef struct host_args host_args;         /* argument handle of one method call */
typedef struct host_font host_font;         /* a font realised on a device */
typedef struct host_catalog host_catalog;   /* an open catalog */
typedef struct host_dataset host_dataset;   /* an open data set */
typedef struct host_ds_row host_ds_row;     /* a data-set row buffer */
typedef struct host_module host_module;     /* a host module loaded by name */
typedef struct host_cb_handle host_cb_handle; /* a registered callback */
typedef struct host_gseg host_gseg;         /* a graphics segment being written */
typedef struct host_linesel host_linesel;   /* a line-attribute selector */
typedef struct host_field host_field;       /* a field of a small window */

/* The host's missing value: a NaN with this bit pattern. Readers treat any NaN
 * or infinity as missing. */
#define HOST_MISSING_BITS 0xFFFFD10000000000ull

/* Item addressing: a name length of HOST_NAME_NUL means the name ends at its
 * first NUL byte; position HOST_POS_END means "at the end". */
#define HOST_NAME_NUL (-999)
#define HOST_POS_END (-1)

/* Item kinds reported by host_list_item_info, and argument type codes of
 * host_obj_get_args and host_arg. */
#define HOST_T_CHAR 1
#define HOST_T_NUM 2
#define HOST_T_INT 4     /* numeric argument fetched as a 32-bit integer */
#define HOST_T_LIST 9
#define HOST_T_REST 11   /* all remaining arguments collected in one new list */
#define HOST_T_PTR 16
#define HOST_T_REF 17

/* Host failure codes. Every operation that fails returns one of these (or a
 * code named where it is used); 0 is success. They are negative as int32 so
 * they never collide with the module's own small result codes. */
#define HOST_OK 0
#define HOST_E_BADLIST    ((int32_t)0x8000F001) /* list id does not resolve */
#define HOST_E_NOITEM     ((int32_t)0x8000F002) /* no such item */
#define HOST_E_TYPE       ((int32_t)0x8000F003) /* item or argument of another kind */
#define HOST_E_RANGE      ((int32_t)0x8000F004) /* position, length or value out of range */
#define HOST_E_NOMEM      ((int32_t)0x8000F005) /* storage refused */
#define HOST_E_ARGCOUNT   ((int32_t)0x8000F006) /* too few or too many method arguments */
#define HOST_E_NOTFOUND   ((int32_t)0x8000F007) /* named thing (class, entry, module) not found */
#define HOST_E_IO         ((int32_t)0x8000F008) /* reading or writing storage failed */
#define HOST_E_BADNAME    ((int32_t)0x8000F009) /* a storage name that is not valid */
#define HOST_E_FORMAT     ((int32_t)0x8000F00A) /* stored data is not in the expected form */
#define HOST_E_UNAVAILABLE ((int32_t)0x8000F0FF) /* operation not provided by this host */

/* Codes the host gives a meaning to in its protocols. */
#define HOST_RC_NOT_HANDLED 350          /* method result: run the inherited method too */
#define HOST_RC_ANCHOR_NOT_FOUND ((int32_t)0x80008026)
#define HOST_RC_DEVICE_REFUSED 2059

/* ---- 2. The service block and memory pools ------------------------------- */

/* A memory pool. The first word is the allocation routine, called with the
 * pool itself; it returns zeroed storage of at least `size` bytes, or null.
 * The second word gives the storage back. Pools hand out storage that stays
 * valid until it is freed or the pool is destroyed. */
typedef struct host_pool host_pool;
typedef void *(*host_pool_alloc_fn)(host_pool *pool, size_t size, uint32_t flags);
typedef void (*host_pool_free_fn)(host_pool *pool, void *block);
struct host_pool {
    host_pool_alloc_fn alloc; /* first word: allocation routine */
    host_pool_free_fn release; /* second word: release routine */
};

/* The current class registry. A per-thread holder, or the global holder when
 * the per-thread one is absent or holds the value 1. */
typedef struct host_registry host_registry;
typedef struct host_registry_holder {
    host_registry *registry;
} host_registry_holder;

/* One host operation, addressed as table K slot S. The tables are arrays of
 * untyped function pointers; the stubs in host_ops.h cast them back. */
typedef void (*host_op)(void);

#define HOST_TABLE_COUNT 256

/* The block handed to mcn_main. Word 0 leads to the operation tables, word 1
 * to the used-tables bytes the module sets before every call. */
typedef struct host_services {
    host_op *const *tables;          /* tables[K][S]; null table = absent */
    uint8_t *used;                   /* used[K] = 1 once table K was called */
    host_pool *pool1;                /* records that live with the class */
    host_pool *pool2;                /* texts that live with the class */
    host_registry_holder *thread_registry; /* may be null */
    host_registry_holder *global_registry;
    uint32_t abi_version;            /* HOST_ABI_VERSION of the host */
    uint32_t reserved;
} host_services;

#define HOST_ABI_VERSION 1u

/* ---- 3. Class registration records --------------------------------------- */

/* The host's record of one widget class. The module writes only the parts
 * named in its registration; the rest is the host's. */
typedef struct host_class_record {
    uint64_t registration[19];       /* filled from the registration result */
    char class_name[258];            /* identifies the class to host_obj_find_class */
    uint8_t pad0[2];
    uint32_t flags;                  /* class flag word */
    uint64_t key[5];                 /* key block: five words then a 16-bit word; the anchor key is key[1] */
    uint16_t key_tail;
    uint16_t mode;                   /* mode word */
    void *message_ref;               /* host_message_ref */
    void *reserved[2];               /* cleared by the module at entry */
    uint32_t default_pair[2];        /* set to 8 and 9 */
    void *class_data;                /* 32-byte record: result words 19 and 20 */
    uint32_t flags2;                 /* second flag word */
    host_list_id class_handle;       /* list read from the class object's standard item 6 */
} host_class_record;

/* The message reference the module builds for its class. */
typedef struct host_message_ref {
    const char *text;                /* message 556/93, owned by pool 2 */
    int32_t length;
    uint8_t reserved[28];
} host_message_ref;

/* The class object the host keeps for a class (found by host_obj_find_class). */
typedef struct host_class_object {
    uint32_t flags;                  /* bit 0x2000: no property sheet */
    host_list_id list;               /* the class object's list */
} host_class_object;

/* Loader flag: consult no class object. */
#define HOST_LOADER_NO_CLASS_OBJECT 0x4000u

typedef struct host_loader_mode {
    uint32_t flags;                  /* HOST_LOADER_NO_CLASS_OBJECT, ... */
} host_loader_mode;

typedef struct host_task host_task;
typedef struct host_window host_window;
typedef struct host_region host_region;
typedef struct host_widget_object host_widget_object;
typedef struct host_window_info host_window_info;
typedef struct host_event host_event;

/* The loader context passed to the module's entry routine. */
typedef struct host_loader_context {
    host_task *task;                 /* resolves list ids and standard names */
    host_loader_mode *mode_record;
    uint32_t mode_word;              /* bit 0 tested by the entry routine */
} host_loader_context;

/* The entry record passed to the module's entry routine. */
typedef struct host_entry_record {
    host_class_record *class_record;
    uint32_t *status;
    host_loader_context *loader;
} host_entry_record;

/* ---- 4. Method arguments ------------------------------------------------- */

/* One argument to send with host_obj_send_args, and one output slot for
 * host_obj_get_args. */
typedef struct host_arg {
    int32_t type;                    /* HOST_T_CHAR, HOST_T_NUM, HOST_T_LIST */
    int32_t length;                  /* text length for HOST_T_CHAR */
    double num;
    const char *text;
    host_list_id list;
} host_arg;

typedef struct host_arg_out {
    int32_t type;                    /* HOST_T_CHAR, _NUM, _INT, _LIST, _REST */
    int32_t given;                   /* set by the host: 1 when the argument was present */
    double num;                      /* HOST_T_NUM */
    int32_t integer;                 /* HOST_T_INT */
    host_list_id list;               /* HOST_T_LIST, HOST_T_REST (a new list; the caller deletes it) */
    const char *text;                /* HOST_T_CHAR: valid for the duration of the call */
    int32_t length;
} host_arg_out;

/* ---- 5. Graphics records -------------------------------------------------- */

typedef struct host_point {
    int16_t x, y;
} host_point;

typedef struct host_rect {
    int16_t x1, y1, x2, y2;          /* inclusive corners */
} host_rect;

/* A font description: what to realise. Texts are blank padded. */
typedef struct host_font_desc {
    char name[32];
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
} host_font_desc;

/* Device record. */
#define HOST_DEV_CANNOT_DRAW 0x20u
typedef struct host_device {
    uint32_t flags;                  /* HOST_DEV_CANNOT_DRAW */
    int32_t width;                   /* size words: drawing size in pixels */
    int32_t height;
    int32_t colour_depth;            /* the word beside the size words (0: no colour) */
    int32_t kind;                    /* host's own: recorder, raster, vector, print */
    void *impl;                      /* host's own */
} host_device;

typedef struct host_device_info {
    double res_x, res_y;             /* dots per inch */
    int32_t pixel_width, pixel_height; /* size of one pixel in device units */
    int32_t width, height;           /* drawing size */
    int32_t page_width, page_height; /* print devices */
} host_device_info;

/* Text-entry record of the host's text editing. */
typedef struct host_text_entry {
    char *buffer;
    int32_t length;
    int32_t capacity;
    int32_t caret;                   /* 0-based byte offset */
    int32_t key_class;               /* class of the last key */
    char inserted[64];               /* characters the last key inserted */
    int32_t inserted_count;
    int32_t insert_mode;             /* 1 insert, 0 overwrite */
    char line_end;                   /* the device's line-end character */
} host_text_entry;

typedef int32_t (*host_track_fn)(void *context, host_point from, host_point to, int32_t phase);

/* The instance context the host passes to a widget's callbacks and methods. */
typedef struct host_instance {
    void *widget;                    /* the module's pfd_widget */
    host_list_id list;               /* the instance's host list */
    uint32_t flags;                  /* instance flag word */
    void *const *method_table;       /* the module's per-instance method table */
    void *host;                      /* the host's own record of the instance */
} host_instance;

/* ---- 6. Window and event records ----------------------------------------- */

/* A host object shown in the widget's window (an embedded object or a
 * control placed on the diagram). */
typedef struct host_object {
    uint32_t flags;                  /* 0x10000 marked or being destroyed; 0x80000 bordered; 0x90000 passive */
    uint32_t flags2;                 /* 0x1000 */
    int32_t control[2];              /* control words, set to 1 and 0 when marked */
    uint32_t class_mark;             /* 0x8000 */
    struct host_window *window;
    int32_t border_width;
    char name[30];                   /* blank padded */
    int32_t item_number;             /* host item number, 0 none */
    host_list_id list;               /* its attribute list */
    int32_t shown;                   /* 1 shown, 0 hidden */
    struct host_region *region;      /* its child region in the widget's window */
    void *impl;                      /* the host's own */
} host_object;

/* The host task a widget runs in. */
typedef struct host_task {
    uint32_t flags;                  /* 0x200000 while an instance terminates */
    char message_line[80];           /* the task's message line */
    int32_t output_setting;
    int32_t state;                   /* saved and cleared around nested frames */
    int32_t suppress_messages;       /* the task's message suppression */
    char cancel_mode;                /* 'C' when ending with cancel */
} host_task;

/* A host window record. */
typedef struct host_window {
    uint32_t flags;                  /* 0x80 full repaint, 0x400, 0x1000 help, 0x100 insert caret, 0x80000000 explicit colour */
    host_color explicit_color;       /* background when flag 0x80000000 is set */
    host_color class_color;          /* the window class's background */
    int32_t print_size[2];           /* print record size words */
    int32_t width, height;           /* size */
    int32_t virtual_width, virtual_height;
    host_point last_pointer;
    struct host_window *successor;   /* next window of a chain */
    int32_t view_values[2];
    host_device *device;             /* the window's screen device */
    void *impl;                      /* the host's own */
} host_window;

/* A region of a window: the widget's area, or a child region inside it. */
typedef struct host_region {
    int16_t x1, y1, x2, y2;          /* rectangle, inclusive */
    int16_t scroll_x, scroll_y;      /* scroll origin */
    void *drawing_context;
    uint32_t repaint_flags;          /* 8 repaint all, 0x1000 child placed, 0x200 child marked */
    struct host_region *child;       /* first child region */
    struct host_region *sibling;     /* next child of the same parent */
    struct host_region *parent;
    int16_t name_length;             /* child regions: name and host item number */
    char name[32];
    int32_t item_number;
    uint32_t flags;                  /* bit 31 own background colour; 0x200 no text-box fill */
    uint32_t flags2;                 /* second flag word (host_win_set_flag2) */
    int32_t pointer_shape;           /* own pointer shape; -1 the class default */
    uint32_t default_pair[2];
    host_instance *instance;         /* the window's instance reference */
    host_window *window;
    host_object *object;             /* child regions: the host object shown there */
    int32_t scroll_min[2];           /* scroll range per axis */
    int32_t scroll_max[2];
    int32_t page[2];                 /* page length per axis */
    void *impl;                      /* the host's own */
} host_region;

/* The host's record of a widget object. */
typedef struct host_widget_object {
    uint32_t flags;                  /* bit 0 frame runs; 0x10 named-entry termination; 0x2000000 second window-mode call; 0x100 repaint; 0x8000 event handled */
    void *window_handle;
    host_window *window;
    int32_t object_id;
    host_task *task;
    host_pool *pool;                 /* instance data: allocation first, release second */
    int32_t previous_event;          /* read for event 1033 */
    int32_t last_event;
    char frame_library[8];           /* frame entry name parts */
    int16_t frame_catalog_length;
    char frame_catalog[32];
    int16_t frame_entry_length;
    char frame_entry[32];
    char frame_type[8];
    host_loader_mode *mode_record;   /* flag 0x4000 */
    host_list_id name_list;
    host_list_id list;               /* the widget object's own list */
    int32_t output_override;         /* numeric output override (method 306) */
    uint32_t class_flags;            /* 0x200 composite */
    void *impl;                      /* the host's own */
} host_widget_object;

/* The window information record. */
typedef struct host_window_info {
    int32_t cell_width, cell_height; /* character cell: scroll unit, click tolerance */
    host_region *current_region;
    host_widget_object *named_object;
    int32_t corner_radius;           /* rounded corners of type 21 */
    host_color color;                /* colour of a new embedded node */
} host_window_info;

/* The current event record. */
typedef struct host_event {
    int32_t code;
    int32_t command;                 /* event 1024: the command code */
    int32_t key_class;               /* event 1009 */
    int32_t insert;                  /* insert-mode flag */
    host_point at;
} host_event;

typedef struct host_menu_entry {
    char text[40];
    int32_t length;
    int32_t gray;                    /* 1: not available */
} host_menu_entry;
/* The per-instance method routine (slot 0 of the instance's method table):
 * runs method `method` with the arguments behind `args`. */
typedef int32_t (*host_method_fn)(host_list *target, host_instance *instance,
                                  host_widget_object *hwo, host_args *args,
                                  void *spare, int32_t method);

/* The creation record the host passes to the create callbacks: the option
 * items the new instance's list starts with. */
typedef struct host_creation {
    host_list_id options;            /* copied into the instance list; 0 none */
} host_creation;

/* The widget class's callbacks, by slot of the registered table. */
enum {
    HOST_CB_REPAINT = 2,
    HOST_CB_DESTROY = 3,
    HOST_CB_CREATE_NAMED = 4,
    HOST_CB_CHILD_NOTIFY = 8,
    HOST_CB_RESIZE = 9,
    HOST_CB_POPUP_MENU = 11,
    HOST_CB_MODE_NOTICE = 12,
    HOST_CB_POPUP_PREPARE = 13,
    HOST_CB_CREATE = 19,
    HOST_CB_DUPLICATE = 20
};
typedef host_instance *(*host_cb_create_fn)(host_widget_object *hwo, host_region *region, void *creation, void *spare);
typedef int32_t (*host_cb_create_named_fn)(host_widget_object *hwo, void *creation, void *spare,
                                           host_region *region, char *name_buffer);
typedef host_instance *(*host_cb_duplicate_fn)(host_widget_object *hwo, void *source, void *creation,
                                               host_region *region);
typedef int32_t (*host_cb_destroy_fn)(host_widget_object *hwo, host_instance *instance);
typedef int32_t (*host_cb_repaint_fn)(host_widget_object *hwo, host_instance *instance, host_region *region,
                                      const host_rect *clip);
typedef int32_t (*host_cb_resize_fn)(host_widget_object *hwo, host_instance *instance, host_region *region,
                                     int32_t reason, int32_t detail);
typedef int32_t (*host_cb_child_notify_fn)(void *spare1, host_instance *instance, void *spare2,
                                           host_region *child, int32_t code);
typedef int32_t (*host_cb_popup_menu_fn)(host_widget_object *hwo, host_instance *instance, host_region *chain,
                                         int32_t selector);
typedef int32_t (*host_cb_mode_notice_fn)(void *spare, host_instance *instance, host_region *region, int32_t code);
typedef int32_t (*host_cb_popup_prepare_fn)(void *spare, host_instance *instance, host_region *chain,
                                            const void *owner);

/* The per-instance method table's slots. */
enum { HOST_MT_DISPATCH = 0, HOST_MT_QUERY = 1, HOST_MT_EVENT = 2 };
typedef int32_t (*host_event_fn)(host_widget_object *hwo, host_instance *instance, host_region *region,
                                 int32_t code, const host_point *cursor);
typedef int32_t (*host_query_fn)(host_instance *instance, int32_t query, void *spare, int32_t *answer,
                                 host_widget_object *hwo);

typedef struct host_frame_call {
    host_list_id args;               /* argument list */
    int32_t mode;                    /* 69 */
    int32_t closing_command;         /* set by the host: 3030 cancelled */
    int32_t reserved[5];
} host_frame_call;

#ifdef __cplusplus
}
#endif

#endif
