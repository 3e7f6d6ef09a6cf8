/* table_writer.cpp: the table form: a data set with one row per object
 * record (each arrow segment a row), the columns in their stored order, text
 * and note columns as many as the diagram needs. Every column of every row is
 * written, so that no value is left over from an earlier row. */
#include "store/store_internal.h"
#include "store/table_columns.h"

#include "text/fixed_text.h"

#include <initializer_list>
#include <string.h>

namespace {

using namespace pfd_table;

// The permission columns must stay a single run at the end of the enum: define_columns stops at
// this one when undoc is off, so an ordinary column added after it would disappear with them.
constexpr int32_t k_first_permission = C_TRCKHT;

/* The open data set and where each column went. */
struct table {
    // Host results are passed to pfd_write_failed with this record, and the steps that follow test
    // record->failure instead of getting a return value from each put.
    pfd_write_record *record;
    host_dataset *ds;
    host_ds_row *row;
    // A zero here makes num and text skip the column quietly, which lets put_permissions run for
    // every row even when its columns were not defined.
    int32_t position[C_COUNT];       /* 1-based; 0: not defined */
    int32_t first_text, text_count;  /* the _TEXTn_ columns */
    int32_t first_note, note_count;  /* the _NOTEn_ columns */
    // Taken from the record's full line count, while text_count is capped, so it is never the
    // smaller of the two.
    int32_t line_buffers;            /* record buffers for one row's lines */

