/* draw_output.cpp: output to the host's current device (method 306): the
 * host draws the widget there, with the pointer busy and refreshing held. */
#include "methods/methods.h"

#include "methods/method_support.h"

namespace {
// Has the host draw the widget on its current device under temporary state: the task's output
// setting, the pointer, the refresh mode and one instance flag change before host_obj_draw and are
// set again after it. The text argument is fetched first, so a failed fetch returns with nothing
// altered.
constexpr uint32_t k_inst_enabled = 0x40000u;
}

int32_t pfd_draw_to_device(pfd_widget *widget, host_args *args)
{
    host_arg_out text = pfd_arg(HOST_T_CHAR);
    if (const int32_t rc = pfd_fetch(args, 1, 1, nullptr, &text, 1); rc != HOST_OK) return rc;
    host_widget_object *hwo = widget->hwo;
    host_task *task = hwo ? hwo->task : nullptr;
    const int32_t saved_setting = task ? task->output_setting : 0;
    if (task && hwo->output_override) task->output_setting = hwo->output_override;
    host_instance *instance = widget->instance;
    const uint32_t saved_flags = instance ? instance->flags : 0;
    host_gfx_set_pointer(1);
    host_win_refresh(1);
    if (instance) instance->flags &= ~k_inst_enabled;
    host_obj_draw(hwo, text.text, text.length);
    host_gfx_set_pointer(2);
    host_win_refresh(2);
    // Just this bit goes back to its saved value; other flags changed during the draw are kept.
    if (instance) instance->flags = (instance->flags & ~k_inst_enabled) | (saved_flags & k_inst_enabled);
    if (task) task->output_setting = saved_setting;
    return HOST_OK;
}
