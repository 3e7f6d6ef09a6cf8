/* stored_values.cpp: the small things save and load share: key names from
 * the host, stored numbers and names, storage messages, colour names, font
 * descriptions, and walks over a list with its sub-diagrams. */
#include "store/store_internal.h"

#include "text/fixed_text.h"

#include <math.h>
#include <string.h>

/* ---- Key names ------------------------------------------------------------------- */

const char *pfd_store_std_name(int32_t index, const char *fallback)
{
    const char *name = host_obj_std_name(index);
    // A null name and an empty one both give the fallback. The result points at the host's text or
    // at the caller's fallback; nothing is copied.
    return name && name[0] ? name : fallback;
}

const char *pfd_store_type_key(void) { return pfd_store_std_name(9, "_TYPE_"); }

/* ---- Numbers ----------------------------------------------------------------------- */

double pfd_store_missing(void)
{
    // The bit pattern is copied as it stands, since converting the integer to a double would give
    // a different number.
    const uint64_t bits = HOST_MISSING_BITS;
    double value = 0;
    memcpy(&value, &bits, sizeof value);
    return value;
}

double pfd_store_unit(double value)
{
    // The missing test has to catch NaN, which fails both comparisons and would be returned
    // unchanged. Infinity counts as missing too, so it gives 0 and not 1.
    if (pfd_store_is_missing(value) || value < 0) return 0;
    return value > 1 ? 1 : value;
}

/* ---- Names --------------------------------------------------------------------------- */

pfd_store_name pfd_store_trimmed(const char *field, int32_t capacity)
{
    return pfd_store_name{field, pfd_text_length(field, capacity)};
}

void pfd_store_fill(char *field, int32_t capacity, const char *text, int32_t length)
{
    // Blanking first pads a short text: "AB" in a field of 8 ends as AB and six blanks. It also
    // means `text` must not lie inside `field`. No terminating zero is written.
    memset(field, ' ', static_cast<size_t>(capacity));
    if (!text || length <= 0) return;
    memcpy(field, text, static_cast<size_t>(length < capacity ? length : capacity));
}

/* ---- Messages -------------------------------------------------------------------------- */

namespace {

constexpr int32_t k_group = 555;

// The argument keeps the pointer, so the text must outlive the call that issues the message.
host_arg text_arg(const char *text, int32_t length)
{
    host_arg arg = {};
    arg.type = HOST_T_CHAR;
    arg.text = text;
    arg.length = length > 0 ? length : 0;
    return arg;
}

host_arg number_arg(double value)
{
    host_arg arg = {};
    arg.type = HOST_T_NUM;
    arg.num = value;
    return arg;
}

}  // namespace

void pfd_store_message(pfd_widget *widget, int32_t number, pfd_store_name name)
{
    const host_arg arg = text_arg(name.text, name.length);
    host_msg_issue_args(widget ? widget->hwo : nullptr, k_group, number, &arg, 1);
}

void pfd_store_reject(pfd_widget *widget, int32_t number, const char *key, int32_t position, const char *item,
                      int32_t item_length)
{
    char spaced[48];
    int32_t length = static_cast<int32_t>(strlen(key));
    // The key is cut to 47 characters so that the blank after it still fits in the 48 bytes.
    if (length > static_cast<int32_t>(sizeof spaced) - 1) length = static_cast<int32_t>(sizeof spaced) - 1;
    memcpy(spaced, key, static_cast<size_t>(length));
    spaced[length++] = ' ';
    host_arg args[3] = {text_arg(spaced, length), number_arg(position), text_arg(item, item_length)};
    // The third argument is passed only when there is an item; a null `item` gives a message with
    // two.
    host_msg_issue_args(widget ? widget->hwo : nullptr, k_group, number, args, item ? 3 : 2);
}

/* ---- Lists and walks ------------------------------------------------------------------------ */

pfd_object *pfd_store_last(pfd_object *first)
{
    pfd_object *last = first;
    while (last && last->next) last = last->next;
    return last;
}

namespace {

bool enters(const pfd_store_walk *walk, const pfd_object *object)
{
    const pfd_view *view = pfd_store_view(object);
    // An empty sub-diagram is not entered: the walk would stand on null, which means its end, and
    // miss the objects that follow.
    if (!view || !view->first) return false;
    if (walk->enter == PFD_ENTER_ALL) return true;
    return walk->enter == PFD_ENTER_INLINE && !pfd_store_linked(view);
}

}  // namespace

pfd_store_walk pfd_store_walk_begin(pfd_object *first, int32_t enter, int32_t backward)
{
    pfd_store_walk walk{};
    walk.enter = enter;
    walk.backward = backward;
    // A walk may start inside a sub-diagram; remembering that list's parent keeps it from climbing
    // out into the lists above.
    walk.top = first ? first->sub_parent : nullptr;
    walk.object = backward ? pfd_store_last(first) : first;
    return walk;
}

void pfd_store_walk_next(pfd_store_walk *walk, pfd_object **climbed)
{
    if (climbed) *climbed = nullptr;
    pfd_object *object = walk->object;
    if (!object) return;
    if (enters(walk, object)) {
        pfd_object *sub = object->subdiagram->first;
        walk->object = walk->backward ? pfd_store_last(sub) : sub;
        return;
    }
    // Climbing resumes beside the parent without testing it for entry again, so no sub-diagram is
    // walked twice. With A, B in the list and C, D below B, forward gives A, B, C, D and backward
    // B, D, C, A.
    for (;;) {
        pfd_object *step = walk->backward ? object->prev : object->next;
        if (step) {
            walk->object = step;
            return;
        }
        pfd_object *parent = object->sub_parent;
        if (!parent || parent == walk->top) {
            walk->object = nullptr;
            return;
        }
        // Overwritten at each level climbed, so the outermost node remains.
        if (climbed) *climbed = parent;
        object = parent;
    }
}

void pfd_store_embedded_hidden(pfd_object *first, int32_t hidden)
{
    for (pfd_object *object = first; object; object = object->next) {
        if (object->type != PFD_T_EMBEDDED) continue;
        pfd_node_geom *geom = pfd_store_geom(object);
        if (!geom || !geom->embedded) continue;
        // Showing has no such test: every embedded object in the list gets the call. Sub-diagrams
        // are not entered.
        if (hidden && !geom->embedded->shown) continue;
        host_obj_set_hidden(geom->embedded, hidden);
    }
}

/* ---- Colours and fonts ------------------------------------------------------------------------- */

void pfd_store_color_name(host_color color, char name[PFD_COLOR_NAME])
{
    memset(name, ' ', PFD_COLOR_NAME);
    if (color == HOST_NO_COLOR) return;
    // Blanked again on failure, so that nothing the call may have written is taken for a name.
    if (host_color_name(color, name) != 0) memset(name, ' ', PFD_COLOR_NAME);
}


