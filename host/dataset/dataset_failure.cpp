// dataset_failure.cpp: SQLite result codes turned into host codes and texts.
#include "dataset/dataset_failure.h"

#include "catalog/storage_error.h"

namespace duv {

int32_t sqlite_failure(const host_dataset &ds, int rc, const char *doing)
{
    // Extended result codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267,
    // and 267 & 0xFF gives 11, SQLITE_CORRUPT.
    const int primary = rc & 0xFF;
    const std::string where = ds.file.string() + ": ";
    if (primary == SQLITE_NOTADB) return storage_failure(HOST_E_FORMAT, where + "not a SQLite database");
    if (primary == SQLITE_CORRUPT) return storage_failure(HOST_E_FORMAT, where + "the database is damaged");
    if (primary == SQLITE_NOMEM) return storage_failure(HOST_E_NOMEM, where + "out of memory");
    // The connection's message describes its latest failed call, so report before using it again;
    // without a connection only the code's general text exists.
    const char *reason = ds.db ? sqlite3_errmsg(ds.db.get()) : sqlite3_errstr(rc);
    return storage_failure(HOST_E_IO, where + doing + ": " + reason);
}

}  // namespace duv
