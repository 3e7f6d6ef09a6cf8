/* widget_copy.cpp: a working copy of a widget whose model storage goes back
 * to the live widget at the end. */
#include "methods/widget_copy.h"

#include <cstring>

void pfd_copy_begin(pfd_widget_copy *copy, pfd_widget *live)
{
    copy->live = live;
    copy->widget = *live;
    copy->defaults = *live->defaults;
    copy->widget.defaults = &copy->defaults;
}

void pfd_copy_end(pfd_widget_copy *copy)
{
    pfd_widget *live = copy->live;
    pfd_defaults *d = live->defaults;
    const pfd_defaults &c = copy->defaults;
    std::memcpy(d->free_lists, c.free_lists, sizeof d->free_lists);
    d->text_pool = c.text_pool;
    d->free_names = c.free_names;
    d->font_names = c.font_names;
    d->font_name_count = c.font_name_count;
    d->font_name_capacity = c.font_name_capacity;
    live->color_table = copy->widget.color_table;
    live->font_table = copy->widget.font_table;
}
