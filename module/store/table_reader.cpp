/* table_reader.cpp: reading the table form: one object per row of an open
 * data set. Columns are found by exact name (a known column of the other
 * type counts as absent); every character column whose name begins with
 * "_TEXT" is a text line and every one beginning with "_NOTE" a note line, in
 * column order. A row that fails a check is skipped with message 319. */
#include "store/store_internal.h"
#include "store/table_columns.h"

#include "text/fixed_text.h"

#include <initializer_list>
#include <string.h>

namespace {

using namespace pfd_table;

constexpr int32_t k_nothing = 304;
constexpr int32_t k_no_memory = 305;
constexpr int32_t k_no_column = 306;
constexpr int32_t k_reject = 319;

constexpr int32_t k_required[] = {C_TYPE, C_ID, C_X1, C_Y1, C_X2, C_Y2};

/* Where the columns are: positions (1-based, 0 absent) and lengths. */
struct layout {
    int32_t position[C_COUNT];
    int32_t length[C_COUNT];
    int32_t *text;                   /* text columns in column order, and their lengths */
    int32_t *text_length;
    int32_t text_count;
    int32_t note[PFD_NOTE_LINES];
    int32_t note_count;
};

bool starts_with(const char *name, const char *prefix) { return strncmp(name, prefix, strlen(prefix)) == 0; }

/* Read the column names; false when memory for the text columns is refused. */
bool describe(host_dataset *ds, int32_t columns, host_pool *pool, layout *out)
{
    memset(out, 0, sizeof *out);
    if (columns <= 0) return true;
    out->text = static_cast<int32_t *>(host_mem_pool_alloc(pool, sizeof(int32_t) * 2 * static_cast<size_t>(columns)));
    if (!out->text) return false;
    out->text_length = out->text + columns;
    for (int32_t p = 1; p <= columns; ++p) {
        char name32[33];
        char type = 0;
        int32_t length = 0;
        if (host_ds_column(ds, p, name32, &type, &length) != 0) continue;
        name32[pfd_text_length(name32, 32)] = '\0';
        if (type == '$' && starts_with(name32, "_TEXT")) {
            out->text[out->text_count] = p;
            out->text_length[out->text_count++] = length;
            continue;
        }
        if (type == '$' && starts_with(name32, "_NOTE")) {
            if (out->note_count < PFD_NOTE_LINES) out->note[out->note_count++] = p;
            continue;
        }
        for (int32_t c = 0; c < C_COUNT; ++c) {
            if (out->position[c] || strcmp(name32, k_columns[c].name) != 0 || type != k_columns[c].type) continue;
            out->position[c] = p;
            out->length[c] = length;
        }
    }
    return true;
}

/* One row's values, column by column. */
struct row_reader {
    const layout *columns;
    host_ds_row *row;

