/* object_info.h: what _GET_INFO_ and _SET_INFO_ share: the selectors that
 * walk several objects, and sending a method to the widget's own instance
 * once per object. */
#ifndef TRELVEX_OBJECT_INFO_H
#define TRELVEX_OBJECT_INFO_H

#include "entry/widget.h"
#include "methods/method_support.h"

/* The selectors. */
typedef enum pfd_selector {
    PFD_SEL_NONE = 0,     /* an object name */
    PFD_SEL_ALL,          /* the current level and, depth first, its sub-diagrams */
    PFD_SEL_ROOT,         /* as _ALL_ from the top level (_GET_INFO_ only) */
    PFD_SEL_CURRENT,      /* the current level only */
    PFD_SEL_SELECTED,     /* the selected objects of the current level */
    PFD_SEL_TITLE,        /* the title, when it is shown */
    PFD_SEL_CURSOR        /* the object at a point (_GET_INFO_ with coordinates) */
} pfd_selector;

/* The selector a name stands for; `root_and_cursor` admits "_ROOT_" and
 * "_CURSOR_" (only _GET_INFO_ knows them). */
pfd_selector pfd_selector_of(const pfd_name *name, bool root_and_cursor);

/* The title object when the title is shown, else null. */
pfd_object *pfd_shown_title(pfd_widget *widget);

/* Called once per object of a walk; returns the send's result. */
typedef int32_t (*pfd_visit_fn)(pfd_widget *widget, pfd_object *object, void *context);

/* Visit the objects of a walking selector (_ALL_, _ROOT_, _CURRENT_,
 * _SELECTED_) with each made the current object, the selection count -1 and
 * the interaction status 0; all three are put back afterwards. The walk
 * stops at the first visit that returns 350, which is returned; else 0.
 * *visited receives the number of objects visited. */
int32_t pfd_visit_selected_objects(pfd_widget *widget, pfd_selector selector, pfd_visit_fn visit, void *context,
                                   int32_t *visited);

/* What applying an attribute list changed, for the steps after the items. */
typedef struct pfd_info_changes {
    bool layout;          /* the text must be laid out again */
    bool repaint;         /* the change alters the appearance beyond the object */
    bool width_given;     /* WIDTH set explicitly ... */
    bool width_negative;  /* ... with a negative value */
    bool height_given;
    bool height_negative;
} pfd_info_changes;

/* Apply the items of an attribute list to an object (an arrow through its
 * first segment), in the order _SET_INFO_ defines; absent items and values
 * outside their accepted set leave the attribute alone. */
void pfd_info_apply(pfd_widget *widget, pfd_object *object, host_list *attributes, pfd_info_changes *changes);

/* Send a method by name with arguments to the widget's own instance. */
int32_t pfd_send_self(pfd_widget *widget, const char *method, host_arg *argv, int32_t argc);

#endif
