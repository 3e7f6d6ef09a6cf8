/* defaults_update.cpp: the defaults update (method 331): the keys of an
 * attribute list applied to the default attributes and interactive settings
 * in their processing order; a visible change asks for a full repaint.
 *
 * Index
 *   1. The update's state and value readers
 *   2. Storage options, query preset, title, current object
 *   3. Tool, sizes, styles and colours
 *   4. Arrows, font, justification, compress and copy settings
 *   5. Scrolling, edit mode, direct switch and the plain settings
 *   6. The processing order
 */
#include "methods/methods.h"

#include "interact/palette.h"
#include "methods/default_colors.h"
#include "methods/defaults_keys.h"
#include "methods/diagram_switch.h"
#include "methods/later_work.h"
#include "methods/method_support.h"
#include "model/model.h"
#include "store/store.h"
#include "text/fixed_text.h"

#include <cmath>
#include <cstring>

namespace {

/* ---- 1. The update's state and value readers -------------------------------------- */

struct update {
    // State passed through all the key handlers. The list is the caller's and is only read; d is a
    // shortcut to w->defaults.
    pfd_widget *w;
    pfd_defaults *d;
    host_list *list;
    bool visible;            /* something on screen changed */
};

/* A numeric key within [low, high]. */
bool number_in(const update &u, const char *key, double low, double high, double *v)
{
    // On false, *v may still hold a value that was out of range, so callers must test the result
    // before using it. The limits themselves are accepted.
    return pfd_item_number(u.list, key, v) && *v >= low && *v <= high;
}

// Leaves *out alone when the key is missing or its measure is not above zero, so a field can be
// passed directly and keeps its old value.
bool positive(const update &u, const char *key, int32_t *out)
{
    double v = 0;
    if (!pfd_item_number(u.list, key, &v) || pfd_measure(v) <= 0) return false;
    *out = pfd_measure(v);
    return true;
}

bool flag(const update &u, const char *key, uint8_t *out) { return pfd_item_flag(u.list, key, out); }

/* A flag key that is shown in the palette: redraw its entry when it changed. */
void palette_flag(update &u, const char *key, uint8_t *field, int32_t entry)
{
    // The field is written before the entry is drawn, so the palette shows the new state.
    if (!flag(u, key, field)) return;
    pfd_palette_draw_entry(u.w, entry, 0);
    u.visible = true;
}

/* A short character key (at most `capacity` bytes significant). */
bool short_text(const update &u, const char *key, char *buffer, int32_t capacity, int32_t *length)
{
    // full is the length before any cut to the buffer. A text that is too long is refused, not
    // shortened: a 9-character COMPRESS_FONT does not fit its 8 bytes and is ignored. The buffer
    // gets no terminator that callers may rely on; they use length.
    int32_t full = 0;
    if (!pfd_item_text(u.list, key, buffer, capacity, length, &full)) return false;
    return full <= capacity;
}

/* ---- 2. Storage options, query preset, title, current object ------------------------- */

/* ITYPE/INPUT and OTYPE/OUTPUT write the options for the host, which then
 * re-reads them. */
bool write_storage_option(update &u, const char *kind_key, const char *name_key, const char *kind_item,
                          const char *name_item, const char *list_item)
{
    double kind = 0;
    host_list *options = pfd_instance_list(u.w);
    // The kind must be a whole number from 0 to 5, so 2.5 is refused.
    if (!number_in(u, kind_key, 0, 5, &kind) || kind != std::floor(kind) || !options) return false;
    // Kind 5 takes its value as a list and the other kinds take a name. ITYPE 5 thus stores INPUT
    // under DLIST, while ITYPE 1 stores it under DATA.
    if (kind == 5) {
        host_list_id id = 0;
        if (pfd_item_list(u.list, name_key, &id)) host_list_set_list(options, list_item, static_cast<int32_t>(std::strlen(list_item)), id);
    } else {
        char name[PFD_NAME_LEN];
        int32_t length = 0;
        if (short_text(u, name_key, name, sizeof name, &length)) pfd_put_text(options, name_item, name, length);
    }
    // The kind is written even when the name or list is missing, and that still counts as written.
    pfd_put_number(options, kind_item, kind);
    return true;
}

void storage_options(update &u)
{
    pfd_widget *w = u.w;
    double kind = 0;
    // When IN is present, ITYPE belongs to direct_switch, which loads the diagram itself later.
    // OTYPE is still handled here.
    const bool direct = pfd_item_present(u.list, "IN");
    const bool input = !direct && number_in(u, "ITYPE", 0, 5, &kind) && kind == std::floor(kind);
    const bool output = number_in(u, "OTYPE", 0, 5, &kind) && kind == std::floor(kind);
    if (!input && !output) return;
    // Sent before the options are overwritten, and only when there are modifications.
    if (w->modification_count > 0 && w->hwo) host_obj_send(w->hwo->list, host_obj_std_name(69), HOST_NAME_NUL);
    // -1 lies outside the kinds 0 to 5, so neither saved value can match a real kind.
    w->saved_dtype = w->saved_otype = -1;
    bool written = false;
    if (input) written |= write_storage_option(u, "ITYPE", "INPUT", "DTYPE", "DATA", "DLIST");
    if (output) written |= write_storage_option(u, "OTYPE", "OUTPUT", "OTYPE", "OUT", "OLIST");
    if (!written) return;
    // Set before the second message goes to the host, so it is already in force while the host
    // responds.
    w->repaint_suspended = 1;
    if (w->hwo) host_obj_send(w->hwo->list, host_obj_std_name(101), HOST_NAME_NUL);
    if (w->edit_mode != 1) w->palette_visible = w->palette_tracking = w->grid_visible = 0;
}

// A bundle of settings applied only for QUERY 1; other values do nothing. It runs early, so keys
// in the same list can override it: QUERY 1 with ARROW_WIDTH 8 first sets 4, and arrow_sizes then
// makes it 8.
void query_preset(update &u)
{
    double v = 0;
    if (!pfd_item_number(u.list, "QUERY", &v) || v != 1) return;
    pfd_widget *w = u.w;
    pfd_defaults *d = u.d;
    w->query = 1;
    w->passive = 1;
    d->title_on = 0;
    w->trckobj = 0;
    // The saved copies change too, keeping them equal to the values in use, as grid does.
    d->snap = d->grid = d->saved_snap = d->saved_grid = 1;
    w->join_type = 0;
    d->arrow_head = 'B';
    w->arrow_head_choice = 'B';
    d->arrow_type = 4;
    d->arrow_width = 4;
    d->arrow_length = 6;
    d->corner_radius = 3;
    d->join_from = 1;
    d->join_to = 2;
    w->tail_space = w->next_space = w->head_space = 32;
    u.visible = true;
}

void title(update &u)
{
    double v = 0;
    if (!pfd_item_number(u.list, "NOTITLE", &v)) return;
    pfd_widget *w = u.w;
    // The key is negative: NOTITLE 0 turns the title on, any other number turns it off.
    u.d->title_on = v == 0 ? 1 : 0;
    // Creation and deletion both depend on whether a title object exists, so repeating the same
    // setting neither adds a second title nor deletes a missing one.
    if (u.d->title_on && !w->title_object) pfd_create_title(w, w->view_node, 0);
    if (!u.d->title_on && w->title_object) pfd_delete_object(w, w->title_object, 1);
    u.visible = true;
}

void current(update &u)
{
    char text[PFD_LABEL_LEN + 1];
    int32_t length = 0;
    if (!short_text(u, "CURRENT", text, sizeof text, &length)) return;
    pfd_name name;
    // A name that cannot be taken stops here, before the old selection is touched.
    if (pfd_take_name(text, length, &name) != PFD_RC_HANDLED) return;
    pfd_widget *w = u.w;
    if (w->first_object) pfd_deselect(w, w->first_object, 1);
    // The count starts at -1 for nothing selected, so the single object selected below makes it 0.
    w->selection_count = -1;
    pfd_object *object = pfd_find_by_label(w, name.text, name.length);
    // An unknown label leaves current_object null and the count at -1, with the old selection
    // gone.
    w->current_object = object;
    if (!object) return;
    pfd_select(w, object);
    w->current_object = pfd_first_of(object);
    w->selection_count = 0;
    u.visible = true;
}

/* ---- 3. Tool, sizes, styles and colours ------------------------------------------------- */

pfd_palette_entry *tool_entry(pfd_defaults *d)
{
    // Same match as in the defaults query but without its fallback: with no match, a size must not
    // land on the first entry, which belongs to another tool.
    for (int32_t i = 0; i < d->palette_count; ++i)
        if (d->palette_table[i].code == d->current_tool && d->palette_table[i].place_width > 0)
            return &d->palette_table[i];
    return nullptr;
}

void tool(update &u)
{
    double v = 0;
    // Whole numbers from 2 to 24 except 4 are accepted.
    if (!number_in(u, "TYPE", 2, 24, &v) || v != std::floor(v) || v == 4) return;
    // The old entry is redrawn while current_tool still names it; after the assignment its code
    // would be lost.
    pfd_palette_draw_entry(u.w, u.d->current_tool, 0);
    u.d->current_tool = static_cast<int32_t>(v);
    pfd_palette_draw_entry(u.w, u.d->current_tool, 1);
    u.visible = true;
}

// Runs after tool, so TYPE and WIDTH given together resize the newly chosen tool.
void tool_size(update &u)
{
    int32_t v = 0;
    pfd_palette_entry *entry = tool_entry(u.d);
    if (!entry) return;
    // Width and height are independent; a missing or non-positive one keeps its old value.
    if (positive(u, "WIDTH", &v)) entry->place_width = v;
    if (positive(u, "HEIGHT", &v)) entry->place_height = v;
}

void shape_style(update &u)
{
    double v = 0;
    if (number_in(u, "STYPE", 0, 7, &v) && v == std::floor(v)) {
        u.d->shape_style = static_cast<uint8_t>(v);
        pfd_palette_draw_entry(u.w, 35, 0);
        u.visible = true;
    }
    // Read whether or not STYPE was valid.
    positive(u, "SWIDTH", &u.d->style_width);
}

// The arrow colour follows the fill for colours other than white and black. ARROW_COLOR is handled
// later in the order, so an explicit arrow colour wins over the derived one.
void node_color(update &u)
{
    char name[64];
    int32_t length = 0;
    if (short_text(u, "NODE_COLOR", name, sizeof name, &length) && pfd_set_node_colors(u.w, name, length, true))
        u.visible = true;
}

// Serves ARROW_COLOR and TEXT_COLOR. A name that does not parse is skipped without stopping the
// update.
void line_color(update &u, const char *key, bool arrow)
{
    char name[64];
    int32_t length = 0;
    if (short_text(u, key, name, sizeof name, &length) && pfd_set_line_color(u.w, arrow, name, length))
        u.visible = true;
}

/* ---- 4. Arrows, font, justification, compress and copy settings ---------------------------- */

void arrow_sizes(update &u)
{
    // Results are ignored on purpose here: each call either stores a positive value or leaves its
    // field, and none asks for a repaint.
    positive(u, "ARROW_TYPE", &u.d->arrow_type);
    positive(u, "ARROW_WIDTH", &u.d->arrow_width);
    positive(u, "ARROW_LENGTH", &u.d->arrow_length);
    positive(u, "CORNER_RADIUS", &u.d->corner_radius);
    positive(u, "TAIL_SPACE", &u.w->tail_space);
    positive(u, "NEXT_SPACE", &u.w->next_space);
    positive(u, "HEAD_SPACE", &u.w->head_space);
}

void lines(update &u)
{
    double v = 0;
    if (positive(u, "LWIDTH", &u.d->line_width)) u.visible = true;
    // Three styles, 0 to 2; a fraction such as 1.5 is ignored.
    if (number_in(u, "LSTYLE", 0, 2, &v) && v == std::floor(v)) {
        u.d->line_style = static_cast<int32_t>(v);
        u.visible = true;
    }
}

void routing_flags(update &u)
{
    uint8_t v = 0;
    palette_flag(u, "PERP", &u.d->perp, 34);
    // Read into a local because one key feeds two fields with opposite sense: FIXED 1 sets fixed
    // to 1 and reroute_free to 0. The defaults query reports from reroute_free, so the two must
    // stay in step.
    if (flag(u, "FIXED", &v)) {
        u.d->fixed = v;
        u.w->reroute_free = v ? 0 : 1;
        pfd_palette_draw_entry(u.w, 29, 0);
        u.visible = true;
    }
    palette_flag(u, "CENTER", &u.d->center, 33);
    palette_flag(u, "XDRAG", &u.d->xdrag, 28);
}

void arrow_style(update &u)
{
    double v = 0;
    if (number_in(u, "ARROW_CORNER", 0, 2, &v) && v == std::floor(v)) {
        u.d->arrow_corner = static_cast<uint8_t>(v);
        pfd_palette_draw_entry(u.w, 31, 0);
        u.visible = true;
    }
    if (number_in(u, "ARROW_HEAD", 0, 3, &v) && v == std::floor(v)) {
        u.d->arrow_head = pfd_head_style(static_cast<int32_t>(v));
        // No head is stored differently in the two fields: code 0 gives a blank in arrow_head but
        // a zero byte here. Code 2 puts 'T' in both.
        u.w->arrow_head_choice = v == 0 ? 0 : u.d->arrow_head;
        pfd_palette_draw_entry(u.w, 30, 0);
        u.visible = true;
    }
}

/* The widget's current font: the font given to new objects and text. */
void font(update &u)
{
    host_list_id id = 0;
    if (!pfd_item_list(u.list, "FONT", &id)) return;
    host_font_desc desc;
    std::memset(&desc, 0, sizeof desc);
    // A list that does not describe a font leaves the current font in place.
    if (host_font_from_list(host_list_from_id(id), &desc) != HOST_OK) return;
    pfd_widget *w = u.w;
    host_font *realised = pfd_adopt_font(w, &desc);
    if (!realised) return;
    /* An object record carries the description with its shared name. */
    pfd_object holder;
    // Cleared so that the assignment finds no earlier font in the record, which lives only for
    // this call.
    std::memset(&holder, 0, sizeof holder);
    pfd_assign_object_font(w, &holder, realised, &desc);
    if (holder.font_ref) {
        // The old font is released only after holder has its reference to the new one, so naming
        // the font already in use does not lose it.
        if (w->current_font_ref) pfd_font_unref(w, w->current_font);
        w->current_font = realised;
        // The reference passes from holder to the widget, so holder's own is not released here.
        w->current_font_ref = holder.font_ref;
        w->current_font_desc = holder.font_desc;
        u.visible = true;
    }
    // Gives back the reference from pfd_adopt_font, whether or not the widget took the font.
    pfd_font_unref(w, realised);
}

void justify(update &u)
{
    char text[2];
    int32_t length = 0;
    // No full length is asked for, so a longer text is accepted and its first two characters
    // count.
    if (!pfd_item_text(u.list, "JUSTIFY", text, sizeof text, &length, nullptr) || length < 1) return;
    // The first letter is horizontal, the optional second vertical. 'c' is stored as 'M', and an
    // unknown letter keeps the present value.
    u.d->justify_h = pfd_justification(text[0], u.d->justify_h);
    if (length > 1) u.d->justify_v = pfd_justification(text[1], u.d->justify_v);
    pfd_palette_draw_entry(u.w, 32, 0);
    u.visible = true;
}

void compress_settings(update &u)
{
    double v = 0;
    flag(u, "COMPRESS_TEXT", &u.d->disptext);
    flag(u, "COMPRESS_PGBRK", &u.d->dispbrks);
    // Both limits are excluded, so 0, 100 and the -1 that the query can report change nothing.
    if (pfd_item_number(u.list, "COMPRESS_PCT", &v) && v > 0 && v < 100) {
        u.d->scaleopt = 3;
        // While a compress level is active the factor stays as it is; only scaleopt changes.
        if (u.w->compress_level == 0) u.w->factor = v;
    }
    char name[8];
    int32_t length = 0;
    if (short_text(u, "COMPRESS_FONT", name, sizeof name, &length)) {
        // Filled with blanks first, so a shorter name does not keep the tail of the previous one.
        std::memset(u.d->compress_font, ' ', sizeof u.d->compress_font);
        std::memcpy(u.d->compress_font, name, static_cast<size_t>(length));
        pfd_upcase(u.d->compress_font, sizeof u.d->compress_font);
    }
}

void copy_settings(update &u)
{
    flag(u, "COPY_TEXT", &u.d->copytext);
    flag(u, "COPY_HIER", &u.d->copyhier);
    flag(u, "COPY_SUBS", &u.d->copysubs);
    flag(u, "COPY_CONNECT", &u.d->copyjoin);
}

// "RL" sets join_from to 1 and join_to to 2. "T" alone sets join_from to 3 and leaves join_to, and
// '?' sets a side to 0.
void rule(update &u)
{
    char text[2];
    int32_t length = 0;
    if (!pfd_item_text(u.list, "RULE", text, sizeof text, &length, nullptr) || length < 1) return;
    u.d->join_from = pfd_side_code(text[0], u.d->join_from);
    if (length > 1) u.d->join_to = pfd_side_code(text[1], u.d->join_to);
}

/* ---- 5. Scrolling, edit mode, direct switch and the plain settings ------------------------- */

void scroll(update &u, const char *key, int32_t axis)
{
    double v = 0;
    // A repaint is asked for only when the scroll call reports true.
    if (pfd_item_number(u.list, key, &v) && pfd_scroll_by(u.w, axis, v)) u.visible = true;
}

void edit_mode(update &u)
{
    double v = 0;
    pfd_widget *w = u.w;
    // Just -1, 0 and 1 are modes; anything else is ignored.
    if (!pfd_item_number(u.list, "EDIT", &v) || (v != -1 && v != 0 && v != 1)) return;
    const auto mode = static_cast<int32_t>(v);
    // Asking for the present mode stops here, so TOOLS has an effect only on a change to mode 1.
    if (mode == w->edit_mode) return;
    w->edit_mode = mode;
    if (mode == 1) {
        // The palette is shown unless TOOLS is given as 0, because a missing key leaves the 1.
        double tools = 1;
        pfd_item_number(u.list, "TOOLS", &tools);
        const uint8_t shown = tools != 0 ? 1 : 0;
        w->palette_visible = w->palette_tracking = shown;
        host_obj_send(w->instance_list, "_ENABLE_DRAG_DROP_SITE_", 23);
    } else {
        w->palette_visible = w->palette_tracking = 0;
        host_obj_send(w->instance_list, "_DISABLE_DRAG_DROP_SITE_", 24);
    }
    // The saved copies take the new state too, so that they do not keep the palette state of the
    // previous mode.
    w->saved_palette_visible = w->palette_visible;
    w->saved_palette_tracking = w->palette_tracking;
    u.visible = true;
}

/* IN with ITYPE: another diagram at once, the present one saved first when
 * it goes somewhere else. */
void direct_switch(update &u)
{
    pfd_widget *w = u.w;
    double kind = 0;
    char text[PFD_NAME_LEN];
    int32_t length = 0;
    if (!short_text(u, "IN", text, sizeof text, &length)) return;
    if (!number_in(u, "ITYPE", 0, 5, &kind) || kind != std::floor(kind)) return;
    char name[PFD_NAME_LEN];
    // Padded with blanks to the full name length, because the comparisons and copies below work on
    // all PFD_NAME_LEN bytes.
    std::memset(name, ' ', sizeof name);
    std::memcpy(name, text, static_cast<size_t>(length));
    // The same kind and name means the diagram is already here, so nothing is saved, cleared or
    // loaded again.
    if (kind == w->dtype && std::memcmp(name, w->data_name, PFD_NAME_LEN) == 0) return;
    // Must come before the new name is stored and the diagram cleared, while the present diagram
    // and its name are still in the widget.
    if (std::memcmp(name, w->out_name, PFD_NAME_LEN) != 0) pfd_save(w, 1);
    std::memcpy(w->data_name, name, PFD_NAME_LEN);
    std::memcpy(w->saved_data_name, name, PFD_NAME_LEN);
    // Also replaces the -1 that storage_options leaves in saved_dtype when OTYPE came in the same
    // list.
    w->dtype = w->saved_dtype = kind;
    pfd_clear_diagram(w);
    if (!pfd_load_view(w)) u.d->title_on = 0;
    u.visible = true;
}

void plain_flags(update &u)
{
    // Takes effect for the next defaults query. PASSIVE and TRCKOBJ given here override what QUERY
    // 1 set.
    flag(u, "UNDOC", &u.d->undoc);
    flag(u, "PASSIVE", &u.w->passive);
    flag(u, "TRCKOBJ", &u.w->trckobj);
}

/* SNAP before GRID: a grid given with a snap step counts in the new step. */
void grid(update &u)
{
    int32_t v = 0;
    if (positive(u, "SNAP", &v)) {
        u.d->snap = u.d->saved_snap = v;
        u.visible = true;
    }
    if (positive(u, "GRID", &v)) {
        // GRID counts snap steps: SNAP 5 with GRID 4 stores 20. GRID alone uses the snap already
        // stored. The product is formed in 64 bits so that it cannot overflow before the limit is
        // checked.
        const int64_t g = static_cast<int64_t>(v) * u.d->snap;
        if (g > PFD_MOST_MEASURE) return;  /* a grid beyond the coordinates: out of range */
        u.d->grid = u.d->saved_grid = static_cast<int32_t>(g);
        u.visible = true;
    }
}

void permissions(update &u)
{
    flag(u, "DRILLABLE", &u.d->drillable);
    flag(u, "REMOVEABLE", &u.d->removeable);
    flag(u, "EDITABLE", &u.d->editable);
    flag(u, "MOVEABLE", &u.d->moveable);
    flag(u, "COPYABLE", &u.d->copyable);
    flag(u, "PSABLE", &u.d->psable);
    flag(u, "GROWABLE", &u.d->growable);
    flag(u, "PASTEABLE", &u.d->pasteable);
    flag(u, "TRCKHOT", &u.d->trckhot);
    double v = 0;
    // No range check, unlike most numeric keys: zero and negative limits are stored as given.
    if (pfd_item_number(u.list, "MAX_IN", &v)) u.d->max_in = pfd_trunc32(v);
    if (pfd_item_number(u.list, "MAX_OUT", &v)) u.d->max_out = pfd_trunc32(v);
    flag(u, "ADDABLE", &u.d->addable);
    flag(u, "NOCLEAR", &u.d->noclear);
}

void rgattr(update &u)
{
    host_list_id given = 0;
    if (!pfd_item_list(u.list, "RGATTR", &given)) return;
    // The copy is made in full before the old list is touched, so a failure keeps the previous
    // RGATTR.
    const host_list_id copy = host_list_create();
    host_list *target = host_list_from_id(copy);
    if (!target || host_list_copy(host_list_from_id(given), target) != HOST_OK) {
        if (copy) host_list_delete(copy);
        return;
    }
    // The defaults own their list, so the old one is deleted when it is replaced. The caller keeps
    // the list it passed in.
    if (u.d->rgattr) host_list_delete(u.d->rgattr);
    u.d->rgattr = copy;
}

void message_switches(update &u)
{
    flag(u, "SUPPRESS_MSGS", &u.d->suppress_msgs);
    flag(u, "PUSH_LABELS", &u.d->push_labels);
    flag(u, "NODES_ON_TOP", &u.d->nodes_on_top);
}

/* ---- 6. The processing order -------------------------------------------------------------- */

void apply_keys(pfd_widget *widget, host_list *list)
{
    update u = {widget, widget->defaults, list, false};
    double v = 0;
    uint8_t b = 0;
    // The order of these calls is part of the behaviour: later keys override earlier ones. The
    // QUERY preset comes before the keys it covers, TYPE before the tool sizes, and NODE_COLOR
    // before ARROW_COLOR.
    storage_options(u);
    query_preset(u);
    title(u);
    current(u);
    tool(u);
    tool_size(u);
    shape_style(u);
    node_color(u);
    arrow_sizes(u);
    lines(u);
    routing_flags(u);
    line_color(u, "ARROW_COLOR", true);
    arrow_style(u);
    font(u);
    justify(u);
    line_color(u, "TEXT_COLOR", false);
    compress_settings(u);
    copy_settings(u);
    rule(u);
    // Taken as given, without a range check.
    if (pfd_item_number(list, "PSINC", &v)) widget->psinc = v;
    if (pfd_item_number(list, "AUTOSAVE", &v)) widget->autosave = pfd_trunc32(v);
    scroll(u, "HPOS", 0);
    scroll(u, "VPOS", 1);
    edit_mode(u);
    if (flag(u, "CONFIRM", &b)) widget->confirm = b;
    // Runs after the edit mode has been settled and before the flags, grid and permissions, which
    // are therefore set after the new diagram has loaded.
    direct_switch(u);
    plain_flags(u);
    grid(u);
    permissions(u);
    rgattr(u);
    message_switches(u);
    // One repaint at the end covers all the changes, rather than one for each key.
    if (u.visible) pfd_full_repaint(widget, 1);
}

} // namespace

// Returns 98 only when the argument names no list, besides errors from fetching it. A key with an
// unusable value is skipped and the others still apply, so 0 does not mean that each key was
// accepted.
int32_t pfd_defaults_update(pfd_widget *widget, host_args *args)
{
    host_arg_out out = pfd_arg(HOST_T_LIST);
    if (const int32_t rc = pfd_fetch(args, 1, 1, nullptr, &out, 1); rc != HOST_OK) return rc;
    host_list *list = host_list_from_id(out.list);
    if (!list) return PFD_RC_BAD_VALUE;
    apply_keys(widget, list);
    return PFD_RC_HANDLED;
}
