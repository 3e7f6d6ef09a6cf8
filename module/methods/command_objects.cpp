/* command_objects.cpp: the commands that act on one object: selecting it,
 * redrawing it, removing named objects, and writing or giving a node its
 * sub-diagram. */
#include "methods/commands.h"

#include "draw/draw.h"
#include "interact/handlers.h"
#include "methods/later_work.h"
#include "methods/method_support.h"
#include "model/model.h"
#include "output/embedded.h"
#include "store/store.h"

namespace {

// Changes the mark, the picture or the sub-diagram of single objects and redraws them directly.
// Removal works through the selection: the named objects are marked first, then one edit event
// acts on whatever is selected. Writing a sub-diagram borrows the widget's own view fields,
// pointing them at the node's list during the save, so each field changed has to be put back
// before returning. Giving a node a sub-diagram attaches a new view record, lets the store fill
// it, and then ties the objects read to the node by level and parent.
constexpr int32_t k_code_remove = 2;

// The cast is unchecked, so the object's type must be known to be PFD_T_ARROW before this is
// called.
pfd_arrow *arrow_of(const pfd_object *o) { return static_cast<pfd_arrow *>(o->geom); }

/* Every object of a read list (every segment of an arrow) belongs to the
 * node's sub-diagram. */
void adopt_objects(pfd_object *first, pfd_object *node)
{
    // Two chains are followed: next leads from object to object, and next_seg leads through the
    // further segments of one arrow. Walking next alone would leave those segments without a
    // parent.
    for (pfd_object *o = first; o; o = o->next) {
        o->sub_parent = node;
        if (o->type != PFD_T_ARROW) continue;
        for (pfd_object *s = arrow_of(o)->next_seg; s; s = arrow_of(s)->next_seg) s->sub_parent = node;
    }
}

} // namespace

int32_t pfd_cmd_set_selected(pfd_widget *w, pfd_object *object, double flag, bool count)
{
    pfd_object *o = pfd_first_of(object);
    const bool select = flag != 0;
    if (count) {
        // The count moves only when the mark really changes, so selecting an object twice does not
        // count it twice.
        const bool marked = pfd_is_selected(o);
        if (marked && !select) --w->selection_count;
        if (!marked && select) ++w->selection_count;
    }
    pfd_set_selected(o, select ? 1 : 0);
    pfd_draw_handles(w, o, select ? 3 : 4);
    if (count) {
        // The count is -1 when nothing is selected, so 0 means exactly one object. Selecting a
        // first object takes -1 to 0 and makes it current; selecting a second gives 1 and leaves
        // no current object. Any deselection clears it as well.
        pfd_object *chosen = select && w->selection_count == 0 ? o : nullptr;
        w->current_object = chosen;
        w->popup_target = chosen;
    }
    pfd_draw_object(w, o, 1, 1);
    return PFD_RC_HANDLED;
}

int32_t pfd_cmd_refresh_node(pfd_widget *w, pfd_object *object)
{
    pfd_object *o = pfd_first_of(object);
    pfd_draw_object(w, o, 2, 1);
    pfd_draw_object(w, o, 1, 1);
    return PFD_RC_HANDLED;
}

int32_t pfd_cmd_remove_names(pfd_widget *w, host_list *names)
{
    // A null list gives a count of 0, so the loop is skipped and only the event at the end is
    // sent. Items are numbered from 1.
    const int32_t count = names ? host_list_count(names) : 0;
    for (int32_t i = 1; i <= count; ++i) {
        char text[PFD_LABEL_LEN + 1];
        int32_t length = 0;
        if (host_list_get_char_at(names, i, text, sizeof text, &length) != HOST_OK) continue;
        pfd_name name;
        // A length above the buffer size means the text was cut, and a cut name could match a
        // different object. Such an item is skipped and the rest are still processed.
        if (length > static_cast<int32_t>(sizeof text) || pfd_take_name(text, length, &name) != PFD_RC_HANDLED)
            continue;
        pfd_object *o = pfd_object_named(w, &name);
        // Skipping objects already marked keeps selection_count right when a name occurs twice or
        // its object was selected before the call.
        if (!o || pfd_is_selected(o)) continue;
        pfd_select(w, o);
        ++w->selection_count;
    }
    // Sent once, after all names are marked. Objects that were selected before the call are still
    // selected at this point, so they are part of what the event acts on.
    pfd_edit_event(w, 1024, k_code_remove);
    return PFD_RC_HANDLED;
}

int32_t pfd_cmd_get_subdiagram(pfd_widget *w, pfd_object *node, host_list *list, int32_t subs)
{
    if (!list) return PFD_RC_HANDLED;
    // Cleared before the node is checked, so a node without a sub-diagram gives an empty list and
    // not the caller's old items.
    host_list_clear(list);
    if (!node || node->type == PFD_T_ARROW || !node->subdiagram) return PFD_RC_HANDLED;
    pfd_object *const current = w->current_object;
    pfd_object *const first = w->first_object;
    pfd_object *const title = w->title_object;
    pfd_view *const stack = w->drill_stack;
    pfd_object *const view_node = w->view_node;
    const int32_t saved_subs = w->defaults->subs;
    // Has to run while first_object still heads the view on screen; after the swap below it would
    // see the node's list instead.
    pfd_sync_view_head(w);
    w->first_object = node->subdiagram->first;
    w->title_object = nullptr;
    w->drill_stack = nullptr;
    /* The writer must not take the node's list for the view on screen's. */
    w->view_node = nullptr;
    w->defaults->subs = subs;
    pfd_save_to_list(w, list);
    w->defaults->subs = saved_subs;
    w->first_object = first;
    w->title_object = title;
    w->drill_stack = stack;
    w->view_node = view_node;
    // Put back last, so the caller's current object survives whatever the save did to it.
    w->current_object = current;
    return PFD_RC_HANDLED;
}

int32_t pfd_cmd_set_subdiagram(pfd_widget *w, pfd_object *node, host_list_id list)
{
    // Only a node without a sub-diagram gets one; an existing sub-diagram is never replaced, and
    // the call still counts as handled.
    if (!node || node->type < 2 || node->type > PFD_T_MAX || node->subdiagram) return PFD_RC_HANDLED;
    pfd_defaults *d = w->defaults;
    pfd_view *view = static_cast<pfd_view *>(pfd_alloc(d, PFD_REC_VIEW));
    if (!view) return PFD_RC_HANDLED;
    pfd_sync_view_head(w);
    /* Attached before the read: the diagram and the objects read must stay
     * reachable from the root while the text pool moves. */
    node->subdiagram = view;
    if (!pfd_load_subdiagram(w, node, 5, view->in_name, list)) {  /* a new view's name is blank */
        // Detached before the record is freed, so the node never points at released memory.
        node->subdiagram = nullptr;
        pfd_free_record(d, PFD_REC_VIEW, view);
        return PFD_RC_HANDLED;
    }
    pfd_object *read = view->first;
    // The objects sit one level below their node: under a node of level 2 they get level 3. An
    // empty diagram leaves the head null, and adopt_objects then has nothing to do.
    pfd_set_levels(read, node->level + 1);
    adopt_objects(read, node);
    pfd_realise_embedded(w, read, 1, 0);
    pfd_sync_view_head(w);
    pfd_draw_object(w, node, 2, 1);
    pfd_draw_object(w, node, 1, 1);
    return PFD_RC_HANDLED;
}
