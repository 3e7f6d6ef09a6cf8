/* label_edit.cpp: in-place editing of an object's text. */
#include "text/label_edit.h"

void pfd_caret_draw(pfd_widget *, int32_t) {}

void pfd_label_end(pfd_widget *widget)
{
    if (!widget) return;
    widget->label_edit = 0;
    widget->caret.object = nullptr;
}
