/* compress_objects.cpp: one object of a compressed view.
 *
 * Each step starts again from the state the object had before the first
 * step: n steps are n passes of x := 35 + x / f, y := y / f over the kept
 * points, each pass truncated, and line widths shrink the same way but
 * never below 1. Nothing is computed from an already compressed value, so
 * going back to any level, or to none, gives exactly what a fresh
 * compression would have given. */
#include "interact/compress_objects.h"

#include "methods/method_support.h"
#include "model/model.h"
#include "text/fixed_text.h"
#include "text/label_layout.h"
#include "text/text_lines.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double k_size_step = 10;    /* node fonts shrink by this while their text is too wide */
constexpr double k_text_margin = 10;  /* room kept beside a node's text, per pass */
constexpr int32_t k_chain_guard = 1 << 20;

pfd_arrow *arrow_of(pfd_object *o) { return static_cast<pfd_arrow *>(o->geom); }
pfd_node_geom *node_of(pfd_object *o) { return static_cast<pfd_node_geom *>(o->geom); }

int16_t clamp16(double v)
{
    if (!(v > INT16_MIN)) return INT16_MIN; /* NaN too */
    if (v > INT16_MAX) return INT16_MAX;
    return static_cast<int16_t>(v);
}

int16_t pass_x(int16_t x, double f, int32_t passes)
{
    double v = x;
    for (int32_t i = 0; i < passes; ++i) v = std::trunc(PFD_COMPRESS_MARGIN + v / f);
    return clamp16(v);
}

int16_t pass_y(int16_t y, double f, int32_t passes)
{
    double v = y;
    for (int32_t i = 0; i < passes; ++i) v = std::trunc(v / f);
    return clamp16(v);
}

/* A width of 0 (none) stays 0; any other ends at 1 or more. */
int32_t pass_width(int32_t width, double f, int32_t passes)
{
    if (width <= 0) return width;
    for (int32_t i = 0; i < passes; ++i) {
        const double v = std::trunc(width / f + 0.5);
        width = v >= 1 ? (v < INT32_MAX ? static_cast<int32_t>(v) : INT32_MAX) : 1;
    }
    return width;
}

/* The next segment of an arrow chain, null at its end (and for nodes). */
pfd_object *next_part(pfd_object *o)
{
    return o->type == PFD_T_ARROW ? arrow_of(o)->next_seg : nullptr;
}

bool has_text(const pfd_object *o) { return o->text && o->first_line; }

/* ---- Keeping and putting back the uncompressed state ------------------------- */

void keep(pfd_object *o)
{
    pfd_uncompressed &k = o->uncompressed;
    if (k.kept) return;
    k = pfd_uncompressed{};
    k.kept = 1;
    k.font_name = o->font_desc.name;
    k.font_points = o->font_desc.points;
    std::memcpy(k.extent, o->extent, sizeof k.extent);
    k.anchor_x = o->anchor_x;
    k.anchor_y = o->anchor_y;
    k.text_pos = o->text_pos;
    std::memcpy(k.rect, o->rect, sizeof k.rect);
    k.line_width = o->line_width;
    k.style_width = o->style_width;
    if (o->type == PFD_T_ARROW) {
        const pfd_arrow *a = arrow_of(o);
        const int16_t p[4] = {a->tail_x, a->tail_y, a->head_x, a->head_y};
        std::memcpy(k.points, p, sizeof p);
    } else {
        const pfd_node_geom *g = node_of(o);
        const int16_t p[6] = {g->cx, g->cy, g->left, g->top, g->right, g->bottom};
        std::memcpy(k.points, p, sizeof p);
    }
}

/* The kept points, rectangles and widths, compressed `passes` times (0:
 * as kept). A node's own line width is not scaled. */
