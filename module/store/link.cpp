/* link.cpp: linking the arrow ends of a loaded diagram. For every arrow
 * segment S (in list order) and every other object K of the same view (in
 * list order): K matches S's head when its id is S's head id or, failing
 * that, its label is S's head label; a match becomes S's next segment (a
 * segment whose tail point is S's head point) or S's head node with an
 * attachment, unless S has another head node already. The tail is matched
 * the same way when K did not match as head.
 *
 * Only objects whose id or label match can do anything, so the objects of
 * the diagram are indexed by (view, id) and by (view, label), each index
 * keeping its objects in list order; for each S the few candidates are taken
 * from the indexes and visited in list order. Linking costs time in
 * proportion to the diagram's size, with the result of the full walk. */
#include "store/store_internal.h"

#include "text/fixed_text.h"

#include <string.h>

namespace {

constexpr int32_t k_no_memory = 305;

/* One bucket of an index: a key and the first and last object index with it
 * (chained through `next` in list order). */
struct bucket {
    uint64_t key;
    int32_t first;                   /* -1: empty bucket */
    int32_t last;
};

struct index_table {
    bucket *buckets;
    uint32_t mask;
    int32_t *next;                   /* per object: the next one with the same key */
};

/* One object of the diagram with what linking asks of it, gathered in the one
 * walk over the list: later steps then read these in order instead of the
 * objects themselves, scattered over the record pool. */
struct link_entry {
    pfd_object *object;
    pfd_arrow *arrow;                /* the segment record of an arrow, else null */
    uint64_t id_key;
    uint64_t label_key;
    int32_t view;
    int32_t has_label;               /* objects without a label never match one */
};

struct link_index {
    pfd_widget *widget;
    int32_t count;
    int32_t labelled;                /* objects with a label */
    link_entry *entries;             /* list order */
    index_table by_id;
    index_table by_label;
    void *tables;                    /* the two tables, in one host block */
};

uint64_t mix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

uint64_t id_key(int32_t view, int32_t id)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(view)) << 32) | static_cast<uint32_t>(id);
}

/* Labels compare with trailing blanks ignored; equal labels give equal keys
 * (different labels may too: candidates are compared again in full). */
uint64_t label_key(int32_t view, const char *label, int32_t length)
{
    uint64_t h = 0xCBF29CE484222325ull ^ static_cast<uint32_t>(view);
    const int32_t n = pfd_text_length(label, length);
    for (int32_t i = 0; i < n; ++i) h = (h ^ static_cast<uint8_t>(label[i])) * 0x100000001B3ull;
    return h;
}

int32_t label_length(const pfd_object *object)
{
    const int32_t n = object->label_length;
    return n < 0 ? 0 : (n > PFD_LABEL_LEN ? PFD_LABEL_LEN : n);
}

/* The bucket a key's search starts at. */
uint32_t home_of(const index_table &table, uint64_t key) { return static_cast<uint32_t>(mix(key)) & table.mask; }

bucket *find_bucket(const index_table &table, uint64_t key)
{
    for (uint32_t i = home_of(table, key);; i = (i + 1) & table.mask) {
        bucket &b = table.buckets[i];
        if (b.first < 0 || b.key == key) return &b;
    }
}

void add(index_table &table, uint64_t key, int32_t object)
{
    bucket *b = find_bucket(table, key);
    table.next[object] = -1;
    if (b->first < 0) {
        b->key = key;
        b->first = b->last = object;
        return;
    }
    table.next[b->last] = object;
    b->last = object;
}

int32_t first_with(const index_table &table, uint64_t key)
{
    const bucket *b = find_bucket(table, key);
    return b->first >= 0 && b->key == key ? b->first : -1;
}

/* The objects from `first` up to `end` into index->entries, which grows by
 * doubling; false when memory is refused. */
