/* palette.h: the tool palette strip at the widget's left edge. */
#ifndef TRELVEX_PALETTE_H
#define TRELVEX_PALETTE_H

#include "entry/widget.h"

/* Fill the palette table (entries, their bottoms and placing sizes from the
 * grid) and make the rectangle the current tool. */
void pfd_palette_setup(pfd_widget *widget);

/* The palette entry a y below the window top falls in, or -1. */
int32_t pfd_palette_entry_at(const pfd_widget *widget, int32_t y);

/* Repaint the strip within the given rectangles (count 0: the whole strip):
 * on the off-screen surface when the widget keeps one (then the strip is
 * copied to the window), else on the window while the palette shows. */
void pfd_palette_draw(pfd_widget *widget, const host_rect *rects, int32_t count);

/* Draw one entry's icon, by its code; `highlighted` for the current tool. */
void pfd_palette_draw_entry(pfd_widget *widget, int32_t code, int32_t highlighted);

/* Paint the strip's background, group boxes and entries within `rect` on
 * the current device (the repaint's last step). */
void pfd_palette_paint(pfd_widget *widget, const host_rect *rect);

#endif
