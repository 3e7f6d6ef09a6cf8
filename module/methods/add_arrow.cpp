/* add_arrow.cpp: adding an arrow by method (317, "_ADD_ARROW_"): between
 * two named objects or given points, as one straight piece on given sides,
 * through the arrow tool, or along segments given point by point; then the
 * options list through the widget's own _SET_INFO_.
 *
 * Index
 *   1. The call's settings (rules, spaces, head style)
 *   2. End descriptions from the rules
 *   3. Connection limits
 *   4. The segment path
 *   5. The method
 */
#include "methods/methods.h"

#include "interact/palette.h"
#include "methods/defaults_keys.h"
#include "methods/method_support.h"
#include "methods/object_info.h"
#include "model/model.h"
#include "route/geometry.h"
#include "route/route.h"
#include "text/fixed_text.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int32_t k_no_record = 39;

pfd_arrow *arrow_of(const pfd_object *o) { return static_cast<pfd_arrow *>(o->geom); }

int16_t clamp16(double v) { return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v); }

/* ---- 1. The call's settings ------------------------------------------------------------ */

/* What the call changes for its own duration and puts back afterwards. */
struct saved_settings {
    int32_t tail_space, next_space, head_space;
    char head_choice;
};

saved_settings save_settings(const pfd_widget *w)
{
    return saved_settings{w->tail_space, w->next_space, w->head_space, w->arrow_head_choice};
}

void restore_settings(pfd_widget *w, const saved_settings &s)
{
    w->tail_space = s.tail_space;
    w->next_space = s.next_space;
    w->head_space = s.head_space;
    w->arrow_head_choice = s.head_choice;
    w->join_type = 0;
}

/* A rule letter: 1 'R', 2 'L', 3 'T', 4 'B'; anything else no side (0). */
int32_t rule_of(char letter)
{
    switch (letter) {
    case 'R': case 'r': return 1;
    case 'L': case 'l': return 2;
    case 'T': case 't': return 3;
    case 'B': case 'b': return 4;
    default: return 0;
    }
}

/* The rule codes the widget keeps: 1..4 are sides, anything else none. */
int32_t side_rule(int32_t code) { return code >= 1 && code <= 4 ? code : 0; }

struct call_options {
    int32_t tail_rule, head_rule;
    host_list_id segments;           /* 0: none */
};

void read_call_options(pfd_widget *w, host_list *options, call_options *o)
{
    pfd_defaults *d = w->defaults;
    char rule[2];
    int32_t length = 0;
    double v = 0;
    if (pfd_item_text(options, "RULE", rule, sizeof rule, &length, nullptr) && length >= 1) {
        o->tail_rule = rule_of(rule[0]);
        if (length > 1) o->head_rule = rule_of(rule[1]);
    }
    if (pfd_item_number(options, "PERP", &v) && (v == 0 || v == 1)) {
        d->perp = static_cast<uint8_t>(v);
        pfd_palette_draw_entry(w, 34, 0);
    }
    if (pfd_item_number(options, "JOIN_TYPE", &v)) w->join_type = pfd_trunc32(v);
    if (pfd_item_number(options, "TAIL_SPACE", &v)) w->tail_space = pfd_trunc32(v);
    if (pfd_item_number(options, "NEXT_SPACE", &v)) w->next_space = pfd_trunc32(v);
    if (pfd_item_number(options, "HEAD_SPACE", &v)) w->head_space = pfd_trunc32(v);
    pfd_item_list(options, "SEGMENTS", &o->segments);
    if (pfd_item_number(options, "ARROW_HEAD", &v) && (v == 0 || v == 1 || v == 2 || v == 3)) {
        w->arrow_head_choice = v == 0 ? 0 : pfd_head_style(static_cast<int32_t>(v));
    }
}

/* ---- 2. End descriptions from the rules --------------------------------------------------- */

struct end_input {
    pfd_object *object;              /* named object, or null */
    bool has_x, has_y;
    double x, y;                     /* given coordinates */
};

/* The point and description of one end: a side by the rule (its middle
 * unless coordinates are given), clamped to the node's height. */
