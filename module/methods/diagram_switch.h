/* diagram_switch.h: emptying the widget and loading the diagram its input
 * settings name: the display set-up's first load, the replacement when the
 * input options change, and the direct switch of the defaults update. */
#ifndef TRELVEX_DIAGRAM_SWITCH_H
#define TRELVEX_DIAGRAM_SWITCH_H

#include "entry/widget.h"

/* Delete every object from the root down and free the drill-down stack:
 * the top level, empty, is on screen afterwards. */
void pfd_clear_diagram(pfd_widget *widget);

/* Load the diagram DTYPE and DATA (or the input list) name, set its levels
 * from 0 and realise its embedded host objects. True when a title object
 * came with it. */
bool pfd_load_view(pfd_widget *widget);

/* Replace the diagram by the one the new input settings name: a modified
 * diagram is saved first when it has somewhere else to go; the widget is
 * emptied, leaves compressed mode, and the new diagram is loaded. */
void pfd_replace_diagram(pfd_widget *widget, const char data[PFD_NAME_LEN], double dtype, host_list_id in_list);

#endif
