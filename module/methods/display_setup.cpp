/* display_setup.cpp: the display set-up (methods 154 and 270): default
 * colours from the background, the diagram loaded, the palette strip drawn,
 * window and instance flags set, the class's callback handle kept. */
#include "methods/methods.h"

#include "draw/draw.h"
#include "entry/module_records.h"
#include "interact/palette.h"
#include "methods/diagram_switch.h"
#include "methods/method_support.h"
#include "model/model.h"

#include <algorithm>

namespace {

constexpr uint32_t k_inst_displayed = 0x40000u | 0x804u;

/* The widget's own reference to a colour the host owns: the same
 * components, allocated for the widget and held by the table until
 * dropped. HOST_NO_COLOR when refused. */
host_color own_color(pfd_widget *w, host_color color)
{
    uint16_t r = 0, g = 0, b = 0;
    if (color == HOST_NO_COLOR || host_color_rgb(color, &r, &g, &b) != HOST_OK) return HOST_NO_COLOR;
    int32_t approximated = 0;
    const host_color own = host_color_alloc_rgb(r, g, b, &approximated);
    if (own == HOST_NO_COLOR || !pfd_hold_color(w, own)) return HOST_NO_COLOR;
    return own;
}

void derive(pfd_widget *w, host_color *field, pfd_color_entry **ref, host_color from)
{
    const host_color own = own_color(w, from);
    if (own == HOST_NO_COLOR) return;
    pfd_assign_color(w, field, ref, own);
    pfd_color_unref(w, own);
}

/* Colours not set explicitly follow the background. */
void colors_from_background(pfd_widget *w)
{
    pfd_defaults *d = w->defaults;
    const host_color background = pfd_background_color(w);
    const host_color contrast = pfd_contrast_color(w, background);
    if (!d->node_colors_set) derive(w, &d->fill_color, &d->fill_color_ref, background);
    if (!d->arrow_color_set) derive(w, &d->arrow_color, &d->arrow_color_ref, contrast);
    if (!d->text_color_set) derive(w, &d->text_color, &d->text_color_ref, contrast);
}

void redraw_palette_strip(pfd_widget *w)
{
    host_region *r = w->region;
    if (!r) return;
    const int16_t width = static_cast<int16_t>(std::min<int32_t>(r->x2 - r->x1, PFD_PALETTE_WIDTH));
    const host_rect strip = {r->scroll_x, r->scroll_y, static_cast<int16_t>(r->scroll_x + width),
                             static_cast<int16_t>(r->scroll_y + r->y2 - r->y1)};
    const uint8_t visible = w->palette_visible;
    w->palette_visible = 0;
    pfd_palette_draw(w, &strip, 1);
    w->palette_visible = visible;
}

void mark_window(pfd_widget *w)
{
    host_region *r = w->region;
    host_list *list = pfd_instance_list(w);
    if (r && list) {
        host_win_set_flag(r, 0x20000u, host_list_get_flag(list, host_obj_std_name(93), HOST_NAME_NUL) == 1);
        host_win_set_flag(r, 0x40000u, host_list_get_flag(list, host_obj_std_name(94), HOST_NAME_NUL) == 1);
    }
    if (w->instance) w->instance->flags |= k_inst_displayed;
    /* The class's callback goes with the instance it will be called for. */
    w->class_callback = pfd_class_callback();
    if (r) {
        host_win_set_flag2(r, 0x800000u, 1);
        r->repaint_flags |= 0x100000u;
    }
}

} // namespace

int32_t pfd_display_setup(pfd_widget *widget)
{
    colors_from_background(widget);
    /* A second set-up of the display keeps the diagram it has. */
    if (!widget->first_object && !widget->drill_stack) widget->title_shown = pfd_load_view(widget) ? 1 : 0;
    redraw_palette_strip(widget);
    mark_window(widget);
    const host_window_info *info = host_win_info();
    if (info && widget->region && info->current_region == widget->region)
        host_obj_send(widget->instance_list, "_TAB_IN_", 8);
    return PFD_RC_NOT_HANDLED;
}
