/* create.cpp: the create callbacks (plain, named and duplicate) and the
 * registration routine lent to the host while an instance is made. */
#include "entry/callbacks.h"
#include "entry/instance.h"
#include "store/store.h"
#include "text/fixed_text.h"

#include <cstring>

namespace {

// Makes widget instances by three routes: plain, named and duplicate. Each route takes a widget
// block and a defaults block from the widget object's pool, links them, has the host create the
// instance around the widget, and then adopts the result. The plain and named routes lend the host
// pfd_register_table during that creation call and report failures through creation_failed. The
// duplicate route lends nothing, fails without a message, and then carries the source's names,
// diagram and options over to the copy.
constexpr uint32_t k_block_flags = 0x2006;
constexpr int32_t k_code_registration = 1;
constexpr int32_t k_code_no_memory = 3;
constexpr int32_t k_code_cannot_draw = 5;
constexpr int32_t k_code_empty_list = 15;

/* The per-instance method tables: with and without the query entry. */
void *const k_method_table[PFD_METHOD_TABLE_SLOTS] = {
    reinterpret_cast<void *>(pfd_method_dispatch), reinterpret_cast<void *>(pfd_query),
    reinterpret_cast<void *>(pfd_event), nullptr, nullptr, nullptr};
// pfd_duplicate hands this table to the host, so a copied instance has no pfd_query entry.
void *const k_method_table_no_query[PFD_METHOD_TABLE_SLOTS] = {
    reinterpret_cast<void *>(pfd_method_dispatch), nullptr, reinterpret_cast<void *>(pfd_event), nullptr, nullptr,
    nullptr};
/* Travels with the method table; never filled. */
uint64_t k_zero_record[5] = {};

bool device_cannot_draw(void)
{
    const host_device *device = host_gfx_device();
    // A missing device and one with a zero width or height count as unable to draw, just like one
    // that carries the flag.
    return !device || (device->flags & HOST_DEV_CANNOT_DRAW) || device->width == 0 || device->height == 0;
}

struct blocks {
    pfd_widget *widget;
    pfd_defaults *defaults;
};

blocks allocate_blocks(host_widget_object *hwo)
{
    // Without a pool both pointers stay null, and one allocation can fail while the other
    // succeeds. Callers therefore test both pointers and pass the pair to release_blocks as it is.
    blocks b = {nullptr, nullptr};
    if (!hwo || !hwo->pool) return b;
    b.widget = static_cast<pfd_widget *>(host_mem_alloc(hwo->pool, sizeof(pfd_widget), k_block_flags));
    b.defaults = static_cast<pfd_defaults *>(host_mem_alloc(hwo->pool, sizeof(pfd_defaults), k_block_flags));
    return b;
}

void release_blocks(host_widget_object *hwo, blocks b)
{
    if (!hwo || !hwo->pool) return;
    // The list hangs from the defaults block, so it has to go before that block is freed.
    if (b.defaults && b.defaults->list) host_list_delete(b.defaults->list);
    if (b.widget) host_mem_free(hwo->pool, b.widget);
    if (b.defaults) host_mem_free(hwo->pool, b.defaults);
}

/* The name fields start blank, their numbers 0; the links are set. */
void link_blocks(blocks b, host_widget_object *hwo, host_region *region)
{
    pfd_widget *w = b.widget;
    w->defaults = b.defaults;
    w->state = 1;
    std::memset(w->data_name, ' ', sizeof w->data_name);
    std::memset(w->out_name, ' ', sizeof w->out_name);
    std::memset(w->saved_data_name, ' ', sizeof w->saved_data_name);
    std::memset(w->saved_out_name, ' ', sizeof w->saved_out_name);
    w->dtype = w->otype = w->saved_dtype = w->saved_otype = 0;
    // -1 means that nothing is selected; 0 would already stand for one selected object.
    w->selection_count = -1;
    pfd_record_host(w, hwo, region);
}

/* Items every new instance list starts with. */
void write_instance_items(host_list *list)
{
    host_list_insert_num(list, host_obj_std_name(5), HOST_NAME_NUL, 0, HOST_POS_END);
    // The attribute is addressed by end position and so falls on the item inserted just above.
    // Another item appended between the two calls would receive it instead.
    host_list_set_attr(list, HOST_POS_END, 32, 32, nullptr, 0);
    host_list_set_ref(list, host_obj_std_name(21), HOST_NAME_NUL, nullptr);
}

void write_frame_name(host_list *list, const host_widget_object *hwo)
{
    char name[84];
    pfd_frame_entry_name(hwo, name);
    host_list_set_char(list, "FNAME", 5, name, sizeof name);
}

// Reports the code to the host, gives the blocks back and clears the region's link so that it does
// not keep a failed instance. The pair may hold nulls, as when the device check fails before
// allocation. The null result lets pfd_create return this call directly, while pfd_create_named
// ignores it and returns the code itself.
host_instance *creation_failed(host_widget_object *hwo, host_region *region, blocks b, int32_t code)
{
    host_obj_create_failed(hwo, 532, code);
    release_blocks(hwo, b);
    if (region) region->instance = nullptr;
    return nullptr;
}

void adopt_instance(pfd_widget *widget, host_instance *instance)
{
    // A null instance is accepted and leaves the list id 0.
    widget->instance = instance;
    widget->instance_list = instance ? instance->list : 0;
}

/* One option item: flags, counts and factors alike are stored as numbers. */
struct option_item {
    template <typename T>
    option_item(const char *n, T v) : name(n), value(static_cast<double>(v)) {}
    const char *name;
    double value;
};

/* The option items of a copied instance, in the order the host reads them. */
void write_copy_options(host_list *list, const pfd_widget *w)
{
    // pfd_duplicate passes the source widget here, so the values come from the source and not from
    // the freshly linked blocks of the copy. The defaults must not be null; the caller tests that
    // first.
    const pfd_defaults *d = w->defaults;
    const option_item items[] = {
        {"RTEDIT", w->edit_mode},      {"RTSAVE", w->confirm},
        {"COPYTEXT", d->copytext},     {"COPYSUBS", d->copysubs},
        {"COPYJOIN", d->copyjoin},     {"JOINFROM", d->join_from},
        {"JOINTO", d->join_to},        {"COPYHIER", d->copyhier},
        {"DISPTEXT", d->disptext},     {"DISPBRKS", d->dispbrks},
        {"SCALEOPT", d->scaleopt},     {"FACTOR", w->factor},
        {"PSINC", w->psinc},           {"AUTOSAVE", w->autosave},
        {"SHADOW", d->style_width},    {"ALENGTH", d->arrow_length},
        {"AWIDTH", d->arrow_width},    {"PASSIVE", w->passive},
        {"TRCKHOT", d->trckhot},       {"TRCKOBJ", w->trckobj},
    };
    for (const option_item &it : items)
        host_list_set_num(list, it.name, static_cast<int32_t>(std::strlen(it.name)), it.value);
    // The device names sit in fixed-size fields, so their used length is measured and passed
    // along.
    host_list_set_char(list, "DEVICED", 7, d->deviced, pfd_text_length(d->deviced, sizeof d->deviced));
    host_list_set_char(list, "DEVICEN", 7, d->devicen, pfd_text_length(d->devicen, sizeof d->devicen));
}

} // namespace

