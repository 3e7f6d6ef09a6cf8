/* targets.cpp: the places a diagram list lives, opened for a save and let
 * go after it, and the diagram child of a composite catalog entry. */
#include "store/targets.h"

#include "text/fixed_text.h"

#include <string.h>

namespace {

constexpr int32_t k_deep = 64;        /* lists nested deeper than this are left alone */
constexpr char k_pfd_suffix[] = ".PFD";

/* ---- Lists ------------------------------------------------------------------------ */

host_list *new_list(host_list_id *id)
{
    *id = host_list_create();
    return *id > 0 ? host_list_from_id(*id) : nullptr;
}

/* Empty a list, deleting its sub-lists down to `depth` levels first. */
void drop_items(host_list *list, int32_t depth)
{
    if (!list) return;
    const int32_t count = host_list_count(list);
    for (int32_t p = 1; p <= count; ++p) {
        host_list_id id = 0;
        if (host_list_get_list_at(list, p, &id) == 0) pfd_delete_list_tree(id, depth);
    }
    host_list_clear(list);
}

/* ---- Composite entries ---------------------------------------------------------------- */

bool ends_with_pfd(const char *name, int32_t length)
{
    length = pfd_text_length(name, length);
    const int32_t n = static_cast<int32_t>(sizeof k_pfd_suffix - 1);
    if (length < n) return false;
    char tail[sizeof k_pfd_suffix - 1];
    memcpy(tail, name + length - n, static_cast<size_t>(n));
    pfd_upcase(tail, n);
    return memcmp(tail, k_pfd_suffix, static_cast<size_t>(n)) == 0;
}

/* The children of an entry list (standard item 54). */
host_list *children_of(host_list *entry)
{
    host_list_id id = 0;
    if (!entry || host_list_get_list(entry, pfd_store_std_name(54, "_CHILDREN_"), HOST_NAME_NUL, &id) != 0) return nullptr;
    return host_list_from_id(id);
}

/* Position of the first child whose class name (standard item 61) ends in
 * ".PFD" and, when `with_objects`, that holds an OBJLIST; 0 when none. */
int32_t find_diagram_child(host_list *children, bool with_objects, host_list **child_out)
{
    const char *class_key = pfd_store_std_name(61, "_CLASSNAME_");
    const int32_t count = children ? host_list_count(children) : 0;
    for (int32_t p = 1; p <= count; ++p) {
        host_list_id id = 0;
        if (host_list_get_list_at(children, p, &id) != 0) continue;
        host_list *child = host_list_from_id(id);
        char name[256];
        int32_t length = 0;
        if (!child || host_list_get_char(child, class_key, HOST_NAME_NUL, name, sizeof name, &length) != 0) continue;
        if (length > static_cast<int32_t>(sizeof name) || !ends_with_pfd(name, length)) continue;
        host_list_id objects = 0;
        if (with_objects && host_list_get_list(child, PFD_OBJLIST, HOST_NAME_NUL, &objects) != 0) continue;
        *child_out = child;
        return p;
    }
    return 0;
}

/* Replace the diagram child by a copy with a fresh OBJLIST, which becomes
 * the target; false when the host refuses. */
bool take_child_copy(pfd_save_target *target, host_list *children, int32_t position, host_list *child)
{
    host_list_id copy_id = 0, objects_id = 0;
    host_list *copy = new_list(&copy_id);
    if (!copy) return false;
    host_list *objects = new_list(&objects_id);
    char name[256];
    int32_t length = 0;
    if (host_list_get_char(child, pfd_store_std_name(3, "_NAME_"), HOST_NAME_NUL, name, sizeof name, &length) != 0)
        length = 0;
    if (length > static_cast<int32_t>(sizeof name)) length = sizeof name;
    const bool made = objects && host_list_copy(child, copy) == 0 &&
                      host_list_set_list(copy, PFD_OBJLIST, HOST_NAME_NUL, objects_id) == 0 &&
                      host_list_replace_item(children, position, length > 0 ? name : nullptr, length, copy_id) == 0;
    if (!made) {
        host_list_delete(copy_id);
        if (objects_id > 0) host_list_delete(objects_id);
        return false;
    }
    target->replaced_child = host_list_id_of(child);
    target->list = objects;
    return true;
}

int32_t open_composite(pfd_widget *widget, pfd_save_target *target)
{
    char library[8], catalog[32];
    if (!pfd_split_entry_name(widget->out_name, PFD_NAME_LEN, library, catalog, target->entry_name,
                              sizeof target->entry_name, &target->entry_length))
        return HOST_E_BADNAME;
    target->catalog = host_cat_open(library, catalog);
    if (!target->catalog) return HOST_E_NOTFOUND;
    const int32_t rc = host_cat_read_list(target->catalog, target->entry_name, target->entry_length, &target->entry);
    if (rc != 0 || target->entry <= 0) {
        host_cat_close(target->catalog);
        target->catalog = nullptr;
        target->entry = 0;
        return rc != 0 ? rc : HOST_E_NOTFOUND;
    }
    host_list *children = children_of(host_list_from_id(target->entry));
    host_list *child = nullptr;
    const int32_t position = find_diagram_child(children, false, &child);
    if (position > 0 && !take_child_copy(target, children, position, child)) return HOST_E_NOMEM;
    if (position == 0) target->list = pfd_own_list(widget, 1);
    return target->list ? 0 : HOST_E_NOMEM;
}

}  // namespace

