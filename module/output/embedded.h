/* embedded.h: embedded host objects of type-24 nodes: finding or creating
 * them for their nodes, and showing those of the view on screen. */
#ifndef TRELVEX_EMBEDDED_H
#define TRELVEX_EMBEDDED_H

#include "entry/widget.h"

/* Give every type-24 node of a list (and of the sub-diagrams below it) its
 * host object. `in_subdiagram` 1 for lists not on screen; `adopt` 1 lets a
 * node take an existing host object of its name. */
void pfd_realise_embedded(pfd_widget *widget, pfd_object *first, int32_t in_subdiagram, int32_t adopt);

/* Hide (`hide` 1: only those shown) or show (0: all) the host objects of the
 * type-24 nodes of the list on screen, as views change. */
void pfd_embedded_visibility(pfd_widget *widget, int32_t hide);

#endif
