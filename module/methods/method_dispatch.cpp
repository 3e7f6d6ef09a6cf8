/* method_dispatch.cpp: the per-instance method routine: the host's standard
 * methods and the class's own methods, by number. */
#include "entry/callbacks.h"

#include "entry/instance.h"
#include "methods/commands.h"
#include "methods/method_support.h"
#include "methods/methods.h"
#include "methods/options.h"
#include "methods/popup_menus.h"

namespace {

// Routes a numbered method call to its handler. pfd_method_dispatch finds the widget, records the
// host object, runs the set-up for methods 12 and 269, then passes control to standard, whose
// default case goes on to numbered. A widget counts as set up once its defaults have a
// record_pool; before that the other methods return early, so handlers may rely on the defaults
// being there. The handler's result code goes back to the host unchanged.
constexpr uint32_t k_inst_redraw = 0x20000u;     /* the host redraws the instance */
constexpr uint32_t k_inst_no_redraw = 0x2000u;   /* a redraw request is not wanted */
constexpr uint32_t k_inst_enabled = 0x40000u;
constexpr uint32_t k_window_enabled = 0x800000u;

bool set_up(const pfd_widget *widget) { return widget->defaults && widget->defaults->record_pool; }

/* Methods 13 and 30: the host asks for (13) or announces (30) a redraw. */
int32_t refresh(pfd_widget *widget, bool redraw_now)
{
    host_instance *instance = widget->instance;
    // An announced redraw only raises the flags; the region is invalidated solely on the request
    // path below.
    if (!redraw_now) {
        if (instance) instance->flags |= k_inst_redraw;
        if (widget->window) widget->window->flags |= 0x80u;
        if (widget->hwo) widget->hwo->flags |= 0x100u;
        return PFD_RC_NOT_HANDLED;
    }
    // The pending mark is cleared first, so it goes even when the next test stops the redraw.
    if (instance) instance->flags &= ~k_inst_redraw;
    if (instance && (instance->flags & k_inst_no_redraw)) return PFD_RC_NOT_HANDLED;
    if (widget->window) widget->window->flags |= 0x80u;
    if (widget->hwo) widget->hwo->flags |= 0x100u;
    pfd_invalidate_region(widget, nullptr);
    return PFD_RC_NOT_HANDLED;
}

/* Methods 62 and 271 only check that at most one argument came. */
int32_t count_check(host_args *args, int32_t maximum)
{
    const int32_t rc = pfd_fetch(args, 0, maximum, nullptr, nullptr, 0);
    return rc != HOST_OK ? rc : PFD_RC_NOT_HANDLED;
}

/* Method 109: was this region the one clicked or activated last? */
int32_t was_selected(pfd_widget *widget, host_args *args)
{
    // Only the argument count is checked here; the answer itself is written through position 2
    // below.
    const int32_t rc = pfd_fetch(args, 1, 1, nullptr, nullptr, 0);
    if (rc != HOST_OK) return rc;
    const host_window_info *info = host_win_info();
    const bool here = info && info->current_region == widget->region;
    // With no host object the last event reads as 0, which matches neither code, so the answer is
    // 0. The current region alone is not enough: after another event the answer is 0 too.
    const int32_t last = widget->hwo ? widget->hwo->last_event : 0;
    return host_obj_return(args, 2, here && (last == 1034 || last == 1029) ? 1 : 0);
}

/* Methods 487 and 488: the widget is disabled or enabled. */
int32_t enable(pfd_widget *widget, host_args *args, bool on)
{
    const int32_t rc = pfd_fetch(args, 0, 0, nullptr, nullptr, 0);
    if (rc != HOST_OK) return rc;
    if (widget->instance) {
        if (on) widget->instance->flags |= k_inst_enabled;
        else widget->instance->flags &= ~k_inst_enabled;
    }
    // The window flag follows the request even when there is no instance to mark.
    host_win_set_flag2(widget->region, k_window_enabled, on ? 1 : 0);
    return PFD_RC_NOT_HANDLED;
}

int32_t activate(pfd_widget *widget)
{
    if (widget->hwo) host_obj_send(widget->hwo->list, host_obj_std_name(32), HOST_NAME_NUL);
    return PFD_RC_NOT_HANDLED;
}

/* The methods whose end clears the per-call byte. */
int32_t numbered(pfd_widget *widget, host_args *args, int32_t method)
{
    // Numbers -1 to -35 belong to the class's own methods; -36 falls through to the switch and
    // ends as not handled.
    if (method < 0 && method >= -35) return pfd_class_method(widget, args, method);
    switch (method) {
    case 7: return pfd_get_info(widget, args);
    case 298: return pfd_set_info(widget, args);
    case 305: return pfd_default_color(widget, args);
    case 306: return pfd_draw_to_device(widget, args);
    case 311: return pfd_list_connected(widget, args);
    case 316: return pfd_add_node_method(widget, args);
    case 317: return pfd_add_arrow_method(widget, args);
    case 331: return pfd_defaults_update(widget, args);
    case 332: return pfd_defaults_query(widget, args);
    default: return PFD_RC_NOT_HANDLED;
    }
}

int32_t standard(pfd_widget *widget, host_args *args, int32_t method)
{
    switch (method) {
    case 12:
    case 269: return PFD_RC_NOT_HANDLED; /* the set-up ran above */
    case 13: return refresh(widget, true);
    case 30: return refresh(widget, false);
    case 44: return pfd_store_for_host(widget);
    case 62:
    case 271: return count_check(args, 1);
    case 109: return was_selected(widget, args);
    case 119: return pfd_command(widget, args);
    case 127: return pfd_options_terminate(widget);
    case 154:
    case 270: return pfd_display_setup(widget);
    case 211:
        widget->embedding = 0;
        return PFD_RC_NOT_HANDLED;
    case 214: return activate(widget);
    case 260: return pfd_popup_method(widget, args);
    case 272: return pfd_options_reread(widget);
    case 276: return pfd_attributes_dialog(widget);
    case 367:
    case 368:
        // The comparison yields the gained argument: 1 for method 367, 0 for 368.
        pfd_focus_change(widget, method == 367);
        return PFD_RC_NOT_HANDLED;
    case 452: return pfd_pointer_hint(widget, args);
    case 487:
    // One handler serves both numbers: 488 enables, 487 disables.
    case 488: return enable(widget, args, method == 488);
    case 775: return PFD_RC_HANDLED;
    default: {
        // The result is kept so that per_call can be cleared after the handler has run, whether it
        // succeeded or failed. The cases listed above return without passing here and leave the
        // byte as it is.
        const int32_t rc = numbered(widget, args, method);
        widget->per_call = 0;
        return rc;
    }
    }
}

} // namespace

int32_t pfd_method_dispatch(host_list *, host_instance *instance, host_widget_object *hwo, host_args *args, void *,
                            int32_t method)
{
    pfd_widget *widget = pfd_widget_of(instance);
    // Without a widget or its defaults there is no state to work on, and set_up and the handlers
    // below would follow null pointers.
    if (!widget || !widget->defaults) return PFD_RC_NOT_HANDLED;
    pfd_record_host(widget, hwo, nullptr);
    (void)host_win_info();
    if (method == 12 || method == 269) {
        /* The set-up runs once; the host's own set-up follows. */
        if (!set_up(widget) && pfd_options_setup(widget) != 0) return 3;
    }
    // Method 775 gets the same answer before and after the set-up; any other method is declined
    // until the set-up has run.
    if (!set_up(widget)) return method == 775 ? PFD_RC_HANDLED : PFD_RC_NOT_HANDLED;
    return standard(widget, args, method);
}
