/* drop.cpp: what happens when a node is dropped onto arrows: splitting an
 * arrow at a junction, attaching a free end, splitting a segment, a free
 * text handing its text to a segment; and placing a segment's text at a
 * point.
 *
 * Index
 *   1. Geometry helpers (fractions, moving the node, ends meeting the node)
 *   2. Split at a junction
 *   3. Attach at a free end
 *   4. Split a segment
 *   5. A free text gives its text away
 *   6. The drop: visiting the arrows under the node
 */
#include "draw/draw.h"
#include "interact/hit.h"
#include "model/lifecycle_internal.h"

namespace {

/* ---- 1. Geometry helpers ---------------------------------------------------------- */

double clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

/* offset / span within 0..1; `degenerate` when the span is empty. */
double fraction(int64_t offset, int64_t span, double degenerate)
{
    if (span == 0) return degenerate;
    return clamp01(static_cast<double>(offset) / static_cast<double>(span));
}

int64_t distance(int64_t a, int64_t b) { return a > b ? a - b : b - a; }

struct side_choice {
    char side;        /* 'L', 'R', 'T', 'B', or blank */
    double position;  /* along the side, -1 when there is no side */
};

constexpr side_choice k_no_side{' ', -1.0};

/* The drop being applied. The drop point follows the node whenever a step
 * moves it, so later arrows are judged against where the node now is. */
struct drop {
    pfd_widget *widget;
    pfd_defaults *defaults;
    pfd_object *node;
    pfd_node_geom *geom;
    int32_t x, y;                /* the node's centre */
    int64_t reach_x, reach_y;    /* half the node plus the click tolerance */
    bool changed;
};

bool near(const drop &d, int32_t px, int32_t py)
{
    return distance(d.x, px) <= d.reach_x && distance(d.y, py) <= d.reach_y;
}

host_rect rect_of(const pfd_node_geom *g) { return host_rect{g->left, g->top, g->right, g->bottom}; }

/* Move a node with everything that is placed with it: rectangle, text
 * lines, extent, anchor and its embedded host object. */
void move_node(pfd_object *node, int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0) return;
    pfd_node_geom *g = pfd_geom_of(node);
    g->cx = pfd_clamp16(g->cx + dx);
    g->cy = pfd_clamp16(g->cy + dy);
    g->left = pfd_clamp16(g->left + dx);
    g->right = pfd_clamp16(g->right + dx);
    g->top = pfd_clamp16(g->top + dy);
    g->bottom = pfd_clamp16(g->bottom + dy);
    for (int i = 0; i < 4; ++i) {
        const int32_t d = i % 2 == 0 ? dx : dy;
        node->rect[i] = pfd_clamp16(node->rect[i] + d);
        node->extent[i] = pfd_clamp16(node->extent[i] + d);
    }
    node->anchor_x = pfd_clamp16(node->anchor_x + dx);
    node->anchor_y = pfd_clamp16(node->anchor_y + dy);
    for (pfd_text_line *line = node->first_line; line; line = line->next) {
        line->x = pfd_clamp16(line->x + dx);
        line->y = pfd_clamp16(line->y + dy);
    }
    if (g->embedded) {
        const host_rect r = rect_of(g);
        host_win_move_child(g->embedded, &r);
    }
}

void move_node_to(drop &d, int32_t x, int32_t y)
{
    move_node(d.node, x - d.geom->cx, y - d.geom->cy);
    d.x = d.geom->cx;
    d.y = d.geom->cy;
}

/* The head of a segment entering the node: a vertical or horizontal end
 * moves to the edge it meets first along its direction of travel. */
side_choice place_head(pfd_arrow *a, const pfd_node_geom *g)
{
    if (pfd_seg_vertical(a)) {
        const bool down = a->head_y > a->tail_y;
        a->head_y = down ? g->top : g->bottom;
        return {down ? 'T' : 'B', fraction(a->head_x - g->left, g->right - g->left, 0.5)};
    }
    if (pfd_seg_horizontal(a)) {
        const bool rightward = a->head_x > a->tail_x;
        a->head_x = rightward ? g->left : g->right;
        return {rightward ? 'L' : 'R', fraction(a->head_y - g->top, g->bottom - g->top, 0.5)};
    }
    return k_no_side;
}

