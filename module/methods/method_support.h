/* method_support.h: what the widget's methods share: result codes, fetching
 * arguments, names given as arguments, reading and writing list items,
 * colours and fonts by description, repaint requests and walks over the
 * objects of a view and its sub-diagrams.
 *
 * Index
 *   1. Result codes and arguments
 *   2. Names and lookup
 *   3. List items
 *   4. Colours and fonts
 *   5. Repaints and codes of the edit-mode handler
 *   6. Walks
 */
#ifndef TRELVEX_METHOD_SUPPORT_H
#define TRELVEX_METHOD_SUPPORT_H

#include "entry/widget.h"

/* ---- 1. Result codes and arguments ------------------------------------------- */

enum {
    PFD_RC_HANDLED = 0,
    PFD_RC_BAD_VALUE = 98,        /* bad argument value: unknown name, name too long */
    PFD_RC_NOT_HANDLED = HOST_RC_NOT_HANDLED
};

/* An output slot of host_obj_get_args for an argument of `type`. */
host_arg_out pfd_arg(int32_t type);

/* Arguments of one call, fetched into `outs` (types preset). 0 or the
 * fetch's failure code, which the method returns unchanged. */
int32_t pfd_fetch(host_args *args, int32_t minimum, int32_t maximum, int32_t *given, host_arg_out *outs,
                  int32_t count);

/* An argument that was given and is a usable number (not missing, NaN or
 * infinite). */
bool pfd_arg_number(const host_arg_out &out, double *value);

/* A double truncated toward zero into the 32-bit range. */
int32_t pfd_trunc32(double value);
/* A size, width, step or space a caller sets: the truncated value when it is
 * 1 to PFD_MOST_MEASURE, else 0 (out of range: the setting is left alone). */
int32_t pfd_measure(double value);

/* ---- 2. Names and lookup ------------------------------------------------------ */

/* An object name or selector given as an argument: upper case, without
 * trailing blanks. */
typedef struct pfd_name {
    char text[PFD_LABEL_LEN];
    int32_t length;                  /* 0: no name given, or blanks only */
} pfd_name;

/* Take a name argument. 0, or 98 when it holds more than 32 characters
 * (trailing blanks aside). */
int32_t pfd_take_name(const char *text, int32_t length, pfd_name *out);

/* The name equals `selector` (upper case, NUL-terminated). */
bool pfd_name_is(const pfd_name *name, const char *selector);

/* The object a name stands for: the current object when its label matches,
 * otherwise the first holder of the label in the whole diagram. */
pfd_object *pfd_object_named(pfd_widget *widget, const pfd_name *name);

/* The first segment of an arrow segment's chain; any other object itself. */
pfd_object *pfd_first_of(pfd_object *object);

/* The instance's own list (the options and the methods' receiver). */
host_list *pfd_instance_list(const pfd_widget *widget);

/* ---- 3. List items --------------------------------------------------------------- */

/* A numeric item that exists and holds a usable number. */
bool pfd_item_number(host_list *list, const char *name, double *value);
/* A numeric item of exactly 0 or 1. */
bool pfd_item_flag(host_list *list, const char *name, uint8_t *value);
/* A character item copied into `buffer`; *length is what was copied (at most
 * `capacity`) and *full_length (may be null) the item's whole length. */
bool pfd_item_text(host_list *list, const char *name, char *buffer, int32_t capacity, int32_t *length,
                   int32_t *full_length);
/* A list-valued item naming a live list. */
bool pfd_item_list(host_list *list, const char *name, host_list_id *value);
bool pfd_item_present(host_list *list, const char *name);

void pfd_put_number(host_list *list, const char *name, double value);
void pfd_put_text(host_list *list, const char *name, const char *text, int32_t length);
/* A new list as a named item; the list itself, or null when refused. */
host_list *pfd_put_new_list(host_list *list, const char *name);

/* ---- 4. Colours and fonts -------------------------------------------------------- */

/* The 8-character host name of a colour (blanks for none). */
void pfd_color_name8(host_color color, char name8[8]);

/* A colour named by an application (at most 8 characters significant,
 * upper-cased): allocated from the host (one host reference the caller owns)
 * with its parsed name. HOST_NO_COLOR when the name does not parse or the
 * host refuses. */
host_color pfd_color_by_name(const char *text, int32_t length, char parsed8[8]);

/* The brightness of a colour scaled by `factor`, allocated from the host
 * (one host reference the caller owns); HOST_NO_COLOR when refused. */
host_color pfd_color_scaled(host_color color, double factor);

/* Hand a colour the caller allocated (one host reference) to the colour
 * table as one temporary table reference: fields then take references of
 * their own with pfd_assign_color, and pfd_color_unref drops the temporary
 * one. False (the colour given back) when the table refuses. */
bool pfd_hold_color(pfd_widget *widget, host_color color);

/* Point a colour field at a colour the table holds: a reference for the new
 * value, then the old one's released. The field keeps its value when the
 * table refuses. */
void pfd_assign_color(pfd_widget *widget, host_color *field, pfd_color_entry **ref, host_color color);

/* A pfd font description as the host's (name blank padded); the widget's
 * current font description when `desc` has no name. */
void pfd_to_host_font_desc(const pfd_widget *widget, const pfd_font_desc *desc, host_font_desc *out);

/* Realise a font description on the widget's drawing device and hold it in
 * the font table by one temporary reference (the host's extra reference
 * given back when the table already held the font): fields take references
 * of their own with pfd_assign_object_font, and pfd_font_unref drops the
 * temporary one. Null when the host or the table refuses. */
host_font *pfd_adopt_font(pfd_widget *widget, const host_font_desc *desc);

/* Give an object a font the table holds: a reference for the new font, the
 * old one's released, the description copied and its name pointed into the
 * font-name table. Nothing changes when the table refuses. */
void pfd_assign_object_font(pfd_widget *widget, pfd_object *object, host_font *font, const host_font_desc *desc);

/* ---- 5. Repaints and codes of the edit-mode handler ----------------------------- */

/* Ask for a full repaint: instance flag 0x20000, window bit 0x80, host
 * widget bit 8 (0x100), region repaint bit 8 and the defaults' repaint byte
 * `erase`; the host repaints at its next chance. */
void pfd_full_repaint(pfd_widget *widget, uint8_t erase);

/* Run command `code` of the edit-mode handler (event 1024) whatever the
 * current mode, with the repaint-suspend byte set for the duration. The
 * handler's result. */
int32_t pfd_run_code(pfd_widget *widget, int32_t code);

/* Scroll one axis (0 horizontal, 1 vertical) by trunc(|PSINC| x amount),
 * never below the axis minimum; nothing happens when the view already is
 * at the minimum and stays there. True when the host was asked to scroll. */
bool pfd_scroll_by(pfd_widget *widget, int32_t axis, double amount);

/* ---- 6. Walks ------------------------------------------------------------------------ */

/* The object after `object` in a depth-first walk that enters each node's
 * sub-diagram right after the node; `top` is the node whose sub-diagram the
 * walk started in (null for the root list). Null at the end. */
pfd_object *pfd_walk_next(pfd_object *object, const pfd_object *top, bool into_subdiagrams);

/* The first object of the list on screen, with the view's head synced so that
 * walks from the root reach it. */
pfd_object *pfd_synced_first(pfd_widget *widget);

#endif
