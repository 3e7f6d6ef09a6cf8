// dataset_ops.cpp: table 5: data sets, as modules call them.
#include "catalog/storage_error.h"
#include "catalog/storage_guard.h"
#include "catalog/storage_names.h"
#include "core/op_tables.h"
#include "dataset/dataset.h"
#include "lists/missing.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

// Module calls on data sets are checked here, then handed to define_column, make_row,
// read_next_row, write_row or finish, while column values are copied in and out of row buffers
// directly. Handles arrive as raw pointers, so they are looked up in dataset_handles() before
// anything is read through them. An output data set goes through open, define, row buffer, put and
// write, then close; an input one is opened, read row by row and closed. The macro makes the
// compiler compare each table 5 entry of host_ops.def with the declared function; entries of other
// tables pass unchecked.
#define HOST_OP(K, S, R, NAME, PARAMS, ARGS) \
    static_assert(K != 5 || std::is_same_v<decltype(duv::ops::NAME), R PARAMS>, #NAME " differs from host_ops.def");
#include "host_ops.def"
#undef HOST_OP

namespace duv {
namespace {

int32_t bad_argument(const char *what) { return storage_failure(HOST_E_RANGE, what); }

// Returns a registered handle, or null with the reason left as the storage error. The handle is
// registered last, so a data set that failed to open is never visible to modules.
host_dataset *open_dataset(const char *name, int32_t name_length, int32_t mode)
{
    std::string_view text;
    if (!counted_name(name, name_length, text) || (mode != 0 && mode != 1)) {
        bad_argument(mode != 0 && mode != 1 ? "data set mode must be 0 (input) or 1 (output)"
                                            : "bad data set name argument");
        return nullptr;
    }
    MemberName parsed;
    if (parse_member_name(text, parsed)) return nullptr;
    auto ds = std::make_unique<host_dataset>();
    ds->library = parsed.library;
    ds->member = parsed.member;
    ds->mode = mode == 0 ? host_dataset::Mode::input : host_dataset::Mode::output;
    if (dataset_file(ds->library, ds->member, ds->file)) return nullptr;
    const int32_t rc = mode == 0 ? open_for_input(*ds) : open_for_output(*ds);
    if (rc != HOST_OK) {
        // The reason is copied before the cleanup and recorded again after it, so the caller
        // learns why the open failed whatever finish does in between. For output, finish also
        // removes a file that this open created.
        const std::string why = storage_error();
        finish(*ds, false);
        storage_failure(rc, why);
        return nullptr;
    }
    return dataset_handles().add(std::move(ds));
}

int32_t check_dataset(const host_dataset *ds)
{
    return dataset_handles().alive(ds) ? HOST_OK : bad_argument("not an open data set");
}

// The column at a 1-based position of a row buffer, of the type asked for.
int32_t row_column(const host_ds_row *row, int32_t position, char type, size_t &index)
{
    if (!dataset_handles().alive(row)) return bad_argument("not a row buffer");
    if (position < 1 || static_cast<size_t>(position) > row->values.size())
        return bad_argument("column position out of range");
    index = static_cast<size_t>(position) - 1;
    // Values are not converted between types: asking for a number from a character column fails
    // with HOST_E_TYPE.
    if ((*row->columns)[index].type != type)
        return storage_failure(HOST_E_TYPE, "column " + (*row->columns)[index].name + " is " +
                                                ((*row->columns)[index].type == 'N' ? "numeric" : "character"));
    return HOST_OK;
}

// A row buffer and data set that belong together, in the mode asked for.
int32_t check_pair(host_dataset *ds, host_ds_row *row, host_dataset::Mode mode)
{
    if (int32_t rc = check_dataset(ds)) return rc;
    // The liveness test must come first, since owner is read through the pointer. The owner test
    // keeps a row laid out for one data set from being bound to, or filled from, the columns of
    // another.
    if (!dataset_handles().alive(row) || row->owner != ds) return bad_argument("not a row buffer of this data set");
    if (ds->mode != mode)
        return bad_argument(mode == host_dataset::Mode::input ? "data set is open for output"
                                                              : "data set is open for input");
    return HOST_OK;
}

}  // namespace
}  // namespace duv

namespace duv::ops {

host_dataset *host_ds_open(const char *name, int32_t name_length, int32_t mode)
{
    host_dataset *ds = storage_guarded_handle<host_dataset>([&] { return open_dataset(name, name_length, mode); });
    // A write that cannot even begin is a failed write: said as one.
    if (!ds && mode == 1) report_write_failure(storage_error_code());
    return ds;
}

// For an output data set the row count is the number of rows written so far, as write_row raises
// it after each successful insert.
int32_t host_ds_describe(host_dataset *ds, int32_t *columns, int64_t *rows)
{
    return storage_guarded([&]() -> int32_t {
        if (int32_t rc = check_dataset(ds)) return rc;
        if (!columns || !rows) return bad_argument("no place for the description");
        *columns = static_cast<int32_t>(ds->columns->size());
        *rows = ds->rows;
        return HOST_OK;
    });
}

int32_t host_ds_column(host_dataset *ds, int32_t position, char *name32, char *type, int32_t *length)
{
    return storage_guarded([&]() -> int32_t {
        if (int32_t rc = check_dataset(ds)) return rc;
        if (!name32 || !type || !length) return bad_argument("no place for the column");
        if (position < 1 || static_cast<size_t>(position) > ds->columns->size())
            return bad_argument("column position out of range");
        const DsColumn &column = (*ds->columns)[static_cast<size_t>(position) - 1];
        put_name_field(name32, 32, column.name);
        *type = column.type;
        *length = column.length;
        return HOST_OK;
    });
}

int32_t host_ds_define(host_dataset *ds, const char *name, int32_t name_length, char type, int32_t length)
{
    return storage_guarded([&]() -> int32_t {
        if (int32_t rc = check_dataset(ds)) return rc;
        if (ds->mode != host_dataset::Mode::output) return bad_argument("data set is open for input");
        std::string_view text;
        if (!counted_name(name, name_length, text)) return bad_argument("bad column name argument");
        if (!valid_name(text, NamePart::column))
            return storage_failure(HOST_E_BADNAME, "'" + std::string(text) +
                                                       "' is not a valid column name (at most 32 letters, digits and '_')");
        // The name is stored in upper case, so define_column treats age and AGE as the same column
        // and refuses the second. For type 'N' the given length is ignored and kNumericLength is
        // used.
        return define_column(*ds, upper_name(text), type, length);
    });
}

host_ds_row *host_ds_row_new(host_dataset *ds)
{
    return storage_guarded_handle<host_ds_row>([&]() -> host_ds_row * {
        if (check_dataset(ds)) return nullptr;
        // make_row fixes the column list, so a buffer made too early would leave the data set with
        // no columns for good, and a commit without columns is refused.
        if (ds->columns->empty()) {
            storage_failure(HOST_E_RANGE, "define the data set's columns before asking for a row buffer");
            return nullptr;
        }
        return dataset_handles().add(make_row(*ds));
    });
}

// Overwrites the buffer with the next row; values the module still needs must be copied out first.
// The end of the data is reported as HOST_E_NOITEM.
int32_t host_ds_read_row(host_dataset *ds, host_ds_row *row)
{
    return storage_guarded([&]() -> int32_t {
        if (int32_t rc = check_pair(ds, row, host_dataset::Mode::input)) return rc;
        return read_next_row(*ds, *row);
    });
}

// The first write also creates the table, inside the open transaction. Once a write fails in
// write_row, its message is kept in the data set, and later writes and the commit fail with it.
int32_t host_ds_write_row(host_dataset *ds, host_ds_row *row)
{
    return report_write_failure(storage_guarded([&]() -> int32_t {
        if (int32_t rc = check_pair(ds, row, host_dataset::Mode::output)) return rc;
        return write_row(*ds, *row);
    }));
}

int32_t host_ds_get_num(host_ds_row *row, int32_t position, double *out)
{
    return storage_guarded([&]() -> int32_t {
        size_t index = 0;
        if (int32_t rc = row_column(row, position, 'N', index)) return rc;
        if (!out) return bad_argument("no place for the value");
        *out = row->values[index].number;
        return HOST_OK;
    });
}

// Fills the buffer without a terminating zero and reports the column's full width, not the bytes
// copied. A null buffer with capacity 0 therefore asks for the width alone.
int32_t host_ds_get_char(host_ds_row *row, int32_t position, char *buf, int32_t capacity, int32_t *length)
{
    return storage_guarded([&]() -> int32_t {
        size_t index = 0;
        if (int32_t rc = row_column(row, position, '$', index)) return rc;
        if (!length || capacity < 0 || (!buf && capacity > 0)) return bad_argument("bad buffer for the value");
        const std::string &text = row->values[index].text;
        const int32_t width = (*row->columns)[index].length;
        // For a column of width 8 holding AB and a capacity of 5, filled is 5 and copied is 2: the
        // caller gets AB and three blanks, and length is 8. Bytes beyond the column width are left
        // untouched.
        const size_t filled = static_cast<size_t>(std::min(capacity, width));
        const size_t copied = std::min(filled, text.size());
        if (filled > 0) {
            std::memcpy(buf, text.data(), copied);
            std::memset(buf + copied, ' ', filled - copied);
        }
        *length = width;
        return HOST_OK;
    });
}

int32_t host_ds_put_num(host_ds_row *row, int32_t position, double value)
{
    return storage_guarded([&]() -> int32_t {
        size_t index = 0;
        if (int32_t rc = row_column(row, position, 'N', index)) return rc;
        // Whatever missing value comes in is stored as the one missing_value() gives; bind_value
        // later writes it as NULL.
        row->values[index].number = is_missing(value) ? missing_value() : value;
        return HOST_OK;
    });
}

int32_t host_ds_put_char(host_ds_row *row, int32_t position, const char *text, int32_t length)
{
    return storage_guarded([&]() -> int32_t {
        size_t index = 0;
        if (int32_t rc = row_column(row, position, '$', index)) return rc;
        if (length < 0 || (!text && length > 0)) return bad_argument("bad text argument");
        std::string_view value(text ? text : "", static_cast<size_t>(length));
        // Trailing blanks are dropped before the length check, so AB followed by three blanks fits
        // a column of length 2. A text of blanks only finds no end and becomes empty.
        // host_ds_get_char puts the blanks back.
        const size_t end = value.find_last_not_of(' ');
        value = value.substr(0, end == std::string_view::npos ? 0 : end + 1);
        const DsColumn &column = (*row->columns)[index];
        if (value.size() > static_cast<size_t>(column.length))
            return storage_failure(HOST_E_RANGE, "value longer than column " + column.name + " (" +
                                                     std::to_string(column.length) + " characters)");
        row->values[index].text.assign(value);
        return HOST_OK;
    });
}

int32_t host_ds_name(host_dataset *ds, char *library8, char *member32)
{
    return storage_guarded([&]() -> int32_t {
        if (int32_t rc = check_dataset(ds)) return rc;
        if (!library8 || !member32) return bad_argument("no place for the names");
        put_name_field(library8, 8, ds->library);
        put_name_field(member32, 32, ds->member);
        return HOST_OK;
    });
}

int32_t host_ds_close(host_dataset *ds, int32_t commit)
{
    // Read before the close, because the handle is removed by the time the result is reported.
    const bool output = dataset_handles().alive(ds) && ds->mode == host_dataset::Mode::output;
    const int32_t rc = storage_guarded([&]() -> int32_t {
        if (int32_t failed = check_dataset(ds)) return failed;
        // The handle is gone afterwards whatever happens: a close that fails
        // has rolled the rows back.
        struct Release {
            host_dataset *ds;
            ~Release()
            {
                // Does nothing when the finish below ran to its end, as the data set is then
                // marked finished. If the commit threw, this call rolls back. It must precede
                // remove, after which ds may not be used.
                finish(*ds, false);
                dataset_handles().remove(ds);
            }
        } release{ds};
        // Only a commit value of exactly 1 keeps the rows; any other value rolls an output data
        // set back.
        return finish(*ds, commit == 1);
    });
    return output && commit == 1 ? report_write_failure(rc) : rc;
}

int32_t host_ds_row_free(host_ds_row *row)
{
    return storage_guarded([&]() -> int32_t {
        if (!dataset_handles().alive(row)) return bad_argument("not a row buffer");
        dataset_handles().remove(row);
        return HOST_OK;
    });
}

}  // namespace duv::ops