/* The tail of a segment leaving the node: the edge it leaves through. */
side_choice place_tail(pfd_arrow *a, const pfd_node_geom *g)
{
    if (pfd_seg_vertical(a)) {
        const bool down = a->head_y > a->tail_y;
        a->tail_y = down ? g->bottom : g->top;
        return {down ? 'B' : 'T', fraction(a->tail_x - g->left, g->right - g->left, 0.5)};
    }
    if (pfd_seg_horizontal(a)) {
        const bool rightward = a->head_x > a->tail_x;
        a->tail_x = rightward ? g->right : g->left;
        return {rightward ? 'R' : 'L', fraction(a->tail_y - g->top, g->bottom - g->top, 0.5)};
    }
    return k_no_side;
}

pfd_object *first_of(pfd_object *segment)
{
    pfd_arrow *a = pfd_arrow_of(segment);
    return a && a->first_seg ? a->first_seg : segment;
}

/* Arrows joined onto a segment keep their place along it, measured in y on a
 * vertical segment and in x on a horizontal one; a sloping segment keeps the
 * old values. */
void rejoin(pfd_object *target)
{
    const pfd_arrow *t = pfd_arrow_of(target);
    if (!t) return;
    for (pfd_attachment *entry = target->attachments; entry; entry = entry->next) {
        pfd_arrow *joined = pfd_arrow_of(entry->segment);
        if (!joined) continue;
        const bool head = entry->end == PFD_END_HEAD;
        const int32_t px = head ? joined->head_x : joined->tail_x;
        const int32_t py = head ? joined->head_y : joined->tail_y;
        if (pfd_seg_vertical(t))
            joined->join_pos = fraction(py - t->tail_y, t->head_y - t->tail_y, 0.0);
        else if (pfd_seg_horizontal(t))
            joined->join_pos = fraction(px - t->tail_x, t->head_x - t->tail_x, 0.0);
    }
}

void draw_changed(const drop &d, pfd_object *arrow_a, pfd_object *arrow_b)
{
    pfd_draw_object(d.widget, d.node, PFD_DRAW_NORMAL, 1);
    pfd_draw_object(d.widget, arrow_a, PFD_DRAW_NORMAL, 1);
    if (arrow_b) pfd_draw_object(d.widget, arrow_b, PFD_DRAW_NORMAL, 1);
}

void fill_entry(pfd_attachment *entry, pfd_object *segment, int32_t end, side_choice s)
{
    entry->segment = segment;
    entry->end = end;
    entry->side = s.side;
    entry->position = s.position;
}

void push_entry(pfd_object *node, pfd_attachment *entry)
{
    entry->next = node->attachments;
    node->attachments = entry;
}

pfd_attachment *new_entry(pfd_defaults *d) { return static_cast<pfd_attachment *>(pfd_alloc(d, PFD_REC_ATTACHMENT)); }

/* The cut-off part of a chain becomes an arrow of its own, first segment
 * `head` (put at the front of the list by the caller). */
void make_first_segment(pfd_widget *widget, pfd_object *head, const pfd_object *cut_from)
{
    pfd_arrow *a = pfd_arrow_of(head);
    a->prev_seg = nullptr;
    for (pfd_object *s = head; s; s = pfd_arrow_of(s)->next_seg) pfd_arrow_of(s)->first_seg = head;
    head->line_width = cut_from->line_width;
    head->line_style = cut_from->line_style;
    pfd_new_name(widget, &head->label_length, head->label);
}

/* ---- 2. Split at a junction ----------------------------------------------------------- */

/* The node, already dropped on the junction of `ending` and `starting`,
 * cuts the chain there: the first part ends at the node, the rest becomes an
 * arrow of its own starting at it. Nothing happens without both entries. */