bool gather(link_index *index, pfd_object *first, pfd_object *end)
{
    int32_t capacity = 0;
    index->count = 0;
    for (pfd_object *o = first; o && o != end; o = o->next) {
        void *entries = index->entries;
        if (!pfd_room_for_one(index->widget->defaults, &entries, index->count, &capacity, sizeof(link_entry))) return false;
        index->entries = static_cast<link_entry *>(entries);
        const int32_t length = label_length(o);
        link_entry &e = index->entries[index->count++];
        e.object = o;
        e.arrow = pfd_store_arrow(o);
        e.view = o->view;
        e.id_key = id_key(o->view, o->id);
        e.has_label = pfd_text_length(o->label, length) > 0;
        e.label_key = e.has_label ? label_key(o->view, o->label, length) : 0;
        index->labelled += e.has_label;
    }
    return true;
}

/* Buckets for `keys` keys: a power of two, at most half of them taken. */
uint32_t table_size(int32_t keys)
{
    uint32_t capacity = 16;
    while (capacity < 2u * static_cast<uint32_t>(keys) + 2) capacity <<= 1;
    return capacity;
}

/* Index the objects from `first` up to `end`; false when memory is refused. */
bool build_index(link_index *index, pfd_object *first, pfd_object *end)
{
    if (!gather(index, first, end)) return false;
    const int32_t count = index->count;
    const uint32_t by_id = table_size(count), by_label = table_size(index->labelled);
    const size_t bytes = 2 * sizeof(int32_t) * count + sizeof(bucket) * (by_id + by_label);
    index->tables = host_mem_pool_alloc(index->widget->defaults->record_pool, bytes);
    if (!index->tables) return false;
    char *at = static_cast<char *>(index->tables);
    auto take = [&at](size_t n) {
        char *p = at;
        at += n;
        return p;
    };
    index->by_id.buckets = reinterpret_cast<bucket *>(take(sizeof(bucket) * by_id));
    index->by_label.buckets = reinterpret_cast<bucket *>(take(sizeof(bucket) * by_label));
    index->by_id.next = reinterpret_cast<int32_t *>(take(sizeof(int32_t) * count));
    index->by_label.next = reinterpret_cast<int32_t *>(take(sizeof(int32_t) * count));
    index->by_id.mask = by_id - 1;
    index->by_label.mask = by_label - 1;
    for (uint32_t i = 0; i < by_id; ++i) index->by_id.buckets[i].first = -1;
    for (uint32_t i = 0; i < by_label; ++i) index->by_label.buckets[i].first = -1;

    for (int32_t i = 0; i < count; ++i) {
        const link_entry &e = index->entries[i];
        add(index->by_id, e.id_key, i);
        if (e.has_label) add(index->by_label, e.label_key, i);
    }
    return true;
}

void free_index(link_index *index)
{
    host_pool *pool = index->widget->defaults->record_pool;
    if (index->tables) host_mem_pool_free(pool, index->tables);
    if (index->entries) host_mem_pool_free(pool, index->entries);
}

/* ---- Matching one segment --------------------------------------------------------- */

bool same_label(const pfd_object *k, const char *label, int32_t length)
{
    return length > 0 && pfd_label_equal(k->label, label_length(k), label, length) != 0;
}

bool head_matches(const pfd_object *k, const pfd_arrow *a)
{
    return k->id == a->head_id || same_label(k, a->head_label, pfd_text_length(a->head_label, a->head_label_length));
}

bool tail_matches(const pfd_object *k, const pfd_arrow *a)
{
    return k->id == a->tail_id || same_label(k, a->tail_label, pfd_text_length(a->tail_label, a->tail_label_length));
}

