/* hit_object.h: whether a point (or a rectangle) hits one object: the border
 * band where arrows attach to a node, the characters of an object's text and
 * a node's drill-down marker. */
#ifndef TRELVEX_HIT_OBJECT_H
#define TRELVEX_HIT_OBJECT_H

#include "entry/widget.h"

/* Where an arrow end would attach to a node: filled by pfd_attach_test when
 * the point lies on the node's border band. */
typedef struct pfd_attach_result {
    pfd_object *node;
    char side;                       /* 'L', 'R', 'T', 'B' */
    int16_t x, y;                    /* the attachment point */
    double position;                 /* along the side, 0..1 */
} pfd_attach_result;

/* Results of pfd_attach_test. */
enum { PFD_ATTACH_MISS = 0, PFD_ATTACH_INSIDE = 1, PFD_ATTACH_BAND = 2 };

/* The object under `point` (rect null) or meeting `rect`: for an arrow the
 * segment of its chain (from `object` on) that was hit; null for a miss. */
pfd_object *pfd_hit_object(pfd_widget *widget, pfd_object *object, host_point point, const host_rect *rect);

/* 0 miss, 1 inside the node, 2 on its border band (then `result`, when not
 * null, says where an arrow end would attach). */
int32_t pfd_attach_test(pfd_widget *widget, pfd_object *node, host_point point, pfd_attach_result *result);

/* 1 when the point lies on a character of the object's text; the caret's
 * line and byte offset then say where (before which character). The caret's
 * line is reset to -1 and its offset to 0 first. */
int32_t pfd_text_hit(pfd_widget *widget, pfd_object *object, host_point point);

/* 1 when the node has a sub-diagram or notes and the point lies on its
 * drill-down marker; a hit sets the interaction status to 99. */
int32_t pfd_drill_marker_hit(pfd_widget *widget, pfd_object *node, host_point point);

#endif