    void num(int32_t c, double value) const
    {
        if (position[c]) pfd_write_failed(record, host_ds_put_num(row, position[c], value));
    }
    void text(int32_t c, const char *value, int32_t length) const
    {
        if (position[c]) put_text(position[c], value, length);
    }
    // Takes a data set position, not an enum column, because the numbered text and note columns
    // have no enum entry. A negative length is written as zero.
    void put_text(int32_t pos, const char *value, int32_t length) const
    {
        pfd_write_failed(record, host_ds_put_char(row, pos, value, length > 0 ? length : 0));
    }
    void color(int32_t c, host_color value) const
    {
        char name[PFD_COLOR_NAME];
        pfd_store_color_name(value, name);
        text(c, name, PFD_COLOR_NAME);
    }
    void blank(int32_t c) const { text(c, "", 0); }
    void missing(int32_t c) const { num(c, pfd_store_missing()); }
};

/* "_TEXT7_", "_NOTE3_": a prefix, the number and an underscore. */
int32_t numbered_name(char *out, const char *prefix, int32_t number)
{
    // For "_TEXT" and 7, n is 5, the digit goes to index 5, the underscore to index 6, and 7 is
    // returned. No terminator is added after the underscore, so callers must pass the length along
    // with the name.
    const int32_t n = static_cast<int32_t>(strlen(prefix));
    memcpy(out, prefix, static_cast<size_t>(n));
    int32_t length = n + pfd_int_text(number, out + n);
    out[length++] = '_';
    return length;
}

// Returns the position for the next column. Positions are counted here, not reported by the host,
// so columns must be defined strictly one after another; a refused column uses up no number and
// leaves its code in the record.
int32_t define(table &t, int32_t next, const char *name, int32_t length, char type, int32_t size)
{
    const int32_t rc = host_ds_define(t.ds, name, length, type, size);
    if (rc != 0) {
        pfd_write_failed(t.record, rc);
        return next;
    }
    return next + 1;
}

/* Define every column; false when the host refused one. */
bool define_columns(table &t)
{
    const bool undoc = t.record->widget->defaults->undoc != 0;
    int32_t next = 1;
    char name[16];
    for (int32_t c = 0; c < C_COUNT; ++c) {
        if (c >= k_first_permission && !undoc) break;
        // The text columns are slipped in just before _JTEXT_, which puts them after _Y2_. With
        // two text lines, _Y2_ is at 13, first_text is 14, _TEXT2_ is at 15 and _JTEXT_ moves to
        // 16.
        if (c == C_JTEXT) {
            t.first_text = next;
            for (int32_t j = 1; j <= t.text_count; ++j)
                next = define(t, next, name, numbered_name(name, "_TEXT", j), '$', PFD_LINE_MAX);
        }
        // Set before the host has accepted the column. That does no harm when it refuses, since
        // the recorded failure keeps any row from being written.
        t.position[c] = next;
        const column_def &def = k_columns[c];
        next = define(t, next, def.name, static_cast<int32_t>(strlen(def.name)), def.type, def.length);
    }
    t.first_note = next;
    for (int32_t j = 1; j <= t.note_count; ++j)
        next = define(t, next, name, numbered_name(name, "_NOTE", j), '$', PFD_NOTE_LINE);
    return t.record->failure == 0;
}

/* ---- One row ---------------------------------------------------------------------------------- */

void put_lines(const table &t, const pfd_object *object)
{
    char *buffers = t.record->lines;
    // Carries the place in the object's text from one call to the next, so lines have to be
    // fetched in order and none skipped.
    int32_t offset = 0;
    for (int32_t j = 0; j < t.text_count; ++j) {
        // Stays empty for an object with fewer lines than the diagram's longest, so its remaining
        // text columns are filled as blank lines.
        pfd_store_name line{"", 0};
        if (j < object->line_count) line = pfd_store_next_line(object, &offset);
        // As text_count is at most line_buffers, j maps to itself and each line of the row has its
        // own buffer.
        char *buffer = buffers + static_cast<size_t>(j % (t.line_buffers > 0 ? t.line_buffers : 1)) * PFD_LINE_MAX;
        pfd_store_fill(buffer, PFD_LINE_MAX, line.text, line.length);
        t.put_text(t.first_text + j, buffer, PFD_LINE_MAX);
    }
}

void put_notes(const table &t, const pfd_object *object)
{
    // Note j uses buffer slot j - 1 and column first_note + j - 1. The buffers are shared by all
    // rows, so an object without notes has to blank them or it would repeat the previous object's
    // notes.
    for (int32_t j = 1; j <= t.note_count; ++j) {
        char *buffer = t.record->notes + static_cast<size_t>(j - 1) * PFD_NOTE_LINE;
        if (object->notes)
            memcpy(buffer, object->notes + j * PFD_NOTE_LINE, PFD_NOTE_LINE);
        else
            memset(buffer, ' ', PFD_NOTE_LINE);
        t.put_text(t.first_note + j - 1, buffer, PFD_NOTE_LINE);
    }
}

void put_font(const table &t, const pfd_object *object)
{
    // The missing numbers matter on the way back: read_font gives up at the first missing one, so
    // the object is read as having no font of its own.
    if (!pfd_store_own_font(object)) {
        for (int32_t c : {C_FONT, C_FNAME, C_PRTY}) t.blank(c);
        for (int32_t c : {C_OPTION, C_FAMILY, C_CSET, C_POINTS, C_STYLE, C_WEIGHT, C_WIDTH, C_PORT}) t.missing(c);
        return;
    }
    const pfd_font_desc &desc = object->font_desc;
    t.text(C_FONT, desc.name, desc.name ? static_cast<int32_t>(strlen(desc.name)) : 0);
    // The option is held as text but stored as a number. Text that can't be read as a number
    // becomes missing, which read_font turns back into a blank option.
    double option = pfd_store_missing();
    if (host_fmt_read_num(desc.option, sizeof desc.option, &option) != 0) option = pfd_store_missing();
    t.num(C_OPTION, option);
    t.num(C_FAMILY, desc.family);
    t.text(C_FNAME, desc.file, pfd_text_length(desc.file, sizeof desc.file));
    t.num(C_CSET, desc.charset);
    t.num(C_POINTS, desc.points);
    t.num(C_STYLE, desc.style);
    t.num(C_WEIGHT, desc.weight);
    t.num(C_WIDTH, desc.width);
    t.text(C_PRTY, desc.priority, sizeof desc.priority);
    t.num(C_PORT, desc.port);
}

void put_permissions(const table &t, const pfd_object *holder)
{
    // The order must match the enum from C_TRCKHT to C_PASTE, because the loop adds the index to
    // C_TRCKHT: index 3 is editable and lands in C_EDIT.
    const uint8_t flags[] = {holder->trckhot, holder->drillable, holder->removeable, holder->editable,
                             holder->moveable, holder->copyable, holder->growable, holder->pasteable};
    for (int32_t i = 0; i < 8; ++i) t.num(C_TRCKHT + i, flags[i] ? 1 : 0);
    t.num(C_MAXIN, holder->max_in);
    t.num(C_MAXOUT, holder->max_out);
}

/* What nodes and segments write alike; `holder` is the object whose shared
 * attributes the row carries (an arrow's first segment). */
void put_common(const table &t, const pfd_object *object, const pfd_object *holder)
{
    char buffer[PFD_LABEL_LEN];
    // View, label, level, colours, line attributes and permissions come from the holder; type, id,
    // text lines, justification, font and notes are the object's own.
    t.num(C_VUE, holder->view);
    t.num(C_TYPE, object->type);
    t.num(C_ID, object->id);
    const pfd_store_name label = pfd_stored_label(holder, buffer);
    t.text(C_LABEL, label.text, label.length);
    t.num(C_LEVEL, holder->level);
    put_lines(t, object);
    const char letters[2] = {object->justify_v, object->justify_h};
    t.text(C_JTEXT, letters, 2);
    t.color(C_TCOLOR, holder->text_color);
    t.num(C_LWIDTH, holder->line_width);
    t.num(C_LSTYLE, holder->line_style);
    t.color(C_LCOLOR, holder->line_color);
    put_font(t, object);
    put_permissions(t, holder);
    put_notes(t, object);
}

void put_node(const table &t, const pfd_object *node)
{
    const pfd_view *view = pfd_store_view(node);
    // Read back, a missing value counts as 0, so a row that still has a link name gives a view of
    // kind 0.
    t.num(C_SUBVUE, t.record->with_subdiagrams ? node->subview : pfd_store_missing());
    if (pfd_store_linked(view))
        t.text(C_LINK, view->in_name, PFD_NAME_LEN);
    else
        t.blank(C_LINK);
    put_common(t, node, node);
    // The row is reused for nodes and segments alike, so each kind must also clear the columns
    // only the other fills. A new column needs a value in both put_node and put_segment.
    t.missing(C_HID);
    t.missing(C_TID);
    double rect[4];
    pfd_stored_rect(t.record, node, rect);
    t.num(C_X1, rect[0]);
    t.num(C_Y1, rect[1]);
    t.num(C_X2, rect[2]);
    t.num(C_Y2, rect[3]);
    t.color(C_ICOLOR, node->fill_color);
    t.color(C_SCOLOR, node->s_color);
    t.color(C_XCOLOR, node->x_color);
    t.color(C_ZCOLOR, node->z_color);
    t.blank(C_HEAD);
    t.missing(C_APOS);
    t.missing(C_TPOS);
    t.num(C_STYPE, node->shape_style);
    t.num(C_SWIDTH, node->style_width);
    t.missing(C_PERP);
    t.missing(C_CORNER);
}

void put_segment(const table &t, const pfd_object *first, const pfd_object *segment)
{
    const pfd_arrow *arrow = pfd_store_arrow(segment);
    t.missing(C_SUBVUE);
    t.blank(C_LINK);
    put_common(t, segment, first);
    // An id of -1 means no node at that end. It is stored as missing, and the reader turns missing
    // back into -1.
    t.num(C_HID, arrow->head_id == -1 ? pfd_store_missing() : arrow->head_id);
    t.num(C_TID, arrow->tail_id == -1 ? pfd_store_missing() : arrow->tail_id);
    t.num(C_X1, arrow->head_x);
    t.num(C_Y1, arrow->head_y);
    t.num(C_X2, arrow->tail_x);
    t.num(C_Y2, arrow->tail_y);
    for (int32_t c : {C_ICOLOR, C_SCOLOR, C_XCOLOR, C_ZCOLOR}) t.blank(c);
    // An unset head style is a zero byte, stored as a blank; the reader's check accepts a blank.
    const char head = arrow->head_style ? arrow->head_style : ' ';
    t.text(C_HEAD, &head, 1);
    t.num(C_APOS, pfd_store_unit(arrow->join_pos));
    t.num(C_TPOS, pfd_store_unit(segment->text_pos));
    t.missing(C_STYPE);
    t.missing(C_SWIDTH);
    // True when the arrow has more than one segment: either this is a later one, or the first has
    // a successor. A lone segment with perp set therefore writes 0, while both segments of a
    // two-part arrow can write 1.
    const bool chained = first != segment || arrow->next_seg;
    t.num(C_PERP, arrow->perp && chained ? 1 : 0);
    t.num(C_CORNER, arrow->corner);
}

// A failed write is only recorded; write_rows tests for it before the next object.
void write_row(const table &t)
{
    pfd_write_failed(t.record, host_ds_write_row(t.ds, t.row));
}

void write_rows(table &t, pfd_object *first)
{
    pfd_write_record *record = t.record;
    const int16_t top_x = record->scroll_x, top_y = record->scroll_y;
    pfd_store_walk walk = pfd_store_walk_begin(first, record->with_subdiagrams ? PFD_ENTER_INLINE : PFD_ENTER_NONE, 1);
    while (pfd_object *object = walk.object) {
        if (record->failure) return;
        if (object->type == PFD_T_ARROW) {
            // The walk yields an arrow once, through its first segment, and the rest of the chain
            // is followed here with that first segment as holder.
            for (const pfd_object *segment = object; segment; segment = pfd_store_next_segment(segment)) {
                put_segment(t, object, segment);
                write_row(t);
            }
        } else {
            put_node(t, object);
            write_row(t);
        }
        // The walk moves on before the scroll offsets are set, because they must belong to the
        // view of the object written next. An object inside a subdiagram takes its parent's view;
        // one at the top level, or the end of the walk, takes the saved top values.
        pfd_store_walk_next(&walk, nullptr);
        const pfd_object *now = walk.object;
        const pfd_object *parent = now ? now->sub_parent : nullptr;
        const pfd_view *view = parent && parent != walk.top ? pfd_store_view(parent) : nullptr;
        record->scroll_x = view ? view->scroll_x : top_x;
        record->scroll_y = view ? view->scroll_y : top_y;
    }
    record->scroll_x = top_x;
    record->scroll_y = top_y;
}

/* After the rows: the host's message with the member, and OUT becomes the
 * data set's actual library and member. */
void report_written(table &t, char *out_name)
{
    pfd_widget *widget = t.record->widget;
    char library[8], member[32];
    // Without a name from the host, no message is issued and out_name keeps what the caller
    // passed. Both arrays are used with explicit lengths, not as terminated strings.
    if (host_ds_name(t.ds, library, member) != 0) return;
    const pfd_store_name member_name = pfd_store_trimmed(member, sizeof member);
    host_arg arg = {};
    arg.type = HOST_T_CHAR;
    arg.text = member_name.text;
    arg.length = member_name.length;
    host_msg_issue_args(widget->hwo, 554, 27, &arg, 1);

    host_arg args[2] = {};
    args[0].type = args[1].type = HOST_T_CHAR;
    args[0].text = library;
    args[0].length = sizeof library;
    args[1] = arg;
    char out[PFD_NAME_LEN];
    const int32_t length = host_fmt_text(out, sizeof out, "%8b.%u", args, 2);
    if (length > 0) pfd_store_fill(out_name, PFD_NAME_LEN, out, length);
}

}  // namespace