bool split_at_junction(drop &d, pfd_object *ending, pfd_object *starting)
{
    pfd_attachment *head_entry = new_entry(d.defaults);
    pfd_attachment *tail_entry = new_entry(d.defaults);
    pfd_object *first = first_of(ending);
    pfd_color_entry *line_ref = head_entry && tail_entry ? pfd_color_ref(d.widget, first->line_color) : nullptr;
    if (!line_ref) {
        pfd_free_record(d.defaults, PFD_REC_ATTACHMENT, head_entry);
        pfd_free_record(d.defaults, PFD_REC_ATTACHMENT, tail_entry);
        return false;
    }
    if (starting->line_color_ref) pfd_color_unref(d.widget, starting->line_color);
    starting->line_color = first->line_color;
    starting->line_color_ref = line_ref;

    pfd_arrow *a = pfd_arrow_of(ending);
    pfd_arrow *b = pfd_arrow_of(starting);
    move_node_to(d, a->head_x, a->head_y);
    const side_choice head_side = place_head(a, d.geom);
    const side_choice tail_side = place_tail(b, d.geom);
    pfd_segment_set_extent(ending);
    pfd_segment_set_extent(starting);

    a->next_seg = nullptr;
    make_first_segment(d.widget, starting, first);
    a->head_style = d.defaults->arrow_head;
    a->head_node = d.node;
    b->tail_node = d.node;
    fill_entry(head_entry, ending, PFD_END_HEAD, head_side);
    push_entry(d.node, head_entry);
    fill_entry(tail_entry, starting, PFD_END_TAIL, tail_side);
    push_entry(d.node, tail_entry);
    pfd_list_push_front(d.widget, starting);
    draw_changed(d, first, starting);
    return true;
}

/* ---- 3. Attach at a free end ------------------------------------------------------------ */

/* A sloping end snaps to the first node edge within the tolerance of it
 * (left, right, top, bottom); a perpendicular arrow's end stays. */
side_choice snap_sloping_end(const drop &d, pfd_object *segment, int16_t *ex, int16_t *ey)
{
    const pfd_arrow *first = pfd_arrow_of(first_of(segment));
    if (first && first->perp) return k_no_side;
    const pfd_node_geom *g = d.geom;
    const int64_t t = d.defaults->click_tolerance;
    const struct {
        int16_t *coordinate;
        int16_t edge;
        char side;
    } edges[] = {{ex, g->left, 'L'}, {ex, g->right, 'R'}, {ey, g->top, 'T'}, {ey, g->bottom, 'B'}};
    for (const auto &e : edges) {
        if (distance(*e.coordinate, e.edge) > t) continue;
        *e.coordinate = e.edge;
        return side_choice{e.side, 0.5};
    }
    return k_no_side;
}

bool attach_free_end(drop &d, pfd_object *segment, int32_t end)
{
    pfd_attachment *entry = new_entry(d.defaults);
    if (!entry) return false;
    pfd_arrow *a = pfd_arrow_of(segment);
    const bool straight = pfd_seg_vertical(a) || pfd_seg_horizontal(a);
    side_choice s = k_no_side;
    if (end == PFD_END_HEAD) {
        s = straight ? place_head(a, d.geom) : snap_sloping_end(d, segment, &a->head_x, &a->head_y);
        a->head_node = d.node;
    } else {
        s = straight ? place_tail(a, d.geom) : snap_sloping_end(d, segment, &a->tail_x, &a->tail_y);
        a->tail_node = d.node;
    }
    pfd_segment_set_extent(segment);
    fill_entry(entry, segment, end, s);
    push_entry(d.node, entry);
    rejoin(segment);
    draw_changed(d, first_of(segment), nullptr);
    return true;
}

/* ---- 4. Split a segment --------------------------------------------------------------------- */

/* The records and references a split needs, had all at once or not at all. */
struct split_parts {
    pfd_object *copy;
    pfd_arrow *copy_arrow;
    pfd_attachment *head_entry, *tail_entry;
    pfd_color_entry *line_ref, *text_ref;
    pfd_font_entry *font_ref;
};

void give_back(drop &d, split_parts &p, const pfd_object *first, const pfd_object *segment)
{
    if (p.line_ref) pfd_color_unref(d.widget, first->line_color);
    if (p.text_ref) pfd_color_unref(d.widget, segment->text_color);
    if (p.font_ref) pfd_font_unref(d.widget, segment->font);
    pfd_free_record(d.defaults, PFD_REC_OBJECT, p.copy);
    pfd_free_record(d.defaults, PFD_REC_ARROW, p.copy_arrow);
    pfd_free_record(d.defaults, PFD_REC_ATTACHMENT, p.head_entry);
    pfd_free_record(d.defaults, PFD_REC_ATTACHMENT, p.tail_entry);
}