/* ---- Trees of lists --------------------------------------------------------------------- */

void pfd_delete_list_tree(host_list_id id, int32_t depth)
{
    host_list *list = id > 0 ? host_list_from_id(id) : nullptr;
    if (!list) return;
    if (depth > 1) {
        const int32_t count = host_list_count(list);
        for (int32_t p = 1; p <= count; ++p) {
            host_list_id sub = 0;
            if (host_list_get_list_at(list, p, &sub) == 0 && sub != id) pfd_delete_list_tree(sub, depth - 1);
        }
    }
    host_list_delete(id);
}

void pfd_drop_read_entry(host_list_id entry, host_list *diagram)
{
    if (diagram) {
        const host_list_id id = host_list_id_of(diagram);
        drop_items(diagram, 1);
        if (id != entry) host_list_delete(id);
    }
    pfd_delete_list_tree(entry, k_deep);
}

/* ---- The widget's own list ---------------------------------------------------------------- */

host_list *pfd_own_list(pfd_widget *widget, int32_t create)
{
    host_list *instance = host_list_from_id(widget->instance_list);
    if (!instance) return nullptr;
    host_list_id id = 0;
    if (host_list_get_list(instance, PFD_OBJLIST, HOST_NAME_NUL, &id) == 0) {
        if (host_list *objects = host_list_from_id(id)) return objects;
    }
    if (!create) return nullptr;
    host_list *objects = new_list(&id);
    if (!objects) return nullptr;
    if (host_list_set_list(instance, PFD_OBJLIST, HOST_NAME_NUL, id) != 0) {
        host_list_delete(id);
        return nullptr;
    }
    return objects;
}

/* The item lists of a previous save go with it; lists below them may be held
 * by objects read from them (an embedded object's attribute list). */
/* The items of the own list are the records an earlier save wrote, with the
 * lists it put into them (fonts, properties, user data): all of them go, or
 * every save would leave the previous save's sub-lists behind. */
void pfd_clear_own_list(pfd_widget *widget) { drop_items(pfd_own_list(widget, 0), k_deep); }

void pfd_drop_own_list(pfd_widget *widget)
{
    if (!widget) return;
    host_list *objects = pfd_own_list(widget, 0);
    if (!objects) return;
    const host_list_id id = host_list_id_of(objects);
    drop_items(objects, k_deep);
    host_list_delete(id);
}

/* ---- Opening and closing a save's target ------------------------------------------------------ */