void describe_end(const end_input &in, int32_t rule, host_point *point, pfd_end *end)
{
    end->object = in.object;
    end->side = ' ';
    end->position = 0.5;
    if (!in.object || in.object->type == PFD_T_ARROW || !in.object->geom) {
        *point = host_point{clamp16(in.x), clamp16(in.y)};
        if (in.object) end->position = -1;
        if (in.object && !(in.has_x && in.has_y)) {
            const pfd_arrow *a = arrow_of(in.object);
            *point = host_point{a->tail_x, a->tail_y};
            end->position = 0;
        }
        return;
    }
    const auto *g = static_cast<const pfd_node_geom *>(in.object->geom);
    const double height = g->bottom - g->top, width = g->right - g->left;
    double x = g->cx, y = g->cy;
    switch (rule) {
    case 1: x = g->right; end->side = 'R'; break;
    case 2: x = g->left; end->side = 'L'; break;
    case 3: y = g->top; end->side = 'T'; break;
    case 4: y = g->bottom; end->side = 'B'; break;
    default: break;
    }
    if (in.has_x) x = in.x;
    if (in.has_y) y = in.y;
    if ((rule == 3 || rule == 4) && in.has_x) end->position = width != 0 ? (in.x - g->left) / width : 0;
    if (in.has_y) end->position = height != 0 ? (in.y - g->top) / height : 0;
    if (y < g->top) y = g->top;
    if (y > g->bottom) y = g->bottom;
    if (rule == 0) end->side = ' ';
    *point = host_point{clamp16(x), clamp16(y)};
}

bool read_end(host_list *options, const char *x_item, const char *y_item, pfd_object *object, end_input *in)
{
    in->object = object;
    in->has_x = options && pfd_item_number(options, x_item, &in->x);
    in->has_y = options && pfd_item_number(options, y_item, &in->y);
    return object || (in->has_x && in->has_y);
}

/* ---- 3. Connection limits ------------------------------------------------------------------ */

/* The limits at both ends, while UNDOC is on; the refusal's message comes
 * with it. */
bool limits_refuse(pfd_widget *w, const pfd_end &tail, const pfd_end &head)
{
    if (!w->defaults->undoc || !w->arrow_head_choice) return false;
    const char h = w->arrow_head_choice;
    return (tail.object && pfd_end_refused(w, tail.object, PFD_END_TAIL, h)) ||
           (head.object && pfd_end_refused(w, head.object, PFD_END_HEAD, h));
}

/* ---- 4. The segment path ------------------------------------------------------------------- */

struct point_reader {
    double tx, ty, hx, hy;
};

/* The first segment's tail or the last segment's head caught by an object
 * under its point: nodes first, then arrow segments. */
bool snap_end(pfd_widget *w, host_point *point, pfd_end *end)
{
    w->current_object = w->first_object;
    if (pfd_snap_end(w, PFD_SNAP_NODES, point, nullptr, end) == 0) return true;
    w->current_object = w->first_object;
    return pfd_snap_end(w, PFD_SNAP_ARROWS, point, nullptr, end) == 0;
}

/* The chain built so far, linked, into the list and deleted again: nothing
 * of a refused build stays behind. */
void discard_chain(pfd_widget *w, pfd_object *first)
{
    if (!first) return;
    pfd_list_append(w, first);
    pfd_delete_object(w, first, 1);
}

void link_after(pfd_object *first, pfd_object *prev, pfd_object *s)
{
    pfd_arrow *a = arrow_of(s);
    a->first_seg = first;
    a->prev_seg = prev;
    if (prev) arrow_of(prev)->next_seg = s;
}

/* A new segment as the arrow tool makes them; null when refused. */
pfd_object *new_segment(pfd_widget *w, const point_reader &p)
{
    pfd_object *s = pfd_create_arrow(w, pfd_trunc32(p.tx), pfd_trunc32(p.ty), pfd_trunc32(p.hx), pfd_trunc32(p.hy));
    if (!s) return nullptr;
    arrow_of(s)->head_style = w->arrow_head_choice;
    s->drillable = 0;
    return s;
}