host_instance *pfd_create(host_widget_object *hwo, host_region *region, void *creation, void *)
{
    blocks none = {nullptr, nullptr};
    // The device is tested before anything is allocated, so this failure has no blocks to give
    // back.
    if (device_cannot_draw()) return creation_failed(hwo, region, none, k_code_cannot_draw);

    blocks b = allocate_blocks(hwo);
    if (!b.widget || !b.defaults) return creation_failed(hwo, region, b, k_code_no_memory);
    link_blocks(b, hwo, region);
    // pfd_destroy clears this flag again on the widget's region.
    host_win_set_flag(region, 0x80000u, 1);

    host_cb_handle *lent = nullptr;
    int32_t rc = host_mod_register_callback(reinterpret_cast<void (*)(void)>(pfd_register_table),
                                            pfd_current_registry(), pfd_module_handle, &lent);
    if (rc != 0) {
        host_msg_status(rc);
        return creation_failed(hwo, region, b, k_code_registration);
    }
    host_instance *instance = nullptr;
    rc = host_obj_create_instance(hwo, region, creation, &instance, hwo->pool, b.widget, k_method_table,
                                  k_zero_record, lent);
    // The lent handle is given back before the result is looked at, so success and failure both
    // release it.
    host_mod_release_callback(lent);
    // A result of 0 without an instance is reported as no memory, code 3, so a failure never
    // carries code 0.
    if (rc != 0 || !instance) return creation_failed(hwo, region, b, rc != 0 ? rc : k_code_no_memory);
    adopt_instance(b.widget, instance);

    host_win_set_flag2(region, 0x4000u | 0x100000u, 1);
    host_list *list = host_list_from_id(instance->list);
    if (list) write_instance_items(list);
    // This runs after the standard items are written, so a list that is still empty means that
    // writing them had no effect.
    if (!list || host_list_count(list) <= 0) return creation_failed(hwo, region, b, k_code_empty_list);

    const host_device *device = host_gfx_device();
    // Colour depth 0 adds 0x10801 to the 0x100 set below, which makes 0x10901 together; other
    // depths get 0x100 alone.
    if (device && device->colour_depth == 0) instance->flags |= 0x10801u;
    instance->flags |= 0x100u;
    if (hwo->window) hwo->window->flags |= 0x400u;
    write_frame_name(list, hwo);
    return instance;
}