void place(pfd_object *o, double f, int32_t passes)
{
    const pfd_uncompressed &k = o->uncompressed;
    auto x = [&](int16_t v) { return passes > 0 ? pass_x(v, f, passes) : v; };
    auto y = [&](int16_t v) { return passes > 0 ? pass_y(v, f, passes) : v; };
    if (o->type == PFD_T_ARROW) {
        pfd_arrow *a = arrow_of(o);
        a->tail_x = x(k.points[0]);
        a->tail_y = y(k.points[1]);
        a->head_x = x(k.points[2]);
        a->head_y = y(k.points[3]);
        o->line_width = pass_width(k.line_width, f, passes);
        o->text_pos = k.text_pos;
    } else {
        pfd_node_geom *g = node_of(o);
        g->cx = x(k.points[0]);
        g->cy = y(k.points[1]);
        g->left = x(k.points[2]);
        g->top = y(k.points[3]);
        g->right = x(k.points[4]);
        g->bottom = y(k.points[5]);
        o->style_width = pass_width(k.style_width, f, passes);
    }
    for (int i = 0; i < 4; i += 2) {
        o->rect[i] = x(k.rect[i]);
        o->rect[i + 1] = y(k.rect[i + 1]);
        o->extent[i] = x(k.extent[i]);
        o->extent[i + 1] = y(k.extent[i + 1]);
    }
    o->anchor_x = x(k.anchor_x);
    o->anchor_y = y(k.anchor_y);
}

/* Lines that are not laid out again move with the anchor, by as much as
 * the kept anchor moved (whatever the anchor was changed to meanwhile), so
 * that what is drawn or hit beside the text (a free text's boxes) stays
 * with the object; uncompressing lays them out afresh. */
void follow_anchor(pfd_object *o)
{
    pfd_uncompressed &k = o->uncompressed;
    const int32_t dx = o->anchor_x - k.anchor_x, dy = o->anchor_y - k.anchor_y;
    const int32_t move_x = dx - k.line_dx, move_y = dy - k.line_dy;
    k.line_dx = static_cast<int16_t>(dx);
    k.line_dy = static_cast<int16_t>(dy);
    if (move_x == 0 && move_y == 0) return;
    for (pfd_text_line *line = o->first_line; line; line = line->next) {
        line->x = clamp16(static_cast<double>(line->x) + move_x);
        line->y = clamp16(static_cast<double>(line->y) + move_y);
    }
}

/* ---- Fonts ------------------------------------------------------------------------ */

/* The object's font description with another name and size. */
host_font_desc described(const pfd_object *o, const char *name, double points)
{
    pfd_font_desc d = o->font_desc;
    d.name = name;
    host_font_desc out;
    pfd_font_desc_to_host(&d, &out);
    out.points = points;
    return out;
}

/* Give the object a font of the description: false when the host or the
 * font table refuses, and the object then keeps its font. The first time,
 * the object's own font and its reference go into the kept state (the
 * reference is swapped, not released); later the compressed font it shows
 * is simply replaced. */
bool take_font(pfd_widget *w, pfd_object *o, const host_font_desc &desc)
{
    host_font *font = pfd_adopt_font(w, &desc);
    if (!font) return false;
    pfd_uncompressed &k = o->uncompressed;
    const bool first = !k.font_swapped;
    if (first) {
        k.font = o->font;
        k.font_ref = o->font_ref;
        o->font_ref = nullptr;
    }
    pfd_assign_object_font(w, o, font, &desc);
    const bool taken = o->font == font && o->font_ref;
    if (first && !taken) {
        o->font = k.font;
        o->font_ref = k.font_ref;
        k.font = nullptr;
        k.font_ref = nullptr;
    }
    if (first && taken) k.font_swapped = 1;
    pfd_font_unref(w, font);
    return taken;
}

int32_t widest_line(pfd_widget *w, const pfd_object *o)
{
    const pfd_text_font font = pfd_text_font_select(w, o);
    int32_t widest = 0;
    for (const pfd_text_line *line = o->first_line; line; line = line->next) {
        if (line->start < 0 || line->start > line->end || line->end > o->text_size) continue;
        const int32_t width = pfd_text_measure(o->text + line->start, line->end - line->start, font.line_end);
        if (width > widest) widest = width;
    }
    return widest;
}

/* Nodes whose font shrinks further until their text fits them. Free text
 * sizes itself to its text and an embedded object keeps the first size. */
bool fits_font_to_node(const pfd_object *o)
{
    return o->type != PFD_T_ARROW && o->type != PFD_T_TEXT && o->type != PFD_T_TITLE && o->type != PFD_T_EMBEDDED;
}

/* COMPRESS_FONT as a C string: empty when the setting is blank (or was
 * never set). */
