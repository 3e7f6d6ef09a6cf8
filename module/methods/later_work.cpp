/* later_work.cpp: placeholders for routines of other subsystems (see
 * later_work.h). Each is a weak definition doing the least its callers rely
 * on; the subsystem's own definition takes its place when it is linked in. */
#include "methods/later_work.h"

#include "draw/draw.h"
#include "interact/palette.h"
#include "model/model.h"

// Gives fallback behaviour for placing nodes, selecting and palette hits; a strong definition of
// the same function wins at link time. Selection lives in the objects' selected marks and in the
// widget's current_object: pfd_select and pfd_deselect update both and redraw handles, while
// pfd_set_selected touches the marks alone. Arrows are marked through their segments, from
// first_seg along next_seg. Nothing here changes selection_count, so callers keep it themselves.
#define PFD_PLACEHOLDER __attribute__((weak))

namespace {

pfd_arrow *arrow_of(pfd_object *o) { return static_cast<pfd_arrow *>(o->geom); }

} // namespace

PFD_PLACEHOLDER void pfd_apply_defaults(pfd_widget *, int32_t) {}

PFD_PLACEHOLDER pfd_object *pfd_place_node(pfd_widget *widget, int32_t type, host_point point, pfd_text_line *,
                                           int32_t, int32_t draw, pfd_view *subdiagram)
{
    pfd_defaults *d = widget->defaults;
    // Only types above PFD_T_ARROW and up to PFD_T_MAX become nodes; the rest return null before
    // anything is created.
    if (type <= PFD_T_ARROW || type > PFD_T_MAX) return nullptr;
    // The fallback size is two grid steps each way: a grid of 10 gives 20 by 20. The first palette
    // entry with this type and a positive place_width overrides it.
    int32_t width = 2 * d->grid, height = 2 * d->grid;
    for (int32_t i = 0; i < d->palette_count; ++i) {
        if (d->palette_table[i].code != type || d->palette_table[i].place_width <= 0) continue;
        width = d->palette_table[i].place_width;
        height = d->palette_table[i].place_height;
        break;
    }
    int32_t x = point.x, y = point.y;
    if (!widget->passive && d->snap > 0) {
        // Adding half a step before the integer division rounds to the nearest multiple: with snap
        // 10, x = 47 gives 52 / 10 = 5 and so 50, while 44 gives 40.
        x = d->snap * ((x + d->snap / 2) / d->snap);
        y = d->snap * ((y + d->snap / 2) / d->snap);
    }
    // The type changes after the size lookup, so the rectangle keeps the size found for the
    // embedded type.
    if (type == PFD_T_EMBEDDED && !d->rgattr) type = PFD_T_RECT;
    pfd_object *node = pfd_create_node(widget, type, x, y, width, height);
    if (!node) return nullptr;
    node->subdiagram = subdiagram;
    static_cast<pfd_node_geom *>(node->geom)->square = width == height;
    // Tested before the append, while an empty list can still be recognised.
    if (!widget->first_object) widget->current_object = node;
    pfd_list_append(widget, node);
    ++widget->modification_count;
    d->interaction_status = 1;
    if (draw) pfd_draw_object(widget, node, 1, 1);
    return node;
}

PFD_PLACEHOLDER void pfd_set_selected(pfd_object *object, int32_t value)
{
    if (!object) return;
    if (object->type != PFD_T_ARROW) {
        object->selected = value ? 1 : 0;
        return;
    }
    // The mark goes on each segment, not on the arrow object itself.
    for (pfd_object *s = arrow_of(object)->first_seg; s; s = arrow_of(s)->next_seg) s->selected = value ? 1 : 0;
}

PFD_PLACEHOLDER void pfd_select(pfd_widget *widget, pfd_object *object)
{
    if (!object) return;
    pfd_draw_handles(widget, object, 3);
    pfd_set_selected(object, 1);
    widget->current_object = object->type == PFD_T_ARROW ? arrow_of(object)->first_seg : object;
}

PFD_PLACEHOLDER void pfd_deselect(pfd_widget *widget, pfd_object *object, int32_t all)
{
    // With all set the walk runs from the given object to the end of its list; objects before it
    // keep their marks.
    for (pfd_object *o = object; o; o = all ? o->next : nullptr) {
        if (pfd_is_selected(o)) {
            pfd_set_selected(o, 0);
            pfd_draw_handles(widget, o, 4);
        }
    }
    widget->current_object = nullptr;
}

PFD_PLACEHOLDER pfd_object *pfd_current_check(pfd_widget *widget, pfd_object *working)
{
    // An answer comes only at a count of exactly 0; both -1, the value left by clearing the
    // diagram, and positive counts give null.
    if (widget->selection_count != 0) return nullptr;
    if (working && working->type == PFD_T_ARROW) {
        // A working arrow is returned only while its first segment is still on the list.
        const pfd_object *first = arrow_of(working)->first_seg;
        for (pfd_object *o = widget->first_object; o; o = o->next)
            if (o == first) return working;
        return nullptr;
    }
    for (pfd_object *o = widget->first_object; o; o = o->next)
        if (pfd_is_selected(o)) return o;
    return nullptr;
}

PFD_PLACEHOLDER void pfd_rubber_band(pfd_widget *) {}

/* Only the go-back entry answers until the palette's own hit test exists. */
PFD_PLACEHOLDER int32_t pfd_palette_hit(pfd_widget *widget, host_point pointer, int32_t)
{
    // The pointer is made relative to the scrolled top: y = 130 with scroll_y = 100 looks up 30.
    const int32_t top = widget->region ? widget->region->scroll_y : 0;
    const int32_t entry = pfd_palette_entry_at(widget, pointer.y - top);
    if (entry < 0 || widget->defaults->palette_table[entry].code != 27) return 0;
    const bool back = widget->view_node || widget->drill_stack || widget->compress_level > 0;
    return back ? 76 : 0;
}

PFD_PLACEHOLDER void pfd_open_notes(pfd_widget *, pfd_object *) {}

PFD_PLACEHOLDER void pfd_output_graphics(pfd_widget *, pfd_object *) {}

PFD_PLACEHOLDER void pfd_output_image(pfd_widget *) {}
