// diagram_snapshot.h: a readable dump of everything a model operation may change, so
// that tests can assert "nothing changed" after a refused or declined operation.
#pragma once

#include "model/model.h"

#include <sstream>
#include <string>

namespace testsupport {

namespace snapshot_detail {

// A missing object gives "-" and one without a label gives "<blank>", so a lost reference and an
// unnamed object stay different in the dump. The length comes from label_length, and a negative
// one is taken as 0.
inline std::string label(const pfd_object *o)
{
    if (!o) return "-";
    std::string text(o->label, static_cast<size_t>(o->label_length > 0 ? o->label_length : 0));
    return text.empty() ? "<blank>" : text;
}

// Declared ahead because the two functions call each other: an object with a subdiagram lists its
// contents, and the list writes its objects.
inline void list(std::ostringstream &out, const pfd_object *first, int depth);

inline void object(std::ostringstream &out, const pfd_object *o, int depth)
{
    // The text is taken by its stored size and not up to a zero byte; a null text is written as an
    // empty one.
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << "type " << o->type << " " << label(o)
        << " text[" << (o->text ? std::string(o->text, static_cast<size_t>(o->text_size)) : "") << "] lines "
        << o->line_count << " level " << o->level << " colours " << o->line_color << "/" << o->text_color << "/"
        << o->fill_color << "\n";
    // geom holds a pfd_arrow here, and the object itself is the first segment. text_pos is read
    // from the segment object, the rest from its geometry.
    if (o->type == PFD_T_ARROW) {
        for (const pfd_object *s = o; s; s = static_cast<const pfd_arrow *>(s->geom)->next_seg) {
            const auto *a = static_cast<const pfd_arrow *>(s->geom);
            out << "    segment (" << a->tail_x << "," << a->tail_y << ")-(" << a->head_x << "," << a->head_y
                << ") tail " << label(a->tail_node) << " head " << label(a->head_node) << " join " << a->join_pos
                << " style " << static_cast<int>(a->head_style) << " text_pos " << s->text_pos << "\n";
        }
    } else if (const auto *g = static_cast<const pfd_node_geom *>(o->geom)) {
        out << "    rect " << g->left << "," << g->top << "," << g->right << "," << g->bottom << " centre " << g->cx
            << "," << g->cy << "\n";
    }
    // Entries are written in list order, so a mere reordering also counts as a change.
    for (const pfd_attachment *e = o->attachments; e; e = e->next)
        out << "    attached " << label(e->segment) << " end " << e->end << " side " << e->side << " at "
            << e->position << "\n";
    // Goes down one level with a deeper indent. Arrows are left out, so their subdiagram field
    // does not show up in the dump.
    if (o->type != PFD_T_ARROW && o->subdiagram) list(out, o->subdiagram->first, depth + 1);
}

inline void list(std::ostringstream &out, const pfd_object *first, int depth)
{
    for (const pfd_object *o = first; o; o = o->next) object(out, o, depth);
}

}  // namespace snapshot_detail

inline std::string diagram_snapshot(pfd_widget *widget)
{
    std::ostringstream out;
    // Has to run before the root list is read, and is the reason why the widget is not const. It
    // happens for every snapshot, so two of them are compared on equal terms.
    pfd_sync_view_head(widget);
    snapshot_detail::list(out, pfd_root_list(widget), 0);
    out << "on screen: " << snapshot_detail::label(widget->first_object)
        << " title: " << snapshot_detail::label(widget->title_object)
        << " current: " << snapshot_detail::label(widget->current_object) << "\n";
    const pfd_defaults *d = widget->defaults;
    out << "names:";
    for (const pfd_name_range *r = d->free_names; r; r = r->next) out << " [" << r->low << "," << r->high << "]";
    out << "\ncolours:";
    for (const pfd_color_entry *e = widget->color_table; e; e = e->next) out << " " << e->color << "x" << e->count;
    out << "\nfonts:";
    // Fonts are shown by address, so two snapshots can be compared within one run but not between
    // runs.
    for (const pfd_font_entry *e = widget->font_table; e; e = e->next)
        out << " " << static_cast<const void *>(e->font) << "x" << e->count;
    // The pool figures reveal text space taken or given up by a refused operation even when the
    // objects look the same.
    out << "\ntext pool: size " << d->text_pool.size << " top " << d->text_pool.top << " free "
        << d->text_pool.free_bytes << " garbage " << d->text_pool.garbage << "\n";
    return out.str();
}

}  // namespace testsupport
