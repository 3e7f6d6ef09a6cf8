/* limits.cpp: the per-node arrow limits MAX_IN and MAX_OUT, their messages,
 * and the routing marks of nodes. */
#include "route/route.h"

#include "route/route_internal.h"

namespace {

constexpr int32_t k_message_group = 555;
constexpr int32_t k_too_many_out = 323;
constexpr int32_t k_too_many_in = 324;

/* The attachment makes its arrow count at this node as `kind`. */
bool counts_as(const pfd_attachment *entry, int32_t kind)
{
    // The two ends of an arrow are separate attachments, each judged by its own end: an 'H' arrow
    // from a node back to itself adds one outgoing at its tail entry and one incoming at its head
    // entry.
    const pfd_arrow *a = route_arrow(entry->segment);
    if (!a) return false;
    const char style = a->head_style;
    if (style == 'B') return true;
    const bool at_tail = entry->end == PFD_END_TAIL;
    if (kind == PFD_LIMIT_OUT) return at_tail ? style == 'H' : style == 'T';
    return at_tail ? style == 'T' : style == 'H';
}

void report_refusal(pfd_widget *widget, const pfd_object *node, int32_t kind)
{
    // Suppression silences only the message; refuses() still answers true.
    if (widget->defaults->suppress_msgs) return;
    host_arg limit = {};
    limit.type = HOST_T_NUM;
    limit.num = kind == PFD_LIMIT_OUT ? node->max_out : node->max_in;
    host_msg_issue_args(widget->hwo, k_message_group, kind == PFD_LIMIT_OUT ? k_too_many_out : k_too_many_in,
                        &limit, 1);
}

bool refuses(pfd_widget *widget, const pfd_object *node, int32_t kind)
{
    if (!pfd_node_limit_reached(node, kind)) return false;
    report_refusal(widget, node, kind);
    return true;
}

void mark_node(pfd_object *node, uint8_t value)
{
    if (node && node->type != PFD_T_ARROW) node->route_mark = value;
}

}  // namespace

int32_t pfd_node_limit_reached(const pfd_object *node, int32_t kind)
{
    if (!node || (kind != PFD_LIMIT_IN && kind != PFD_LIMIT_OUT)) return 0;
    const int32_t limit = kind == PFD_LIMIT_OUT ? node->max_out : node->max_in;
    // Zero and negative limits must be settled before the walk: a node without attachments would
    // never reach the count test, and with a limit of -1 the first matching arrow would already
    // pass it.
    if (limit == 0) return 1;
    if (limit < 0) return 0;
    int32_t count = 0;
    // The count rises only for matching entries and the walk stops at the limit: with max_out 2
    // and tail ends styled 'H', 'T', 'H', it goes 1, 1, 2 and the third entry returns 1.
    for (const pfd_attachment *entry = node->attachments; entry; entry = entry->next)
        if (counts_as(entry, kind) && ++count >= limit) return 1;
    return 0;
}

int32_t pfd_limits_enforced(const pfd_widget *widget)
{
    if (!widget || !widget->defaults || !widget->defaults->undoc) return 0;
    return widget->hwo && (widget->hwo->flags & 1u) ? 1 : 0;
}

int32_t pfd_end_refused(pfd_widget *widget, const pfd_object *node, int32_t end, char head_style)
{
    // The defaults are checked here because report_refusal reads them unchecked.
    if (!widget || !widget->defaults || !node || node->type == PFD_T_ARROW) return 0;
    const bool at_tail = end == PFD_END_TAIL;
    switch (head_style) {
    case 'H': return refuses(widget, node, at_tail ? PFD_LIMIT_OUT : PFD_LIMIT_IN) ? 1 : 0;
    case 'T': return refuses(widget, node, at_tail ? PFD_LIMIT_IN : PFD_LIMIT_OUT) ? 1 : 0;
    // The || stops at the first refusal, so a node full both ways issues only the incoming
    // message.
    case 'B': return refuses(widget, node, PFD_LIMIT_IN) || refuses(widget, node, PFD_LIMIT_OUT) ? 1 : 0;
    default: return 0;
    }
}

void pfd_set_route_marks(pfd_object *segment, uint8_t value)
{
    pfd_object *first = route_chain_first(segment);
    const pfd_arrow *a = route_arrow(first);
    if (!a) return;
    mark_node(a->tail_node, value);
    // The walk goes on to the segment without a successor, as only its head is the arrow's own
    // end.
    for (pfd_object *s = first; route_arrow(s); s = route_arrow(s)->next_seg)
        if (!route_arrow(s)->next_seg) mark_node(route_arrow(s)->head_node, value);
}

int32_t pfd_toggle_route_mark(pfd_object *node)
{
    if (!node || node->type == PFD_T_ARROW) return 0;
    // Any nonzero mark is cleared, not just 1.
    node->route_mark = node->route_mark ? 0 : 1;
    return node->route_mark;
}
