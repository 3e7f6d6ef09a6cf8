/* widget_copy.h: a working copy of a widget and its defaults block, for
 * writing the diagram with settings that must not reach the live widget
 * (output names and kinds, the compress level). The objects are shared; the
 * model's storage (record free lists, text pool, name set, colour and font
 * tables) is handed back to the live widget when the copy ends, so that
 * whatever the writer allocated or freed stays accounted for. */
#ifndef TRELVEX_WIDGET_COPY_H
#define TRELVEX_WIDGET_COPY_H

#include "entry/widget.h"

typedef struct pfd_widget_copy {
    pfd_widget widget;
    pfd_defaults defaults;
    pfd_widget *live;
} pfd_widget_copy;

void pfd_copy_begin(pfd_widget_copy *copy, pfd_widget *live);
void pfd_copy_end(pfd_widget_copy *copy);

#endif
