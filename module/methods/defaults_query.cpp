/* defaults_query.cpp: the defaults query (method 332): the default attributes
 * of new objects and the interactive settings, by name, into a host list;
 * the extended keys only with UNDOC on. */
#include "methods/methods.h"

#include "methods/defaults_keys.h"
#include "methods/method_support.h"
#include "text/fixed_text.h"

namespace {

// The name is exactly 8 bytes without a terminator, so its size is passed along.
void put_color(host_list *list, const char *item, host_color color)
{
    char name[8];
    pfd_color_name8(color, name);
    pfd_put_text(list, item, name, sizeof name);
}

/* The placing size of the current tool's palette entry, or of the first
 * entry when the tool has none. */
const pfd_palette_entry *tool_entry(const pfd_defaults *d)
{
    // An entry with a zero placing width does not count as a match, even when its code is the
    // current tool.
    for (int32_t i = 0; i < d->palette_count; ++i)
        if (d->palette_table[i].code == d->current_tool && d->palette_table[i].place_width > 0)
            return &d->palette_table[i];
    // Null only when the palette is empty; put_basic then reports 0 for WIDTH and HEIGHT.
    return d->palette_count > 0 ? &d->palette_table[0] : nullptr;
}

// The description is turned into a host list and stored as a nested list under FONT. If no list
// can be made, the key is left out and the rest of the query goes on.
void put_font(pfd_widget *w, host_list *list)
{
    host_font_desc desc;
    pfd_to_host_font_desc(w, &w->current_font_desc, &desc);
    const host_list_id id = host_font_to_list(&desc);
    if (id) host_list_set_list(list, "FONT", 4, id);
}

// These keys are written on each query, apart from FONT when its list cannot be made. Many mirror
// keys read by the defaults update, so a change to a code or its meaning has to be made on both
// sides.
void put_basic(pfd_widget *w, host_list *list)
{
    const pfd_defaults *d = w->defaults;
    pfd_put_number(list, "EDIT", w->edit_mode);
    pfd_put_number(list, "CONFIRM", w->confirm);
    pfd_put_number(list, "AUTOSAVE", w->autosave);
    // Without a region there is no scroll position to read, and both axes report 0.
    pfd_put_number(list, "HPOS", w->region ? w->region->scroll_x : 0);
    pfd_put_number(list, "VPOS", w->region ? w->region->scroll_y : 0);
    pfd_put_number(list, "TYPE", d->current_tool);
    const pfd_palette_entry *entry = tool_entry(d);
    pfd_put_number(list, "WIDTH", entry ? entry->place_width : 0);
    pfd_put_number(list, "HEIGHT", entry ? entry->place_height : 0);
    pfd_put_number(list, "STYPE", d->shape_style);
    pfd_put_number(list, "SWIDTH", d->style_width);
    put_color(list, "NODE_COLOR", d->fill_color);
    pfd_put_number(list, "ARROW_LENGTH", d->arrow_length);
    pfd_put_number(list, "ARROW_WIDTH", d->arrow_width);
    pfd_put_number(list, "LWIDTH", d->line_width);
    pfd_put_number(list, "LSTYLE", d->line_style);
    pfd_put_number(list, "ARROW_CORNER", d->arrow_corner);
    // Stored as a letter but reported as a number: 'B' comes out as 3, and a blank as 0.
    pfd_put_number(list, "ARROW_HEAD", pfd_head_code(d->arrow_head));
    pfd_put_number(list, "PERP", d->perp);
    // FIXED is the opposite of reroute_free, the field read here.
    pfd_put_number(list, "FIXED", w->reroute_free ? 0 : 1);
    pfd_put_number(list, "CENTER", d->center);
    pfd_put_number(list, "XDRAG", d->xdrag);
    // Two letters, the from side first: join_from 1 and join_to 2 give "RL". The array has no
    // terminator, hence the explicit length.
    const char rule[2] = {pfd_side_letter(d->join_from), pfd_side_letter(d->join_to)};
    pfd_put_text(list, "RULE", rule, 2);
    put_color(list, "ARROW_COLOR", d->arrow_color);
    put_font(w, list);
    // Only the horizontal half is reported. A stored 'M' comes out as 'C'.
    const char justify = pfd_reported_justification(d->justify_h);
    pfd_put_text(list, "JUSTIFY", &justify, 1);
    put_color(list, "TEXT_COLOR", d->text_color);
    pfd_put_number(list, "COPY_TEXT", d->copytext);
    pfd_put_number(list, "COPY_SUBS", d->copysubs);
    pfd_put_number(list, "COPY_CONNECT", d->copyjoin);
    pfd_put_number(list, "COPY_HIER", d->copyhier);
    pfd_put_number(list, "COMPRESS_TEXT", d->disptext);
    pfd_put_number(list, "COMPRESS_PGBRK", d->dispbrks);
    // With scaleopt 1 the answer is -1 in place of a factor; the update ignores -1, as it takes
    // only values between 0 and 100.
    pfd_put_number(list, "COMPRESS_PCT", d->scaleopt == 1 ? -1 : w->factor);
}

// Runs after put_basic and adds to the same list.
void put_extended(pfd_widget *w, host_list *list)
{
    const pfd_defaults *d = w->defaults;
    pfd_put_number(list, "DRILLABLE", d->drillable);
    pfd_put_number(list, "REMOVEABLE", d->removeable);
    pfd_put_number(list, "EDITABLE", d->editable);
    pfd_put_number(list, "MOVEABLE", d->moveable);
    pfd_put_number(list, "COPYABLE", d->copyable);
    pfd_put_number(list, "PSABLE", d->psable);
    pfd_put_number(list, "GROWABLE", d->growable);
    pfd_put_number(list, "PASTEABLE", d->pasteable);
    pfd_put_number(list, "ADDABLE", d->addable);
    pfd_put_number(list, "NOCLEAR", d->noclear);
    pfd_put_number(list, "TRCKHOT", d->trckhot);
    pfd_put_number(list, "MAX_IN", d->max_in);
    pfd_put_number(list, "MAX_OUT", d->max_out);
    pfd_put_number(list, "ARROW_TYPE", d->arrow_type);
    // Reported the other way round from title_on: a title that is on gives 0.
    pfd_put_number(list, "NOTITLE", d->title_on ? 0 : 1);
    pfd_put_number(list, "PSINC", w->psinc);
    pfd_put_number(list, "QUERY", w->query);
    pfd_put_number(list, "GRID", d->grid);
    pfd_put_number(list, "SNAP", d->snap);
    pfd_put_number(list, "TAIL_SPACE", w->tail_space);
    pfd_put_number(list, "NEXT_SPACE", w->next_space);
    pfd_put_number(list, "HEAD_SPACE", w->head_space);
    pfd_put_number(list, "JOIN_TYPE", w->join_type);
    pfd_put_number(list, "PASSIVE", w->passive);
    pfd_put_text(list, "COMPRESS_FONT", d->compress_font, pfd_text_length(d->compress_font, sizeof d->compress_font));
    pfd_put_number(list, "TRCKOBJ", w->trckobj);
    // Either no stored id or an id that no longer gives a list leaves RGATTR out.
    host_list *rgattr = d->rgattr ? host_list_from_id(d->rgattr) : nullptr;
    if (rgattr) {
        // The caller gets a copy in a new nested list, so editing the answer does not alter the
        // stored defaults.
        host_list *copy = pfd_put_new_list(list, "RGATTR");
        if (copy) host_list_copy(rgattr, copy);
    }
}

} // namespace

// Fills the caller's list and returns 98 if the argument names no list. The list is not emptied
// first, so items under other names stay in it.
int32_t pfd_defaults_query(pfd_widget *widget, host_args *args)
{
    host_arg_out out = pfd_arg(HOST_T_LIST);
    if (const int32_t rc = pfd_fetch(args, 1, 1, nullptr, &out, 1); rc != HOST_OK) return rc;
    host_list *list = host_list_from_id(out.list);
    if (!list) return PFD_RC_BAD_VALUE;
    put_basic(widget, list);
    // Decided by the UNDOC flag as it stands now, which an earlier defaults update may have set.
    if (widget->defaults->undoc) put_extended(widget, list);
    return PFD_RC_HANDLED;
}
