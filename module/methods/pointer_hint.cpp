/* pointer_hint.cpp: the pointer hint (method 452): over the palette, the
 * entry's hint on the message line; over the diagram, the pointer shape that
 * tells what a press would do (edit mode, TRCKOBJ) or marks hot objects (run
 * mode, TRCKHOT). */
#include "methods/methods.h"

#include "entry/instance.h"
#include "interact/hit.h"
#include "interact/hit_object.h"
#include "interact/palette.h"
#include "methods/method_support.h"

namespace {

/* Pointer shapes. */
enum { k_normal = 2, k_hand = 3, k_move = 5, k_vertical = 10, k_horizontal = 11, k_resize = 12 };

// Both limits are offsets from the region's left edge. With that edge at 100, x from 106 to 140
// counts as over the palette.
constexpr int32_t k_band_left = 5;   /* the palette band: left edge + 5 (exclusive) */
constexpr int32_t k_band_right = 40; /* to left edge + 40 (inclusive) */

// Valid only for an object of type PFD_T_ARROW; other types keep a different record behind geom,
// so callers test the type first.
pfd_arrow *arrow_of(const pfd_object *o) { return static_cast<pfd_arrow *>(o->geom); }

/* ---- Palette hints ------------------------------------------------------------- */

int32_t hint_number(const pfd_widget *w, int32_t code)
{
    // The result depends on the entry's code and on the current setting, so the hint follows the
    // state. 0 means that there is no hint. For code 27 compression outranks an open view node:
    // with both present the answer is 252.
    const pfd_defaults *d = w->defaults;
    switch (code) {
    case 27:
        if (w->compress_level > 0) return 252;
        return w->view_node ? 251 : 253;
    case 28: return d->xdrag ? 231 : 232;
    case 29: return d->fixed ? 234 : 233;
    case 30:
        switch (w->arrow_head_choice) {
        case 'T': return 235;
        case 'B': return 237;
        case 'H': return 236;
        default: return 238;
        }
    // Corner values 0, 1 and 2 give hints 239, 240 and 241; a larger one gives no hint.
    case 31: return d->arrow_corner <= 2 ? 239 + d->arrow_corner : 0;
    case 32: return d->justify_h == 'R' ? 244 : d->justify_h == 'L' ? 242 : 243;
    case 33: return d->center ? 246 : 245;
    case 34: return d->perp == 0 ? 248 : d->perp == 1 ? 247 : 256;
    case 35: return 257 + d->shape_style;
    default: return w->compress_level > 0 ? 0 : 249;
    }
}

// Takes y relative to the top of the region. The flag is set even when no hint is found, so the
// message line is still reset once the pointer leaves the palette.
void palette_hint(pfd_widget *w, int32_t y)
{
    w->hint_shown = 1;
    const int32_t index = pfd_palette_entry_at(w, y);
    const int32_t hint = index >= 0 ? hint_number(w, w->defaults->palette_table[index].code) : 0;
    if (!hint) {
        host_gfx_set_pointer(k_normal);
        return;
    }
    host_gfx_set_pointer(w->region ? w->region->pointer_shape : -1);
    host_msg_line(w->hwo, 555, hint);
}

/* ---- Objects under the pointer ---------------------------------------------------- */

/* An arrow segment under the pointer: the current object first, else the
 * first segment hit from the first object. The current object is returned
 * too when it is a node under the pointer. */
pfd_object *object_under(pfd_widget *w, host_point p)
{
    // A result that is not an arrow can only come from the current object. The callers then start
    // their walk of the object list at that node instead of at the first object.
    if (w->current_object) {
        if (pfd_object *hit = pfd_hit_object(w, w->current_object, p, nullptr)) return hit;
    }
    return pfd_hit_test(w, PFD_HIT_ARROWS, w->first_object, p, nullptr);
}

/* A node's rectangle, grown for a bordered embedded host object. */
struct node_box {
    int32_t x1, y1, x2, y2, cx, cy;
};

// The object must not be an arrow, since geom is read as a node record. A flagged embedded object
// with border width 3 grows by 2 on each side; the centre stays as stored.
node_box box_of(const pfd_object *o)
{
    const auto *g = static_cast<const pfd_node_geom *>(o->geom);
    int32_t grow = 0;
    if (o->type == PFD_T_EMBEDDED && g->embedded && (g->embedded->flags & 0x80000u))
        grow = g->embedded->border_width - 1;
    return node_box{g->left - grow, g->top - grow, g->right + grow, g->bottom + grow, g->cx, g->cy};
}

// The edges themselves are excluded. With left edge 100 and margin 10, x = 91 is in and x = 90 is
// out.
bool strictly_in(const node_box &b, host_point p, int32_t m)
{
    return p.x > b.x1 - m && p.x < b.x2 + m && p.y > b.y1 - m && p.y < b.y2 + m;
}

/* ---- Run mode: hot objects ----------------------------------------------------------- */

int32_t hot_shape(pfd_widget *w, host_point p)
{
    // An arrow answers with the hand at once, without its own trckhot being looked at. For the
    // other objects the first hot one that is really touched decides.
    pfd_object *found = object_under(w, p);
    if (found && found->type == PFD_T_ARROW) return k_hand;
    for (pfd_object *o = found ? found : w->first_object; o; o = o->next) {
        if (o->type == PFD_T_ARROW || !o->trckhot) continue;
        if (o->type == PFD_T_TITLE && w->defaults->level == 0) continue;
        // Integer halving comes first: line width 3 gives 2 * 1 + 10 = 12. The margin only
        // preselects candidates; pfd_attach_test has the last word.
        const int32_t m = 2 * (o->line_width / 2) + 10;
        if (strictly_in(box_of(o), p, m) && pfd_attach_test(w, o, p, nullptr) != PFD_ATTACH_MISS) return k_hand;
    }
    return k_normal;
}

/* ---- Edit mode: what a press would do --------------------------------------------------- */

bool near_point(host_point p, int32_t x, int32_t y, int32_t t)
{
    // Both comparisons are strict, so a tolerance of 3 accepts differences from -2 to 2, and a
    // tolerance of 0 accepts nothing.
    const int32_t dx = p.x - x, dy = p.y - y;
    return dx > -t && dx < t && dy > -t && dy < t;
}

int32_t segment_shape(const pfd_widget *w, const pfd_object *s, host_point p)
{
    // Order matters here: a non-empty selection wins over everything, then an unselected segment
    // gives the hand, and only a selected segment offers its ends or a sideways shift.
    if (w->selection_count > 0) return k_move;
    if (!s->selected) return k_hand;
    const pfd_arrow *a = arrow_of(s);
    const int32_t t = w->defaults->click_tolerance;
    if (near_point(p, a->head_x, a->head_y, t) || near_point(p, a->tail_x, a->tail_y, t)) return k_resize;
    // The perp setting is taken from the first segment of the chain, so all segments follow one
    // value. A segment without a first_seg link answers for itself.
    const pfd_object *first = a->first_seg ? a->first_seg : s;
    if (!arrow_of(first)->perp) return k_normal;
    if (a->tail_y == a->head_y) return k_horizontal;
    if (a->tail_x == a->head_x) return k_vertical;
    return k_normal;
}

/* The resize shape of a band outside a selected GROWABLE node, 0 when none
 * applies there. */
int32_t band_shape(const node_box &b, host_point p, int32_t h, int32_t m, int32_t o)
{
    // The sides are tried in the order left, top, right, bottom, so a point beyond two sides
    // belongs to the earlier one. With h = 1, o = 6 and a node from y 100 to 200 centred at 150,
    // the left side resizes for y up to 105 and from 195, gives the vertical shape from 145 to
    // 155, and returns 0 between those ranges.
    const int32_t x = p.x, y = p.y;
    if (x < b.x1) {
        if (y < b.y1 + h + 5) return k_resize;
        if (y > b.cy - o && y < b.cy + h + 5) return k_vertical;
        return y > b.y2 - o ? k_resize : 0;
    }
    if (y < b.y1) {
        if (x < b.x1 + h + 5) return k_resize;
        if (x > b.cx - o && x < b.cx + h + 5) return k_horizontal;
        return x > b.x2 - o ? k_resize : 0;
    }
    if (x > b.x2) {
        if (y > b.y1 - o && y < b.y1 + m) return k_resize;
        if (y > b.cy - o && y < b.cy + h + 5) return k_vertical;
        return y > b.y2 - o ? k_resize : 0;
    }
    // Reached only when the point is not left of, above or right of the box. The caller has
    // established that it is outside, so it lies below the bottom edge.
    if (x > b.x1 - o && x < b.x1 + m) return k_resize;
    if (x > b.cx - o && x < b.cx + h + 5) return k_horizontal;
    return x > b.x2 - o ? k_resize : 0;
}

bool outside(const node_box &b, host_point p) { return p.x < b.x1 || p.y < b.y1 || p.x > b.x2 || p.y > b.y2; }

int32_t press_shape(pfd_widget *w, host_point p)
{
    // An arrow under the pointer takes precedence over nodes. Otherwise the nodes are walked from
    // the one found, or from the first object, until one of them decides.
    pfd_object *found = object_under(w, p);
    if (found && found->type == PFD_T_ARROW) return segment_shape(w, found, p);
    int32_t shape = k_normal;
    for (pfd_object *obj = found ? found : w->first_object; obj; obj = obj->next) {
        if (obj->type == PFD_T_ARROW || obj->type == PFD_T_TITLE) continue;
        const int32_t h = obj->line_width / 2, m = 2 * h + 10, o = h + 5;
        const node_box b = box_of(obj);
        if (!strictly_in(b, p, m)) continue;
        // A selected node with the pointer in its margin ends the search here. A resize band goes
        // first, and only without one does the attach test choose between move and hand.
        if (obj->selected && outside(b, p)) {
            const int32_t resize = obj->growable ? band_shape(b, p, h, m, o) : 0;
            if (resize) return resize;
            const int32_t r = pfd_attach_test(w, obj, p, nullptr);
            return obj->moveable && r == PFD_ATTACH_INSIDE ? k_move : k_hand;
        }
        const int32_t r = pfd_attach_test(w, obj, p, nullptr);
        // xdrag swaps the roles: when set, the inside of a node moves it; when clear, anything but
        // the inside does.
        const bool grips = w->defaults->xdrag ? r == PFD_ATTACH_INSIDE : r != PFD_ATTACH_INSIDE;
        shape = obj->moveable && grips ? k_move : k_hand;
        // A near miss leaves its shape behind but lets the walk go on. If no later node is hit,
        // the shape of the last near miss is the result.
        if (r != PFD_ATTACH_MISS) return shape;
    }
    return shape;
}

host_point clamp_point(int32_t x, int32_t y)
{
    // Event coordinates are 32 bits wide and a host_point holds 16, so they are limited instead of
    // wrapped: 70000 becomes 32767.
    auto c = [](int32_t v) { return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v); };
    return host_point{c(x), c(y)};
}

} // namespace

