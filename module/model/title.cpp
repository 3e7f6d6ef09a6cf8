/* title.cpp: creating the title object (type 22) of the view on screen:
 * its place, its one line of text ("Main diagram" at the top level, the
 * parent's title and the node's text in a sub-diagram) and its rectangle. */
#include "draw/draw.h"
#include "model/lifecycle_internal.h"
#include "text/fixed_text.h"
#include "text/label_layout.h"

namespace {

constexpr int32_t k_title_group = 555;
constexpr int32_t k_title_message = 301;
constexpr int32_t k_title_max = 40;  /* characters of the top-level title */
constexpr char k_joint[] = {' ', '/', ' '};
constexpr int32_t k_joint_length = 3;

bool can_draw(const pfd_widget *widget)
{
    return widget->draw_device && !(widget->draw_device->flags & HOST_DEV_CANNOT_DRAW);
}

int64_t at_least_one(int32_t value) { return value > 0 ? value : 1; }

/* The title's top-left: right of where the palette sits, on the snap grid. */
void title_position(const pfd_defaults *d, int32_t *x, int32_t *y)
{
    const int64_t s = at_least_one(d->snap);
    const int64_t g = at_least_one(d->grid);
    *x = static_cast<int32_t>(s * ((s / 2 + g * (35 / g + 1)) / s));
    *y = static_cast<int32_t>(2 * s);
}

pfd_object *title_in_list(pfd_object *first)
{
    for (pfd_object *object = first; object; object = object->next)
        if (object->type == PFD_T_TITLE) return object;
    return nullptr;
}

/* The title of the view whose list holds `node`. */
pfd_object *title_of_view_holding(pfd_object *node)
{
    pfd_object *first = node;
    while (first->prev) first = first->prev;
    return title_in_list(first);
}

int32_t run_length(const pfd_object *object) { return object && object->text && object->text_size > 0 ? object->text_size : 0; }

bool make_room(pfd_widget *widget, int64_t length)
{
    if (length > INT32_MAX) return false;
    if (length <= widget->defaults->text_pool.free_bytes) return true;
    return pfd_text_reserve(widget, nullptr, static_cast<int32_t>(length)) == 0;
}

/* Top level: the host's title message. */
bool write_main_title(pfd_widget *widget, pfd_object *title)
{
    char text[k_title_max];
    int32_t length = host_msg_text(k_title_group, k_title_message, text, k_title_max);
    if (length < 0) length = 0;
    if (length > k_title_max) length = k_title_max;
    if (!make_room(widget, length)) return false;
    pfd_text_append(widget, title, text, length);
    return true;
}

/* Sub-diagram: "<parent title> / <node text>", or "*" for a node without
 * text; line separators become blanks. The lengths are taken before the
 * reserve and the texts after it, since a reserve moves every run. */
bool write_sub_title(pfd_widget *widget, pfd_object *title, pfd_object *node)
{
    pfd_object *parent_title = title_of_view_holding(node);
    const int32_t parent_length = run_length(parent_title);
    const int32_t node_length = run_length(node);
    const int64_t total = static_cast<int64_t>(parent_length) + (parent_title ? k_joint_length : 0) +
                          (node_length > 0 ? node_length : 1);
    if (!make_room(widget, total)) return false;

    if (parent_length > 0) pfd_text_append(widget, title, parent_title->text, parent_length);
    if (parent_title) pfd_text_append(widget, title, k_joint, k_joint_length);
    if (node_length > 0)
        pfd_text_append(widget, title, node->text, node_length);
    else
        pfd_text_append(widget, title, "*", 1);
    pfd_text_replace_byte(title->text, title->text_size, '\0', ' ');
    return true;
}

/* The title font replaces the current font the node was made with. */
bool take_title_font(pfd_widget *widget, pfd_object *title)
{
    pfd_defaults *d = widget->defaults;
    pfd_font_entry *entry = pfd_font_ref(widget, d->title_font);
    if (!entry) return false;
    if (title->font_ref) pfd_font_unref(widget, title->font);
    title->font = d->title_font;
    title->font_desc = d->title_font_desc;
    title->font_ref = entry;
    return true;
}

void give_one_line(pfd_object *title, pfd_text_line *line)
{
    line->start = 0;
    line->end = title->text_size;
    line->length = title->text_size;
    title->first_line = title->last_line = line;
    title->line_count = 1;
    title->layout_dirty = 1;
}

/* Without drawing, the laid-out text decides the title's rectangle. */
void take_layout_extent(pfd_widget *widget, pfd_object *title)
{
    pfd_label_layout(widget, title);
    pfd_node_geom *geom = pfd_geom_of(title);
    geom->left = title->extent[0];
    geom->top = title->extent[1];
    geom->right = title->extent[2];
    geom->bottom = title->extent[3];
    geom->cx = pfd_clamp16((static_cast<int32_t>(geom->left) + geom->right) / 2);
    geom->cy = pfd_clamp16((static_cast<int32_t>(geom->top) + geom->bottom) / 2);
    for (int i = 0; i < 4; ++i) title->rect[i] = title->extent[i];
}

}  // namespace

void pfd_create_title(pfd_widget *widget, pfd_object *parent, int32_t draw_now)
{
    if (!widget || !widget->defaults) return;
    pfd_defaults *d = widget->defaults;
    if (!d->title_on || !can_draw(widget)) {
        widget->title_object = nullptr;
        return;
    }
    if (widget->title_object) return;
    if (pfd_object *existing = title_in_list(widget->first_object)) {
        widget->title_object = existing;
        return;
    }

    auto *line = static_cast<pfd_text_line *>(pfd_alloc(d, PFD_REC_TEXT_LINE));
    if (!line) return;
    int32_t x = 0, y = 0;
    title_position(d, &x, &y);
    pfd_object *title = pfd_create_node(widget, PFD_T_TITLE, x, y, 0, 0);
    if (!title) {
        pfd_free_record(d, PFD_REC_TEXT_LINE, line);
        return;
    }
    title->first_line = line;  // discarded with the title from here on
    const bool written = take_title_font(widget, title) &&
                         (parent ? write_sub_title(widget, title, parent) : write_main_title(widget, title));
    if (!written) {
        pfd_discard_new_object(widget, title);
        return;
    }

    give_one_line(title, line);
    title->justify_h = 'L';
    title->justify_v = 'U';
    title->draw_state = PFD_DRAW_NORMAL;
    pfd_list_push_front(widget, title);
    widget->title_object = title;
    if (parent && parent->type != PFD_T_ARROW && parent->subdiagram) parent->subdiagram->title = title;

    if (draw_now)
        pfd_draw_object(widget, title, PFD_DRAW_NORMAL, 1);
    else
        take_layout_extent(widget, title);
}
