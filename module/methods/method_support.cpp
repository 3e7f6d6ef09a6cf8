/* method_support.cpp: what the widget's methods share: arguments, names, list
 * items, colours and fonts, repaint requests, codes and walks. */
#include "methods/method_support.h"

#include "draw/draw.h"
#include "entry/instance.h"
#include "interact/handlers.h"
#include "model/model.h"
#include "text/fixed_text.h"

#include <cmath>
#include <cstring>

namespace {

// Turns the host's arguments and list items into checked plain values, and turns names and
// descriptions into colours and fonts that objects can hold. A colour comes out of
// pfd_color_by_name or pfd_color_scaled as one host reference, pfd_hold_color trades that for a
// temporary table reference, and pfd_assign_color gives each field its own before the caller drops
// the temporary one. Fonts take the same path through pfd_adopt_font and pfd_assign_object_font.
// The scroll, repaint and walk helpers work directly on the widget's shared state, so they take
// effect at once.
int32_t name_length(const char *name) { return static_cast<int32_t>(std::strlen(name)); }



} // namespace

/* ---- 1. Result codes and arguments ------------------------------------------- */

host_arg_out pfd_arg(int32_t type)
{
    host_arg_out out;
    // Zeroing leaves `given` at 0, so a slot the fetch does not fill reads as a missing argument
    // in pfd_arg_number.
    std::memset(&out, 0, sizeof out);
    out.type = type;
    return out;
}

int32_t pfd_fetch(host_args *args, int32_t minimum, int32_t maximum, int32_t *given, host_arg_out *outs,
                  int32_t count)
{
    // Starting from 0 keeps *given defined even when the fetch fails before it has counted
    // anything; *given is written on failure too.
    int32_t n = 0;
    const int32_t rc = host_obj_get_args(args, minimum, maximum, &n, outs, count);
    if (given) *given = n;
    return rc;
}

bool pfd_arg_number(const host_arg_out &out, double *value)
{
    // On each refusal *value stays as it was, so a caller can preset a default and ignore the
    // result.
    if (!out.given) return false;
    if (out.type == HOST_T_INT) {
        *value = out.integer;
        return true;
    }
    if (!std::isfinite(out.num)) return false;
    *value = out.num;
    return true;
}

