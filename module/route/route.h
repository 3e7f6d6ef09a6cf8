/* route.h: arrows between two points: resolving which node or arrow each end
 * belongs to and on which side, the per-node arrow limits, building a drawn
 * or a given segment, the orthogonal router, and the routing marks. */
#ifndef TRELVEX_ROUTE_H
#define TRELVEX_ROUTE_H

#include "entry/widget.h"
#include "route/geometry.h"

/* ---- Arrow limits ------------------------------------------------------------------ */

/* Limit kinds of pfd_node_limit_reached. */
enum { PFD_LIMIT_IN = 1, PFD_LIMIT_OUT = 2 };

/* 1 when the node already has as many incoming (kind 1) or outgoing (kind 2)
 * arrows as its MAX_IN or MAX_OUT allows: always for a limit of 0, never for
 * a negative one. An arrow counts as outgoing at the end where its drawn
 * direction starts ('H' at its tail end, 'T' at its head end, 'B' at either)
 * and as incoming at the other; arrows without heads count for neither. */
int32_t pfd_node_limit_reached(const pfd_object *node, int32_t kind);

/* 1 while the limits are enforced: UNDOC is on and the widget runs inside an
 * application (bit 0 of the host widget object's flag word). */
int32_t pfd_limits_enforced(const pfd_widget *widget);

/* 1 when attaching the tail end (PFD_END_TAIL) or head end (PFD_END_HEAD) of
 * an arrow with head style `head_style` to `node` would break the node's
 * limit; the refusal is reported as message 555/323 (with MAX_OUT) or
 * 555/324 (with MAX_IN) unless SUPPRESS_MSGS is on. Incoming is tested
 * before outgoing for 'B'. Free ends and ends on arrow segments are never
 * refused. The caller decides whether limits apply (pfd_limits_enforced). */
int32_t pfd_end_refused(pfd_widget *widget, const pfd_object *node, int32_t end, char head_style);

/* ---- Building arrows ------------------------------------------------------------------ */

/* Results of the drawn-arrow builders (those of the arrow tool). */
enum {
    PFD_ARROW_MADE = 0,      /* the arrow was made or extended */
    PFD_ARROW_NONE = 1,      /* nothing made: degenerate ends, or memory refused */
    PFD_ARROW_REFUSED = 2    /* no start object, or an arrow limit refused it */
};

/* The node or arrow an end of a drawn arrow rests on. With XDRAG on, the
 * nearest node border at the point, else an arrow segment there (the point
 * moves onto it, with side and position); with XDRAG off the object under
 * the point, with a blank side and position 0.5 (the point stays). 0 when
 * found, 1 when the end is free (end->object null). */
int32_t pfd_resolve_drawn_end(pfd_widget *widget, host_point *point, pfd_end *end);

/* Build the arrow the user drew from `tail` to `head` with ends resolved by
 * pfd_resolve_drawn_end: the limits at both ends (when enforced), with XDRAG
 * off the clipping of the ends to the sides their line crosses (position
 * 0.5), then one new segment: a new arrow at the front of the list with an
 * automatic name; or, with `continued` (an arrow whose head end is free),
 * appended to that chain from its head point; or, when the head rests on the
 * tail point of another arrow's first segment, put in front of that arrow.
 * Routed orthogonally when PERP is on. Raises the modification count; the
 * arrow's first segment becomes the current object (selecting it, drawing
 * it and the arrow end mark are the caller's). The ends are updated in
 * place (points, sides, positions). */
int32_t pfd_build_drawn_arrow(pfd_widget *widget, host_point *tail, pfd_end *tail_end, host_point *head,
                              pfd_end *head_end, pfd_object *continued);

/* The arrow tool between two given points, as a method uses it: both ends
 * resolved, a drag shorter than 10 pixels (|dx| + |dy|) refused as too short
 * (1), a start without an object refused (2), then pfd_build_drawn_arrow. */
int32_t pfd_draw_arrow_between(pfd_widget *widget, host_point tail, host_point head);

/* One straight segment between given points with given end nodes, sides and
 * positions (the ends may be free or on arrow segments, whose join position
 * is then measured from the point): the defaults' attributes with line and
 * text colour ARROW_COLOR (the contrast colour when it is none), head style
 * from the widget's head choice, an automatic name, appended at the END of
 * the list on screen, routed when PERP is on, and the current object. 1 when
 * memory ran out (nothing made), else 0. */
int32_t pfd_add_arrow_segment(pfd_widget *widget, host_point tail, const pfd_end *tail_end, host_point head,
                              const pfd_end *head_end);

/* ---- Orthogonal routing ------------------------------------------------------------------ */

/* Results of pfd_route_orthogonal. */
enum {
    PFD_ROUTE_DONE = 0,          /* the new route is in place */
    PFD_ROUTE_NOT_SEGMENT = 1,   /* not an arrow segment */
    PFD_ROUTE_NO_MEMORY = 2,     /* nothing changed */
    PFD_ROUTE_GOOD = 3           /* already horizontal or vertical between different sides */
};

/* Replace a straight segment by two to five horizontal and vertical ones
 * that leave and enter the end sides, keeping TAIL_SPACE, NEXT_SPACE and
 * HEAD_SPACE clear, five for JOIN_TYPE 1 or 2 between facing sides. The
 * segment is freed; its text, its joined arrows and its place in the chain
 * and list go to the new ones; every segment of the chain is marked
 * orthogonal. Afterwards the widget's current object is the arrow's first
 * segment. Coordinates that would leave the 16-bit range are held at its
 * bounds. */
int32_t pfd_route_orthogonal(pfd_widget *widget, pfd_object *segment);

/* ---- Routing marks ------------------------------------------------------------------------ */

/* Set or clear the routing mark of both end nodes of the arrow holding
 * `segment` (ends on arrows and free ends are skipped): a marked node stays
 * in place while a segment of an attached arrow is dragged sideways. */
void pfd_set_route_marks(pfd_object *segment, uint8_t value);
/* Toggle a node's routing mark; 1 when it is now set. Arrow segments carry no
 * mark (0). */
int32_t pfd_toggle_route_mark(pfd_object *node);

#endif
