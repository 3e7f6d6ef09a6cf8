/* popup_menus.cpp: the widget's popup menus. The menus themselves are later
 * work: until then the host shows its own list unchanged. */
#include "methods/popup_menus.h"

int32_t pfd_popup_show(pfd_widget *, int32_t) { return 0; }

int32_t pfd_popup_method(pfd_widget *, host_args *) { return HOST_RC_NOT_HANDLED; }
