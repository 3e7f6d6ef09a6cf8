/* compressed_event.cpp: the event handler of the compressed view. The view
 * can be looked at, selected in, drilled into and left, and attribute
 * commands and dialogs still work; nothing can be created, moved, resized,
 * connected, typed or deleted, and the gestures and commands that would do
 * so answer with message 555/311 instead.
 *
 * The prologue and epilogue are the edit-mode handler's, but the palette's
 * hit band is (origin x + 5, origin x + 40) and a working object that went
 * invalid leaves the first object of the view current. Commands not
 * particular to the compressed view go to the edit-mode handler's table. */
#include "interact/handlers.h"

#include "draw/draw.h"
#include "interact/compress.h"
#include "interact/drill.h"
#include "interact/edit_text.h"
#include "interact/hit.h"
#include "interact/hit_object.h"
#include "methods/commands.h"
#include "methods/later_work.h"
#include "methods/method_support.h"
#include "model/model.h"
#include "text/fixed_text.h"
#include "text/label_edit.h"

#include <cmath>

namespace {

enum : int32_t {
    k_key = 1009,
    k_popup = 1022,
    k_command = 1024,
    k_resize = 1027,
    k_double_click = 1029,
    k_activate = 1030,
    k_press = 1031,
    k_single_press = 1032,
    k_activate_other = 1034,
    k_toggle_other = 1035,
    k_copy_drag_other = 1036,
    k_toggle = 1039,
    k_copy_drag = 1040,
    k_press_run = -300,
    k_press_apply = -301
};

constexpr int32_t k_band_left = 5;
constexpr int32_t k_band_right = 40;
constexpr int32_t k_strip_width = 37;
constexpr int32_t k_clip_gap = 2;          /* diagram clip right of the strip */
constexpr int32_t k_clip_hidden = 4;       /* and without it */
constexpr int32_t k_last_property_entry = 12;
constexpr int32_t k_shape_chosen = 234;
constexpr int32_t k_apply_shape = 254;
constexpr int32_t k_dialog_failed = 1012;

constexpr int32_t k_messages = 555;
constexpr int32_t k_not_while_compressed = 311;
constexpr int32_t k_selected = 65;

/* Commands that would change the diagram's shape: refused with a message. */
constexpr int32_t k_refused[] = {28, 23, 48, 67, 2, 66, 77};
/* Commands that do nothing while compressed. */
constexpr int32_t k_ignored[] = {3013, 3057, 19, 9, 10, 12, 52, 53, 31, 50, 51, 65, 69, 82, 83, 84, 85, 86, 87};

template <size_t N>
bool listed(const int32_t (&codes)[N], int32_t code)
{
    for (int32_t c : codes)
        if (c == code) return true;
    return false;
}

/* What one event works with. */
struct event_run {
    pfd_widget *w;
    pfd_defaults *d;
    int32_t code;
    pfd_object *target;              /* the working object: current_object at first */
    int32_t cell_width, cell_height; /* scroll units of the arrow keys */
    int32_t result;
};

int32_t origin_x(const pfd_widget *w) { return w->region ? w->region->scroll_x : 0; }
int32_t origin_y(const pfd_widget *w) { return w->region ? w->region->scroll_y : 0; }

bool in_band(const pfd_widget *w)
{
    if (!w->palette_visible) return false;
    const int32_t x = w->pointer.x - origin_x(w);
    return x > k_band_left && x < k_band_right;
}

/* Right of the band's right end; everywhere when the palette is hidden. */
bool in_diagram(const pfd_widget *w)
{
    return !w->palette_visible || w->pointer.x - origin_x(w) > k_band_right;
}

void clip_to_diagram(const pfd_widget *w)
{
    const host_region *r = w->region;
    if (!r || !w->draw_device) return;
    const int32_t ox = r->scroll_x, oy = r->scroll_y;
    const int32_t width = r->x2 - r->x1, height = r->y2 - r->y1;
    const int32_t strip = width < k_strip_width ? width : k_strip_width;
    const int32_t left = w->palette_visible ? ox + strip + k_clip_gap : ox + k_clip_hidden;
    auto c16 = [](int32_t v) { return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v); };
    const host_rect clip = {c16(left), c16(oy), c16(ox + width), c16(oy + height)};
    host_gfx_clip(&clip, 1);
}

