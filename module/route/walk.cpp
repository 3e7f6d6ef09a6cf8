/* walk.cpp: listing the nodes that follow or precede a node along the arrows'
 * drawn direction, through branches (arrows that start on an arrow) and
 * merges (arrows that end on an arrow).
 *
 * The walk keeps its own stack of frames in pool memory instead of the call
 * stack, so a long chain of nodes cannot exhaust the thread's stack; a node
 * or an arrow already on the stack is not entered again, so cycles end. */
#include "route/geometry.h"

#include "model/model.h"
#include "route/route_internal.h"

#include <string.h>

namespace {

/* One step of the walk: a node whose attachments are being followed, or an
 * arrow being walked segment by segment. */
struct frame {
    pfd_object *node;            /* node frame: the node; null in arrow frames */
    pfd_attachment *next_entry;  /* next attachment (node) or joined arrow (arrow) to look at */
    pfd_object *segment;         /* arrow frame: segment walked; null when finished */
    pfd_object *chain;           /* arrow frame: first segment of the walked chain */
    double entry;                /* arrow frame: where the walk entered `segment` */
    bool forward;                /* arrow frame: walking from tail points to head points */
};

/* Bounds the work of one pass on diagrams with very many paths. */
constexpr int64_t k_step_budget = 50000000;

struct walker {
    pfd_widget *widget;
    bool successors;             /* with the drawn direction, else against it */
    bool recursive;
    pfd_object **out;            /* second pass: where reached nodes go */
    int32_t count;
    frame *stack;
    int32_t depth, capacity;
    bool failed;                 /* the pool refused stack memory */
};

bool grow(walker &w)
{
    const int32_t capacity = w.capacity ? w.capacity * 2 : 64;
    host_pool *pool = w.widget->defaults->record_pool;
    auto *stack = static_cast<frame *>(host_mem_pool_alloc(pool, sizeof(frame) * static_cast<size_t>(capacity)));
    if (!stack) return false;
    if (w.stack) {
        memcpy(stack, w.stack, sizeof(frame) * static_cast<size_t>(w.depth));
        host_mem_pool_free(pool, w.stack);
    }
    w.stack = stack;
    w.capacity = capacity;
    return true;
}

bool push(walker &w, const frame &f)
{
    if (w.depth == w.capacity && !grow(w)) {
        w.failed = true;
        return false;
    }
    w.stack[w.depth++] = f;
    return true;
}

bool node_on_path(const walker &w, const pfd_object *node)
{
    for (int32_t i = 0; i < w.depth; ++i)
        if (w.stack[i].node == node) return true;
    return false;
}

bool chain_on_path(const walker &w, const pfd_object *chain)
{
    for (int32_t i = 0; i < w.depth; ++i)
        if (!w.stack[i].node && w.stack[i].chain == chain) return true;
    return false;
}

/* An arrow end is followed when its arrow is not selected, it carries a head
 * at one end only, and the walk along it runs with the drawn direction
 * (successors) or against it (predecessors). Leaving through the tail end
 * walks from tail points to head points. */
bool follows(const walker &w, const pfd_attachment *entry)
{
    const pfd_arrow *a = route_arrow(entry->segment);
    if (!a || pfd_is_selected(entry->segment)) return false;
    if (a->head_style != 'H' && a->head_style != 'T') return false;
    const bool forward = entry->end == PFD_END_TAIL;
    const bool with_flow = forward == (a->head_style == 'H');
    return with_flow == w.successors;
}

frame arrow_frame(pfd_object *segment, bool forward, double entry)
{
    return frame{nullptr, segment->attachments, segment, route_chain_first(segment), entry, forward};
}

void enter_arrow(walker &w, const pfd_attachment *entry)
{
    pfd_object *segment = entry->segment;
    if (chain_on_path(w, route_chain_first(segment))) return;
    const bool forward = entry->end == PFD_END_TAIL;
    push(w, arrow_frame(segment, forward, forward ? 0.0 : 1.0));
}

void reach(walker &w, pfd_object *node)
{
    if (w.out) w.out[w.count] = node;
    ++w.count;
}

void step_node(walker &w, frame &f)
{
    pfd_attachment *entry = f.next_entry;
    if (!entry) {
        --w.depth;
        return;
    }
    f.next_entry = entry->next;
    if (follows(w, entry)) enter_arrow(w, entry);
}

/* Joined arrows count only downstream of where the walk entered the segment. */
bool downstream(const frame &f, const pfd_attachment *entry)
{
    const pfd_arrow *a = route_arrow(entry->segment);
    return f.forward ? a->join_pos >= f.entry : a->join_pos <= f.entry;
}

/* The far end of a walked arrow: a node is reached (and walked from when
 * recursive); an arrow with a single head carries the walk on from the join
 * point in its own direction. The finished frame stays on the stack until
 * that continuation ends, so the path still holds it. */
void reach_far_end(walker &w, int32_t index, pfd_object *far, double join_pos)
{
    w.stack[index].segment = nullptr;
    if (far->type != PFD_T_ARROW) {
        --w.depth;
        reach(w, far);
        if (w.recursive && !node_on_path(w, far)) push(w, frame{far, far->attachments, nullptr, nullptr, 0, false});
        return;
    }
    const pfd_arrow *target = route_arrow(far);
    if (!target || (target->head_style != 'H' && target->head_style != 'T')) return;
    if (chain_on_path(w, route_chain_first(far))) return;
    const bool forward = (target->head_style == 'H') == w.successors;
    push(w, arrow_frame(far, forward, join_pos));
}

void step_arrow(walker &w, int32_t index)
{
    frame &f = w.stack[index];
    if (!f.segment) {
        --w.depth;
        return;
    }
    if (pfd_attachment *entry = f.next_entry) {
        f.next_entry = entry->next;
        if (downstream(f, entry) && follows(w, entry)) enter_arrow(w, entry);
        return;
    }
    const pfd_arrow *a = route_arrow(f.segment);
    if (pfd_object *next = f.forward ? a->next_seg : a->prev_seg) {
        f.segment = next;
        f.entry = f.forward ? 0.0 : 1.0;
        f.next_entry = next->attachments;
        return;
    }
    pfd_object *far = f.forward ? a->head_node : a->tail_node;
    if (!far) {
        --w.depth;
        return;
    }
    reach_far_end(w, index, far, a->join_pos);
}

/* One pass over everything reachable; false when stack memory was refused. */
bool run(walker &w, pfd_object *start)
{
    w.depth = 0;
    w.count = 0;
    if (!push(w, frame{start, start->attachments, nullptr, nullptr, 0, false})) return false;
    for (int64_t steps = 0; w.depth > 0 && !w.failed && steps < k_step_budget; ++steps) {
        const int32_t top = w.depth - 1;
        if (w.stack[top].node)
            step_node(w, w.stack[top]);
        else
            step_arrow(w, top);
    }
    return !w.failed;
}

void walk(pfd_widget *widget, pfd_object *node, pfd_object ***nodes, int32_t *count, int32_t recursive,
          bool successors)
{
    if (nodes) *nodes = nullptr;
    if (count) *count = 0;
    if (!widget || !widget->defaults || !node || node->type == PFD_T_ARROW || !nodes || !count) return;
    walker w{widget, successors, recursive != 0, nullptr, 0, nullptr, 0, 0, false};
    host_pool *pool = widget->defaults->record_pool;
    if (run(w, node) && w.count > 0) {
        *count = w.count;
        const size_t bytes = sizeof(pfd_object *) * static_cast<size_t>(w.count);
        w.out = static_cast<pfd_object **>(host_mem_pool_alloc(pool, bytes));
        if (w.out && run(w, node)) *nodes = w.out;
        if (w.out && !*nodes) host_mem_pool_free(pool, w.out);
    }
    if (w.stack) host_mem_pool_free(pool, w.stack);
}

}  // namespace

void pfd_walk_successors(pfd_widget *widget, pfd_object *node, pfd_object ***nodes, int32_t *count,
                         int32_t recursive)
{
    walk(widget, node, nodes, count, recursive, true);
}

void pfd_walk_predecessors(pfd_widget *widget, pfd_object *node, pfd_object ***nodes, int32_t *count,
                           int32_t recursive)
{
    walk(widget, node, nodes, count, recursive, false);
}

void pfd_walk_free(pfd_widget *widget, pfd_object **nodes)
{
    if (!widget || !widget->defaults || !nodes) return;
    host_mem_pool_free(widget->defaults->record_pool, nodes);
}
