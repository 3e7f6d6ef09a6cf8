// sqlite_db.cpp: SQLite connections and statements; routing SQLite's writes.
#include "dataset/sqlite_db.h"

#include "catalog/file_calls.h"
#include "catalog/storage_names.h"

#include <stdexcept>

namespace duv::sql {
namespace {

// SQLite connections and statements are owned here, and SQLite's file writes are led through
// file_calls(). open_database installs that routing before it opens anything. The routed functions
// ask for the table at each call, so replacing its entries also affects connections already open.
// Statement keeps one prepared statement, and its column readers turn 1-based positions into
// SQLite's 0-based ones.
ssize_t routed_pwrite(int fd, const void *data, size_t size, off_t offset)
{
    return file_calls().pwrite(fd, data, size, offset);
}

ssize_t routed_write(int fd, const void *data, size_t size) { return file_calls().write(fd, data, size); }

}  // namespace

Connection open_database(const std::filesystem::path &file, int flags, std::string &error)
{
    route_writes_through_file_calls();
    sqlite3 *db = nullptr;
    // The host uses each connection from one thread only: SQLite need not
    // lock around every call on it.
    const int rc = sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // Taken over before the result is checked: SQLite usually hands out a connection even when
    // opening fails, and it must still be closed.
    Connection connection(db);
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    return connection;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(statement_);
        statement_ = other.statement_;
        other.statement_ = nullptr;
    }
    return *this;
}

int Statement::prepare(sqlite3 *db, std::string_view sql)
{
    finalize();
    return sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
}

int Statement::bind_text(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text at once; bind_value passes a temporary string
    // that is gone before step runs.
    return sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string_view Statement::column_text(int index) const
{
    // The text is fetched before its size, since fetching may convert the value to UTF-8 and
    // change the byte count. The view is valid only until the next step, reset or finalize.
    const unsigned char *text = sqlite3_column_text(statement_, index - 1);
    const int bytes = sqlite3_column_bytes(statement_, index - 1);
    if (!text) return {};
    return {reinterpret_cast<const char *>(text), static_cast<size_t>(bytes)};
}

int execute(sqlite3 *db, const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

std::string quoted(std::string_view identifier)
{
    if (!valid_name(identifier, NamePart::column))
        throw std::invalid_argument("'" + std::string(identifier) + "' is not a valid SQL name for the host");
    std::string out;
    out.reserve(identifier.size() + 2);
    out += '"';
    out += identifier;
    out += '"';
    return out;
}

void route_writes_through_file_calls()
{
    static const bool routed = [] {
        sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
        // xSetSystemCall exists only from version 3 of the VFS structure, so the version is tested
        // before the member is read.
        if (!vfs || vfs->iVersion < 3 || !vfs->xSetSystemCall) return false;
        // Which of these a build of SQLite uses depends on its options; an
        // unknown name is refused harmlessly.
        vfs->xSetSystemCall(vfs, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(routed_pwrite));
        vfs->xSetSystemCall(vfs, "pwrite", reinterpret_cast<sqlite3_syscall_ptr>(routed_pwrite));
        vfs->xSetSystemCall(vfs, "write", reinterpret_cast<sqlite3_syscall_ptr>(routed_write));
        return true;
    }();
    (void)routed;
}

}  // namespace duv::sql
