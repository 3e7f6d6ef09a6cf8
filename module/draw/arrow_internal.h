/* arrow_internal.h: what the arrow drawing files share: the arrow-wide
 * settings of one draw and the head drawing. Private to module/draw. */
#ifndef TRELVEX_ARROW_INTERNAL_H
#define TRELVEX_ARROW_INTERNAL_H

#include "draw/draw_internal.h"

/* Arrow-wide settings, taken from the first segment. */
typedef struct pfd_arrow_draw {
    pfd_draw_env env;
    pfd_object *first;
    int32_t mode;            /* 1 normal, 2 erase, 3 highlight, 4 highlight removal */
    int32_t width;           /* w: line width on the device */
    int32_t radius;          /* R: corner radius on the device */
    host_color main;         /* lines and heads */
    host_color contrast;
    int32_t heads;           /* heads are drawn */
    int32_t rounding;        /* corners are rounded or chamfered */
    int32_t corner;          /* 0 rounded, 1 chamfered, 2 sharp */
    int32_t perp;
    int32_t line_style;
    double ratio;            /* K: horizontal / vertical resolution */
} pfd_arrow_draw;

/* Which end of a segment a head sits on. */
enum { PFD_HEAD_END = 0, PFD_TAIL_END = 1 };

/* Draw the head of a segment at its head point (PFD_HEAD_END) or tail point
 * (PFD_TAIL_END); t and h are the segment's scaled end points. */
void pfd_draw_arrow_head(const pfd_arrow_draw *ad, const pfd_object *segment, host_point t, host_point h, int32_t end);

#endif
