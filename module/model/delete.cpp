/* delete.cpp: deleting one object (an arrow with all its segments) or a whole
 * list with its sub-diagrams, destroying embedded host objects, and the
 * selection test that treats an arrow as one object. */
#include "model/lifecycle_internal.h"

namespace {

/* ---- Unlinking ---------------------------------------------------------------- */

/* Every list head that may hold `object`: the list on screen, the view of
 * its enclosing node and the lists kept by drill-down entries. */
void replace_list_head(pfd_widget *widget, pfd_object *object, pfd_object *next)
{
    if (widget->first_object == object) widget->first_object = next;
    pfd_object *parent = object->sub_parent;
    if (parent && parent->type != PFD_T_ARROW && parent->subdiagram && parent->subdiagram->first == object)
        parent->subdiagram->first = next;
    for (pfd_view *entry = widget->drill_stack; entry; entry = entry->link)
        if (entry->first == object) entry->first = next;
}

void unlink_from_list(pfd_widget *widget, pfd_object *object)
{
    if (object->prev)
        object->prev->next = object->next;
    else
        replace_list_head(widget, object, object->next);
    if (object->next) object->next->prev = object->prev;
    object->prev = object->next = nullptr;
}

/* ---- Freeing the parts of an object ----------------------------------------------- */

void free_text_lines(pfd_defaults *d, pfd_object *object)
{
    for (pfd_text_line *line = object->first_line; line;) {
        pfd_text_line *next = line->next;
        pfd_free_record(d, PFD_REC_TEXT_LINE, line);
        line = next;
    }
    object->first_line = object->last_line = nullptr;
    object->line_count = 0;
}

void release_text(pfd_widget *widget, pfd_object *object)
{
    pfd_text_release(widget, object);
    free_text_lines(widget->defaults, object);
}

/* Arrow ends resting on an object that goes away become free ends, so that
 * no arrow keeps a pointer to a freed record; their entries are freed. */
void free_resting_ends(pfd_widget *widget, pfd_object *object)
{
    while (pfd_attachment *entry = object->attachments) {
        object->attachments = entry->next;
        if (pfd_arrow *arrow = pfd_arrow_of(entry->segment)) {
            if (entry->end == PFD_END_HEAD && arrow->head_node == object) arrow->head_node = nullptr;
            if (entry->end == PFD_END_TAIL && arrow->tail_node == object) arrow->tail_node = nullptr;
        }
        pfd_free_record(widget->defaults, PFD_REC_ATTACHMENT, entry);
    }
}

/* Widget fields that name single objects must not outlive them. */
void forget_object(pfd_widget *widget, const pfd_object *object)
{
    if (widget->current_object == object) widget->current_object = nullptr;
    if (widget->title_object == object) widget->title_object = nullptr;
    if (widget->tip_object == object) widget->tip_object = nullptr;
    if (widget->popup_target == object) widget->popup_target = nullptr;
    if (widget->caret.object == object) widget->caret.object = nullptr;
    if (widget->first_object == object) widget->first_object = object->next;
}

void free_segment(pfd_widget *widget, pfd_object *segment, int32_t release)
{
    pfd_defaults *d = widget->defaults;
    if (release) release_text(widget, segment);
    free_resting_ends(widget, segment);
    pfd_drop_object_refs(widget, segment);
    forget_object(widget, segment);
    pfd_free_record(d, PFD_REC_ARROW, segment->geom);
    pfd_free_record(d, PFD_REC_OBJECT, segment);
}

void destroy_arrow(pfd_widget *widget, pfd_object *first, int32_t release)
{
    pfd_arrow *arrow = pfd_arrow_of(first);
    pfd_object *last = pfd_last_segment(first);
    if (pfd_arrow *tail = pfd_arrow_of(first); tail && tail->tail_node)
        pfd_detach(widget, tail->tail_node, first, PFD_END_TAIL);
    if (pfd_arrow *head = pfd_arrow_of(last); head && head->head_node)
        pfd_detach(widget, head->head_node, last, PFD_END_HEAD);

    pfd_object *segment = first;
    while (segment) {
        pfd_object *next = arrow ? arrow->next_seg : nullptr;
        free_segment(widget, segment, release);
        segment = next;
        arrow = pfd_arrow_of(segment);
    }
}

void destroy_node(pfd_widget *widget, pfd_object *object, int32_t release)
{
    pfd_defaults *d = widget->defaults;
    if (release) release_text(widget, object);
    free_resting_ends(widget, object);
    pfd_drop_object_refs(widget, object);
    forget_object(widget, object);
    if (pfd_node_geom *geom = pfd_geom_of(object)) {
        if (geom->user_data) host_list_delete(geom->user_data);
        pfd_free_record(d, PFD_REC_NODE_GEOM, geom);
    }
    pfd_free_record(d, PFD_REC_OBJECT, object);
}

/* Free an object that is no longer in any list. Its sub-diagram, if any, is
 * the caller's. */
void destroy_object(pfd_widget *widget, pfd_object *object, int32_t release)
{
    if (object->notes) pfd_free_record(widget->defaults, PFD_REC_NOTES, object->notes);
    object->notes = nullptr;
    pfd_release_name(widget, object->label, object->label_length);
    if (object->type == PFD_T_ARROW)
        destroy_arrow(widget, object, release);
    else
        destroy_node(widget, object, release);
}

void destroy_host_object(pfd_object *object)
{
    if (object->type != PFD_T_EMBEDDED) return;
    pfd_node_geom *geom = pfd_geom_of(object);
    if (!geom || !geom->embedded) return;
    host_object *embedded = geom->embedded;
    geom->embedded = nullptr;
    host_obj_destroy(embedded);
}

pfd_view *take_subdiagram(pfd_object *object)
{
    if (object->type == PFD_T_ARROW) return nullptr;
    pfd_view *view = object->subdiagram;
    object->subdiagram = nullptr;
    return view;
}

}  // namespace

