/* load.cpp: reading the diagram DTYPE and DATA name (or the DLIST list) into
 * the front of the widget's list: the reader of its form, then arrow ends
 * linked, chains made whole, sub-diagrams attached, perpendicular arrows
 * settled and the title chosen. */
#include "store/store_internal.h"
#include "store/targets.h"

#include "text/fixed_text.h"

#include <string.h>

namespace {

constexpr int32_t k_nothing = 304;
constexpr int32_t k_no_slist = 318;

int32_t input_kind(double dtype)
{
    if (pfd_store_is_missing(dtype) || dtype > 1000 || dtype < -1000) return 99;
    const int32_t kind = static_cast<int32_t>(dtype);
    return kind < 0 ? -kind : kind;
}

bool list_form(int32_t kind) { return kind == 0 || kind == 3 || kind == 4 || kind == 5; }

/* The list form from wherever the kind says; 0 or 1 as the reader. */
int32_t read_list(pfd_widget *widget, int32_t kind, pfd_store_name name)
{
    if (kind == PFD_KIND_GIVEN) {
        host_list *list = host_list_from_id(widget->in_list);
        if (!list) {
            pfd_store_message(widget, k_nothing, name);
            return 1;
        }
        return pfd_read_list_form(widget, list, 1, name);
    }
    if (kind == PFD_KIND_SLIST) {
        host_list_id id = 0;
        if (name.length == 0 || host_cat_read_slist(widget->data_name, PFD_NAME_LEN, &id) != 0 || id <= 0) {
            pfd_store_message(widget, k_no_slist, name);
            return 1;
        }
        host_list *list = host_list_from_id(id);
        const int32_t rc = pfd_read_list_form(widget, list, 1, name);
        pfd_drop_read_entry(id, list);
        return rc;
    }
    if (name.length == 0) return pfd_read_list_form(widget, pfd_own_list(widget, 0), 0, name);
    /* A composite entry: nothing (and no message) when it cannot be read or
     * has no diagram child. */
    host_list_id entry = 0;
    host_list *diagram = pfd_read_composite(widget->data_name, PFD_NAME_LEN, &entry);
    const int32_t rc = diagram ? pfd_read_list_form(widget, diagram, 0, name) : 0;
    pfd_drop_read_entry(entry, diagram);
    return rc;
}

pfd_object *first_title(pfd_object *first)
{
    for (pfd_object *o = first; o; o = o->next)
        if (o->type == PFD_T_TITLE) return o;
    return nullptr;
}

/* With the title option on, the first title of the list is the widget's; an
 * empty diagram of kind 0 gets a new one, any other diagram without one
 * switches the option off. */
void choose_title(pfd_widget *widget, int32_t kind)
{
    pfd_defaults *d = widget->defaults;
    widget->title_object = first_title(widget->first_object);
    if (!d->title_on || widget->title_object) return;
    if (widget->first_object || kind != 0) {
        d->title_on = 0;
        return;
    }
    pfd_create_title(widget, widget->view_node, 0);
}

}  // namespace

int32_t pfd_load(pfd_widget *widget)
{
    if (!widget || !widget->defaults) return 1;
    const int32_t kind = input_kind(widget->dtype);
    const pfd_store_name name = pfd_store_trimmed(widget->data_name, PFD_NAME_LEN);
    pfd_object *before = widget->first_object;

    host_dataset *ds = nullptr;
    int32_t rc = 0;
    if (list_form(kind)) {
        rc = read_list(widget, kind, name);
    } else {
        ds = name.length > 0 ? host_ds_open(widget->data_name, PFD_NAME_LEN, 0) : nullptr;
        if (!ds) {
            pfd_store_message(widget, k_nothing, name);
            return 1;
        }
        rc = pfd_read_table_form(widget, ds, name);
    }
    if (rc != 0) {
        if (ds) host_ds_close(ds, 0);
        return rc;
    }

    pfd_object *first = widget->first_object != before ? widget->first_object : nullptr;
    if (first) {
        pfd_link_ends(widget, first, before, name);
        pfd_build_chains(widget, &first, before);
        pfd_place_subdiagrams(widget, first, before, name);
        pfd_place_sided_ends(widget, widget->first_object != before ? widget->first_object : nullptr, before);
        pfd_normalise_loaded(widget, widget->first_object != before ? widget->first_object : nullptr, before);
    }
    choose_title(widget, kind);
    if (ds) host_ds_close(ds, 0);
    return 0;
}
