/* color_table.cpp: the widget's reference-counted colour table, and the
 * debugging dump of the colour and font tables. */
#include "model/model.h"

#include <stdio.h>

namespace {

/* The link that points at the first entry whose colour is not below
 * `color`: the place to find it or to insert it, keeping the list
 * ascending. */
pfd_color_entry **color_slot(pfd_widget *widget, host_color color)
{
    // Working on the link instead of the entry lets the caller insert or unlink at the head and in
    // the middle with the same assignment. A null link means that every colour is below the one
    // sought.
    pfd_color_entry **slot = &widget->color_table;
    while (*slot && (*slot)->color < color) slot = &(*slot)->next;
    return slot;
}

void release_host_color(host_color color)
{
    // HOST_NO_COLOR is counted in the table like any other value, but there is no host colour
    // behind it to release.
    if (color != HOST_NO_COLOR) host_color_release(color);
}

void log_line(const char *text, int length)
{
    // snprintf reports failure with a negative length; such a line is dropped.
    if (length < 0) return;
    host_msg_log(text, length);
}

}  // namespace

// Keeps one entry for each colour: a known one gains a count, a new one is inserted in order with
// count 1. Null means no widget, no defaults block or no memory, and then no count was taken.
pfd_color_entry *pfd_color_ref(pfd_widget *widget, host_color color)
{
    if (!widget || !widget->defaults) return nullptr;
    pfd_color_entry **slot = color_slot(widget, color);
    if (*slot && (*slot)->color == color) {
        ++(*slot)->count;
        return *slot;
    }
    void *block = host_mem_pool_alloc(widget->defaults->record_pool, sizeof(pfd_color_entry));
    if (!block) return nullptr;
    pfd_color_entry *entry = static_cast<pfd_color_entry *>(block);
    entry->color = color;
    entry->count = 1;
    entry->next = *slot;
    *slot = entry;
    return entry;
}

// Adds a count only to a colour already in the table. It never allocates, so null also tells the
// caller that the colour is not held.
pfd_color_entry *pfd_color_ref_held(pfd_widget *widget, host_color color)
{
    if (!widget) return nullptr;
    pfd_color_entry *entry = *color_slot(widget, color);
    if (!entry || entry->color != color) return nullptr;
    ++entry->count;
    return entry;
}

// The counterpart of one successful reference. A colour not in the table is ignored; at count 0
// the entry is unlinked before its memory goes back to the pool. After three references, the third
// call releases the host colour.
void pfd_color_unref(pfd_widget *widget, host_color color)
{
    if (!widget || !widget->defaults) return;
    pfd_color_entry **slot = color_slot(widget, color);
    pfd_color_entry *entry = *slot;
    if (!entry || entry->color != color) return;
    if (--entry->count > 0) return;
    *slot = entry->next;
    release_host_color(color);
    host_mem_pool_free(widget->defaults->record_pool, entry);
}

// Ignores the counts and releases every colour once. Entry pointers still kept in objects are dead
// afterwards, so they must not be used again.
void pfd_color_table_free(pfd_widget *widget)
{
    if (!widget || !widget->defaults) return;
    while (pfd_color_entry *entry = widget->color_table) {
        widget->color_table = entry->next;
        release_host_color(entry->color);
        host_mem_pool_free(widget->defaults->record_pool, entry);
    }
}

void pfd_dump_tables(pfd_widget *widget)
{
    if (!widget) return;
    char line[96];
    for (const pfd_color_entry *entry = widget->color_table; entry; entry = entry->next)
        log_line(line, snprintf(line, sizeof line, "Color=%-8d  count=%-4d", static_cast<int>(entry->color),
                                static_cast<int>(entry->count)));
    log_line(" ", 1);
    for (const pfd_font_entry *entry = widget->font_table; entry; entry = entry->next)
        log_line(line, snprintf(line, sizeof line, "Font=%p  count=%-4d", static_cast<void *>(entry->font),
                                static_cast<int>(entry->count)));
    log_line("------------------------", 24);
}
