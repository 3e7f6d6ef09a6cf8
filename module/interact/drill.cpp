/* drill.cpp: moving down into a node's sub-diagram and back up. Each drill-down
 * pushes a stack entry holding everything the parent view needs when the user
 * comes back (its list, title and node, the compress state, the window's
 * virtual sizes and view values, the scroll origin, the storage names and
 * kinds); going back pops it and puts all of that back. A sub-diagram keeps
 * its own list, title, scroll origin and storage names in its node's view.
 *
 * Index
 *   1. Small helpers
 *   2. The parent view kept in a stack entry
 *   3. Entering a sub-diagram
 *   4. Going back
 *   5. What follows a change of view
 *   6. pfd_drill
 */
#include "interact/drill.h"

#include "interact/hit_object.h"
#include "interact/palette.h"
#include "methods/later_work.h"
#include "methods/method_support.h"
#include "model/model.h"
#include "output/embedded.h"
#include "store/store.h"
#include "text/fixed_text.h"
#include "text/label_edit.h"

#include <string.h>

namespace {

constexpr int32_t k_go_back_entry = 27;      /* the palette entry whose icon shows a way back */
constexpr double k_fresh_compress_pct = 50;  /* COMPRESS_PCT of a view just entered */
constexpr int32_t k_entered_status = 99;
constexpr int32_t k_every_level = INT32_MAX;

/* ---- 1. Small helpers ------------------------------------------------------------------- */

/* Where the view that comes on screen scrolls to: its origin, and the
 * positions of both axes. */
struct scroll_target {
    int16_t origin_x, origin_y;
    int32_t position_x, position_y;
};

scroll_target at_origin(int16_t x, int16_t y) { return scroll_target{x, y, x, y}; }

void current_origin(const pfd_widget *widget, int16_t *x, int16_t *y)
{
    *x = widget->region ? widget->region->scroll_x : 0;
    *y = widget->region ? widget->region->scroll_y : 0;
}

bool in_list(const pfd_object *first, const pfd_object *object)
{
    for (const pfd_object *o = first; o; o = o->next)
        if (o == object) return true;
    return false;
}

/* Nothing worth keeping: no objects, or only the title. */
bool holds_nothing(const pfd_object *first)
{
    return !first || (first->type == PFD_T_TITLE && !first->next);
}

/* Text editing belongs to the view it started in. */
void finish_editing(pfd_widget *widget)
{
    if (widget->label_edit) pfd_label_end_redraw(widget, 0);
}

/* Clear the selection, drawing its removal. */
void clear_selection(pfd_widget *widget)
{
    if (widget->first_object) pfd_deselect(widget, widget->first_object, 1);
    widget->selection_count = -1;
}

/* The embedded host windows belong to the view on screen; they are only
 * shown while the widget draws into a host window. */
void embedded_shown(pfd_widget *widget, bool shown)
{
    if (widget->window) pfd_embedded_visibility(widget, shown ? 0 : 1);
}

/* A sub-diagram kept in an entry of its own has storage names and a kind of
 * its own; an inline one is stored with its parent, and while it is on
 * screen the widget keeps the parent's, so that saving from inside it writes
 * the whole diagram where it always goes. */
bool own_entry(const pfd_view *view) { return !pfd_text_all(' ', view->in_name, PFD_NAME_LEN); }

/* The storage names and kind of a view kept in its own entry become the
 * widget's. */
void take_names(pfd_widget *widget, const pfd_view *view)
{
    memcpy(widget->data_name, view->in_name, PFD_NAME_LEN);
    memcpy(widget->out_name, view->out_name, PFD_NAME_LEN);
    widget->dtype = widget->otype = view->kind;
}

/* ---- 2. The parent view kept in a stack entry ------------------------------------------ */

void keep_window_sizes(const pfd_widget *widget, pfd_view *entry)
{
    if (const host_window *window = widget->window) {
        entry->virtual_size[0] = window->virtual_width;
        entry->virtual_size[1] = window->virtual_height;
        entry->view_values[0] = window->view_values[0];
        entry->view_values[1] = window->view_values[1];
    }
    if (const host_region *region = widget->region) {
        entry->virtual_size[2] = region->page[0];
        entry->virtual_size[3] = region->page[1];
    }
}

/* Entries made elsewhere may not hold sizes: a size of 0 is left alone. */
void restore_window_sizes(pfd_widget *widget, const pfd_view *entry)
{
    if (host_window *window = widget->window) {
        if (entry->virtual_size[0] > 0) window->virtual_width = entry->virtual_size[0];
        if (entry->virtual_size[1] > 0) window->virtual_height = entry->virtual_size[1];
        window->view_values[0] = entry->view_values[0];
        window->view_values[1] = entry->view_values[1];
    }
    if (host_region *region = widget->region) {
        if (entry->virtual_size[2] > 0) region->page[0] = entry->virtual_size[2];
        if (entry->virtual_size[3] > 0) region->page[1] = entry->virtual_size[3];
    }
}

/* A view just entered shows at scale 1 over twice the window's size. */
void reset_window_sizes(pfd_widget *widget)
{
    host_window *window = widget->window;
    if (!window) return;
    window->virtual_width = 2 * window->width;
    window->virtual_height = 2 * window->height;
    if (host_region *region = widget->region) {
        if (window->width > 0) region->page[0] = window->width;
        if (window->height > 0) region->page[1] = window->height;
    }
}

void keep_parent(pfd_widget *widget, pfd_view *entry, pfd_object *node)
{
    entry->first = widget->first_object;
    entry->title = widget->title_object;
    entry->node = node;
    entry->compress_level = widget->compress_level;
    entry->compress_pct = widget->factor;
    entry->kind = widget->dtype;
    entry->out_kind = widget->otype;
    memcpy(entry->in_name, widget->data_name, PFD_NAME_LEN);
    memcpy(entry->out_name, widget->out_name, PFD_NAME_LEN);
    entry->host_window = widget->window;
    entry->host_window_handle = widget->host_window_handle;
    entry->in_list = widget->in_list;
    entry->out_list = widget->out_list;
    current_origin(widget, &entry->scroll_x, &entry->scroll_y);
    keep_window_sizes(widget, entry);
    entry->link = widget->drill_stack;
}

/* The parent's state comes back from its entry (the window records stay
 * those the host gave the last callback). */
void restore_parent(pfd_widget *widget, const pfd_view *entry)
{
    pfd_drill_restore_storage(widget, entry);
    widget->title_object = entry->title;
    restore_window_sizes(widget, entry);
}

/* ---- 3. Entering a sub-diagram ----------------------------------------------------------- */

/* A sub-diagram kept in an entry of its own that was not read yet is read
 * now, as the view on screen, so that the text pool reaches what is read. */
void read_own_entry(pfd_widget *widget, pfd_view *view)
{
    pfd_defaults *d = widget->defaults;
    const uint8_t title_on = d->title_on;  /* a read without a title must not switch it off */
    pfd_load(widget);
    d->title_on = title_on;
    view->first = widget->first_object;
    view->title = widget->title_object;
    widget->current_object = widget->first_object;
    pfd_set_levels(widget->first_object, d->level);
    pfd_realise_embedded(widget, widget->first_object, 0, 0);
}

scroll_target enter_existing(pfd_widget *widget, pfd_view *view)
{
    widget->first_object = widget->current_object = view->first;
    widget->title_object = view->title;
    if (own_entry(view)) {
        take_names(widget, view);
        if (!view->first) read_own_entry(widget, view);
    }
    embedded_shown(widget, true);
    return at_origin(view->scroll_x, view->scroll_y);
}

/* A node without a sub-diagram gets an empty inline one, with its title
 * (the parent's title and the node's text) when titles are on. */
scroll_target enter_new(pfd_widget *widget, pfd_object *node, pfd_view *view)
{
    node->subdiagram = view;
    widget->first_object = widget->current_object = nullptr;
    widget->title_object = nullptr;
    pfd_create_title(widget, node, 0);
    scroll_target target = at_origin(0, 0);
    if (const host_region *region = widget->region) {
        target.position_x = region->scroll_min[0];
        target.position_y = region->scroll_min[1];
    }
    return target;
}

/* ---- 4. Going back --------------------------------------------------------------------- */

void drop_view(pfd_widget *widget, pfd_object *node)
{
    if (widget->first_object) pfd_delete_object(widget, widget->first_object, 1);
    widget->first_object = widget->current_object = widget->title_object = nullptr;
    pfd_free_record(widget->defaults, PFD_REC_VIEW, node->subdiagram);
    node->subdiagram = nullptr;
}

/* The view on screen keeps what it holds in its node's view, unless there is
 * nothing worth keeping: then the node loses its sub-diagram. */
void put_view_away(pfd_widget *widget, pfd_object *node)
{
    pfd_view *view = node && node->type != PFD_T_ARROW ? node->subdiagram : nullptr;
    if (!view) return;
    if (holds_nothing(widget->first_object)) {
        drop_view(widget, node);
        return;
    }
    view->first = widget->first_object;
    view->title = widget->title_object;
    current_origin(widget, &view->scroll_x, &view->scroll_y);
    if (!own_entry(view)) return;
    memcpy(view->in_name, widget->data_name, PFD_NAME_LEN);
    memcpy(view->out_name, widget->out_name, PFD_NAME_LEN);
    view->kind = widget->dtype;
}

scroll_target leave_one_level(pfd_widget *widget)
{
    pfd_defaults *d = widget->defaults;
    pfd_view *entry = widget->drill_stack;
    put_view_away(widget, entry->node);
    clear_selection(widget);
    embedded_shown(widget, false);

    restore_parent(widget, entry);
    widget->drill_stack = entry->link;
    widget->view_node = entry->link ? entry->link->node : nullptr;
    if (d->level > 0) --d->level;
    const scroll_target target = at_origin(entry->scroll_x, entry->scroll_y);
    pfd_free_record(d, PFD_REC_VIEW, entry);
    embedded_shown(widget, true);
    return target;
}

/* ---- 5. What follows a change of view ----------------------------------------------------- */

void reset_caret(pfd_widget *widget)
{
    pfd_caret &caret = widget->caret;
    const uint8_t insert = caret.insert;
    memset(&caret, 0, sizeof caret);
    caret.insert = insert;
    caret.line = -1;
}

/* The title of the view now on screen was last placed for the view's own
 * origin; the repaint moves it from there to wherever the scroll ends up. */
void scroll_to(pfd_widget *widget, const scroll_target &target)
{
    host_region *region = widget->region;
    if (!region) return;
    region->scroll_x = target.origin_x;
    region->scroll_y = target.origin_y;
    widget->saved_scroll = host_point{target.origin_x, target.origin_y};
    host_win_scroll(region, 7, 0, target.position_x);
    host_win_scroll(region, 7, 1, target.position_y);
    host_win_scroll_apply(region);
}

void afterwards(pfd_widget *widget, const scroll_target &target)
{
    reset_caret(widget);
    if (widget->palette_visible) pfd_palette_draw_entry(widget, k_go_back_entry, 0);
    scroll_to(widget, target);
}

/* ---- 6. pfd_drill ------------------------------------------------------------------------ */

int32_t drill_into(pfd_widget *widget, pfd_object *node)
{
    pfd_defaults *d = widget->defaults;
    finish_editing(widget);
    /* Only an object of the view on screen (ending an edit may have deleted it). */
    if (!in_list(widget->first_object, node) || !node->geom) return 0;
    pfd_view *view = node->subdiagram;
    auto *entry = static_cast<pfd_view *>(pfd_alloc(d, PFD_REC_VIEW));
    auto *fresh = view ? nullptr : static_cast<pfd_view *>(pfd_alloc(d, PFD_REC_VIEW));
    if (!entry || (!view && !fresh)) {
        if (entry) pfd_free_record(d, PFD_REC_VIEW, entry);
        if (fresh) pfd_free_record(d, PFD_REC_VIEW, fresh);
        return 0;
    }

    pfd_sync_view_head(widget);
    keep_parent(widget, entry, node);
    clear_selection(widget);
    embedded_shown(widget, false);
    ++d->level;
    widget->drill_stack = entry;
    widget->view_node = node;

    const scroll_target target = view ? enter_existing(widget, view) : enter_new(widget, node, fresh);
    widget->compress_level = 0;
    widget->factor = k_fresh_compress_pct;
    reset_window_sizes(widget);
    d->interaction_status = k_entered_status;
    afterwards(widget, target);
    if (view) pfd_full_repaint(widget, 1);
    return 0;
}

int32_t go_back(pfd_widget *widget, int32_t levels)
{
    if (!widget->drill_stack) return 1;
    finish_editing(widget);
    pfd_sync_view_head(widget);
    scroll_target target{};
    for (int32_t n = 0; n < levels && widget->drill_stack; ++n) target = leave_one_level(widget);
    afterwards(widget, target);
    pfd_full_repaint(widget, 1);
    return 0;
}

/* The "/" of the title's text from the clicked character (the caret while
 * the title is edited) to the end of its line: each is one level up. */
int32_t title_levels(pfd_widget *widget, pfd_object *title)
{
    const bool editing = widget->label_edit && widget->caret.object == title;
    if (!editing && !pfd_text_hit(widget, title, widget->pointer)) return 0;
    const int32_t offset = widget->caret.offset;
    if (!title->text || offset < 0 || offset > title->text_size) return 0;
    int32_t end = title->text_size;
    for (const pfd_text_line *line = title->first_line; line; line = line->next) {
        if (offset >= line->start && offset <= line->end) {
            end = line->end < title->text_size ? line->end : title->text_size;
            break;
        }
    }
    int32_t slashes = 0;
    for (int32_t i = offset; i < end; ++i) slashes += title->text[i] == '/';
    return slashes;
}

}  // namespace

int32_t pfd_drill(pfd_widget *widget, pfd_object *node, int32_t all)
{
    if (!widget || !widget->defaults) return 1;
    if (!node) return go_back(widget, all ? k_every_level : 1);
    if (node->type == PFD_T_ARROW) return 0;
    if (node->type == PFD_T_TITLE) {
        /* The caret counts only when it is in the title. */
        if (widget->label_edit && widget->caret.object != node) finish_editing(widget);
        const int32_t levels = title_levels(widget, node);
        return levels > 0 ? go_back(widget, levels) : 0;
    }
    return drill_into(widget, node);
}

void pfd_drill_restore_storage(pfd_widget *widget, const pfd_view *entry)
{
    widget->first_object = widget->current_object = entry->first;
    widget->compress_level = entry->compress_level;
    /* The parent's compress steps are undone with the parent's percentage. */
    if (entry->compress_pct > 0) widget->factor = entry->compress_pct;
    widget->dtype = entry->kind;
    widget->otype = entry->out_kind;
    memcpy(widget->data_name, entry->in_name, PFD_NAME_LEN);
    memcpy(widget->out_name, entry->out_name, PFD_NAME_LEN);
    widget->in_list = entry->in_list;
    widget->out_list = entry->out_list;
}
