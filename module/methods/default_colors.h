/* default_colors.h: the default colours of new objects set from colour names:
 * the node colours (fill and the three frame colours, with the white and
 * black cases), the arrow colour and the text colour. */
#ifndef TRELVEX_DEFAULT_COLORS_H
#define TRELVEX_DEFAULT_COLORS_H

#include "entry/widget.h"

/* The node colours from a colour name: white gives the host's white with the
 * light grey frames and a black x colour, black the host's black with dark
 * grey frames and a light grey x colour; any other colour fills, and its
 * brightness scaled by 1.2, 1.1 and 0.8 gives the s, z and x colours (and,
 * with `arrow_follows`, the arrow colour too). Marks the node colours as set
 * explicitly. False, with nothing changed, when the name does not parse. */
bool pfd_set_node_colors(pfd_widget *widget, const char *name, int32_t length, bool arrow_follows);

/* The arrow colour (`arrow` true) or the text colour from a colour name,
 * marked as set explicitly. False when the name does not parse. */
bool pfd_set_line_color(pfd_widget *widget, bool arrow, const char *name, int32_t length);

#endif
