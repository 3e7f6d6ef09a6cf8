/* route_plan.h: the shape of an orthogonal route: the side codes of its two
 * ends, how many segments it needs and where its bends lie. Pure geometry,
 * no model records touched. Not for use outside module/route. */
#ifndef TRELVEX_ROUTE_PLAN_H
#define TRELVEX_ROUTE_PLAN_H

#include <stdint.h>

/* Side codes of the router: positions on a telephone keypad. */
enum {
    PFD_SIDE_FREE_TAIL = -2,
    PFD_SIDE_FREE_HEAD = -1,
    PFD_SIDE_TOP = 2,
    PFD_SIDE_LEFT = 4,
    PFD_SIDE_RIGHT = 6,
    PFD_SIDE_BOTTOM = 8
};

#define PFD_ROUTE_MAX_SEGMENTS 5

/* What the router needs to know about one straight segment. */
typedef struct pfd_route_input {
    int32_t xt, yt, xh, yh;          /* tail and head points */
    int32_t tail_code, head_code;    /* side codes */
    int32_t join_type;               /* JOIN_TYPE */
    int32_t tail_space, next_space, head_space;
    int32_t snap;                    /* SNAP grid, at least 1 */
    int32_t has_tail_rect;           /* the tail end is on a node with this rectangle */
    int32_t tail_top, tail_bottom;
} pfd_route_input;

/* The route: `count` segments through count + 1 points, the first the tail
 * point and the last the head point, every coordinate within 16 bits. A
 * count of 0 means the segment is already good as it is. */
typedef struct pfd_route_plan {
    int32_t count;
    int16_t x[PFD_ROUTE_MAX_SEGMENTS + 1];
    int16_t y[PFD_ROUTE_MAX_SEGMENTS + 1];
} pfd_route_plan;

/* The side code of a side letter: 'T' 2, 'B' 8, 'R' 6, anything else 4. */
int32_t pfd_side_code(char side);

/* Plan the route of one straight segment. */
pfd_route_plan pfd_plan_route(const pfd_route_input *in);

#endif