void compress_font_name(const pfd_defaults *d, char out[sizeof d->compress_font + 1])
{
    const char *field = d->compress_font;
    int32_t length = 0;
    while (length < static_cast<int32_t>(sizeof d->compress_font) && field[length] != '\0') ++length;
    length = pfd_text_length(field, length);
    std::memcpy(out, field, static_cast<size_t>(length));
    out[length] = '\0';
}

/* The compressed font: COMPRESS_FONT when one is named, else the object's
 * own, its size divided by f x passes (at least 1). An object that has no
 * font or font name of its own keeps what it shows. */
void shrink_font(pfd_widget *w, pfd_object *o, double f, int32_t passes)
{
    pfd_uncompressed &k = o->uncompressed;
    if (!has_text(o) || !o->font || !k.font_name) return;
    char named[sizeof w->defaults->compress_font + 1];
    compress_font_name(w->defaults, named);
    const char *name = named[0] ? named : k.font_name;

    double size = k.font_points / (f * passes);
    if (!(size >= 1)) size = 1;
    if (!take_font(w, o, described(o, name, size)) || !fits_font_to_node(o)) return;
    const pfd_node_geom *g = node_of(o);
    const double room = (g->right - g->left) - passes * k_text_margin / f;
    while (size > k_size_step && widest_line(w, o) > room) {
        size = size - k_size_step < k_size_step ? k_size_step : size - k_size_step;
        if (!take_font(w, o, described(o, name, size))) break;
    }
}

/* The object's own font again, with the reference the kept state held;
 * the compressed font's reference goes. */
void restore_font(pfd_widget *w, pfd_object *o)
{
    pfd_uncompressed &k = o->uncompressed;
    if (!k.font_swapped) return;
    if (o->font_ref) pfd_font_unref(w, o->font);
    o->font = k.font;
    o->font_ref = k.font_ref;
    o->font_desc.name = k.font_name;
    o->font_desc.points = k.font_points;
    k.font_swapped = 0;
    k.font = nullptr;
    k.font_ref = nullptr;
}

/* An embedded host object's window follows its node. */
void move_embedded(pfd_widget *w, pfd_object *o)
{
    if (o->type != PFD_T_EMBEDDED) return;
    const pfd_node_geom *g = node_of(o);
    if (!g->embedded) return;
    const host_rect r = {g->left, g->top, g->right, g->bottom};
    int32_t saved = 0;
    host_win_set_mode(1, &saved);
    if (w->hwo && (w->hwo->flags & 0x2000000u)) host_win_set_mode(1, nullptr);
    host_win_move_child(g->embedded, &r);
    host_win_set_mode(saved, nullptr);
}

}  // namespace

void pfd_compress_object(pfd_widget *widget, pfd_object *object, double f, int32_t passes)
{
    if (!widget || !object || !object->geom || passes <= 0 || !(f > 0)) return;
    bool text = false;
    int32_t guard = 0;
    for (pfd_object *part = object; part && guard < k_chain_guard; part = next_part(part), ++guard) {
        keep(part);
        place(part, f, passes);
        follow_anchor(part);
        text = text || has_text(part);
    }
    if (text && widget->defaults->disptext) {
        guard = 0;
        for (pfd_object *part = object; part && guard < k_chain_guard; part = next_part(part), ++guard)
            shrink_font(widget, part, f, passes);
        pfd_label_layout(widget, object);
    }
    move_embedded(widget, object);
}

void pfd_uncompress_object(pfd_widget *widget, pfd_object *object)
{
    if (!widget || !object || !object->geom) return;
    bool kept = false, text = false;
    int32_t guard = 0;
    for (pfd_object *part = object; part && guard < k_chain_guard; part = next_part(part), ++guard) {
        if (!part->uncompressed.kept) continue;
        kept = true;
        place(part, 1, 0);
        restore_font(widget, part);
        text = text || has_text(part);
    }
    if (!kept) return;
    /* The lines go back where the text sits uncompressed; the kept values
     * then win over anything the layout recomputed. */
    if (text) pfd_label_layout(widget, object);
    guard = 0;
    for (pfd_object *part = object; part && guard < k_chain_guard; part = next_part(part), ++guard) {
        if (!part->uncompressed.kept) continue;
        if (text) place(part, 1, 0);
        part->uncompressed = pfd_uncompressed{};
    }
    move_embedded(widget, object);
}
