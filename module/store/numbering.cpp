/* numbering.cpp: what a save assigns before it writes: object ids and view
 * numbers, the ids of every arrow end, the sub-diagrams kept in entries of
 * their own, and the sizes of the writing record. */
#include "store/store_internal.h"

namespace {

/* What numbering one diagram keeps track of. */
struct numbering {
    int32_t *view_counter;
    int32_t *most_lines;
    int32_t *most_notes;
    int32_t count_inline;            /* inline sub-diagrams are written: count their text */
};

void count_text(const numbering &n, const pfd_object *object, bool counted)
{
    if (!counted) return;
    if (object->line_count > *n.most_lines) *n.most_lines = object->line_count;
    const int32_t notes = pfd_store_note_count(object);
    if (notes > *n.most_notes) *n.most_notes = notes;
}

/* Ids from 1 in the walk from the last object to the first; an arrow's
 * further segments take the ids right after its first. A node with a
 * sub-diagram stored inline gets the next view number and its list is
 * numbered next (ids again from 1); one kept in its own entry keeps its kind
 * as the view number and is numbered by its own save. */
void number_lists(pfd_object *first, int32_t view_number, const numbering &n)
{
    pfd_store_walk walk = pfd_store_walk_begin(first, PFD_ENTER_INLINE, 1);
    int32_t next_id = 1;
    int32_t view = view_number;
    while (pfd_object *object = walk.object) {
        const bool counted = view == view_number || n.count_inline;
        object->id = next_id++;
        object->view = view;
        object->subview = 0;
        count_text(n, object, counted);
        for (pfd_object *segment = pfd_store_next_segment(object); segment; segment = pfd_store_next_segment(segment)) {
            segment->id = next_id++;
            segment->view = view;
            segment->subview = 0;
            count_text(n, segment, counted);
        }
        if (const pfd_view *sub = pfd_store_view(object)) {
            if (pfd_store_linked(sub)) {
                object->subview = static_cast<int32_t>(sub->kind);
            } else {
                object->subview = ++*n.view_counter;
                if (sub->first) {
                    view = object->subview;
                    next_id = 1;
                }
            }
        }
        pfd_object *climbed = nullptr;
        pfd_store_walk_next(&walk, &climbed);
        if (climbed) {
            /* Back in the list holding `climbed`: its ids go on after it. */
            next_id = climbed->id + 1;
            view = climbed->view;
        }
    }
}

int32_t end_id(const pfd_object *end) { return end ? end->id : -1; }

}  // namespace

void pfd_assign_ids(pfd_widget *, pfd_object *first, int32_t view_number, int32_t *view_counter,
                    int32_t *most_lines, int32_t *most_notes)
{
    int32_t counter = 1, lines = 0, notes = 0;
    const numbering n{view_counter ? view_counter : &counter, most_lines ? most_lines : &lines,
                      most_notes ? most_notes : &notes, 1};
    number_lists(first, view_number, n);
}

/* The same numbering with the text of inline sub-diagrams counted only when
 * they are written. */
void pfd_number_for_save(pfd_object *first, int32_t with_subdiagrams, int32_t *most_lines, int32_t *most_notes)
{
    int32_t counter = 1;
    const numbering n{&counter, most_lines, most_notes, with_subdiagrams};
    number_lists(first, 1, n);
}

void pfd_fill_end_ids(pfd_widget *, pfd_object *first)
{
    for (pfd_store_walk walk = pfd_store_walk_begin(first, PFD_ENTER_ALL, 0); walk.object; pfd_store_walk_next(&walk, nullptr)) {
        for (pfd_object *segment = walk.object; segment; segment = pfd_store_next_segment(segment)) {
            pfd_arrow *arrow = pfd_store_arrow(segment);
            if (!arrow) break;
            arrow->head_id = arrow->head_node ? end_id(arrow->head_node) : end_id(arrow->next_seg);
            arrow->tail_id = arrow->tail_node ? end_id(arrow->tail_node) : end_id(arrow->prev_seg);
        }
    }
}

pfd_view *pfd_collect_linked(pfd_object *first)
{
    pfd_view *collected = nullptr;
    pfd_store_walk walk = pfd_store_walk_begin(first, PFD_ENTER_INLINE, 0);
    for (; walk.object; pfd_store_walk_next(&walk, nullptr)) {
        pfd_view *view = pfd_store_view(walk.object);
        if (!pfd_store_linked(view)) continue;
        view->link = collected;
        collected = view;
    }
    return collected;
}