    bool has(int32_t c) const { return columns->position[c] != 0; }
    /* The value, or the missing value for an absent column. */
    double num(int32_t c) const
    {
        double value = pfd_store_missing();
        if (has(c) && host_ds_get_num(row, columns->position[c], &value) != 0) value = pfd_store_missing();
        return value;
    }
    /* The text blank padded into `out` (capacity bytes); false when absent. */
    bool text(int32_t c, char *out, int32_t capacity) const
    {
        memset(out, ' ', static_cast<size_t>(capacity));
        if (!has(c)) return false;
        int32_t length = 0;
        if (host_ds_get_char(row, columns->position[c], out, capacity, &length) != 0) return false;
        if (length < capacity) memset(out + length, ' ', static_cast<size_t>(capacity - length));
        return true;
    }
};

/* ---- Checks -------------------------------------------------------------------------- */

/* The failing column's key, or null; the values go into *v. */
const char *check_row(const pfd_widget *widget, const row_reader &r, pfd_read_values *v)
{
    const pfd_defaults *d = widget->defaults;
    double n = r.num(C_ID);
    if (pfd_store_is_missing(n)) return "_ID_";
    v->id = pfd_store_int(n);
    n = r.num(C_TYPE);
    v->type = pfd_store_int(n);
    if (pfd_store_is_missing(n) || v->type < 1 || v->type > PFD_T_MAX) return "_TYPE_";
    v->level = pfd_store_int(r.num(C_LEVEL));
    if (v->level < 0) return "_LEVEL_";
    n = r.num(C_LWIDTH);
    v->line_width = pfd_store_is_missing(n) ? d->line_width : pfd_store_int(n);
    if (v->line_width < 0) return "_LWIDTH_";
    n = r.num(C_LSTYLE);
    v->line_style = pfd_store_is_missing(n) ? d->line_style : pfd_store_int(n);
    if (v->line_style < 0 || v->line_style > 2) return "_LSTYLE_";
    n = r.num(C_APOS);
    v->join_pos = pfd_store_is_missing(n) ? 0 : n;
    if (v->join_pos < 0 || v->join_pos > 1) return "_APOS_";
    n = r.num(C_TPOS);
    v->text_pos = !r.has(C_TPOS) ? 0.5 : pfd_store_is_missing(n) ? 0 : n;
    if (r.columns->text_count > 0 && (v->text_pos < 0 || v->text_pos > 1)) return "_TPOS_";
    char head[1];
    if (r.text(C_HEAD, head, 1)) {
        pfd_upcase(head, 1);
        if (head[0] != '\0' && head[0] != ' ' && head[0] != 'H' && head[0] != 'T' && head[0] != 'B') return "_HEAD_";
        v->head_style = head[0];
    }
    n = r.num(C_CORNER);
    v->corner = pfd_store_is_missing(n) ? d->arrow_corner : pfd_store_int(n);
    if (v->corner < 0 || v->corner > 2) return "_CORNER_";
    n = r.num(C_STYPE);
    v->shape_style = pfd_store_is_missing(n) ? d->shape_style : pfd_store_int(n);
    if (v->shape_style < 0 || v->shape_style > 7) return "_STYPE_";
    n = r.num(C_SWIDTH);
    v->style_width = pfd_store_is_missing(n) ? d->style_width : pfd_store_int(n);
    if (v->style_width < 0) return "_SWIDTH_";
    return nullptr;
}

int32_t whole_or(const row_reader &r, int32_t c, int32_t fallback)
{
    const double n = r.num(c);
    return pfd_store_is_missing(n) ? fallback : pfd_store_int(n);
}

void flag_or(const row_reader &r, int32_t c, uint8_t *value)
{
    const double n = r.num(c);
    if (!pfd_store_is_missing(n)) *value = n != 0 ? 1 : 0;
}

void read_plain_values(const pfd_widget *widget, const row_reader &r, pfd_read_values *v)
{
    v->view = whole_or(r, C_VUE, 1);
    v->subview = whole_or(r, C_SUBVUE, 0);
    v->head_id = whole_or(r, C_HID, -1);
    v->tail_id = whole_or(r, C_TID, -1);
    v->x1 = pfd_store_int(r.num(C_X1));
    v->y1 = pfd_store_int(r.num(C_Y1));
    v->x2 = pfd_store_int(r.num(C_X2));
    v->y2 = pfd_store_int(r.num(C_Y2));
    flag_or(r, C_PERP, &v->perp);
    flag_or(r, C_TRCKHT, &v->trckhot);
    flag_or(r, C_DRILL, &v->drillable);
    flag_or(r, C_REMOVE, &v->removeable);
    flag_or(r, C_EDIT, &v->editable);
    flag_or(r, C_MOVE, &v->moveable);
    flag_or(r, C_COPY, &v->copyable);
    flag_or(r, C_GROW, &v->growable);
    flag_or(r, C_PASTE, &v->pasteable);
    v->max_in = whole_or(r, C_MAXIN, widget->defaults->max_in);
    v->max_out = whole_or(r, C_MAXOUT, widget->defaults->max_out);

    char letters[2];
    if (r.text(C_JTEXT, letters, 2) && !pfd_text_all(' ', letters, 2)) {
        pfd_upcase(letters, 2);
        v->justify_v = letters[0];
        v->justify_h = letters[1];
    }
    r.text(C_LABEL, v->label, PFD_LABEL_LEN);
    v->label_length = static_cast<int16_t>(pfd_text_length(v->label, PFD_LABEL_LEN));
    r.text(C_LINK, v->link, PFD_NAME_LEN);
}

/* Negative _SUBVUE_ with a name: its own entry; positive: inline; zero with a
 * name: a view of that name and kind 0. */
void read_view(pfd_read_values *v)
{
    const bool named = !pfd_text_all(' ', v->link, PFD_NAME_LEN);
    if (v->subview < 0 && named) {
        v->want_view = 1;
        v->view_kind = v->subview;
    } else if (v->subview > 0) {
        v->want_view = 1;
        v->view_kind = 0;
        memset(v->link, ' ', PFD_NAME_LEN);
    } else if (v->subview == 0 && named) {
        v->want_view = 1;
        v->view_kind = 0;
    }
}

void read_colors(const pfd_widget *widget, const row_reader &r, pfd_read_values *v)
{
    static const int32_t columns[PFD_RC_COUNT] = {C_TCOLOR, C_LCOLOR, C_ICOLOR, C_SCOLOR, C_XCOLOR, C_ZCOLOR};
    for (int32_t i = 0; i < PFD_RC_COUNT; ++i) {
        pfd_read_color &color = v->colors[i];
        if (!r.has(columns[i])) continue;  /* absent: the widget default */
        char name[PFD_COLOR_NAME + 1];
        r.text(columns[i], name, sizeof name);
        color.given = 1;
        /* Blank or not a colour: the default text colour, else the contrast colour. */
        if (i != PFD_RC_TEXT) color.fallback = widget->contrast_color;
        if (pfd_text_length(name, sizeof name) > PFD_COLOR_NAME) continue;
        memcpy(color.name, name, PFD_COLOR_NAME);
        pfd_upcase(color.name, PFD_COLOR_NAME);
    }
}

/* The font description, only when all ten font columns exist and hold a
 * value (the option may be missing: it is a blank option). */
void read_font(const row_reader &r, pfd_read_values *v)
{
    for (int32_t c : {C_OPTION, C_FAMILY, C_FNAME, C_CSET, C_POINTS, C_STYLE, C_WEIGHT, C_WIDTH, C_PRTY, C_PORT})
        if (!r.has(c)) return;
    double numbers[7];
    const int32_t numeric[7] = {C_FAMILY, C_CSET, C_POINTS, C_STYLE, C_WEIGHT, C_WIDTH, C_PORT};
    for (int32_t i = 0; i < 7; ++i) {
        numbers[i] = r.num(numeric[i]);
        if (pfd_store_is_missing(numbers[i])) return;
    }
    host_font_desc &desc = v->font_desc;
    memset(&desc, 0, sizeof desc);
    host_font_default_desc(&desc);
    memset(desc.option, ' ', sizeof desc.option);
    const double option = r.num(C_OPTION);
    if (!pfd_store_is_missing(option)) pfd_int_text(pfd_store_int(option), desc.option);
    desc.family = pfd_store_int(numbers[0]);
    desc.charset = pfd_store_int(numbers[1]);
    desc.points = numbers[2];
    desc.style = pfd_store_int(numbers[3]);
    desc.weight = pfd_store_int(numbers[4]);
    desc.width = pfd_store_int(numbers[5]);
    desc.port = pfd_store_int(numbers[6]);
    char text[PFD_FONT_NAME];
    if (r.text(C_FONT, text, sizeof text) && !pfd_text_all(' ', text, sizeof text))
        memcpy(desc.name, text, sizeof desc.name);
    if (r.text(C_FNAME, text, sizeof text) && !pfd_text_all(' ', text, sizeof text))
        memcpy(desc.file, text, sizeof desc.file);
    r.text(C_PRTY, desc.priority, sizeof desc.priority);
    v->font_given = 1;
}

/* ---- Building ------------------------------------------------------------------------------ */

/* Each non-blank text column becomes a line, read straight into the pool. */
bool read_lines(pfd_widget *widget, const row_reader &r, pfd_object *object)
{
    const layout &columns = *r.columns;
    for (int32_t i = 0; i < columns.text_count; ++i) {
        const int32_t capacity = columns.text_length[i] > 0 ? columns.text_length[i] : 0;
        if (!pfd_build_reserve(widget, object, capacity + 1)) return false;
        const pfd_text_pool &pool = widget->defaults->text_pool;
        char *top = pool.start + pool.top;
        int32_t length = 0;
        if (host_ds_get_char(r.row, columns.text[i], top, capacity, &length) != 0) continue;
        if (length > capacity) length = capacity;
        length = pfd_text_length(top, length);
        if (length == 0) continue;
        if (!pfd_build_line_in_place(widget, object, length)) return false;
    }
    return true;
}

bool read_notes(pfd_widget *widget, const row_reader &r, pfd_object *object)
{
    const layout &columns = *r.columns;
    char lines[PFD_NOTE_LINES][PFD_NOTE_LINE];
    bool any = false;
    for (int32_t j = 0; j < columns.note_count; ++j) {
        int32_t length = 0;
        memset(lines[j], ' ', PFD_NOTE_LINE);
        if (host_ds_get_char(r.row, columns.note[j], lines[j], PFD_NOTE_LINE, &length) != 0) continue;
        if (length < PFD_NOTE_LINE) memset(lines[j] + length, ' ', static_cast<size_t>(PFD_NOTE_LINE - length));
        any = any || !pfd_text_all(' ', lines[j], PFD_NOTE_LINE);
    }
    if (!any) return true;
    for (int32_t j = 0; j < columns.note_count; ++j)
        if (!pfd_build_note(widget, object, j + 1, lines[j], PFD_NOTE_LINE)) return false;
    return true;
}

bool build_row(pfd_widget *widget, const row_reader &r, const pfd_read_values &v, pfd_color_memo *colors)
{
    pfd_object *object = pfd_build_begin(widget, &v);
    if (!object) return false;
    if (read_lines(widget, r, object) && read_notes(widget, r, object) &&
        pfd_build_finish(widget, object, &v, colors))
        return true;
    pfd_build_abandon(widget, object);
    return false;
}

/* Rows are read one at a time, so their text cannot be counted first (as
 * the list form's is): room for a short line a row, made before the first
 * row, spares most of the pool's growing while they are read, each growth
 * walking every object read so far. Longer texts still grow the pool; a
 * refusal here costs nothing, each line asks again for its room. */
void reserve_short_lines(pfd_widget *widget, const layout &columns, int64_t rows)
{
    constexpr int64_t k_short_line = 16;
    constexpr int64_t k_most = int64_t{1} << 26;  /* a guess never takes more than this */
    if (columns.text_count <= 0 || rows <= 0) return;
    const int64_t wanted = rows < k_most / k_short_line ? rows * k_short_line : k_most;
    const pfd_text_pool &pool = widget->defaults->text_pool;
    if (pool.free_bytes >= wanted) return;
    pfd_text_reserve(widget, nullptr, static_cast<int32_t>(wanted));
}

int32_t read_rows(pfd_widget *widget, host_dataset *ds, const layout &columns, pfd_store_name name)
{
    host_ds_row *row = host_ds_row_new(ds);
    if (!row) {
        pfd_store_message(widget, k_no_memory, name);
        return 1;
    }
    const row_reader r{&columns, row};
    int32_t result = 0;
    pfd_color_memo colors{};
    for (int32_t number = 1; host_ds_read_row(ds, row) == 0; ++number) {
        pfd_read_values values;
        pfd_read_defaults(widget, &values);
        if (const char *key = check_row(widget, r, &values)) {
            pfd_store_reject(widget, k_reject, key, number, nullptr, 0);
            continue;
        }
        read_plain_values(widget, r, &values);
        read_view(&values);
        read_colors(widget, r, &values);
        read_font(r, &values);
        if (!build_row(widget, r, values, &colors)) {
            pfd_store_message(widget, k_no_memory, name);
            result = 1;
            break;
        }
    }
    host_ds_row_free(row);
    return result;
}

}  // namespace

int32_t pfd_read_table_form(pfd_widget *widget, host_dataset *ds, pfd_store_name name)
{
    int32_t columns = 0;
    int64_t rows = 0;
    if (host_ds_describe(ds, &columns, &rows) != 0) {
        pfd_store_message(widget, k_nothing, name);
        return 1;
    }
    host_pool *pool = widget->defaults->record_pool;
    layout found;
    if (!describe(ds, columns, pool, &found)) {
        pfd_store_message(widget, k_no_memory, name);
        return 1;
    }
    int32_t result = 0;
    bool complete = true;
    for (int32_t c : k_required) complete = complete && found.position[c] != 0;
    if (!complete) {
        pfd_store_message(widget, k_no_column, name);
        result = 1;
    } else if (rows <= 0) {
        pfd_store_message(widget, k_nothing, name);
        result = 1;
    } else {
        reserve_short_lines(widget, found, rows);
        pfd_object *before = widget->first_object;
        result = read_rows(widget, ds, found, name);
        pfd_build_names(widget, widget->first_object, before);
    }
    if (found.text) host_mem_pool_free(pool, found.text);
    return result;
}
