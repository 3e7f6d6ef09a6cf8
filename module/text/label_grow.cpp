/* label_grow.cpp: a node growing to hold the text typed into it. After each
 * key the node is measured against its laid-out lines: typing that brings
 * the caret line within 4 snap steps of the node's width, a new line that
 * fills it across or leaves no room for one more line, or a deletion that
 * leaves a line as wide as the node make it grow about its centre, in whole
 * snap steps with a margin of 3 steps beside the widest line and room for
 * one line more than it holds. A node never shrinks while typing. */
#include "text/label_edit_internal.h"

#include "model/model.h"

#include <stdint.h>

namespace {

enum { k_characters = 0, k_new_line = 5, k_delete_first = 12, k_delete_last = 18 };

enum { k_margin_steps = 3, k_typing_steps = 4, k_text_margin = 10 };

bool grows_with_text(const pfd_object *object)
{
    return object->geom && object->type != PFD_T_ARROW && object->type != PFD_T_TEXT &&
           object->type != PFD_T_TITLE && object->type != PFD_T_EMBEDDED;
}

int64_t widest_line(const pfd_object *object)
{
    int64_t widest = 0;
    for (const pfd_text_line *line = object->first_line; line; line = line->next)
        if (line->width > widest) widest = line->width;
    return widest;
}

/* The height of one line of the object's laid-out text. */
int64_t line_height(const pfd_object *object, const pfd_text_line *caret_line)
{
    const pfd_text_line *line = caret_line ? caret_line : object->first_line;
    return line ? static_cast<int64_t>(line->ascent) + line->descent : 0;
}

int32_t half_size(int64_t value) { return value > INT16_MAX ? INT16_MAX : static_cast<int32_t>(value); }

}  // namespace

void pfd_edit_grow_node(pfd_widget *widget, pfd_object *object, int32_t key_class, const pfd_text_line *caret_line)
{
    if (!widget || !widget->defaults || !object || !grows_with_text(object)) return;
    const pfd_node_geom *g = static_cast<const pfd_node_geom *>(object->geom);
    const int64_t width = static_cast<int64_t>(g->right) - g->left;
    const int64_t height = static_cast<int64_t>(g->bottom) - g->top;
    const int64_t snap = widget->defaults->snap > 0 ? widget->defaults->snap : 1;
    const int64_t widest = widest_line(object);
    /* The text's height with room for one more line, and its margins. */
    const int64_t text_height = line_height(object, caret_line) * (static_cast<int64_t>(object->line_count) + 1) +
                                k_text_margin;

    bool wider = false, taller = false;
    if (key_class == k_characters) {
        wider = caret_line && caret_line->width + k_typing_steps * snap > width;
    } else if (key_class == k_new_line) {
        wider = widest >= width;
        taller = text_height > height;
    } else if (key_class >= k_delete_first && key_class <= k_delete_last) {
        wider = widest >= width;
    }
    if (!wider && !taller) return;

    int64_t half_width = snap * (widest / 2 / snap + k_margin_steps);
    int64_t half_height = snap * ((snap + text_height) / 2 / snap);
    if (static_cast<const pfd_node_geom *>(object->geom)->square) {
        half_width = half_height = half_width > half_height ? half_width : half_height;
        wider = taller = true;
    }
    pfd_grow_node(widget, object, wider ? half_size(half_width) : 0, taller ? half_size(half_height) : 0,
                  pfd_edit_can_draw(widget));
}