void read_points(host_list *sub, point_reader *p, bool first)
{
    double v = 0;
    const double prev_hx = p->hx, prev_hy = p->hy;
    if (!first) {
        p->tx = prev_hx;
        p->ty = prev_hy;
    }
    if (pfd_item_number(sub, "TAILX", &v)) p->tx = v;
    if (pfd_item_number(sub, "TAILY", &v)) p->ty = v;
    if (pfd_item_number(sub, "HEADX", &v)) p->hx = v;
    if (pfd_item_number(sub, "HEADY", &v)) p->hy = v;
}

int32_t apply_segment_items(pfd_widget *w, pfd_object *s, host_list_id sub)
{
    const int32_t level = s->level;
    w->current_object = s;
    s->level = -1;
    host_arg arg = {};
    arg.type = HOST_T_LIST;
    arg.list = sub;
    const int32_t rc = pfd_send_self(w, "_SET_INFO_", &arg, 1);
    s->level = level;
    return rc;
}

struct chain_ends {
    host_point tail, head;
    pfd_end tail_end, head_end;
};

/* The attachments of the chain's ends; false when a record was refused. */
bool attach_ends(pfd_widget *w, pfd_object *first, pfd_object *last, const chain_ends &e)
{
    if (e.tail_end.object && e.tail_end.object->type != PFD_T_ARROW) {
        pfd_arrow *a = arrow_of(first);
        a->tail_x = e.tail.x;
        a->tail_y = e.tail.y;
        a->tail_node = e.tail_end.object;
        if (!pfd_attach(w, e.tail_end.object, first, PFD_END_TAIL, e.tail_end.side, e.tail_end.position)) return false;
    }
    if (e.head_end.object && e.head_end.object->type != PFD_T_ARROW) {
        pfd_arrow *a = arrow_of(last);
        a->head_x = e.head.x;
        a->head_y = e.head.y;
        a->head_node = e.head_end.object;
        if (!pfd_attach(w, e.head_end.object, last, PFD_END_HEAD, e.head_end.side, e.head_end.position)) return false;
    }
    return true;
}

/* One segment per sub-list, from tail to head. 0 with *built the first
 * segment (in the list) or null; 39 when a record was refused; 350 when a
 * _SET_INFO_ returned it. */
int32_t build_segments(pfd_widget *w, host_list *segments, chain_ends e, pfd_object **built)
{
    *built = nullptr;
    const int32_t count = host_list_count(segments);
    point_reader p = {static_cast<double>(e.tail.x), static_cast<double>(e.tail.y),
                      static_cast<double>(e.head.x), static_cast<double>(e.head.y)};
    pfd_object *first = nullptr, *prev = nullptr;
    int32_t rc = PFD_RC_HANDLED;
    for (int32_t i = 1; i <= count; ++i) {
        host_list_id sub = 0;
        if (host_list_get_list_at(segments, i, &sub) != HOST_OK || !host_list_from_id(sub)) continue;
        read_points(host_list_from_id(sub), &p, first == nullptr);
        pfd_object *s = new_segment(w, p);
        if (!s) {
            discard_chain(w, first);
            return k_no_record;
        }
        if (first) {
            pfd_release_name(w, s->label, s->label_length);
            std::memcpy(s->label, first->label, sizeof s->label);
            s->label_length = first->label_length;
        }
        link_after(first ? first : s, prev, s);
        if (!first) first = s;
        prev = s;
        rc = apply_segment_items(w, s, sub);
        if (rc == PFD_RC_NOT_HANDLED) break;
    }
    if (!first) return PFD_RC_HANDLED;
    const pfd_arrow *fa = arrow_of(first), *la = arrow_of(prev);
    e.tail = host_point{fa->tail_x, fa->tail_y};
    e.head = host_point{la->head_x, la->head_y};
    pfd_end caught = {};
    if (snap_end(w, &e.tail, &caught)) e.tail_end = caught;
    if (snap_end(w, &e.head, &caught)) e.head_end = caught;
    if (!attach_ends(w, first, prev, e)) {
        discard_chain(w, first);
        return k_no_record;
    }
    pfd_list_append(w, first);
    w->current_object = first;
    *built = first;
    return rc == PFD_RC_NOT_HANDLED ? rc : PFD_RC_HANDLED;
}

/* ---- 5. The method --------------------------------------------------------------------------- */

