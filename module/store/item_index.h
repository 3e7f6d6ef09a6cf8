/* item_index.h: where an item list's entries are, by name, found in one
 * pass over the item.
 *
 * Reading one stored object asks its item list for some sixty keys, most of
 * them absent. Asking the host for each by name means a search of the item
 * per key; looking at the item's entries once and noting the position of the
 * first entry of each name turns every later question into a table lookup,
 * and reads of present keys into reads by position. Names compare as the
 * host compares them: ASCII letters in either case, trailing blanks not
 * counted.
 *
 * The items of one diagram mostly have the same entries in the same order
 * (one writer wrote them all): an item laid out like the one before keeps
 * the index as it was, and the answers given for the previous item's fixed
 * keys are given again without a search. */
#ifndef TRELVEX_ITEM_INDEX_H
#define TRELVEX_ITEM_INDEX_H

#include "entry/host_ops.h"

#include <stddef.h>
#include <stdint.h>

/* The hash an index files a name under: of the name folded as the host
 * folds names (ASCII letters upper-cased, trailing blanks not counted). */
constexpr char pfd_item_fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr int32_t pfd_item_name_length(const char *name, int32_t length)
{
    while (length > 0 && name[length - 1] == ' ') --length;
    return length;
}
constexpr uint32_t pfd_item_name_hash(const char *name, int32_t length)
{
    uint32_t h = 2166136261u;  /* FNV-1a */
    for (int32_t i = 0; i < length; ++i) h = (h ^ static_cast<uint8_t>(pfd_item_fold(name[i]))) * 16777619u;
    return h;
}

/* A key the reader asks for, with its length and hash: worked out by the
 * compiler for the reader's fixed keys (written as string literals), at run
 * time for the keys made while reading (line names, a configured name). */
struct pfd_item_key {
    const char *name;                /* as given; compared folded */
    int32_t length;                  /* trailing blanks not counted */
    uint32_t hash;
    bool fixed;                      /* a literal: the text at `name` never changes */

    template <size_t N>
    consteval pfd_item_key(const char (&literal)[N])
        : name(literal), length(pfd_item_name_length(literal, static_cast<int32_t>(N - 1))),
          hash(pfd_item_name_hash(literal, length)), fixed(true)
    {
    }
    explicit pfd_item_key(const char *text);
};

struct pfd_item_index {
    enum { k_most = 96, k_slots = 256, k_name = 32, k_answers = 1024 };
    enum : uint8_t { k_no_key = 0xFF };  /* an entry's length when it cannot be a key */

    struct slot {
        uint32_t stamp;              /* equal to the index's stamp: taken */
        uint32_t hash;
        int32_t entry;               /* number of the name in names[] */
    };

    /* What a fixed key found under the layout of that stamp. */
    struct answer {
        const char *name;
        uint32_t stamp;
        int32_t position;
    };

    uint32_t stamp;                  /* bumped by each new layout: older slots and answers are void */
    int32_t count;                   /* names noted */
    int32_t entries;                 /* entries of the item indexed; -1: none indexed */
    bool built;                      /* false: the item is too large, ask the host by name */
    char names[k_most][k_name];      /* folded names, by position order of first appearance */
    uint8_t lengths[k_most];
    int32_t positions[k_most];       /* 1-based position of each name's first entry in the item */
    char layout[k_most][k_name];     /* the folded name of each entry, by position */
    uint8_t layout_lengths[k_most];  /* k_no_key for entries that cannot be keys */
    char raw[k_most][k_name];        /* each entry's name as the host gave it (k_name bytes at most) */
    uint8_t raw_lengths[k_most];     /* k_no_key: longer than k_name */
    slot slots[k_slots];
    mutable answer answers[k_answers];
};

/* An index is zero-initialised once and built again for each item: a new
 * stamp frees the previous item's slots and answers without clearing them.
 *
 * Notes every entry of `item`. An item of more than k_most entries is not
 * indexed (built stays false). */
void pfd_item_index_build(pfd_item_index *index, host_list *item);
/* The position of the first entry named `key` (compared as the host
 * compares names), 0 when there is none, or -1 when the index was not
 * built. A fixed key asked again under the same layout is answered here,
 * without a call: a reader asks some sixty keys of every item. */
int32_t pfd_item_index_search(const pfd_item_index *index, const pfd_item_key &key);
inline int32_t pfd_item_index_find(const pfd_item_index *index, const pfd_item_key &key)
{
    if (key.fixed && index->built) {
        const pfd_item_index::answer &known =
            index->answers[(key.hash ^ (key.hash >> 7)) & (pfd_item_index::k_answers - 1)];
        if (known.name == key.name && known.stamp == index->stamp) return known.position;
    }
    return pfd_item_index_search(index, key);
}

#endif
