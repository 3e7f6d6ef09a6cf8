/* object_info.cpp: the selectors of _GET_INFO_ and _SET_INFO_ and the walks
 * that send a method to the widget's own instance once per object. */
#include "methods/object_info.h"

#include "model/model.h"

#include <cstring>

namespace {

/* The walk's start and whether it enters sub-diagrams. */
struct walk_plan {
    // Null gives a walk with no visits.
    pfd_object *first;
    bool deep;
    bool selected_only;
};

walk_plan plan_for(pfd_widget *widget, pfd_selector selector)
{
    // Done for _ROOT_ too, although `first` is not used there: the sync it performs must come
    // before the root list is walked.
    pfd_object *first = pfd_synced_first(widget);
    switch (selector) {
    case PFD_SEL_ALL: return {first, true, false};
    case PFD_SEL_ROOT: return {pfd_root_list(widget), true, false};
    case PFD_SEL_CURRENT: return {first, false, false};
    case PFD_SEL_SELECTED: return {first, false, true};
    default: return {nullptr, false, false};
    }
}

} // namespace

pfd_selector pfd_selector_of(const pfd_name *name, bool root_and_cursor)
{
    if (pfd_name_is(name, "_ALL_")) return PFD_SEL_ALL;
    if (pfd_name_is(name, "_CURRENT_")) return PFD_SEL_CURRENT;
    if (pfd_name_is(name, "_SELECTED_")) return PFD_SEL_SELECTED;
    if (pfd_name_is(name, "_TITLE_")) return PFD_SEL_TITLE;
    if (root_and_cursor && pfd_name_is(name, "_ROOT_")) return PFD_SEL_ROOT;
    if (root_and_cursor && pfd_name_is(name, "_CURSOR_")) return PFD_SEL_CURSOR;
    // "_ROOT_" and "_CURSOR_" also end here when `root_and_cursor` is false, so they are then
    // treated like any object name.
    return PFD_SEL_NONE;
}

pfd_object *pfd_shown_title(pfd_widget *widget)
{
    return widget->defaults->title_on ? widget->title_object : nullptr;
}

int32_t pfd_visit_selected_objects(pfd_widget *widget, pfd_selector selector, pfd_visit_fn visit, void *context,
                                   int32_t *visited)
{
    const walk_plan plan = plan_for(widget, selector);
    pfd_object *const saved_current = widget->current_object;
    const int32_t saved_count = widget->selection_count;
    const int32_t saved_status = widget->defaults->interaction_status;
    // The node that owns the starting list. A deep walk started inside a sub-diagram ends there
    // instead of climbing into the levels above.
    const pfd_object *top = plan.first ? plan.first->sub_parent : nullptr;
    int32_t rc = PFD_RC_HANDLED, n = 0;
    for (pfd_object *o = plan.first; o;) {
        /* The next object is taken first: a visit may change the object. */
        pfd_object *next = pfd_walk_next(o, top, plan.deep);
        if (!plan.selected_only || pfd_is_selected(o)) {
            // Set again before each visit, because the visit may have changed any of the three.
            widget->current_object = o;
            widget->selection_count = -1;
            widget->defaults->interaction_status = 0;
            ++n;
            rc = visit(widget, o, context);
            // This one code ends the walk and is returned. Other results, failures included, are
            // dropped so that one object's refusal does not keep the rest from being visited. The
            // visit that stopped the walk is already counted in n.
            if (rc == PFD_RC_NOT_HANDLED) break;
            rc = PFD_RC_HANDLED;
        }
        o = next;
    }
    widget->current_object = saved_current;
    widget->selection_count = saved_count;
    widget->defaults->interaction_status = saved_status;
    if (visited) *visited = n;
    return rc;
}

int32_t pfd_send_self(pfd_widget *widget, const char *method, host_arg *argv, int32_t argc)
{
    return host_obj_send_args(widget->instance_list, method, static_cast<int32_t>(std::strlen(method)), argv, argc,
                              0);
}