/* A name argument: null with 0 for a blank name, the object, or 98. */
int32_t named_end(pfd_widget *w, const host_arg_out &out, pfd_object **object)
{
    pfd_name name;
    *object = nullptr;
    if (pfd_take_name(out.text, out.length, &name) != PFD_RC_HANDLED) return PFD_RC_BAD_VALUE;
    if (name.length == 0) return PFD_RC_HANDLED;
    *object = pfd_find_by_label(w, name.text, name.length);
    return *object ? PFD_RC_HANDLED : PFD_RC_BAD_VALUE;
}

int32_t build(pfd_widget *w, const call_options &o, const end_input &tail_in, const end_input &head_in)
{
    chain_ends e = {};
    describe_end(tail_in, o.tail_rule, &e.tail, &e.tail_end);
    describe_end(head_in, o.head_rule, &e.head, &e.head_end);
    if (limits_refuse(w, e.tail_end, e.head_end)) return PFD_RC_HANDLED;
    if (o.segments) {
        pfd_object *first = nullptr;
        return build_segments(w, host_list_from_id(o.segments), e, &first);
    }
    if (o.tail_rule && o.head_rule) {
        pfd_add_arrow_segment(w, e.tail, &e.tail_end, e.head, &e.head_end);
        return PFD_RC_HANDLED;
    }
    const uint8_t xdrag = w->defaults->xdrag;
    w->defaults->xdrag = 0;
    pfd_draw_arrow_between(w, e.tail, e.head);
    w->defaults->xdrag = xdrag;
    return PFD_RC_HANDLED;
}

} // namespace

int32_t pfd_add_arrow_method(pfd_widget *widget, host_args *args)
{
    host_arg_out outs[3] = {pfd_arg(HOST_T_CHAR), pfd_arg(HOST_T_CHAR), pfd_arg(HOST_T_LIST)};
    if (const int32_t rc = pfd_fetch(args, 2, 3, nullptr, outs, 3); rc != HOST_OK) return rc;
    host_list *options = outs[2].given ? host_list_from_id(outs[2].list) : nullptr;
    if (outs[2].given && !options) return PFD_RC_BAD_VALUE;
    pfd_object *tail = nullptr, *head = nullptr;
    if (named_end(widget, outs[0], &tail) != PFD_RC_HANDLED) return PFD_RC_BAD_VALUE;
    if (named_end(widget, outs[1], &head) != PFD_RC_HANDLED) return PFD_RC_BAD_VALUE;
    tail = pfd_first_of(tail);
    head = pfd_first_of(head);

    const saved_settings saved = save_settings(widget);
    call_options o = {side_rule(widget->defaults->join_from), side_rule(widget->defaults->join_to), 0};
    if (options) read_call_options(widget, options, &o);
    end_input tail_in = {}, head_in = {};
    const bool tail_ok = read_end(options, "TAILX", "TAILY", tail, &tail_in);
    const bool head_ok = read_end(options, "HEADX", "HEADY", head, &head_in);
    if (!tail_ok || !head_ok) {
        restore_settings(widget, saved);
        return PFD_RC_BAD_VALUE;
    }
    pfd_object *const before = widget->current_object;
    widget->current_object = nullptr;
    const int32_t rc = build(widget, o, tail_in, head_in);
    restore_settings(widget, saved);
    pfd_object *made = widget->current_object;
    if (rc != PFD_RC_HANDLED && rc != PFD_RC_NOT_HANDLED) {
        widget->current_object = before;
        return rc;
    }
    if (!made || made->type != PFD_T_ARROW) {
        widget->current_object = before;
        return rc;
    }
    made = pfd_first_of(made);
    if (rc == PFD_RC_HANDLED) {
        if (options) {
            widget->current_object = made;
            host_arg arg = {};
            arg.type = HOST_T_LIST;
            arg.list = outs[2].list;
            if (pfd_send_self(widget, "_SET_INFO_", &arg, 1) == PFD_RC_NOT_HANDLED) return PFD_RC_NOT_HANDLED;
        } else {
            pfd_full_repaint(widget, 1);
        }
    }
    widget->current_object = made;
    return rc;
}
