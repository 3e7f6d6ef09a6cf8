/* handlers.cpp: the event handlers of edit mode and run mode (the compressed
 * view's is compressed_event.cpp). */
#include "interact/handlers.h"

#include "draw/draw.h"
#include "interact/compress.h"
#include "interact/drill.h"
#include "interact/edit_text.h"
#include "text/label_edit.h"

namespace {

constexpr int32_t k_key = 1009;
constexpr int32_t k_double_click = 1029;
constexpr int32_t k_command = 1024;
constexpr int32_t k_compress = 42;

/* Text editing survives keys, commands and presses and ends with every
 * other event; what was edited is drawn again, or the first object becomes
 * current when it went away. */
void end_editing_for(pfd_widget *widget, int32_t code)
{
    if (!widget->label_edit || pfd_event_keeps_editing(code)) return;
    pfd_label_end(widget);
    if (widget->current_object)
        pfd_draw_object(widget, widget->current_object, PFD_DRAW_NORMAL, 1);
    else
        widget->current_object = widget->first_object;
}

}  // namespace

int32_t pfd_edit_event(pfd_widget *widget, int32_t code, int32_t argument)
{
    if (!widget) return 0;
    end_editing_for(widget, code);
    if (code == k_key) pfd_edit_key(widget);
    if (code == k_command) pfd_drill_command(widget, argument);
    if (code == k_command && argument == k_compress) pfd_compress_command(widget);
    if (code == k_double_click && !pfd_drill_double_click(widget)) pfd_edit_text_click(widget);
    return 0;
}

int32_t pfd_run_event(pfd_widget *, int32_t, int32_t) { return 0; }

void pfd_update_tip(pfd_widget *widget, pfd_object *object)
{
    if (!widget) return;
    widget->tip_object = object;
}
