// dataset_rows.cpp: columns of an output data set, row buffers, reading and
// writing rows, and the commit or rollback that ends a data set.
#include "catalog/storage_error.h"
#include "dataset/dataset.h"
#include "dataset/dataset_failure.h"
#include "dataset/sql_text.h"
#include "lists/missing.h"

#include <charconv>
#include <unistd.h>

namespace fs = std::filesystem;

namespace duv {
namespace {

// SQLite's own limit on the columns of a table.
constexpr size_t kMaxColumns = 2000;


// A number stored in a column that is read as numeric: numbers as they are,
// texts when they are exactly a number, anything else missing.
double numeric_value(const sql::Statement &statement, int index)
{
    switch (statement.column_type(index)) {
    case SQLITE_INTEGER:
        return static_cast<double>(statement.column_int(index));
    case SQLITE_FLOAT:
        return statement.column_double(index);
    case SQLITE_TEXT: {
        const std::string_view text = statement.column_text(index);
        double value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return value;
        return missing_value();
    }
    default:
        return missing_value();
    }
}

// Into `text`, whose storage is kept: rows are read one after another into
// the same buffer.
void character_value(const sql::Statement &statement, int index, int32_t length, std::string &text)
{
    if (statement.column_type(index) == SQLITE_NULL) {
        text.clear();
        return;
    }
    from_sql_text(statement.column_text(index), text);
    if (text.size() > static_cast<size_t>(length)) text.resize(static_cast<size_t>(length));
    const size_t end = text.find_last_not_of(' ');
    text.resize(end == std::string::npos ? 0 : end + 1);
}

std::string column_declaration(const DsColumn &column)
{
    if (column.type == 'N') return sql::quoted(column.sql_name) + " REAL";
    return sql::quoted(column.sql_name) + " CHAR(" + std::to_string(column.length) + ")";
}

// Replaces the member's table inside the open transaction: until the commit
// every reader still sees the previous table, and a rollback brings it back.
int32_t make_table(host_dataset &ds)
{
    std::string declarations, parameters;
    for (size_t i = 0; i < ds.columns->size(); ++i) {
        declarations += (i ? ", " : "") + column_declaration((*ds.columns)[i]);
        parameters += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    const std::string table = sql::quoted(ds.table);
    const std::string drop = "DROP TABLE IF EXISTS " + table;
    const std::string create = "CREATE TABLE " + table + " (" + declarations + ")";
    for (const std::string *sql : {&drop, &create})
        if (int rc = sql::execute(ds.db.get(), sql->c_str())) return sqlite_failure(ds, rc, "cannot write");
    if (int rc = ds.insert.prepare(ds.db.get(), "INSERT INTO " + table + " VALUES (" + parameters + ")"))
        return sqlite_failure(ds, rc, "cannot write");
    ds.table_made = true;
    return HOST_OK;
}

int bind_value(sql::Statement &insert, int index, const DsColumn &column, const DsValue &value)
{
    if (column.type == 'N')
        return is_missing(value.number) ? insert.bind_null(index) : insert.bind_double(index, value.number);
    return insert.bind_text(index, to_sql_text(value.text));
}

void remove_created_file(const host_dataset &ds) noexcept
{
    if (!ds.created_file) return;
    ::unlink(ds.file.c_str());
    try {
        ::unlink((ds.file.string() + "-journal").c_str());
    } catch (...) {
        // Without storage for the name the journal stays; SQLite ignores a
        // journal whose database is gone.
    }
}

int32_t commit(host_dataset &ds)
{
    const std::string name = ds.library + "." + ds.member;
    if (!ds.failure.empty()) return storage_failure(HOST_E_IO, ds.failure);
    if (ds.columns->empty())
        return storage_failure(HOST_E_RANGE, name + ": no columns were defined; the data set is left as it was");
    if (!ds.table_made)
        if (int32_t rc = make_table(ds)) return rc;
    ds.insert.finalize();
    if (int rc = sql::execute(ds.db.get(), "COMMIT")) return sqlite_failure(ds, rc, "cannot write");
    return HOST_OK;
}

}  // namespace

int32_t define_column(host_dataset &ds, std::string_view name, char type, int32_t length)
{
    const std::string where = ds.library + "." + ds.member + ": column " + std::string(name);
    if (ds.columns_fixed || ds.table_made)
        return storage_failure(HOST_E_RANGE, where + ": columns are fixed once a row buffer exists");
    if (type != 'N' && type != '$') return storage_failure(HOST_E_RANGE, where + ": type must be 'N' or '$'");
    if (type == '$' && (length < 1 || length > kMaxCharLength))
        return storage_failure(HOST_E_RANGE, where + ": length must be 1 to " + std::to_string(kMaxCharLength));
    if (ds.columns->size() >= kMaxColumns) return storage_failure(HOST_E_RANGE, where + ": too many columns");
    for (const DsColumn &column : *ds.columns)
        if (column.name == name) return storage_failure(HOST_E_BADNAME, where + " is defined twice");
    ds.columns->push_back({std::string(name), std::string(name), type, type == 'N' ? kNumericLength : length});
    return HOST_OK;
}

std::unique_ptr<host_ds_row> make_row(host_dataset &ds)
{
    auto row = std::make_unique<host_ds_row>();
    row->owner = &ds;
    row->columns = ds.columns;
    row->values.resize(ds.columns->size());
    for (DsValue &value : row->values) value.number = missing_value();
    ds.columns_fixed = true;
    return row;
}

int32_t read_next_row(host_dataset &ds, host_ds_row &row)
{
    const int rc = ds.select.step();
    if (rc == SQLITE_DONE) return HOST_E_NOITEM;
    if (rc != SQLITE_ROW) return sqlite_failure(ds, rc, "cannot read");
    // The row's values are overwritten in place: their texts keep their
    // storage from one row to the next.
    std::vector<DsValue> &values = row.values;
    values.resize(ds.columns->size());
    for (size_t i = 0; i < values.size(); ++i) {
        const DsColumn &column = (*ds.columns)[i];
        const int index = static_cast<int>(i) + 1;
        if (column.type == 'N') {
            values[i].number = numeric_value(ds.select, index);
            values[i].text.clear();
        } else {
            values[i].number = 0;
            character_value(ds.select, index, column.length, values[i].text);
        }
    }
    return HOST_OK;
}

int32_t write_row(host_dataset &ds, const host_ds_row &row)
{
    if (!ds.failure.empty()) return storage_failure(HOST_E_IO, ds.failure);
    if (!ds.table_made)
        if (int32_t rc = make_table(ds)) {
            ds.failure = storage_error();
            return rc;
        }
    for (size_t i = 0; i < row.values.size(); ++i)
        bind_value(ds.insert, static_cast<int>(i) + 1, (*ds.columns)[i], row.values[i]);
    const int rc = ds.insert.step();
    ds.insert.reset();
    if (rc != SQLITE_DONE) {
        const int32_t code = sqlite_failure(ds, rc, "cannot write");
        ds.failure = storage_error();
        return code;
    }
    ++ds.rows;
    return HOST_OK;
}

int32_t finish(host_dataset &ds, bool keep)
{
    if (ds.finished) return HOST_OK;
    const bool writing = ds.mode == host_dataset::Mode::output && ds.db;
    int32_t rc = HOST_OK;
    // Should the commit throw, the data set is not finished and the next call
    // (with keep false) rolls back.
    if (writing && keep) rc = commit(ds);
    ds.finished = true;
    if (writing && (rc != HOST_OK || !keep)) {
        ds.insert.finalize();
        if (!sqlite3_get_autocommit(ds.db.get())) sql::execute(ds.db.get(), "ROLLBACK");
    }
    ds.select.finalize();
    ds.insert.finalize();
    ds.db.reset();
    if (ds.mode == host_dataset::Mode::output && (rc != HOST_OK || !keep)) remove_created_file(ds);
    return rc;
}

}  // namespace duv
