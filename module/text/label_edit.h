/* label_edit.h: in-place editing of an object's text. */
#ifndef TRELVEX_LABEL_EDIT_H
#define TRELVEX_LABEL_EDIT_H

#include "entry/widget.h"

/* Draw or erase the caret of the label being edited (mode 1 draw, 0 erase). */
void pfd_caret_draw(pfd_widget *widget, int32_t mode);
/* End any label editing. */
void pfd_label_end(pfd_widget *widget);

#endif