/* Without release_text the text run and its lines are left alone: the caller
 * has handed them to another object (a free text dropped onto an arrow). */
void pfd_delete_object(pfd_widget *widget, pfd_object *object, int32_t release_text)
{
    if (!widget || !widget->defaults || !object) return;
    if (pfd_arrow *arrow = pfd_arrow_of(object); arrow && arrow->first_seg) object = arrow->first_seg;

    unlink_from_list(widget, object);
    if (object->type != PFD_T_ARROW) {
        pfd_object *parent = object->sub_parent;
        if (parent && parent->type != PFD_T_ARROW && parent->subdiagram && parent->subdiagram->title == object)
            parent->subdiagram->title = nullptr;
    }
    destroy_object(widget, object, release_text);

    widget->current_object = widget->first_object;
    pfd_sync_view_head(widget);
}

/* Sub-diagrams wait on a chain of their own views (through the views' link
 * field, unused in a sub-diagram view) instead of the call stack, so that
 * any depth of nesting is deleted without recursion. */
void pfd_delete_list(pfd_widget *widget, pfd_object *first)
{
    if (!widget || !widget->defaults) return;
    pfd_view *pending = nullptr;
    pfd_object *list = first;
    bool outer = true;
    for (;;) {
        for (pfd_object *object = list; object;) {
            pfd_object *next = object->next;
            if (object->type == PFD_T_EMBEDDED && pfd_geom_of(object) && pfd_geom_of(object)->embedded) {
                widget->current_object = object;
                destroy_host_object(object);
            }
            if (pfd_view *view = take_subdiagram(object)) {
                view->link = pending;
                pending = view;
            }
            if (outer)
                pfd_delete_object(widget, object, 1);
            else
                destroy_object(widget, object, 1);
            object = next;
        }
        if (!pending) break;
        pfd_view *view = pending;
        pending = view->link;
        list = view->first;
        pfd_free_record(widget->defaults, PFD_REC_VIEW, view);
        outer = false;
    }
    if (!outer) widget->current_object = widget->first_object;
}

void pfd_destroy_embedded(pfd_widget *widget, pfd_object *first)
{
    if (!widget) return;
    for (pfd_walk walk = pfd_walk_start(first); walk.object; pfd_walk_advance(&walk))
        destroy_host_object(walk.object);
}

int32_t pfd_is_selected(const pfd_object *object)
{
    if (!object) return 0;
    const pfd_arrow *arrow = pfd_arrow_of(object);
    if (!arrow) return object->selected ? 1 : 0;
    for (const pfd_object *segment = arrow->first_seg ? arrow->first_seg : object; segment;) {
        if (segment->selected) return 1;
        const pfd_arrow *geometry = pfd_arrow_of(segment);
        segment = geometry ? geometry->next_seg : nullptr;
    }
    return 0;
}
