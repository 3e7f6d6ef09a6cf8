/* object_info_get.cpp: _GET_INFO_ (method 7): the attributes of one object,
 * of every object a selector walks, or of the level on screen, into a host
 * list. */
#include "methods/methods.h"

#include "interact/hit.h"
#include "methods/defaults_keys.h"
#include "methods/object_info.h"
#include "model/model.h"
#include "text/fixed_text.h"

#include <cstring>

namespace {

// Answers an information request by filling a caller's list with named items. pfd_get_info checks
// the arguments, clears the list and settles on a subject: an object found by name, title, hit
// test or currency, or the level when there is none. describe then writes the common items, the
// arrow or node items, and the extended ones when the undoc default is on. For a selector walk,
// describe_by_send appends a fresh list per object and sends the widget the same method with one
// argument, which comes back through implicit_subject, so the selection and current object decide
// what is described.
pfd_arrow *arrow_of(const pfd_object *o) { return static_cast<pfd_arrow *>(o->geom); }
pfd_node_geom *geom_of(const pfd_object *o) { return static_cast<pfd_node_geom *>(o->geom); }

const char k_blank8[] = "        ";

// Labels go out without their padding, at the length pfd_text_length works out. A null object
// gives eight blanks, so an arrow end with no node still has its item in the list.
void put_label(host_list *list, const char *item, const pfd_object *o)
{
    if (!o) {
        pfd_put_text(list, item, k_blank8, 8);
        return;
    }
    pfd_put_text(list, item, o->label, pfd_text_length(o->label, o->label_length));
}

void put_color(host_list *list, const char *item, host_color color)
{
    char name[8];
    pfd_color_name8(color, name);
    pfd_put_text(list, item, name, sizeof name);
}

void put_flag(host_list *list, const char *item, uint8_t value) { pfd_put_number(list, item, value ? 1 : 0); }

/* One character item per text line, in order. */
void put_text_lines(host_list *list, const char *item, const pfd_object *o)
{
    // The loop runs one step past the last character, so the end of the text closes a line just as
    // a zero byte does. With text "ab", zero, "c" and size 4, i = 2 writes two characters from 0,
    // and i = 4 writes one character from 3. A trailing zero byte therefore adds a last item of
    // length 0. With no text the list stays in place but empty.
    host_list *lines = pfd_put_new_list(list, item);
    if (!lines || !o->text || o->text_size <= 0) return;
    int32_t start = 0;
    for (int32_t i = 0; i <= o->text_size; ++i) {
        if (i < o->text_size && o->text[i] != '\0') continue;
        host_list_set_char_at(lines, o->text + start, i - start);
        start = i + 1;
    }
}

void put_font(pfd_widget *widget, host_list *list, const pfd_object *o)
{
    host_font_desc desc;
    pfd_to_host_font_desc(widget, &o->font_desc, &desc);
    const host_list_id id = host_font_to_list(&desc);
    // A zero id means no font list was made, and then the FONT item is left out rather than set to
    // an unusable id.
    if (id) host_list_set_list(list, "FONT", 4, id);
}

void put_common(pfd_widget *widget, host_list *list, const pfd_object *o)
{
    put_label(list, "LABEL", o);
    pfd_put_number(list, "TYPE", o->type);
    // Levels are stored from 0 and reported from 1, so an object stored at level 0 shows LEVEL 1.
    // describe_level shifts in the same way.
    pfd_put_number(list, "LEVEL", o->level + 1);
    if (o->sub_parent) put_label(list, "SUB_PARENT", o->sub_parent);
    else pfd_put_text(list, "SUB_PARENT", "", 0);
    pfd_put_number(list, "STATUS", widget->defaults->interaction_status);
    put_flag(list, "GRAY", o->gray);
    put_text_lines(list, "TEXT", o);
    const char justify = pfd_reported_justification(o->justify_h);
    pfd_put_text(list, "JUSTIFY", &justify, 1);
    put_color(list, "TEXT_COLOR", o->text_color);
    put_font(widget, list, o);
    // An arrow reports its line colour here and every other type its fill colour, so COLOR depends
    // on TYPE.
    put_color(list, "COLOR", o->type == PFD_T_ARROW ? o->line_color : o->fill_color);
    pfd_put_number(list, "LWIDTH", o->line_width);
    pfd_put_number(list, "LSTYLE", o->line_style);
}

void put_points(host_list *list, const pfd_arrow *a)
{
    pfd_put_number(list, "TAILX", a->tail_x);
    pfd_put_number(list, "TAILY", a->tail_y);
    pfd_put_number(list, "HEADX", a->head_x);
    pfd_put_number(list, "HEADY", a->head_y);
}

// Expects the first segment, because it only follows next_seg forward. The points written at the
// top level are that segment's own; for an arrow with several segments the rest of the path is
// found in SEGMENTS alone.
void put_arrow(host_list *list, pfd_object *first)
{
    const pfd_arrow *a = arrow_of(first);
    put_points(list, a);
    pfd_put_number(list, "ARROW_CORNER", a->corner);
    pfd_put_number(list, "ARROW_HEAD", pfd_head_code(a->head_style));
    // SEGMENTS appears only when there is a second segment, and it then includes the first one
    // too. An arrow of three segments gives three sublists, in path order, each with its own
    // points and text.
    if (a->next_seg) {
        host_list *segments = pfd_put_new_list(list, "SEGMENTS");
        for (pfd_object *s = first; s && segments; s = arrow_of(s)->next_seg) {
            const host_list_id id = host_list_create();
            host_list *one = host_list_from_id(id);
            // If a sublist can't be created the walk stops, keeping the segments already appended.
            if (!one) break;
            put_points(one, arrow_of(s));
            put_text_lines(one, "TEXT", s);
            host_list_replace_item(segments, HOST_POS_END, nullptr, 0, id);
        }
    }
    put_label(list, "TAIL_NODE", a->tail_node);
    // The tail node is taken from the first segment, but the head node from the last, since that
    // is where the whole arrow ends.
    put_label(list, "HEAD_NODE", arrow_of(pfd_last_segment(first))->head_node);
}

void put_node(host_list *list, const pfd_object *o)
{
    const pfd_node_geom *g = geom_of(o);
    pfd_put_number(list, "X", g->cx);
    pfd_put_number(list, "Y", g->cy);
    // Size is derived from the stored edges, so top 10 and bottom 50 give HEIGHT 40, while X and Y
    // come from cx and cy rather than from a corner.
    pfd_put_number(list, "HEIGHT", g->bottom - g->top);
    pfd_put_number(list, "WIDTH", g->right - g->left);
    pfd_put_number(list, "STYPE", o->shape_style);
    pfd_put_number(list, "SWIDTH", o->style_width);
}

/* The labels of the arrows whose ends rest on an object (for an arrow, on
 * each of its segments in turn). */
void put_attachments(host_list *list, pfd_object *o)
{
    host_list *names = pfd_put_new_list(list, "ATTACHMENTS");
    if (!names) return;
    // A node gets one pass, because the step expression yields null for anything but an arrow.
    // Attachments without a segment are skipped, and repeated ones are not merged, so a label can
    // occur more than once.
    for (pfd_object *s = o; s; s = s->type == PFD_T_ARROW ? arrow_of(s)->next_seg : nullptr)
        for (const pfd_attachment *a = s->attachments; a; a = a->next)
            if (a->segment)
                host_list_set_char_at(names, a->segment->label, pfd_text_length(a->segment->label, a->segment->label_length));
}

void put_embedded_attributes(host_list *list, const pfd_node_geom *g)
{
    // The empty RGATTR list is added before the embedded object is looked at, so the item is there
    // even when no object can fill it.
    host_list *attributes = pfd_put_new_list(list, "RGATTR");
    if (!attributes || !g->embedded || !g->embedded->list) return;
    host_arg arg = {};
    arg.type = HOST_T_LIST;
    arg.list = host_list_id_of(attributes);
    // The embedded object writes its properties straight into the list just created, whose id is
    // passed as the single argument. The 16 is the length of the method name and must change with
    // it.
    host_obj_send_args(g->embedded->list, "_GET_PROPERTIES_", 16, &arg, 1, 0);
}

void put_extended(host_list *list, pfd_object *o)
{
    put_flag(list, "SELECTED", pfd_is_selected(o));
    put_flag(list, "DRILLABLE", o->drillable);
    put_flag(list, "REMOVEABLE", o->removeable);
    put_flag(list, "EDITABLE", o->editable);
    put_flag(list, "MOVEABLE", o->moveable);
    put_flag(list, "COPYABLE", o->copyable);
    put_flag(list, "GROWABLE", o->growable);
    put_flag(list, "PASTEABLE", o->pasteable);
    put_flag(list, "TRCKHOT", o->trckhot);
    if (o->type == PFD_T_ARROW) {
        const pfd_arrow *a = arrow_of(o);
        pfd_put_number(list, "ARROW_LENGTH", a->arrow_length);
        pfd_put_number(list, "ARROW_WIDTH", a->arrow_width);
        pfd_put_number(list, "ARROW_TYPE", a->arrow_type);
        put_attachments(list, o);
    } else {
        const pfd_node_geom *g = geom_of(o);
        put_flag(list, "SUBDIAGRAM", o->subdiagram != nullptr);
        put_attachments(list, o);
        if (o->type == PFD_T_EMBEDDED) put_embedded_attributes(list, g);
        // The stored id must be non-zero and still resolve to a list; otherwise USER_DATA is left
        // out. The contents are copied into a new list instead of handing out the node's own id.
        if (g->user_data && host_list_from_id(g->user_data)) {
            host_list *copy = pfd_put_new_list(list, "USER_DATA");
            if (copy) host_list_copy(host_list_from_id(g->user_data), copy);
        }
    }
    pfd_put_number(list, "MAX_IN", o->max_in);
    pfd_put_number(list, "MAX_OUT", o->max_out);
}

void describe(pfd_widget *widget, host_list *list, pfd_object *object)
{
    // Any segment of an arrow may have been hit or named, so the description is moved to the first
    // one before put_arrow walks the chain.
    pfd_object *o = pfd_first_of(object);
    put_common(widget, list, o);
    if (o->type == PFD_T_ARROW) put_arrow(list, o);
    else put_node(list, o);
    if (widget->defaults->undoc) put_extended(list, o);
}

void describe_level(pfd_widget *widget, host_list *list)
{
    pfd_put_number(list, "LEVEL", widget->defaults->level + 1);
    if (widget->view_node) put_label(list, "SUB_PARENT", widget->view_node);
    else pfd_put_text(list, "SUB_PARENT", "", 0);
    // The level has no object type, so TYPE is written as 0.
    pfd_put_number(list, "TYPE", 0);
    pfd_put_number(list, "STATUS", widget->defaults->interaction_status);
}

/* One new list per object, appended to the target list, filled by the
 * widget's own _GET_INFO_ with the object current. */
int32_t describe_by_send(pfd_widget *widget, pfd_object *, void *context)
{
    host_list *target = static_cast<host_list *>(context);
    const host_list_id id = host_list_create();
    if (!id) return PFD_RC_HANDLED;
    // The new list is attached before it is filled, so its place in the target follows the order
    // of the walk.
    host_list_replace_item(target, HOST_POS_END, nullptr, 0, id);
    host_arg arg = {};
    arg.type = HOST_T_LIST;
    arg.list = id;
    // Sending one argument keeps the nested call out of the selector branch, so it describes a
    // single subject and doesn't start another walk.
    return pfd_send_self(widget, "_GET_INFO_", &arg, 1);
}

/* With no name (1 or 3 arguments) the current object is described, unless
 * a selection or an open drill marker makes the level the subject. */
pfd_object *implicit_subject(pfd_widget *widget)
{
    const pfd_defaults *d = widget->defaults;
    // A null result makes pfd_get_info describe the level. The same happens further down when
    // there is no current object.
    if (widget->selection_count > 0) return nullptr;
    if (d->interaction_status == 99 && widget->view_node) return nullptr;
    return widget->current_object;
}

} // namespace

