/* popup_menus.cpp: the widget's popup menus. */
#include "methods/popup_menus.h"

int32_t pfd_popup_show(pfd_widget *, int32_t) { return 0; }
