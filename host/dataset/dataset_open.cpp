// dataset_open.cpp: finding a data set's file and table, and opening it for
// input (learning its columns) or output (starting the transaction).
#include "catalog/libraries.h"
#include "catalog/storage_error.h"
#include "catalog/storage_names.h"
#include "dataset/dataset.h"
#include "dataset/dataset_failure.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace duv {
namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The declared length in "CHAR(84)", or 0 when none is given.
int32_t declared_length(std::string_view type)
{
    const size_t open = type.find('(');
    if (open == std::string_view::npos) return 0;
    long length = 0;
    for (size_t i = open + 1; i < type.size() && std::isdigit(static_cast<unsigned char>(type[i])); ++i)
        length = std::min<long>(length * 10 + (type[i] - '0'), kMaxCharLength);
    return static_cast<int32_t>(length);
}

// A single number from a query on the data set's table.
int32_t query_number(host_dataset &ds, const std::string &sql, int64_t &out)
{
    sql::Statement statement;
    if (int rc = statement.prepare(ds.db.get(), sql)) return sqlite_failure(ds, rc, "cannot read");
    const int rc = statement.step();
    if (rc != SQLITE_ROW) return sqlite_failure(ds, rc, "cannot read");
    out = statement.column_type(1) == SQLITE_NULL ? 0 : statement.column_int(1);
    return HOST_OK;
}

// Tables and columns made by others: the declared type decides as SQLite's
// own affinity rules do; a column with no declared type (or BLOB) is numeric
// when its first value is a number.
int32_t classify(host_dataset &ds, std::string_view declared, DsColumn &column)
{
    const std::string type = upper_name(declared);
    const std::string from = " FROM " + sql::quoted(ds.table);
    const std::string name = sql::quoted(column.sql_name);
    bool character = false;
    if (contains(type, "INT")) {
        character = false;
    } else if (contains(type, "CHAR") || contains(type, "CLOB") || contains(type, "TEXT")) {
        character = true;
    } else if (type.empty() || contains(type, "BLOB")) {
        int64_t numeric = 0;
        const std::string probe = "SELECT typeof(" + name + ") IN ('integer', 'real')" + from + " WHERE " + name +
                                  " IS NOT NULL LIMIT 1";
        if (int32_t rc = query_number(ds, probe, numeric)) return rc;
        character = numeric == 0;
    }
    column.type = character ? '$' : 'N';
    column.length = kNumericLength;
    if (!character) return HOST_OK;
    column.length = declared_length(type);
    if (column.length > 0) return HOST_OK;
    int64_t longest = 0;
    if (int32_t rc = query_number(ds, "SELECT max(length(CAST(" + name + " AS TEXT)))" + from, longest)) return rc;
    column.length = static_cast<int32_t>(std::clamp<int64_t>(longest, 1, kMaxCharLength));
    return HOST_OK;
}

// The names of the file's tables, for telling the user what is there.
std::string table_names(host_dataset &ds)
{
    sql::Statement statement;
    if (statement.prepare(ds.db.get(), "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name"))
        return {};
    std::string names;
    while (statement.step() == SQLITE_ROW) {
        if (!names.empty()) names += ", ";
        names += statement.column_text(1);
    }
    return names;
}

int32_t find_table(host_dataset &ds)
{
    sql::Statement statement;
    const char *sql = "SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') AND name = ?1 COLLATE NOCASE";
    if (int rc = statement.prepare(ds.db.get(), sql)) return sqlite_failure(ds, rc, "cannot read");
    statement.bind_text(1, ds.member);
    const int rc = statement.step();
    if (rc == SQLITE_ROW) {
        ds.table = std::string(statement.column_text(1));
        return HOST_OK;
    }
    if (rc != SQLITE_DONE) return sqlite_failure(ds, rc, "cannot read");
    const std::string present = table_names(ds);
    return storage_failure(HOST_E_NOTFOUND, ds.file.string() + " has no table " + ds.member +
                                                (present.empty() ? std::string(" (it has no tables)")
                                                                 : " (it holds " + present + ")"));
}

