/* store.h: saving the diagram to its stored form and loading it back, and
 * the helpers save and load share with other subsystems (numbering for a
 * save, end ids, sub-diagrams kept in their own entries, normalising arrows
 * after a load). */
#ifndef TRELVEX_STORE_H
#define TRELVEX_STORE_H

#include "entry/widget.h"

/* Write the whole diagram (from the root, whatever view is on screen) to the
 * place OTYPE and OUT name. `with_subdiagrams` 1 writes inline sub-diagrams
 * with the root and stores their view numbers; sub-diagrams kept in their own
 * entries are written to those entries either way. 0, or the failure code of
 * the storage layer. */
int32_t pfd_save(pfd_widget *widget, int32_t with_subdiagrams);

/* Read the diagram DTYPE and DATA (or the DLIST list) name and put its objects
 * in front of the widget's list, with arrow ends linked, chains rebuilt,
 * sub-diagrams attached and the title chosen. 0 when something was read
 * (possibly with rejected items), else non-zero. */
int32_t pfd_load(pfd_widget *widget);

/* Read a diagram into the sub-diagram of `node` (its view record attached
 * already): `kind` from the storage named `in_name` (PFD_NAME_LEN, blank
 * padded), or with kind 5 the list `list`. The widget is pointed at the node
 * as by a drill-down while it reads, so that the root's objects and those
 * read stay reachable while the text pool moves and names are unique in the
 * whole diagram; its list, title, title option and input settings are its
 * own again afterwards. The view's first object and title are what was read.
 * False when memory ran out. */
bool pfd_load_subdiagram(pfd_widget *widget, pfd_object *node, double kind, const char *in_name, host_list_id list);

/* Write the diagram in list form into a given host list (emptied first). */
int32_t pfd_save_to_list(pfd_widget *widget, host_list *list);

/* Number a list for saving: ids from 1 in the walk from its last object to
 * its first (further segments right after their first), `view` = view_number,
 * sub-diagrams numbered recursively with the next view numbers from
 * *view_counter. *most_lines and *most_notes grow to the largest line count
 * and highest non-blank note line met. */
void pfd_assign_ids(pfd_widget *widget, pfd_object *first, int32_t view_number, int32_t *view_counter,
                    int32_t *most_lines, int32_t *most_notes);

/* Fill head_id and tail_id of every arrow segment of a list and of the
 * sub-diagrams below it. */
void pfd_fill_end_ids(pfd_widget *widget, pfd_object *first);

/* The sub-diagrams kept in their own entries (views of negative kind) below a
 * list: nodes with such a view are taken and not entered, other sub-diagrams
 * are entered. The views come back chained through their `link` fields, the
 * one met last first; the caller clears the links as it takes them. */
pfd_view *pfd_collect_linked(pfd_object *first);

/* When the widget ends: its own OBJLIST goes, with the item lists a save
 * wrote into it (lists below the items may be held by objects read from
 * them and are left to their holders, as every save does). */
void pfd_drop_own_list(pfd_widget *widget);

/* After a load: re-route arrows read with the perpendicular flag, and set the
 * flag on chains that alternate horizontal and vertical. */
void pfd_normalise_arrows(pfd_widget *widget, pfd_object *first);

#endif
