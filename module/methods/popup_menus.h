/* popup_menus.h: the widget's popup menus. */
#ifndef TRELVEX_POPUP_MENUS_H
#define TRELVEX_POPUP_MENUS_H

#include "entry/widget.h"

/* Show the popup menu for the popup target (or the background) and run the
 * chosen entry. */
int32_t pfd_popup_show(pfd_widget *widget, int32_t selector);

#endif
