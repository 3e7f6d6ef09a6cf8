// dataset_files.cpp: two-level names for data-set files given by path.
#include "dataset/dataset_files.h"

#include "catalog/libraries.h"
#include "catalog/storage_error.h"
#include "catalog/storage_names.h"
#include "dataset/sqlite_db.h"
#include "host_types.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace duv {
namespace {

// The file's tables, read without changing it. HOST_E_FORMAT when it is not
// a database.
int32_t list_tables(const fs::path &file, std::vector<std::string> &tables)
{
    std::string error;
    // Without SQLITE_OPEN_CREATE a missing file makes the open fail instead of leaving an empty
    // database behind.
    sql::Connection db = sql::open_database(file, SQLITE_OPEN_READONLY, error);
    if (!db) return storage_failure(HOST_E_IO, file.string() + ": cannot open: " + error);
    sql::Statement statement;
    // SQLite reads the file's header only when first needed, so a file that is not a database
    // usually passes the open and fails here.
    int rc = statement.prepare(db.get(), "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
    if (rc == SQLITE_OK)
        while ((rc = statement.step()) == SQLITE_ROW) tables.emplace_back(statement.column_text(1));
    // A failed prepare skips the loop and arrives here with its own code, so one set of checks
    // serves both prepare and step.
    if (rc == SQLITE_DONE) return HOST_OK;
    if ((rc & 0xFF) == SQLITE_NOTADB) return storage_failure(HOST_E_FORMAT, file.string() + ": not a SQLite database");
    return storage_failure(HOST_E_IO, file.string() + ": cannot read: " + sqlite3_errmsg(db.get()));
}

std::string joined(const std::vector<std::string> &names)
{
    std::string out;
    for (const std::string &name : names) out += (out.empty() ? "" : ", ") + name;
    return out;
}

// Prefers a lone table with a valid name, then the file's stem, which counts only when the file
// has no tables or one of them matches it in any case. With tables A and Flow, flow.sqlite gives
// FLOW; with A and B it is refused and both are listed.
int32_t choose_member(const fs::path &file, std::string &member)
{
    std::error_code ec;
    std::vector<std::string> tables;
    // A missing file, or one whose existence cannot be checked, leaves the list empty, so the stem
    // names the member.
    if (fs::exists(file, ec))
        if (int32_t rc = list_tables(file, tables)) return rc;
    if (tables.size() == 1 && valid_name(tables.front(), NamePart::member)) {
        member = upper_name(tables.front());
        return HOST_OK;
    }
    const std::string stem = file.stem().string();
    bool stem_is_table = tables.empty();
    for (const std::string &table : tables) stem_is_table = stem_is_table || upper_name(table) == upper_name(stem);
    if (valid_name(stem, NamePart::member) && stem_is_table) {
        member = upper_name(stem);
        return HOST_OK;
    }
    if (tables.size() > 1)
        return storage_failure(HOST_E_BADNAME, file.string() + " holds several tables (" + joined(tables) +
                                                   "): name one as " + file.filename().string() + "#TABLE");
    return storage_failure(HOST_E_BADNAME, file.string() + ": name the data set as " + file.filename().string() +
                                               "#NAME (letters, digits and '_', at most 32)");
}

}  // namespace

int32_t name_dataset_file(std::string_view path_and_member, std::string &name)
{
    // A '#' names the member only after the file's name: a folder may hold one.
    size_t hash = path_and_member.rfind('#');
    // In "data#1/flow.sqlite" the last '#' follows "data", which has no .sqlite suffix, so the
    // whole text is taken as the path. In "flow.sqlite#A" the part before it has the suffix, and A
    // is the member.
    if (hash != std::string_view::npos && lower_name(fs::path(path_and_member.substr(0, hash)).extension().string()) != ".sqlite")
        hash = std::string_view::npos;
    const std::string path(path_and_member.substr(0, hash));
    std::error_code ec;
    // Made absolute and normalized so that "flow.sqlite" and "./flow.sqlite" find the same library
    // below; symbolic links are not resolved.
    const fs::path file = fs::absolute(path, ec).lexically_normal();
    if (ec) return storage_failure(HOST_E_NOTFOUND, path + ": " + ec.message());
    std::string member;
    if (hash != std::string_view::npos) {
        const std::string_view given = path_and_member.substr(hash + 1);
        if (!valid_name(given, NamePart::member))
            return storage_failure(HOST_E_BADNAME, "'" + std::string(given) + "' is not a valid data set name");
        member = upper_name(given);
    } else if (int32_t rc = choose_member(file, member)) {
        return rc;
    }
    Libraries &table = libraries();
    std::string library = table.name_of(file, true);
    // An empty name means no library stands for this file yet; reusing an existing one keeps
    // repeated calls from using up names.
    if (library.empty()) {
        library = table.unused_name();
        if (int32_t rc = table.assign_file(library, file)) return rc;
    }
    // Written only once everything has succeeded, so a failure leaves the caller's string as it
    // was.
    name = library + "." + member;
    return HOST_OK;
}

}  // namespace duv
