/* options_export.cpp: writing the widget options into the instance list: all
 * of them for the host's attribute dialog, and the storage items after the
 * diagram was stored for the host. */
#include "methods/options.h"

#include "entry/instance.h"
#include "methods/method_support.h"
#include "text/fixed_text.h"

// Copies widget and defaults fields into named items of the instance list, in two variants. The
// export writes the saved_ kinds and names, the same values the re-read later compares the items
// against to tell a new input or output. The stored variant turns the output just written into the
// next input, so DTYPE and DATA take the output kind and name. Both do nothing without a list.
void pfd_options_export(pfd_widget *w)
{
    host_list *list = pfd_instance_list(w);
    if (!list) return;
    const pfd_defaults *d = w->defaults;
    pfd_put_number(list, "DTYPE", w->saved_dtype);
    pfd_put_text(list, "DATA", w->saved_data_name, pfd_text_length(w->saved_data_name, PFD_NAME_LEN));
    pfd_put_number(list, "OTYPE", w->saved_otype);
    pfd_put_text(list, "OUT", w->saved_out_name, pfd_text_length(w->saved_out_name, PFD_NAME_LEN));
    pfd_put_number(list, "RTEDIT", w->edit_mode);
    pfd_put_number(list, "RTSAVE", w->confirm);
    pfd_put_number(list, "FACTOR", w->factor);
    pfd_put_number(list, "PSINC", w->psinc);
    pfd_put_number(list, "AUTOSAVE", w->autosave);
    pfd_put_number(list, "UNDOC", d->undoc);
    pfd_put_number(list, "PASSIVE", w->passive);
    pfd_put_number(list, "TRCKHOT", d->trckhot);
    pfd_put_number(list, "TRCKOBJ", w->trckobj);
    // FNAME is written only when there is a host object; otherwise the item is left as it was. The
    // length passed is the whole 84-character buffer, not a measured text length as for DATA and
    // OUT.
    if (w->hwo) {
        char frame[84];
        pfd_frame_entry_name(w->hwo, frame);
        pfd_put_text(list, "FNAME", frame, sizeof frame);
    }
    pfd_put_number(list, "SHADOW", d->style_width);
    pfd_put_number(list, "SCALEOPT", d->scaleopt);
    pfd_put_number(list, "DISPTEXT", d->disptext);
    pfd_put_number(list, "DISPBRKS", d->dispbrks);
    pfd_put_number(list, "COPYTEXT", d->copytext);
    pfd_put_number(list, "COPYSUBS", d->copysubs);
    pfd_put_number(list, "COPYJOIN", d->copyjoin);
    pfd_put_number(list, "COPYHIER", d->copyhier);
    pfd_put_number(list, "JOINFROM", d->join_from);
    pfd_put_number(list, "JOINTO", d->join_to);
}

// Reads the output kind and name at the moment of the call, so a caller that changed them for an
// extra save must put them back first. For example, an output of kind 5 gives DTYPE 5 plus DLIST.
void pfd_options_write_stored(const pfd_widget *w, host_list *list)
{
    if (!list) return;
    const pfd_defaults *d = w->defaults;
    pfd_put_number(list, "DTYPE", w->otype);
    pfd_put_text(list, "DATA", w->out_name, PFD_NAME_LEN);
    /* A list output is read back from that list. */
    if (w->otype == 5 && w->out_list) host_list_set_list(list, "DLIST", 5, w->out_list);
    pfd_put_text(list, "DEVICED", d->deviced, pfd_text_length(d->deviced, sizeof d->deviced));
    pfd_put_text(list, "DEVICEN", d->devicen, pfd_text_length(d->devicen, sizeof d->devicen));
    pfd_put_number(list, "FACTOR", w->factor);
    pfd_put_number(list, "PSINC", w->psinc);
    pfd_put_number(list, "AUTOSAVE", w->autosave);
    pfd_put_number(list, "UNDOC", d->undoc);
}
