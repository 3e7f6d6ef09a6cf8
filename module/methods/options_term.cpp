/* options_term.cpp: termination (method 127): ask before saving when RTSAVE
 * says so, save a modified diagram, and write the storage options. */
#include "methods/options.h"

#include "entry/instance.h"
#include "interact/compress.h"
#include "methods/method_support.h"
#include "methods/widget_copy.h"
#include "store/store.h"

namespace {

// Decides at termination whether the diagram is saved, and through which widget. Early returns
// skip an unmodified diagram, a cancelled task and a running frame outside edit mode; then the
// confirmation may stop the save. What remains is saved and recorded in the live widget's instance
// list, either directly or through a working copy once the autosave count is reached.
constexpr int32_t k_cancelled = 3030;

/* The confirmation frame; false when the user cancelled it. A frame that
 * cannot be shown is reported and the save goes ahead. */
bool confirmed(pfd_widget *w)
{
    static const char library[] = "DUVHELP ", catalog[] = "KRB     ", entry[] = "ATTRPFD4", type[] = "FRAME   ";
    host_task *task = w->hwo ? w->hwo->task : nullptr;
    // Message suppression is lifted while the frame is displayed and put back before the result is
    // looked at, so both outcomes restore it.
    const int32_t suppress = task ? task->suppress_messages : 0;
    if (task) task->suppress_messages = 0;
    host_frame_call call = {};
    call.args = w->instance_list;
    call.mode = 69;
    const int32_t rc = host_frame_display(library, 8, catalog, 8, entry, 8, type, 8, w->window, &call);
    if (task) task->suppress_messages = suppress;
    if (rc != HOST_OK) {
        host_arg names[4] = {};
        const char *parts[4] = {library, catalog, entry, type};
        for (int i = 0; i < 4; ++i) {
            names[i].type = HOST_T_CHAR;
            names[i].text = parts[i];
            names[i].length = 8;
        }
        host_msg_issue_args(w->hwo, 555, 307, names, 4);
        return true;
    }
    return call.closing_command != k_cancelled;
}

// The writer supplies the values, but they go into the live widget's list, because that is the one
// the host keeps.
void save_and_record(pfd_widget *writer, pfd_widget *live)
{
    pfd_save(writer, 1);
    pfd_options_write_stored(writer, pfd_instance_list(live));
}

} // namespace

int32_t pfd_options_terminate(pfd_widget *w)
{
    const bool frame_runs = pfd_frame_runs(w);
    const host_task *task = w->hwo ? w->hwo->task : nullptr;
    if ((frame_runs && w->edit_mode == 0) || (task && task->cancel_mode == 'C') || w->modification_count == 0)
        return PFD_RC_NOT_HANDLED;
    if (w->confirm && !confirmed(w)) return PFD_RC_NOT_HANDLED;

    // With autosave 10, a count of 10 saves through a copy and a count of 9 saves the live widget
    // itself. An autosave of 0 never takes the copy.
    if (w->autosave >= 1 && w->modification_count >= w->autosave) {
        pfd_widget_copy copy;
        pfd_copy_begin(&copy, w);
        save_and_record(&copy.widget, w);
        // The copy shares its objects with the live widget, so they are compressed once for each
        // level the live widget still records: level 2 makes two calls. This must precede
        // pfd_copy_end, which hands the storage back.
        for (int32_t level = 0; level < w->compress_level; ++level)
            pfd_compress(&copy.widget, copy.widget.compress_level == 0);
        pfd_copy_end(&copy);
        return PFD_RC_NOT_HANDLED;
    }
    save_and_record(w, w);
    return PFD_RC_NOT_HANDLED;
}
