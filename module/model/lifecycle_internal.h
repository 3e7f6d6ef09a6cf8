/* lifecycle_internal.h: helpers the object lifecycle files share (creation,
 * deletion, lookup, the title, drops, fitting): the depth-first walk over a
 * list and its sub-diagrams, the colour and font references one object
 * holds, discarding an object that never entered a list, and segment
 * geometry. Not for use outside module/model. */
#ifndef TRELVEX_MODEL_LIFECYCLE_INTERNAL_H
#define TRELVEX_MODEL_LIFECYCLE_INTERNAL_H

#include "model/model.h"

/* ---- Typed side records ------------------------------------------------------ */

inline pfd_arrow *pfd_arrow_of(const pfd_object *object)
{
    return object && object->type == PFD_T_ARROW ? static_cast<pfd_arrow *>(object->geom) : nullptr;
}

inline pfd_node_geom *pfd_geom_of(const pfd_object *object)
{
    return object && object->type != PFD_T_ARROW ? static_cast<pfd_node_geom *>(object->geom) : nullptr;
}

/* ---- Depth-first walk ---------------------------------------------------------- */

/* Walks a list in order and each node's sub-diagram right after the node,
 * without recursion (sub-diagrams may nest arbitrarily deep). Climbing back
 * out of a sub-diagram follows the node's sub_parent. */
struct pfd_walk {
    pfd_object *object;   /* the object the walk stands on; null at the end */
    pfd_object *parent;   /* node whose sub-diagram holds `object` */
    pfd_object *top;      /* parent of the list the walk started in */
};

inline pfd_walk pfd_walk_start(pfd_object *first)
{
    pfd_object *top = first ? first->sub_parent : nullptr;
    return pfd_walk{first, top, top};
}

inline void pfd_walk_advance(pfd_walk *walk)
{
    pfd_object *object = walk->object;
    if (!object) return;
    if (object->type != PFD_T_ARROW && object->subdiagram && object->subdiagram->first) {
        walk->parent = object;
        walk->object = object->subdiagram->first;
        return;
    }
    for (;;) {
        if (object->next) {
            walk->object = object->next;
            return;
        }
        if (!walk->parent || walk->parent == walk->top) {
            walk->object = nullptr;
            return;
        }
        object = walk->parent;
        walk->parent = object->sub_parent;
    }
}

/* ---- References and discarding ------------------------------------------------- */

/* Take the colour and font references of the values an object holds: all
 * six colours (or only line and text for an arrow segment) and the font.
 * All or nothing: false, with no reference left taken, when one is refused. */
bool pfd_take_object_refs(pfd_widget *widget, pfd_object *object);
/* Undo the creation of an object that is in no list and has no
 * attachments: its references, its automatic name, its text, lines, notes
 * and side record, then the record itself. */
void pfd_discard_new_object(pfd_widget *widget, pfd_object *object);

/* ---- Segment geometry --------------------------------------------------------------- */

inline bool pfd_seg_vertical(const pfd_arrow *a) { return a->tail_x == a->head_x && a->tail_y != a->head_y; }
inline bool pfd_seg_horizontal(const pfd_arrow *a) { return a->tail_y == a->head_y && a->tail_x != a->head_x; }

/* A coordinate forced into the 16-bit range the records keep. */
inline int16_t pfd_clamp16(int64_t value)
{
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(value);
}

#endif