bool take_parts(drop &d, split_parts &p, const pfd_object *first, const pfd_object *segment)
{
    p = split_parts{};
    p.copy = static_cast<pfd_object *>(pfd_alloc(d.defaults, PFD_REC_OBJECT));
    p.copy_arrow = static_cast<pfd_arrow *>(pfd_alloc(d.defaults, PFD_REC_ARROW));
    p.head_entry = new_entry(d.defaults);
    p.tail_entry = new_entry(d.defaults);
    bool ok = p.copy && p.copy_arrow && p.head_entry && p.tail_entry;
    if (ok) ok = (p.line_ref = pfd_color_ref(d.widget, first->line_color)) != nullptr;
    if (ok) ok = (p.text_ref = pfd_color_ref(d.widget, segment->text_color)) != nullptr;
    if (ok) ok = (p.font_ref = pfd_font_ref(d.widget, segment->font)) != nullptr;
    if (!ok) give_back(d, p, first, segment);
    return ok;
}

void clear_text(pfd_object *segment)
{
    segment->text = nullptr;
    segment->text_size = 0;
    segment->first_line = segment->last_line = nullptr;
    segment->line_count = 0;
    segment->text_pos = 0.5;
}

bool has_text(const pfd_object *object) { return object->text || object->first_line; }

/* The copy starts as the segment itself, then becomes the first segment of
 * a new arrow taking over the rest of the chain and the old head end. */
void make_copy(drop &d, split_parts &p, pfd_object *segment, const pfd_object *first)
{
    pfd_arrow *a = pfd_arrow_of(segment);
    pfd_object *copy = p.copy;
    pfd_arrow *ca = p.copy_arrow;
    *copy = *segment;
    *ca = *a;
    copy->geom = ca;
    copy->prev = copy->next = nullptr;
    copy->notes = nullptr;
    copy->attachments = nullptr;
    copy->fill_color_ref = copy->s_color_ref = copy->x_color_ref = copy->z_color_ref = nullptr;
    copy->line_color = first->line_color;
    copy->line_color_ref = p.line_ref;
    copy->text_color_ref = p.text_ref;
    copy->font_ref = p.font_ref;
    copy->free_link = nullptr;
    ca->free_link = nullptr;
    if (a->next_seg) pfd_arrow_of(a->next_seg)->prev_seg = copy;
    make_first_segment(d.widget, copy, first);
    ca->tail_node = d.node;
    ca->head_node = a->next_seg ? nullptr : a->head_node;
    if (!a->next_seg && a->head_node)
        for (pfd_attachment *e = a->head_node->attachments; e; e = e->next)
            if (e->segment == segment && e->end == PFD_END_HEAD) e->segment = copy;
    a->next_seg = nullptr;
}

/* Each arrow joined onto the split segment stays on the half that holds its
 * join_pos; those on the second half now rest on the copy. */
void share_joined_arrows(pfd_object *segment, pfd_object *copy, double cut)
{
    pfd_attachment *entries = segment->attachments;
    pfd_attachment **first_tail = &segment->attachments;
    pfd_attachment **second_tail = &copy->attachments;
    *first_tail = *second_tail = nullptr;
    while (pfd_attachment *entry = entries) {
        entries = entry->next;
        entry->next = nullptr;
        pfd_arrow *joined = pfd_arrow_of(entry->segment);
        const bool first_half = !joined || joined->join_pos <= cut;
        if (first_half) {
            *first_tail = entry;
            first_tail = &entry->next;
            continue;
        }
        *second_tail = entry;
        second_tail = &entry->next;
        if (entry->end == PFD_END_HEAD && joined->head_node == segment) joined->head_node = copy;
        if (entry->end == PFD_END_TAIL && joined->tail_node == segment) joined->tail_node = copy;
    }
    rejoin(segment);
    rejoin(copy);
}

/* The text stays with the half that holds its position. */
void share_text(pfd_object *segment, pfd_object *copy, double cut)
{
    if (!has_text(segment)) {
        clear_text(copy);
        return;
    }
    pfd_object *keeper = segment->text_pos <= cut ? segment : copy;
    clear_text(keeper == segment ? copy : segment);
    pfd_text_pos_from_point(keeper, keeper->anchor_x, keeper->anchor_y);
    keeper->layout_dirty = 1;
}

