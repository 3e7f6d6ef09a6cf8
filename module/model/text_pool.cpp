/* text_pool.cpp: the widget's text arena: reserving room (with compaction
 * into a new block), releasing and appending object text runs, and the root
 * list the compaction walks. */
#include "model/model.h"

#include <stdint.h>
#include <string.h>

namespace {

/* The pool is doubled once more than this share of it is in use, so that a
 * text being typed does not compact the whole pool at every keystroke. */
constexpr int64_t k_grow_used_num = 3;
constexpr int64_t k_grow_used_den = 4;

/* A new block being filled with the runs of the old one. */
struct copy_target {
    char *block;
    int64_t used;
};

inline pfd_arrow *arrow_of(pfd_object *object)
{
    return object->type == PFD_T_ARROW ? static_cast<pfd_arrow *>(object->geom) : nullptr;
}

/* ---- Measuring and copying runs -------------------------------------------- */

/* Visit every object whose text the pool holds, in walk order: the list, each
 * arrow's further segments right after its first, and each node's
 * sub-diagram right after the node. */
template <class Visit>
void walk_list(pfd_object *first, Visit &visit);

template <class Visit>
void walk_one(pfd_object *object, Visit &visit)
{
    visit(object);
    if (const pfd_arrow *arrow = arrow_of(object)) {
        while (arrow && arrow->next_seg) {
            pfd_object *segment = arrow->next_seg;
            visit(segment);
            arrow = arrow_of(segment);
        }
        return;
    }
    if (object->subdiagram) walk_list(object->subdiagram->first, visit);
}

template <class Visit>
void walk_list(pfd_object *first, Visit &visit)
{
    for (pfd_object *object = first; object; object = object->next) walk_one(object, visit);
}

/* Every run once, the editing object's own run last so that it ends at the
 * top and can grow in place. An editing object outside the diagram (one
 * being made) brings its own sub-diagram or chain along. */
template <class Visit>
void visit_all_runs(pfd_widget *widget, pfd_object *editing, Visit &visit)
{
    bool reached = false;
    auto others = [&](pfd_object *object) {
        if (object == editing) {
            reached = true;
            return;
        }
        visit(object);
    };
    walk_list(pfd_root_list(widget), others);
    if (!editing) return;
    if (!reached) walk_one(editing, others);
    visit(editing);
}

void copy_run(copy_target &target, pfd_object *object)
{
    if (!object->text) return;
    char *destination = target.block + target.used;
    if (object->text_size > 0) memcpy(destination, object->text, static_cast<size_t>(object->text_size));
    object->text = destination;
    target.used += object->text_size > 0 ? object->text_size : 0;
}

/* ---- Sizing ---------------------------------------------------------------- */

/* The size a reserve asks for first and the size it falls back to. */
struct reserve_sizes {
    int64_t grown;
    int64_t fallback;
};

reserve_sizes sizes_for(const pfd_text_pool &pool, int64_t wanted)
{
    const int64_t size = pool.size > 0 ? pool.size : PFD_TEXT_POOL_INITIAL;
    const int64_t available = static_cast<int64_t>(pool.free_bytes) + pool.garbage;
    if (wanted > available) {
        const int64_t k = (wanted - available + size - 1) / size;
        return {size * (k + 2), size + k};
    }
    const int64_t in_use = size - available;
    const bool crowded = in_use * k_grow_used_den > size * k_grow_used_num;
    return {crowded ? 2 * size : size, size};
}

bool fits_int32(int64_t value) { return value > 0 && value <= INT32_MAX; }

/* A block for the compacted pool, or null when the host refuses both sizes.
 * The fallback is tried only when it can hold the live text and the request. */
char *new_block(pfd_defaults *defaults, reserve_sizes sizes, int64_t needed, int64_t *size)
{
    if (fits_int32(sizes.grown)) {
        if (void *block = host_mem_pool_alloc(defaults->text_pool_storage, static_cast<size_t>(sizes.grown))) {
            *size = sizes.grown;
            return static_cast<char *>(block);
        }
    }
    if (!fits_int32(sizes.fallback) || sizes.fallback < needed) return nullptr;
    void *block = host_mem_pool_alloc(defaults->text_pool_storage, static_cast<size_t>(sizes.fallback));
    if (!block) return nullptr;
    *size = sizes.fallback;
    return static_cast<char *>(block);
}

}  // namespace

