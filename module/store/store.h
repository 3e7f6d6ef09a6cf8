/* store.h: saving and loading the diagram. */
#ifndef TRELVEX_STORE_H
#define TRELVEX_STORE_H

#include "entry/widget.h"

/* Write the whole diagram to the place the output options name (with its
 * sub-diagrams kept in their own entries when `with_subdiagrams`). 0 or a
 * failure code. */
int32_t pfd_save(pfd_widget *widget, int32_t with_subdiagrams);

#endif
