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
        const int32_t significant = pfd_item_name_length(raw, length);
        if (significant == 0 || significant > pfd_item_index::k_name) continue;
        const int32_t entry = index->count;
        char *name = index->names[entry];
        const int32_t folded = fold(raw, significant, name);
        const uint32_t hash = pfd_item_name_hash(name, folded);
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

pfd_item_key::pfd_item_key(const char *text)
    : name(text), length(pfd_item_name_length(text, static_cast<int32_t>(strlen(text)))),
      hash(pfd_item_name_hash(text, length))
{
}

int32_t pfd_item_index_find(const pfd_item_index *index, const pfd_item_key &key)
{
    if (!index->built) return -1;
    if (key.length == 0 || key.length > pfd_item_index::k_name) return 0;
    for (uint32_t s = first_slot(key.hash); index->slots[s].stamp == index->stamp; s = next_slot(s))
        if (index->slots[s].hash == key.hash && same(index, index->slots[s], key.name, key.length))
            return index->positions[index->slots[s].entry];
    return 0;
}
