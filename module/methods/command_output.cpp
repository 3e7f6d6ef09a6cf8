/* command_output.cpp: the output commands: save as (in list form, as an
 * image, as graphics, as a stored diagram), print options, printing. */
#include "methods/commands.h"

#include "interact/handlers.h"
#include "methods/later_work.h"
#include "methods/method_support.h"
#include "store/store.h"
#include "text/fixed_text.h"
#include "text/label_edit.h"

#include <cstring>

namespace {

// Turns save and print requests into settings in the widget's defaults record, then into an output
// call. For a save with a list, code 7 fills that list with the view on screen, while any other
// code reads its settings from the list and goes to produce(), which picks the kind of output.
// Writing to a list and storing a diagram both take the drill stack away during the write and put
// it back after. Print options only store settings for later use, and printing itself goes through
// an edit event or the host's command queue.
enum { k_code_list = 7, k_code_graphics = 3, k_code_catalog = 5, k_code_dataset = 6 };

/* A character item into a zero-filled field. */
void read_field(host_list *list, const char *item, char *field, int32_t capacity)
{
    char buffer[PFD_NAME_LEN];
    int32_t length = 0;
    // A missing item leaves the field untouched, so the caller must have zeroed it first or the
    // old text would remain.
    if (!pfd_item_text(list, item, buffer, sizeof buffer, &length, nullptr)) return;
    // The field can be shorter than the buffer, so longer text is cut to fit. Text that fills the
    // field has no terminating zero, and readers must limit their search by the field's size.
    if (length > capacity) length = capacity;
    std::memcpy(field, buffer, static_cast<size_t>(length));
}

void read_int(host_list *list, const char *item, int32_t *field)
{
    double v = 0;
    // A missing or unusable item keeps the earlier value, so a list needs to name only the
    // settings it changes.
    if (pfd_item_number(list, item, &v)) *field = pfd_trunc32(v);
}

void read_output_settings(pfd_defaults *d, host_list *list)
{
    // Name and format start empty on each call, unlike the numbers below, so a name from an
    // earlier save cannot be reused by a list that gives none.
    std::memset(d->name, 0, sizeof d->name);
    std::memset(d->fmt, 0, sizeof d->fmt);
    read_field(list, "_NAME_", d->name, sizeof d->name);
    read_field(list, "_FMT_", d->fmt, 60);
    read_int(list, "_PAGE_", &d->page);
    read_int(list, "_XOPTS_", &d->xopts);
    read_int(list, "_SUBS_", &d->subs);
}

/* The view on screen stored as a diagram of its own: a catalog entry (code
 * 5) or a data set (code 6) named NAME. */
void store_view(pfd_widget *w, int32_t code)
{
    pfd_defaults *d = w->defaults;
    char out[PFD_NAME_LEN];
    std::memcpy(out, w->out_name, PFD_NAME_LEN);
    const double otype = w->otype;
    pfd_view *stack = w->drill_stack;
    // The output name is padded with blanks and has no terminating zero. Blanking it first keeps
    // the tail of a longer old name from showing behind a shorter new one.
    std::memset(w->out_name, ' ', PFD_NAME_LEN);
    // The search for the end is limited to the field, as a name that fills it has no zero to stop
    // at.
    const int32_t n = pfd_text_length(d->name, static_cast<int32_t>(strnlen(d->name, sizeof d->name)));
    std::memcpy(w->out_name, d->name, static_cast<size_t>(n < PFD_NAME_LEN ? n : PFD_NAME_LEN));
    w->otype = code == k_code_catalog ? 3 : 1;
    w->drill_stack = nullptr;
    /* "Stored" is said only of a store that worked: the host has already
     * reported a failed write, and a success message after it would tell the
     * user the diagram is safe when it is not. */
    if (pfd_save(w, d->subs) == 0) {
        // Built from out_name while it still holds the new name; the lines after the message put
        // the old name back.
        host_arg name = {};
        name.type = HOST_T_CHAR;
        name.text = w->out_name;
        name.length = pfd_text_length(w->out_name, PFD_NAME_LEN);
        host_msg_issue_args(w->hwo, 555, 302, &name, 1);
    }
    std::memcpy(w->out_name, out, PFD_NAME_LEN);
    w->otype = otype;
    w->drill_stack = stack;
}

void produce(pfd_widget *w, int32_t code)
{
    switch (code) {
    case 1: case 2: case 4: pfd_output_image(w); break;
    case k_code_graphics: pfd_output_graphics(w, w->first_object); break;
    case k_code_catalog: case k_code_dataset: store_view(w, code); break;
    // An unknown code produces no output but still counts as a finished request, so xopts is
    // cleared below.
    default: break;
    }
    // The options serve one output only. When pfd_cmd_save_as restores the settings, it puts the
    // earlier value back over this 0.
    w->defaults->xopts = 0;
}

/* The view on screen, as a diagram of its own, into a list. */
void write_list(pfd_widget *w, host_list *list, int32_t subs)
{
    pfd_view *stack = w->drill_stack;
    // Without the stack the writer sees the view on screen as a complete diagram, not as one level
    // of a larger one.
    w->drill_stack = nullptr;
    const int32_t saved_subs = w->defaults->subs;
    w->defaults->subs = subs;
    pfd_save_to_list(w, list);
    w->defaults->subs = saved_subs;
    w->drill_stack = stack;
}

} // namespace

