/* draw.h: drawing objects, arrows, selection frames and whole repaints on the
 * widget's current device.
 *
 * Conventions of every routine here: coordinates are widget pixels (16-bit),
 * y downward; angles go to the host in 1/64 degree counter-clockwise from
 * three o'clock (23040 a full turn); rectangles go to the host as top-left
 * corner, width, height and a fill code (0 outline, 1 filled, 50 filled with
 * the secondary colour); polygons as point lists of kind 5 (filled) or 1
 * (open; outlines repeat the first point). Nothing is drawn while the widget
 * has no drawing device or its drawing is suppressed.
 */
#ifndef TRELVEX_DRAW_H
#define TRELVEX_DRAW_H

#include "entry/widget.h"

/* Draw modes, kept in each object's draw_state. */
enum {
    PFD_DRAW_NORMAL = 1,
    PFD_DRAW_ERASE = 2,          /* drawn in the background colour */
    PFD_DRAW_HIGHLIGHT = 3,      /* arrow highlighted */
    PFD_DRAW_UNHIGHLIGHT = 4     /* arrow highlight removed */
};

/* Draw one object (a whole arrow for a segment) in a mode; with `clip` the
 * drawing is clipped to the drawing area first. A null object does nothing.
 * A pending move (move_dx, move_dy) is applied to the node for good. */
void pfd_draw_object(pfd_widget *widget, pfd_object *object, int32_t mode, int32_t clip);

/* Selection frame of an object: mode 3 draws it, 4 erases it; the object is
 * drawn again afterwards. */
void pfd_draw_handles(pfd_widget *widget, pfd_object *object, int32_t mode);

/* Draw everything of the view that lies in the given window rectangles
 * (x1, y1, x2, y2 inclusive); count 0 repaints the whole drawing area.
 * Afterwards the widget's drawing device and current object are what they
 * were and the move offsets are 0. */
void pfd_repaint_rects(pfd_widget *widget, const host_rect *rects, int32_t count);

/* Redraw only the drill-down marker of a node: erased for type 24, else
 * drawn in the text colour when the node's draw_state is 1, erased otherwise. */
void pfd_draw_drill_marker(pfd_widget *widget, pfd_object *object);

/* Draw an arrow whole from its first segment, in the mode kept in its
 * draw_state (1 normal, 2 erase, 3 highlight, 4 highlight removal). */
void pfd_paint_arrow(pfd_widget *widget, pfd_object *arrow);

/* Draw a two-segment (or longer) arrow as a sequence of curves in a mode;
 * with `erase_first` the straight arrow is erased first. */
void pfd_paint_arrow_curve(pfd_widget *widget, pfd_object *first, int32_t mode, int32_t erase_first);

/* The colour behind the diagram: the output device's background while
 * drawing for output; else WHITE or BLACK under print colour option 1 or 2;
 * else the region's own colour (region flag bit 31) or its window's. */
host_color pfd_background_color(const pfd_widget *widget);

/* BLACK or WHITE, whichever contrasts with a background colour: BLACK when
 * its squared distance from the background exceeds WHITE's by more than
 * 4e9 (sums of squared 16-bit component differences). */
host_color pfd_contrast_color(const pfd_widget *widget, host_color background);

/* Scale the brightness of a colour (16-bit red, green, blue) by a factor
 * clamped to 0..2: the HSV value is multiplied, except that a colour already
 * at full value is lightened by lowering its saturation instead. */
void pfd_scale_brightness(const uint16_t rgb_in[3], uint16_t rgb_out[3], double factor);

#endif
