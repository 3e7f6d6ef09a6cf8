/* move.h: moving nodes and arrows while keeping the diagram connected. */
#ifndef TRELVEX_ROUTE_MOVE_H
#define TRELVEX_ROUTE_MOVE_H

#include "entry/widget.h"

/* Move modes of pfd_move_object (p is the point or offset given). */
enum {
    PFD_MOVE_HEAD = 1,        /* segment: its head point to p */
    PFD_MOVE_TAIL = 2,        /* segment: its tail point to p */
    PFD_MOVE_TO_Y = 3,        /* segment: the whole segment to y = p.y */
    PFD_MOVE_TO_X = 4,        /* segment: the whole segment to x = p.x */
    PFD_MOVE_CENTRE = 5,      /* node: its centre to p */
    PFD_MOVE_BY = 6,          /* node: by the offset p */
    PFD_MOVE_REFRESH = 7,     /* node: no move; its arrows brought up to date */
    PFD_MOVE_ARROW_BY = 8,    /* segment: the whole arrow with its end nodes by p */
    PFD_MOVE_SHIFT = 9        /* node or arrow: by p, without updating arrows */
};

/* Move an object in one of the modes above, keeping arrow ends on their
 * nodes and routing orthogonal arrows again; `excluded` is an arrow the
 * caller moves itself. For arrow modes the result is the arrow segment under
 * the point afterwards, for nodes the node. */
pfd_object *pfd_move_object(pfd_widget *widget, pfd_object *object, host_point point, int32_t mode,
                            pfd_object *excluded);

#endif
