/* methods.h: the routines behind the widget's methods, one per method number
 * or family, called by pfd_method_dispatch (entry/callbacks.h). Each takes
 * the widget and the call's argument handle and returns the method's result
 * code: 0 handled, 98 bad argument value, 350 for the host's inherited
 * method too, or the failure code of the argument fetch. */
#ifndef TRELVEX_METHODS_H
#define TRELVEX_METHODS_H

#include "entry/widget.h"

/* Object information: _GET_INFO_ (7) and _SET_INFO_ (298). */
int32_t pfd_get_info(pfd_widget *widget, host_args *args);
int32_t pfd_set_info(pfd_widget *widget, host_args *args);

/* Default attributes: query (332), update (331), default colour (305). */
int32_t pfd_defaults_query(pfd_widget *widget, host_args *args);
int32_t pfd_defaults_update(pfd_widget *widget, host_args *args);
int32_t pfd_default_color(pfd_widget *widget, host_args *args);

/* The labels of connected objects, or of a view's objects (311). */
int32_t pfd_list_connected(pfd_widget *widget, host_args *args);

/* The pointer hint (452): pointer shapes and palette hints. */
int32_t pfd_pointer_hint(pfd_widget *widget, host_args *args);

/* The class's own methods -1 to -35. */
int32_t pfd_class_method(pfd_widget *widget, host_args *args, int32_t number);

/* Store the diagram for the host before it stores the frame (44). */
int32_t pfd_store_for_host(pfd_widget *widget);

/* Display set-up (154, 270): colours from the background, the diagram
 * loaded, window flags. */
int32_t pfd_display_setup(pfd_widget *widget);

/* The attributes dialog (276): of the embedded object the popup was opened
 * on, else the host's dialog on the exported options. */
int32_t pfd_attributes_dialog(pfd_widget *widget);

/* Output to the host's current device (306). */
int32_t pfd_draw_to_device(pfd_widget *widget, host_args *args);

/* The keyboard focus taken (367, gained 1) or given up (368, gained 0). */
void pfd_focus_change(pfd_widget *widget, int32_t gained);

/* Adding a node (316) and an arrow (317, "_ADD_ARROW_"). */
int32_t pfd_add_node_method(pfd_widget *widget, host_args *args);
int32_t pfd_add_arrow_method(pfd_widget *widget, host_args *args);

#endif