int32_t pfd_pointer_hint(pfd_widget *widget, host_args *args)
{
    host_arg_out outs[2] = {pfd_arg(HOST_T_INT), pfd_arg(HOST_T_INT)};
    // A failed fetch returns its code before the widget is touched, so the stored pointer position
    // stays the previous one.
    if (const int32_t rc = pfd_fetch(args, 2, 2, nullptr, outs, 2); rc != HOST_OK) return rc;
    const host_point p = clamp_point(outs[0].integer, outs[1].integer);
    widget->pointer = p;
    const pfd_defaults *d = widget->defaults;
    // In run mode neither the palette nor the message line is considered. Without trckhot the
    // pointer shape is left alone, yet the method still counts as handled.
    if (d->undoc && widget->edit_mode <= 0 && pfd_frame_runs(widget)) {
        if (d->trckhot) host_gfx_set_pointer(hot_shape(widget, p));
        return PFD_RC_HANDLED;
    }
    const int32_t left = widget->region ? widget->region->x1 : 0;
    const int32_t top = widget->region ? widget->region->y1 : 0;
    if (widget->palette_visible && p.x > left + k_band_left && p.x <= left + k_band_right) {
        palette_hint(widget, p.y - top);
        return PFD_RC_HANDLED;
    }
    host_gfx_set_pointer(widget->trckobj ? press_shape(widget, p) : k_normal);
    // The flag makes this a one-time reset after a palette hint, so moving over the diagram does
    // not rewrite the message line on each call.
    if (widget->hint_shown) host_msg_line(widget->hwo, 554, 21);
    widget->hint_shown = 0;
    return PFD_RC_HANDLED;
}