int32_t pfd_trunc32(double value)
{
    // NaN fails every comparison and would slip past both range tests, so it is caught first. The
    // range tests must precede the cast, because converting an out-of-range double is undefined:
    // 2.9 gives 2, -2.9 gives -2, 3e9 gives INT32_MAX.
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

int32_t pfd_measure(double value)
{
    const int32_t v = pfd_trunc32(value);
    // Since 0 is never an accepted measure it doubles as the refusal, and callers test for > 0.
    // 12.7 gives 12, while 0.9, -3 and NaN all give 0.
    return v >= 1 && v <= PFD_MOST_MEASURE ? v : 0;
}

/* ---- 2. Names and lookup ------------------------------------------------------ */

int32_t pfd_take_name(const char *text, int32_t length, pfd_name *out)
{
    std::memset(out->text, ' ', sizeof out->text);
    out->length = 0;
    const int32_t significant = pfd_text_length(text, length);
    // The name was blanked and its length zeroed above, so a refused name reads as "none given"
    // rather than as stale text. The test must come before the copy, which would otherwise run
    // past out->text.
    if (significant > PFD_LABEL_LEN) return PFD_RC_BAD_VALUE;
    if (significant <= 0) return PFD_RC_HANDLED;
    std::memcpy(out->text, text, static_cast<size_t>(significant));
    pfd_upcase(out->text, significant);
    out->length = significant;
    return PFD_RC_HANDLED;
}

bool pfd_name_is(const pfd_name *name, const char *selector)
{
    const int32_t n = name_length(selector);
    // Comparing lengths first makes this a whole-name match, so "_ALL_X" is not "_ALL_", and keeps
    // memcmp inside the name's text.
    return name->length == n && std::memcmp(name->text, selector, static_cast<size_t>(n)) == 0;
}

pfd_object *pfd_object_named(pfd_widget *widget, const pfd_name *name)
{
    if (name->length <= 0) return nullptr;
    pfd_object *current = widget->current_object;
    // Labels need not be unique across the diagram, so the current object gets the first chance.
    // Walks rely on this: they make each object current before calling a method that looks it up
    // by name.
    if (current && pfd_label_equal(current->label, current->label_length, name->text, name->length))
        return current;
    return pfd_find_by_label(widget, name->text, name->length);
}

pfd_object *pfd_first_of(pfd_object *object)
{
    if (!object || object->type != PFD_T_ARROW || !object->geom) return object;
    pfd_object *first = static_cast<pfd_arrow *>(object->geom)->first_seg;
    // A segment whose chain head is not set stands for itself, so a non-null argument never yields
    // null.
    return first ? first : object;
}

host_list *pfd_instance_list(const pfd_widget *widget)
{
    return widget->instance_list ? host_list_from_id(widget->instance_list) : nullptr;
}

/* ---- 3. List items --------------------------------------------------------------- */

bool pfd_item_number(host_list *list, const char *name, double *value)
{
    double v = 0;
    if (!list || host_list_get_num(list, name, name_length(name), &v) != HOST_OK) return false;
    if (!std::isfinite(v)) return false;
    *value = v;
    return true;
}

bool pfd_item_flag(host_list *list, const char *name, uint8_t *value)
{
    double v = 0;
    // Testing for exactly 0 or 1 before the cast refuses values such as 0.5 or 256, which the cast
    // to uint8_t would turn into 0.
    if (!pfd_item_number(list, name, &v) || (v != 0 && v != 1)) return false;
    *value = static_cast<uint8_t>(v);
    return true;
}

bool pfd_item_text(host_list *list, const char *name, char *buffer, int32_t capacity, int32_t *length,
                   int32_t *full_length)
{
    int32_t full = 0;
    if (!list || host_list_get_char(list, name, name_length(name), buffer, capacity, &full) != HOST_OK) return false;
    // With a capacity of 33 and an item of 40 characters, *length becomes 33 and *full_length 40.
    // A caller detects a cut item by full > length. The buffer is not NUL-terminated here.
    if (full < 0) full = 0;
    *length = full < capacity ? full : capacity;
    if (full_length) *full_length = full;
    return true;
}

bool pfd_item_list(host_list *list, const char *name, host_list_id *value)
{
    host_list_id id = 0;
    if (!list || host_list_get_list(list, name, name_length(name), &id) != HOST_OK) return false;
    if (!host_list_from_id(id)) return false;
    *value = id;
    return true;
}

bool pfd_item_present(host_list *list, const char *name)
{
    const int32_t count = list ? host_list_count(list) : 0;
    for (int32_t i = 1; i <= count; ++i) {
        char item[40];
        int32_t kind = 0, length = 0;
        if (host_list_item_info(list, i, &kind, item, sizeof item, &length) != HOST_OK) continue;
        // An item name longer than the buffer was cut, so it cannot be compared and is passed
        // over. The item's name is upper-cased before comparing but `name` is not, so callers must
        // pass it in upper case.
        if (length > static_cast<int32_t>(sizeof item)) continue;
        pfd_upcase(item, length);
        if (pfd_text_compare(item, length, name, name_length(name)) == 0) return true;
    }
    return false;
}

void pfd_put_number(host_list *list, const char *name, double value)
{
    if (list) host_list_set_num(list, name, name_length(name), value);
}

void pfd_put_text(host_list *list, const char *name, const char *text, int32_t length)
{
    if (list) host_list_set_char(list, name, name_length(name), text, length > 0 ? length : 0);
}

host_list *pfd_put_new_list(host_list *list, const char *name)
{
    if (!list) return nullptr;
    const host_list_id id = host_list_create();
    if (!id) return nullptr;
    if (host_list_set_list(list, name, name_length(name), id) != HOST_OK) {
        // The new list is not linked to anything yet, so it has to be deleted here or its id would
        // be lost.
        host_list_delete(id);
        return nullptr;
    }
    return host_list_from_id(id);
}

/* ---- 4. Colours and fonts -------------------------------------------------------- */

void pfd_color_name8(host_color color, char name8[8])
{
    std::memset(name8, ' ', 8);
    if (color == HOST_NO_COLOR) return;
    // A failed lookup may have written part of the buffer, so the blanks are restored.
    if (host_color_name(color, name8) != HOST_OK) std::memset(name8, ' ', 8);
}

host_color pfd_color_by_name(const char *text, int32_t length, char parsed8[8])
{
    const int32_t significant = pfd_text_length(text, length);
    // Blank and overlong names are refused before the copy into the 8-byte buffer. "blue  " has 4
    // significant characters and is parsed as "BLUE" padded with blanks to 8.
    if (significant <= 0 || significant > 8) return HOST_NO_COLOR;
    char name[8];
    std::memset(name, ' ', sizeof name);
    std::memcpy(name, text, static_cast<size_t>(significant));
    pfd_upcase(name, sizeof name);
    if (host_color_parse(name, sizeof name, parsed8) != HOST_OK) return HOST_NO_COLOR;
    int32_t approximated = 0;
    return host_color_alloc(parsed8, nullptr, &approximated);
}

host_color pfd_color_scaled(host_color color, double factor)
{
    uint16_t in[3] = {0, 0, 0};
    if (color == HOST_NO_COLOR || host_color_rgb(color, &in[0], &in[1], &in[2]) != HOST_OK) return HOST_NO_COLOR;
    uint16_t out[3] = {0, 0, 0};
    pfd_scale_brightness(in, out, factor);
    int32_t approximated = 0;
    return host_color_alloc_rgb(out[0], out[1], out[2], &approximated);
}

bool pfd_hold_color(pfd_widget *widget, host_color color)
{
    // This must be read before pfd_color_ref, which adds a missing entry and would make every
    // colour look known. For a new entry the caller's host reference passes to the table; for a
    // known one it is surplus and is released below.
    const bool existed = pfd_color_in_table(widget, color);
    if (!pfd_color_ref(widget, color)) {
        if (color != HOST_NO_COLOR) host_color_release(color);
        return false;
    }
    /* The table keeps one host reference per entry. */
    if (existed && color != HOST_NO_COLOR) host_color_release(color);
    return true;
}

void pfd_assign_color(pfd_widget *widget, host_color *field, pfd_color_entry **ref, host_color color)
{
    // The new reference is taken before the old one is dropped. If the field already holds this
    // colour by its last reference, the other order would remove the entry that is about to be
    // reused.
    pfd_color_entry *entry = pfd_color_ref(widget, color);
    if (!entry) return;
    if (*ref) pfd_color_unref(widget, *field);
    *field = color;
    *ref = entry;
}

void pfd_to_host_font_desc(const pfd_widget *widget, const pfd_font_desc *desc, host_font_desc *out)
{
    if (!desc->name && widget->current_font_desc.name) desc = &widget->current_font_desc;
    pfd_font_desc_to_host(desc, out);
}

host_font *pfd_adopt_font(pfd_widget *widget, const host_font_desc *desc)
{
    host_font *font = host_font_realise(desc, widget->draw_device);
    if (!font) return nullptr;
    // As in pfd_hold_color, the table has to be asked before the reference is added, or the
    // surplus host reference could not be told from the one the table keeps.
    const bool existed = pfd_font_in_table(widget, font);
    pfd_font_entry *held = pfd_font_ref(widget, font);
    if (!held) {
        host_font_release(widget->draw_device, font);
        return nullptr;
    }
    /* The table keeps one host reference per font. */
    if (existed) host_font_release(widget->draw_device, font);
    return font;
}

void pfd_assign_object_font(pfd_widget *widget, pfd_object *object, host_font *font, const host_font_desc *desc)
{
    // Taking the new reference first covers both a refusal, which leaves the object untouched, and
    // assigning the font the object already has.
    pfd_font_entry *entry = pfd_font_ref(widget, font);
    if (!entry) return;
    if (object->font_ref) pfd_font_unref(widget, object->font);
    object->font = font;
    object->font_ref = entry;
    pfd_font_desc &d = object->font_desc;
    std::memcpy(d.option, desc->option, sizeof d.option);
    d.family = desc->family;
    std::memcpy(d.file, desc->file, sizeof d.file);
    d.charset = desc->charset;
    d.points = desc->points;
    d.style = desc->style;
    d.weight = desc->weight;
    d.width = desc->width;
    std::memcpy(d.priority, desc->priority, sizeof d.priority);
    d.port = desc->port;
    // The host's name field is blank padded and has no terminator. It is cut to its significant
    // length and given a NUL, hence the extra byte, before pfd_font_name takes it.
    char name[sizeof desc->name + 1];
    const int32_t n = pfd_text_length(desc->name, sizeof desc->name);
    std::memcpy(name, desc->name, static_cast<size_t>(n));
    name[n] = '\0';
    pfd_font_name(widget->defaults, object, name);
}

/* ---- 5. Repaints and codes of the edit-mode handler ----------------------------- */

void pfd_full_repaint(pfd_widget *widget, uint8_t erase)
{
    if (widget->instance) widget->instance->flags |= 0x20000u; /* the host redraws the instance */
    if (widget->window) widget->window->flags |= 0x80u;
    if (widget->hwo) widget->hwo->flags |= 0x100u;
    if (widget->region) widget->region->repaint_flags |= 8u;
    // Instance, window, host widget and region may each be absent and are skipped then, but the
    // defaults record must exist.
    widget->defaults->repaint = erase;
    pfd_invalidate_region(widget, nullptr);
}

int32_t pfd_run_code(pfd_widget *widget, int32_t code)
{
    widget->repaint_suspended = 1;
    const int32_t rc = pfd_edit_event(widget, 1024, code);
    widget->repaint_suspended = 0;
    return rc;
}

bool pfd_scroll_by(pfd_widget *widget, int32_t axis, double amount)
{
    host_region *region = widget->region;
    if (!region || axis < 0 || axis > 1) return false;
    const int32_t minimum = region->scroll_min[axis];
    const int32_t position = axis == 0 ? region->scroll_x : region->scroll_y;
    // The sum is made in 64 bits because pfd_trunc32 can return INT32_MAX. With psinc -10, amount
    // 1.5 and position 20 the target is 35; the sign of psinc is dropped, so only `amount` sets
    // the direction.
    int64_t target = static_cast<int64_t>(pfd_trunc32(std::fabs(widget->psinc) * amount)) + position;
    if (target < minimum) target = minimum;
    if (target > INT16_MAX) target = INT16_MAX;
    // A view away from the minimum still scrolls to it. Only one that is at the minimum and would
    // stay there is left alone, and a repeated scroll at the upper limit still reaches the host.
    if (position == minimum && target == minimum) return false;
    host_win_scroll(region, 7, axis, static_cast<int32_t>(target));
    host_win_scroll_apply(region);
    return true;
}

/* ---- 6. Walks ------------------------------------------------------------------------ */

pfd_object *pfd_walk_next(pfd_object *object, const pfd_object *top, bool into_subdiagrams)
{
    if (!object) return nullptr;
    if (into_subdiagrams && object->type != PFD_T_ARROW && object->subdiagram && object->subdiagram->first)
        return object->subdiagram->first;
    for (;;) {
        if (object->next) return object->next;
        if (!into_subdiagrams) return nullptr;
        pfd_object *parent = object->sub_parent;
        // Climbing stops at `top`, so the walk does not run on into its siblings. If A holds B and
        // C and is followed by D, a walk from A gives A, B, C, D; one started at B with `top` A
        // ends after C.
        if (!parent || parent == top) return nullptr;
        object = parent;
    }
}

pfd_object *pfd_synced_first(pfd_widget *widget)
{
    // The head must be synced before first_object is used as a start, since the root list reaches
    // the view through it.
    pfd_sync_view_head(widget);
    return widget->first_object;
}
