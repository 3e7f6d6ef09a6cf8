/* draw_object.cpp: drawing one object: pending move, text layout, clip,
 * print colours, the shape of its type, its text, and restoring its look. */
#include "draw/draw_internal.h"
#include "text/label_layout.h"

namespace {

// Draws one object from start to finish. pfd_draw_object first applies the widget's pending move
// to a node and renews its text layout if needed; both change the object even when the device
// cannot draw. Only then does draw_prepared set the clip, environment and print colours, draw an
// arrow or a node's shape and text, and put the object's own look back. An arrow is drawn from its
// first segment and skips the pending move.
void shift(int16_t &v, int32_t by)
{
    v = pfd_clamp16(v + by);
}

/* A pending move is applied for good: this is how nodes are relocated. */
void apply_pending_move(const pfd_widget *widget, pfd_object *object)
{
    auto *g = static_cast<pfd_node_geom *>(object->geom);
    // The amounts are not cleared here, so a second draw of the same node before they return to 0
    // shifts it again; pfd_repaint_rects sets them to 0 when it ends.
    const int32_t dx = widget->move_dx, dy = widget->move_dy;
    if (object->type != PFD_T_TITLE) {
        if (dx) {
            shift(g->cx, dx);
            shift(g->left, dx);
            shift(g->right, dx);
            for (pfd_text_line *line = object->first_line; line; line = line->next) shift(line->x, dx);
            shift(object->extent[0], dx);
            shift(object->extent[2], dx);
            object->anchor_x = g->cx;
        }
        if (dy) {
            shift(g->cy, dy);
            shift(g->top, dy);
            shift(g->bottom, dy);
            for (pfd_text_line *line = object->first_line; line; line = line->next) shift(line->y, dy);
            shift(object->extent[1], dy);
            shift(object->extent[3], dy);
            object->anchor_y = g->cy;
        }
    }
    // Copied even without a move, and for a title too, so the rectangle agrees with the geometry
    // after each draw.
    object->rect[0] = g->left;
    object->rect[1] = g->top;
    object->rect[2] = g->right;
    object->rect[3] = g->bottom;
}

void lay_out_if_needed(pfd_widget *widget, pfd_object *object)
{
    if (widget->compress_level != 0) return;
    // An arrow is laid out only for its own dirty flag; relayout_all does not reach it.
    if (object->layout_dirty || (widget->relayout_all && object->type != PFD_T_ARROW))
        pfd_label_layout(widget, object);
}

void erase_extent(const pfd_draw_env *env, const pfd_object *object)
{
    const int16_t *e = object->extent;
    if (e[2] < e[0] || e[3] < e[1] || (e[0] == 0 && e[1] == 0 && e[2] == 0 && e[3] == 0)) return;
    host_gfx_set_color(env->background);
    // The extent includes its right and bottom edges: 10 to 19 is 10 pixels wide, hence the + 1.
    pfd_fill_rect(e[0], e[1], e[2] - e[0] + 1, e[3] - e[1] + 1);
}

void draw_shape(pfd_shape *s)
{
    switch (s->object->type) {
    case 2: pfd_draw_rect_node(s); break;
    case 3: pfd_draw_ellipse_node(s); break;
    case 4: pfd_draw_text_boxes(s); break;
    case 5:
    case 6:
    case 7:
    case 8:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19: pfd_draw_polygon_node(s); break;
    case 9: pfd_draw_stadium(s); break;
    case 10:
    case 11: pfd_draw_drum(s); break;
    case 12:
    case 13: pfd_draw_display_node(s); break;
    case 14: pfd_draw_facet_diamond(s); break;
    case 20: pfd_draw_cylinder(s); break;
    case 21: pfd_draw_rounded_rect(s); break;
    case 22: pfd_draw_blank(s); break;
    case 23: pfd_draw_cycle(s); break;
    case 24: pfd_draw_embedded_frame(s); break;
    default: break; /* unknown types get their text only */
    }
}

void draw_node_text(const pfd_shape *s)
{
    const pfd_widget *w = s->env.widget;
    const pfd_object *o = s->object;
    if (s->mode == PFD_DRAW_ERASE || !o->text || !o->first_line) return;
    if (w->compress_level != 0 && !(s->env.defaults && s->env.defaults->disptext)) return;
    pfd_select_font(w, o);
    host_gfx_set_color(s->roles.text);
    host_gfx_set_line(1, 0, 1);
    pfd_draw_lines(o);
}

void draw_prepared(pfd_widget *widget, pfd_object *object, int32_t mode, int32_t clip)
{
    // With clip 0 the caller's clip stays in force, as draw_listed needs for its narrower one.
    if (clip) pfd_clip_drawing_area(widget, 0);
    pfd_draw_env env;
    pfd_draw_env_init(&env, widget);
    pfd_saved_look saved;
    pfd_print_colors_apply(&env, object, &saved);
    widget->current_object = object;
    // Kept after the draw: pfd_draw_drill_marker reads it to choose its ink.
    object->draw_state = static_cast<uint8_t>(mode);
    if (mode == PFD_DRAW_ERASE) erase_extent(&env, object);
    if (object->type == PFD_T_ARROW) {
        pfd_paint_arrow(widget, object);
    } else {
        pfd_shape shape;
        pfd_shape_init(&shape, &env, object, mode);
        draw_shape(&shape);
        draw_node_text(&shape);
    }
    // The print colours are written into the object itself, so both branches must reach this line.
    pfd_print_colors_restore(object, &saved);
}

} // namespace

void pfd_draw_object(pfd_widget *widget, pfd_object *object, int32_t mode, int32_t clip)
{
    if (!widget || !object || !object->geom) return;
    if (object->type == PFD_T_ARROW) {
        const auto *a = static_cast<const pfd_arrow *>(object->geom);
        // Any segment leads to the whole arrow.
        if (a->first_seg) object = a->first_seg;
    } else {
        apply_pending_move(widget, object);
    }
    lay_out_if_needed(widget, object);
    if (!pfd_can_draw(widget)) return;
    draw_prepared(widget, object, mode, clip);
    widget->relayout_all = 0;
}
