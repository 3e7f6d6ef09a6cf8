/* lookup.cpp: finding an object by label and a node by its embedded host
 * object, over the whole diagram: the root list in order and each node's
 * sub-diagram right after the node. */
#include "model/lifecycle_internal.h"
#include "text/fixed_text.h"

#include <string.h>

namespace {

/* A label being looked for, trimmed once so that each object costs a
 * length test and (rarely) a byte compare. */
struct wanted_label {
    const char *text;
    int32_t length;  /* without trailing blanks */
};

bool blanks_only(const char *text, int32_t length)
{
    for (int32_t i = 0; i < length; ++i)
        if (text[i] != ' ') return false;
    return true;
}

bool has_label(const pfd_object *object, const wanted_label &wanted)
{
    int32_t length = object->label_length;
    if (length > PFD_LABEL_LEN) length = PFD_LABEL_LEN;
    if (length < wanted.length) return false;
    if (object->label[0] != wanted.text[0]) return false;
    if (memcmp(object->label, wanted.text, static_cast<size_t>(wanted.length)) != 0) return false;
    return blanks_only(object->label + wanted.length, length - wanted.length);
}

/* Every object of the diagram, with the on-screen list reachable from the
 * root through its node's view. */
pfd_walk walk_diagram(pfd_widget *widget)
{
    pfd_sync_view_head(widget);
    return pfd_walk_start(pfd_root_list(widget));
}

}  // namespace

/* A label with more significant characters than a label can hold matches
 * nothing; neither does an empty one (blank labels are "no name"). */
pfd_object *pfd_find_by_label(pfd_widget *widget, const char *label, int32_t length)
{
    if (!widget) return nullptr;
    const wanted_label wanted{label, pfd_text_length(label, length)};
    if (wanted.length <= 0 || wanted.length > PFD_LABEL_LEN) return nullptr;

    for (pfd_walk walk = walk_diagram(widget); walk.object; pfd_walk_advance(&walk))
        if (has_label(walk.object, wanted)) return walk.object;
    return nullptr;
}

pfd_object *pfd_find_by_host_object(pfd_widget *widget, const host_object *object)
{
    if (!widget || !object) return nullptr;
    for (pfd_walk walk = walk_diagram(widget); walk.object; pfd_walk_advance(&walk)) {
        if (walk.object->type == PFD_T_TEXT) continue;
        const pfd_node_geom *geom = pfd_geom_of(walk.object);
        if (geom && geom->embedded == object) return walk.object;
    }
    return nullptr;
}