void say_not_available(const pfd_widget *w)
{
    if (!w->defaults->suppress_msgs) host_msg_issue(w->hwo, k_messages, k_not_while_compressed);
}

void say_selected(const pfd_widget *w, const pfd_object *o)
{
    const int32_t length = pfd_text_length(o->label, o->label_length);
    if (length <= 0 || w->defaults->suppress_msgs) return;
    host_arg label{};
    label.type = HOST_T_CHAR;
    label.text = o->label;
    label.length = length;
    host_msg_issue_args(w->hwo, k_messages, k_selected, &label, 1);
}

void clear_selection(pfd_widget *w)
{
    if (w->first_object) pfd_deselect(w, w->first_object, 1);
    w->selection_count = -1;
}

pfd_object *hit_at_pointer(pfd_widget *w)
{
    return pfd_hit_test(w, PFD_HIT_ANY, w->first_object, w->pointer, nullptr);
}

void set_status(event_run &e, int32_t status) { e.d->interaction_status = status; }

/* ---- Commands ----------------------------------------------------------------------- */

int32_t run_command(event_run &e, int32_t code)
{
    pfd_widget *w = e.w;
    if (listed(k_refused, code)) {
        say_not_available(w);
        return 1;
    }
    if (listed(k_ignored, code)) return 1;
    const int32_t rc = pfd_edit_event(w, k_command, code);
    e.target = w->current_object;
    return rc == k_dialog_failed ? rc : 1;
}

/* ---- Pointer events --------------------------------------------------------------- */

/* Select what lies under the pointer alone; on its drill marker a DRILLABLE
 * object's sub-diagram is entered, or its notes opened. Text is not edited
 * in the compressed view. */
void select_under_pointer(event_run &e)
{
    pfd_widget *w = e.w;
    w->selection_count = -1;
    pfd_object *hit = hit_at_pointer(w);
    clear_selection(w);
    if (!hit) return;
    pfd_select(w, hit);
    w->selection_count = 0;
    e.target = w->current_object;
    say_selected(w, hit);
    set_status(e, 2);
    if (hit->type == PFD_T_ARROW || !pfd_drill_marker_hit(w, hit, w->pointer) || !hit->drillable) return;
    if (hit->subdiagram) {
        if (pfd_drill(w, hit, 0) != 0) return;
        pfd_set_selected(hit, 0);
        w->selection_count = -1;
        e.target = nullptr;
    } else if (hit->notes) {
        pfd_open_notes(w, hit);
    }
}

void palette_command(event_run &e, int32_t cycle)
{
    const int32_t code = pfd_palette_hit(e.w, e.w->pointer, cycle);
    if (code != 0 && code != k_shape_chosen) e.result = run_command(e, code);
}

void double_click(event_run &e)
{
    if (in_band(e.w))
        palette_command(e, 1);
    else
        select_under_pointer(e);
}

/* The go-back entry and below it leave the compressed view at once (and
 * the sub-diagram when the view was not compressed). */
void single_press(event_run &e)
{
    pfd_widget *w = e.w;
    if (in_band(w)) {
        const pfd_defaults *d = e.d;
        if (d->palette_count <= k_last_property_entry) return;
        if (w->pointer.y - origin_y(w) < d->palette_table[k_last_property_entry].bottom) return;
        if (w->compress_level > 0 || w->view_node || w->drill_stack) {
            pfd_cmd_go_back(w, true);
            e.target = w->current_object;
        }
        return;
    }
    pfd_object *hit = hit_at_pointer(w);
    if (w->selection_count >= 1 && hit && pfd_is_selected(hit)) return;
    select_under_pointer(e);
}

