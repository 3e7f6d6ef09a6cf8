/* list_writer.cpp: the list form: one host list per object record (a node,
 * or each segment of an arrow), appended to the diagram list under its
 * sequence number, with its keys in the stored order. */
#include "store/store_internal.h"

#include "text/fixed_text.h"

#include <string.h>

namespace {

/* The item being written. A failed write is kept in the record and the item
 * goes on, so that one refusal does not leave a half-written item unnoticed. */
struct item_writer {
    // Shared by all items of one write: it holds the target list, the kept failure and the running
    // counts, so the const methods here still change it through this pointer.
    pfd_write_record *record;
    host_list *item;

    void num(const char *key, double value) const
    {
        pfd_write_failed(record, host_list_set_num(item, key, HOST_NAME_NUL, value));
    }
    void text(const char *key, const char *value, int32_t length) const
    {
        // A negative length is cut to 0, so the key is still written, with empty text.
        pfd_write_failed(record, host_list_set_char(item, key, HOST_NAME_NUL, value, length > 0 ? length : 0));
    }
    void sub_list(const char *key, host_list_id value) const
    {
        // Counted before the host is asked, so a refused sub-list is in the count too.
        ++record->sub_lists;
        pfd_write_failed(record, host_list_set_list(item, key, HOST_NAME_NUL, value));
    }
    void color(const char *key, host_color value) const
    {
        char name[PFD_COLOR_NAME];
        pfd_store_color_name(value, name);
        text(key, name, PFD_COLOR_NAME);
    }
    // Any nonzero byte is stored as 1, so a reader meets only 0 or 1.
    void flag(const char *key, uint8_t value) const { num(key, value ? 1 : 0); }
};

/* A new empty item list, or null (failure kept) when the host refuses. */
host_list *new_item(pfd_write_record *record, host_list_id *id)
{
    *id = host_list_create();
    // A refused create and an id that gives no list both end as null with the same failure kept;
    // the caller must then stop, as there is no item to fill.
    host_list *item = *id > 0 ? host_list_from_id(*id) : nullptr;
    if (!item) pfd_write_failed(record, HOST_E_NOMEM);
    return item;
}

void append_item(pfd_write_record *record, host_list_id id)
{
    char name[PFD_INT_TEXT_MAX];
    // The counter goes up first, so a record standing at 4 names this item "5". The number is used
    // up even if the append is refused.
    const int32_t length = pfd_int_text(++record->item, name);
    const int32_t rc = host_list_replace_item(record->target, HOST_POS_END, name, length, id);
    if (rc != 0) {
        // A refused item was not taken into the target list, so it is still owned here and has to
        // be deleted; after a successful append the id must be left alone.
        pfd_write_failed(record, rc);
        host_list_delete(id);
    }
}

/* ---- Keys shared by nodes and arrows ----------------------------------------------------- */

void write_lines(const item_writer &w, const pfd_object *object, bool arrow)
{
    // Without text lines the item gets no count, no line keys and, for an arrow, no text position
    // either.
    if (object->line_count <= 0) return;
    w.num("_NTEXT_", object->line_count);
    char key[16] = "_TEXT";
    int32_t offset = 0;
    for (int32_t j = 1; j <= object->line_count; ++j) {
        // The digits start at index 5, right after "_TEXT". For j = 12 the closing underscore
        // lands at index 7 and the terminator at 8, giving "_TEXT12_"; the 16 bytes leave room for
        // nine digits.
        const int32_t digits = pfd_int_text(j, key + 5);
        key[5 + digits] = '_';
        key[6 + digits] = '\0';
        // The offset carries over from call to call, so the lines must be fetched in order from
        // the first, once each.
        const pfd_store_name line = pfd_store_next_line(object, &offset);
        w.text(key, line.text, pfd_text_length(line.text, line.length));
    }
    if (arrow) w.num("_TPOS_", pfd_store_unit(object->text_pos));
}

void write_justification(const item_writer &w, const pfd_object *object)
{
    // Vertical letter first, then horizontal. There is no terminator, so the length 2 has to be
    // passed.
    const char letters[2] = {object->justify_v, object->justify_h};
    w.text("_JTEXT_", letters, 2);
}

void write_font(const item_writer &w, const pfd_object *object)
{
    if (!pfd_store_own_font(object)) return;
    host_font_desc desc;
    pfd_font_desc_to_host(&object->font_desc, &desc);
    const host_list_id list = host_font_to_list(&desc);
    if (list <= 0) {
        // A negative result is the host's own error code and is kept as it is; 0 carries no code,
        // so out of memory is recorded in its place.
        pfd_write_failed(w.record, list < 0 ? list : HOST_E_NOMEM);
        return;
    }
    w.sub_list("_FATTR_", list);
}

/* Extension of the stored keys: the note lines go with the object, so that
 * notes survive a save in the list form as they do in the table form. */
void write_notes(const item_writer &w, const pfd_object *object)
{
    const int32_t count = pfd_store_note_count(object);
    char key[] = "_NOTE0_";
    for (int32_t j = 1; j <= count; ++j) {
        // Only one digit is replaced, so "_NOTE0_" becomes "_NOTE3_" for j = 3. This holds for
        // counts up to 9; a tenth note would need a longer key.
        key[5] = static_cast<char>('0' + j);
        const char *line = object->notes + j * PFD_NOTE_LINE;
        w.text(key, line, pfd_text_length(line, PFD_NOTE_LINE));
    }
}

void write_limits(const item_writer &w, const pfd_object *object)
{
    w.flag("_PASTEABLE_", object->pasteable);
    w.flag("_TRCKHOT_", object->trckhot);
    w.num("_MAX_IN_", object->max_in);
    w.num("_MAX_OUT_", object->max_out);
}

void write_label(const item_writer &w, const pfd_object *object)
{
    // Has to live until the label is written, since the returned name may point into it.
    char buffer[PFD_LABEL_LEN];
    const pfd_store_name label = pfd_stored_label(object, buffer);
    w.text("_LABEL_", label.text, label.length);
}

/* ---- Node-only keys ------------------------------------------------------------------------- */

void write_link(const item_writer &w, const pfd_object *node)
{
    const pfd_view *view = pfd_store_view(node);
    // Only a sub-diagram kept in its own entry is named here, and only when that name is not
    // blank; an inline one is tied by its view number instead.
    if (!pfd_store_linked(view) || pfd_text_all(' ', view->in_name, PFD_NAME_LEN)) return;
    w.text("_LINK_", view->in_name, PFD_NAME_LEN);
}

bool default_justification(const pfd_widget *widget, const pfd_object *node)
{
    const pfd_defaults *d = widget->defaults;
    // Both letters must match: a node that differs only in justify_v still gets the full pair
    // written.
    return node->justify_h == d->justify_h && node->justify_v == d->justify_v;
}

void write_embedded_properties(const item_writer &w, const pfd_object *node)
{
    const pfd_node_geom *geom = pfd_store_geom(node);
    // Left out while the widget is saving, so the embedded object is asked for its properties only
    // when the list is built for another purpose.
    if (node->type != PFD_T_EMBEDDED || !geom || !geom->embedded || w.record->widget->saving) return;
    const host_list_id properties = host_list_create();
    if (properties <= 0) {
        pfd_write_failed(w.record, HOST_E_NOMEM);
        return;
    }
    host_arg arg = {};
    arg.type = HOST_T_LIST;
    arg.list = properties;
    static const char k_method[] = "_GET_PROPERTIES_";
    // The object fills the list handed over as the single argument, so the list must exist before
    // the call and is attached after it.
    host_obj_send_args(geom->embedded->list, k_method, static_cast<int32_t>(sizeof k_method - 1), &arg, 1, 0);
    w.sub_list("_RGATTR_", properties);
}

void write_user_data(const item_writer &w, const pfd_object *node)
{
    const pfd_node_geom *geom = pfd_store_geom(node);
    host_list *source = geom && geom->user_data ? host_list_from_id(geom->user_data) : nullptr;
    if (!source) return;
    // The item gets a list of its own, so that the node keeps its user data whatever later happens
    // to the written item.
    const host_list_id copy = host_list_create();
    host_list *target = copy > 0 ? host_list_from_id(copy) : nullptr;
    if (!target) {
        pfd_write_failed(w.record, HOST_E_NOMEM);
        return;
    }
    pfd_write_failed(w.record, host_list_copy(source, target));
    w.sub_list("_USER_DATA_", copy);
}

void write_node_permissions(const item_writer &w, const pfd_object *node)
{
    w.flag("_DRILLABLE_", node->drillable);
    w.flag("_REMOVEABLE_", node->removeable);
    w.flag("_EDITABLE_", node->editable);
    w.flag("_MOVEABLE_", node->moveable);
    w.flag("_COPYABLE_", node->copyable);
    w.flag("_GROWABLE_", node->growable);
    write_limits(w, node);
    write_user_data(w, node);
}

}  // namespace

