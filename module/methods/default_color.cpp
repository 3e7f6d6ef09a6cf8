/* default_color.cpp: the default colour method (305): one default colour set
 * from a colour name and applied to every selected object. */
#include "methods/methods.h"

#include "methods/default_colors.h"
#include "methods/later_work.h"
#include "methods/method_support.h"
#include "model/model.h"
#include "text/fixed_text.h"

namespace {

// The numbers callers pass as the first argument. They have gaps, and any other number falls
// through the switch in pfd_default_color without effect.
enum { k_slot_node = 1, k_slot_arrow = 2, k_slot_text = 3, k_slot_x = 8 };

/* The x colour changes only while it is applied to the selection. */
bool apply_x_color(pfd_widget *w, const char *name, int32_t length)
{
    pfd_defaults *d = w->defaults;
    char parsed[8];
    const host_color color = pfd_color_by_name(name, length, parsed);
    // The new colour is held before anything changes, so a bad name or a refused hold leaves the x
    // colour as it was.
    if (color == HOST_NO_COLOR || !pfd_hold_color(w, color)) return false;
    const host_color previous = d->x_color;
    // Held as well, because assigning the new colour may drop the last reference to the old one,
    // which is needed again below.
    const bool held_previous = pfd_color_ref(w, previous) != nullptr;
    pfd_assign_color(w, &d->x_color, &d->x_color_ref, color);
    // Has to run between the two assignments, while x_color still has the new value.
    pfd_apply_defaults(w, 227);
    if (held_previous) {
        pfd_assign_color(w, &d->x_color, &d->x_color_ref, previous);
        pfd_color_unref(w, previous);
    }
    pfd_color_unref(w, color);
    return true;
}

} // namespace

// Returns 98 for a missing slot number, a name over 8 characters or a colour that cannot be used.
int32_t pfd_default_color(pfd_widget *widget, host_args *args)
{
    host_arg_out outs[2] = {pfd_arg(HOST_T_NUM), pfd_arg(HOST_T_CHAR)};
    if (const int32_t rc = pfd_fetch(args, 2, 2, nullptr, outs, 2); rc != HOST_OK) return rc;
    double slot = 0;
    if (!pfd_arg_number(outs[0], &slot)) return PFD_RC_BAD_VALUE;
    const char *name = outs[1].text;
    const int32_t length = pfd_text_length(name, outs[1].length);
    if (length > 8) return PFD_RC_BAD_VALUE;
    // Stays true for a slot without a case, so slot 5 returns 0 and changes nothing.
    bool parsed = true;
    switch (pfd_trunc32(slot)) {
    case k_slot_node:
        // The arrow colour does not follow the fill here, unlike NODE_COLOR in the defaults
        // update.
        parsed = pfd_set_node_colors(widget, name, length, false);
        if (parsed) pfd_apply_defaults(widget, 228);
        break;
    case k_slot_arrow:
        parsed = pfd_set_line_color(widget, true, name, length);
        if (parsed) pfd_apply_defaults(widget, 230);
        break;
    case k_slot_text:
        parsed = pfd_set_line_color(widget, false, name, length);
        if (parsed) pfd_apply_defaults(widget, 229);
        break;
    case k_slot_x: parsed = apply_x_color(widget, name, length); break;
    default: break;
    }
    return parsed ? PFD_RC_HANDLED : PFD_RC_BAD_VALUE;
}
