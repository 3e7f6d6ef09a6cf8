// sqlite_db.h: small RAII wrappers over SQLite connections and statements, the
// quoting of identifiers, and SQLite's writes routed through the host's
// file-call table.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace duv::sql {

struct ConnectionCloser {
    void operator()(sqlite3 *db) const noexcept { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

// Opens a database file with SQLITE_OPEN_* flags. On failure returns null and
// `error` says why.
Connection open_database(const std::filesystem::path &file, int flags, std::string &error);

// One prepared statement. Parameters and columns are 1-based here, as in SQL.
class Statement {
public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(Statement &&other) noexcept : statement_(other.statement_) { other.statement_ = nullptr; }
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // SQLITE_OK or SQLite's code; the connection's message says why.
    int prepare(sqlite3 *db, std::string_view sql);
    bool ready() const { return statement_ != nullptr; }
    int step() { return sqlite3_step(statement_); }
    void reset() { sqlite3_reset(statement_); }
    void finalize() { sqlite3_finalize(statement_); statement_ = nullptr; }
    sqlite3_stmt *get() const { return statement_; }

    int bind_text(int index, std::string_view text);
    int bind_double(int index, double value) { return sqlite3_bind_double(statement_, index, value); }
    int bind_null(int index) { return sqlite3_bind_null(statement_, index); }

    int column_type(int index) const { return sqlite3_column_type(statement_, index - 1); }
    double column_double(int index) const { return sqlite3_column_double(statement_, index - 1); }
    int64_t column_int(int index) const { return sqlite3_column_int64(statement_, index - 1); }
    std::string_view column_text(int index) const;

private:
    sqlite3_stmt *statement_ = nullptr;
};

// Runs SQL without results; SQLITE_OK or SQLite's code.
int execute(sqlite3 *db, const char *sql);

// "NAME" for SQL text. Only names that pass the storage name rule (letters,
// digits and '_') are quoted: they hold no quote, so the quoted form is exact
// and nothing can be smuggled into a statement. Any other name throws
// std::invalid_argument.
std::string quoted(std::string_view identifier);

// SQLite's writes to its files go through file_calls().pwrite / write, so a
// test can make a data-set write fail as it can a catalog write. Done once.
void route_writes_through_file_calls();

}  // namespace duv::sql
