/* focus.cpp: the keyboard focus taken (method 367) or given up (368). Giving
 * it up also ends label editing and clears the selection. */
#include "methods/methods.h"

#include "entry/instance.h"
#include "methods/later_work.h"
#include "methods/method_support.h"
#include "model/model.h"
#include "text/label_edit.h"

#include <cstring>

namespace {

constexpr int32_t k_focus_code = 2743;

/* In edit mode (or while the frame does not run): the current object when
 * nothing is selected, otherwise every selected object. */
void deselect_for_focus_loss(pfd_widget *w)
{
    if (w->edit_mode != 1 && pfd_frame_runs(w)) return;
    if (w->selection_count < 0) {
        if (w->current_object) pfd_deselect(w, w->current_object, 0);
        return;
    }
    for (pfd_object *o = w->first_object; o; o = o->next)
        if (pfd_is_selected(o)) pfd_deselect(w, o, 0);
}

} // namespace

void pfd_focus_change(pfd_widget *widget, int32_t gained)
{
    if (!gained) {
        widget->pointer = host_point{-1, -1};
        pfd_label_end(widget);
        deselect_for_focus_loss(widget);
        widget->selection_count = -1;
        widget->current_object = nullptr;
    }
    pfd_full_repaint(widget, 1);
    if (host_text_entry *entry = host_gfx_text_info()) entry->caret = 0;
    std::memset(&widget->caret, 0, sizeof widget->caret);
    widget->caret.line = -1;
    widget->label_edit = 0;
    host_win_focus_state(k_focus_code, gained ? 1 : 0);
}
