/* color_roles.cpp: the colours a node is drawn in: print colour options,
 * the error colour set, the five roles by shading style, grayed objects. */
#include "draw/draw_internal.h"
#include "model/model.h"

namespace {

/* The error colour set, resolved on first use and held in the widget's
 * colour table (given back with it when the widget goes). */
struct error_color {
    host_color pfd_defaults::*field;
    const char *name8;
};

constexpr error_color k_error_colors[] = {
    {&pfd_defaults::error_line, "RED     "}, {&pfd_defaults::error_fill, "CXFFD8D8"},
    {&pfd_defaults::error_s, "CXFF9090"},    {&pfd_defaults::error_x, "CX900000"},
    {&pfd_defaults::error_z, "CX600000"},
};

// Stops at the first entry above the colour, so the table must stay sorted in ascending order.
bool table_holds(const pfd_widget *widget, host_color color)
{
    for (const pfd_color_entry *e = widget->color_table; e && e->color <= color; e = e->next)
        if (e->color == color) return true;
    return false;
}

// Returns 0 when the name can't be parsed, allocated or entered in the table. On success the table
// owns the host reference, and the caller must not release it.
host_color hold_named(pfd_widget *widget, const char *name8)
{
    char parsed[8];
    if (host_color_parse(name8, 8, parsed) != 0) return 0;
    int32_t approximated = 0;
    const host_color color = host_color_alloc(parsed, nullptr, &approximated);
    if (color == HOST_NO_COLOR || color == 0) return 0;
    /* The table keeps one host reference per colour it holds. */
    if (table_holds(widget, color)) {
        // The table already has its reference, so the one just allocated is surplus; pfd_color_ref
        // then records the further use.
        host_color_release(color);
        return pfd_color_ref(widget, color) ? color : 0;
    }
    if (pfd_color_ref(widget, color)) return color;
    // The table did not take the colour, so the reference goes back to the host.
    host_color_release(color);
    return 0;
}

// Fills only fields that are still 0, so a colour that failed to resolve is tried again at the
// next error object. Needs defaults, which own_or_error_roles has checked.
void resolve_error_colors(pfd_widget *widget)
{
    pfd_defaults *d = widget->defaults;
    for (const error_color &e : k_error_colors)
        if (!(d->*e.field)) d->*e.field = hold_named(widget, e.name8);
}

/* A colour that names no host colour stands for `fallback`. */
host_color or_else(host_color color, host_color fallback)
{
    return color == 0 || color == HOST_NO_COLOR ? fallback : color;
}

// The widget's own contrast colour comes first, then the default black; HOST_NO_COLOR means
// neither is set.
host_color contrast_of(const pfd_draw_env *env)
{
    const pfd_widget *w = env->widget;
    if (w->contrast_color) return w->contrast_color;
    return env->defaults && env->defaults->black ? env->defaults->black : HOST_NO_COLOR;
}

// The text colour is not part of the error set and stays the object's own. An error colour that
// could not be resolved leaves the object's colour in its place.
pfd_roles own_or_error_roles(const pfd_draw_env *env, const pfd_object *object)
{
    pfd_roles r = {object->line_color, object->fill_color, object->s_color,
                   object->x_color,    object->z_color,    object->text_color};
    if (!object->error || !env->defaults) return r;
    resolve_error_colors(env->widget);
    const pfd_defaults *d = env->defaults;
    r.outline = or_else(d->error_line, r.outline);
    r.fill = or_else(d->error_fill, r.fill);
    r.light = or_else(d->error_s, r.light);
    r.dark = or_else(d->error_x, r.dark);
    r.third = or_else(d->error_z, r.third);
    return r;
}

} // namespace

// Changes the object itself, so pfd_print_colors_restore must follow once it is drawn. The look is
// saved before the option is tested, which makes the restore valid even when nothing was changed.
void pfd_print_colors_apply(const pfd_draw_env *env, pfd_object *object, pfd_saved_look *saved)
{
    *saved = pfd_saved_look{object->shape_style, object->text_color, object->line_color, object->fill_color,
                            object->s_color,     object->x_color,    object->z_color};
    const pfd_defaults *d = env->defaults;
    if (!d || (d->xopts != 1 && d->xopts != 2)) return;
    // Option 1 draws black on white, option 2 white on black.
    const host_color ink = d->xopts == 1 ? d->black : d->white;
    const host_color paper = d->xopts == 1 ? d->white : d->black;
    // Shape style 0 is kept; every other style becomes 6.
    if (object->shape_style != 0) object->shape_style = 6;
    object->text_color = object->line_color = ink;
    object->s_color = object->x_color = object->z_color = ink;
    object->fill_color = paper;
}

void pfd_print_colors_restore(pfd_object *object, const pfd_saved_look *saved)
{
    object->shape_style = saved->shape_style;
    object->text_color = saved->text_color;
    object->line_color = saved->line_color;
    object->fill_color = saved->fill_color;
    object->s_color = saved->s_color;
    object->x_color = saved->x_color;
    object->z_color = saved->z_color;
}

// Settles fallbacks first, then the style, then graying, each step working on the result of the
// one before. Erasing returns early with the background in all six roles, so no error colours are
// resolved for it.
pfd_roles pfd_node_roles(const pfd_draw_env *env, const pfd_object *object, int32_t mode, int32_t style)
{
    const host_color bg = env->background;
    if (mode == PFD_DRAW_ERASE) return pfd_roles{bg, bg, bg, bg, bg, bg};
    pfd_roles r = own_or_error_roles(env, object);
    const host_color contrast = contrast_of(env);
    r.fill = or_else(r.fill, bg);
    r.outline = or_else(r.outline, contrast);
    // These three fall back on the outline, so the outline must have its final fallback by now.
    r.light = or_else(r.light, r.outline);
    r.dark = or_else(r.dark, r.outline);
    r.third = or_else(r.third, r.outline);
    r.text = or_else(r.text, contrast);
    // The outline has to take the fill before the fill is cleared. A fill equal to the background
    // is not taken over, as the outline would then vanish.
    if (style == 1 || style == 7) {
        /* Hollow: the interior colour becomes the outline. */
        if (r.fill != bg) r.outline = r.fill;
        r.fill = bg;
    }
    if (style == 3 || style == 5) r.fill = bg;
    // Swapping light and dark turns the bevel round. Style 5 has this and the cleared fill above.
    if (style == 4 || style == 5) {
        const host_color light = r.light;
        r.light = r.dark;
        r.dark = light;
    }
    /* Grayed objects keep their interior but lose their ink. */
    if (object->gray && env->defaults && env->defaults->palette_grey) {
        // Comes last so that it also overrides the error outline and the outline taken from a
        // hollow shape's fill.
        r.outline = r.text = env->defaults->palette_grey;
    }
    return r;
}