void rubber_band(event_run &e)
{
    clear_selection(e.w);
    pfd_rubber_band(e.w);
    set_status(e, e.w->selection_count >= 0 ? 11 : 0);
}

void press(event_run &e)
{
    if (in_band(e.w)) {
        say_not_available(e.w);
        return;
    }
    rubber_band(e);
}

void activate(event_run &e)
{
    pfd_widget *w = e.w;
    set_status(e, 3);
    pfd_object *target = e.target;
    if (!in_diagram(w) || !target || target->type == PFD_T_ARROW || !target->drillable) return;
    clear_selection(w);
    pfd_drill(w, target, 0);
    pfd_full_repaint(w, 1);
    e.target = nullptr;
}

void popup(event_run &e)
{
    pfd_widget *w = e.w;
    pfd_object *target = nullptr;
    if (w->selection_count <= 0) {
        target = w->current_object;
        if (!target) {
            target = hit_at_pointer(w);
            if (target) {
                pfd_set_selected(target, 1);
                ++w->selection_count;
                w->current_object = target;
            }
        }
    }
    w->popup_target = target;
    set_status(e, 14);
    pfd_update_tip(w, target);
}

/* A toggle click: the object under the pointer joins or leaves the
 * selection; in the palette an entry's value is applied. */
void toggle(event_run &e)
{
    pfd_widget *w = e.w;
    if (in_band(w)) {
        const int32_t code = pfd_palette_hit(w, w->pointer, 0);
        if (code != 0) e.result = run_command(e, code);
        return;
    }
    pfd_object *hit = hit_at_pointer(w);
    if (!hit) {
        const int32_t status = e.d->interaction_status;
        set_status(e, status == 4 ? 5 : status == 6 ? 7 : 0);
        return;
    }
    if (pfd_is_selected(hit)) {
        pfd_deselect(w, hit, 0);
        --w->selection_count;
        return;
    }
    pfd_select(w, hit);
    ++w->selection_count;
    e.target = w->current_object;
}

void toggle_cycling(event_run &e)
{
    if (in_band(e.w) && pfd_palette_hit(e.w, e.w->pointer, 1) == k_shape_chosen) {
        pfd_apply_defaults(e.w, k_apply_shape);
        return;
    }
    set_status(e, 4);
    toggle(e);
}

/* Presses -301 and -300: a palette entry is applied (-300 runs what it
 * returns); elsewhere empty space starts a rubber band. */
void press_variant(event_run &e)
{
    pfd_widget *w = e.w;
    if (in_band(w)) {
        const int32_t code = pfd_palette_hit(w, w->pointer, 0);
        if (e.code == k_press_apply && code == k_shape_chosen)
            pfd_apply_defaults(w, k_apply_shape);
        else if (e.code == k_press_run && code != 0)
            e.result = run_command(e, code);
        return;
    }
    if (!hit_at_pointer(w)) pfd_rubber_band(w);
}

/* Copy drags copy nothing here: empty space still runs a rubber band. */
void copy_drag(event_run &e)
{
    if (!in_diagram(e.w) || hit_at_pointer(e.w)) return;
    rubber_band(e);
}

/* ---- Keys ------------------------------------------------------------------------ */

/* Scroll one axis by `amount` pixels, never before its minimum; the range
 * end follows at two pages beyond. */
void scroll_axis(pfd_widget *w, int32_t axis, int32_t amount)
{
    host_region *r = w->region;
    if (!r) return;
    const int32_t position = axis == 0 ? r->scroll_x : r->scroll_y;
    int64_t target = static_cast<int64_t>(position) + amount;
    if (target < r->scroll_min[axis]) target = r->scroll_min[axis];
    if (target > INT16_MAX) target = INT16_MAX;
    const int64_t range_end = target + 2 * static_cast<int64_t>(r->page[axis]);
    host_win_set_scroll_range(r, axis, static_cast<int32_t>(range_end < INT32_MAX ? range_end : INT32_MAX), 0);
    host_win_scroll(r, 7, axis, static_cast<int32_t>(target));
    host_win_scroll_apply(r);
    pfd_full_repaint(w, 1);
}

