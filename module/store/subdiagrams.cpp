/* subdiagrams.cpp: giving a loaded diagram its sub-diagrams. The list form
 * and the table form store every view's objects in one sequence, each object
 * naming its view; a node names the view of its sub-diagram. Objects move
 * into the sub-diagram of the first node that names their view, keeping
 * their order. A sub-diagram kept in an entry of its own is loaded from that
 * entry, as if the user had drilled into its node. */
#include "store/store_internal.h"

#include "text/fixed_text.h"

#include <string.h>

namespace {

constexpr int32_t k_no_memory = 305;
constexpr int32_t k_deepest_entry = 64;  /* sub-diagrams in entries of their own, one inside the next */

/* ---- Moving objects into inline sub-diagrams ------------------------------------------ */

struct view_slot {
    int32_t view;                    /* key */
    int32_t node;                    /* object index; -1: empty slot */
};

/* What placing asks of one object, gathered in the one walk along the list:
 * the later steps read these in order instead of the objects themselves. */
enum holds { HOLDS_NOTHING, HOLDS_INLINE, HOLDS_LINKED };

struct placed {
    pfd_object *object;
    int32_t view;                    /* the view the object is in */
    int32_t parent;                  /* union-find: the node it went into, or itself */
    int32_t subview;                 /* a node's: the view of its sub-diagram */
    int32_t holds;                   /* a node's sub-diagram: none, inline or in an entry of its own */
};

struct placing {
    pfd_defaults *defaults;
    int32_t count;
    int32_t inline_count;            /* nodes with a sub-diagram inline: the keys of slots */
    placed *objects;                 /* list order */
    pfd_object **tail;               /* per node: the last object of its sub-diagram */
    view_slot *slots;
    uint32_t mask;
    int32_t *linked;                 /* nodes whose sub-diagram is in an entry of its own */
    int32_t linked_count;
    void *block;                     /* tail, slots and linked */
};

uint32_t slot_of(const placing &p, int32_t view)
{
    uint32_t h = static_cast<uint32_t>(view) * 2654435761u;
    for (uint32_t i = h & p.mask;; i = (i + 1) & p.mask)
        if (p.slots[i].node < 0 || p.slots[i].view == view) return i;
}

bool is_inline(const pfd_view *view) { return pfd_text_all(' ', view->in_name, PFD_NAME_LEN) != 0; }

/* The objects from `first` up to `end` into p->objects, which grows by
 * doubling; false when memory is refused. */
bool gather(placing *p, pfd_object *first, pfd_object *end)
{
    int32_t capacity = 0;
    for (pfd_object *o = first; o && o != end; o = o->next) {
        void *objects = p->objects;
        if (!pfd_room_for_one(p->defaults, &objects, p->count, &capacity, sizeof(placed))) return false;
        p->objects = static_cast<placed *>(objects);
        const int32_t i = p->count++;
        const pfd_view *view = pfd_store_view(o);
        const int32_t holds = !view ? HOLDS_NOTHING : is_inline(view) ? HOLDS_INLINE : HOLDS_LINKED;
        p->objects[i] = placed{o, o->view, i, o->subview, holds};
        p->inline_count += holds == HOLDS_INLINE;
    }
    return true;
}

bool prepare(pfd_widget *widget, placing *p, pfd_object *first, pfd_object *end)
{
    p->defaults = widget->defaults;
    if (!gather(p, first, end)) return false;
    const int32_t count = p->count;
    uint32_t capacity = 16;
    while (capacity < 2u * static_cast<uint32_t>(p->inline_count) + 2) capacity <<= 1;
    const size_t bytes = sizeof(view_slot) * capacity + (sizeof(pfd_object *) + sizeof(int32_t)) * count;
    p->block = host_mem_pool_alloc(p->defaults->record_pool, bytes);
    if (!p->block) return false;
    char *at = static_cast<char *>(p->block);
    p->slots = reinterpret_cast<view_slot *>(at);
    at += sizeof(view_slot) * capacity;
    p->tail = reinterpret_cast<pfd_object **>(at);
    at += sizeof(pfd_object *) * count;
    p->linked = reinterpret_cast<int32_t *>(at);
    p->mask = capacity - 1;
    for (uint32_t i = 0; i < capacity; ++i) p->slots[i].node = -1;

    for (int32_t i = 0; i < count; ++i) {
        const placed &o = p->objects[i];
        if (o.holds == HOLDS_LINKED) p->linked[p->linked_count++] = i;
        if (o.holds != HOLDS_INLINE) continue;
        view_slot &slot = p->slots[slot_of(*p, o.subview)];
        if (slot.node >= 0) continue;  /* the first node naming a view takes it */
        slot.view = o.subview;
        slot.node = i;
    }
    return true;
}

void release(placing &p)
{
    if (p.block) host_mem_pool_free(p.defaults->record_pool, p.block);
    if (p.objects) host_mem_pool_free(p.defaults->record_pool, p.objects);
}

int32_t root_of(placing &p, int32_t i)
{
    int32_t root = i;
    while (p.objects[root].parent != root) root = p.objects[root].parent;
    while (p.objects[i].parent != root) {
        const int32_t next = p.objects[i].parent;
        p.objects[i].parent = root;
        i = next;
    }
    return root;
}

void unlink(pfd_widget *widget, pfd_object *o)
{
    if (o->prev) o->prev->next = o->next;
    else if (widget->first_object == o) widget->first_object = o->next;
    if (o->next) o->next->prev = o->prev;
    o->prev = o->next = nullptr;
}

void move_into(placing &p, pfd_widget *widget, int32_t i, int32_t node_index)
{
    pfd_object *o = p.objects[i].object;
    pfd_object *node = p.objects[node_index].object;
    pfd_view *view = node->subdiagram;
    unlink(widget, o);
    pfd_object *&tail = p.tail[node_index];
    if (!view->first) tail = nullptr;
    o->prev = tail;
    if (tail) tail->next = o; else view->first = o;
    tail = o;
    for (pfd_object *segment = o; segment; segment = pfd_store_next_segment(segment)) segment->sub_parent = node;
    if (o->type == PFD_T_TITLE && !view->title) view->title = o;
    p.objects[i].parent = node_index;
}

void move_inline_objects(placing &p, pfd_widget *widget)
{
    for (int32_t i = 0; i < p.count; ++i) {
        const view_slot &slot = p.slots[slot_of(p, p.objects[i].view)];
        const int32_t node = slot.node;
        if (node < 0 || node == i) continue;
        /* An object never goes below itself (ill-made views that name each other). */
        if (root_of(p, node) == i) continue;
        move_into(p, widget, i, node);
    }
    pfd_sync_view_head(widget);
}

/* ---- Sub-diagrams in entries of their own ------------------------------------------------ */

pfd_object *first_title(pfd_object *first)
{
    for (pfd_object *o = first; o; o = o->next)
        if (o->type == PFD_T_TITLE) return o;
    return nullptr;
}

/* An entry that is being loaded already (one that names itself, directly or
 * through others) is not loaded again; nor is one nested too deep. */
bool may_load(const pfd_widget *widget, const pfd_view *view)
{
    if (pfd_text_compare(view->in_name, PFD_NAME_LEN, widget->data_name, PFD_NAME_LEN) == 0) return false;
    int32_t depth = 0;
    for (const pfd_view *entry = widget->drill_stack; entry; entry = entry->link, ++depth) {
        if (depth >= k_deepest_entry) return false;
        if (pfd_text_compare(view->in_name, PFD_NAME_LEN, entry->in_name, PFD_NAME_LEN) == 0) return false;
    }
    return true;
}

void drop_view(pfd_widget *widget, pfd_object *node)
{
    pfd_free_record(widget->defaults, PFD_REC_VIEW, node->subdiagram);
    node->subdiagram = nullptr;
}

/* Load the node's sub-diagram from its entry; a view that read nothing is
 * dropped. False when memory ran out. */
bool load_linked(pfd_widget *widget, pfd_object *node)
{
    pfd_view *view = node->subdiagram;
    if (!may_load(widget, view)) {
        drop_view(widget, node);
        return true;
    }
    if (!pfd_load_subdiagram(widget, node, view->kind, view->in_name, widget->in_list)) return false;
    if (!view->first) drop_view(widget, node);
    return true;
}

}  // namespace