/* Make `next` follow `segment`, keeping every prev/next pair mutual. */
void chain(pfd_object *segment, pfd_object *next)
{
    pfd_arrow *a = pfd_store_arrow(segment);
    pfd_arrow *b = pfd_store_arrow(next);
    if (a->next_seg && a->next_seg != next) {
        pfd_arrow *old = pfd_store_arrow(a->next_seg);
        if (old->prev_seg == segment) old->prev_seg = nullptr;
    }
    if (b->prev_seg && b->prev_seg != segment) {
        pfd_arrow *old = pfd_store_arrow(b->prev_seg);
        if (old->next_seg == next) old->next_seg = nullptr;
    }
    a->next_seg = next;
    b->prev_seg = segment;
}

/* The four keys a segment's ends are looked up by: head id, head label,
 * tail id, tail label (a label key counts only when the label is not blank). */
struct end_keys {
    uint64_t key[4];
    bool used[4];
};

end_keys keys_of(const link_entry &e)
{
    const pfd_arrow *a = e.arrow;
    const int32_t head_label = pfd_text_length(a->head_label, a->head_label_length);
    const int32_t tail_label = pfd_text_length(a->tail_label, a->tail_label_length);
    end_keys k{};
    k.key[0] = id_key(e.view, a->head_id);
    k.key[1] = head_label > 0 ? label_key(e.view, a->head_label, head_label) : 0;
    k.key[2] = id_key(e.view, a->tail_id);
    k.key[3] = tail_label > 0 ? label_key(e.view, a->tail_label, tail_label) : 0;
    k.used[0] = k.used[2] = true;
    k.used[1] = head_label > 0;
    k.used[3] = tail_label > 0;
    return k;
}

const index_table &table_of(const link_index &index, int32_t c) { return c % 2 == 0 ? index.by_id : index.by_label; }

/* The candidate chains of one segment, merged in list order. */
struct candidates {
    const link_index *index;
    int32_t cursor[4];

    int32_t next()
    {
        int32_t best = -1;
        for (int32_t c = 0; c < 4; ++c)
            if (cursor[c] >= 0 && (best < 0 || cursor[c] < best)) best = cursor[c];
        if (best < 0) return -1;
        for (int32_t c = 0; c < 4; ++c)
            if (cursor[c] == best) cursor[c] = table_of(*index, c).next[cursor[c]];
        return best;
    }
};

candidates candidates_of(const link_index &index, const end_keys &k)
{
    candidates c{};
    c.index = &index;
    for (int32_t i = 0; i < 4; ++i) c.cursor[i] = k.used[i] ? first_with(table_of(index, i), k.key[i]) : -1;
    return c;
}

bool attach(pfd_widget *widget, pfd_object *node, pfd_object *segment, int32_t end, int32_t x, int32_t y)
{
    char side = ' ';
    double position = -1;
    pfd_attach_side(widget->defaults, node, x, y, &side, &position);
    return pfd_attach(widget, node, segment, end, side, position) != nullptr;
}

/* Link one segment's ends; false when an attachment cannot be had. */
bool link_segment(pfd_widget *widget, const link_index &index, pfd_object *s, candidates c)
{
    pfd_arrow *a = pfd_store_arrow(s);
    for (int32_t i = c.next(); i >= 0; i = c.next()) {
        pfd_object *k = index.entries[i].object;
        if (k == s || k->view != s->view) continue;
        const pfd_arrow *ka = pfd_store_arrow(k);
        if (head_matches(k, a)) {
            if (a->head_node && a->head_node != k) continue;
            if (ka && ka->tail_x == a->head_x && ka->tail_y == a->head_y) {
                chain(s, k);
                continue;
            }
            if (!attach(widget, k, s, PFD_END_HEAD, a->head_x, a->head_y)) return false;
            a->head_node = k;
        } else if (tail_matches(k, a)) {
            if (a->tail_node && a->tail_node != k) continue;
            if (ka && ka->head_x == a->tail_x && ka->head_y == a->tail_y) {
                chain(k, s);
                continue;
            }
            if (!attach(widget, k, s, PFD_END_TAIL, a->tail_x, a->tail_y)) return false;
            a->tail_node = k;
        }
    }
    return true;
}

