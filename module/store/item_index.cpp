/* item_index.cpp: an item list's entries by folded name, in an
 * open-addressing table whose slots are freed all at once by a new stamp. */
#include "store/item_index.h"

#include <string.h>

namespace {

uint32_t hash_of(const char *name, int32_t length)
{
    uint32_t h = 2166136261u;  /* FNV-1a */
    for (int32_t i = 0; i < length; ++i) h = (h ^ static_cast<uint8_t>(name[i])) * 16777619u;
    return h;
}

/* The host's folding: ASCII letters upper-cased, trailing blanks dropped.
 * Returns the folded length, 0 for no name. */
int32_t fold(const char *name, int32_t length, char *out)
{
    while (length > 0 && name[length - 1] == ' ') --length;
    for (int32_t i = 0; i < length; ++i) {
        const char c = name[i];
        out[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return length;
}

uint32_t first_slot(uint32_t hash) { return hash & (pfd_item_index::k_slots - 1); }
uint32_t next_slot(uint32_t slot) { return (slot + 1) & (pfd_item_index::k_slots - 1); }

bool same(const pfd_item_index *index, const pfd_item_index::slot &s, const char *name, int32_t length)
{
    const int32_t entry = s.entry;
    return index->lengths[entry] == length && memcmp(index->names[entry], name, static_cast<size_t>(length)) == 0;
}

}  // namespace

void pfd_item_index_build(pfd_item_index *index, host_list *item)
{
    index->built = false;
    index->count = 0;
    const int32_t count = host_list_count(item);
    if (count < 0 || count > pfd_item_index::k_most) return;
    if (++index->stamp == 0) {  /* after 2^32 builds: really free every slot once */
        memset(index->slots, 0, sizeof index->slots);
        index->stamp = 1;
    }
    for (int32_t p = 1; p <= count; ++p) {
        char raw[pfd_item_index::k_name + 8];
        int32_t kind = 0, length = 0;
        if (host_list_item_info(item, p, &kind, raw, sizeof raw, &length) != 0) continue;
        if (length > static_cast<int32_t>(sizeof raw)) continue;  /* blank padding beyond a name: never a key */
        const int32_t entry = index->count;
        char *name = index->names[entry];
        const int32_t folded = fold(raw, length, name);
        if (folded == 0 || folded > pfd_item_index::k_name) continue;
        const uint32_t hash = hash_of(name, folded);
        uint32_t s = first_slot(hash);
        bool seen = false;
        for (; index->slots[s].stamp == index->stamp; s = next_slot(s))
            if (index->slots[s].hash == hash && same(index, index->slots[s], name, folded)) {
                seen = true;  /* the first entry of a name is the one the host finds */
                break;
            }
        if (seen) continue;
        index->lengths[entry] = static_cast<uint8_t>(folded);
        index->positions[entry] = p;
        index->slots[s] = pfd_item_index::slot{index->stamp, hash, entry};
        ++index->count;
    }
    index->built = true;
}

int32_t pfd_item_index_find(const pfd_item_index *index, const char *key)
{
    if (!index->built) return -1;
    const size_t size = strlen(key);
    if (size > pfd_item_index::k_name + 8) return 0;  /* longer than any name, blanks or not */
    char folded[pfd_item_index::k_name + 8];
    const int32_t length = fold(key, static_cast<int32_t>(size), folded);
    if (length == 0 || length > pfd_item_index::k_name) return 0;
    const uint32_t hash = hash_of(folded, length);
    for (uint32_t s = first_slot(hash); index->slots[s].stamp == index->stamp; s = next_slot(s))
        if (index->slots[s].hash == hash && same(index, index->slots[s], folded, length))
            return index->positions[index->slots[s].entry];
    return 0;
}
