/* module_records.h: the static records the host reads from the module: the
 * image information, the module descriptor and the version table, and the
 * registration the class anchors. Their layouts are fixed by the host's
 * loader; the static_asserts prove them. */
#ifndef TRELVEX_MODULE_RECORDS_H
#define TRELVEX_MODULE_RECORDS_H

#include "entry/host_ops.h"

#include <stddef.h>
#include <stdint.h>

#define PFD_EXPORT __attribute__((visibility("default")))

typedef int32_t (*pfd_entry_fn)(uint32_t reason, host_entry_record *record);
typedef int32_t (*pfd_answer_fn)(void);

typedef struct pfd_module_descriptor {
    uint16_t zero;                   /* 0 */
    uint16_t all_ones;               /* 0xFFFF */
    uint32_t size_a;                 /* 1024 */
    uint32_t size_b;                 /* 1024 */
    char name[8];                    /* "trelvex ", blank padded */
    uint32_t reserved;               /* 0 */
    pfd_entry_fn entry;              /* pfd_module_entry */
    uint32_t word32;                 /* 4 */
    uint32_t word36;                 /* 9683 */
    uint32_t word40;                 /* 0x2243E9A8 */
    uint32_t word44;                 /* 15 */
    pfd_answer_fn routine_a;         /* returns 1 */
    int32_t (*host_hook)(void *);    /* stub of host table 1, slot 2 */
    pfd_answer_fn routine_b;         /* returns 1 */
    uint64_t word72;                 /* 3 */
} pfd_module_descriptor;

static_assert(offsetof(pfd_module_descriptor, all_ones) == 2, "descriptor layout");
static_assert(offsetof(pfd_module_descriptor, size_a) == 4, "descriptor layout");
static_assert(offsetof(pfd_module_descriptor, size_b) == 8, "descriptor layout");
static_assert(offsetof(pfd_module_descriptor, name) == 12, "descriptor layout");
static_assert(offsetof(pfd_module_descriptor, reserved) == 20, "descriptor layout");
static_assert(offsetof(pfd_module_descriptor, entry) == 24, "descriptor layout");
static_assert(offsetof(pfd_module_descriptor, word32) == 32, "descriptor layout");
static_assert(offsetof(pfd_module_descriptor, word36) == 36, "descriptor layout");
static_assert(offsetof(pfd_module_descriptor, word40) == 40, "descriptor layout");
static_assert(offsetof(pfd_module_descriptor, word44) == 44, "descriptor layout");
static_assert(offsetof(pfd_module_descriptor, routine_a) == 48, "descriptor layout");
static_assert(offsetof(pfd_module_descriptor, host_hook) == 56, "descriptor layout");
static_assert(offsetof(pfd_module_descriptor, routine_b) == 64, "descriptor layout");
static_assert(offsetof(pfd_module_descriptor, word72) == 72, "descriptor layout");
static_assert(sizeof(pfd_module_descriptor) == 80, "descriptor layout");

typedef struct pfd_image_info {
    char marker[24];                 /* "DUV_Image_Information=", NUL padded */
    uint32_t magic;                  /* 0xB0BDEBED */
    uint32_t eight;                  /* 8 */
    char short_release[6];
    char full_release[20];
    char build_date[30];             /* "Mmm dd yyyy" */
    const void *const *module_list;  /* -> modules below */
    const char *notice;
    char level[8];                   /* "001" */
    const void *modules[2];          /* the descriptor, then null */
} pfd_image_info;

static_assert(offsetof(pfd_image_info, magic) == 24, "image record layout");
static_assert(offsetof(pfd_image_info, eight) == 28, "image record layout");
static_assert(offsetof(pfd_image_info, short_release) == 32, "image record layout");
static_assert(offsetof(pfd_image_info, full_release) == 38, "image record layout");
static_assert(offsetof(pfd_image_info, build_date) == 58, "image record layout");
static_assert(offsetof(pfd_image_info, module_list) == 88, "image record layout");
static_assert(offsetof(pfd_image_info, notice) == 96, "image record layout");
static_assert(offsetof(pfd_image_info, level) == 104, "image record layout");
static_assert(offsetof(pfd_image_info, modules) == 112, "image record layout");
static_assert(sizeof(pfd_image_info) == 128, "image record layout");

/* 25 pointer-sized entries of build identification and a closing 0. Entry 3
 * is a number (seconds since 1970), the others texts or null. */
typedef struct pfd_version_table {
    const char *release_and_date;    /* 0 */
    const char *branch;              /* 1 */
    const char *empty2;              /* 2 */
    uint64_t build_time;             /* 3: a number, not a pointer */
    const char *product_line;        /* 4 */
    const char *short_code;          /* 5 */
    const char *component;           /* 6 */
    const char *build_hash;          /* 7 */
    const char *empty8;              /* 8 */
    const char *version_word;        /* 9: "version" */
    const char *separator;           /* 10: "::" */
    const char *empty11;             /* 11 */
    const char *hotfix_stamp;        /* 12: a label followed by 40 blanks */
    const char *build_hash2;         /* 13 */
    const char *image_stamp;         /* 14 */
    const char *platform;            /* 15 */
    const void *unused[9];           /* 16 .. 24: null */
    uint64_t end;                    /* 0 */
} pfd_version_table;

static_assert(offsetof(pfd_version_table, build_time) == 3 * sizeof(void *), "version table layout");
static_assert(offsetof(pfd_version_table, unused) == 16 * sizeof(void *), "version table layout");
static_assert(sizeof(pfd_version_table) == 26 * sizeof(void *), "version table layout");

extern "C" {
extern const pfd_module_descriptor pfd_module_descriptor_record;
extern const pfd_image_info pfd_image_info_record;
extern const pfd_version_table pfd_version_table_record;
int32_t pfd_module_entry(uint32_t reason, host_entry_record *record);
PFD_EXPORT const void *mcn_main(host_services *services, void *module_handle);
PFD_EXPORT int32_t tkvercn1(void **entries);
}

/* The anchored registration: a copy of the class record followed by the
 * callback handle area. */
enum { PFD_ANCHOR_BLOCK_SIZE = 576, PFD_CALLBACK_AREA_SIZE = 16 };
static_assert(sizeof(host_class_record) + PFD_CALLBACK_AREA_SIZE <= PFD_ANCHOR_BLOCK_SIZE,
              "the class record and callback area fit the anchor block");

/* The callback handle kept in the class's anchor (pfd_run_node_label's), or
 * null before the class is registered or when the host has no anchor. */
host_cb_handle *pfd_class_callback(void);

#endif