int32_t pfd_create_named(host_widget_object *hwo, void *creation, void *, host_region *region, char *name_buffer)
{
    // The buffer is emptied first, so an exit before the name is read leaves an empty string
    // behind.
    if (name_buffer) name_buffer[0] = '\0';
    blocks b = allocate_blocks(hwo);
    if (!b.widget || !b.defaults) {
        creation_failed(hwo, region, b, k_code_no_memory);
        return k_code_no_memory;
    }
    // This case returns 0 although no instance is made. The blocks are already allocated by now
    // and must be released here.
    if (hwo->mode_record && (hwo->mode_record->flags & HOST_LOADER_NO_CLASS_OBJECT)) {
        release_blocks(hwo, b);
        return 0;
    }
    link_blocks(b, hwo, region);

    host_cb_handle *lent = nullptr;
    int32_t rc = host_mod_register_callback(reinterpret_cast<void (*)(void)>(pfd_register_table),
                                            pfd_current_registry(), pfd_module_handle, &lent);
    if (rc != 0) {
        host_msg_status(rc);
        creation_failed(hwo, region, b, k_code_registration);
        return k_code_registration;
    }
    host_instance *instance = nullptr;
    rc = host_obj_create_instance_named(hwo, creation, region, &instance, hwo->pool, b.widget, k_method_table,
                                        k_zero_record, lent);
    host_mod_release_callback(lent);

    /* The instance's name, whatever the creation's result. */
    host_list *list = instance ? host_list_from_id(instance->list) : nullptr;
    if (list && name_buffer) {
        char name[84];
        int32_t length = 0;
        if (host_list_get_char(list, host_obj_std_name(44), HOST_NAME_NUL, name, sizeof name, &length) == 0) {
            // The reported length can exceed the buffer, so it is cut to 84 before it is used for
            // measuring and copying.
            if (length > static_cast<int32_t>(sizeof name)) length = sizeof name;
            length = pfd_text_length(name, length);
            std::memcpy(name_buffer, name, static_cast<size_t>(length));
            // A name that fills all 84 characters puts the terminator at index 84, so the caller's
            // buffer needs room for 85.
            name_buffer[length] = '\0';
        }
    }
    if (rc != 0 || !instance) {
        creation_failed(hwo, region, b, rc != 0 ? rc : k_code_no_memory);
        return rc != 0 ? rc : k_code_no_memory;
    }
    adopt_instance(b.widget, instance);
    // A missing list is tolerated here and its items are skipped, whereas pfd_create treats it as
    // a failure.
    if (list) {
        write_frame_name(list, hwo);
        write_instance_items(list);
    }
    if (region) {
        region->default_pair[0] = 8;
        region->default_pair[1] = 9;
    }
    host_win_set_flag2(region, 0x4000u, 1);
    if (hwo->window) hwo->window->flags |= 0x400u;
    return 0;
}