/* ---- Linking every segment ------------------------------------------------------- */

/* Each segment's record, the buckets of its keys and its candidates lie
 * anywhere in memory, and a large diagram's objects are far larger than the
 * caches: linking one segment after another waited on memory at each of
 * those steps. The segments are still linked one by one in list order, but
 * each step is begun this many entries ahead of the linking, its data asked
 * for in advance, so that it is in cache when the step is taken. */
constexpr int32_t k_ahead_record = 24;   /* the segment record */
constexpr int32_t k_ahead_buckets = 16;  /* its keys' buckets */
constexpr int32_t k_ahead_chains = 8;    /* the first candidates' entries */
constexpr int32_t k_ahead_object = 4;    /* the first candidate objects */
constexpr int32_t k_ring = 32;           /* more than k_ahead_record; a power of two */

/* What was worked out ahead for one segment. */
struct lookahead {
    end_keys keys;
    candidates c;
};

void prefetch(const void *p) { __builtin_prefetch(p); }

/* Entry j when it is a segment, else null (also past either end). */
const link_entry *segment_at(const link_index &index, int32_t j)
{
    return j >= 0 && j < index.count && index.entries[j].arrow ? &index.entries[j] : nullptr;
}

lookahead &ahead_of(lookahead *ring, int32_t j) { return ring[j & (k_ring - 1)]; }

void ask_record(const link_index &index, int32_t j)
{
    const link_entry *e = segment_at(index, j);
    if (!e) return;
    const char *record = reinterpret_cast<const char *>(e->arrow);
    prefetch(record);
    prefetch(record + 64);
    prefetch(record + 128);
}

void ask_buckets(const link_index &index, lookahead *ring, int32_t j)
{
    const link_entry *e = segment_at(index, j);
    if (!e) return;
    lookahead &l = ahead_of(ring, j);
    l.keys = keys_of(*e);
    for (int32_t c = 0; c < 4; ++c) {
        if (!l.keys.used[c]) continue;
        const index_table &table = table_of(index, c);
        prefetch(&table.buckets[home_of(table, l.keys.key[c])]);
    }
}

void ask_chains(const link_index &index, lookahead *ring, int32_t j)
{
    if (!segment_at(index, j)) return;
    lookahead &l = ahead_of(ring, j);
    l.c = candidates_of(index, l.keys);
    for (int32_t c = 0; c < 4; ++c)
        if (l.c.cursor[c] >= 0) prefetch(&index.entries[l.c.cursor[c]]);
}

void ask_objects(const link_index &index, lookahead *ring, int32_t j)
{
    if (!segment_at(index, j)) return;
    const lookahead &l = ahead_of(ring, j);
    for (int32_t c = 0; c < 4; ++c) {
        if (l.c.cursor[c] < 0) continue;
        const pfd_object *k = index.entries[l.c.cursor[c]].object;
        prefetch(k);
        prefetch(&k->id);
    }
}

}  // namespace

int32_t pfd_link_ends(pfd_widget *widget, pfd_object *first, pfd_object *end, pfd_store_name name)
{
    link_index index{};
    index.widget = widget;
    int32_t result = 0;
    if (!build_index(&index, first, end)) {
        result = 1;
    } else {
        lookahead ring[k_ring]{};
        for (int32_t i = -k_ahead_record; i < index.count; ++i) {
            ask_record(index, i + k_ahead_record);
            ask_buckets(index, ring, i + k_ahead_buckets);
            ask_chains(index, ring, i + k_ahead_chains);
            ask_objects(index, ring, i + k_ahead_object);
            const link_entry *s = segment_at(index, i);
            if (!s) continue;
            if (!link_segment(widget, index, s->object, ahead_of(ring, i).c)) {
                result = 1;
                break;
            }
        }
    }
    if (result) pfd_store_message(widget, k_no_memory, name);
    free_index(&index);
    return result;
}
