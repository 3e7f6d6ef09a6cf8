/* item_index.h: where an item list's entries are, by name, found in one
 * pass over the item.
 *
 * Reading one stored object asks its item list for some sixty keys, most of
 * them absent. Asking the host for each by name means a search of the item
 * per key; looking at the item's entries once and noting the position of the
 * first entry of each name turns every later question into a table lookup,
 * and reads of present keys into reads by position. Names compare as the
 * host compares them: ASCII letters in either case, trailing blanks not
 * counted. */
#ifndef TRELVEX_ITEM_INDEX_H
#define TRELVEX_ITEM_INDEX_H

#include "entry/host_ops.h"

#include <stdint.h>

struct pfd_item_index {
    enum { k_most = 96, k_slots = 256, k_name = 32 };

    struct slot {
        uint32_t stamp;              /* equal to the index's stamp: taken */
        uint32_t hash;
        int32_t entry;               /* number of the name in names[] */
    };

    uint32_t stamp;                  /* bumped by each build: older slots are free */
    int32_t count;                   /* names noted */
    bool built;                      /* false: the item is too large, ask the host by name */
    char names[k_most][k_name];      /* folded names, by position order of first appearance */
    uint8_t lengths[k_most];
    int32_t positions[k_most];       /* 1-based position of each name's first entry in the item */
    slot slots[k_slots];
};

/* An index is zero-initialised once and built again for each item: the
 * stamp frees the previous item's slots without clearing them.
 *
 * Notes every entry of `item`. An item of more than k_most entries is not
 * indexed (built stays false). */
void pfd_item_index_build(pfd_item_index *index, host_list *item);
/* The position of the first entry named `key` (compared as the host
 * compares names), 0 when there is none, or -1 when the index was not
 * built. */
int32_t pfd_item_index_find(const pfd_item_index *index, const char *key);

#endif
