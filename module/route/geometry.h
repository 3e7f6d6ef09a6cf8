/* geometry.h: geometric helpers shared by routing, moving and interaction:
 * catching an arrow end on the node or segment under a point, clipping an
 * end to a node side, collinearity of segments, positions along a segment,
 * and the walks that list the nodes before or after a node along the arrows. */
#ifndef TRELVEX_ROUTE_GEOMETRY_H
#define TRELVEX_ROUTE_GEOMETRY_H

#include "entry/widget.h"

/* Where an arrow end rests: the node or arrow segment (null for a free end),
 * the side letter on a node ('L', 'R', 'T', 'B'; blank when not computed and
 * on segments) and the position along the side, 0..1 from its top or left
 * end, or along a segment from its tail (0) to its head (1); -1 when none.
 * Callers copy it into a pfd_attachment or into join_pos. */
typedef struct pfd_end {
    pfd_object *object;
    char side;
    double position;
} pfd_end;

/* Object filters of pfd_snap_end (any other value: exactly that type). */
enum {
    PFD_SNAP_ANY = 99,       /* every object */
    PFD_SNAP_NODES = 98,     /* every object but arrow segments */
    PFD_SNAP_ARROWS = 1      /* arrow segments only */
};

/* v on the grid of step g: g * ((v + g/2) / g) with integer division; v
 * itself when g is below 1. */
int32_t pfd_snap_coordinate(int32_t v, int32_t g);

/* Catch an arrow end on the first object, from the widget's current object
 * on (callers usually set it to the first object of the list), that passes
 * `filter` and lies at `point` within the click tolerance: a node side
 * (moving the point onto it, with the side letter and position) or an arrow
 * segment (onto its line, position 0 at its tail point, 1 at its head point,
 * -1 elsewhere). Free text and titles never catch. Segments of `excluded`
 * and arrows attached to it are skipped. 0 when found (the current object is
 * then the list member found), 1 when nothing caught the point (the point is
 * unchanged and the current object is the list's first). A point inside an
 * ellipse but away from its border ends the search at once. */
int32_t pfd_snap_end(pfd_widget *widget, int32_t filter, host_point *point, const pfd_object *excluded,
                     pfd_end *end);

/* Clip the line from `moving` to `fixed` against a node rectangle and put
 * `moving` on the midpoint of the side the line crosses; the side letter, or
 * a blank (moving unchanged) when the line does not reach the rectangle or
 * both points are inside it. */
char pfd_clip_to_side(const host_rect *rect, host_point *moving, host_point fixed);

/* 1 when two segments lie on one line direction (slopes equal within
 * 1.053671212772351e-5, both vertical, or one of them without length in the
 * way the merge rule allows); 0 for a curved arrow or non-segments. */
int32_t pfd_segments_collinear(const pfd_object *a, const pfd_object *b);

/* Where a point lies along a segment: (x - x1) / (x2 - x1), by y for a
 * vertical segment, 0 for a segment without length or a non-segment. */
double pfd_join_position(const pfd_object *segment, int32_t x, int32_t y);

/* The nodes reached from `node` by following arrows in (successors) or
 * against (predecessors) their drawn direction, through arrows joined onto
 * arrows. With `recursive` the walk goes on from every node reached. A node
 * reached along several paths is listed once per path; a node already on
 * the current path is listed but not walked again, so cycles end. *nodes is
 * a new array of *count node pointers from the widget's record pool (free it
 * with pfd_walk_free), null when nothing is reached or memory was refused
 * (the count is then still the number found). */
void pfd_walk_successors(pfd_widget *widget, pfd_object *node, pfd_object ***nodes, int32_t *count,
                         int32_t recursive);
void pfd_walk_predecessors(pfd_widget *widget, pfd_object *node, pfd_object ***nodes, int32_t *count,
                           int32_t recursive);
void pfd_walk_free(pfd_widget *widget, pfd_object **nodes);

#endif
