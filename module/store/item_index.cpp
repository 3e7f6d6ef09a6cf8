/* item_index.cpp: an item list's entries by folded name, in an
 * open-addressing table whose slots are freed all at once by a new stamp. */
#include "store/item_index.h"

#include <string.h>

namespace {

/* The host's folding of a name without trailing blanks into `out`. */
int32_t fold(const char *name, int32_t length, char *out)
{
    for (int32_t i = 0; i < length; ++i) out[i] = pfd_item_fold(name[i]);
    return length;
}

uint32_t first_slot(uint32_t hash) { return hash & (pfd_item_index::k_slots - 1); }
uint32_t next_slot(uint32_t slot) { return (slot + 1) & (pfd_item_index::k_slots - 1); }

/* The same `n` bytes at a and b, a word at a time: a reader compares the
 * name of every entry of every item with the one before it, and most are
 * the same. */
uint64_t word_at(const char *p)
{
    uint64_t w;
    memcpy(&w, p, sizeof w);
    return w;
}

bool same_bytes(const char *a, const char *b, int32_t n)
{
    if (n < 8) {
        for (int32_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    for (int32_t i = 0; i + 8 < n; i += 8)
        if (word_at(a + i) != word_at(b + i)) return false;
    return word_at(a + n - 8) == word_at(b + n - 8);  /* the last word, overlapping the one before */
}

/* The entry's folded name against a name as given. */
bool same(const pfd_item_index *index, const pfd_item_index::slot &s, const char *name, int32_t length)
{
    const int32_t entry = s.entry;
    if (index->lengths[entry] != length) return false;
    const char *folded = index->names[entry];
    for (int32_t i = 0; i < length; ++i)
        if (folded[i] != pfd_item_fold(name[i])) return false;
    return true;
}

/* The name folds to `folded` (of the same length). */
bool folds_to(const char *name, int32_t length, const char *folded)
{
    for (int32_t i = 0; i < length; ++i)
        if (pfd_item_fold(name[i]) != folded[i]) return false;
    return true;
}

/* Reads each entry's folded name into the layout; true when every one is
 * what the last item had there. */
bool read_layout(pfd_item_index *index, host_list *item, int32_t count)
{
    bool same = index->built && index->entries == count;
    for (int32_t p = 1; p <= count; ++p) {
        char raw[pfd_item_index::k_name + 8];
        int32_t kind = 0, length = 0;
        const bool known = host_list_item_info(item, p, &kind, raw, sizeof raw, &length) == 0;
        /* The bytes the last item had here: the same name, folded before. */
        uint8_t &raw_length = index->raw_lengths[p - 1];
        const bool fits = known && length <= pfd_item_index::k_name;
        if (same && fits && length == raw_length && same_bytes(raw, index->raw[p - 1], length)) continue;
        raw_length = fits ? static_cast<uint8_t>(length) : static_cast<uint8_t>(pfd_item_index::k_no_key);
        if (fits) memcpy(index->raw[p - 1], raw, static_cast<size_t>(length));
        int32_t significant = 0;
        if (known && length <= static_cast<int32_t>(sizeof raw))  /* blank padding beyond a name: never a key */
            significant = pfd_item_name_length(raw, length);
        uint8_t &noted = index->layout_lengths[p - 1];
        char *folded = index->layout[p - 1];
        if (significant == 0 || significant > pfd_item_index::k_name) {
            same = same && noted == pfd_item_index::k_no_key;
            noted = pfd_item_index::k_no_key;
            continue;
        }
        if (same && noted == significant && folds_to(raw, significant, folded)) continue;
        same = false;
        noted = static_cast<uint8_t>(fold(raw, significant, folded));
    }
    return same;
}

void new_stamp(pfd_item_index *index)
{
    if (++index->stamp == 0) {  /* after 2^32 layouts: really free every slot and answer once */
        memset(index->slots, 0, sizeof index->slots);
        memset(index->answers, 0, sizeof index->answers);
        index->stamp = 1;
    }
}

/* Files the first entry of each name of the layout. */
void index_layout(pfd_item_index *index, int32_t count)
{
    new_stamp(index);
    index->count = 0;
    for (int32_t p = 1; p <= count; ++p) {
        const int32_t length = index->layout_lengths[p - 1];
        if (length == pfd_item_index::k_no_key) continue;
        const char *folded = index->layout[p - 1];
        const uint32_t hash = pfd_item_name_hash(folded, length);
        uint32_t s = first_slot(hash);
        bool seen = false;
        for (; index->slots[s].stamp == index->stamp; s = next_slot(s))
            if (index->slots[s].hash == hash && same(index, index->slots[s], folded, length)) {
                seen = true;  /* the first entry of a name is the one the host finds */
                break;
            }
        if (seen) continue;
        const int32_t entry = index->count++;
        memcpy(index->names[entry], folded, static_cast<size_t>(length));
        index->lengths[entry] = static_cast<uint8_t>(length);
        index->positions[entry] = p;
        index->slots[s] = pfd_item_index::slot{index->stamp, hash, entry};
    }
}

int32_t search(const pfd_item_index *index, const pfd_item_key &key)
{
    for (uint32_t s = first_slot(key.hash); index->slots[s].stamp == index->stamp; s = next_slot(s))
        if (index->slots[s].hash == key.hash && same(index, index->slots[s], key.name, key.length))
            return index->positions[index->slots[s].entry];
    return 0;
}

}  // namespace

void pfd_item_index_build(pfd_item_index *index, host_list *item)
{
    const int32_t count = host_list_count(item);
    if (count < 0 || count > pfd_item_index::k_most) {
        index->built = false;
        index->count = 0;
        index->entries = -1;
        return;
    }
    const bool same_layout = read_layout(index, item, count);
    index->entries = count;
    index->built = true;
    if (!same_layout) index_layout(index, count);
}

pfd_item_key::pfd_item_key(const char *text)
    : name(text), length(pfd_item_name_length(text, static_cast<int32_t>(strlen(text)))),
      hash(pfd_item_name_hash(text, length)), fixed(false)
{
}

int32_t pfd_item_index_search(const pfd_item_index *index, const pfd_item_key &key)
{
    if (!index->built) return -1;
    if (key.length == 0 || key.length > pfd_item_index::k_name) return 0;
    if (!key.fixed) return search(index, key);
    pfd_item_index::answer &known = index->answers[(key.hash ^ (key.hash >> 7)) & (pfd_item_index::k_answers - 1)];
    if (known.name == key.name && known.stamp == index->stamp) return known.position;
    known = pfd_item_index::answer{key.name, index->stamp, search(index, key)};
    return known.position;
}
