// bare_sqlite.cpp: a diagram table's rows inserted into and read from SQLite with nothing else around them.
#include "baselines.h"

#include <sqlite3.h>

#include <memory>

namespace compare {
namespace {

// Deleter for a Db. sqlite3_close refuses while prepared statements are still open, so the methods
// below declare their Db before their Statement: locals are destroyed in reverse order and the
// statement goes first.
struct CloseDb {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
struct Finalize {
    void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// Double quotes make SQLite read the name as an identifier even when it is a keyword or holds a
// space: flow_1000 becomes "flow_1000".
std::string sql_name(const std::string &name) { return "\"" + name + "\""; }

// sqlite3_errmsg describes the latest call on the connection, so this has to run straight after
// the call that failed and before the connection closes.
Outcome failure(sqlite3 *db, const std::string &what) { return Outcome::failed(what + ": " + sqlite3_errmsg(db)); }

Outcome open_db(const std::string &file, int flags, Db &db)
{
    sqlite3 *raw = nullptr;
    // One thread uses the connection, as in the host: no locking per call.
    const int rc = sqlite3_open_v2(file.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually hands back a handle even when opening fails, and that handle must be closed
    // too. Taking ownership before looking at rc covers both cases.
    db.reset(raw);
    if (rc != SQLITE_OK) return Outcome::failed(file + ": cannot open");
    return {};
}

// On failure the message is the SQL text followed by SQLite's reason, and out keeps what it held.
Outcome prepare(sqlite3 *db, const std::string &sql, Statement &out)
{
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK)
        return failure(db, sql);
    out.reset(raw);
    return {};
}

}  // namespace

Outcome BareSqlite::keep_rows(const std::string &file, const std::string &table)
{
    Db db;
    if (Outcome o = open_db(file, SQLITE_OPEN_READONLY, db); !o.ok) return o;
    Statement info;
    if (Outcome o = prepare(db.get(), "SELECT name, type FROM pragma_table_info(" + sql_name(table) + ")", info); !o.ok)
        return o;
    columns_.clear();
    while (sqlite3_step(info.get()) == SQLITE_ROW)
        columns_.push_back({reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 0)),
                            reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 1))});
    if (columns_.empty()) return Outcome::failed(file + ": no table " + table);
    Statement select;
    if (Outcome o = prepare(db.get(), "SELECT * FROM " + sql_name(table) + " ORDER BY rowid", select); !o.ok) return o;
    rows_.clear();
    const int n = static_cast<int>(columns_.size());
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        std::vector<Value> row(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            // A value that is neither text nor NULL is kept as a double, so an integer 7 becomes
            // 7.0 and insert() binds it as 7.0. Text is copied with its byte length because
            // SQLite's pointer dies at the next step.
            Value &v = row[static_cast<size_t>(i)];
            v.type = sqlite3_column_type(select.get(), i);
            if (v.type == SQLITE_TEXT)
                v.text.assign(reinterpret_cast<const char *>(sqlite3_column_text(select.get(), i)),
                              static_cast<size_t>(sqlite3_column_bytes(select.get(), i)));
            else if (v.type != SQLITE_NULL)
                v.number = sqlite3_column_double(select.get(), i);
        }
        rows_.push_back(std::move(row));
    }
    return {};
}

Outcome BareSqlite::read(const std::string &file, const std::string &table)
{
    Db db;
    if (Outcome o = open_db(file, SQLITE_OPEN_READWRITE, db); !o.ok) return o;
    Statement select;
    if (Outcome o = prepare(db.get(), "SELECT * FROM " + sql_name(table) + " ORDER BY rowid", select); !o.ok) return o;
    const int n = sqlite3_column_count(select.get());
    size_t bytes = 0, rows = 0;
    double sum = 0;
    int rc = 0;
    // rc outlives the loop so that a normal end (SQLITE_DONE) can be told from an error halfway
    // through the table.
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(select.get(), i)) {
            case SQLITE_TEXT:
                // The pointer is not used, but asking for it makes SQLite produce the text as a
                // real reader would.
                sqlite3_column_text(select.get(), i);
                bytes += static_cast<size_t>(sqlite3_column_bytes(select.get(), i));
                break;
            case SQLITE_NULL: break;
            default: sum += sqlite3_column_double(select.get(), i);
            }
        }
    }
    if (rc != SQLITE_DONE) return failure(db.get(), file);
    // A table holding only NULLs still passes, since rows is then above zero.
    if (rows == 0 && bytes == 0 && sum == 0) return Outcome::failed(file + ": the table is empty");
    return {};
}

// Needs keep_rows() first, and a file without this table, because CREATE TABLE fails if it exists.
Outcome BareSqlite::insert(const std::string &file, const std::string &table)
{
    Db db;
    if (Outcome o = open_db(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db); !o.ok) return o;
    std::string declarations, parameters;
    // Columns a REAL and b TEXT give the declarations "a" REAL, "b" TEXT and the parameters ?, ?.
    for (size_t i = 0; i < columns_.size(); ++i) {
        declarations += (i ? ", " : "") + sql_name(columns_[i].name) + " " + columns_[i].declared;
        parameters += i ? ", ?" : "?";
    }
    const std::string create = "CREATE TABLE " + sql_name(table) + " (" + declarations + ")";
    // The table and its rows share one transaction, so the cost of committing is paid once and not
    // per row. An early return closes the connection, which rolls the transaction back.
    if (sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db.get(), create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return failure(db.get(), file);
    Statement insert;
    if (Outcome o = prepare(db.get(), "INSERT INTO " + sql_name(table) + " VALUES (" + parameters + ")", insert); !o.ok)
        return o;
    for (const std::vector<Value> &row : rows_) {
        for (size_t i = 0; i < row.size(); ++i) {
            const Value &v = row[i];
            // SQLite numbers parameters from 1, the row's values from 0.
            const int at = static_cast<int>(i) + 1;
            if (v.type == SQLITE_TEXT)
                sqlite3_bind_text64(insert.get(), at, v.text.data(), v.text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            else if (v.type == SQLITE_NULL)
                sqlite3_bind_null(insert.get(), at);
            else
                sqlite3_bind_double(insert.get(), at, v.number);
        }
        if (sqlite3_step(insert.get()) != SQLITE_DONE) return failure(db.get(), file);
        // A statement that has been stepped must be reset before new values can be bound to it.
        sqlite3_reset(insert.get());
    }
    insert.reset();
    if (sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failure(db.get(), file);
    return {};
}

}  // namespace compare
