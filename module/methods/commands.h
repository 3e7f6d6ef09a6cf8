/* commands.h: the command method (119) and the command routines the class
 * methods share with it. A routine returns 0 when it ran, 98 for a bad
 * argument value (a failed move, an unknown name where one is required) or
 * 350 where the command leaves the rest to the host. */
#ifndef TRELVEX_COMMANDS_H
#define TRELVEX_COMMANDS_H

#include "entry/widget.h"

/* Method 119: the command named by the first argument, with the other
 * arguments as its parameters. */
int32_t pfd_command(pfd_widget *widget, host_args *args);

/* ---- Output: save as, print options, printing --------------------------------- */

/* Save as. `code` null keeps the output code; `list` null runs the save-as
 * dialog. Code 7 writes the diagram into `list` (sub-diagrams with it unless
 * `subs` is 0); other codes read "_NAME_", "_FMT_", "_PAGE_", "_XOPTS_" and
 * "_SUBS_" from `list` and produce the output. With `restore_settings` the
 * output code, PAGE, XOPTS and SUBS come back afterwards (otherwise only
 * code 7 puts CODE and SUBS back); the current object always does. */
int32_t pfd_cmd_save_as(pfd_widget *widget, const double *code, host_list *list, const double *subs,
                        bool restore_settings);
/* Print options from a list, or (list null) the print options dialog. */
int32_t pfd_cmd_print_options(pfd_widget *widget, host_list *list);
/* Print: code 3045 when `direct` is non-zero, else code 78. */
int32_t pfd_cmd_print(pfd_widget *widget, double direct);
/* Print through the host's print dialog. */
int32_t pfd_cmd_dialog_print(pfd_widget *widget);

/* ---- The view: moving, going back, scrolling, edit mode -------------------------- */

/* Move the MOVEABLE object at a start point to an end point: with
 * `from_pointer` the start is the mouse position. 98 when no movable object
 * lies at the start. */
int32_t pfd_cmd_move(pfd_widget *widget, bool from_pointer, host_point from, host_point to);
/* Go back one compress step or one drill-down level (to the top with `top`). */
int32_t pfd_cmd_go_back(pfd_widget *widget, bool top);
/* Scroll so that the object's centre comes to the middle of the window. */
int32_t pfd_cmd_find(pfd_widget *widget, pfd_object *object);
/* Switch editing on (1), off (-1) or toggle (0). */
int32_t pfd_cmd_edit(pfd_widget *widget, int32_t request);
/* Run a code of the edit-mode handler and ask for a full repaint (erasing
 * first with `erase`). */
int32_t pfd_cmd_code_repaint(pfd_widget *widget, int32_t code, uint8_t erase);
/* The tool palette command (edit mode only). */
int32_t pfd_cmd_tools(pfd_widget *widget);
/* Move the arrow ends on an object's left and right sides by the rounded
 * amount; 350 when it rounds to 0. */
int32_t pfd_cmd_shift_attachments(pfd_widget *widget, pfd_object *object, double amount);

/* ---- Objects: selection, redraw, removal, sub-diagrams --------------------------- */

/* Select (flag non-zero) or deselect one object and redraw it; with
 * `count` the selection count and the current object and popup target
 * follow as for "_SET_SELECTED_". */
int32_t pfd_cmd_set_selected(pfd_widget *widget, pfd_object *object, double flag, bool count);
/* Redraw one object (erased, then drawn). */
int32_t pfd_cmd_refresh_node(pfd_widget *widget, pfd_object *object);
/* Select each named object (the items of a list, or one name), then remove
 * the selection (code 2). */
int32_t pfd_cmd_remove_names(pfd_widget *widget, host_list *names);
/* Write a node's sub-diagram into a list (emptied first). */
int32_t pfd_cmd_get_subdiagram(pfd_widget *widget, pfd_object *node, host_list *list, int32_t subs);
/* Give a node without a sub-diagram the diagram held by a list. */
int32_t pfd_cmd_set_subdiagram(pfd_widget *widget, pfd_object *node, host_list_id list);

#endif
