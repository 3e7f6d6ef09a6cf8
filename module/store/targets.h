/* targets.h: where a diagram list lives: the widget's own OBJLIST, a list
 * given by id, an SLIST entry, the diagram child of a composite catalog
 * entry, or a data set; opening them for a save or a load and letting them
 * go again. Not for use outside module/store. */
#ifndef TRELVEX_STORE_TARGETS_H
#define TRELVEX_STORE_TARGETS_H

#include "store/store_internal.h"

/* The place a save writes to. */
typedef struct pfd_save_target {
    int32_t kind;
    int32_t nothing;                 /* this kind stores nothing */
    int32_t table;                   /* the table form: the data set named by out_name */
    host_list *list;                 /* the list form: the diagram list */
    host_list_id own_list;           /* a list this save made and lets go (SLIST, OBJLIST copy) */
    int32_t items_hold_lists;        /* the items written into it hold sub-lists of their own */
    host_catalog *catalog;           /* composite entry: its catalog, entry list and name */
    host_list_id entry;
    host_list_id replaced_child;     /* the diagram child the copy replaced */
    char entry_name[80];
    int32_t entry_length;
    char out_name[PFD_NAME_LEN];     /* OUT when the target was chosen; a data set's actual name after */
} pfd_save_target;

/* Empty the widget's own OBJLIST (every save starts so). */
void pfd_clear_own_list(pfd_widget *widget);
/* The widget's own OBJLIST; made when missing and `create` is set. */
host_list *pfd_own_list(pfd_widget *widget, int32_t create);

/* Choose and prepare the target of kind `kind` (0 already made 4): 0, or the
 * failure that stops the save (nothing written). The list target is empty. */
int32_t pfd_open_target(pfd_widget *widget, int32_t kind, pfd_save_target *target);
/* Write entries back (when `commit`), close the catalog and let go of the
 * lists the target made; 0 or the failure of the host's write. */
int32_t pfd_close_target(pfd_widget *widget, pfd_save_target *target, int32_t commit);

/* The diagram list of a composite entry named by a four-level name: the
 * OBJLIST of its first child whose class name ends in ".PFD" (one without
 * OBJLIST does not count). Null when there is none; *entry receives the
 * entry's list (0 when it cannot be read), which the caller lets go with
 * pfd_drop_read_entry. */
host_list *pfd_read_composite(const char *name, int32_t length, host_list_id *entry);

/* Let go of a list tree read from storage after its objects were built:
 * `diagram` (the diagram list) and its item lists go first, keeping the
 * sub-lists objects took over (_RGATTR_), then the rest of the tree. */
void pfd_drop_read_entry(host_list_id entry, host_list *diagram);

/* Delete a list and the lists below it down to `depth` levels (lists that
 * are gone already are skipped). */
void pfd_delete_list_tree(host_list_id id, int32_t depth);

/* Split a DATA or OUT name (84 characters) for a catalog: library, catalog,
 * and "ENTRY" or "ENTRY.TYPE"; false when the name is not valid. */
bool pfd_split_entry_name(const char *name, int32_t length, char library[8], char catalog[32], char *entry,
                          int32_t capacity, int32_t *entry_length);

#endif
