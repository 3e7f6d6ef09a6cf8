/* default_colors.cpp: the default colours of new objects set from colour
 * names. */
#include "methods/default_colors.h"

#include "methods/method_support.h"
#include "model/model.h"

#include <cstring>

namespace {

/* A colour held by the table for the duration of a change (see
 * pfd_hold_color); HOST_NO_COLOR when refused. */
host_color held(pfd_widget *w, host_color color)
{
    // A caller that gets a colour back owes one release_held for it.
    if (color == HOST_NO_COLOR || !pfd_hold_color(w, color)) return HOST_NO_COLOR;
    return color;
}

void release_held(pfd_widget *w, host_color color)
{
    // Accepts HOST_NO_COLOR, so a shade that was refused needs no test before its release.
    if (color != HOST_NO_COLOR) pfd_color_unref(w, color);
}

// One set of the four node colours, in the order the brace lists below use. A member may be
// HOST_NO_COLOR.
struct node_colors {
    host_color fill, s, z, x;
};

// HOST_NO_COLOR means keep: the field and its reference stay as they are.
void assign(pfd_widget *w, host_color *field, pfd_color_entry **ref, host_color color)
{
    if (color != HOST_NO_COLOR) pfd_assign_color(w, field, ref, color);
}

// Each field is changed on its own, so one refused shade does not stop the other three.
void assign_node_colors(pfd_widget *w, const node_colors &c)
{
    pfd_defaults *d = w->defaults;
    assign(w, &d->fill_color, &d->fill_color_ref, c.fill);
    assign(w, &d->s_color, &d->s_color_ref, c.s);
    assign(w, &d->z_color, &d->z_color_ref, c.z);
    assign(w, &d->x_color, &d->x_color_ref, c.x);
}

// Compares all 8 bytes, which is why the names passed in are padded with blanks to 8, as in "WHITE
// ".
bool named(const char parsed[8], const char *a, const char *b)
{
    return std::memcmp(parsed, a, 8) == 0 || std::memcmp(parsed, b, 8) == 0;
}

} // namespace

bool pfd_set_node_colors(pfd_widget *w, const char *name, int32_t length, bool arrow_follows)
{
    char parsed[8];
    // The check comes before any field is written; parsed is read only after it succeeds.
    const host_color color = held(w, pfd_color_by_name(name, length, parsed));
    if (color == HOST_NO_COLOR) return false;
    pfd_defaults *d = w->defaults;
    d->node_colors_set = 1;
    // White and black take fixed sets from the defaults, since scaling cannot make white brighter
    // or black anything but black.
    if (named(parsed, "WHITE   ", "CXFFFFFF")) {
        assign_node_colors(w, {d->white, d->palette_light, d->palette_light, d->black});
    } else if (named(parsed, "BLACK   ", "CX000000")) {
        assign_node_colors(w, {d->black, d->palette_dark, d->palette_dark, d->palette_light});
    } else {
        // The shades follow the member order fill, s, z, x, so 1.2 goes to s, 1.1 to z and 0.8 to
        // x.
        const node_colors shades = {color, held(w, pfd_color_scaled(color, 1.2)),
                                    held(w, pfd_color_scaled(color, 1.1)), held(w, pfd_color_scaled(color, 0.8))};
        assign_node_colors(w, shades);
        // Only this branch touches the arrow colour; white and black leave it alone even with
        // arrow_follows.
        if (arrow_follows) assign(w, &d->arrow_color, &d->arrow_color_ref, shades.x);
        // These releases end the temporary holds, after the fields have been assigned.
        release_held(w, shades.s);
        release_held(w, shades.z);
        release_held(w, shades.x);
    }
    // Reached from all three branches, as the hold on the named colour was taken before the
    // choice.
    release_held(w, color);
    return true;
}

bool pfd_set_line_color(pfd_widget *w, bool arrow, const char *name, int32_t length)
{
    char parsed[8];
    const host_color color = held(w, pfd_color_by_name(name, length, parsed));
    if (color == HOST_NO_COLOR) return false;
    pfd_defaults *d = w->defaults;
    if (arrow) {
        // Assigned while the temporary hold lasts; the release below comes after the field has
        // been set.
        pfd_assign_color(w, &d->arrow_color, &d->arrow_color_ref, color);
        d->arrow_color_set = 1;
    } else {
        pfd_assign_color(w, &d->text_color, &d->text_color_ref, color);
        d->text_color_set = 1;
    }
    release_held(w, color);
    return true;
}
