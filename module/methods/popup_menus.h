/* popup_menus.h: the widget's popup menus: its own (the popup callback) and
 * its entries in the host's popup list (method 260). */
#ifndef TRELVEX_POPUP_MENUS_H
#define TRELVEX_POPUP_MENUS_H

#include "entry/widget.h"

/* Show the popup menu for the popup target (or the background) and run the
 * chosen entry. */
int32_t pfd_popup_show(pfd_widget *widget, int32_t selector);

/* Method 260: the widget's entries put in front of the host's popup list;
 * the handler's result code. */
int32_t pfd_popup_method(pfd_widget *widget, host_args *args);

#endif
