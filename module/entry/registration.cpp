/* registration.cpp: the entry routine: registers the widget class with its
 * callback table, or reuses the registration anchored by an earlier load. */
#include "entry/callbacks.h"
#include "entry/host_ops.h"
#include "entry/module_records.h"

#include <cstring>

namespace {

// Registers the widget class with the host on the first load and reuses that registration on later
// ones. pfd_module_entry passes its record to pfd_register, which asks host_mod_anchor for a block
// under the class's key[1]. A block that is found is copied into the class record; otherwise the
// class and its run-label callback are registered and anchored together. g_anchor_key and
// g_anchor_known carry the key to pfd_class_callback, which returns null until one of these paths
// has succeeded.
constexpr uint32_t k_no_property_sheet = 0x2000;
constexpr uint32_t k_class_flags = 0x1185006;
constexpr uint32_t k_class_flags2 = 0x0C;
constexpr uint32_t k_pool_flags = 0x2006;
constexpr uint32_t k_text_pool_flags = 0x2004;
// Must cover the highest word read from the result, which is index 20 in pfd_first_registration.
constexpr int32_t k_result_words = 21;

// Stored directly behind the class record in the anchor block, where pfd_class_callback reads it
// back.
struct pfd_callback_area {
    host_cb_handle *run_label; /* handle of pfd_run_node_label */
    uint64_t spare;
};
static_assert(sizeof(pfd_callback_area) == PFD_CALLBACK_AREA_SIZE, "callback area");

/* The key the class is anchored under, kept from its registration so that
 * its instances can fetch the anchor. */
uint64_t g_anchor_key = 0;
bool g_anchor_known = false;

bool no_class_object(const host_entry_record *record)
{
    // A missing loader or mode record counts as having a class object, so the class object steps
    // then run.
    const host_loader_context *loader = record->loader;
    return loader && loader->mode_record && (loader->mode_record->flags & HOST_LOADER_NO_CLASS_OBJECT);
}

void *pool1_alloc(size_t size, uint32_t flags)
{
    return pfd_host->pool1->alloc(pfd_host->pool1, size, flags);
}

/* Mark the class object as having no property sheet unless its
 * "usePropertySheet" item says otherwise. */
void pfd_check_property_sheet(host_class_record *cls, host_loader_context *loader)
{
    host_class_object *object = host_obj_find_class(cls->class_name, loader);
    if (!object) return;
    // The value stays 0 when the list or the item is missing, so such a class gets the flag too; a
    // nonzero item leaves the flags alone. The 16 is the length of the item name.
    double value = 0;
    if (host_list *list = host_list_from_id(object->list))
        host_list_get_num(list, "usePropertySheet", 16, &value);
    if (value == 0) object->flags |= k_no_property_sheet;
}

void pfd_build_callback_table(void **table)
{
    // Slots are filled by fixed position up to index 20, so PFD_CALLBACK_SLOTS has to be at least
    // 21.
    std::memset(table, 0, sizeof(void *) * PFD_CALLBACK_SLOTS);
    void *no_op = reinterpret_cast<void *>(pfd_no_op);
    table[0] = reinterpret_cast<void *>(host_cb_default_64);
    table[1] = reinterpret_cast<void *>(host_cb_default_9);
    table[2] = reinterpret_cast<void *>(pfd_repaint);
    table[3] = reinterpret_cast<void *>(pfd_destroy);
    table[4] = reinterpret_cast<void *>(pfd_create_named);
    table[5] = table[6] = table[7] = no_op;
    table[8] = reinterpret_cast<void *>(pfd_child_notify);
    table[9] = reinterpret_cast<void *>(pfd_resize);
    table[10] = reinterpret_cast<void *>(host_cb_default_78);
    table[11] = reinterpret_cast<void *>(pfd_popup_menu);
    table[12] = reinterpret_cast<void *>(pfd_mode_notice);
    table[13] = reinterpret_cast<void *>(pfd_popup_prepare);
    table[14] = table[15] = table[16] = table[17] = no_op;
    table[18] = nullptr;
    table[19] = reinterpret_cast<void *>(pfd_create);
    table[20] = reinterpret_cast<void *>(pfd_duplicate);
}

/* The registration result's words go to the class record's block in the
 * host's order; block word 13 and result word 18 are the host's own. */
void pfd_copy_registration(host_class_record *cls, const uint64_t *result)
{
    for (int i = 0; i <= 10; ++i) cls->registration[i] = result[i];
    // From here the positions diverge: result words 11, 12 and 13 go to block words 12, 14 and 11,
    // and words 14 to 17 move up by one to 15 to 18.
    cls->registration[12] = result[11];
    cls->registration[14] = result[12];
    cls->registration[11] = result[13];
    for (int i = 14; i <= 17; ++i) cls->registration[i + 1] = result[i];
}

/* The class's message reference: message 556/93 copied into the text pool. */
int32_t pfd_build_message_ref(host_class_record *cls)
{
    auto *ref = static_cast<host_message_ref *>(pool1_alloc(40, k_pool_flags));
    if (!ref) return 1;
    char buffer[80];
    int32_t length = host_msg_text(556, 93, buffer, sizeof buffer);
    // A negative length becomes an empty text and one above 80, say 120, is cut to 80, so the copy
    // below stays inside buffer. No terminator is added; ref->length carries the size.
    if (length < 0) length = 0;
    if (length > static_cast<int32_t>(sizeof buffer)) length = sizeof buffer;
    auto *text = static_cast<char *>(pfd_host->pool2->alloc(pfd_host->pool2, static_cast<size_t>(length), k_text_pool_flags));
    if (!text) return 1;
    std::memcpy(text, buffer, static_cast<size_t>(length));
    ref->text = text;
    ref->length = length;
    cls->message_ref = ref;
    return 0;
}

// Fills the record completely before anchoring it, since the anchored copy is what later loads
// start from. Returns the host's code when a host call fails and 1 when an allocation or the
// message reference fails.
int32_t pfd_first_registration(host_class_record *cls)
{
    void *table[PFD_CALLBACK_SLOTS];
    pfd_build_callback_table(table);
    uint64_t result[k_result_words] = {};
    int32_t rc = host_mod_register_class(table, result, PFD_CALLBACK_SLOTS, pfd_current_registry(), pfd_module_handle);
    if (rc != 0) return rc;
    pfd_copy_registration(cls, result);

    auto *class_data = static_cast<uint64_t *>(pool1_alloc(32, k_pool_flags));
    if (!class_data) return 1;
    class_data[0] = result[19];
    class_data[1] = result[20];
    // The anchored copy holds this pointer, not the data, so records filled from the anchor share
    // the one block.
    cls->class_data = class_data;
    cls->default_pair[0] = 8;
    cls->default_pair[1] = 9;

    if (pfd_build_message_ref(cls) != 0) return 1;

    pfd_callback_area area = {};
    rc = host_mod_register_callback(reinterpret_cast<void (*)(void)>(pfd_run_node_label),
                                    pfd_current_registry(), pfd_module_handle, &area.run_label);
    if (rc != 0) return rc;

    auto *anchor = static_cast<uint8_t *>(pool1_alloc(PFD_ANCHOR_BLOCK_SIZE, k_pool_flags));
    if (!anchor) return 1;
    // The record comes first and the callback area follows at sizeof *cls. pfd_reuse_registration
    // and pfd_class_callback rely on these offsets, so the three must change together.
    std::memcpy(anchor, cls, sizeof *cls);
    std::memcpy(anchor + sizeof *cls, &area, sizeof area);
    void *block = anchor;
    rc = host_mod_anchor(1, cls->key[1], &block, PFD_ANCHOR_BLOCK_SIZE);
    /* The host keeps its own copy of the anchored block. */
    host_mem_free(pfd_host->pool1, anchor);
    return rc;
}

/* A later load of the same class: take the anchored registration, keeping
 * this record's own class name, flags and key. */
int32_t pfd_reuse_registration(host_class_record *cls, const void *anchored)
{
    // These fields belong to the current load and must be saved before the copy below overwrites
    // the whole record.
    char name[sizeof cls->class_name];
    uint64_t key[5];
    std::memcpy(name, cls->class_name, sizeof name);
    const uint32_t flags = cls->flags;
    std::memcpy(key, cls->key, sizeof key);
    const uint16_t key_tail = cls->key_tail;

    std::memcpy(cls, anchored, sizeof *cls);

    std::memcpy(cls->class_name, name, sizeof name);
    cls->flags = flags;
    std::memcpy(cls->key, key, sizeof key);
    cls->key_tail = key_tail;
    // The copied record still points at the message reference of the load that anchored it, so
    // this record gets one of its own.
    return pfd_build_message_ref(cls);
}

/* The class handle: the class object's standard item 6, which must resolve. */
int32_t pfd_read_class_handle(host_class_record *cls, host_loader_context *loader)
{
    host_class_object *object = host_obj_find_class(cls->class_name, loader);
    if (!object) return 1;
    host_list *list = host_list_from_id(object->list);
    if (!list) return 1;
    host_list_id handle = 0;
    if (host_list_get_list(list, host_obj_std_name(6), HOST_NAME_NUL, &handle) != 0) return 1;
    // Stored before it is checked: when the handle does not resolve to a list, the function
    // returns 1 with class_handle already set.
    cls->class_handle = handle;
    return host_list_from_id(handle) ? 0 : 1;
}

int32_t pfd_register(host_entry_record *record)
{
    host_class_record *cls = record->class_record;
    host_loader_context *loader = record->loader;
    const bool skip_class_object = no_class_object(record);

    if (!skip_class_object) pfd_check_property_sheet(cls, loader);

    void *anchored = nullptr;
    // A failed query and a null block are treated alike, as a first load. The leading 0 looks the
    // anchor up, whereas pfd_first_registration passes 1 to create it.
    int32_t rc = host_mod_anchor(0, cls->key[1], &anchored, 0) == 0 && anchored
                     ? pfd_reuse_registration(cls, anchored)
                     : pfd_first_registration(cls);
    if (rc != 0) return rc;
    // Published before the class handle is read, so pfd_class_callback can find the anchor even if
    // that later step returns 1.
    g_anchor_key = cls->key[1];
    g_anchor_known = true;

    // Added after either path, because reuse puts back this load's own flags and the anchored copy
    // was taken before these bits were set.
    cls->flags |= k_class_flags;
    cls->flags2 |= k_class_flags2;

    if (!skip_class_object && pfd_read_class_handle(cls, loader) != 0) return 1;

    cls->reserved[0] = nullptr;
    cls->reserved[1] = nullptr;
    cls->mode = 0;
    // Mode 1 needs a class object, a loader and a clear low bit in mode_word: a word of 2 gives 1,
    // a word of 3 leaves 0.
    if (!skip_class_object && loader && !(loader->mode_word & 1u)) cls->mode = 1;
    return 0;
}

} // namespace