int32_t pfd_write_table_form(pfd_write_record *record, pfd_object *first, char *out_name)
{
    // Zeroed so that undefined columns have position 0 and the row is null if defining fails
    // before it is made.
    table t{};
    t.record = record;
    // Lines beyond PFD_TABLE_LINES get no column and are left out of the table.
    t.text_count = record->line_count < PFD_TABLE_LINES ? record->line_count : PFD_TABLE_LINES;
    t.note_count = record->note_count;
    t.line_buffers = record->line_count;
    t.ds = host_ds_open(out_name, PFD_NAME_LEN, 1);
    // This is the one failure returned without being stored in record->failure.
    if (!t.ds) return HOST_E_IO;
    if (define_columns(t)) {
        t.row = host_ds_row_new(t.ds);
        if (!t.row) pfd_write_failed(record, HOST_E_NOMEM);
    }
    if (record->failure == 0) write_rows(t, first);
    if (t.row) host_ds_row_free(t.row);
    // Has to come before the close, as it asks the open data set for its name.
    if (record->failure == 0) report_written(t, out_name);
    // The last argument is 1 only if nothing has failed so far. The close result is kept only in
    // that case too, so an earlier failure is never replaced by a later one.
    const int32_t rc = host_ds_close(t.ds, record->failure == 0 ? 1 : 0);
    if (record->failure == 0) record->failure = rc;
    return record->failure;
}
