/* route_internal.h: small helpers the routing and geometry files share:
 * typed access to side records, node rectangles, segment orientation and
 * 16-bit coordinate clamping. Not for use outside module/route. */
#ifndef TRELVEX_ROUTE_INTERNAL_H
#define TRELVEX_ROUTE_INTERNAL_H

#include "entry/widget.h"
#include "model/model.h"
#include "model/records.h"

#include <stdint.h>

/* The segment record of an arrow segment; null for anything else. */
static inline pfd_arrow *route_arrow(const pfd_object *object)
{
    return object && object->type == PFD_T_ARROW ? static_cast<pfd_arrow *>(object->geom) : nullptr;
}

/* The geometry of a node-like object; null for arrow segments. */
static inline pfd_node_geom *route_node(const pfd_object *object)
{
    return object && object->type != PFD_T_ARROW ? static_cast<pfd_node_geom *>(object->geom) : nullptr;
}

/* A node's rectangle as the geometry holds it. */
static inline host_rect route_node_rect(const pfd_node_geom *g)
{
    return host_rect{g->left, g->top, g->right, g->bottom};
}

/* A coordinate forced into the 16-bit range the records keep. */
static inline int16_t route_clamp16(int64_t value)
{
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(value);
}

static inline int32_t route_abs(int32_t v) { return v < 0 ? -v : v; }
static inline int32_t route_min(int32_t a, int32_t b) { return a < b ? a : b; }
static inline int32_t route_max(int32_t a, int32_t b) { return a > b ? a : b; }

/* The first segment of a segment's chain (the segment itself when the link
 * is missing). */
static inline pfd_object *route_chain_first(pfd_object *segment)
{
    const pfd_arrow *a = route_arrow(segment);
    return a && a->first_seg ? a->first_seg : segment;
}

/* Extent and text anchor of a segment whose points changed: the bounding
 * box of its two points and their midpoint. */
static inline void route_place_segment(pfd_object *segment)
{
    const pfd_arrow *a = static_cast<const pfd_arrow *>(segment->geom);
    pfd_segment_set_extent(segment);
    segment->anchor_x = static_cast<int16_t>((static_cast<int32_t>(a->tail_x) + a->head_x) / 2);
    segment->anchor_y = static_cast<int16_t>((static_cast<int32_t>(a->tail_y) + a->head_y) / 2);
}

/* `by` takes the list place of `s`, which leaves its list (with `by` null, s
 * just leaves it), including the list heads that name s: the list on
 * screen, its enclosing node's sub-diagram and the drill-down stack. */
void route_take_list_place(pfd_widget *widget, pfd_object *s, pfd_object *by);

#endif
