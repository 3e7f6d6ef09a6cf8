/* pools.cpp: allocation of model records from per-kind free lists and the
 * widget's host memory pool. */
#include "model/model.h"

#include <string.h>

namespace {

/* Bytes of a record of a kind; 0 for a kind that does not exist. */
size_t record_size(int32_t kind)
{
    switch (kind) {
    case PFD_REC_ARROW: return sizeof(pfd_arrow);
    case PFD_REC_NODE_GEOM: return sizeof(pfd_node_geom);
    case PFD_REC_ATTACHMENT: return sizeof(pfd_attachment);
    case PFD_REC_OBJECT: return sizeof(pfd_object);
    case PFD_REC_TEXT_LINE: return sizeof(pfd_text_line);
    case PFD_REC_VIEW: return sizeof(pfd_view);
    case PFD_REC_NOTES: return PFD_NOTES_LEN;
    case PFD_REC_NAME_RANGE: return sizeof(pfd_name_range);
    default: return 0;
    }
}

/* The free-list link of a record. Each kind keeps it in a field of its own
 * type; all of them are plain object pointers, read and written here as
 * untyped pointers to the next free record of the same kind. */
void *free_link(int32_t kind, void *record)
{
    switch (kind) {
    case PFD_REC_ARROW: return static_cast<pfd_arrow *>(record)->free_link;
    case PFD_REC_NODE_GEOM: return static_cast<pfd_node_geom *>(record)->free_link;
    case PFD_REC_ATTACHMENT: return static_cast<pfd_attachment *>(record)->next;
    case PFD_REC_OBJECT: return static_cast<pfd_object *>(record)->free_link;
    case PFD_REC_TEXT_LINE: return static_cast<pfd_text_line *>(record)->free_link;
    case PFD_REC_VIEW: return static_cast<pfd_view *>(record)->link;
    case PFD_REC_NAME_RANGE: return static_cast<pfd_name_range *>(record)->next;
    default: return nullptr;
    }
}

void set_free_link(int32_t kind, void *record, void *next)
{
    switch (kind) {
    case PFD_REC_ARROW: static_cast<pfd_arrow *>(record)->free_link = static_cast<pfd_arrow *>(next); break;
    case PFD_REC_NODE_GEOM:
        static_cast<pfd_node_geom *>(record)->free_link = static_cast<pfd_node_geom *>(next);
        break;
    case PFD_REC_ATTACHMENT:
        static_cast<pfd_attachment *>(record)->next = static_cast<pfd_attachment *>(next);
        break;
    case PFD_REC_OBJECT: static_cast<pfd_object *>(record)->free_link = static_cast<pfd_object *>(next); break;
    case PFD_REC_TEXT_LINE:
        static_cast<pfd_text_line *>(record)->free_link = static_cast<pfd_text_line *>(next);
        break;
    case PFD_REC_VIEW: static_cast<pfd_view *>(record)->link = static_cast<pfd_view *>(next); break;
    case PFD_REC_NAME_RANGE:
        static_cast<pfd_name_range *>(record)->next = static_cast<pfd_name_range *>(next);
        break;
    default: break;
    }
}

/* A notes block is never recycled: each one is a fresh all-blank block. */
void *new_notes_block(pfd_defaults *defaults)
{
    void *block = host_mem_pool_alloc(defaults->record_pool, PFD_NOTES_LEN);
    if (block) memset(block, ' ', PFD_NOTES_LEN);
    return block;
}

void *pop_free_record(pfd_defaults *defaults, int32_t kind)
{
    void *record = defaults->free_lists[kind];
    if (!record) return nullptr;
    defaults->free_lists[kind] = free_link(kind, record);
    set_free_link(kind, record, nullptr);
    return record;
}

}  // namespace

void *pfd_alloc(pfd_defaults *defaults, int32_t kind)
{
    if (!defaults || record_size(kind) == 0) return nullptr;
    if (kind == PFD_REC_NOTES) return new_notes_block(defaults);

    void *record = pop_free_record(defaults, kind);
    if (!record) record = host_mem_pool_alloc(defaults->record_pool, record_size(kind));
    if (record && kind == PFD_REC_VIEW) {
        pfd_view *view = static_cast<pfd_view *>(record);
        memset(view->in_name, ' ', sizeof view->in_name);
        memset(view->out_name, ' ', sizeof view->out_name);
    }
    return record;
}

void pfd_free_record(pfd_defaults *defaults, int32_t kind, void *record)
{
    if (!defaults || !record || record_size(kind) == 0) return;
    if (kind == PFD_REC_NOTES) {
        host_mem_pool_free(defaults->record_pool, record);
        return;
    }
    memset(record, 0, record_size(kind));
    set_free_link(kind, record, defaults->free_lists[kind]);
    defaults->free_lists[kind] = record;
}

bool pfd_room_for_one(pfd_defaults *defaults, void **array, int32_t count, int32_t *capacity, size_t size)
{
    if (count < *capacity) return true;
    const int32_t grown = *capacity ? *capacity * 2 : 256;
    void *moved = host_mem_pool_alloc(defaults->record_pool, size * static_cast<size_t>(grown));
    if (!moved) return false;
    if (*array) {
        memcpy(moved, *array, size * static_cast<size_t>(count));
        host_mem_pool_free(defaults->record_pool, *array);
    }
    *array = moved;
    *capacity = grown;
    return true;
}