int32_t key_step(const pfd_widget *w, int32_t unit)
{
    return pfd_trunc32(std::fabs(w->psinc) * unit);
}

void page(pfd_widget *w, bool up)
{
    host_region *r = w->region;
    if (!r || (up && r->scroll_y == 0)) return;
    const int32_t target = r->scroll_y + (up ? -r->page[1] : r->page[1]);
    scroll_axis(w, 1, target - r->scroll_y);
}

void key(event_run &e)
{
    pfd_widget *w = e.w;
    const host_event *event = host_evt_current();
    if (!event) return;
    w->caret.insert = event->insert ? 1 : 0;
    const int32_t k = event->key_class;
    const host_region *r = w->region;
    switch (k) {
    case 1:
        if (r && r->scroll_y != 0) scroll_axis(w, 1, -key_step(w, e.cell_height));
        return;
    case 2: scroll_axis(w, 1, key_step(w, e.cell_height)); return;
    case 3:
        if (r && r->scroll_x != 0) scroll_axis(w, 0, -key_step(w, e.cell_width));
        return;
    case 4: scroll_axis(w, 0, key_step(w, e.cell_width)); return;
    case 20: page(w, true); return;
    case 21: page(w, false); return;
    default: break;
    }
    if (k == 0 || (k >= 5 && k <= 19)) say_not_available(w);
}

/* ---- Prologue and epilogue ------------------------------------------------------ */

void prologue(event_run &e)
{
    pfd_widget *w = e.w;
    if (const host_window_info *info = host_win_info()) {
        e.cell_width = info->cell_width;
        e.cell_height = info->cell_height;
    }
    clip_to_diagram(w);
    if (w->label_edit && !pfd_event_keeps_editing(e.code)) {
        pfd_label_end(w);
        if (w->current_object)
            pfd_draw_object(w, w->current_object, PFD_DRAW_NORMAL, 1);
        else
            w->current_object = w->first_object;
    }
    w->hint_shown = 0;
    set_status(e, 0);
    if (e.code != k_command && e.code != k_popup) w->popup_target = nullptr;
    e.target = w->current_object;
}

void epilogue(event_run &e)
{
    pfd_widget *w = e.w;
    const int32_t status = e.d->interaction_status;
    if (e.d->push_labels && (e.code == k_key ? status != 0 : status != 14)) pfd_update_tip(w, nullptr);
    pfd_object *working = w->label_edit ? e.target : pfd_current_check(w, e.target);
    if (working && working->type == 0) {
        static const char k_reset[] = "%2zThe current object is invalid; it has been reset.";
        host_msg_log(k_reset, static_cast<int32_t>(sizeof k_reset - 1));
        w->current_object = w->first_object;
        return;
    }
    w->current_object = working;
}

}  // namespace

int32_t pfd_compressed_event(pfd_widget *widget, int32_t code, int32_t argument)
{
    if (!widget || !widget->defaults) return 0;
    event_run e{widget, widget->defaults, code, nullptr, 1, 1, 0};
    prologue(e);
    switch (code) {
    case k_command: e.result = run_command(e, argument); break;
    case k_popup: popup(e); break;
    case k_double_click: double_click(e); break;
    case k_single_press: single_press(e); break;
    case k_press: press(e); break;
    case k_activate:
    case k_activate_other: activate(e); break;
    case k_toggle: toggle_cycling(e); break;
    case k_toggle_other:
        set_status(e, 6);
        toggle(e);
        break;
    case k_press_apply:
    case k_press_run: press_variant(e); break;
    case k_copy_drag:
    case k_copy_drag_other: copy_drag(e); break;
    case k_key: key(e); break;
    case k_resize: e.result = pfd_edit_event(widget, k_resize, 0); break;
    default: break; /* 1010, 1011, 1028 and the rest: nothing */
    }
    if (e.result == k_dialog_failed) return e.result;
    epilogue(e);
    return e.result;
}
