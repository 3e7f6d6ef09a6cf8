/* label_layout.cpp: laying out an object's text into lines. */
#include "text/label_layout.h"

void pfd_label_layout(pfd_widget *, pfd_object *object)
{
    if (!object) return;
    object->layout_dirty = 0;
}
