/* command_view.cpp: the commands that act on the view: moving an object,
 * going back, scrolling to an object, the edit mode, the tool palette, and
 * moving the arrow ends on an object's sides. */
#include "methods/commands.h"

#include "draw/draw.h"
#include "interact/compress.h"
#include "interact/drill.h"
#include "interact/handlers.h"
#include "interact/hit.h"
#include "interact/palette.h"
#include "methods/later_work.h"
#include "methods/method_support.h"
#include "route/move.h"

#include <cmath>

namespace {

// Moves objects, arrow ends and the visible window, and switches the edit mode, leaving the
// geometry to the move, drill and scroll routines. These commands look after the state around such
// calls: a selection count of -1 for nothing selected, the palette flags with their saved copies,
// and the repaint that makes a change visible. The class methods and the named commands both call
// in here, so argument checks stay with them and the rules about mode and limits are applied here.
constexpr int32_t k_go_back_entry = 27;

// Valid only for an object of type PFD_T_ARROW; the cast itself checks nothing.
pfd_arrow *arrow_of(const pfd_object *o) { return static_cast<pfd_arrow *>(o->geom); }

int16_t clamp16(int64_t v) { return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v); }

// Live and saved flags are written together, so putting the saved ones back later cannot bring
// back the palette state of the other mode.
void palette_bytes(pfd_widget *w, uint8_t value)
{
    w->palette_visible = w->palette_tracking = w->grid_visible = value;
    w->saved_palette_visible = w->saved_palette_tracking = w->saved_grid_visible = value;
}

/* Where an attachment's arrow end is: the head point of the last segment
 * for a head end, the tail point of the first segment for a tail end. */
host_point end_point(const pfd_attachment *a)
{
    const pfd_arrow *arrow = arrow_of(a->segment);
    if (a->end == PFD_END_HEAD) return host_point{arrow->head_x, arrow->head_y};
    return host_point{arrow->tail_x, arrow->tail_y};
}

} // namespace

int32_t pfd_cmd_move(pfd_widget *w, bool from_pointer, host_point from, host_point to)
{
    const host_point start = from_pointer ? w->pointer : from;
    pfd_object *o = pfd_hit_test(w, PFD_HIT_NODES, w->first_object, start, nullptr);
    // The start point must lie on a node that may be moved; empty space and fixed nodes are both
    // reported as a bad value.
    if (!o || !o->moveable) return PFD_RC_BAD_VALUE;
    pfd_move_object(w, o, to, 5, nullptr);
    w->defaults->repaint = 1;
    return PFD_RC_HANDLED;
}

int32_t pfd_cmd_go_back(pfd_widget *w, bool top)
{
    // From compress level 3 a single step aims at level 2, and a request for the top aims at 0.
    const int32_t target = top ? 0 : w->compress_level - 1;
    host_gfx_set_pointer(1);
    // Drilling up is used when no compression is left to undo or when pfd_uncompress returns 1. In
    // the other case the same view stays and is only repainted.
    if (w->compress_level == 0 || pfd_uncompress(w, target < 0 ? 0 : target) == 1) {
        pfd_drill(w, nullptr, top ? 1 : 0);
        // The selection belonged to the view just left, so the count goes back to -1, meaning
        // none, and no object stays current.
        w->selection_count = -1;
        w->current_object = nullptr;
    } else {
        host_win_update(w->window);
        if (w->palette_visible) pfd_palette_draw_entry(w, k_go_back_entry, 0);
        pfd_full_repaint(w, 1);
    }
    host_gfx_set_pointer(2);
    // Both branches meet here to undo the pointer set at the top; an early return added above
    // would leave that pointer in place.
    return PFD_RC_HANDLED;
}

int32_t pfd_cmd_find(pfd_widget *w, pfd_object *o)
{
    host_region *r = w->region;
    if (!r || o->type < 2 || o->type > PFD_T_MAX || !o->geom) return PFD_RC_HANDLED;
    const auto *g = static_cast<const pfd_node_geom *>(o->geom);
    const int32_t width = r->x2 - r->x1, height = r->y2 - r->y1;
    // The node's centre goes to the middle of the window: with a centre at 500 and a window 300
    // wide, x becomes 350. Near the left or top edge this could fall below the scroll minimum, so
    // the next lines limit it.
    int32_t x = g->cx - width / 2, y = g->cy - height / 2;
    if (x < r->scroll_min[0]) x = r->scroll_min[0];
    if (y < r->scroll_min[1]) y = r->scroll_min[1];
    host_win_scroll(r, 7, 0, x);
    host_win_scroll(r, 7, 1, y);
    // Both directions are set before this single apply, so the window goes straight to its new
    // place.
    host_win_scroll_apply(r);
    return PFD_RC_HANDLED;
}

