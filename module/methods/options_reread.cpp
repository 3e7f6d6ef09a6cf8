/* options_reread.cpp: re-reading the widget options after the host changed
 * them (method 272): a new input replaces the diagram, a new output is taken
 * for the next save, and compress settings take effect at once. */
#include "methods/options.h"

#include "entry/instance.h"
#include "interact/compress.h"
#include "interact/palette.h"
#include "methods/diagram_switch.h"
#include "methods/method_support.h"
#include "text/fixed_text.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int32_t k_go_back_entry = 27;

/* The widget's own list is kind 0 and kind 4 alike: a change between them is
 * no change. */
double reread_kind(host_list *list, const char *name, double current)
{
    double v = 0;
    if (!pfd_item_number(list, name, &v) || v < 0 || v > 5 || v != std::floor(v)) return current;
    if (v == 0 && current == 4) return 4;
    if (v == 4 && current == 0) return 0;
    return v;
}

/* The storage named by one direction of the options: a kind, an entry name
 * and a list (kind 5). */
struct storage {
    double kind;
    char name[PFD_NAME_LEN];
    host_list_id list;
};

void read_storage(host_list *list, const char *kind_item, const char *name_item, const char *list_item,
                  storage *s)
{
    s->kind = reread_kind(list, kind_item, s->kind);
    if (s->kind == 5) {
        pfd_item_list(list, list_item, &s->list);
        return;
    }
    char buffer[PFD_NAME_LEN];
    int32_t length = 0;
    if (!pfd_item_text(list, name_item, buffer, sizeof buffer, &length, nullptr)) return;
    std::memset(s->name, ' ', sizeof s->name);
    std::memcpy(s->name, buffer, static_cast<size_t>(length));
}

bool names_differ(const char *a, const char *b) { return std::memcmp(a, b, PFD_NAME_LEN) != 0; }

/* Window flags 0x20000 and 0x40000 mirror the host's yes/no items. */
void mirror_host_flags(pfd_widget *w, host_list *list)
{
    if (!list || !w->region) return;
    host_win_set_flag(w->region, 0x20000u, host_list_get_flag(list, host_obj_std_name(93), HOST_NAME_NUL) == 1);
    host_win_set_flag(w->region, 0x40000u, host_list_get_flag(list, host_obj_std_name(94), HOST_NAME_NUL) == 1);
}

void read_zero_or_one(host_list *list, const char *name, uint8_t *out)
{
    double v = 0;
    if (pfd_item_number(list, name, &v)) *out = v != 0 ? 1 : 0;
}

void after_replacement(pfd_widget *w, const storage &in)
{
    if (w->palette_visible && w->window) {
        pfd_palette_draw_entry(w, k_go_back_entry, 0);
        pfd_invalidate_region(w, nullptr);
    }
    std::memcpy(w->saved_data_name, w->data_name, PFD_NAME_LEN);
    w->saved_dtype = in.kind;
}

/* While compressed, a new compress mode recompresses from scratch and
 * text that became visible needs one step again. */
void recompress(pfd_widget *w, int32_t old_scaleopt, uint8_t old_disptext)
{
    pfd_defaults *d = w->defaults;
    if (w->compress_level <= 0) return;
    if (d->scaleopt != old_scaleopt) {
        pfd_uncompress(w, 0);
        pfd_compress(w, 1);
    } else if (d->disptext != old_disptext && d->disptext) {
        --w->compress_level;
        pfd_compress(w, 0);
    }
}

} // namespace

int32_t pfd_options_reread(pfd_widget *w)
{
    pfd_defaults *d = w->defaults;
    host_list *list = pfd_instance_list(w);
    storage in{w->dtype, {}, w->in_list};
    storage out{w->otype, {}, w->out_list};
    std::memcpy(in.name, w->data_name, PFD_NAME_LEN);
    std::memcpy(out.name, w->out_name, PFD_NAME_LEN);
    read_storage(list, "DTYPE", "DATA", "DLIST", &in);
    read_storage(list, "OTYPE", "OUT", "OLIST", &out);
    mirror_host_flags(w, list);

    const int32_t old_scaleopt = d->scaleopt;
    const uint8_t old_disptext = d->disptext;
    pfd_options_read_behaviour(w, list);
    if (w->edit_mode == 1) {
        w->palette_visible = w->palette_tracking = w->grid_visible = 1;
        w->saved_palette_visible = w->saved_palette_tracking = w->saved_grid_visible = 1;
    }

    const bool input_changed = in.kind != w->saved_dtype || names_differ(in.name, w->saved_data_name) ||
                               (in.kind == 5 && in.list != w->in_list);
    if (input_changed) {
        pfd_replace_diagram(w, in.name, in.kind, in.list);
        after_replacement(w, in);
    } else {
        recompress(w, old_scaleopt, old_disptext);
    }

    if (out.kind != w->saved_otype || names_differ(out.name, w->saved_out_name) || out.list != w->out_list) {
        std::memcpy(w->out_name, out.name, PFD_NAME_LEN);
        std::memcpy(w->saved_out_name, out.name, PFD_NAME_LEN);
        w->otype = w->saved_otype = out.kind;
        w->out_list = out.list;
    }
    read_zero_or_one(list, "PASSIVE", &w->passive);
    read_zero_or_one(list, "TRCKOBJ", &w->trckobj);
    return PFD_RC_NOT_HANDLED;
}