bool pfd_load_subdiagram(pfd_widget *widget, pfd_object *node, double kind, const char *in_name, host_list_id list)
{
    pfd_defaults *d = widget->defaults;
    pfd_view *view = node->subdiagram;
    auto *entry = static_cast<pfd_view *>(pfd_alloc(d, PFD_REC_VIEW));
    if (!entry) return false;
    entry->first = widget->first_object;
    entry->title = widget->title_object;
    entry->node = node;
    entry->kind = widget->dtype;
    memcpy(entry->in_name, widget->data_name, PFD_NAME_LEN);
    memcpy(entry->out_name, widget->out_name, PFD_NAME_LEN);
    entry->link = widget->drill_stack;

    pfd_object *view_node = widget->view_node, *current = widget->current_object;
    const host_list_id in_list = widget->in_list;
    const uint8_t title_on = d->title_on;
    widget->drill_stack = entry;
    widget->view_node = node;
    widget->first_object = nullptr;
    widget->title_object = nullptr;
    widget->dtype = kind;
    memcpy(widget->data_name, in_name, PFD_NAME_LEN);
    widget->in_list = list;
    view->first = nullptr;

    pfd_load(widget);
    view->first = widget->first_object;
    view->title = first_title(view->first);

    widget->first_object = entry->first;
    widget->title_object = entry->title;
    widget->dtype = entry->kind;
    memcpy(widget->data_name, entry->in_name, PFD_NAME_LEN);
    widget->in_list = in_list;
    widget->view_node = view_node;
    widget->current_object = current;
    widget->drill_stack = entry->link;
    d->title_on = title_on;
    pfd_free_record(d, PFD_REC_VIEW, entry);
    return true;
}

int32_t pfd_place_subdiagrams(pfd_widget *widget, pfd_object *first, pfd_object *end, pfd_store_name name)
{
    placing p{};
    if (!prepare(widget, &p, first, end)) {
        release(p);
        pfd_store_message(widget, k_no_memory, name);
        return 1;
    }
    move_inline_objects(p, widget);
    int32_t result = 0;
    for (int32_t k = 0; k < p.linked_count && result == 0; ++k) {
        if (!load_linked(widget, p.objects[p.linked[k]].object)) {
            pfd_store_message(widget, k_no_memory, name);
            result = 1;
        }
    }
    release(p);
    return result;
}