bool pfd_split_entry_name(const char *name, int32_t length, char library[8], char catalog[32], char *entry,
                          int32_t capacity, int32_t *entry_length)
{
    char entry32[32], type8[8];
    int32_t levels = 0;
    const pfd_store_name trimmed = pfd_store_trimmed(name, length);
    if (trimmed.length == 0) return false;
    if (host_name_split(trimmed.text, trimmed.length, library, catalog, entry32, type8, &levels) != 0 || levels < 3)
        return false;
    const pfd_store_name e = pfd_store_trimmed(entry32, sizeof entry32);
    const pfd_store_name t = pfd_store_trimmed(type8, sizeof type8);
    *entry_length = pfd_text_join(entry, ~(capacity - 1), '.', t.length > 0 ? 2 : 1, e.text, e.length, t.text,
                                  t.length);
    return true;
}

int32_t pfd_open_target(pfd_widget *widget, int32_t kind, pfd_save_target *target)
{
    memset(target, 0, sizeof *target);
    target->kind = kind;
    memcpy(target->out_name, widget->out_name, PFD_NAME_LEN);
    switch (kind) {
    case PFD_KIND_GIVEN:
        target->list = host_list_from_id(widget->out_list);
        if (!target->list) return HOST_E_BADLIST;
        host_list_clear(target->list);
        return 0;
    case PFD_KIND_LIST:
        target->list = pfd_own_list(widget, 1);
        return target->list ? 0 : HOST_E_BADLIST;
    case 1: case 2: case -1: case -2:
        target->table = 1;
        return 0;
    case 3: case -3:
        target->list = new_list(&target->own_list);
        return target->list ? 0 : HOST_E_NOMEM;
    case -4: {
        const int32_t rc = open_composite(widget, target);
        if (rc != 0) pfd_close_target(widget, target, 0);
        return rc;
    }
    default:
        target->nothing = 1;
        return 0;
    }
}

int32_t pfd_close_target(pfd_widget *, pfd_save_target *target, int32_t commit)
{
    int32_t rc = 0;
    if (commit && (target->kind == 3 || target->kind == -3) && target->list)
        rc = host_cat_write_slist(target->out_name, PFD_NAME_LEN, target->list);
    if (target->kind == -4 && target->catalog) {
        host_list *entry = host_list_from_id(target->entry);
        if (commit && entry) rc = host_cat_write_list(target->catalog, target->entry_name, target->entry_length, entry);
        host_cat_close(target->catalog);
        target->catalog = nullptr;
    }
    /* Lists this save made: the items and the lists they hold were made by
     * it too (a user-data copy's own sub-lists are the node's: not deeper).
     * Items that hold no list need not be looked into one by one. */
    if (target->own_list) pfd_delete_list_tree(target->own_list, target->items_hold_lists ? 3 : 2);
    if (target->kind == -4 && target->replaced_child) {
        if (target->list) pfd_delete_list_tree(host_list_id_of(target->list), 3);
        pfd_delete_list_tree(target->entry, k_deep);
        pfd_delete_list_tree(target->replaced_child, k_deep);
    } else if (target->kind == -4) {
        pfd_delete_list_tree(target->entry, k_deep);
    }
    target->list = nullptr;
    return rc;
}

/* ---- Reading a composite entry ------------------------------------------------------------ */

host_list *pfd_read_composite(const char *name, int32_t length, host_list_id *entry)
{
    *entry = 0;
    char library[8], catalog[32], entry_name[80];
    int32_t entry_length = 0;
    if (!pfd_split_entry_name(name, length, library, catalog, entry_name, sizeof entry_name, &entry_length))
        return nullptr;
    host_catalog *opened = host_cat_open(library, catalog);
    if (!opened) return nullptr;
    host_list_id id = 0;
    const int32_t rc = host_cat_read_list(opened, entry_name, entry_length, &id);
    host_cat_close(opened);
    if (rc != 0 || id <= 0) return nullptr;
    *entry = id;
    host_list *child = nullptr;
    if (find_diagram_child(children_of(host_list_from_id(id)), true, &child) == 0) return nullptr;
    host_list_id objects = 0;
    if (host_list_get_list(child, PFD_OBJLIST, HOST_NAME_NUL, &objects) != 0) return nullptr;
    return host_list_from_id(objects);
}
