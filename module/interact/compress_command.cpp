/* compress_command.cpp: command 42 of the event handlers, one more compress
 * step as the user asks for it. */
#include "interact/compress.h"

#include "methods/later_work.h"
#include "methods/method_support.h"
#include "text/label_edit.h"

void pfd_compress_command(pfd_widget *widget)
{
    if (!widget || !widget->defaults) return;
    if (widget->defaults->scaleopt == 1 && widget->compress_level > 0) return;
    if (widget->label_edit) pfd_label_end(widget);
    if (widget->first_object) pfd_deselect(widget, widget->first_object, 1);
    widget->selection_count = -1;
    host_gfx_set_pointer(1);
    pfd_compress(widget, widget->compress_level == 0 ? 1 : 0);
    host_gfx_set_pointer(2);
    if (widget->window) host_win_update(widget->window);
    pfd_full_repaint(widget, 1);
}
