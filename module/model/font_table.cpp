/* font_table.cpp: the widget's reference-counted font table and the shared
 * font-name strings of the defaults block. */
#include "model/model.h"

#include <stdint.h>
#include <string.h>

namespace {

// Handles are compared as integers because the order of pointers to unrelated objects is
// unspecified in C++.
inline uintptr_t key_of(const host_font *font) { return reinterpret_cast<uintptr_t>(font); }

/* The link that points at the first entry whose handle is not below `font`
 * (handles ordered as addresses). */
pfd_font_entry **font_slot(pfd_widget *widget, const host_font *font)
{
    // Working on the link instead of the entry lets callers insert or unlink at the head, middle
    // or end in the same way.
    pfd_font_entry **slot = &widget->font_table;
    while (*slot && key_of((*slot)->font) < key_of(font)) slot = &(*slot)->next;
    return slot;
}

void release_host_font(pfd_widget *widget, host_font *font)
{
    // The null font can have an entry too (setup_fonts adds one), but there is no host font behind
    // it to release.
    if (font) host_font_release(widget->draw_device, font);
}

/* ---- Font names ----------------------------------------------------------- */

pfd_font_name_entry *find_font_name(pfd_defaults *defaults, const host_font *font)
{
    if (!defaults->font_names) return nullptr;
    // Matches on the handle alone, so objects with a null font share one name.
    for (int32_t i = 0; i < defaults->font_name_count; ++i)
        if (defaults->font_names[i].font == font) return &defaults->font_names[i];
    return nullptr;
}

/* Room for one more name: the array grows by the step when it is full
 * (copied into a new array, the old one freed). False when refused. */
bool make_room_for_name(pfd_defaults *defaults)
{
    if (defaults->font_names && defaults->font_name_count < defaults->font_name_capacity) return true;
    const int32_t step = defaults->font_name_step > 0 ? defaults->font_name_step : 1;
    const int32_t old_capacity = defaults->font_names ? defaults->font_name_capacity : 0;
    // Tested before the addition, since a signed overflow would be undefined.
    if (old_capacity > INT32_MAX - step) return false;
    const int32_t capacity = old_capacity + step;
    void *block = host_mem_pool_alloc(defaults->font_name_pool, sizeof(pfd_font_name_entry) * static_cast<size_t>(capacity));
    if (!block) return false;
    pfd_font_name_entry *names = static_cast<pfd_font_name_entry *>(block);
    if (defaults->font_names) {
        // Entries move here, so a pointer into the old array does not survive growth. The name
        // strings are separate blocks and stay where they are.
        memcpy(names, defaults->font_names, sizeof(pfd_font_name_entry) * static_cast<size_t>(defaults->font_name_count));
        host_mem_pool_free(defaults->font_name_pool, defaults->font_names);
    } else {
        defaults->font_name_count = 0;
    }
    defaults->font_names = names;
    defaults->font_name_capacity = capacity;
    return true;
}

char *copy_name(pfd_defaults *defaults, const char *name)
{
    const size_t length = strlen(name) + 1;
    void *block = host_mem_pool_alloc(defaults->font_name_pool, length);
    if (block) memcpy(block, name, length);
    return static_cast<char *>(block);
}

}  // namespace

// Adds one count per call and returns the shared entry, or null when memory is refused. It takes
// no host reference itself, yet the entry gives one back when its count runs out, however many
// counts it had.
pfd_font_entry *pfd_font_ref(pfd_widget *widget, host_font *font)
{
    if (!widget || !widget->defaults) return nullptr;
    pfd_font_entry **slot = font_slot(widget, font);
    if (*slot && (*slot)->font == font) {
        ++(*slot)->count;
        return *slot;
    }
    void *block = host_mem_pool_alloc(widget->defaults->record_pool, sizeof(pfd_font_entry));
    if (!block) return nullptr;
    pfd_font_entry *entry = static_cast<pfd_font_entry *>(block);
    entry->font = font;
    entry->count = 1;
    // Linking in at the found slot keeps the ascending order that font_slot depends on.
    entry->next = *slot;
    *slot = entry;
    return entry;
}

void pfd_font_unref(pfd_widget *widget, host_font *font)
{
    if (!widget || !widget->defaults) return;
    pfd_font_entry **slot = font_slot(widget, font);
    pfd_font_entry *entry = *slot;
    // A font without an entry is ignored.
    if (!entry || entry->font != font) return;
    // With a count of 2 the first call leaves 1 and the entry stays; the second unlinks and frees
    // it.
    if (--entry->count > 0) return;
    *slot = entry->next;
    release_host_font(widget, font);
    host_mem_pool_free(widget->defaults->record_pool, entry);
}

// Empties the table whatever the counts say, so entry pointers handed out by pfd_font_ref are dead
// afterwards.
void pfd_font_table_free(pfd_widget *widget)
{
    if (!widget || !widget->defaults) return;
    while (pfd_font_entry *entry = widget->font_table) {
        widget->font_table = entry->next;
        release_host_font(widget, entry->font);
        host_mem_pool_free(widget->defaults->record_pool, entry);
    }
}

// Returns 0 when the name is set or none was given, 1 on failure. The first name stored for a font
// wins: a later call with another name gets the stored one.
int32_t pfd_font_name(pfd_defaults *defaults, pfd_object *object, const char *name)
{
    if (!name) return 0;
    if (!defaults || !object) return 1;
    if (pfd_font_name_entry *known = find_font_name(defaults, object->font)) {
        object->font_desc.name = known->name;
        return 0;
    }
    char *copy = copy_name(defaults, name);
    if (!copy) return 1;
    if (!make_room_for_name(defaults)) {
        // The copy is not in the table yet, so nothing else would free it.
        host_mem_pool_free(defaults->font_name_pool, copy);
        return 1;
    }
    // Taken only after room is made, because growing replaces the array.
    pfd_font_name_entry &added = defaults->font_names[defaults->font_name_count++];
    added.font = object->font;
    added.name = copy;
    object->font_desc.name = copy;
    return 0;
}