/* ---- Nodes ---------------------------------------------------------------------------------- */

void pfd_write_list_node(pfd_write_record *record, pfd_object *node)
{
    host_list_id id = 0;
    host_list *item = new_item(record, &id);
    if (!item) return;
    const item_writer w{record, item};
    pfd_widget *widget = record->widget;

    w.num("_VUE_", node->view);
    // Numbering leaves 0 for a node without a sub-diagram. In a save the view counter starts at 1,
    // so the first inline sub-diagram is number 2.
    if (record->with_subdiagrams && node->subview != 0) w.num("_SUBVUE_", node->subview);
    write_link(w, node);
    w.num("_ID_", node->id);
    w.num(record->type_key, node->type);
    write_label(w, node);
    w.num("_LEVEL_", node->level);
    write_lines(w, node, false);
    if (!default_justification(widget, node)) write_justification(w, node);
    write_font(w, node);
    w.num("_LWIDTH_", node->line_width);
    w.num("_LSTYLE_", node->line_style);
    w.num("_STYPE_", node->shape_style);
    w.num("_SWIDTH_", node->style_width);
    w.color("_LCOLOR_", node->line_color);
    w.color("_ICOLOR_", node->fill_color);
    w.color("_SCOLOR_", node->s_color);
    w.color("_XCOLOR_", node->x_color);
    w.color("_ZCOLOR_", node->z_color);
    w.color("_TCOLOR_", node->text_color);
    double rect[4];
    // Takes the record as well, which carries the scroll origin that pfd_write_list_form keeps in
    // step with the view being written.
    pfd_stored_rect(record, node, rect);
    w.num("_X1_", rect[0]);
    w.num("_Y1_", rect[1]);
    w.num("_X2_", rect[2]);
    w.num("_Y2_", rect[3]);
    write_embedded_properties(w, node);
    if (widget->defaults->undoc) write_node_permissions(w, node);
    write_notes(w, node);
    // Comes last, when all keys are set; a refused append deletes the list, so the item must not
    // be touched afterwards.
    append_item(record, id);
}

