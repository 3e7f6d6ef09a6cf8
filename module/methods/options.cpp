/* options.cpp: reading the widget options from the instance list at set-up. */
#include "methods/options.h"

#include "model/model.h"

#include <cmath>
#include <cstring>

namespace {

struct option_reader {
    host_list *list;

    /* A numeric option: false when missing or the host's missing value. */
    bool number(const char *name, double *out) const
    {
        double v = 0;
        if (!list || host_list_get_num(list, name, static_cast<int32_t>(std::strlen(name)), &v) != 0) return false;
        if (!std::isfinite(v)) return false;
        *out = v;
        return true;
    }

    bool flag(const char *name, uint8_t *out) const
    {
        double v = 0;
        if (!number(name, &v) || (v != 0 && v != 1)) return false;
        *out = static_cast<uint8_t>(v);
        return true;
    }

    /* A character option, taken only when present and not empty. */
    bool name84(const char *name, char out[PFD_NAME_LEN]) const
    {
        char buffer[PFD_NAME_LEN];
        int32_t length = 0;
        if (!list || host_list_get_char(list, name, static_cast<int32_t>(std::strlen(name)), buffer, sizeof buffer,
                                        &length) != 0)
            return false;
        if (length > PFD_NAME_LEN) length = PFD_NAME_LEN;
        int32_t significant = length;
        while (significant > 0 && buffer[significant - 1] == ' ') --significant;
        if (significant == 0) return false;
        std::memset(out, ' ', PFD_NAME_LEN);
        std::memcpy(out, buffer, static_cast<size_t>(significant));
        return true;
    }
};

double storage_kind(const option_reader &r, const char *name)
{
    double v = 0;
    if (!r.number(name, &v) || v < 0 || v > 5 || v != std::floor(v)) return 0;
    return v;
}

int32_t edit_mode(const option_reader &r)
{
    double v = 0;
    if (!r.number("RTEDIT", &v) || (v != -1 && v != 0 && v != 1)) return 0;
    return static_cast<int32_t>(v);
}

void read_behaviour(pfd_widget *w, const option_reader &r)
{
    pfd_defaults *d = w->defaults;
    double v = 0;
    uint8_t b = 0;
    w->edit_mode = edit_mode(r);
    w->confirm = r.flag("RTSAVE", &b) ? b : 0;
    r.flag("COPYTEXT", &d->copytext);
    r.flag("COPYSUBS", &d->copysubs);
    r.flag("COPYJOIN", &d->copyjoin);
    if (d->copyjoin == 1) {
        if (r.number("JOINFROM", &v) && v >= 1 && v <= 5) d->join_from = static_cast<int32_t>(v);
        if (r.number("JOINTO", &v) && v >= 1 && v <= 5) d->join_to = static_cast<int32_t>(v);
    }
    r.flag("COPYHIER", &d->copyhier);
    r.flag("DISPTEXT", &d->disptext);
    r.flag("DISPBRKS", &d->dispbrks);
    if (r.number("SCALEOPT", &v) && (v == 1 || v == 3)) d->scaleopt = static_cast<int32_t>(v);
    if (w->compress_level == 0 && r.number("FACTOR", &v) && v > 0 && v < 100) w->factor = v;
    if (r.number("PSINC", &v)) w->psinc = v;
    if (r.number("AUTOSAVE", &v) && v >= 0) w->autosave = static_cast<int32_t>(v);
    if (r.number("SHADOW", &v) && v > 0) d->style_width = static_cast<int32_t>(v);
    r.flag("UNDOC", &d->undoc);
    r.flag("TRCKOBJ", &w->trckobj);
    r.flag("TRCKHOT", &d->trckhot);
    w->edit_mode = edit_mode(r);
}

} // namespace

int32_t pfd_options_setup(pfd_widget *w)
{
    pfd_defaults *d = w->defaults;
    d->node_colors_set = d->arrow_color_set = d->text_color_set = 0;
    if (const int32_t rc = pfd_instance_setup(w); rc != 0) return rc;

    const option_reader r{host_list_from_id(w->instance_list)};
    std::memset(w->data_name, ' ', sizeof w->data_name);
    std::memset(w->out_name, ' ', sizeof w->out_name);
    w->dtype = storage_kind(r, "DTYPE");
    w->otype = storage_kind(r, "OTYPE");
    r.name84("DATA", w->data_name);
    r.name84("OUT", w->out_name);
    std::memcpy(w->saved_data_name, w->data_name, sizeof w->data_name);
    std::memcpy(w->saved_out_name, w->out_name, sizeof w->out_name);
    w->saved_dtype = w->dtype;
    w->saved_otype = w->otype;

    read_behaviour(w, r);
    if (w->edit_mode == 1) {
        w->palette_visible = w->palette_tracking = w->grid_visible = 1;
        w->saved_palette_visible = w->saved_palette_tracking = w->saved_grid_visible = 1;
    }
    const host_device *device = host_gfx_device();
    const bool cannot_draw = !device || (device->flags & HOST_DEV_CANNOT_DRAW) || !device->width || !device->height;
    if (cannot_draw && w->hwo && (w->hwo->flags & 1u)) {
        host_msg_issue(w->hwo, 555, 329);
        w->edit_mode = 0;
    }
    return 0;
}
