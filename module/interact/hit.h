/* hit.h: finding objects under a point or meeting a rectangle. */
#ifndef TRELVEX_HIT_H
#define TRELVEX_HIT_H

#include "entry/widget.h"

/* Hit kinds. */
enum {
    PFD_HIT_ANY = 99,        /* every object */
    PFD_HIT_NODES = 98,      /* every object but arrow segments */
    PFD_HIT_SELECTED = 97,
    PFD_HIT_UNSELECTED = 96,
    PFD_HIT_ARROWS = 1       /* arrow segments only; any other value: exactly that type */
};

/* The object of `kind` under `point` (or meeting `rect` when it is given),
 * walking from `first`; for arrows the hit segment. Null when none. */
pfd_object *pfd_hit_test(pfd_widget *widget, int32_t kind, pfd_object *first, host_point point,
                         const host_rect *rect);
/* 1 when the segment from a to b meets the rectangle (Cohen-Sutherland; with
 * `inclusive` 0 a point on the border counts as outside in the first round). */
int32_t pfd_segment_meets_rect(const host_rect *rect, host_point a, host_point b, int32_t inclusive);

#endif