/* ---- Arrows ---------------------------------------------------------------------------------- */

namespace {

// Builds one item from two objects: view, level, label, line look and permissions come from the
// first segment and repeat in every item, while id, text, font, justification, ends and notes are
// the segment's own.
void write_segment(pfd_write_record *record, const pfd_object *first, const pfd_object *segment)
{
    host_list_id id = 0;
    host_list *item = new_item(record, &id);
    if (!item) return;
    const item_writer w{record, item};
    const pfd_arrow *arrow = pfd_store_arrow(segment);

    w.num("_VUE_", first->view);
    w.num("_ID_", segment->id);
    w.num(record->type_key, PFD_T_ARROW);
    w.num("_LEVEL_", first->level);
    write_label(w, first);
    write_lines(w, segment, true);
    write_font(w, segment);
    write_justification(w, segment);
    w.num("_LWIDTH_", first->line_width);
    w.num("_LSTYLE_", first->line_style);
    w.color("_LCOLOR_", first->line_color);
    w.color("_TCOLOR_", first->text_color);
    w.num("_CORNER_", arrow->corner);
    // An unset head style is written as a blank, so the key always holds one printable place.
    const char head = arrow->head_style ? arrow->head_style : ' ';
    w.text("_HEAD_", &head, 1);
    // pfd_fill_end_ids must have run after numbering: an end without a node holds the neighbouring
    // segment's id, or -1 when there is none, which is stored as missing. In a chain 4, 5, 6 with
    // no nodes inside, segment 5 has head 6 and tail 4.
    w.num("_HID_", arrow->head_id == -1 ? pfd_store_missing() : arrow->head_id);
    w.num("_TID_", arrow->tail_id == -1 ? pfd_store_missing() : arrow->tail_id);
    w.num("_X1_", arrow->head_x);
    w.num("_Y1_", arrow->head_y);
    w.num("_X2_", arrow->tail_x);
    w.num("_Y2_", arrow->tail_y);
    if (arrow->join_pos != 0) w.num("_APOS_", pfd_store_unit(arrow->join_pos));
    if (record->widget->defaults->undoc) {
        w.flag("_REMOVEABLE_", first->removeable);
        w.flag("_EDITABLE_", first->editable);
        w.flag("_MOVEABLE_", first->moveable);
        w.flag("_COPYABLE_", first->copyable);
        write_limits(w, first);
    }
    write_notes(w, segment);
    append_item(record, id);
}

}  // namespace

void pfd_write_list_arrow(pfd_write_record *record, pfd_object *first)
{
    // Follows the chain from its first segment, the order in which numbering gave out the ids.
    for (const pfd_object *segment = first; segment; segment = pfd_store_next_segment(segment))
        write_segment(record, first, segment);
}

/* ---- A whole list ----------------------------------------------------------------------------- */

void pfd_write_list_form(pfd_write_record *record, pfd_object *first)
{
    // The loop overwrites the record's scroll origin for each view, so the caller's values are
    // kept for the top list and put back at the end.
    const int16_t top_x = record->scroll_x, top_y = record->scroll_y;
    const int32_t enter = record->with_subdiagrams ? PFD_ENTER_INLINE : PFD_ENTER_NONE;
    // The same kind of walk as in numbering, so items are appended in the order their ids were
    // given.
    pfd_store_walk walk = pfd_store_walk_begin(first, enter, 1);
    while (pfd_object *object = walk.object) {
        if (object->type == PFD_T_ARROW)
            pfd_write_list_arrow(record, object);
        else
            pfd_write_list_node(record, object);
        pfd_object *climbed = nullptr;
        pfd_store_walk_next(&walk, &climbed);
        const pfd_object *now = walk.object;
        if (!now) break;
        /* The scroll origin of the view the walk now stands in. */
        const pfd_object *parent = now->sub_parent;
        // An object of the top list has the walk's top as parent and uses the saved origin.
        // Entering a sub-diagram scrolled to 30, 10 sets 30, 10; climbing out brings the outer
        // origin back.
        const pfd_view *view = parent != walk.top ? pfd_store_view(parent) : nullptr;
        record->scroll_x = view ? view->scroll_x : top_x;
        record->scroll_y = view ? view->scroll_y : top_y;
    }
    record->scroll_x = top_x;
    record->scroll_y = top_y;
}