// Takes a list, then optionally a name, then x and y. Three arguments are treated like one, though
// the name must still be valid.
int32_t pfd_get_info(pfd_widget *widget, host_args *args)
{
    host_arg_out outs[4] = {pfd_arg(HOST_T_LIST), pfd_arg(HOST_T_CHAR), pfd_arg(HOST_T_NUM), pfd_arg(HOST_T_NUM)};
    int32_t given = 0;
    if (const int32_t rc = pfd_fetch(args, 1, 4, &given, outs, 4); rc != HOST_OK) return rc;
    pfd_name name;
    if (given >= 2 && pfd_take_name(outs[1].text, outs[1].length, &name) != PFD_RC_HANDLED) return PFD_RC_BAD_VALUE;
    host_list *target = host_list_from_id(outs[0].list);
    if (!target) return PFD_RC_BAD_VALUE;
    // Clearing waits until the arguments have been accepted, so a rejected call leaves the
    // caller's list as it was.
    host_list_clear(target);

    pfd_object *subject = nullptr;
    if (given == 2) {
        const pfd_selector selector = pfd_selector_of(&name, true);
        if (selector == PFD_SEL_ALL || selector == PFD_SEL_ROOT || selector == PFD_SEL_CURRENT ||
            selector == PFD_SEL_SELECTED) {
            int32_t visited = 0;
            pfd_visit_selected_objects(widget, selector, describe_by_send, target, &visited);
            // A walk that visits nothing, such as SELECTED with no selection, falls back to the
            // level, so the target then holds plain items instead of one sublist per object.
            if (visited == 0) describe_level(widget, target);
            return PFD_RC_HANDLED;
        }
        // Only the title and plain names are resolved here. Any other selector leaves subject null
        // and ends in the level description, as does a name that matches no object.
        if (selector == PFD_SEL_TITLE) subject = pfd_shown_title(widget);
        else if (selector == PFD_SEL_NONE) subject = pfd_object_named(widget, &name);
    } else if (given == 4) {
        double x = 0, y = 0;
        // Coordinates count only with the name _CURSOR_ and when both convert to numbers;
        // otherwise the level is described.
        if (pfd_name_is(&name, "_CURSOR_") && pfd_arg_number(outs[2], &x) && pfd_arg_number(outs[3], &y)) {
            // A host point holds 16-bit coordinates, so x and y have to lie within -32768 to 32767
            // to keep their value.
            const host_point at = {static_cast<int16_t>(pfd_trunc32(x)), static_cast<int16_t>(pfd_trunc32(y))};
            subject = pfd_hit_test(widget, PFD_HIT_ANY, widget->first_object, at, nullptr);
        }
    } else {
        subject = implicit_subject(widget);
    }
    if (subject) describe(widget, target, subject);
    else describe_level(widget, target);
    return PFD_RC_HANDLED;
}
