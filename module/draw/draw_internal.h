/* draw_internal.h: what the drawing files share: the environment of one draw,
 * the colour roles of a node, the geometry of the node being drawn, and small
 * helpers over the host's primitives. Private to the module's drawing
 * (module/draw and the palette's drawing, which draws its boxes as nodes). */
#ifndef TRELVEX_DRAW_INTERNAL_H
#define TRELVEX_DRAW_INTERNAL_H

#include "draw/draw.h"

/* Width of the tool strip at the left edge, and what is kept clear of
 * objects when the palette is hidden. */
enum { PFD_STRIP_SHOWN = 37, PFD_STRIP_HIDDEN = 2 };

/* The environment of one draw: what the device and the widget say. */
typedef struct pfd_draw_env {
    pfd_widget *widget;
    pfd_defaults *defaults;
    host_color background;   /* what "erased" means here */
    int32_t output;          /* drawing on the second (output) device */
    double res_ratio;        /* vertical / horizontal resolution of the device */
    double sx, sy;           /* device units per diagram unit */
    int32_t k;               /* compress level + 1: divisor of marker sizes */
} pfd_draw_env;

/* The five colour roles of a node, plus its text colour. */
typedef struct pfd_roles {
    host_color outline, fill, light, dark, third, text;
} pfd_roles;

/* A line or shading width as it is drawn: none below 0, at most
 * PFD_MOST_MEASURE (a stored width may be any 32-bit number). */
inline int32_t pfd_drawn_width(int32_t width)
{
    return width <= 0 ? 0 : width > PFD_MOST_MEASURE ? int32_t{PFD_MOST_MEASURE} : width;
}

/* The node being drawn: its geometry (integers, widened from 16 bits so
 * that sums never wrap), look and roles. */
typedef struct pfd_shape {
    pfd_draw_env env;
    pfd_object *object;
    pfd_node_geom *geom;
    int32_t mode;
    int32_t style;           /* shape style in force (after the drag rule) */
    int32_t look;            /* style with bit 0 cleared: 0 plain, 2 raised, 4 sunken, 6 shadow */
    pfd_roles roles;
    int32_t x1, y1, x2, y2, cx, cy, w, h;
    int32_t b, bv;           /* bevel (or shadow) widths of types 2, 3, 14, 21 */
    int32_t line_width, line_style;
    int32_t d, m, r;         /* the shape's own measures, for its marker */
} pfd_shape;

/* How far the drop shadow of a flat shape lies below and right of it: the
 * widget's default shading width. */
inline int32_t pfd_shadow_offset(const pfd_shape *s)
{
    return s->env.defaults ? pfd_drawn_width(s->env.defaults->style_width) : 0;
}

/* ---- Environment (draw_env.cpp) ------------------------------------------ */

/* 1 when the widget may draw: a device that can draw and no suppression. */
int32_t pfd_can_draw(const pfd_widget *widget);
void pfd_draw_env_init(pfd_draw_env *env, pfd_widget *widget);
/* The drawing area: the region rectangle at its scroll origin, right of the
 * tool strip (`strip` pixels, at most the region width). */
host_rect pfd_drawing_area(const pfd_widget *widget, int32_t strip);
/* The width kept for the tool strip: 37 when the palette shows, else 2. */
int32_t pfd_strip_width(const pfd_widget *widget);
void pfd_clip_to(const host_rect *rect);
/* Clip to the drawing area right of the strip plus `extra` pixels. */
void pfd_clip_drawing_area(const pfd_widget *widget, int32_t extra);

/* Primitives that keep the host's argument rules: sizes below 0 become 0,
 * coordinates are clamped to 16 bits. */
void pfd_fill_rect(int32_t x, int32_t y, int32_t width, int32_t height);
void pfd_frame_rect(int32_t x, int32_t y, int32_t width, int32_t height);
void pfd_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void pfd_pie(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64, int32_t extent64);
void pfd_arc(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t start64, int32_t extent64);
/* A polygon through a point list from the device (output) or the host's
 * memory (screen), given back after the call. */
void pfd_polygon(const pfd_draw_env *env, const host_point *points, int32_t count, int32_t kind);
/* The closed outline of a polygon: its points and the first again. */
void pfd_polygon_outline(const pfd_draw_env *env, const host_point *points, int32_t count);
int16_t pfd_clamp16(int32_t v);
host_point pfd_point(int32_t x, int32_t y);

/* Degrees in 1/64 units. */
enum { PFD_DEG = 64, PFD_FULL_TURN = 23040 };

/* ---- Colours (color_roles.cpp) ------------------------------------------- */

/* The object's style and colours, saved around a draw. */
typedef struct pfd_saved_look {
    uint8_t shape_style;
    host_color text_color, line_color, fill_color, s_color, x_color, z_color;
} pfd_saved_look;

/* Save the look, then apply print colour option 1 (black on white) or 2
 * (white on black) for the length of the draw. */
void pfd_print_colors_apply(const pfd_draw_env *env, pfd_object *object, pfd_saved_look *saved);
void pfd_print_colors_restore(pfd_object *object, const pfd_saved_look *saved);
/* The roles of a node drawn in `mode` with shape style `style`. */
pfd_roles pfd_node_roles(const pfd_draw_env *env, const pfd_object *object, int32_t mode, int32_t style);

/* ---- Shapes (shapes_*.cpp) ----------------------------------------------- */

void pfd_shape_init(pfd_shape *shape, const pfd_draw_env *env, pfd_object *object, int32_t mode);
/* The three steps every shaded shape starts its fill with. */
void pfd_shape_begin(const pfd_shape *shape);
void pfd_shape_fill_line(const pfd_shape *shape);

void pfd_draw_rect_node(pfd_shape *shape);      /* 2 */
void pfd_draw_ellipse_node(pfd_shape *shape);   /* 3 */
void pfd_draw_facet_diamond(pfd_shape *shape);  /* 14 */
void pfd_draw_rounded_rect(pfd_shape *shape);   /* 21 */
void pfd_draw_polygon_node(pfd_shape *shape);   /* 5 to 8, 15 to 19 */
void pfd_draw_display_node(pfd_shape *shape);   /* 12, 13 */
void pfd_draw_stadium(pfd_shape *shape);        /* 9 */
void pfd_draw_drum(pfd_shape *shape);           /* 10, 11 */
void pfd_draw_cylinder(pfd_shape *shape);       /* 20 */
void pfd_draw_text_boxes(pfd_shape *shape);     /* 4 */
void pfd_draw_blank(pfd_shape *shape);          /* 22 */
void pfd_draw_cycle(pfd_shape *shape);          /* 23 */
void pfd_draw_embedded_frame(pfd_shape *shape); /* 24 */

/* Rotate points about (cx, cy) by whole degrees (0: unchanged). */
void pfd_rotate_points(host_point *points, int32_t count, int32_t cx, int32_t cy, int32_t degrees);

/* ---- Drill-down marker (drill_marker.cpp) ---------------------------------- */

/* The marker of a node with a sub-diagram, after its outline. */
void pfd_draw_marker_of(const pfd_shape *shape);

/* ---- Text (node_text.cpp) -------------------------------------------------- */

/* Select the object's font (or the widget's current one). */
void pfd_select_font(const pfd_widget *widget, const pfd_object *object);
/* Draw the object's lines at their baselines in the current colour. */
void pfd_draw_lines(const pfd_object *object);

#endif