int32_t pfd_cmd_save_as(pfd_widget *w, const double *code, host_list *list, const double *subs,
                        bool restore_settings)
{
    pfd_defaults *d = w->defaults;
    pfd_object *const current = w->current_object;
    // Taken before the first change to the record. All four are needed because reading the list
    // overwrites page, xopts and subs, and produce() clears xopts.
    const int32_t saved_code = d->code, saved_page = d->page, saved_xopts = d->xopts, saved_subs = d->subs;
    if (code) d->code = pfd_trunc32(*code);
    if (!list) {
        // With no list there are no settings to read, so code 75 runs instead, followed by a
        // repaint without erasing. A code given by the caller is already in the defaults by then.
        pfd_cmd_code_repaint(w, 75, 0);
    } else if (d->code == k_code_list) {
        // Here the list is the destination, so no settings are read from it. Sub-diagrams are
        // included unless the flag is given as 0.
        write_list(w, list, subs ? (*subs != 0) : 1);
        // Put back even when the caller wants the settings kept, so writing to a list never
        // becomes the stored output code.
        d->code = saved_code;
    } else {
        read_output_settings(d, list);
        produce(w, d->code);
    }
    if (restore_settings) {
        d->code = saved_code;
        d->page = saved_page;
        d->xopts = saved_xopts;
        d->subs = saved_subs;
    }
    w->current_object = current;
    return PFD_RC_HANDLED;
}

int32_t pfd_cmd_print_options(pfd_widget *w, host_list *list)
{
    pfd_defaults *d = w->defaults;
    if (!list) {
        pfd_edit_event(w, 1024, 79);
        return PFD_RC_HANDLED;
    }
    double v = 0;
    read_int(list, "_SUBS_", &d->subs);
    read_int(list, "_PAGE_", &d->page);
    read_int(list, "_XOPTS_", &d->xopts);
    // Read into a local first, so the stored scale changes only when the list holds a usable
    // number.
    if (pfd_item_number(list, "_SCALE_", &v)) d->scale = v;
    read_int(list, "_FRAME_", &d->frame);
    if (pfd_item_number(list, "_VX_", &v)) d->vx = v;
    if (pfd_item_number(list, "_VY_", &v)) d->vy = v;
    // Cleared whatever the list holds: print options carry neither a name nor a format over from
    // an earlier save.
    std::memset(d->name, 0, sizeof d->name);
    std::memset(d->fmt, 0, sizeof d->fmt);
    char buffer[40];
    int32_t length = 0;
    // The device fields are padded with blanks, not zeros, and are rewritten only when the list
    // has the item, so a missing device keeps the earlier one.
    if (pfd_item_text(list, "_DEVICEN_", buffer, sizeof d->devicen, &length, nullptr)) {
        std::memset(d->devicen, ' ', sizeof d->devicen);
        std::memcpy(d->devicen, buffer, static_cast<size_t>(length));
    }
    if (pfd_item_text(list, "_DEVICED_", buffer, sizeof d->deviced, &length, nullptr)) {
        std::memset(d->deviced, ' ', sizeof d->deviced);
        std::memcpy(d->deviced, buffer, static_cast<size_t>(length));
    }
    return PFD_RC_HANDLED;
}

int32_t pfd_cmd_print(pfd_widget *w, double direct)
{
    pfd_edit_event(w, 1024, direct != 0 ? 3045 : 78);
    return PFD_RC_HANDLED;
}

int32_t pfd_cmd_dialog_print(pfd_widget *w)
{
    // The caret is dealt with before the host prints, and only while a label is being edited.
    if (w->label_edit) pfd_caret_draw(w, 1);
    // When the device check fails nothing is queued, yet the command still reports handled, so the
    // return code does not say whether anything was printed.
    if (host_gfx_check_device() == HOST_OK) {
        host_cmd_queue("DMPRINT", 7);
        host_cmd_run();
    }
    return PFD_RC_HANDLED;
}