bool split_segment(drop &d, pfd_object *segment)
{
    pfd_arrow *a = pfd_arrow_of(segment);
    const bool vertical = pfd_seg_vertical(a);
    if (!vertical && !pfd_seg_horizontal(a)) return false;
    pfd_object *first = first_of(segment);
    split_parts p;
    if (!take_parts(d, p, first, segment)) return false;

    // The node moves onto the segment's line, keeping its place along it.
    move_node_to(d, vertical ? a->tail_x : d.geom->cx, vertical ? d.geom->cy : a->tail_y);
    const pfd_node_geom *g = d.geom;
    const double cut = vertical ? fraction(d.y - a->tail_y, a->head_y - a->tail_y, 0.5)
                                : fraction(d.x - a->tail_x, a->head_x - a->tail_x, 0.5);
    const bool forward = vertical ? a->head_y > a->tail_y : a->head_x > a->tail_x;

    make_copy(d, p, segment, first);
    pfd_arrow *ca = p.copy_arrow;
    side_choice head_side, tail_side;
    if (vertical) {
        a->head_y = forward ? g->top : g->bottom;
        ca->tail_y = forward ? g->bottom : g->top;
        const double position = fraction(d.x - g->left, g->right - g->left, 0.5);
        head_side = {forward ? 'T' : 'B', position};
        tail_side = {forward ? 'B' : 'T', position};
    } else {
        a->head_x = forward ? g->left : g->right;
        ca->tail_x = forward ? g->right : g->left;
        const double position = fraction(d.y - g->top, g->bottom - g->top, 0.5);
        head_side = {forward ? 'L' : 'R', position};
        tail_side = {forward ? 'R' : 'L', position};
    }
    a->head_node = d.node;
    a->head_style = d.defaults->arrow_head;
    pfd_segment_set_extent(segment);
    pfd_segment_set_extent(p.copy);
    share_text(segment, p.copy, cut);
    share_joined_arrows(segment, p.copy, cut);

    fill_entry(p.head_entry, segment, PFD_END_HEAD, head_side);
    push_entry(d.node, p.head_entry);
    fill_entry(p.tail_entry, p.copy, PFD_END_TAIL, tail_side);
    push_entry(d.node, p.tail_entry);
    pfd_list_push_front(d.widget, p.copy);
    draw_changed(d, first, p.copy);
    return true;
}

/* ---- 5. A free text gives its text away -------------------------------------------------- */

void release_segment_text(pfd_widget *widget, pfd_object *segment)
{
    pfd_text_release(widget, segment);
    for (pfd_text_line *line = segment->first_line; line;) {
        pfd_text_line *next = line->next;
        pfd_free_record(widget->defaults, PFD_REC_TEXT_LINE, line);
        line = next;
    }
    clear_text(segment);
}

/* The free text's run stays in the pool, now owned by the segment; the
 * free text itself is deleted. */
void hand_text_to(drop &d, pfd_object *segment)
{
    pfd_object *text = d.node;
    release_segment_text(d.widget, segment);
    segment->text = text->text;
    segment->text_size = text->text_size;
    segment->first_line = text->first_line;
    segment->last_line = text->last_line;
    segment->line_count = text->line_count;
    for (int i = 0; i < 4; ++i) segment->extent[i] = text->extent[i];
    segment->anchor_x = text->anchor_x;
    segment->anchor_y = text->anchor_y;
    text->text = nullptr;
    text->text_size = 0;
    text->first_line = text->last_line = nullptr;
    text->line_count = 0;
    pfd_delete_object(d.widget, text, 0);
    d.node = nullptr;
    d.geom = nullptr;

    pfd_text_pos_from_point(segment, d.x, d.y);
    segment->layout_dirty = 1;
    pfd_draw_object(d.widget, first_of(segment), PFD_DRAW_NORMAL, 1);
}

/* ---- 6. The drop ------------------------------------------------------------------------ */

enum class visit_result { passed, changed, finished };

visit_result on_middle(drop &d, pfd_object *segment)
{
    if (d.node->type == PFD_T_TEXT) {
        if (!has_text(d.node)) return visit_result::finished;
        hand_text_to(d, segment);
        d.changed = true;
        return visit_result::finished;
    }
    return split_segment(d, segment) ? visit_result::changed : visit_result::passed;
}

