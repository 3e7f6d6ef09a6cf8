/* options.cpp: reading the widget options from the instance list at set-up,
 * and the part of them that set-up and re-read share. */
#include "methods/options.h"

#include "methods/method_support.h"
#include "model/model.h"

#include <cmath>
#include <cstring>

namespace {

/* DTYPE or OTYPE at set-up: 0..5, anything else 0. */
double storage_kind(host_list *list, const char *name)
{
    double v = 0;
    // Fractions are refused rather than cut: 3 stays 3, but 2.5 and 6 both become 0.
    if (!pfd_item_number(list, name, &v) || v < 0 || v > 5 || v != std::floor(v)) return 0;
    return v;
}

/* DATA or OUT, taken only when present and not blank. */
void read_name84(host_list *list, const char *name, char out[PFD_NAME_LEN])
{
    char buffer[PFD_NAME_LEN];
    int32_t length = 0;
    if (!pfd_item_text(list, name, buffer, sizeof buffer, &length, nullptr)) return;
    int32_t significant = length;
    while (significant > 0 && buffer[significant - 1] == ' ') --significant;
    if (significant == 0) return;
    // The whole field is blanked before the copy so that no tail of a longer old name survives.
    // "AB" followed by two blanks has length 4 and significant 2, giving "AB" padded to
    // PFD_NAME_LEN with no closing zero byte.
    std::memset(out, ' ', PFD_NAME_LEN);
    std::memcpy(out, buffer, static_cast<size_t>(significant));
}

int32_t edit_mode(host_list *list)
{
    double v = 0;
    // Only -1, 0 and 1 are accepted; a missing or different RTEDIT means 0.
    if (!pfd_item_number(list, "RTEDIT", &v) || (v != -1 && v != 0 && v != 1)) return 0;
    return static_cast<int32_t>(v);
}

void show_palette(pfd_widget *w)
{
    w->palette_visible = w->palette_tracking = w->grid_visible = 1;
    // The saved copies are set along with the live flags so that the two agree from the start.
    w->saved_palette_visible = w->saved_palette_tracking = w->saved_grid_visible = 1;
}

bool device_cannot_draw()
{
    const host_device *device = host_gfx_device();
    return !device || (device->flags & HOST_DEV_CANNOT_DRAW) || !device->width || !device->height;
}

} // namespace

// Most options change only when their item is present and in range, so earlier values survive a
// re-read. The edit mode and confirm are different: without a valid item they go back to 0.
void pfd_options_read_behaviour(pfd_widget *w, host_list *list)
{
    pfd_defaults *d = w->defaults;
    double v = 0;
    uint8_t b = 0;
    w->edit_mode = edit_mode(list);
    w->confirm = pfd_item_flag(list, "RTSAVE", &b) ? b : 0;
    pfd_item_flag(list, "COPYTEXT", &d->copytext);
    pfd_item_flag(list, "COPYSUBS", &d->copysubs);
    pfd_item_flag(list, "COPYJOIN", &d->copyjoin);
    // COPYJOIN has to be read first, as the join ends are looked at only when it is 1. They are
    // cut to whole numbers after the range test, so 2.7 gives 2 and 5.5 is ignored.
    if (d->copyjoin == 1) {
        if (pfd_item_number(list, "JOINFROM", &v) && v >= 1 && v <= 5) d->join_from = static_cast<int32_t>(v);
        if (pfd_item_number(list, "JOINTO", &v) && v >= 1 && v <= 5) d->join_to = static_cast<int32_t>(v);
    }
    pfd_item_flag(list, "COPYHIER", &d->copyhier);
    pfd_item_flag(list, "DISPTEXT", &d->disptext);
    pfd_item_flag(list, "DISPBRKS", &d->dispbrks);
    if (pfd_item_number(list, "SCALEOPT", &v) && (v == 1 || v == 3)) d->scaleopt = static_cast<int32_t>(v);
    // FACTOR is ignored while a compress level is in force, and both 0 and 100 are outside its
    // range.
    if (w->compress_level == 0 && pfd_item_number(list, "FACTOR", &v) && v > 0 && v < 100) w->factor = v;
    if (pfd_item_number(list, "PSINC", &v)) w->psinc = v;
    if (pfd_item_number(list, "AUTOSAVE", &v) && v >= 0) w->autosave = pfd_trunc32(v);
    // Any positive SHADOW gives a width of at least 1: 0.4 is cut to 0 and raised to 1, while 3.9
    // gives 3.
    if (pfd_item_number(list, "SHADOW", &v) && v > 0) d->style_width = pfd_trunc32(v) > 0 ? pfd_trunc32(v) : 1;
    pfd_item_flag(list, "UNDOC", &d->undoc);
    pfd_item_flag(list, "TRCKOBJ", &w->trckobj);
    pfd_item_flag(list, "TRCKHOT", &d->trckhot);
}

int32_t pfd_options_setup(pfd_widget *w)
{
    pfd_defaults *d = w->defaults;
    d->node_colors_set = d->arrow_color_set = d->text_color_set = 0;
    // A non-zero code ends set-up here, before any option is read from the instance list.
    if (const int32_t rc = pfd_instance_setup(w); rc != 0) return rc;

    host_list *list = pfd_instance_list(w);
    // Names start out blank because read_name84 leaves its target untouched when the item is
    // missing or blank.
    std::memset(w->data_name, ' ', sizeof w->data_name);
    std::memset(w->out_name, ' ', sizeof w->out_name);
    w->dtype = storage_kind(list, "DTYPE");
    w->otype = storage_kind(list, "OTYPE");
    read_name84(list, "DATA", w->data_name);
    read_name84(list, "OUT", w->out_name);
    /* A list as input or output only makes sense with its list item. */
    if (w->dtype == 5) pfd_item_list(list, "DLIST", &w->in_list);
    if (w->otype == 5) pfd_item_list(list, "OLIST", &w->out_list);
    // The saved names and kinds are copied once the items have been read, so they hold the values
    // set-up arrived at.
    std::memcpy(w->saved_data_name, w->data_name, sizeof w->data_name);
    std::memcpy(w->saved_out_name, w->out_name, sizeof w->out_name);
    w->saved_dtype = w->dtype;
    w->saved_otype = w->otype;

    pfd_options_read_behaviour(w, list);
    w->edit_mode = edit_mode(list);
    if (w->edit_mode == 1) show_palette(w);
    // This check must follow the reading of RTEDIT, since it overrides it: when the device can't
    // draw and the low bit of the hwo flags is set, a message is issued and the edit mode drops to
    // 0. Set-up still succeeds.
    if (device_cannot_draw() && w->hwo && (w->hwo->flags & 1u)) {
        host_msg_issue(w->hwo, 555, 329);
        w->edit_mode = 0;
    }
    return 0;
}
