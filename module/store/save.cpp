/* save.cpp: writing the whole diagram to the place OTYPE and OUT name (the
 * widget's own list, a list given by id, an SLIST entry, a composite entry's
 * diagram child or a data set), sub-diagrams kept in entries of their own
 * first, and writing it into a list a caller gives. */
#include "store/store_internal.h"
#include "store/targets.h"

#include "text/fixed_text.h"

#include <string.h>

namespace {

int32_t kind_of(double value)
{
    if (pfd_store_is_missing(value) || value > 1000 || value < -1000) return 99;
    return static_cast<int32_t>(value);
}

/* Number the root, fill the end ids and write it into the target (the record
 * decides which form); 0 or the first failure. */
int32_t write_diagram(pfd_widget *widget, pfd_save_target *target, int32_t with_subdiagrams)
{
    pfd_object *root = widget->first_object;
    int32_t lines = 0, notes = 0;
    pfd_number_for_save(root, with_subdiagrams, &lines, &notes);
    pfd_fill_end_ids(widget, root);

    pfd_write_record record;
    if (!pfd_write_record_init(&record, widget, lines, notes, with_subdiagrams)) return HOST_E_NOMEM;
    pfd_store_scroll_origin(widget, &record.scroll_x, &record.scroll_y);
    int32_t rc = 0;
    if (target->table) {
        rc = pfd_write_table_form(&record, root, target->out_name);
    } else {
        record.target = target->list;
        pfd_write_list_form(&record, root);
        target->items_hold_lists = record.sub_lists > 0;
        rc = record.failure;
    }
    pfd_write_record_release(&record);
    return rc;
}

/* Each sub-diagram kept in an entry of its own is saved to that entry, the
 * widget pointed at it for the time. */
int32_t save_linked(pfd_widget *widget, int32_t with_subdiagrams)
{
    int32_t first_failure = 0;
    pfd_view *view = pfd_collect_linked(widget->first_object);
    while (view) {
        pfd_view *next = view->link;
        view->link = nullptr;
        pfd_object *root = widget->first_object;
        const double otype = widget->otype;
        char out_name[PFD_NAME_LEN];
        memcpy(out_name, widget->out_name, PFD_NAME_LEN);

        widget->first_object = view->first;
        widget->otype = view->kind;
        memcpy(widget->out_name, view->out_name, PFD_NAME_LEN);
        int16_t x = 0, y = 0;
        pfd_store_scroll_origin(widget, &x, &y);
        pfd_store_set_scroll_origin(widget, view->scroll_x, view->scroll_y);
        const int32_t rc = pfd_save(widget, with_subdiagrams);
        if (rc != 0 && first_failure == 0) first_failure = rc;
        pfd_store_set_scroll_origin(widget, x, y);
        memcpy(view->out_name, widget->out_name, PFD_NAME_LEN);

        view->first = widget->first_object;
        widget->first_object = root;
        widget->otype = otype;
        memcpy(widget->out_name, out_name, PFD_NAME_LEN);
        view = next;
    }
    return first_failure;
}

}  // namespace

int32_t pfd_save(pfd_widget *widget, int32_t with_subdiagrams)
{
    if (!widget || !widget->defaults) return HOST_E_RANGE;
    pfd_clear_own_list(widget);
    int32_t kind = kind_of(widget->otype);
    if (kind == PFD_KIND_OWN) {
        kind = PFD_KIND_LIST;
        widget->otype = PFD_KIND_LIST;
    }
    pfd_save_target target;
    int32_t rc = pfd_open_target(widget, kind, &target);
    if (rc != 0 || target.nothing) return rc;
    if (!pfd_root_list(widget)) {
        pfd_close_target(widget, &target, 0);
        return 0;
    }

    pfd_screen_state screen;
    pfd_screen_leave(widget, &screen);
    rc = save_linked(widget, with_subdiagrams);
    const int32_t written = write_diagram(widget, &target, with_subdiagrams);
    if (written != 0) rc = written;
    pfd_screen_restore(widget, &screen);
    /* A data set's actual library and member become OUT. */
    if (target.table && written == 0) memcpy(widget->out_name, target.out_name, PFD_NAME_LEN);
    const int32_t closed = pfd_close_target(widget, &target, written == 0 ? 1 : 0);
    return rc != 0 ? rc : closed;
}

int32_t pfd_save_to_list(pfd_widget *widget, host_list *list)
{
    if (!widget || !widget->defaults) return HOST_E_RANGE;
    const int32_t cleared = host_list_clear(list);
    if (cleared != 0) return cleared;
    if (!pfd_root_list(widget)) return 0;

    pfd_screen_state screen;
    pfd_screen_leave(widget, &screen);
    pfd_save_target target{};
    target.list = list;
    const int32_t rc = write_diagram(widget, &target, widget->defaults->subs ? 1 : 0);
    pfd_screen_restore(widget, &screen);
    return rc;
}