visit_result visit(drop &d, pfd_object *segment)
{
    pfd_arrow *a = pfd_arrow_of(segment);
    bool done = false;
    if (a->next_seg && near(d, a->head_x, a->head_y))
        done = split_at_junction(d, segment, a->next_seg);
    else if (a->prev_seg && near(d, a->tail_x, a->tail_y))
        done = split_at_junction(d, a->prev_seg, segment);
    else if (near(d, a->head_x, a->head_y))
        done = !a->head_node && attach_free_end(d, segment, PFD_END_HEAD);
    else if (near(d, a->tail_x, a->tail_y))
        done = !a->tail_node && attach_free_end(d, segment, PFD_END_TAIL);
    else
        return on_middle(d, segment);
    return done ? visit_result::changed : visit_result::passed;
}

bool attached_to(const pfd_object *node, pfd_object *first)
{
    const pfd_arrow *head = pfd_arrow_of(pfd_last_segment(first));
    const pfd_arrow *tail = pfd_arrow_of(first);
    return (tail && tail->tail_node == node) || (head && head->head_node == node);
}

}  // namespace

int32_t pfd_drop_on_arrow(pfd_widget *widget, pfd_object *node, int32_t x, int32_t y)
{
    if (!widget || !widget->defaults || !node || node->attachments) return 0;
    pfd_node_geom *geom = pfd_geom_of(node);
    if (!geom) return 0;
    const int64_t tolerance = widget->defaults->click_tolerance;
    drop d{widget, widget->defaults, node, geom, x, y,
           (static_cast<int64_t>(geom->right) - geom->left) / 2 + tolerance,
           (static_cast<int64_t>(geom->bottom) - geom->top) / 2 + tolerance, false};

    pfd_object *start = widget->first_object;
    while (start && d.node) {
        const host_rect area = rect_of(d.geom);
        const host_point centre{pfd_clamp16(d.x), pfd_clamp16(d.y)};
        pfd_object *segment = pfd_hit_test(widget, PFD_HIT_ARROWS, start, centre, &area);
        if (!segment) break;
        pfd_object *first = first_of(segment);
        start = first->next;
        if (attached_to(d.node, first)) break;
        const visit_result result = visit(d, segment);
        if (result == visit_result::changed) d.changed = true;
        if (result == visit_result::finished) break;
    }
    return d.changed ? 1 : 0;
}

/* ---- Text position from a point ------------------------------------------------------------ */

void pfd_segment_set_extent(pfd_object *segment)
{
    const pfd_arrow *a = pfd_arrow_of(segment);
    segment->extent[0] = a->tail_x < a->head_x ? a->tail_x : a->head_x;
    segment->extent[1] = a->tail_y < a->head_y ? a->tail_y : a->head_y;
    segment->extent[2] = a->tail_x < a->head_x ? a->head_x : a->tail_x;
    segment->extent[3] = a->tail_y < a->head_y ? a->head_y : a->tail_y;
}

void pfd_text_pos_from_point(pfd_object *segment, int32_t px, int32_t py)
{
    const pfd_arrow *a = pfd_arrow_of(segment);
    if (!a) return;
    const int64_t tx = a->tail_x, ty = a->tail_y, hx = a->head_x, hy = a->head_y;
    if (tx == hx && ty == hy) {
        segment->anchor_x = a->tail_x;
        segment->anchor_y = a->tail_y;
        segment->text_pos = 0.5;
        return;
    }
    if (tx == hx) {
        segment->anchor_x = a->tail_x;
        segment->anchor_y = pfd_clamp16(py);
        segment->text_pos = clamp01(static_cast<double>(py - ty) / static_cast<double>(hy - ty));
        return;
    }
    segment->anchor_x = pfd_clamp16(px);
    if (ty == hy) {
        segment->anchor_y = a->head_y;
    } else {
        const double slope = static_cast<double>(hy - ty) / static_cast<double>(hx - tx);
        segment->anchor_y = pfd_clamp16(hy - static_cast<int64_t>(slope * static_cast<double>(hx - px)));
    }
    segment->text_pos = clamp01(static_cast<double>(px - tx) / static_cast<double>(hx - tx));
}