/* ---- Reserve, release, append ------------------------------------------------ */

int32_t pfd_text_reserve(pfd_widget *widget, pfd_object *editing, int32_t count)
{
    if (!widget || !widget->defaults) return 1;
    pfd_defaults *defaults = widget->defaults;
    pfd_text_pool &pool = defaults->text_pool;
    const int64_t wanted = count > 0 ? count : 0;

    // The walk reaches the list on screen only through its parent's view.
    pfd_sync_view_head(widget);

    int64_t live = 0;
    auto measure = [&](const pfd_object *object) {
        if (object->text && object->text_size > 0) live += object->text_size;
    };
    visit_all_runs(widget, editing, measure);

    int64_t size = 0;
    char *block = new_block(defaults, sizes_for(pool, wanted), live + wanted, &size);
    if (!block) return 1;
    if (size < live + wanted) {
        // Only an inconsistent pool (runs larger than its accounting) gets here.
        host_mem_pool_free(defaults->text_pool_storage, block);
        return 1;
    }

    copy_target target{block, 0};
    auto copy = [&](pfd_object *object) { copy_run(target, object); };
    visit_all_runs(widget, editing, copy);

    if (pool.start) host_mem_pool_free(defaults->text_pool_storage, pool.start);
    pool.start = block;
    pool.size = static_cast<int32_t>(size);
    pool.top = static_cast<int32_t>(target.used);
    pool.free_bytes = static_cast<int32_t>(size - target.used);
    pool.garbage = 0;
    return 0;
}

void pfd_text_release(pfd_widget *widget, pfd_object *object)
{
    if (!widget || !widget->defaults || !object || !object->text) return;
    pfd_text_pool &pool = widget->defaults->text_pool;
    const int32_t size = object->text_size > 0 ? object->text_size : 0;
    const bool in_pool = pool.start && object->text >= pool.start && object->text + size <= pool.start + pool.top;
    if (in_pool) {
        const int32_t offset = static_cast<int32_t>(object->text - pool.start);
        if (offset + size == pool.top) {
            memset(object->text, 0, static_cast<size_t>(size));
            pool.top = offset;
            pool.free_bytes += size;
        } else {
            pool.garbage += size;
        }
    }
    object->text = nullptr;
    object->text_size = 0;
}

void pfd_text_append(pfd_widget *widget, pfd_object *object, const char *bytes, int32_t length)
{
    if (!widget || !widget->defaults || !object || length <= 0 || !bytes) return;
    pfd_text_pool &pool = widget->defaults->text_pool;
    if (!pool.start || length > pool.free_bytes) return;
    char *top = pool.start + pool.top;
    // A run that ends at the top may grow in place; any other run would be
    // split from its new bytes.
    const bool extends = object->text && object->text + object->text_size == top;
    if (object->text && !extends) return;

    memmove(top, bytes, static_cast<size_t>(length));
    if (!extends) {
        object->text = top;
        object->text_size = 0;
    }
    object->text_size += length;
    pool.top += length;
    pool.free_bytes -= length;
}

/* ---- The root list ------------------------------------------------------------ */

pfd_object *pfd_root_list(pfd_widget *widget)
{
    if (!widget) return nullptr;
    pfd_view *entry = widget->drill_stack;
    if (!entry) return widget->first_object;
    while (entry->link) entry = entry->link;
    return entry->first;
}

void pfd_sync_view_head(pfd_widget *widget)
{
    if (!widget || !widget->view_node || !widget->view_node->subdiagram) return;
    widget->view_node->subdiagram->first = widget->first_object;
}