int32_t read_columns(host_dataset &ds)
{
    sql::Statement statement;
    if (int rc = statement.prepare(ds.db.get(), "SELECT name, type FROM pragma_table_info(?1)"))
        return sqlite_failure(ds, rc, "cannot read");
    statement.bind_text(1, ds.table);
    DsColumns columns;
    int rc = 0;
    while ((rc = statement.step()) == SQLITE_ROW) {
        DsColumn column;
        column.sql_name = std::string(statement.column_text(1));
        // A column whose name the host cannot spell cannot be asked for either.
        if (!valid_name(column.sql_name, NamePart::column)) continue;
        column.name = upper_name(column.sql_name);
        const std::string declared(statement.column_text(2));
        columns.push_back(std::move(column));
        if (int32_t failed = classify(ds, declared, columns.back())) return failed;
    }
    if (rc != SQLITE_DONE) return sqlite_failure(ds, rc, "cannot read");
    if (columns.empty())
        return storage_failure(HOST_E_FORMAT, ds.file.string() + ": table " + ds.table +
                                                  " has no columns the host can read");
    *ds.columns = std::move(columns);
    return HOST_OK;
}

int32_t prepare_select(host_dataset &ds)
{
    std::string names;
    for (const DsColumn &column : *ds.columns) names += (names.empty() ? "" : ", ") + sql::quoted(column.sql_name);
    const std::string sql = "SELECT " + names + " FROM " + sql::quoted(ds.table);
    // Rows come back in writing order; tables without row ids (and views)
    // have no such order to offer.
    if (ds.select.prepare(ds.db.get(), sql + " ORDER BY _rowid_") == SQLITE_OK) return HOST_OK;
    if (int rc = ds.select.prepare(ds.db.get(), sql)) return sqlite_failure(ds, rc, "cannot read");
    return HOST_OK;
}

int32_t open_connection(host_dataset &ds, int flags)
{
    std::string error;
    ds.db = sql::open_database(ds.file, flags, error);
    if (!ds.db) return storage_failure(HOST_E_IO, ds.file.string() + ": cannot open: " + error);
    return HOST_OK;
}

}  // namespace

int32_t dataset_file(std::string_view library, std::string_view member, fs::path &out)
{
    const Library *found = libraries().find(library);
    if (!found) return storage_error_code();
    if (found->single_file) {
        out = found->path;
        return HOST_OK;
    }
    const std::string file = file_component(member, NamePart::member);
    if (file.empty()) return storage_failure(HOST_E_BADNAME, "'" + std::string(member) + "' is not a valid data set name");
    out = found->path / (file + ".sqlite");
    return HOST_OK;
}

int32_t open_for_input(host_dataset &ds)
{
    std::error_code ec;
    if (!fs::exists(ds.file, ec))
        return storage_failure(HOST_E_NOTFOUND, "data set " + ds.library + "." + ds.member + " does not exist (" +
                                                    ds.file.string() + ")");
    if (!fs::is_regular_file(ds.file, ec))
        return storage_failure(HOST_E_IO, ds.file.string() + ": not a file");
    // Read-write when allowed, so that a write interrupted earlier (a hot
    // journal) can be rolled back before reading.
    if (int32_t rc = open_connection(ds, SQLITE_OPEN_READWRITE)) return rc;
    if (int32_t rc = find_table(ds)) return rc;
    if (int32_t rc = read_columns(ds)) return rc;
    if (int32_t rc = query_number(ds, "SELECT count(*) FROM " + sql::quoted(ds.table), ds.rows)) return rc;
    return prepare_select(ds);
}

int32_t open_for_output(host_dataset &ds)
{
    std::error_code ec;
    ds.created_file = !fs::exists(ds.file, ec);
    if (!ds.created_file && !fs::is_regular_file(ds.file, ec))
        return storage_failure(HOST_E_IO, ds.file.string() + ": not a file");
    if (int32_t rc = open_connection(ds, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) return rc;
    // A file that is not a database is never overwritten.
    int64_t tables = 0;
    if (int32_t rc = query_number(ds, "SELECT count(*) FROM sqlite_schema", tables)) return rc;
    if (int rc = sql::execute(ds.db.get(), "BEGIN IMMEDIATE")) return sqlite_failure(ds, rc, "cannot write");
    ds.table = ds.member;
    return HOST_OK;
}

}  // namespace duv