int32_t pfd_cmd_edit(pfd_widget *w, int32_t request)
{
    const int32_t mode = w->edit_mode;
    // A request of 0 switches to the other mode, while 1 or -1 acts only when the widget is in the
    // opposite mode. In mode 1, requests 0 and -1 switch off and 1 does nothing.
    const bool switch_off = mode == 1 && request != 1;
    const bool switch_on = mode == -1 && request != -1;
    if (switch_off) {
        if (w->hwo) host_obj_send(w->hwo->list, "_DISABLE_DRAG_DROP_SITE_", 24);
        w->edit_mode = -1;
        palette_bytes(w, 0);
        if (w->first_object) pfd_deselect(w, w->first_object, 1);
        // Matches the deselection just done; a count left at its old value would make the next
        // selected object look like one of several.
        w->selection_count = -1;
    } else if (switch_on) {
        if (w->hwo) host_obj_send(w->hwo->list, "_ENABLE_DRAG_DROP_SITE_", 23);
        w->edit_mode = 1;
        palette_bytes(w, 1);
    } else {
        // The mode is already as requested, so the drop site, the palette and the picture are left
        // alone.
        return PFD_RC_HANDLED;
    }
    if (w->instance) w->instance->flags |= 0x20000u;
    pfd_full_repaint(w, 1);
    return PFD_RC_HANDLED;
}

int32_t pfd_cmd_code_repaint(pfd_widget *w, int32_t code, uint8_t erase)
{
    pfd_edit_event(w, 1024, code);
    pfd_full_repaint(w, erase);
    return PFD_RC_HANDLED;
}

int32_t pfd_cmd_tools(pfd_widget *w)
{
    if (w->edit_mode != 1) return PFD_RC_HANDLED;
    pfd_edit_event(w, 1024, 64);
    pfd_full_repaint(w, 0);
    return PFD_RC_HANDLED;
}

int32_t pfd_cmd_shift_attachments(pfd_widget *w, pfd_object *o, double amount)
{
    // Rounds to the nearest whole unit, halves upwards: 2.5 gives 3 and -2.5 gives -2. An amount
    // such as 0.4 becomes 0 and is reported as not handled.
    const int32_t n = static_cast<int32_t>(std::floor(amount + 0.5));
    if (n == 0) return PFD_RC_NOT_HANDLED;
    if (o->type == PFD_T_ARROW || !o->geom) return PFD_RC_HANDLED;
    const auto *g = static_cast<const pfd_node_geom *>(o->geom);
    for (pfd_attachment *a = o->attachments; a; a = a->next) {
        // Ends on the top and bottom sides stay where they are, as a vertical shift would take
        // them off their side.
        if (!a->segment || a->segment->type != PFD_T_ARROW || a->side == 'T' || a->side == 'B') continue;
        host_point p = end_point(a);
        // Added in 64 bits so that a large amount cannot overflow before the limits apply. With a
        // node from 100 to 200, an end at 190 shifted by 20 stops at 200.
        int64_t y = static_cast<int64_t>(p.y) + n;
        if (y < g->top) y = g->top;
        if (y > g->bottom) y = g->bottom;
        p.y = clamp16(y);
        pfd_move_object(w, a->segment, p, a->end == PFD_END_HEAD ? 1 : 2, nullptr);
    }
    // Drawn in a second pass, once all ends have moved, and from each arrow's first segment, so
    // that the whole arrow is redrawn and not just the segment that was shifted.
    for (pfd_attachment *a = o->attachments; a; a = a->next)
        if (a->segment && a->segment->type == PFD_T_ARROW) pfd_draw_object(w, arrow_of(a->segment)->first_seg, 1, 1);
    return PFD_RC_HANDLED;
}
