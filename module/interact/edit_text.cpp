/* edit_text.cpp: the edit-mode events that start, feed and end in-place
 * text editing: keys (event 1009) and a double click on an object's text. */
#include "interact/edit_text.h"

#include "interact/hit.h"
#include "interact/hit_object.h"
#include "text/label_edit.h"

namespace {

enum {
    k_characters = 0,
    k_up = 1,
    k_right = 4,
    k_new_line = 5,
    k_next_object = 6,
    k_previous_object = 7,
    k_host_moves_first = 8,
    k_host_moves_last = 11,
    k_deletions_first = 12,
    k_deletions_last = 18,
    k_tab = 19,
    k_insert_on = 24,
    k_insert_off = 25
};

bool changes_text(int32_t key)
{
    return key == k_characters || key == k_new_line || key == k_tab ||
           (key >= k_deletions_first && key <= k_deletions_last);
}

bool moves_caret(int32_t key)
{
    return (key >= k_up && key <= k_right) || (key >= k_host_moves_first && key <= k_host_moves_last) ||
           key == k_insert_on || key == k_insert_off;
}

void key_while_editing(pfd_widget *widget, int32_t key)
{
    if (changes_text(key))
        pfd_label_key(widget);
    else if (moves_caret(key))
        pfd_caret_key(widget, key);
    else if (key == k_next_object || key == k_previous_object)
        pfd_label_end(widget);
}

/* A character typed at the one current object starts editing its text. */
void start_typing(pfd_widget *widget)
{
    if (widget->selection_count >= 1) return;
    pfd_object *target = widget->current_object;
    if (!target || !target->editable) return;
    pfd_label_begin(widget);
    if (!widget->label_edit) return;
    /* The host had no buffer when the key came: the editor puts it in. */
    widget->caret.unapplied = 1;
    pfd_label_key(widget);
}

}  // namespace

int32_t pfd_event_keeps_editing(int32_t code)
{
    return code == 1009 || code == 1010 || code == 1011 || code == 1024 || code == 1031;
}

void pfd_edit_key(pfd_widget *widget)
{
    if (!widget || !widget->defaults) return;
    const host_event *event = host_evt_current();
    const int32_t key = event ? event->key_class : k_characters;
    if (event) widget->caret.insert = event->insert != 0;
    if (widget->label_edit) {
        key_while_editing(widget, key);
        return;
    }
    if (key == k_characters) start_typing(widget);
}

void pfd_edit_text_click(pfd_widget *widget)
{
    if (!widget || !widget->defaults) return;
    pfd_object *hit = pfd_hit_test(widget, PFD_HIT_ANY, widget->first_object, widget->pointer, nullptr);
    if (!hit || !hit->editable) return;
    if (pfd_text_hit(widget, hit, widget->pointer)) {
        widget->current_object = hit;
        widget->caret.object = hit;  /* the caret the hit placed is for this object */
        widget->caret.line_record = nullptr;
        pfd_label_begin(widget);
        return;
    }
    if (hit->type == PFD_T_ARROW && !hit->text) pfd_arrow_text_spot(widget, hit, widget->pointer);
}
