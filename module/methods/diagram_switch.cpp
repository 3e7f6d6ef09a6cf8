/* diagram_switch.cpp: emptying the widget and loading the diagram its input
 * settings name. */
#include "methods/diagram_switch.h"

#include "methods/method_support.h"
#include "model/model.h"
#include "output/embedded.h"
#include "store/store.h"
#include "text/fixed_text.h"

#include <cstring>

// Swaps the diagram a widget holds. pfd_replace_diagram saves a modified diagram where needed,
// stores the new input settings, then has pfd_clear_diagram empty the model and pfd_load_view fill
// it again. The settings must be in the widget before the load, because pfd_load is given nothing
// but the widget. The load reports whether a title object arrived, and the replacement turns that
// into title_on.
void pfd_clear_diagram(pfd_widget *widget)
{
    pfd_defaults *d = widget->defaults;
    pfd_sync_view_head(widget);
    pfd_object *root = pfd_root_list(widget);
    if (root) pfd_delete_list(widget, root);
    for (pfd_view *entry = widget->drill_stack; entry;) {
        // The link is read before the record is freed; afterwards entry may no longer be touched.
        pfd_view *below = entry->link;
        pfd_free_record(d, PFD_REC_VIEW, entry);
        entry = below;
    }
    widget->drill_stack = nullptr;
    widget->view_node = nullptr;
    widget->first_object = nullptr;
    widget->current_object = nullptr;
    widget->title_object = nullptr;
    widget->popup_target = nullptr;
    widget->tip_object = nullptr;
    widget->selection_count = -1;
    d->level = 0;
}

bool pfd_load_view(pfd_widget *widget)
{
    pfd_load(widget);
    pfd_object *root = pfd_synced_first(widget);
    pfd_set_levels(root, 0);
    pfd_realise_embedded(widget, root, 0, 1);
    return widget->title_object != nullptr;
}

void pfd_replace_diagram(pfd_widget *widget, const char data[PFD_NAME_LEN], double dtype, host_list_id in_list)
{
    pfd_defaults *d = widget->defaults;
    const bool has_output = !pfd_text_all(' ', widget->out_name, PFD_NAME_LEN);
    // Saving has to precede the clearing below, which deletes the objects. When the new data name
    // equals the output name nothing is saved, yet the count still drops to 0.
    if (widget->modification_count > 0 && has_output &&
        pfd_text_compare(data, PFD_NAME_LEN, widget->out_name, PFD_NAME_LEN) != 0)
        pfd_save(widget, 1);
    widget->modification_count = 0;
    std::memcpy(widget->data_name, data, PFD_NAME_LEN);
    widget->dtype = dtype;
    widget->in_list = in_list;

    pfd_clear_diagram(widget);
    if (widget->compress_level > 0) {
        // A saved spacing of 0 or less becomes 1, so snap and grid stay positive; a saved 8 comes
        // back as 8.
        d->snap = d->saved_snap > 0 ? d->saved_snap : 1;
        d->grid = d->saved_grid > 0 ? d->saved_grid : 1;
    }
    widget->compress_level = 0;
    d->title_on = 1;
    // Without a window nothing is loaded here and title_on stays 1.
    if (widget->window && !pfd_load_view(widget)) d->title_on = 0;
    pfd_full_repaint(widget, 1);
}
