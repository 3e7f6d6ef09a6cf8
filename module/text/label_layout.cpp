/* label_layout.cpp: laying out an object's text into lines: line widths,
 * baselines by the object's justification, the text box (extent) and the
 * anchor.
 *
 * With n lines, A the widest, a and d the font's ascent and descent and
 * h = a + d, the text box is A wide and n x h high; J = (A + 20) / 2 and
 * K = n x h + 10 are the half width and the height of the box with its
 * margins (10 beside, 5 above and below), which place it:
 *   nodes        horizontally about the centre by justify_h, vertically
 *                centred (an embedded object: below its node);
 *   free text    from the rectangle's left or right edge or about its centre,
 *   and titles   from its top ('U'), its bottom ('L') or about its middle;
 *                the rectangle then becomes the text box;
 *   arrows       about the point of the segment at text_pos: beside a
 *                vertical segment ('L' right of it, 'R' left), above ('U') or
 *                below ('L') it by the arrow's line width. */
#include "text/label_layout.h"

#include "model/model.h"
#include "text/text_lines.h"

#include <math.h>
#include <stdint.h>

namespace {

constexpr int32_t k_side_margin = 10;
constexpr int32_t k_end_margin = 5;
constexpr int32_t k_embedded_gap = 10;

int16_t clamp16(int64_t value)
{
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(value);
}

enum class align { left, middle, right };

align horizontal(char justify)
{
    if (justify == 'L') return align::left;
    if (justify == 'R') return align::right;
    return align::middle;
}

enum class shape { node, embedded, free_text, arrow };

shape shape_of(const pfd_object *object)
{
    if (object->type == PFD_T_ARROW) return shape::arrow;
    if (object->type == PFD_T_TEXT || object->type == PFD_T_TITLE) return shape::free_text;
    if (object->type == PFD_T_EMBEDDED) return shape::embedded;
    return shape::node;
}

/* Where the lines go across: `x0` is the reference a line is aligned to
 * (its left end, centre or right end), and the box spans [left, right]. */
struct across {
    align how;
    int64_t x0;
    int64_t left, right;
};

/* Where they go down: the first baseline and the box's top and bottom. */
struct down {
    int64_t first_baseline;
    int64_t top, bottom;
};

/* The lines' measures. */
struct block {
    int32_t count;
    int64_t widest;
    int32_t ascent, descent;
    int64_t height() const { return static_cast<int64_t>(count) * (ascent + descent); }
    int64_t half() const { return (widest + 2 * k_side_margin) / 2; }        /* J */
    int64_t with_margins() const { return height() + 2 * k_end_margin; }     /* K */
};

block measure_lines(pfd_widget *widget, pfd_object *object)
{
    /* Most arrows carry no text: nothing to measure, no font to select. */
    if (!object->first_line) return block{0, 0, 0, 0};
    const pfd_text_font font = pfd_text_font_select(widget, object);
    block b{0, 0, font.ascent, font.descent};
    for (pfd_text_line *line = object->first_line; line; line = line->next) {
        const bool inside = object->text && line->start >= 0 && line->start <= line->end && line->end <= object->text_size;
        line->width = inside ? pfd_text_measure(object->text + line->start, line->end - line->start, font.line_end) : 0;
        line->ascent = font.ascent;
        line->descent = font.descent;
        if (line->width > b.widest) b.widest = line->width;
        ++b.count;
    }
    return b;
}

/* Box and lines about a centre: 'L' from its left margin, 'R' to its right
 * margin, 'M' centred. */
across about_centre(align how, int64_t centre, const block &b)
{
    const int64_t left = centre - b.half() + k_side_margin;
    const int64_t right = centre + b.half() - k_side_margin;
    switch (how) {
        case align::left: return {how, left, left, left + b.widest};
        case align::right: return {how, right, right - b.widest, right};
        default: return {how, centre, left, right};
    }
}

down centred_down(int64_t centre, const block &b)
{
    const int64_t top = centre - b.with_margins() / 2 + k_end_margin;
    return {top + b.ascent, top, centre + b.with_margins() / 2 - k_end_margin};
}

down from_top(int64_t top, const block &b)
{
    return {top + b.ascent, top, top + b.height()};
}

/* ---- Nodes, free text and titles ----------------------------------------- */

void place_node_text(const pfd_object *object, const pfd_node_geom *g, const block &b, across *x, down *y)
{
    *x = about_centre(horizontal(object->justify_h), g->cx, b);
    *y = object->type == PFD_T_EMBEDDED ? from_top(static_cast<int64_t>(g->bottom) + k_embedded_gap, b)
                                        : centred_down(g->cy, b);
}

void place_free_text(const pfd_object *object, const pfd_node_geom *g, const block &b, across *x, down *y)
{
    const align how = horizontal(object->justify_h);
    if (how == align::left)
        *x = {how, g->left, g->left, g->left + b.widest};
    else if (how == align::right)
        *x = {how, g->right, g->right - b.widest, g->right};
    else
        *x = {how, g->cx, g->cx - (b.half() - k_side_margin), g->cx + (b.half() - k_side_margin)};

    if (object->justify_v == 'U')
        *y = from_top(g->top, b);
    else if (object->justify_v == 'L')
        *y = from_top(static_cast<int64_t>(g->bottom) - b.height(), b);
    else
        *y = centred_down(g->cy, b);
}

/* Free text and titles size themselves to their text. */
void take_text_box(pfd_object *object, pfd_node_geom *g)
{
    g->left = object->extent[0];
    g->top = object->extent[1];
    g->right = object->extent[2];
    g->bottom = object->extent[3];
    g->cx = clamp16((static_cast<int64_t>(g->left) + g->right) / 2);
    g->cy = clamp16((static_cast<int64_t>(g->top) + g->bottom) / 2);
    for (int i = 0; i < 4; ++i) object->rect[i] = object->extent[i];
}

/* ---- Arrow segments -------------------------------------------------------- */

double usable_text_pos(double pos)
{
    return isfinite(pos) ? pos : 0.5;
}

/* The point of the segment at its text position. */
void arrow_anchor(pfd_object *segment, const pfd_arrow *a)
{
    const double pos = usable_text_pos(segment->text_pos);
    segment->anchor_x = clamp16(a->tail_x + static_cast<int64_t>((a->head_x - a->tail_x) * pos));
    segment->anchor_y = clamp16(a->tail_y + static_cast<int64_t>((a->head_y - a->tail_y) * pos));
}

int32_t arrow_line_width(const pfd_arrow *a, const pfd_object *segment)
{
    const pfd_object *first = a->first_seg ? a->first_seg : segment;
    return first->line_width > 0 ? first->line_width : 0;
}

void place_arrow_text(const pfd_object *segment, const pfd_arrow *a, const block &b, across *x, down *y)
{
    const int64_t ax = segment->anchor_x, ay = segment->anchor_y;
    const int64_t w = arrow_line_width(a, segment);
    const align how = horizontal(segment->justify_h);
    const bool vertical = a->tail_x == a->head_x && a->tail_y != a->head_y;
    if (vertical && how == align::left) {
        const int64_t left = ax + w + k_side_margin;
        *x = {how, left, left, left + b.widest};
    } else if (vertical && how == align::right) {
        const int64_t right = ax - w - k_side_margin;
        *x = {how, right, right - b.widest, right};
    } else {
        *x = about_centre(how, ax, b);
    }

    if (segment->justify_v == 'U')
        *y = from_top(ay - w - b.height(), b);
    else if (segment->justify_v == 'L')
        *y = from_top(ay + w, b);
    else
        *y = centred_down(ay, b);
}

/* ---- One object -------------------------------------------------------------- */

void set_baselines(pfd_object *object, const across &x, const down &y, const block &b)
{
    int64_t baseline = y.first_baseline;
    for (pfd_text_line *line = object->first_line; line; line = line->next) {
        int64_t start = x.x0;
        if (x.how == align::middle) start = x.x0 - line->width / 2;
        if (x.how == align::right) start = x.x0 - line->width;
        line->x = clamp16(start);
        line->y = clamp16(baseline);
        baseline += b.ascent + b.descent;
    }
    object->extent[0] = clamp16(x.left);
    object->extent[1] = clamp16(y.top);
    object->extent[2] = clamp16(x.right);
    object->extent[3] = clamp16(y.bottom);
}

void layout_one(pfd_widget *widget, pfd_object *object)
{
    object->layout_dirty = 0;
    const shape kind = shape_of(object);
    pfd_arrow *a = kind == shape::arrow ? static_cast<pfd_arrow *>(object->geom) : nullptr;
    pfd_node_geom *g = kind != shape::arrow ? static_cast<pfd_node_geom *>(object->geom) : nullptr;
    if (kind == shape::arrow && !a) return;
    if (kind != shape::arrow && !g) return;
    if (a) arrow_anchor(object, a);

    const block b = measure_lines(widget, object);
    if (b.count == 0) return;  /* no text: the extent keeps what the object covers */

    across x{};
    down y{};
    if (a)
        place_arrow_text(object, a, b, &x, &y);
    else if (kind == shape::free_text)
        place_free_text(object, g, b, &x, &y);
    else
        place_node_text(object, g, b, &x, &y);
    set_baselines(object, x, y, b);

    if (kind == shape::free_text) take_text_box(object, g);
    if (g) {
        object->anchor_x = g->cx;
        object->anchor_y = g->cy;
    }
}

}  // namespace

void pfd_label_layout(pfd_widget *widget, pfd_object *object)
{
    if (!widget || !object) return;
    if (object->type != PFD_T_ARROW || !object->geom) {
        layout_one(widget, object);
        return;
    }
    const pfd_arrow *a = static_cast<const pfd_arrow *>(object->geom);
    pfd_object *segment = a->first_seg ? a->first_seg : object;
    for (int32_t guard = 0; segment && guard < INT32_MAX; ++guard) {
        layout_one(widget, segment);
        const pfd_arrow *sa = static_cast<const pfd_arrow *>(segment->geom);
        segment = sa ? sa->next_seg : nullptr;
    }
}