host_cb_handle *pfd_class_callback(void)
{
    void *anchored = nullptr;
    // The anchor is looked up again on each call, so no pointer into the host's block is kept
    // between calls.
    if (!g_anchor_known || host_mod_anchor(0, g_anchor_key, &anchored, 0) != 0 || !anchored) return nullptr;
    pfd_callback_area area;
    std::memcpy(&area, static_cast<const uint8_t *>(anchored) + sizeof(host_class_record), sizeof area);
    return area.run_label;
}

/* The class registry current on this thread: the per-thread holder unless it
 * is absent or holds the marker 1. */
host_registry *pfd_current_registry(void)
{
    host_registry_holder *holder = pfd_host->thread_registry;
    if (!holder || !holder->registry || holder->registry == reinterpret_cast<host_registry *>(1))
        holder = pfd_host->global_registry;
    // Null when the thread's holder is unusable and there is no global one either.
    return holder ? holder->registry : nullptr;
}

extern "C" int32_t pfd_module_entry(uint32_t reason, host_entry_record *record)
{
    if (reason == 0 || !record) return 0;
    const int32_t status = pfd_register(record);
    // Failure is reported only through the record's status word; the return value is 0 in either
    // case.
    if (record->status) *record->status = static_cast<uint32_t>(status);
    return 0;
}