// Copies an instance. A failure releases the blocks and returns null without telling the host. A
// source that has no widget still gives a valid instance, with blank names and no diagram or
// options carried over.
host_instance *pfd_duplicate(host_widget_object *hwo, void *source, void *creation, host_region *region)
{
    blocks b = allocate_blocks(hwo);
    if (!b.widget || !b.defaults) {
        release_blocks(hwo, b);
        return nullptr;
    }
    link_blocks(b, hwo, region);
    host_instance *instance = nullptr;
    int32_t rc = host_obj_create_copy(hwo, source, creation, region, &instance, hwo->pool, b.widget,
                                      k_method_table_no_query, k_zero_record);
    if (rc != 0 || !instance) {
        release_blocks(hwo, b);
        return nullptr;
    }
    adopt_instance(b.widget, instance);
    instance->flags |= 4u;
    if (region) region->instance = instance;

    pfd_widget *copy = b.widget;
    const pfd_widget *original = pfd_widget_of(static_cast<host_instance *>(source));
    if (!original) return instance;
    std::memcpy(copy->data_name, original->data_name, sizeof copy->data_name);
    std::memcpy(copy->out_name, original->out_name, sizeof copy->out_name);
    copy->dtype = original->dtype;
    copy->otype = original->otype;
    // The saved names are taken from the source's current names and not from its saved ones, so
    // the copy starts with both sets in agreement.
    std::memcpy(copy->saved_data_name, original->data_name, sizeof copy->saved_data_name);
    std::memcpy(copy->saved_out_name, original->out_name, sizeof copy->saved_out_name);
    copy->saved_dtype = original->dtype;
    copy->saved_otype = original->otype;

    /* The source's diagram goes into the copy's storage: the copy's output,
     * written from the source's objects. */
    if (original->first_object && original->defaults) {
        // The writer is a shallow copy: it shares the source's objects and defaults but carries
        // the new instance, list and output name. pfd_save thus reads the source's diagram and
        // works under the copy's identity, and whatever it changes in the writer's own fields is
        // dropped with the writer.
        pfd_widget writer = *original;
        writer.instance = instance;
        writer.instance_list = instance->list;
        std::memcpy(writer.out_name, copy->out_name, sizeof writer.out_name);
        writer.otype = copy->otype;
        pfd_save(&writer, 1);
    }
    if (original->defaults) {
        host_list *list = host_list_from_id(instance->list);
        if (list) write_copy_options(list, original);
    }
    return instance;
}

// Registers the class table named in the entry record and stores the resulting output under the
// given name in the target list. It returns -1 for a missing record or a failed registration.
// Without a target the registration still takes place and the result is 0.
int32_t pfd_register_table(host_list *target, const char *name, int32_t name_length, void *entry_record)
{
    // The host's record is read through this layout: a table pointer followed by six 8-byte words,
    // 56 bytes with 64-bit pointers. The memset below clears the last 48 of them, so the record
    // must be at least that large.
    struct lent_entry {
        void *const *table;
        uint64_t output[6];
    };
    auto *entry = static_cast<lent_entry *>(entry_record);
    if (!entry) return -1;
    std::memset(entry->output, 0, sizeof entry->output);
    const int32_t rc = host_mod_register_class(entry->table, entry->output, 5, pfd_current_registry(),
                                               pfd_module_handle);
    if (rc != 0) {
        host_msg_status(rc);
        return -1;
    }
    if (!target) return 0;
    // The list receives the address of the output inside the caller's record, so the record has to
    // stay in place as long as the item is used.
    return host_list_set_ptr(target, name, name_length, entry->output);
}
